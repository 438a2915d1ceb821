// TFrWMOIndicatie: the indications page of the OZL and OMD dossiers.
#include "indications/tab/fr_wmo_indicatie.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/ui/help.h"
#include "core/ui/info.h"
#include "core/ui/logged_handler.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "indications/edit_wmo_ind.h"
#include "indications/requests/fr_verzoek.h"
#include "indications/start_stop_zorg.h"
#include "indications/tab/edit_bb_ind.h"
#include "indications/tab/edit_her_ind.h"
#include "indications/tab/edit_ind_verhoging.h"
#include "indications/tab/ind_common.h"
#include "messaging/obj_wmo.h"
#include "messaging/render/wmo_format_gen.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using indtab::HasRows;
using indtab::Item;
using indtab::Radio;

// Shows a client's indications, requests and documents for one product, with the client's status
// above them. Init sets the product and the rights, Start opens the data of one client, and Stop
// stores the status and closes the data again. QProd holds the service row, QInd the indications
// and QDoc the documents; the button and menu handlers work on the current rows of these queries.
// A status click mostly just prepares a notification in pendingStatus, and Stop stores the row
// together with it. InitStatus is false while code sets the buttons, so that this is not taken for
// a user's choice.
QPushButton* FrWmoIndicatieButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The layout set here is what the constructor later reaches through layout() to add the grid or
// request frame, so a page must keep one.
QWidget* FrWmoIndicatiePage(QWidget* parent, const char* name) {
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

// A bandwidth indication opens in its own view.
bool IsBandbreedte(const db::Query* q) { return q->FieldByName(QStringLiteral("UrenBB")).AsInteger() == 1; }

// Creates the shared view at first use. The global pointer is tested each time, so a view made
// elsewhere is reused.
TFEditBBInd& BBInd() {
    if (!FEditBBInd) FEditBBInd = new TFEditBBInd;
    return *FEditBBInd;
}

// The status buttons' texts: notification end part, history text (empty: the notification),
// categories for OZL and OMD.
struct StatusTexts {
    QString end;
    QString hist;
    int catOZL;
    int catOMD;
};

// Numbers are those of StatusButton. Status 2, rejected, has no case of its own and takes the
// default. For status 5 and a product called X the history text becomes: De X-status is op
// "Wachtlijst" gezet. Statuses 3 and 2 leave it empty, so the notification text serves for both.
StatusTexts TextsOf(int n, const QString& productName) {
    const QString de = QStringLiteral("De ") + productName;
    switch (n) {
    case 5: return {QStringLiteral(" is op \"Wachtlijst\" gezet."), de + QStringLiteral("-status is op \"Wachtlijst\" gezet."), 46, 58};
    case 0: return {QStringLiteral(" is op \"Intake\" gezet."), de + QStringLiteral("-status is op \"Intake\" gezet."), 64, 110};
    case 1: return {QStringLiteral(" is op \"In Aanvraag\" gezet."), de + QStringLiteral("-status is op \"In Aanvraag\" gezet."), 65, 112};
    case 3: return {QStringLiteral(" is op Actief gezet."), {}, 63, 108};
    default: return {QStringLiteral(" is op Afgewezen gezet."), {}, 106, 106};
    }
}

}  // namespace

// Builds the page, its menus and all connections once; it reads no data. The queries get their
// connection in Init and their SQL in OpenData.
TFrWMOIndicatie::TFrWMOIndicatie(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrWMOIndicatie1"));
    QProd = new db::Query(this);
    QInd = new db::Query(this);
    QDoc = new db::Query(this);
    // The grids look at the data sources, so the queries can be reopened again and again without
    // touching the grids.
    DSInd.SetDataSet(QInd);
    DSDoc.SetDataSet(QDoc);

    // Status panel: the client's status in the service and the indication status.
    PStatus = new QWidget(this);
    PStatus->setObjectName(QStringLiteral("PStatus"));
    gbStatus = new QGroupBox(QStringLiteral("Client OZL-Status"), PStatus);
    gbStatus->setObjectName(QStringLiteral("gbStatus"));
    cbIntake = Radio(gbStatus, "cbIntake", QStringLiteral("Intake"));
    cbInAanvraag = Radio(gbStatus, "cbInAanvraag", QStringLiteral("In aanvraag"));
    cbAfgewezen = Radio(gbStatus, "cbAfgewezen", QStringLiteral("Afgewezen (klik voor reden)"));
    cbActief = Radio(gbStatus, "cbActief", QStringLiteral("Actief"));
    cbWachtlijst = Radio(gbStatus, "cbWachtlijst", QStringLiteral("Wachtlijst"));
    // The inactive choice is a small row of its own with a clickable label. Clicks on that label
    // arrive in eventFilter of this frame.
    const indtab::InactiefRow inactiefRow =
        indtab::MakeInactiefRow(gbStatus, QStringLiteral("Inactief (klik voor reden)"), this);
    QWidget* inactief = inactiefRow.row;
    PInactief = inactiefRow.panel;
    cbInactief = inactiefRow.button;
    LInactief = inactiefRow.label;
    BInfo = FrWmoIndicatieButton(gbStatus, "BInfo", QString());
    BInfo->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    BInfo->setToolTip(QStringLiteral("Informatie"));
    BHelp = indtab::HelpButton(gbStatus);
    // The six choices in two rows: in one row, beside the indication status, they made the page
    // wider than the program's default window.
    auto* sl = new QGridLayout(gbStatus);
    sl->setVerticalSpacing(2);
    QWidget* const choices[] = {cbIntake, cbInAanvraag, cbAfgewezen, cbActief, cbWachtlijst, inactief};
    // Three to a row: index 4, the waiting list, lands in row 1, column 1, and the inactive row at
    // index 5 beside it in column 2.
    for (int i = 0; i < 6; ++i) sl->addWidget(choices[i], i / 3, i % 3);
    // The empty column 3 takes up the spare width and so keeps the two buttons at the right edge.
    sl->setColumnStretch(3, 1);
    sl->addWidget(BInfo, 0, 4, 2, 1, Qt::AlignVCenter);
    sl->addWidget(BHelp, 0, 5, 2, 1, Qt::AlignVCenter);

    gbHerindicatie = new QGroupBox(QStringLiteral("Indicatie-status: Normaal"), PStatus);
    gbHerindicatie->setObjectName(QStringLiteral("gbHerindicatie"));
    BHer1 = FrWmoIndicatieButton(gbHerindicatie, "BHer1", QStringLiteral("Herindicatie"));
    BHerHoog1 = FrWmoIndicatieButton(gbHerindicatie, "BHerHoog1", QStringLiteral("Ophoging"));
    BHerLaag1 = FrWmoIndicatieButton(gbHerindicatie, "BHerLaag1", QStringLiteral("Verlaging"));
    auto* hl = new QHBoxLayout(gbHerindicatie);
    hl->addWidget(BHer1);
    hl->addWidget(BHerHoog1);
    hl->addWidget(BHerLaag1);
    auto* statusLayout = new QHBoxLayout(PStatus);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(gbStatus, 1);
    statusLayout->addWidget(gbHerindicatie);

    // The sub-pages.
    PcIndicatie1 = new ui::TabPager(this);
    PcIndicatie1->setObjectName(QStringLiteral("PcIndicatie1"));
    TSIndicaties = FrWmoIndicatiePage(PcIndicatie1, "TSIndicaties");
    TSVerzoeken = FrWmoIndicatiePage(PcIndicatie1, "TSVerzoeken");
    TSDocumenten = FrWmoIndicatiePage(PcIndicatie1, "TSDocumenten");
    PcIndicatie1->AddPage(TSIndicaties, QStringLiteral("Indicaties"));
    PcIndicatie1->AddPage(TSVerzoeken, QStringLiteral("Verzoeken (VOT/VOW)"));
    PcIndicatie1->AddPage(TSDocumenten, QStringLiteral("Documenten"));

    IndGrid = new ui::DBGrid(TSIndicaties);
    IndGrid->setObjectName(QStringLiteral("IndGrid"));
    IndGrid->SetDataSource(&DSInd);
    IndGrid->AddColumn(QStringLiteral("Ident"), QStringLiteral("Ind. nr."), 60);
    IndGrid->AddColumn(QStringLiteral("twStr"), QStringLiteral("Bericht-status"), 100);
    IndGrid->AddColumn(QStringLiteral("ToewijzingNummer"), QStringLiteral("Toewijzing"), 100);
    IndGrid->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    IndGrid->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    IndGrid->AddColumn(QStringLiteral("Volume2"), QStringLiteral("Volume"), 60);
    IndGrid->AddColumn(QStringLiteral("EhStr"), QStringLiteral("Eenheid"), 70);
    IndGrid->AddColumn(QStringLiteral("FreqStr"), QStringLiteral("Frequentie"), 80);
    IndGrid->AddColumn(QStringLiteral("Aantal"), QStringLiteral("Looptijd volume"), 60, {}, QStringLiteral("#,##0"));
    IndGrid->AddColumn(QStringLiteral("ProdCode"), QStringLiteral("Productcode"), 70);
    IndGrid->AddColumn(QStringLiteral("Uren"), QStringLiteral("Uren/week"), 60);
    IndGrid->AddColumn(QStringLiteral("Ondersteuning"), QStringLiteral("Ondersteuning"), 160);
    IndGrid->AddColumn(QStringLiteral("Naam"), QStringLiteral("Opdrachtgever"), 140);
    IndGrid->AddColumn(QStringLiteral("BeschikkingsNr"), QStringLiteral("Beschikkingsnr."), 100);
    IndGrid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(113, 187, 242); }"));
    // The colour is worked out from the values of the row being drawn, not from the current record
    // of QInd, which may be another one.
    IndGrid->SetRowStyle([this](int row, ui::CellStyle& style) {
        style.foreground = RowColour(IndGrid->Value(row, QStringLiteral("BeginDate")).toDate(),
                                     IndGrid->Value(row, QStringLiteral("EndDate")).toDate(),
                                     IndGrid->Value(row, QStringLiteral("twStatus")).toInt());
    });
    IndGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    TSIndicaties->layout()->addWidget(IndGrid);

    FrVerzoek1 = new TFrVerzoek(TSVerzoeken);
    TSVerzoeken->layout()->addWidget(FrVerzoek1);

    DocGrid = new ui::DBGrid(TSDocumenten);
    DocGrid->setObjectName(QStringLiteral("DocGrid"));
    DocGrid->SetDataSource(&DSDoc);
    DocGrid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    DocGrid->AddColumn(QStringLiteral("Longname"), QStringLiteral("Toegevoegd door"), 160);
    DocGrid->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 140);
    DocGrid->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 260);
    DocGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // In a Qt scroll area the drag and drop events go to the viewport, so both the permission and
    // the filter belong there and not on the grid itself.
    DocGrid->viewport()->setAcceptDrops(true);
    DocGrid->viewport()->installEventFilter(this);
    TSDocumenten->layout()->addWidget(DocGrid);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PStatus);
    layout->addWidget(PcIndicatie1, 1);

    // The indication menu. "Formulier invullen en opslaan" is not offered: it has no action yet.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    ToewijzingJournaal1 = Item(PopupMenu, "ToewijzingJournaal1", QStringLiteral("Toewijzing journaal"));
    PopupMenu->addSeparator();
    Startbericht1 = Item(PopupMenu, "Startbericht1", QStringLiteral("Startbericht aanmaken"));
    Stopbericht1 = Item(PopupMenu, "Stopbericht1", QStringLiteral("Stopbericht aanmaken"));
    // Kept so that Init can hide it along with the two message items; otherwise two separators
    // would stand next to each other for users without that right.
    SepStartStop = PopupMenu->addSeparator();
    DeclOverzicht1 = Item(PopupMenu, "DeclOverzicht1", QStringLiteral("Declaratie overzicht"));
    RegDeclOverzicht1 = Item(PopupMenu, "RegDeclOverzicht1", QStringLiteral("Registratie-Declaratie overzicht"));
    PopupMenu->addSeparator();
    HandmatigeActies = new QMenu(QStringLiteral("Handmatige acties"), PopupMenu);
    HandmatigeActies->setObjectName(QStringLiteral("HandmatigeActies"));
    // The action that stands for the submenu in its parent menu. Hiding it, as Init does, takes
    // away all manual actions at once.
    HandmatigeActies1 = PopupMenu->addMenu(HandmatigeActies);
    HandmatigeActies1->setObjectName(QStringLiteral("HandmatigeActies1"));
    IndToevoegen1 = Item(HandmatigeActies, "IndToevoegen1", QStringLiteral("Indicatie toevoegen"));
    IndWijzigen1 = Item(HandmatigeActies, "IndWijzigen1", QStringLiteral("Indicatie wijzigen"));
    IndVerwijderen1 = Item(HandmatigeActies, "IndVerwijderen1", QStringLiteral("Indicatie verwijderen"));

    // The document menu.
    PopupMenuDoc = new QMenu(this);
    PopupMenuDoc->setObjectName(QStringLiteral("PopupMenuDoc"));
    DocToevoegen1 = Item(PopupMenuDoc, "DocToevoegen1", QStringLiteral("Document toevoegen"));
    DocWijzigen1 = Item(PopupMenuDoc, "DocWijzigen1", QStringLiteral("Document gegevens wijzigen"));
    DocVerwijderen1 = Item(PopupMenuDoc, "DocVerwijderen1", QStringLiteral("Document verwijderen"));
    PopupMenuDoc->addSeparator();
    DocOpenen1 = Item(PopupMenuDoc, "DocOpenen1", QStringLiteral("Document openen / wijzigen"));
    // Offered only for a stored XML document: a message shown in readable form.
    QAction* docAlsBericht = Item(PopupMenuDoc, "DocAlsBericht1", QStringLiteral("Document als WMO/JW-bericht lezen"));
    // Decided each time the menu opens, because the current document may have changed. The
    // extension is compared without regard to case, so a name ending in .XML counts as well.
    connect(PopupMenuDoc, &QMenu::aboutToShow, this, [this, docAlsBericht] {
        docAlsBericht->setVisible(HasRows(QDoc) && QDoc->FieldByName(QStringLiteral("DocName"))
                                                       .AsString()
                                                       .endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive));
    });
    connect(docAlsBericht, &QAction::triggered, this, [this] {
        if (!HasRows(QDoc)) return;
        TFWMOBericht_FormatGen::Instance()->ShowDocument(QDoc->FieldByName(QStringLiteral("Bestand")).AsString(),
                                                         QDoc->FieldByName(QStringLiteral("DocName")).AsString());
    });
    PopupMenuDoc->addSeparator();
    Prullenbak1 = Item(PopupMenuDoc, "Prullenbak1", QStringLiteral("Prullenbak"));

    // Wraps a member function in a logged handler that knows the class and the handler name. The
    // name is passed as text, so keep it equal to the function when renaming.
    auto guarded = [this](const char* where, void (TFrWMOIndicatie::*fn)()) { return coreui::LoggedHandler(this, "TFrWMOIndicatie", where, fn); };
    // The signal is clicked, which Qt emits for a user's action but not for setChecked, so showing
    // a stored status does not come through here. The numbers are those of StatusButton.
    connect(cbWachtlijst, &QRadioButton::clicked, this, [this] { StatusClick(5); });
    connect(cbIntake, &QRadioButton::clicked, this, [this] { StatusClick(0); });
    connect(cbInAanvraag, &QRadioButton::clicked, this, [this] { StatusClick(1); });
    connect(cbActief, &QRadioButton::clicked, this, [this] { StatusClick(3); });
    connect(cbAfgewezen, &QRadioButton::clicked, this, [this] { StatusClick(2); });
    // The numbers match the values of the Herindicatie field: 1 for a new indication, 2 for a
    // raise, 3 for a lower.
    connect(BHer1, &QPushButton::clicked, this, [this] { IndRequest(1); });
    connect(BHerHoog1, &QPushButton::clicked, this, [this] { IndRequest(2); });
    connect(BHerLaag1, &QPushButton::clicked, this, [this] { IndRequest(3); });
    connect(BInfo, &QPushButton::clicked, this, [] {
        FMess->Message(QStringLiteral("Status naar inactief: Orvat zet de uitzorg-indicatie aan als een traject afloopt en er geen "
                                      "vervolg meer komt (er is geen herindicatie of nieuw verzoek).\rAls daarna de uitzorgmelding "
                                      "gereed gemeld wordt, zal orvat in de komende nacht de indicatie status op inactief zetten"),
                       2);
    });
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_WMO_-_Jeugdzorg/Indicatie"));
    });
    // The request frame runs only while its page is in front. On leaving it the indications and
    // documents are read again.
    connect(PcIndicatie1, &ui::TabPager::pageLeft, this, [this](QWidget* page) {
        if (page == TSVerzoeken) {
            FrVerzoek1->Stop();
            Refresh();
        }
    });
    // The request frame gets the client when its page is entered, not in Start, so its data is not
    // opened for users who never look at it. Without a service row the principal passed is 0.
    connect(PcIndicatie1, &ui::TabPager::pageEntered, this, [this](QWidget* page) {
        if (page == TSVerzoeken)
            FrVerzoek1->Start(ClientId, HasRows(QProd) ? QProd->FieldByName(QStringLiteral("Main_Opdr_Id")).AsInteger() : 0);
    });
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });
    // Qt gives this position in viewport coordinates for a scroll area. Mapping it through the
    // grid itself would shift the menu by the height of the header.
    connect(IndGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(IndGrid->viewport()->mapToGlobal(pos)); });
    connect(DocGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenuDoc->popup(DocGrid->viewport()->mapToGlobal(pos)); });
    connect(IndGrid, &ui::DBGrid::rowDoubleClicked, this, guarded("IndGridDblClick", &TFrWMOIndicatie::IndGridDblClick));
    connect(DocGrid, &ui::DBGrid::rowDoubleClicked, this, guarded("DocOpenenClick", &TFrWMOIndicatie::DocOpenenClick));
    connect(ToewijzingJournaal1, &QAction::triggered, this, guarded("ToewijzingJournaalClick", &TFrWMOIndicatie::ToewijzingJournaalClick));
    connect(Startbericht1, &QAction::triggered, this, guarded("StartberichtClick", &TFrWMOIndicatie::StartberichtClick));
    connect(Stopbericht1, &QAction::triggered, this, guarded("StopberichtClick", &TFrWMOIndicatie::StopberichtClick));
    connect(DeclOverzicht1, &QAction::triggered, this, guarded("DeclOverzichtClick", &TFrWMOIndicatie::DeclOverzichtClick));
    connect(RegDeclOverzicht1, &QAction::triggered, this, guarded("RegDeclOverzichtClick", &TFrWMOIndicatie::RegDeclOverzichtClick));
    connect(IndToevoegen1, &QAction::triggered, this, guarded("IndToevoegenClick", &TFrWMOIndicatie::IndToevoegenClick));
    connect(IndWijzigen1, &QAction::triggered, this, guarded("IndWijzigenClick", &TFrWMOIndicatie::IndWijzigenClick));
    connect(IndVerwijderen1, &QAction::triggered, this, guarded("IndVerwijderenClick", &TFrWMOIndicatie::IndVerwijderenClick));
    connect(DocToevoegen1, &QAction::triggered, this, guarded("DocToevoegenClick", &TFrWMOIndicatie::DocToevoegenClick));
    connect(DocWijzigen1, &QAction::triggered, this, guarded("DocWijzigenClick", &TFrWMOIndicatie::DocWijzigenClick));
    connect(DocVerwijderen1, &QAction::triggered, this, guarded("DocVerwijderenClick", &TFrWMOIndicatie::DocVerwijderenClick));
    connect(DocOpenen1, &QAction::triggered, this, guarded("DocOpenenClick", &TFrWMOIndicatie::DocOpenenClick));
    connect(Prullenbak1, &QAction::triggered, this, guarded("PrullenbakClick", &TFrWMOIndicatie::PrullenbakClick));
}

// The queries are children of this frame and are deleted later, in the base class destructor, so
// the data sources let go of them first.
TFrWMOIndicatie::~TFrWMOIndicatie() {
    DSInd.SetDataSet(nullptr);
    DSDoc.SetDataSet(nullptr);
}

// The allocation status goes before the dates. Status 2 is grey even when today lies within the
// period; status 3 is left to PeriodColour, which decides on the dates alone.
QColor TFrWMOIndicatie::RowColour(const QDate& Begin, const QDate& End, int twStatus) {
    // An allocation that is not (yet) in force is grey whatever its period.
    if (twStatus == 0 || twStatus == 1 || twStatus == 2 || twStatus == 8) return QColor(128, 128, 128);
    return indtab::PeriodColour(Begin, End);
}

// Called before Start, and the only place where rights are applied: a change of rights shows after
// the next Init. Product 0 is OZL; every other value is treated as OMD.
void TFrWMOIndicatie::Init(int Product_) {
    Product = Product_;
    // Selects the product's own documents in OpenDocumenten and is passed along when documents are
    // added, so both must use the same value.
    DocDetail = Product == 0 ? 0 : 7;
    gbStatus->setTitle(Product == 0 ? QStringLiteral("Client OZL-Status") : QStringLiteral("Client OMD-Status"));
    FrVerzoek1->Init(Product);
    if (FData)
        for (db::Query* q : {QProd, QInd, QDoc}) q->SetConnection(&FData->DBConnection);
    // Without a logged-in user all four rights are false, so the items that depend on them are
    // hidden and the status buttons disabled.
    const bool r17 = FUser && FUser->IsBevoegd(Recht::Aanmelden);
    const bool r18 = FUser && FUser->IsBevoegd(Recht::WMOIndicatie18);
    const bool r22 = FUser && FUser->IsBevoegd(Recht::TabWMODeclaraties);
    const bool r33 = FUser && FUser->IsBevoegd(Recht::WMOIndicatie33);
    HandmatigeActies1->setVisible(r17);
    // The buttons stay visible without the right, so the status can still be read but not changed.
    for (QRadioButton* b : {cbIntake, cbInAanvraag, cbAfgewezen, cbActief, cbWachtlijst, cbInactief}) b->setEnabled(r17);
    DeclOverzicht1->setVisible(r22);
    RegDeclOverzicht1->setVisible(r22);
    gbHerindicatie->setVisible(r33);
    Startbericht1->setVisible(r18);
    Stopbericht1->setVisible(r18);
    SepStartStop->setVisible(r18);
    // Both parts stay hidden until Start has loaded a client, so no empty or earlier data is seen.
    PStatus->hide();
    PcIndicatie1->hide();
    ui::Frame::Init();
}

// The order matters: the queries use ClientId, and ShowStatus reads the service row that OpenData
// opens. The panels are shown last, when everything is filled.
void TFrWMOIndicatie::Start(int ClientId_, const QString& clName_) {
    ClientId = ClientId_;
    clName = clName_;
    ui::Frame::Start();
    if (FData && FData->QOndersteuning) {
        // Limits the shared support query to active entries while this page uses it.
        FData->QOndersteuning->SetFilter(QStringLiteral("Active=1"));
        FData->QOndersteuning->SetFiltered(true);
    }
    OpenData(ClientId);
    ShowStatus();
    PcIndicatie1->SetCurrentPage(TSIndicaties);
    PStatus->show();
    PcIndicatie1->show();
}

// Returns false when the status row could not be stored. The page then stays open with its data,
// so the caller must not go on as if it were closed. A page that was not started has nothing to
// store and returns true.
bool TFrWMOIndicatie::Stop() {
    if (!Started()) return true;
    // Only puts the checked button into the row; the next call writes the row and handles the
    // notification in pendingStatus.
    StoreStatus();
    if (!indtab::StoreStatusRow(*QProd, pendingStatus, "TFrWMOIndicatie.Stop")) return false;
    PStatus->hide();
    PcIndicatie1->hide();
    // The request frame was started only if its page was entered, and was already stopped if that
    // page was left again.
    if (PcIndicatie1->CurrentPage() == TSVerzoeken) FrVerzoek1->Stop();
    if (FData && FData->QOndersteuning) FData->QOndersteuning->SetFiltered(true);
    CloseData();
    ui::Frame::Stop();
    return true;
}

// The service row has to be opened first, because OpenIndicaties takes the client number from it.
void TFrWMOIndicatie::OpenData(int Id) {
    if (!FData) return;
    if (FData->QOndersteuning && FData->QOndersteuning->Active()) TFData::ReOpen(*FData->QOndersteuning);
    // Set again here because Init skips this when FData does not exist yet.
    for (db::Query* q : {QProd, QInd, QDoc}) q->SetConnection(&FData->DBConnection);
    indtab::OpenServiceRow(*QProd, Product, Id);
    OpenIndicaties();
    OpenDocumenten();
}

// Reads the indications of this client and product that are not deleted, the latest end date
// first. It uses FData without a test; OpenData and Refresh return early when there is none.
// Without a service row the client given to Start is used.
void TFrWMOIndicatie::OpenIndicaties() {
    const int client = HasRows(QProd) ? QProd->FieldByName(QStringLiteral("Client_Id")).AsInteger() : ClientId;
    // The four markers are filled in order: hours as a time, then the texts for allocation status,
    // frequency and unit. Volume2 and EhStr belong together: with Budget 0 and Volume 12 the grid
    // shows 12 and the unit's text, with Budget 500 it shows 500 and Euro. The left join keeps
    // indications that have no principal.
    FData->SetSQL(*QInd,
                  QStringLiteral("select i.*, o.Naam, o.GemCode, %1 as Uren, %2 as twStr, %3 as FreqStr, "
                                 "if(i.Budget = 0, %4, 'Euro') as EhStr, if(i.Budget = 0, i.Volume, i.Budget) as Volume2 "
                                 "from indhistory i left join opdrachtgevers o on o.Ident = i.Opdr_Id "
                                 "where i.Client_Id = :C and i.ZinPGB = :P and i.Deleted = 0 "
                                 "order by i.EndDate desc, i.Ident desc")
                      .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("i.BudgetUren")),
                           indtab::EltSql(QStringLiteral("i.twStatus"), Enum_twStatus),
                           indtab::EltSql(QStringLiteral("i.Frequentie"), Enum_Frequentie),
                           indtab::EltSql(QStringLiteral("i.Eh"), Enum_Eenheid)),
                  {{QStringLiteral("C"), client}, {QStringLiteral("P"), Product}});
    indtab::SetDisplayFormat(*QInd, {"BeginDate", "EndDate"}, QStringLiteral("dd-mm-yyyy"));
    indtab::SetDisplayFormat(*QInd, {"Aantal"}, QStringLiteral("#,##0"));
}

// Besides the product's own documents, those with Detail 4 appear for both products. The left
// joins keep documents whose category or employee is not found.
void TFrWMOIndicatie::OpenDocumenten() {
    // concat_ws skips null name parts but not empty ones: A, an empty middle part and B give two
    // spaces in a row, which Replace brings back to one.
    FData->SetSQL(*QDoc,
                  QStringLiteral("select d.*, c.Cat as DocCat, Replace(concat_ws(' ', m.Roepnaam, m.NaamTV, m.Naam), '  ', ' ') as Longname "
                                 "from documenten d left join enum_doccat c on c.Ident = d.Cat "
                                 "left join medewerkers m on m.Ident = d.Medw_Id "
                                 "where d.MasterType = 5 and d.Source = 0 and d.Deleted=0 and d.Client_Id = :C "
                                 "and (d.Detail = :D or d.Detail = 4) order by d.Datum desc, d.Ident desc"),
                  {{QStringLiteral("C"), ClientId}, {QStringLiteral("D"), DocDetail}});
    indtab::SetDisplayFormat(*QDoc, {"Datum", "DelDate"}, QStringLiteral("dd-mm-yyyy"));
}

// Reads the two lists again and returns to the indication that was current, found by its Ident.
// QProd is left alone on purpose of order: a status not yet stored stays in its row.
void TFrWMOIndicatie::Refresh() {
    if (!FData) return;
    const int ind = HasRows(QInd) ? QInd->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
    OpenIndicaties();
    if (ind > 0) QInd->Locate(QStringLiteral("Ident"), ind);
    OpenDocumenten();
}

// The one table from status number to button. TextsOf, StoreStatus and the click connections use
// the same numbers, so a new status has to be added in all of them. An unknown number gives null,
// and callers showing a stored status then check nothing.
QRadioButton* TFrWMOIndicatie::StatusButton(int n) const {
    switch (n) {
    case 0: return cbIntake;
    case 1: return cbInAanvraag;
    case 2: return cbAfgewezen;
    case 3: return cbActief;
    case 4: return cbInactief;
    case 5: return cbWachtlijst;
    default: return nullptr;
    }
}

// Shows the stored status and forgets any prepared notification. While InitStatus is false,
// StatusClick and LInactiefClick do nothing.
void TFrWMOIndicatie::ShowStatus() {
    InitStatus = false;
    pendingStatus = {};
    // Remembers the status as it was loaded; -1 means there is no service row.
    pendingStatus.stored = HasRows(QProd) ? QProd->FieldByName(QStringLiteral("Status")).AsInteger() : -1;
    // All six are cleared first, so that a client without a service row or with an unknown status
    // does not keep the button of the previous client.
    for (QRadioButton* b : {cbIntake, cbInAanvraag, cbAfgewezen, cbActief, cbWachtlijst, cbInactief})
        indtab::UncheckSilently(b);
    if (HasRows(QProd))
        if (QRadioButton* b = StatusButton(QProd->FieldByName(QStringLiteral("Status")).AsInteger())) b->setChecked(true);
    ShowHerindicatie();
    InitStatus = true;
}

// Shows the request state from the service row in the group title, in bold when a request is open.
// Value 2 gives the raise title in bold; a value outside 0 to 3 falls back to the normal title in
// plain type.
void TFrWMOIndicatie::ShowHerindicatie() {
    const int h = HasRows(QProd) ? QProd->FieldByName(QStringLiteral("Herindicatie")).AsInteger() : 0;
    static const QString captions[] = {QStringLiteral("Indicatie-status: Normaal"),
                                       QStringLiteral("Indicatie-status: Herindicatie aangevraagd"),
                                       QStringLiteral("Indicatie-status: Verhoging aangevraagd"),
                                       QStringLiteral("Indicatie-status: Verlaging aangevraagd")};
    gbHerindicatie->setTitle(h >= 0 && h <= 3 ? captions[h] : captions[0]);
    QFont f = gbHerindicatie->font();
    f.setBold(h >= 1 && h <= 3);
    gbHerindicatie->setFont(f);
}

// Copies the checked button into the Status field but does not post the row. With no button
// checked the row is left as it is.
void TFrWMOIndicatie::StoreStatus() {
    if (!HasRows(QProd)) return;
    int status = -1;
    if (cbWachtlijst->isChecked()) status = 5;
    else if (cbIntake->isChecked()) status = 0;
    else if (cbInAanvraag->isChecked()) status = 1;
    else if (cbAfgewezen->isChecked()) status = 2;
    else if (cbActief->isChecked()) status = 3;
    // Tested apart from the chain and last, so inactive wins when another button is checked as
    // well.
    if (cbInactief->isChecked()) status = 4;
    if (status < 0) return;
    // The row may already be in edit state, from an earlier click or a dialog; Edit is called only
    // when it is not.
    if (!QProd->InEditMode()) QProd->Edit();
    QProd->FieldByName(QStringLiteral("Status")).SetAsInteger(status);
}

// Expects Stop to have stored the row beforehand, because an edit still open here is dropped.
void TFrWMOIndicatie::CloseData() {
    // Stop stored the row; an edit left over holds nothing to store.
    if (QProd->Active() && QProd->InEditMode()) QProd->Cancel();
    QProd->Close();
    QInd->Close();
    QDoc->Close();
}

// Handles a user's choice of status n. Except for active, it does not write the Status field: it
// prepares the notification, and StoreStatus copies the button into the row later.
void TFrWMOIndicatie::StatusClick(int n) {
    if (!InitStatus || !HasRows(QProd)) return;
    QRadioButton* button = StatusButton(n);
    // Runs before the test for a change, so clicking the rejected button again opens the reason
    // even when that status is already stored.
    if (n == 2) indtab::EditAfwijzing(*QProd);
    if (n == 3 && !button->isChecked()) return;
    // Nothing has changed when button and row agree. With Status 0 in the row, a click on Intake
    // compares true with true and stops; with Status 3 it compares true with false and goes on.
    if (button->isChecked() == (QProd->FieldByName(QStringLiteral("Status")).AsInteger() == n)) return;
    // Active is the one status that goes into the row at once instead of waiting for StoreStatus.
    if (n == 3) {
        if (!QProd->InEditMode()) QProd->Edit();
        QProd->FieldByName(QStringLiteral("Status")).SetAsInteger(3);
    }
    const QString productName = TFCvsComProc::ProductToStr(Product);
    const StatusTexts t = TextsOf(n, productName);
    const QString text = QStringLiteral("Status wijziging: De ") + productName + QStringLiteral("-client status van ") + clName + t.end;
    // Told when the row holding it is stored.
    pendingStatus.status = n;
    pendingStatus.product = Product;
    pendingStatus.cat = Product == 0 ? t.catOZL : t.catOMD;
    pendingStatus.text = text;
    pendingStatus.hist = t.hist;
    // StoreStatus gives inactive the last word, so leaving it checked would store 4 instead of the
    // status just chosen.
    cbInactief->setChecked(false);
}

// Reached through eventFilter. The button itself is not changed here; the reason dialog works on
// the service row.
void TFrWMOIndicatie::LInactiefClick() {
    if (InitStatus) indtab::EditInactiefReden(*QProd);
}

// Kind 1 asks for a new indication, 2 for a raise, and any other value for a lower. The dialogs
// are created at first use and shared.
void TFrWMOIndicatie::IndRequest(int kind) {
    if (!HasRows(QProd)) return;
    // Only a new indication needs the end of the latest period; the other kinds get no date.
    const QDate end = kind == 1 ? indtab::LatestEndDate(*QInd) : db::NoDate();
    // Puts the status chosen on screen into the row before the dialog starts working on that same
    // row.
    StoreStatus();
    switch (kind) {
    case 1:
        if (!FEditHerInd) FEditHerInd = new TFEditHerInd;
        FEditHerInd->Edit(*QProd, end, Product, clName);
        break;
    case 2:
        if (!FEditIndVerhoging) FEditIndVerhoging = new TFEditIndVerhoging;
        FEditIndVerhoging->Edit(*QProd, Product, clName);
        break;
    default:
        if (!FEditIndVerlaging) FEditIndVerlaging = new TFEditIndVerlaging;
        FEditIndVerlaging->Edit(*QProd, Product, clName);
        break;
    }
    // Done whether or not the dialog was accepted; the title follows what the row holds now.
    ShowHerindicatie();
    // AfterRequest is given two of the status buttons. With InitStatus off, a change it makes to
    // them cannot pass for a click by the user.
    InitStatus = false;
    indtab::AfterRequest(*QProd, cbInAanvraag, cbInactief);
    InitStatus = true;
}

// The title takes the allocation number from the current indication, the body its stored journal
// text.
void TFrWMOIndicatie::ToewijzingJournaalClick() {
    if (!HasRows(QInd)) return;
    if (!FInfoViewer) FInfoViewer = new TFInfoViewer;
    FInfoViewer->ShowInfo(QStringLiteral("Toewijzing (") + QInd->FieldByName(QStringLiteral("ToewijzingNummer")).AsString() +
                              QStringLiteral(") journaal van client ") + clName,
                          QInd->FieldByName(QStringLiteral("twJournaal")).AsString(), 600, 800);
}

void TFrWMOIndicatie::StartberichtClick() {
    if (!HasRows(QInd)) return;
    StartZorg(*QInd, clName, false);
    // The list is read again so that it shows what the start message changed, with the same
    // indication still selected.
    Refresh();
}

// With the discharge procedure reported ready, the stop message uses the UitzorgIndex of the
// service row. Otherwise the user is asked first, and index 1 is used.
void TFrWMOIndicatie::StopberichtClick() {
    if (!HasRows(QInd)) return;
    if (HasRows(QProd) && QProd->FieldByName(QStringLiteral("UitzorgGereed")).AsInteger() != 0) {
        StopZorg(*QInd, clName, QProd->FieldByName(QStringLiteral("UitzorgIndex")).AsInteger(), false);
    } else {
        // Only answer 6 goes on; any other answer leaves without a stop message and without
        // reading the list again.
        if (FMess->Message(QStringLiteral("Uitzorg-procedure is nog niet gereed gemeld. Toch een stopbericht genereren ?"), 3, 1) != 6)
            return;
        StopZorg(*QInd, clName, 1, false);
    }
    Refresh();
}

void TFrWMOIndicatie::DeclOverzichtClick() {
    if (!HasRows(QInd)) return;
    // The overview is reached through a function pointer that may be unset; the click then does
    // nothing.
    if (PrintDeclOverview) PrintDeclOverview(QInd->FieldByName(QStringLiteral("Ident")).AsInteger());
}

void TFrWMOIndicatie::RegDeclOverzichtClick() {
    if (!HasRows(QInd)) return;
    // Unlike the declaration overview, which takes just the Ident, this one is handed the query
    // itself and works from its current row.
    if (PrintRegDeclOverview) PrintRegDeclOverview(*QInd);
}

// Asks for a service row and not for an indication, so that the first one can be added to an empty
// list.
void TFrWMOIndicatie::IndToevoegenClick() {
    if (!HasRows(QProd)) return;
    if (!FEditWMOInd) FEditWMOInd = new TFEditWMOInd;
    FEditWMOInd->Insert(*QInd, QProd->FieldByName(QStringLiteral("Client_Id")).AsInteger(), Product);
}

// Bandwidth indications are sent to their own view, since the ordinary dialog is not used for
// them.
void TFrWMOIndicatie::IndWijzigenClick() {
    if (!HasRows(QInd)) return;
    if (IsBandbreedte(QInd)) {
        BBInd().ShowInd(*QInd);
        return;
    }
    if (!FEditWMOInd) FEditWMOInd = new TFEditWMOInd;
    // IsActual gives a number; only a result above 0 counts as a current period, and the dialog is
    // told so.
    const bool actual = TFCvsComProc::IsActual(QInd->FieldByName(QStringLiteral("BeginDate")).AsDate(),
                                               QInd->FieldByName(QStringLiteral("EndDate")).AsDate()) > 0;
    FEditWMOInd->Edit(*QInd, actual);
}

// Opens the indication through ShowInd and not Edit. Double-clicking is open to every user,
// whereas editing sits in the manual submenu that Init hides without the right.
void TFrWMOIndicatie::IndGridDblClick() {
    if (!HasRows(QInd)) return;
    if (IsBandbreedte(QInd)) {
        BBInd().ShowInd(*QInd);
        return;
    }
    if (!FEditWMOInd) FEditWMOInd = new TFEditWMOInd;
    FEditWMOInd->ShowInd(*QInd);
}

// Works on the current row of QInd, which is passed on to the dialog as it stands.
void TFrWMOIndicatie::IndVerwijderenClick() {
    if (!HasRows(QInd)) return;
    if (!FEditWMOInd) FEditWMOInd = new TFEditWMOInd;
    FEditWMOInd->Delete(*QInd);
}

// Runs each time the menu is about to open, since the rows may have changed since the last time.
// It only enables or disables; what is visible was settled by the rights in Init.
void TFrWMOIndicatie::PopupMenuPopup() {
    const bool rows = HasRows(QInd);
    for (QAction* a : {ToewijzingJournaal1, Startbericht1, Stopbericht1, DeclOverzicht1, IndWijzigen1, IndVerwijderen1})
        a->setEnabled(rows);
    // The test on rows comes first, so Eh is not read when there is no indication. Only
    // indications counted in a unit of time have this overview.
    RegDeclOverzicht1->setEnabled(rows && TFObj_WMO::IsTijdInd(QInd->FieldByName(QStringLiteral("Eh")).AsInteger()));
    // Depends on the service row, as IndToevoegenClick does, and so stays available when the list
    // is empty.
    IndToevoegen1->setEnabled(HasRows(QProd));
}

// The document query must be open but may be empty, so the first document can be added. The new
// one is filed under the client of the service row with this product's DocDetail.
void TFrWMOIndicatie::DocToevoegenClick() {
    if (!HasRows(QProd) || !QDoc->Active()) return;
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    FEditDoc->Insert(*QDoc, QProd->FieldByName(QStringLiteral("Client_Id")).AsInteger(), 0, 5, 3, 0, 0, DocDetail,
                     QStringLiteral("Cl"), false, false);
}

// Same conditions and filing values as DocToevoegenClick, for several files at once; change the
// two together. An empty list, as from a drop without local files, does nothing.
void TFrWMOIndicatie::DropFiles(const QStringList& Files) {
    if (!HasRows(QProd) || !QDoc->Active() || Files.isEmpty()) return;
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    FEditDoc->InsertDocs(*QDoc, QProd->FieldByName(QStringLiteral("Client_Id")).AsInteger(), 0, 5, 3, 0, 0, DocDetail,
                         QStringLiteral("Cl"), Files, false, false);
}

void TFrWMOIndicatie::DocWijzigenClick() {
    if (!HasRows(QDoc)) return;
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    FEditDoc->Edit(*QDoc, 0, false, false);
}

void TFrWMOIndicatie::DocVerwijderenClick() {
    if (!HasRows(QDoc)) return;
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    FEditDoc->Delete(*QDoc);
    // Reads the list again, because the query leaves out documents marked as deleted.
    OpenDocumenten();
}

// Serves both the menu item and a double-click on the grid; on an empty list it does nothing.
void TFrWMOIndicatie::DocOpenenClick() {
    if (!HasRows(QDoc)) return;
    TFCvsComProc::OpenFtpDocRW(QDoc->FieldByName(QStringLiteral("Bestand")).AsString(),
                               QDoc->FieldByName(QStringLiteral("DocName")).AsString());
}

void TFrWMOIndicatie::PrullenbakClick() {
    // An open query is enough here: the list can be empty precisely because its documents were
    // deleted.
    if (!QDoc->Active()) return;
    if (!FPrullenbak) FPrullenbak = new TFPrullenbak;
    FPrullenbak->Edit(*QDoc);
}

// Handles clicks on the inactive label and files dragged onto the document grid. Returning true
// keeps the event from the widget itself; everything else goes on to the base class.
bool TFrWMOIndicatie::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LInactief && event->type() == QEvent::MouseButtonRelease) {
        LInactiefClick();
        return true;
    }
    if (watched == DocGrid->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drag enter and drag move events both derive from QDropEvent in Qt, so one cast
            // serves for the two.
            auto* e = static_cast<QDropEvent*>(event);
            // Drags without URLs, such as plain text, are not accepted here and go on to the base
            // class.
            if (e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            QStringList files;
            // Only files on this computer or a mounted drive have a local path. A link dragged
            // from a browser is left out, and if nothing remains DropFiles returns at once.
            for (const QUrl& url : e->mimeData()->urls())
                if (url.isLocalFile()) files << url.toLocalFile();
            e->acceptProposedAction();
            DropFiles(files);
            return true;
        }
    }
    return ui::Frame::eventFilter(watched, event);
}
