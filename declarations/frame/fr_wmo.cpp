// TFrWMO and TFrWMODeclaraties: the declarations tab.
#include "declarations/frame/fr_wmo.h"

#include "declarations/frame/decl_ops.h"
#include "declarations/frame/decl_vecozo.h"
#include "declarations/frame/edit_wmo.h"
#include "declarations/reports/wmo_layout.h"
#include "declarations/reports/wmo_reg_dec_rep.h"
#include "declarations/wmo_gen_decl.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/procs/select_regio.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "messaging/obj_wmo.h"
#include "messaging/render/wmo_format_gen.h"
#include "messaging/vecozo_api.h"
#include "platform/db/currency.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/spell_check.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Shows the WMO/JW declarations as a master list with the lines, documents and remark of the
// current row beside it, once for running declarations and once for history. QWMO drives QReg and
// QDocs through its Ident; a row change runs through ChangeDecl, which stores the old remark,
// shows the new one and recounts. Most menu actions note the Idents they work on, hand the work to
// another class, then run Reload and move back to the row. The loading_ flag keeps the signals of
// a half-filled list from acting. The outer frame holds both lists on two pages and activates the
// one in view, with started_ and navigating_ suppressing the automatic steps during a switch or a
// jump.
const QString kFrWmoIdent = QStringLiteral("Ident");

// Falls back on a default-constructed enum when the global one is not there, so the SQL for the
// lines can be built without a null check.
const TFEnum& FrWmoEnums() {
    static const TFEnum e;
    return FEnum ? *FEnum : e;
}

// Returns the shared global object and creates it on first use. No owner is given here, so it
// outlives this frame; callers must not delete it. The three accessors below that create an editor
// work the same way.
TFObj_WMO& FrWmoWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

TFEditDoc& FrWmoEditDoc() {
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    return *FEditDoc;
}

TFEditDeclReg& EditReg() {
    if (!FEditDeclReg) FEditDeclReg = new TFEditDeclReg;
    return *FEditDeclReg;
}

TFEditWMO& EditHeader() {
    if (!FEditWMO) FEditWMO = new TFEditWMO;
    return *FEditWMO;
}

// A result of 6 from the message box counts as consent; every other result counts as a no, so the
// calls below proceed on an explicit answer.
bool FrWmoConfirm(const QString& text) { return FMess->Message(text, 3, 1) == 6; }

// Writes an amount the Dutch way with two decimals whatever the system locale is: 1234.5 becomes
// "1.234,50".
QString FrWmoMoney(double v) { return QLocale(QLocale::Dutch).toString(v, 'f', 2); }

// The position in this list is the status value stored in wmo.Status, and it must keep the order
// of the elt() list in DeclSql: status 3 is "Afgekeurd" in both, status 4 is "Fout".
const QStringList kStatusCaptions = {QStringLiteral("Aangemaakt"), QStringLiteral("Ingediend"), QStringLiteral("Gereed"),
                                     QStringLiteral("Afgekeurd"), QStringLiteral("Fout")};

// The object name is a fixed handle on the item, independent of the visible caption, which OnInit
// may extend.
QAction* FrWmoItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

ui::DBGrid* FrWmoGrid(QWidget* parent, const char* name, db::DataSource* ds) {
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->SetDataSource(ds);
    // Without this policy the grid would not emit customContextMenuRequested, the signal on which
    // BuildMenus opens the popup.
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

// The status cell's colour by the AlertStr marker.
QColor AlertColour(const QString& marker) {
    // The markers come from AlertStr in DeclSql. A row with Alert 1 gives "!!!" and is yellow
    // whatever its status; otherwise status 1 gives "I" and blue, 2 gives "G" and green, 3 and 4
    // give "X" and "F" and share the red. Status 0 gives an empty marker, hence the invalid colour
    // that leaves the cell as it is.
    if (marker == QLatin1String("I")) return QColor(113, 187, 242);
    if (marker == QLatin1String("G")) return QColor(99, 199, 176);
    if (marker == QLatin1String("!!!")) return QColor(235, 203, 20);
    if (marker == QLatin1String("X") || marker == QLatin1String("F")) return QColor(255, 155, 155);
    return {};
}

}  // namespace

// --- TFrWMO --------------------------------------------------------------------------------------

TFrWMO::TFrWMO(bool History_, QWidget* parent)
    : ui::Frame(parent), History(History_), SelectedYear(QDate::currentDate().year()),
      vecozo_(new TFWMODeclVecozo(this)) {
    // Builds the queries, the widgets, the menus and the signal connections, but loads nothing:
    // the connection is set in OnInit and the rows come with the first activation. BuildMenus and
    // the search attach to the grids, so both must run after the grids exist.
    setObjectName(History ? QStringLiteral("FrWMOHistorie") : QStringLiteral("FrWMO"));
    QWMO = new db::Query(this);
    QWMO->setObjectName(QStringLiteral("QWMO"));
    QReg = new db::Query(this);
    QReg->setObjectName(QStringLiteral("QReg"));
    // QWMO's Ident fills the parameter named here, so the name must equal the placeholder in the
    // SQL of OpenDetails; otherwise the lines no longer follow the declaration.
    QReg->SetMasterSource(QWMO, kFrWmoIdent, QStringLiteral("WMO_Id"));
    QReg->SetUpdateTable(QStringLiteral("wmoreg"));
    QReg->SetKeyFields(kFrWmoIdent);
    QDocs = new db::Query(this);
    QDocs->setObjectName(QStringLiteral("QDocs"));
    // Despite its name, Client_Id holds the declaration's Ident for the documents of this list,
    // not the number of a client.
    QDocs->SetMasterSource(QWMO, kFrWmoIdent, QStringLiteral("Client_Id"));
    QDocs->SetUpdateTable(QStringLiteral("documenten"));
    QDocs->SetKeyFields(kFrWmoIdent);
    QInd = new db::Query(this);
    DSWMO.SetDataSet(QWMO);
    DSReg.SetDataSet(QReg);
    DSDocs.SetDataSet(QDocs);

    // Header: caption, help, pickers, fetch panel.
    auto* top = new QWidget(this);
    PCaption = new QLabel(History ? QStringLiteral(" WMO / JW declaratie-historie") : QStringLiteral(" WMO / JW declaraties"), top);
    PCaption->setObjectName(QStringLiteral("PCaption"));
    QFont bold = PCaption->font();
    bold.setBold(true);
    PCaption->setFont(bold);
    BHelp = new QToolButton(top);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    PFilter = new QWidget(top);
    PFilter->setObjectName(QStringLiteral("PFilter"));
    PRegio = new QWidget(PFilter);
    cbRegio = new QComboBox(PRegio);
    cbRegio->setObjectName(QStringLiteral("cbRegio"));
    auto* rl = new QHBoxLayout(PRegio);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(new QLabel(QStringLiteral("Regio:"), PRegio));
    rl->addWidget(cbRegio);
    PYear = new QWidget(PFilter);
    cbYear = new QComboBox(PYear);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    auto* yl = new QHBoxLayout(PYear);
    yl->setContentsMargins(0, 0, 0, 0);
    yl->addWidget(new QLabel(QStringLiteral("Geselecteerd jaar:"), PYear));
    yl->addWidget(cbYear);
    auto* fl = new QHBoxLayout(PFilter);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(PRegio);
    fl->addWidget(PYear);
    PFetch = new QWidget(top);
    BFetch = new QPushButton(QStringLiteral("Declaratie berichten ophalen"), PFetch);
    BFetch->setObjectName(QStringLiteral("BFetch"));
    WaitSymbol = new QLabel(QStringLiteral("Bezig met Vecozo..."), PFetch);
    WaitSymbol->setObjectName(QStringLiteral("WaitSymbol"));
    // Hidden from the start, so the text about being busy does not show on an idle frame.
    WaitSymbol->hide();
    LFetch = new QLabel(PFetch);
    LFetch->setObjectName(QStringLiteral("LFetch"));
    auto* pl = new QHBoxLayout(PFetch);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(BFetch);
    pl->addWidget(WaitSymbol);
    pl->addWidget(LFetch);
    auto* tl = new QHBoxLayout(top);
    tl->setContentsMargins(2, 2, 2, 2);
    tl->addWidget(PCaption);
    tl->addWidget(BHelp);
    tl->addWidget(PFilter);
    tl->addStretch();
    tl->addWidget(PFetch);

    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    GridWMO = FrWmoGrid(this, "GridWMO", &DSWMO);
    GridWMO->SetMultiSelect(true);
    GridWMO->AddColumn(kFrWmoIdent, QStringLiteral("Ref. nr."), 60);
    GridWMO->AddColumn(QStringLiteral("StatusStr"), QStringLiteral("Status"), 80);
    GridWMO->AddColumn(QStringLiteral("DeclDatum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-MM-yyyy"));
    GridWMO->AddColumn(QStringLiteral("Maand"), QStringLiteral("Mnd"), 40);
    GridWMO->AddColumn(QStringLiteral("Year"), QStringLiteral("Jaar"), 45);
    GridWMO->AddColumn(QStringLiteral("VolwStr"), QStringLiteral("V/J"), 35, Qt::AlignCenter);
    GridWMO->AddColumn(QStringLiteral("FactNum"), QStringLiteral("Factuurnr"), 90);
    GridWMO->AddColumn(QStringLiteral("Naam"), QStringLiteral("Opdrachtgever"), 160);
    GridWMO->AddColumn(QStringLiteral("Total"), QStringLiteral("Totaal bedrag"), 90, Qt::AlignRight, QStringLiteral("#,##0.00"));
    GridWMO->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 90);
    // Colours the status column alone. The marker is read from the row's AlertStr field, which
    // must stay in the select although it has no column of its own.
    GridWMO->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        if (GridWMO->Column(column).fieldName != QLatin1String("StatusStr")) return;
        const QColor c = AlertColour(GridWMO->Value(row, QStringLiteral("AlertStr")).toString());
        if (c.isValid()) style.background = c;
    });

    PCRight = new ui::TabPager(this);
    PCRight->setObjectName(QStringLiteral("PCRight"));
    TabRegels = new QWidget(PCRight);
    TabRegels->setObjectName(QStringLiteral("TabRegels"));
    TabDocs = new QWidget(PCRight);
    TabDocs->setObjectName(QStringLiteral("TabDocs"));
    TabOpm = new QWidget(PCRight);
    TabOpm->setObjectName(QStringLiteral("TabOpm"));
    GridReg = FrWmoGrid(TabRegels, "GridReg", &DSReg);
    GridReg->AddColumn(QStringLiteral("ErrorStr"), QStringLiteral("S"), 22, Qt::AlignCenter);
    GridReg->AddColumn(kFrWmoIdent, QStringLiteral("Ref. nr."), 60);
    GridReg->AddColumn(QStringLiteral("clName"), QStringLiteral("Cliënt"), 150);
    GridReg->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 80, {}, QStringLiteral("dd-MM-yyyy"));
    GridReg->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 80, {}, QStringLiteral("dd-MM-yyyy"));
    GridReg->AddColumn(QStringLiteral("ToewijzingNummer"), QStringLiteral("Toewijzingsnr."), 90);
    GridReg->AddColumn(QStringLiteral("FactuurBedrag"), QStringLiteral("Bedrag"), 80, Qt::AlignRight, QStringLiteral("#,##0.00"));
    GridReg->AddColumn(QStringLiteral("ProdAantal"), QStringLiteral("Aantal"), 60, Qt::AlignRight, QStringLiteral("#,##0.##"));
    GridReg->AddColumn(QStringLiteral("EhStr"), QStringLiteral("Eenheid"), 70);
    GridReg->AddColumn(QStringLiteral("ProdCode"), QStringLiteral("Productcode"), 70);
    GridReg->AddColumn(QStringLiteral("Ind_Id"), QStringLiteral("Ind.nr."), 60);
    GridReg->AddColumn(QStringLiteral("BeschikkingsNr"), QStringLiteral("Beschikkingsnr"), 90);
    GridReg->AddColumn(QStringLiteral("RefNrCredit"), QStringLiteral("Credit ref."), 80);
    (new QVBoxLayout(TabRegels))->addWidget(GridReg);
    GridDocs = FrWmoGrid(TabDocs, "GridDocs", &DSDocs);
    GridDocs->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-MM-yyyy"));
    GridDocs->AddColumn(QStringLiteral("Longname"), QStringLiteral("Toegevoegd door"), 130);
    GridDocs->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 110);
    GridDocs->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 200);
    (new QVBoxLayout(TabDocs))->addWidget(GridDocs);
    MOpmerking = new QPlainTextEdit(TabOpm);
    MOpmerking->setObjectName(QStringLiteral("MOpmerking"));
    new ui::SpellHighlighter(MOpmerking->document());
    // Lets eventFilter see the editor lose focus, the moment at which a typed remark is stored.
    MOpmerking->installEventFilter(this);
    (new QVBoxLayout(TabOpm))->addWidget(MOpmerking);
    PCRight->AddPage(TabRegels, QStringLiteral("Declaratieregels"));
    PCRight->AddPage(TabDocs, QStringLiteral("Documenten"));
    PCRight->AddPage(TabOpm, QStringLiteral("Opmerkingen"));

    LAantalDecl = new QLabel(this);
    LAantalDecl->setObjectName(QStringLiteral("LAantalDecl"));
    LAantalRegels = new QLabel(this);
    LAantalRegels->setObjectName(QStringLiteral("LAantalRegels"));
    LTotaal = new QLabel(this);
    LTotaal->setObjectName(QStringLiteral("LTotaal"));

    auto* left = new QWidget(this);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(FrSearch1);
    ll->addWidget(GridWMO, 1);
    auto* ld = new QHBoxLayout;
    ld->addWidget(LAantalDecl);
    ld->addStretch();
    ld->addWidget(LTotaal);
    ll->addLayout(ld);
    auto* right = new QWidget(this);
    auto* rr = new QVBoxLayout(right);
    rr->setContentsMargins(0, 0, 0, 0);
    rr->addWidget(PCRight, 1);
    rr->addWidget(LAantalRegels);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    // The declarations need the room of their nine columns; the lines scroll.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(split, 1);

    BuildMenus();
    FrSearch1->AttachGrid(GridWMO);
    FrSearch1->AttachGrid(GridReg);

    connect(BHelp, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_WMO_-_Jeugdzorg/WMO-Jeugdzorg_declaraties"));
    });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // FillRegios can select the region in code without starting a second load. The chosen index is
    // put in FObj_Regio first because DeclSql takes its region filter from there.
    connect(cbRegio, &QComboBox::activated, this, [this](int index) {
        if (FObj_Regio) FObj_Regio->SetIndex(index);
        Reload();
    });
    // The year is kept in SelectedYear, since DeclSql reads that and not the picker. Code that
    // changes the picker must set SelectedYear as well.
    connect(cbYear, &QComboBox::activated, this, [this](int) {
        SelectedYear = cbYear->currentText().toInt();
        Reload();
    });
    // A move to another row and a refilled list both lead to ChangeDecl, because a reset can put
    // another declaration under the cursor. During Reload both are ignored through loading_.
    connect(QWMO, &db::Dataset::rowChanged, this, [this](int) { ChangeDecl(); });
    connect(QWMO, &db::Dataset::layoutReset, this, [this] { ChangeDecl(); });
    // The details follow the declaration after it moved: their counts then.
    connect(QReg, &db::Dataset::layoutReset, this, [this] {
        if (!loading_) RefreshCounters(false);
    });
    connect(QDocs, &db::Dataset::layoutReset, this, [this] {
        if (!loading_) UpdateBadges();
    });
    // Entering any of the three pages reads the documents again, so documents added elsewhere
    // appear and the count on the tab is right.
    connect(PCRight, &ui::TabPager::pageEntered, this, [this](QWidget*) {
        if (Started()) RefreshDocs();
    });
    connect(GridWMO, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!Busy()) GegevensClick();
    });
    // In history a double click on a line does nothing, in step with the change item that OnInit
    // hides there.
    connect(GridReg, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!History && !Busy()) RegelWijzigenClick();
    });
    connect(GridDocs, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!Busy()) DocOpenClick();
    });
    connect(BFetch, &QPushButton::clicked, this, &TFrWMO::FetchClick);
    GridDocs->SetFileDrop(true);
    connect(GridDocs, &ui::DBGrid::filesDropped, this, &TFrWMO::StoreDroppedFiles);
    // The frame stays hidden until OnActivate has filled it and calls show().
    hide();
}

TFrWMO::~TFrWMO() = default;

void TFrWMO::BuildMenus() {
    PopupWMO = new QMenu(this);
    PopupWMO->setObjectName(QStringLiteral("PopupWMO"));
    ActGenClient = FrWmoItem(PopupWMO, "ActGenClient", QStringLiteral("WMO/JW Declaratie voor cliënt(en) genereren"));
    ActGenOpdr = FrWmoItem(PopupWMO, "ActGenOpdr", QStringLiteral("WMO/JW Declaratie voor een opdrachtgever genereren"));
    ActGenAll = FrWmoItem(PopupWMO, "ActGenAll", QStringLiteral("WMO/JW Declaratie voor alle opdrachtgevers genereren"));
    PopupWMO->addSeparator();
    ActDelete = FrWmoItem(PopupWMO, "ActDelete", QStringLiteral("Declaratie verwijderen"));
    ActRegio = FrWmoItem(PopupWMO, "ActRegio", QStringLiteral("Declaratie naar andere regio overzetten"));
    ActVersturen = FrWmoItem(PopupWMO, "ActVersturen", QStringLiteral("Declaratie(s) versturen naar Vecozo"));
    ActGegevens = FrWmoItem(PopupWMO, "ActGegevens", QStringLiteral("Declaratie gegevens"));
    MenuHandmatig = new QMenu(QStringLiteral("Handmatige acties"), PopupWMO);
    MenuHandmatig->setObjectName(QStringLiteral("MenuHandmatig"));
    ActHandmatig = PopupWMO->addMenu(MenuHandmatig);
    ActHandmatig->setObjectName(QStringLiteral("ActHandmatig"));
    ActBerichtAanmaken = FrWmoItem(MenuHandmatig, "ActBerichtAanmaken", QStringLiteral("Declaratie berichtbestand(en) aanmaken"));
    ActRetourInlezen = FrWmoItem(MenuHandmatig, "ActRetourInlezen", QStringLiteral("Declaratie-retour berichtbestand(en) inlezen..."));
    ActBerichtVertonen = FrWmoItem(MenuHandmatig, "ActBerichtVertonen", QStringLiteral("Berichtbestand vertonen"));
    MenuHandmatig->addSeparator();
    StatusGroup = new QActionGroup(this);
    // ActStatus is indexed by the status value; the menu lists "Fout" before "Afgekeurd".
    for (int i = 0; i < kStatusCaptions.size(); ++i) ActStatus << nullptr;
    for (int i : {0, 1, 2, 4, 3}) {
        QAction* a = FrWmoItem(MenuHandmatig, "ActStatus", kStatusCaptions[i]);
        a->setObjectName(QStringLiteral("ActStatus%1").arg(i));
        a->setCheckable(true);
        // The group is exclusive by default, so at most one status carries the check mark.
        // UpdateDeclMenu puts the mark on the stored status each time the menu opens.
        StatusGroup->addAction(a);
        ActStatus[i] = a;
        // The lambda captures i by value, so each item passes its own status value: the item
        // "Fout" sends 4, although it stands fourth in the menu, at position 3 counted from zero.
        connect(a, &QAction::triggered, this, [this, i] {
            if (!Busy()) SetStatusClick(i);
        });
    }
    MenuHandmatig->addSeparator();
    ActMakeFact = FrWmoItem(MenuHandmatig, "ActMakeFact", QStringLiteral("Factuur aanmaken voor declaratie(s)"));
    ActDelFact = FrWmoItem(MenuHandmatig, "ActDelFact", QStringLiteral("Factuur verwijderen van declaraties(s)"));
    MenuHandmatig->addSeparator();
    ActNaarHistorie = FrWmoItem(MenuHandmatig, "ActNaarHistorie", QStringLiteral("Declaratie(s) naar historie zetten"));
    ActUitHistorie = FrWmoItem(PopupWMO, "ActUitHistorie", QStringLiteral("Declaratie(s) vanuit historie terug zetten"));
    PopupWMO->addSeparator();
    ActOverzichten = FrWmoItem(PopupWMO, "ActOverzichten", QStringLiteral("WMO/JW declaratie overzichten"));

    PopupReg = new QMenu(this);
    PopupReg->setObjectName(QStringLiteral("PopupReg"));
    ActRegToevoegen = FrWmoItem(PopupReg, "ActRegToevoegen", QStringLiteral("Cliënt declaratie toevoegen"));
    ActRegWijzigen = FrWmoItem(PopupReg, "ActRegWijzigen", QStringLiteral("Cliënt declaratie wijzigen"));
    ActRegVerwijderen = FrWmoItem(PopupReg, "ActRegVerwijderen", QStringLiteral("Cliënt declaratie verwijderen"));
    ActAfkeur = FrWmoItem(PopupReg, "ActAfkeur", QStringLiteral("Genereer de afgekeurde regels opnieuw"));
    PopupReg->addSeparator();
    auto* errorGroup = new QActionGroup(this);
    ActGoed = FrWmoItem(PopupReg, "ActGoed", QStringLiteral("\" \" = Goedgekeurd"));
    ActFout = FrWmoItem(PopupReg, "ActFout", QStringLiteral("\"X\"=Afgekeurd"));
    for (QAction* a : {ActGoed, ActFout}) {
        a->setCheckable(true);
        errorGroup->addAction(a);
    }
    ActCredit = FrWmoItem(PopupReg, "ActCredit", QStringLiteral("Creditdeclaratie maken"));
    PopupReg->addSeparator();
    ActRegDeclRep = FrWmoItem(PopupReg, "ActRegDeclRep", QStringLiteral("Registratie-Declaratie overzicht"));
    ActNavigeer = FrWmoItem(PopupReg, "ActNavigeer", QStringLiteral("Navigeer naar cliëntdossier"));

    PopupDocs = new QMenu(this);
    PopupDocs->setObjectName(QStringLiteral("PopupDocs"));
    ActDocToevoegen = FrWmoItem(PopupDocs, "ActDocToevoegen", QStringLiteral("Document toevoegen"));
    ActDocGegevens = FrWmoItem(PopupDocs, "ActDocGegevens", QStringLiteral("Document gegevens wijzigen"));
    ActDocVerwijderen = FrWmoItem(PopupDocs, "ActDocVerwijderen", QStringLiteral("Document verwijderen"));
    ActDocOpenen = FrWmoItem(PopupDocs, "ActDocOpenen", QStringLiteral("Document openen / wijzigen"));
    ActDocBericht = FrWmoItem(PopupDocs, "ActDocBericht", QStringLiteral("Document als WMO/JW-bericht lezen"));
    PopupDocs->addSeparator();
    ActPrullenbak = FrWmoItem(PopupDocs, "ActPrullenbak", QStringLiteral("Prulllenbak"));

    // While a send or fetch pumps events, no other action starts.
    const auto on = [this](QAction* a, void (TFrWMO::*slot)()) {
        connect(a, &QAction::triggered, this, [this, slot] {
            if (!Busy()) (this->*slot)();
        });
    };
    on(ActGenClient, &TFrWMO::GenereerClientClick);
    on(ActGenOpdr, &TFrWMO::GenereerOpdrClick);
    on(ActGenAll, &TFrWMO::GenereerAllClick);
    on(ActDelete, &TFrWMO::DeleteDeclClick);
    on(ActRegio, &TFrWMO::RegioClick);
    on(ActGegevens, &TFrWMO::GegevensClick);
    on(ActBerichtVertonen, &TFrWMO::BerichtVertonenClick);
    on(ActVersturen, &TFrWMO::VerzendClick);
    on(ActBerichtAanmaken, &TFrWMO::BerichtAanmakenClick);
    on(ActRetourInlezen, &TFrWMO::RetourInlezenClick);
    on(ActMakeFact, &TFrWMO::MakeFactClick);
    on(ActDelFact, &TFrWMO::DelFactClick);
    // Both history items share one slot. HistorieClick takes the direction from the frame's own
    // History flag, not from the item that was clicked.
    on(ActNaarHistorie, &TFrWMO::HistorieClick);
    on(ActUitHistorie, &TFrWMO::HistorieClick);
    on(ActRegToevoegen, &TFrWMO::RegelToevoegenClick);
    on(ActRegWijzigen, &TFrWMO::RegelWijzigenClick);
    on(ActRegVerwijderen, &TFrWMO::RegelVerwijderenClick);
    on(ActAfkeur, &TFrWMO::AfkeurClick);
    on(ActCredit, &TFrWMO::CreditClick);
    on(ActRegDeclRep, &TFrWMO::RegDeclRepClick);
    on(ActOverzichten, &TFrWMO::OverzichtenClick);
    on(ActNavigeer, &TFrWMO::NavigeerClick);
    on(ActDocToevoegen, &TFrWMO::DocToevoegenClick);
    on(ActDocGegevens, &TFrWMO::DocGegevensClick);
    on(ActDocVerwijderen, &TFrWMO::DocVerwijderenClick);
    on(ActDocOpenen, &TFrWMO::DocOpenClick);
    on(ActDocBericht, &TFrWMO::DocBerichtClick);
    on(ActPrullenbak, &TFrWMO::PrullenbakClick);
    // The argument is the value for the line's Error field: 0 for approved, 1 for rejected. The
    // two items cannot use the helper above because its slots take no argument.
    connect(ActGoed, &QAction::triggered, this, [this] {
        if (!Busy()) SetErrorClick(0);
    });
    connect(ActFout, &QAction::triggered, this, [this] {
        if (!Busy()) SetErrorClick(1);
    });

    // The menus are brought up to date as they open, so enabled states and check marks follow the
    // row under the cursor at that moment. Code that disables one of these items elsewhere is
    // overruled at the next opening, unless the update method tests the same condition.
    connect(PopupWMO, &QMenu::aboutToShow, this, &TFrWMO::UpdateDeclMenu);
    connect(PopupReg, &QMenu::aboutToShow, this, &TFrWMO::UpdateRegMenu);
    connect(PopupDocs, &QMenu::aboutToShow, this, &TFrWMO::UpdateDocMenu);
    const auto popup = [this](ui::DBGrid* grid, QMenu* menu) {
        // The grid reports the position in the coordinates of its viewport, so the viewport must
        // do the mapping; mapping from the grid itself would shift the menu by the size of the
        // headers.
        connect(grid, &QWidget::customContextMenuRequested, menu, [this, grid, menu](const QPoint& at) {
            if (!Busy()) menu->popup(grid->viewport()->mapToGlobal(at));
        });
    };
    popup(GridWMO, PopupWMO);
    popup(GridReg, PopupReg);
    popup(GridDocs, PopupDocs);
}

void TFrWMO::OnInit() {
    if (FData) {
        // All four queries need their connection before the first SetSQL, so this runs ahead of
        // any activation that loads rows.
        for (db::Query* q : {QWMO, QReg, QDocs, QInd}) q->SetConnection(&FData->DBConnection);
    }
    PCRight->SetCurrentPage(TabRegels);
    // The items of the other list, and the overviews, whose chooser is not built.
    for (QAction* a : {ActGenClient, ActGenOpdr, ActGenAll, ActHandmatig, ActVersturen, ActRegToevoegen, ActRegWijzigen,
                       ActRegVerwijderen, ActAfkeur, ActGoed, ActFout})
        a->setVisible(!History);
    ActUitHistorie->setVisible(History);
    ActCredit->setVisible(History);
    const bool regios = FObj_Regio && FObj_Regio->RegiosExists();
    ActRegio->setVisible(regios);
    const int regioColumn = GridWMO->ColumnOfField(QStringLiteral("Regio"));
    // The region column is hidden together with the region item when there are no regions to tell
    // apart. The index is tested first because ColumnOfField can report that the field has no
    // column.
    if (regioColumn >= 0) GridWMO->setColumnHidden(regioColumn, !regios);
    PYear->setVisible(History);
    if (History) {
        PFetch->hide();
        const int year = QDate::currentDate().year();
        // The years run down from next year to ten years back, twelve in all. In 2024 the list
        // starts with 2025 at index 0 and 2024 at index 1 and ends with 2014, so index 1 is the
        // current year and matches SelectedYear below.
        for (int y = year + 1; y >= year - 10; --y) cbYear->addItem(QString::number(y));
        cbYear->setCurrentIndex(1);
        SelectedYear = year;
    } else {
        if (!FVecozoAPI) FVecozoAPI = new TFVecozoAPI;
        // Without a usable certificate the list still works: the send item says why it is off and
        // the fetch button disappears. UpdateDeclMenu tests the certificate again, since it sets
        // the enabled state of the send item at each opening.
        if (FSettings && !FVecozoAPI->Init(FSettings->VecozoCert())) {
            ActVersturen->setText(ActVersturen->text() + QStringLiteral(" (geen certificaat aanwezig)"));
            ActVersturen->setEnabled(false);
            BFetch->hide();
        }
    }
}

// Writes to the system log and shows nothing. A caller that wants the user to know must give a
// message itself.
void TFrWMO::Fail(const char* method, const QString& what) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFrWMO.%1>: %2").arg(QLatin1String(method), what));
}

void TFrWMO::FillRegios() {
    cbRegio->clear();
    QStringList names;
    const int n = FObj_Regio ? FObj_Regio->Fill(names) : 0;
    cbRegio->addItems(names);
    if (FObj_Regio) cbRegio->setCurrentIndex(FObj_Regio->GetIndex());
    // A choice between fewer than two regions is no choice, so the picker shows from two regions
    // on.
    PRegio->setVisible(n > 1);
    // Tests isVisibleTo and not isVisible because OnActivate calls this before show(): in a hidden
    // frame isVisible is false for every child, and the filter bar would stay away even with
    // several regions.
    PFilter->setVisible(PRegio->isVisibleTo(PFilter) || History);
}

// Builds the list query and adds the year to Params for history. Total sums r.FactuurBedrag * (1 -
// r.Error), so a rejected line counts as zero: lines of 100.00 with Error 0 and 40.00 with Error 1
// give 100.00. The coalesce makes the total 0 for a declaration without lines. The elt() lists
// start at 1, which is why the status, starting at 0, gets + 1 and the month in Period does not.
QString TFrWMO::DeclSql(db::Params& Params) const {
    QString sql = QStringLiteral(
        "select wmo.*, rg.Regio, o.Naam, o.Contact, o.eMail as Email, o.Adres, o.PostCode as Postcode, o.Woonplaats, "
        "o.GemCode, if(wmo.Volwassen = 0, 'J', 'V') as VolwStr, if(wmo.Month = 0, 'Per', 'Mnd') as PerStr, "
        "elt(wmo.Period, 'Jan', 'Feb', 'Mrt', 'Apr', 'Mei', 'Jun', 'Jul', 'Aug', 'Sep', 'Okt', 'Nov', 'Dec') as Maand, "
        "elt(wmo.Status + 1, 'Aangemaakt', 'Ingediend', 'Gereed', 'Afgekeurd', 'Fout') as StatusStr, "
        "if(wmo.Alert = 1, '!!!', elt(wmo.Status + 1, '', 'I', 'G', 'X', 'F')) as AlertStr, "
        "(select coalesce(sum(r.FactuurBedrag * (1 - r.Error)), 0) from wmoreg r where r.WMO_Id = wmo.Ident) as Total "
        "from wmo left join regios rg on rg.Ident = wmo.Regio_Id left join opdrachtgevers o on o.Ident = wmo.Opdr_Id ");
    if (History) {
        sql += QStringLiteral("where wmo.Historie = 1 and wmo.Year = :Year");
        Params.push_back({QStringLiteral("Year"), SelectedYear});
    } else {
        sql += QStringLiteral("where wmo.Historie = 0");
    }
    // The region filter is glued to the where clause, so a where with at least one condition must
    // precede it, and the order by must follow it.
    if (FObj_Regio) sql += FObj_Regio->RegioFilter(QStringLiteral("wmo.Regio_Id"));
    return sql + QStringLiteral(" order by wmo.Year desc, wmo.Period desc, wmo.DeclDatum desc, wmo.Ident desc");
}

// Reads the whole list again; the row under the cursor is not remembered, so callers that want it
// back use ReloadAt or Locate afterwards. The remark is stored first, while remarkId_ still names
// the declaration it was typed for. Without a data module nothing happens.
void TFrWMO::Reload() {
    if (!FData) return;
    SaveRemark();
    // The new list brings the stored remarks with it, so the texts kept since the previous read
    // are no longer needed and would hide newer ones.
    savedRemarks_.clear();
    TotalFlag = false;
    // From here until the details are open the queries emit their signals on incomplete data. With
    // loading_ set, ChangeDecl and the counters ignore them; the work is done once at the end
    // instead of for each query.
    loading_ = true;
    QReg->Close();
    QDocs->Close();
    db::Params params;
    const QString sql = DeclSql(params);
    FData->SetSQL(*QWMO, sql, params);
    OpenDetails();
    loading_ = false;
    TotalFlag = true;
    // Called by hand because the row signals were ignored during the load. The flag must be false
    // by now, or ChangeDecl would return at once and leave the old remark on screen.
    ChangeDecl();
    RefreshCounters(true);
}

// Opens lines and documents on the current declaration. It needs an open QWMO, since that supplies
// the value of both parameters. In clName, nullif turns empty parts into NULL and concat_ws skips
// those: "Vries", "" and "J." become "Vries, J." without a stray comma.
void TFrWMO::OpenDetails() {
    if (!QWMO->Active()) return;
    FData->SetSQL(*QReg,
                  QStringLiteral("select r.*, if(r.Error = 0, ' ', 'X') as ErrorStr, elt(r.Eenheid + 1, %1) as EhStr, "
                                 "concat_ws(', ', nullif(r.AchterNaam, ''), nullif(r.AchterNaamTV, ''), "
                                 "nullif(r.Voorletters, '')) as clName from wmoreg r where r.WMO_Id = :WMO_Id "
                                 "order by r.AchterNaam, r.Client_Id, r.BeginDate")
                      .arg(FrWmoEnums().GetEltStr(Enum_Eenheid)));
    // Set just before the documents are opened; the document actions further down pass the same 9.
    FData->SetDocArea(9);
    // A document appears here if it has MasterType 4, Source 3 and Detail 4, is not deleted and
    // carries the declaration's Ident in Client_Id. The replace removes the double space of an
    // empty middle part of the name: "Jan", "" and "Smit" join to "Jan  Smit" and end as "Jan
    // Smit".
    FData->SetSQL(*QDocs,
                  QStringLiteral("select d.*, c.Cat as DocCat, replace(concat_ws(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), "
                                 "'  ', ' ') as Longname from documenten d left join enum_doccat c on c.Ident = d.Cat "
                                 "left join medewerkers mw on mw.Ident = d.Medw_Id where d.Client_Id = :Client_Id and "
                                 "d.MasterType = 4 and d.Source = 3 and d.Detail = 4 and d.Deleted=0 "
                                 "order by d.Datum desc, d.Ident desc"));
}

void TFrWMO::RefreshDocs() {
    if (QDocs->Active()) TFData::ReFresh(*QDocs);
    // Done even when QDocs is closed, so that the tab then shows a count of 0 and not an old one.
    UpdateBadges();
}

// Gives 0 when the list is closed or empty. The callers use 0 as "no declaration", and the remark
// code treats it the same way.
int TFrWMO::CurrentDecl() const {
    return QWMO->Active() && !QWMO->IsEmpty() ? QWMO->FieldByName(kFrWmoIdent).AsInteger() : 0;
}

QString TFrWMO::CurrentNaam() const {
    return QWMO->Active() && !QWMO->IsEmpty() ? QWMO->FieldByName(QStringLiteral("Naam")).AsString() : QString();
}

void TFrWMO::ChangeDecl() {
    if (loading_) return;
    // Saving must come before showing: the editor still holds the text of the previous declaration
    // and remarkId_ its Ident. The other way round the typed text would be replaced before it was
    // stored.
    SaveRemark();
    ShowRemark();
    RefreshCounters(false);
}

// Fills the editor and sets the pair that SaveRemark relies on: remarkId_ says whose text it is,
// remarkText_ what was shown. The two must change together, or a remark would be compared with the
// text of another declaration.
void TFrWMO::ShowRemark() {
    remarkId_ = CurrentDecl();
    // A remark stored since the list was read is newer than the list's copy.
    remarkText_ = savedRemarks_.contains(remarkId_) ? savedRemarks_.value(remarkId_)
                  : remarkId_                       ? QWMO->FieldByName(QStringLiteral("Opmerking")).AsString()
                                                    : QString();
    const QSignalBlocker block(MOpmerking);
    MOpmerking->setPlainText(remarkText_);
    // With no declaration the editor is empty and locked, since there is no row to store a text
    // in.
    MOpmerking->setEnabled(remarkId_ != 0);
}

// Stores the remark if it differs from what was shown. True means stored or nothing to store;
// false means a failed statement, a text changed by someone else or a declaration that is gone,
// each with a message. The other methods here call it before they leave the row, and they go on
// whatever it returns.
bool TFrWMO::SaveRemark() {
    if (!FData || remarkId_ == 0 || MOpmerking->toPlainText() == remarkText_) return true;
    const QString text = MOpmerking->toPlainText();
    // The fail counter is compared as well as the result of WriteQuery, so a failure that only
    // shows in the counter is also reported as not saved.
    const int failsBefore = FData->FailCount();
    // Over the remark as this page showed it: a note the declaration run or another workstation
    // added meanwhile is not written over. Compared by its MD5 (a TEXT column, any character set).
    const QString shownMd5 =
        QString::fromLatin1(QCryptographicHash::hash(remarkText_.toUtf8(), QCryptographicHash::Md5).toHex());
    // The update finds its row only while the stored text is still the shown one. Shown "A", typed
    // "A B", but meanwhile "A C" was stored: the MD5 differs, no row is changed, and the code
    // below reports it. The coalesce lets a NULL remark match the empty text that was shown for
    // it.
    if (!FData->WriteQuery(QStringLiteral("update wmo set Opmerking=:T where Ident=:Id and "
                                          "MD5(CONVERT(coalesce(Opmerking, '') USING utf8mb4))=:Shown"),
                           {{QStringLiteral("T"), text}, {QStringLiteral("Id"), remarkId_}, {QStringLiteral("Shown"), shownMd5}}) ||
        FData->FailCount() != failsBefore) {
        FMess->Message(kRemarkNotSaved, 1);
        return false;
    }
    if (FData->UpdQuery->RowsAffected() != 1) {
        // A separate query is used, so reading the stored text does not disturb the list or its
        // cursor.
        db::Query q(&FData->DBConnection);
        const bool found = FData->SetSQL(q, QStringLiteral("select Opmerking from wmo where Ident=:Id"), {{QStringLiteral("Id"), remarkId_}});
        // Tells two cases apart: a query that did not open is a failed read, while an open query
        // without a row means that the declaration no longer exists, which gets its own message
        // below.
        if (!found && !q.Active()) {
            FMess->Message(kRemarkNotSaved, 1);
            return false;
        }
        const QString stored = found ? q.FieldByName(QStringLiteral("Opmerking")).AsString() : QString();
        FMess->Message(found ? kRemarkChanged.arg(stored, text) : kRemarkDeclGone.arg(text), 1);
        // What is stored now is what the next save holds; the typed text stays while this
        // declaration is shown, and the user has read both.
        remarkText_ = stored;
        savedRemarks_.insert(remarkId_, stored);
        return false;
    }
    // The stored text becomes the new basis for comparison, so a second call without further
    // typing does nothing. The copy in savedRemarks_ is for coming back to this row: QWMO still
    // holds the old text until the next Reload.
    remarkText_ = text;
    savedRemarks_.insert(remarkId_, text);
    UpdateBadges();
    return true;
}

void TFrWMO::UpdateBadges() {
    const int lines = QReg->Active() ? QReg->RecordCount() : 0;
    const int docs = QDocs->Active() ? QDocs->RecordCount() : 0;
    PCRight->SetBadge(TabRegels, lines);
    PCRight->SetBadge(TabDocs, docs);
    // Looks at the text in the editor, saved or not. Blanks and empty lines alone do not count as
    // a remark.
    const bool remark = !MOpmerking->toPlainText().trimmed().isEmpty();
    PCRight->SetTitle(TabOpm, remark ? QStringLiteral("Opmerkingen (!)") : QStringLiteral("Opmerkingen"));
}

// Updates the labels from the open queries; a closed query counts as 0. The total is added up when
// asked for and not during a load, because a move to another row changes the number of lines but
// not the sum over the declarations.
void TFrWMO::RefreshCounters(bool WithTotal) {
    const int decls = QWMO->Active() ? QWMO->RecordCount() : 0;
    const int lines = QReg->Active() ? QReg->RecordCount() : 0;
    LAantalDecl->setText(QStringLiteral("Aantal Declaraties: ") + QString::number(decls));
    LAantalRegels->setText(QStringLiteral("Aantal Declaratieregels: ") + QString::number(lines));
    if (WithTotal && TotalFlag) {
        db::Currency total;
        if (QWMO->Active())
            for (int row = 0; row < QWMO->VisibleRowCount(); ++row) {
                const QVariant cell = QWMO->CellValue(row, QWMO->FieldIndex(QStringLiteral("Total")));
                if (!cell.isNull()) total += db::Currency::TryFromString(cell.toString()).value_or(db::Currency());
            }
        LTotaal->setText(QStringLiteral("Totaalbedrag: € ") + FrWmoMoney(total.RoundTo(2).ToDouble()));
    }
    UpdateBadges();
    if (!History && FSettings) {
        const QDateTime fetched = FSettings->VecozoDecl();
        // A moment of fetching counts from 2 January 2000 on. An invalid or earlier value leaves
        // the place behind the caption empty, so no meaningless date is shown.
        QString text = QStringLiteral("Berichten opgehaald: ") +
                       (fetched.isValid() && fetched.date() > QDate(2000, 1, 1)
                            ? fetched.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"))
                            : QString());
        if (FVecozoAPI && !FVecozoAPI->CertAvailable()) text += QStringLiteral(" (geen certificaat aanwezig)");
        LFetch->setText(text);
    }
}

// On activation the regions are filled, then the list is loaded, then the frame is shown, so it
// never appears with old rows. On leaving, the remark is stored while the queries are still open,
// and the details are closed before the list they follow.
void TFrWMO::OnActivate(bool active) {
    if (active) {
        FillRegios();
        Reload();
        show();
        return;
    }
    SaveRemark();
    hide();
    // The viewer shows a copy of a row from this list and is not modal, so it would otherwise stay
    // on screen after the frame is gone.
    if (FEditWMO) FEditWMO->Stop();
    QReg->Close();
    QDocs->Close();
    QWMO->Close();
}

// The Ident is passed by value, so ReloadAt(CurrentDecl()) reads the current row before the list
// is read again. If the declaration is no longer in the list, Locate finds nothing to move to.
void TFrWMO::ReloadAt(int WMOId) {
    Reload();
    Locate(WMOId);
}

// The declaration goes first because QReg holds the lines of the current declaration; a line of
// another one could not be found. A 0 skips that step, so a call can aim at the declaration alone.
void TFrWMO::Locate(int WMOId, int RegId) {
    if (WMOId && QWMO->Active()) QWMO->Locate(kFrWmoIdent, WMOId);
    if (RegId && QReg->Active()) QReg->Locate(kFrWmoIdent, RegId);
}

// Two or more selected rows give all their Idents; with one or none it is the row under the
// cursor. Idents are returned and not row numbers, because the callers move the cursor and use
// Locate for each one.
QList<int> TFrWMO::SelectedDecls() const {
    QList<int> ids;
    if (!QWMO->Active() || QWMO->IsEmpty()) return ids;
    const QList<int> rows = GridWMO->SelectedRows();
    if (rows.size() > 1) {
        for (int row : rows) ids << GridWMO->Value(row, kFrWmoIdent).toInt();
        return ids;
    }
    ids << CurrentDecl();
    return ids;
}

void TFrWMO::GotoDecl(int WMOId, int RegId) {
    // The history list holds one year, so the year of the declaration is looked up first and made
    // the selected one; otherwise Locate would search the wrong year. The list of running
    // declarations has no year filter and skips this.
    if (History && FData) {
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("select Year from wmo where Ident=:Id"), {{QStringLiteral("Id"), WMOId}}) &&
            !q.IsEmpty()) {
            const int year = q.FieldByName(QStringLiteral("Year")).AsInteger();
            if (year != SelectedYear) {
                const int index = cbYear->findText(QString::number(year));
                // Setting the picker does not emit activated, so this does not load anything;
                // SelectedYear on the next line is what the load below goes by. A year outside the
                // picker gives index -1 and is still loaded.
                if (index >= 0) cbYear->setCurrentIndex(index);
                SelectedYear = year;
            }
        }
    }
    // Activating already loads the list through OnActivate, so Reload is needed just for a frame
    // that was active. Locate must wait until either has finished.
    if (!Active())
        Activate(true);
    else
        Reload();
    Locate(WMOId, RegId);
}

// --- declarations grid menu --------------------------------------------------------------------

void TFrWMO::UpdateDeclMenu() {
    const bool rows = QWMO->Active() && !QWMO->IsEmpty();
    for (QAction* a : {ActDelete, ActMakeFact, ActDelFact, ActRegio, ActNaarHistorie, ActUitHistorie, ActGegevens,
                       ActBerichtAanmaken})
        a->setEnabled(rows);
    // Repeats the certificate test of OnInit: enabling on rows alone would switch the item back on
    // without a certificate.
    ActVersturen->setEnabled(rows && FVecozoAPI && FVecozoAPI->CertAvailable());
    // With no row the status is -1, which equals no index, so none of the status items is checked.
    const int status = rows ? QWMO->FieldByName(QStringLiteral("Status")).AsInteger() : -1;
    for (int i = 0; i < ActStatus.size(); ++i) {
        ActStatus[i]->setEnabled(rows);
        ActStatus[i]->setChecked(i == status);
    }
}

// The generator gets both queries to work from. Afterwards everything is read again, since new
// declarations, lines and totals are not in the open lists; the cursor returns to the declaration
// that is current when the generator is done. The next two methods do the same.
void TFrWMO::GenereerClientClick() {
    TFWMO_GenDecl::Instance()->GenereerClient(*QWMO, *QReg);
    ReloadAt(CurrentDecl());
}

void TFrWMO::GenereerOpdrClick() {
    TFWMO_GenDecl::Instance()->GenereerOpdr(*QWMO, *QReg);
    ReloadAt(CurrentDecl());
}

void TFrWMO::GenereerAllClick() {
    TFWMO_GenDecl::Instance()->GenereerAll(*QWMO, *QReg);
    ReloadAt(CurrentDecl());
}

QString TFrWMO::DeleteDeclQuestion(const QString& Naam, int Ident) {
    return QStringLiteral("Declaratie (en de evt. bijbehorende factuur) van \"") + Naam + QStringLiteral("(Ref.nr.: ") +
           QString::number(Ident) + QStringLiteral(")\" verwijderen?");
}

QString TFrWMO::NoInvoiceQuestion(const QString& Naam, int Ident) {
    return QStringLiteral("Van de declaratie van \"") + Naam + QStringLiteral(" (Ref.nr.: ") + QString::number(Ident) +
           QStringLiteral(")\" is nog geen factuur gemaakt. Eerst een factuur maken?");
}

void TFrWMO::DeleteDeclClick() {
    const int id = CurrentDecl();
    if (!id) return;
    // The status is tested before the question is put, so the user is not asked to confirm a
    // deletion that will be refused.
    if (!TFWMODeclOps::Deletable(QWMO->FieldByName(QStringLiteral("Status")).AsInteger())) {
        FMess->Message(TFWMODeclOps::SentText(), 1);
        return;
    }
    if (!FrWmoConfirm(DeleteDeclQuestion(CurrentNaam(), id))) return;
    remarkId_ = 0;  // the remark goes with the declaration
    QString refusal;
    // A refusal with a reason shows that reason; an empty one means there is no specific reason,
    // and the general text is used. RegioClick and HistorieClick handle their refusals in the same
    // way.
    if (!TFWMODeclOps::DeleteDecl(id, &refusal)) FMess->Message(refusal.isEmpty() ? kNotDeleted : refusal, 1);
    Reload();
}

void TFrWMO::RegioClick() {
    const int id = CurrentDecl();
    if (!id || !FObj_Regio) return;
    // Goes into the dialog as the present region and comes out as the chosen one. For that reason
    // the old region is read from the row again in the call to MoveToRegion.
    int regio = QWMO->FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    if (!FSelectRegio) FSelectRegio = new TFSelectRegio;
    const QString name = QWMO->FieldByName(QStringLiteral("Regio")).AsString();
    if (!FSelectRegio->SelectExcept(regio, QStringLiteral("Wijzig declaratie-regio van ") + name + QStringLiteral(" naar ...")))
        return;
    QString refusal;
    if (!TFWMODeclOps::MoveToRegion({id}, QWMO->FieldByName(QStringLiteral("Regio_Id")).AsInteger(), regio, &refusal))
        FMess->Message(refusal.isEmpty() ? kNotChanged : refusal, 1);
    ReloadAt(id);
}

void TFrWMO::GegevensClick() {
    if (QWMO->Active() && !QWMO->IsEmpty()) EditHeader().Edit(*QWMO);
}

void TFrWMO::BerichtVertonenClick() { TFWMOBericht_FormatGen::Instance()->Print(this); }

void TFrWMO::MakeFactClick() {
    // The selection and the current row are noted before the loop, because every Locate moves the
    // cursor; the last step uses the noted row to return to the starting point.
    const QList<int> ids = SelectedDecls();
    const int current = CurrentDecl();
    for (int id : ids) {
        // MakeFactuur works on the current row, so each declaration must be made current first,
        // with its lines following in QReg. One that cannot be found is skipped, so that the
        // invoice is not made for whichever row happens to be current.
        if (!QWMO->Locate(kFrWmoIdent, id)) continue;
        const bool invoiceable = QWMO->FieldByName(QStringLiteral("Total")).AsFloat() != 0;
        const int failsBefore = FData->FailCount();
        FrWmoWmo().MakeFactuur(*QWMO, *QReg);
        // A refused statement, or a declaration with something to invoice left without an
        // invoice, is told; a "no" to replacing keeps the old invoice without a word.
        db::Query q(&FData->DBConnection);
        // The invoice number is read from the table, because the row in QWMO dates from before the
        // invoice was made. A declaration with total 0 and no invoice gives no message, unless a
        // statement failed.
        const bool none = FData->SetSQL(q, QStringLiteral("select FactNum from wmo where Ident=:Id"),
                                        {{QStringLiteral("Id"), id}}) &&
                          !q.IsEmpty() && q.FieldByName(QStringLiteral("FactNum")).AsString().trimmed().isEmpty();
        if (FData->FailCount() != failsBefore || (invoiceable && none)) FMess->Message(kFactNotMade.arg(id), 1);
    }
    // The selection is cleared before the reload, so that it cannot end up on other declarations
    // in the new list.
    GridWMO->clearSelection();
    ReloadAt(current);
}

void TFrWMO::DelFactClick() {
    const QList<int> ids = SelectedDecls();
    const int current = CurrentDecl();
    // One question covers the whole selection; a no leaves all the invoices as they are.
    if (ids.isEmpty() || !FrWmoConfirm(kDelFactQuestion)) return;
    for (int id : ids)
        if (QWMO->Locate(kFrWmoIdent, id)) FrWmoWmo().DelFactuur(*QWMO);
    GridWMO->clearSelection();
    ReloadAt(current);
}

void TFrWMO::HistorieClick() {
    const QList<int> ids = SelectedDecls();
    QList<int> moved;
    for (int id : ids) {
        if (!QWMO->Locate(kFrWmoIdent, id)) continue;
        // The question about a missing invoice comes when a running declaration goes to history,
        // not on the way back. Whatever the answer, the declaration is added to the list to be
        // moved.
        if (!History && QWMO->FieldByName(QStringLiteral("FactNum")).AsString().trimmed().isEmpty() &&
            FrWmoConfirm(NoInvoiceQuestion(CurrentNaam(), id))) {
            const int failsBefore = FData->FailCount();
            FrWmoWmo().MakeNewFact(*QWMO, *QReg);
            // The declaration still moves, as after a "no".
            if (FData->FailCount() != failsBefore) FMess->Message(kFactNotMade.arg(id), 1);
        }
        moved << id;
    }
    QString refusal;
    // The target is the opposite of this list: from the running declarations the flag becomes 1,
    // from history 0. All of them go in one call after the loop, so the rows stay in place while
    // the loop still looks them up.
    if (!TFWMODeclOps::SetHistory(moved, !History, &refusal)) FMess->Message(refusal.isEmpty() ? kNotChanged : refusal, 1);
    GridWMO->clearSelection();
    // No return to a row here: a declaration that was moved is no longer in this list.
    Reload();
}

void TFrWMO::OverzichtenClick() { WMOLayout().Overzichten(*QWMO, *QReg); }

// --- lines grid menu ---------------------------------------------------------------------------

void TFrWMO::UpdateRegMenu() {
    const bool decl = QWMO->Active() && !QWMO->IsEmpty();
    const bool line = decl && QReg->Active() && !QReg->IsEmpty();
    ActRegToevoegen->setEnabled(decl);
    ActAfkeur->setEnabled(decl);
    ActCredit->setEnabled(decl);
    for (QAction* a : {ActRegWijzigen, ActRegVerwijderen, ActGoed, ActFout, ActNavigeer}) a->setEnabled(line);
    // Without a line neither mark may be set, so both tests below include line; an error value of
    // 0 alone would mark "Goedgekeurd" on an empty list.
    const int error = line ? QReg->FieldByName(QStringLiteral("Error")).AsInteger() : 0;
    ActGoed->setChecked(line && error == 0);
    ActFout->setChecked(line && error != 0);
    // The report compares registration with declaration, which is offered here for lines whose
    // unit passes IsTijdInd.
    ActRegDeclRep->setEnabled(line && TFObj_WMO::IsTijdInd(QReg->FieldByName(QStringLiteral("Eenheid")).AsInteger()));
}

void TFrWMO::RegelToevoegenClick() {
    if (!CurrentDecl()) return;
    TFWMO_GenDecl::Instance()->GenereerRegel(*QWMO, *QReg);
    ReloadAt(CurrentDecl());
}

void TFrWMO::RegelWijzigenClick() {
    const int id = CurrentDecl();
    if (!id || !QReg->Active() || QReg->IsEmpty()) return;
    // The line's Ident is noted before the editor opens, because Reload closes and reopens QReg.
    // The whole list is read again and not just the lines, since a changed amount also changes the
    // declaration's total.
    const int reg = QReg->FieldByName(kFrWmoIdent).AsInteger();
    EditReg().Edit(*QReg, History);
    Reload();
    Locate(id, reg);
}

void TFrWMO::RegelVerwijderenClick() {
    const int id = CurrentDecl();
    if (!id || !QReg->Active() || QReg->IsEmpty()) return;
    EditReg().Delete(*QReg);
    ReloadAt(id);
}

void TFrWMO::AfkeurClick() {
    if (!CurrentDecl()) return;
    TFWMO_GenDecl::Instance()->GenereerAfkeur(*QWMO, *QReg);
    ReloadAt(CurrentDecl());
}

void TFrWMO::SetErrorClick(int Error) {
    const int id = CurrentDecl();
    if (!id || !QReg->Active() || QReg->IsEmpty()) return;
    const int reg = QReg->FieldByName(kFrWmoIdent).AsInteger();
    if (!TFWMODeclOps::SetLineError(reg, Error)) FMess->Message(kNotChanged, 1);
    // A changed mark also changes the total of the declaration: with Error 1 the factor 1 - Error
    // is 0 and the amount drops out. That is why the list itself is read again, after which the
    // cursor returns to the declaration and the line.
    Reload();
    Locate(id, reg);
}

void TFrWMO::CreditClick() {
    if (!CurrentDecl()) return;
    TFWMO_GenDecl::Instance()->GenereerCrediet(*QWMO, *QReg);
    ReloadAt(CurrentDecl());
}

void TFrWMO::RegDeclRepClick() {
    if (!QReg->Active() || QReg->IsEmpty() || !FData) return;
    // The report needs the indication behind the line, found by the line's Ind_Id. A deleted one,
    // or one with Budget other than 0, is not accepted, and the user is told instead of getting an
    // empty report.
    if (!FData->SetSQL(*QInd,
                       QStringLiteral("Select * from indhistory where (Deleted=0) and (Budget=0)  and Ident=:Id"),
                       {{QStringLiteral("Id"), QReg->FieldByName(QStringLiteral("Ind_Id")).AsInteger()}}) ||
        QInd->IsEmpty()) {
        FMess->Message(kNoIndication, 0);
        return;
    }
    TFWMORegDecRep rep;
    rep.Print(*QInd);
}

void TFrWMO::NavigeerClick() {
    // NavToLog is an optional callback, and calling an empty std::function throws, so it is tested
    // together with the line.
    if (!QReg->Active() || QReg->IsEmpty() || !NavToLog) return;
    const int product = FrWmoWmo().GetProduct(QReg->FieldByName(QStringLiteral("O_Ident")).AsInteger());
    NavToLog(QReg->FieldByName(QStringLiteral("Client_Id")).AsInteger(), QReg->FieldByName(kFrWmoIdent).AsInteger(), product);
}

// --- documents grid menu -----------------------------------------------------------------------

void TFrWMO::UpdateDocMenu() {
    const bool decl = CurrentDecl() != 0;
    const bool doc = decl && QDocs->Active() && !QDocs->IsEmpty();
    ActDocToevoegen->setEnabled(decl);
    for (QAction* a : {ActDocGegevens, ActDocVerwijderen, ActDocOpenen}) a->setEnabled(doc);
    // Compares the part after the last dot without regard to case: "Retour.XML" brings up the
    // item, "retour.xml.pdf" does not. It is hidden and not greyed out, as it makes no sense for
    // other kinds of document.
    ActDocBericht->setVisible(
        doc && QFileInfo(QDocs->FieldByName(QStringLiteral("DocName")).AsString()).suffix().compare(
                   QLatin1String("xml"), Qt::CaseInsensitive) == 0);
    // Needs no current document: deleted ones are left out of the list, so the bin may have
    // contents while the list is empty.
    ActPrullenbak->setEnabled(QDocs->Active());
}

void TFrWMO::DocToevoegenClick() {
    const int id = CurrentDecl();
    if (!id) return;
    // The search is stopped while the editor works on QDocs and started again afterwards. Every
    // way out after this line must pass ReStart, so the check on the declaration comes before it.
    FrSearch1->Stop();
    FrWmoEditDoc().Insert(*QDocs, id, 0, 4, 0, 9, 3, 4, QStringLiteral("Wmo"), false, false);
    FrSearch1->ReStart(kFrWmoIdent);
    RefreshDocs();
}

void TFrWMO::StoreDroppedFiles(const QStringList& Files) {
    const int id = CurrentDecl();
    if (!id || Files.isEmpty()) return;
    FrSearch1->Stop();
    // Passes the same numbers as DocToevoegenClick, so dropped files are filed like documents
    // added by hand. Change both together and keep them in line with the filter in OpenDetails, or
    // new documents will not show here.
    FrWmoEditDoc().InsertDocs(*QDocs, id, 0, 4, 0, 9, 3, 4, QStringLiteral("Wmo"), Files, false, false);
    FrSearch1->ReStart(kFrWmoIdent);
    RefreshDocs();
}

void TFrWMO::DocGegevensClick() {
    if (QDocs->Active() && !QDocs->IsEmpty()) FrWmoEditDoc().Edit(*QDocs, 9, false, false);
    RefreshDocs();
}

void TFrWMO::DocVerwijderenClick() {
    if (QDocs->Active() && !QDocs->IsEmpty()) FrWmoEditDoc().Delete(*QDocs);
    RefreshDocs();
}

void TFrWMO::DocOpenClick() {
    if (!QDocs->Active() || QDocs->IsEmpty()) return;
    TFCvsComProc::OpenFtpDocRW(QDocs->FieldByName(QStringLiteral("Bestand")).AsString(),
                               QDocs->FieldByName(QStringLiteral("DocName")).AsString());
}

void TFrWMO::DocBerichtClick() {
    if (!QDocs->Active() || QDocs->IsEmpty()) return;
    TFWMOBericht_FormatGen::Instance()->ShowDocument(QDocs->FieldByName(QStringLiteral("Bestand")).AsString(),
                                                     QDocs->FieldByName(QStringLiteral("DocName")).AsString());
}

void TFrWMO::PrullenbakClick() {
    if (!QDocs->Active()) return;
    if (!FPrullenbak) FPrullenbak = new TFPrullenbak;
    FPrullenbak->Edit(*QDocs);
    // The bin can change which documents are marked as deleted, so the list and its count are read
    // again.
    RefreshDocs();
}

bool TFrWMO::eventFilter(QObject* watched, QEvent* event) {
    // Saving on loss of focus covers a user who stays on the same declaration; the other saves
    // come with a change of row, a reload or leaving the frame. The event is passed on, so the
    // editor handles its focus as usual.
    if (watched == MOpmerking && event->type() == QEvent::FocusOut) SaveRemark();
    return ui::Frame::eventFilter(watched, event);
}

// --- TFrWMODeclaraties ---------------------------------------------------------------------------

TFrWMODeclaraties::TFrWMODeclaraties(QWidget* parent) : ui::Frame(parent) {
    // Creates both lists and puts each on its own page. The page signals are connected after the
    // pages were added and do nothing until started_ is set, so building the frame loads no data.
    setObjectName(QStringLiteral("TFrWMODeclaraties"));
    PageControl = new ui::TabPager(this);
    PageControl->setObjectName(QStringLiteral("PCDeclaraties"));
    TabCurrent = new QWidget(PageControl);
    TabCurrent->setObjectName(QStringLiteral("TabWMODeclaraties"));
    TabHistory = new QWidget(PageControl);
    TabHistory->setObjectName(QStringLiteral("TabWMOHistorie"));
    FrCurrent = new TFrWMO(false, TabCurrent);
    FrHistory = new TFrWMO(true, TabHistory);
    for (auto [tab, frame] : {std::pair{TabCurrent, FrCurrent}, std::pair{TabHistory, FrHistory}}) {
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(frame);
    }
    PageControl->AddPage(TabCurrent, QStringLiteral("WMO / JW declaraties"));
    PageControl->AddPage(TabHistory, QStringLiteral("WMO / JW Declaratie historie"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);
    // Leaving a page deactivates its list, which stores the remark and closes the queries;
    // entering the other one loads it afresh. In this way a declaration moved to history is there
    // when that page is opened.
    connect(PageControl, &ui::TabPager::pageLeft, this, [this](QWidget* page) {
        if (!started_) return;
        if (page == TabCurrent) FrCurrent->Activate(false);
        if (page == TabHistory) FrHistory->Activate(false);
    });
    connect(PageControl, &ui::TabPager::pageEntered, this, [this](QWidget*) {
        if (started_) ActiveFrame()->Activate(true);
    });
}

void TFrWMODeclaraties::SetNavToLog(std::function<void(int, int, int)> nav) {
    // The first list gets a copy and the second takes the original; in the other order the copy
    // would be made from an emptied function.
    FrCurrent->NavToLog = nav;
    FrHistory->NavToLog = std::move(nav);
}

void TFrWMODeclaraties::OnInit() {
    FrCurrent->Init();
    FrHistory->Init();
    PageControl->SetCurrentPage(TabCurrent);
}

TFrWMO* TFrWMODeclaraties::ActiveFrame() const {
    // Any page other than history counts as the running declarations, so there is a frame to
    // return in every case.
    return PageControl->CurrentPage() == TabHistory ? FrHistory : FrCurrent;
}

void TFrWMODeclaraties::OnActivate(bool active) {
    // A navigation chooses its page and frame itself.
    if (navigating_) return;
    if (active) {
        // The page is set while started_ is still false, so its signal does not activate the list;
        // the next line does that, once. Setting started_ earlier could load the list twice.
        PageControl->SetCurrentPage(TabCurrent);
        ActiveFrame()->Activate(true);
        started_ = true;
        return;
    }
    // Cleared first, so the return to the first page does not activate that list again. The active
    // list is closed before the page changes, because ActiveFrame goes by the page in view.
    started_ = false;
    ActiveFrame()->Activate(false);
    PageControl->SetCurrentPage(TabCurrent);
}

// Jumps to a declaration in either list. With started_ off the page signals do nothing, and with
// navigating_ on the activation below does not force the first page. The list that is not wanted
// is closed, the page is chosen, and then GotoDecl activates or reloads the right list and finds
// the row. Setting started_ last gives normal page changes their effect again.
void TFrWMODeclaraties::GoToDecl(int WMOId, int RegId, bool Hist) {
    if (!Initialized()) Init();
    started_ = false;
    navigating_ = true;
    TFrWMO* other = Hist ? FrCurrent : FrHistory;
    if (other->Active()) other->Activate(false);
    PageControl->SetCurrentPage(Hist ? TabHistory : TabCurrent);
    if (!Active()) Activate(true);
    // Cleared before GotoDecl, since from here the frame is active and a later activation or
    // deactivation must be handled normally.
    navigating_ = false;
    (Hist ? FrHistory : FrCurrent)->GotoDecl(WMOId, RegId);
    started_ = true;
}
