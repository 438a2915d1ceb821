// TFrConIndicatie: the "Trajecten" page of the contract dossier.
#include "indications/contract/fr_con_indicatie.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/help.h"
#include "core/ui/logged_handler.h"
#include "documents/library/form_gen.h"
#include "indications/contract/edit_con_ind.h"
#include "indications/tab/edit_her_ind.h"
#include "indications/tab/ind_common.h"
#include "indications/traject_fact_rep.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using indtab::HasRows;
using indtab::Item;
using indtab::Radio;


// The notification category and text end of a manual status change.
struct StatusText {
    // Copied into pendingStatus.cat by StatusClick; the numbers differ per status and do not
    // follow the status order.
    int cat;
    // Begins with a space because StatusClick joins it directly to the client name.
    const char* end;
};

// Maps a status number to its message. The radio buttons pass 0 to 3, so the default branch serves
// 2, Afgewezen. Inactief (4) does not come through here: it is handled by LInactiefClick, and
// passing 4 would yield the rejection text.
StatusText FrConIndicatieTextOf(int n) {
    switch (n) {
    case 0: return {111, " is op Intake gezet."};
    case 1: return {113, " is op InAanvraag gezet."};
    case 3: return {109, " is op Actief gezet."};
    default: return {107, " is op Afgewezen gezet."};
    }
}

}  // namespace

// Builds the page without touching the database: both queries have no connection yet. Init sets it
// and applies the user's rights, and Start opens the data for a client. Widgets and queries hang
// under this frame as Qt children, which deletes them with it.
TFrConIndicatie::TFrConIndicatie(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrConIndicatie1"));
    QProd = new db::Query(this);
    QInd = new db::Query(this);
    DSProd.SetDataSet(QProd);
    DSInd.SetDataSet(QInd);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("PStatus"));
    gbStatus = new QGroupBox(QStringLiteral("Client status"), top);
    gbStatus->setObjectName(QStringLiteral("gbStatus"));
    cbIntake = Radio(gbStatus, "cbIntake", QStringLiteral("Intake"));
    cbInAanvraag = Radio(gbStatus, "cbInAanvraag", QStringLiteral("In aanvraag"));
    cbActief = Radio(gbStatus, "cbActief", QStringLiteral("Actief"));
    cbAfgewezen = Radio(gbStatus, "cbAfgewezen", QStringLiteral("Afgewezen (klik voor reden)"));
    // cbInactief gets no clicked connection below, unlike the other four buttons. Inactief is
    // reached through eventFilter, which calls LInactiefClick.
    const indtab::InactiefRow inactiefRow =
        indtab::MakeInactiefRow(gbStatus, QStringLiteral("     Inactief (klik voor reden)"), this);
    QWidget* inactief = inactiefRow.row;
    PInactief = inactiefRow.panel;
    cbInactief = inactiefRow.button;
    LInactief = inactiefRow.label;
    // The whole row answers the click here, the label's leading blanks too.
    inactief->installEventFilter(this);
    BHelp = indtab::HelpButton(gbStatus);
    auto* sl = new QHBoxLayout(gbStatus);
    // The element type is spelled out because the list mixes QRadioButton and plain QWidget
    // pointers, from which the compiler cannot deduce one common type.
    for (QWidget* w : std::initializer_list<QWidget*>{cbIntake, cbInAanvraag, cbActief, cbAfgewezen, inactief})
        sl->addWidget(w);
    sl->addStretch();
    sl->addWidget(BHelp);

    gbHerindicatie = new QGroupBox(QStringLiteral("Indicatie-status: Normaal"), top);
    gbHerindicatie->setObjectName(QStringLiteral("gbHerindicatie"));
    BHer = new QPushButton(QStringLiteral("Herindicatie"), gbHerindicatie);
    BHer->setObjectName(QStringLiteral("BHer"));
    auto* hl = new QHBoxLayout(gbHerindicatie);
    hl->addWidget(BHer);
    auto* tl = new QHBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(gbStatus, 1);
    tl->addWidget(gbHerindicatie);

    IndGrid = new ui::DBGrid(this);
    IndGrid->setObjectName(QStringLiteral("IndGrid"));
    // The columns below find their data by field name in QInd. StrConType, AantalEh, EhStr,
    // FreqStr and Tarief are aliases made in the select of OpenIndicaties, so a rename there has
    // to be repeated here.
    IndGrid->SetDataSource(&DSInd);
    IndGrid->AddColumn(QStringLiteral("Ident"), QStringLiteral("Ref.nr."), 60);
    IndGrid->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    IndGrid->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    IndGrid->AddColumn(QStringLiteral("StrConType"), QStringLiteral("Contracttype"), 80);
    IndGrid->AddColumn(QStringLiteral("AantalEh"), QStringLiteral("Volume"), 60, Qt::AlignRight | Qt::AlignVCenter);
    IndGrid->AddColumn(QStringLiteral("EhStr"), QStringLiteral("Eenheid"), 70);
    IndGrid->AddColumn(QStringLiteral("FreqStr"), QStringLiteral("Frequentie"), 80);
    IndGrid->AddColumn(QStringLiteral("Tarief"), QStringLiteral("Tarief, Bedrag"), 90, Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("#,##0.00"));
    IndGrid->AddColumn(QStringLiteral("Naam"), QStringLiteral("Opdrachtgever"), 140);
    IndGrid->AddColumn(QStringLiteral("Zorg"), QStringLiteral("Zorg"), 100);
    IndGrid->AddColumn(QStringLiteral("ProdCode"), QStringLiteral("Productcode"), 70);
    IndGrid->AddColumn(QStringLiteral("BeschikkingsNr"), QStringLiteral("Beschikkingsnr."), 100);
    IndGrid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(113, 187, 242); }"));
    // The dates are read by row number and not from QInd's current record, so painting the grid
    // does not depend on which trajectory is selected.
    IndGrid->SetRowStyle([this](int row, ui::CellStyle& style) {
        style.foreground = RowColour(IndGrid->Value(row, QStringLiteral("BeginDate")).toDate(),
                                     IndGrid->Value(row, QStringLiteral("EndDate")).toDate());
    });
    // The menu stays off until Init has seen the rights of the user.
    IndGrid->setContextMenuPolicy(Qt::NoContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(IndGrid, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Indicatietoevoegen1 = Item(PopupMenu, "Indicatietoevoegen1", QStringLiteral("Indicatie toevoegen"));
    Kopieergeselecteerdeindicatie1 =
        Item(PopupMenu, "Kopieergeselecteerdeindicatie1", QStringLiteral("Indicatie aansluitend kopieren"));
    Indicatiewijzigen1 = Item(PopupMenu, "Indicatiewijzigen1", QStringLiteral("Indicatie wijzigen"));
    IndVerwijderen1 = Item(PopupMenu, "IndVerwijderen1", QStringLiteral("Indicatie verwijderen"));
    PopupMenu->addSeparator();
    Formulierinvullenenopslaan1 =
        Item(PopupMenu, "Formulierinvullenenopslaan1", QStringLiteral("Formulier invullen en opslaan"));
    // Kept in a member so that Init can hide it together with the invoice item; otherwise a user
    // without that right would see a loose line at the end of the menu.
    SepFact = PopupMenu->addSeparator();
    SepFact->setObjectName(QStringLiteral("SepFact"));
    Declaratiefacturenoverzicht1 =
        Item(PopupMenu, "Declaratiefacturenoverzicht1", QStringLiteral("Declaratie facturen overzicht"));

    // A failing handler is logged; the page stays as it is.
    auto guarded = [this](const char* where, void (TFrConIndicatie::*fn)()) { return coreui::LoggedHandler(this, "TFrConIndicatie", where, fn); };
    // The clicked signal comes from a user's click and not from setChecked, so showing a stored
    // status in ShowStatus does not count as a change. The numbers are the values stored in the
    // Status field.
    connect(cbIntake, &QRadioButton::clicked, this, [this] { StatusClick(0); });
    connect(cbInAanvraag, &QRadioButton::clicked, this, [this] { StatusClick(1); });
    connect(cbAfgewezen, &QRadioButton::clicked, this, [this] { StatusClick(2); });
    connect(cbActief, &QRadioButton::clicked, this, [this] { StatusClick(3); });
    connect(BHer, &QPushButton::clicked, this, guarded("BHerClick", &TFrConIndicatie::BHerClick));
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(); });
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });
    // Qt emits this signal only under the CustomContextMenu policy, which Init sets for users with
    // right 24. For a scrolling view the position is relative to the viewport, hence the mapping
    // through viewport().
    connect(IndGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(IndGrid->viewport()->mapToGlobal(pos)); });
    connect(IndGrid, &ui::DBGrid::rowDoubleClicked, this, guarded("IndGridDblClick", &TFrConIndicatie::IndGridDblClick));
    connect(Indicatietoevoegen1, &QAction::triggered, this,
            guarded("Indicatietoevoegen1Click", &TFrConIndicatie::Indicatietoevoegen1Click));
    connect(Kopieergeselecteerdeindicatie1, &QAction::triggered, this,
            guarded("Kopieergeselecteerdeindicatie1Click", &TFrConIndicatie::Kopieergeselecteerdeindicatie1Click));
    connect(Indicatiewijzigen1, &QAction::triggered, this,
            guarded("Indicatiewijzigen1Click", &TFrConIndicatie::Indicatiewijzigen1Click));
    connect(IndVerwijderen1, &QAction::triggered, this,
            guarded("IndVerwijderen1Click", &TFrConIndicatie::IndVerwijderen1Click));
    connect(Formulierinvullenenopslaan1, &QAction::triggered, this,
            guarded("Formulierinvullenenopslaan1Click", &TFrConIndicatie::Formulierinvullenenopslaan1Click));
    connect(Declaratiefacturenoverzicht1, &QAction::triggered, this,
            guarded("Declaratiefacturenoverzicht1Click", &TFrConIndicatie::Declaratiefacturenoverzicht1Click));
}

// The data sources let go of the queries while both still exist. After this body the members are
// destroyed first, and only then does the QObject base delete the child queries.
TFrConIndicatie::~TFrConIndicatie() {
    DSProd.SetDataSet(nullptr);
    DSInd.SetDataSet(nullptr);
}

QColor TFrConIndicatie::RowColour(const QDate& Begin, const QDate& End) { return indtab::PeriodColour(Begin, End); }

// Hands the connection to both queries and switches the controls by right. Right 24 governs the
// status buttons and the context menu, right 25 the invoice overview with its separator.
void TFrConIndicatie::Init() {
    if (FData)
        for (db::Query* q : {QProd, QInd}) q->SetConnection(&FData->DBConnection);
    // Without a logged-in user both flags are false, so the controls they govern are disabled or
    // hidden.
    const bool r24 = FUser && FUser->IsBevoegd(Recht::ContractIndicatie);
    const bool r25 = FUser && FUser->IsBevoegd(Recht::Contract25);
    for (QRadioButton* b : {cbIntake, cbInAanvraag, cbActief, cbAfgewezen, cbInactief}) b->setEnabled(r24);
    // Without right 24 there is no menu: a double-click only shows the trajectory.
    IndGrid->setContextMenuPolicy(r24 ? Qt::CustomContextMenu : Qt::NoContextMenu);
    SepFact->setVisible(r25);
    Declaratiefacturenoverzicht1->setVisible(r25);
    ui::Frame::Init();
}

// The client number and name are set before anything opens: OpenIndicaties falls back on ClientId,
// and StatusClick puts clName in its message. ShowStatus comes last because it reads the row that
// OpenData fetched.
void TFrConIndicatie::Start(int ClientId_, const QString& clName_) {
    ClientId = ClientId_;
    clName = clName_;
    ui::Frame::Start();
    OpenData(ClientId);
    ShowStatus();
}

// Stores the status and closes the page. False means the row could not be stored: the frame then
// stays started with its queries open, so the entered status is not lost. A page that was not
// started has nothing to store and returns true.
bool TFrConIndicatie::Stop() {
    if (!Started()) return true;
    // Puts the checked button into the row first; the next step stores that row, with the message
    // kept in pendingStatus.
    StoreStatus();
    if (!indtab::StoreStatusRow(*QProd, pendingStatus, "TFrConIndicatie.Stop")) return false;
    ui::Frame::Stop();
    CloseData();
    return true;
}

// The service row must be opened before the list, because OpenIndicaties takes the client number
// from it. Without a data module nothing is opened.
void TFrConIndicatie::OpenData(int Id) {
    if (!FData) return;
    for (db::Query* q : {QProd, QInd}) q->SetConnection(&FData->DBConnection);
    indtab::OpenServiceRow(*QProd, Product, Id);
    OpenIndicaties();
}

// Lists the client's trajectories that are not deleted. With Eh 1 volume and tariff are per hour;
// otherwise a half-day counts as 4 hours, so 10 stored hours show as 2.5 and an hourly tariff of
// 15.00 as 60.00. An IndType other than 0 shows Budget instead. The left join keeps rows without a
// commissioner. The latest end date must come first, with the highest Ident first on equal dates:
// TFEditConInd::Insert continues from the first row.
void TFrConIndicatie::OpenIndicaties() {
    // Without a service row the number given to Start is used, so the list can still be filled.
    const int client = HasRows(QProd) ? QProd->FieldByName(QStringLiteral("Client_Id")).AsInteger() : ClientId;
    // Volume in hours and minutes per week, or in half-days; the tariff per hour or per half-day,
    // or the amount of a monthly or one-off invoice.
    FData->SetSQL(*QInd,
                  QStringLiteral("select i.*, o.Naam, "
                                 "if(i.Eh = 1, %1, cast(i.BudgetUren / 4 as char)) as AantalEh, "
                                 "if(i.IndType = 0, if(i.Eh = 1, i.UurTarief, i.UurTarief * 4), i.Budget) as Tarief, "
                                 "%2 as EhStr, %3 as FreqStr, "
                                 "elt(i.ContractType + 1, 'PGB', 'OA') as StrConType "
                                 "from indhistory i left join opdrachtgevers o on o.Ident = i.Opdr_Id "
                                 "where i.Deleted = 0 and i.Client_Id = :C and i.ZinPGB = 1 "
                                 "order by i.EndDate desc, i.Ident desc")
                      .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("i.BudgetUren")),
                           indtab::EltSql(QStringLiteral("i.Eh"), Enum_Eenheid),
                           indtab::EltSql(QStringLiteral("i.Frequentie"), Enum_Frequentie)),
                  {{QStringLiteral("C"), client}});
    indtab::SetDisplayFormat(*QInd, {"BeginDate", "EndDate"}, QStringLiteral("dd-mm-yyyy"));
    // UurTarief is not a grid column, but the edit dialog binds its tariff field to this same
    // query.
    indtab::SetDisplayFormat(*QInd, {"Tarief", "UurTarief"}, QStringLiteral("#,##0.00"));
}

// The numbers are the stored Status values and differ from the order on screen, where Actief (3)
// stands before Afgewezen (2). StoreStatus holds the reverse mapping, so both must change
// together. An unknown number, such as the -1 for a missing row, gives nullptr.
QRadioButton* TFrConIndicatie::StatusButton(int n) const {
    switch (n) {
    case 0: return cbIntake;
    case 1: return cbInAanvraag;
    case 2: return cbAfgewezen;
    case 3: return cbActief;
    case 4: return cbInactief;
    default: return nullptr;
    }
}

// Shows the stored status and drops a message still waiting from an earlier click. InitStatus is
// false meanwhile, which makes StatusClick and LInactiefClick return at once.
void TFrConIndicatie::ShowStatus() {
    InitStatus = false;
    // Cleared first, so that a status without a button leaves none checked instead of the button
    // of the previous client.
    for (QRadioButton* b : {cbIntake, cbInAanvraag, cbActief, cbAfgewezen, cbInactief}) indtab::UncheckSilently(b);
    SavedStatus = HasRows(QProd) ? QProd->FieldByName(QStringLiteral("Status")).AsInteger() : -1;
    pendingStatus = {};
    pendingStatus.stored = SavedStatus;
    if (QRadioButton* b = StatusButton(SavedStatus)) b->setChecked(true);
    ShowHerindicatie();
    InitStatus = true;
}

// Only the value 1 counts as a requested herindicatie; a missing row shows as normal. The empty
// QIcon removes a warning left from an earlier state.
void TFrConIndicatie::ShowHerindicatie() {
    const bool requested = HasRows(QProd) && QProd->FieldByName(QStringLiteral("Herindicatie")).AsInteger() == 1;
    BHer->setIcon(requested ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
    gbHerindicatie->setTitle(requested ? QStringLiteral("Indicatie-status: Herindicatie aangevraagd")
                                       : QStringLiteral("Indicatie-status: Normaal"));
}

// Copies the checked button into the Status field and leaves the row in edit mode; storing it is
// up to the caller, as Stop does with StoreStatusRow.
void TFrConIndicatie::StoreStatus() {
    if (!HasRows(QProd)) return;
    int status = -1;
    if (cbIntake->isChecked()) status = 0;
    else if (cbInAanvraag->isChecked()) status = 1;
    else if (cbAfgewezen->isChecked()) status = 2;
    else if (cbActief->isChecked()) status = 3;
    else if (cbInactief->isChecked()) status = 4;
    // With no button checked the stored value is left as it is, so an unknown status is not
    // overwritten.
    if (status < 0) return;
    // The row may already be in edit mode, for instance after an earlier call of this method from
    // BHerClick.
    if (!QProd->InEditMode()) QProd->Edit();
    QProd->FieldByName(QStringLiteral("Status")).SetAsInteger(status);
}

void TFrConIndicatie::CloseData() {
    QInd->Close();
    // Stop stored the row; an edit left over holds nothing to store.
    if (QProd->Active() && QProd->InEditMode()) QProd->Cancel();
    QProd->Close();
}

// Prepares the message for a changed status; the field itself is written later by StoreStatus.
// Clicks are ignored while the buttons are being set or when there is no service row.
void TFrConIndicatie::StatusClick(int n) {
    if (!InitStatus || !HasRows(QProd)) return;
    QRadioButton* button = StatusButton(n);
    // Compares with the field and not with the previous click. With 0 stored, a click on Actief
    // gives true against false, so a message is prepared; a click on Intake gives true against
    // true and prepares none.
    const bool stored = QProd->FieldByName(QStringLiteral("Status")).AsInteger() == n;
    if (button->isChecked() != stored) {
        const StatusText t = FrConIndicatieTextOf(n);
        // For Intake this reads: "Status wijziging: De", the product name, "-client status van",
        // the client name, " is op Intake gezet."
        const QString text = QStringLiteral("Status wijziging: De ") + TFCvsComProc::ProductToStr(Product) +
                             (n == 3 ? QStringLiteral("- client status van ") : QStringLiteral("-client status van ")) +
                             clName + QLatin1String(t.end);
        // Told when the row holding it is stored.
        pendingStatus.status = n;
        pendingStatus.product = Product;
        pendingStatus.cat = t.cat;
        pendingStatus.text = text;
        pendingStatus.hist.clear();
    }
    // "(klik voor reden)": the rejection reason opens on every click.
    if (n == 2) indtab::EditAfwijzing(*QProd);
    // Runs after every accepted click, also when the status did not change, so Inactief does not
    // stay checked beside the clicked button.
    indtab::UncheckSilently(cbInactief);
}

// Called from eventFilter for a click on the Inactief row; ignored while ShowStatus or BHerClick
// is setting the buttons.
void TFrConIndicatie::LInactiefClick() {
    if (InitStatus) indtab::EditInactiefReden(*QProd);
}

// Opens the herindicatie dialog on the service row, with the latest end date in the list, and then
// refreshes the title, icon and status buttons from the result.
void TFrConIndicatie::BHerClick() {
    if (!HasRows(QProd)) return;
    const QDate end = indtab::LatestEndDate(*QInd);
    // The dialog works on the same row, so the status on screen goes into it first.
    StoreStatus();
    // Made on first use and kept for later calls.
    if (!FEditHerInd) FEditHerInd = new TFEditHerInd;
    FEditHerInd->Edit(*QProd, end, Product, clName);
    ShowHerindicatie();
    // Keeps the click handlers silent while AfterRequest works on the two buttons.
    InitStatus = false;
    indtab::AfterRequest(*QProd, cbInAanvraag, cbInactief);
    InitStatus = true;
}

void TFrConIndicatie::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Contracten_(PGB,_Onder_aanneming)#Indicatie"));
}

// An empty list is fine as long as it is open: Insert then creates a first trajectory. The client
// and the main commissioner come from the service row, not from the list.
void TFrConIndicatie::Indicatietoevoegen1Click() {
    if (!HasRows(QProd) || !QInd->Active()) return;
    EditConInd().Insert(*QInd, QProd->FieldByName(QStringLiteral("Client_Id")).AsInteger(),
                    QProd->FieldByName(QStringLiteral("Main_Opdr_Id")).AsInteger());
}

// Continues from the selected row, whereas adding continues from the first row of the list.
void TFrConIndicatie::Kopieergeselecteerdeindicatie1Click() {
    if (!HasRows(QInd)) return;
    EditConInd().Copy(*QInd);
}

void TFrConIndicatie::Indicatiewijzigen1Click() {
    if (!HasRows(QInd)) return;
    // Only a result above 0 opens the trajectory as actual; otherwise the dialog shows it as
    // history.
    const bool actual = TFCvsComProc::IsActual(QInd->FieldByName(QStringLiteral("BeginDate")).AsDate(),
                                               QInd->FieldByName(QStringLiteral("EndDate")).AsDate()) > 0;
    EditConInd().Edit(*QInd, actual);
}

// No question is asked here, because TFEditConInd::Delete asks for confirmation itself.
void TFrConIndicatie::IndVerwijderen1Click() {
    if (!HasRows(QInd)) return;
    EditConInd().Delete(*QInd);
}

// The right is tested again because a double-click does not depend on the menu policy set in Init.
// Without it the dialog opens with its fields disabled.
void TFrConIndicatie::IndGridDblClick() {
    if (!HasRows(QInd)) return;
    if (FUser && FUser->IsBevoegd(Recht::ContractIndicatie))
        Indicatiewijzigen1Click();
    else
        EditConInd().ShowInd(*QInd);
}

// Needs both a service row and a selected trajectory, since the form is tied to the two: DossierId
// comes from the first and TrajectId from the second.
void TFrConIndicatie::Formulierinvullenenopslaan1Click() {
    if (!HasRows(QProd) || !HasRows(QInd) || !FData) return;
    TTagInfo info;
    // Clears the record before the fields are filled, so it has to stay ahead of the assignments
    // below.
    TFFormGen::ClearTagInfo(info);
    info.FormType = TFCvsComProc::ProdToFormType(Product);
    info.SourceId = QProd->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    info.Product = Product;
    info.DossierId = QProd->FieldByName(QStringLiteral("Ident")).AsInteger();
    info.TrajectId = QInd->FieldByName(QStringLiteral("Ident")).AsInteger();
    FormGen().FillinSaveForm(info, 0, 0, FData->SetDocArea(0), 0, 0, 1, QStringLiteral("Cl"), false);
}

void TFrConIndicatie::Declaratiefacturenoverzicht1Click() {
    if (!HasRows(QInd)) return;
    TFTrajectFactRep rep;
    rep.Print(1, QInd->FieldByName(QStringLiteral("Ident")).AsInteger());
}

// Runs each time the menu is about to open, so the items follow the current list. On an empty list
// only adding remains possible, provided there is a service row and the list is open.
void TFrConIndicatie::PopupMenuPopup() {
    const bool rows = HasRows(QInd);
    for (QAction* a : {Kopieergeselecteerdeindicatie1, Indicatiewijzigen1, IndVerwijderen1, Formulierinvullenenopslaan1,
                       Declaratiefacturenoverzicht1})
        a->setEnabled(rows);
    Indicatietoevoegen1->setEnabled(HasRows(QProd) && QInd->Active());
}

// Treats a mouse release on the label or on the row around it as one click on Inactief. Returning
// true ends the delivery; a release the label ignores would otherwise pass on to the row and be
// answered a second time. Other events go to the base class.
bool TFrConIndicatie::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == LInactief || watched == LInactief->parentWidget()) && event->type() == QEvent::MouseButtonRelease) {
        LInactiefClick();
        return true;
    }
    return ui::Frame::eventFilter(watched, event);
}
