// TFrContractBeheer and TFrContracten: the contract-management page.
#include "trajectories/contracts/fr_contracten.h"

#include "core/data/data_module.h"
#include "core/data/user.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "documents/frame/fr_documenten.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"
#include "trajectories/contracts/contract_rules.h"
#include "trajectories/contracts/edit_contracten.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Documents of a contract belong to no service.
constexpr int kContractProduct = 99;

// Shared by the click handlers and Stop, which catch exceptions here instead of letting them
// escape into Qt's event handling. Without FData there is nowhere to log and the error is dropped.
void ContractLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFrContracten.%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

// The editors are made once, at start or when first asked for.
TFEditContracten& ContractEditor() {
    // Made without a parent, so the editor does not go when a frame does; both tabs use the same
    // one through the global pointer.
    if (!FEditContracten) FEditContracten = new TFEditContracten;
    return *FEditContracten;
}

TFEditWerkafspr& AfsprEditor() {
    if (!FEditWerkafspr) FEditWerkafspr = new TFEditWerkafspr;
    return *FEditWerkafspr;
}

// The custom policy makes the grid emit a signal on a right click instead of handling it itself.
// The position arrives in the coordinates of the viewport, not of the grid with its header, so it
// is the viewport that maps it to the screen.
void ContractMenuOn(ui::DBGrid* grid, QMenu* menu) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid,
                     [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
}

QLabel* ContractTitle(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// Builds two linked queries, contracts as master and agreements as detail, each shown by its own
// grid through its own data source. The documents frame is not linked that way: it is driven by
// LoadDocuments. No SQL is set here; Init gives the connection and Start the statements.
TFrContracten::TFrContracten(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrContracten"));
    QContract = new db::Query(this);
    QContract->setObjectName(QStringLiteral("QContract"));
    // The table and key are named explicitly for both queries, because rows are edited through
    // them. The agreements query also returns the computed GereedStr, which is no column of its
    // table.
    QContract->SetUpdateTable(QStringLiteral("contracten"));
    QContract->SetKeyFields(QStringLiteral("Ident"));
    QAfspr = new db::Query(this);
    QAfspr->setObjectName(QStringLiteral("QAfspr"));
    QAfspr->SetUpdateTable(QStringLiteral("contracten_werkafspraken"));
    QAfspr->SetKeyFields(QStringLiteral("Ident"));
    // Ident of the current contract feeds the parameter Contract_Id, so this name must stay equal
    // to the one in contracts::AgreementsSql.
    QAfspr->SetMasterSource(QContract, QStringLiteral("Ident"), QStringLiteral("Contract_Id"));
    DSContract.SetDataSet(QContract);
    DSAfspr.SetDataSet(QAfspr);

    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    LTitel = ContractTitle(QStringLiteral("Contracten"), PContent);
    LTitel->setObjectName(QStringLiteral("LTitel"));
    FrSearch1 = new TFrSearch(PContent);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    GridContract = new ui::DBGrid(PContent);
    GridContract->setObjectName(QStringLiteral("GridContract"));
    GridContract->SetDataSource(&DSContract);
    GridContract->AddColumn(QStringLiteral("Opdrachtgever"), QStringLiteral("Contractant"), 200);
    GridContract->AddColumn(QStringLiteral("Contract"), QStringLiteral("Contract"), 260);
    GridContract->AddColumn(QStringLiteral("Startdatum"), QStringLiteral("Startdatum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    GridContract->AddColumn(QStringLiteral("Einddatum"), QStringLiteral("Einddatum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    GridContract->setSelectionBehavior(QAbstractItemView::SelectRows);
    FrSearch1->AttachGrid(GridContract);

    GridAfspr = new ui::DBGrid(PContent);
    GridAfspr->setObjectName(QStringLiteral("GridAfspr"));
    GridAfspr->SetDataSource(&DSAfspr);
    GridAfspr->AddColumn(QStringLiteral("GereedStr"), QStringLiteral("Gereed"), 60, Qt::AlignCenter);
    GridAfspr->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    GridAfspr->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), 300);
    GridAfspr->setSelectionBehavior(QAbstractItemView::SelectRows);

    FrDocumenten1 = new TFrDocumenten(PContent);
    FrDocumenten1->setObjectName(QStringLiteral("FrDocumenten1"));
    // A contract's documents are not filled from a client form; their actions carry names of their
    // own, so that looking one up by name from the main window finds the dossier's.
    FrDocumenten1->ActFormulier->setVisible(false);
    // An action called X becomes ContractX. Actions without a name are passed over, since the
    // prefix alone would give them all the same name.
    for (QAction* a : FrDocumenten1->findChildren<QAction*>())
        if (!a->objectName().isEmpty()) a->setObjectName(QStringLiteral("Contract") + a->objectName());

    PopupContract = new QMenu(this);
    PopupContract->setObjectName(QStringLiteral("PopupContract"));
    ActContractInsert = PopupContract->addAction(QStringLiteral("Contract toevoegen"), this, &TFrContracten::ContractInsertClick);
    ActContractEdit = PopupContract->addAction(QStringLiteral("Contract wijzigen"), this, &TFrContracten::ContractEditClick);
    ActContractDelete =
        PopupContract->addAction(QStringLiteral("Contract verwijderen"), this, &TFrContracten::ContractDeleteClick);
    PopupAfspr = new QMenu(this);
    PopupAfspr->setObjectName(QStringLiteral("PopupAfspr"));
    ActAfsprInsert = PopupAfspr->addAction(QStringLiteral("Werkafspraak toevoegen"), this, &TFrContracten::AfsprInsertClick);
    ActAfsprEdit = PopupAfspr->addAction(QStringLiteral("Werkafspraak wijzigen"), this, &TFrContracten::AfsprEditClick);
    ContractMenuOn(GridContract, PopupContract);
    ContractMenuOn(GridAfspr, PopupAfspr);
    // The state is worked out each time the menu opens, so it need not be kept up to date while
    // rows come and go. Adding a contract stays possible on an empty list.
    connect(PopupContract, &QMenu::aboutToShow, this, [this] {
        const bool rows = QContract->Active() && !QContract->IsEmpty();
        ActContractEdit->setEnabled(rows);
        ActContractDelete->setEnabled(rows);
    });
    // An agreement needs a contract to belong to, so adding depends on the master list, while
    // changing depends on the agreements themselves.
    connect(PopupAfspr, &QMenu::aboutToShow, this, [this] {
        ActAfsprInsert->setEnabled(ContractId() > 0);
        ActAfsprEdit->setEnabled(QAfspr->Active() && !QAfspr->IsEmpty());
    });
    // A double click does not pass through the menu and its enabled state, so the click handlers
    // and the editors check for an open list and a current row themselves.
    connect(GridContract, &ui::DBGrid::rowDoubleClicked, this, [this](int) { ContractEditClick(); });
    connect(GridAfspr, &ui::DBGrid::rowDoubleClicked, this, [this](int) { AfsprEditClick(); });
    // The documents follow the current contract, only while the frame runs.
    connect(QContract, &db::Dataset::rowChanged, this, [this](int) {
        if (Running) LoadDocuments();
    });

    BHelp = new QToolButton(PContent);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Contractbeheer"));
    });

    auto* top = new QHBoxLayout;
    top->addWidget(LTitel);
    top->addStretch();
    top->addWidget(BHelp);
    auto* contracts = new QWidget(PContent);
    auto* cl = new QVBoxLayout(contracts);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addLayout(top);
    cl->addWidget(FrSearch1);
    cl->addWidget(GridContract, 1);
    auto* acties = new QWidget(PContent);
    auto* al = new QVBoxLayout(acties);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(ContractTitle(QStringLiteral("Acties"), acties));
    al->addWidget(GridAfspr, 1);
    auto* docs = new QWidget(PContent);
    auto* dl = new QVBoxLayout(docs);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(ContractTitle(QStringLiteral("Documenten"), docs));
    dl->addWidget(FrDocumenten1, 1);
    auto* lower = new QSplitter(Qt::Horizontal, PContent);
    lower->addWidget(acties);
    lower->addWidget(docs);
    // The documents need the room for their categories beside the list. Stretch factors only
    // share what is left over the size hints, and the actions' grid asks for the whole width,
    // so the first sizes are given as weights too.
    lower->setStretchFactor(0, 2);
    lower->setStretchFactor(1, 3);
    // The same 2 to 3 ratio as the stretch factors. A splitter scales these numbers to the room it
    // has, so at 1500 pixels the parts get about 600 and 900, as far as their minimum sizes allow.
    lower->setSizes({400, 600});
    auto* split = new QSplitter(Qt::Vertical, PContent);
    split->addWidget(contracts);
    split->addWidget(lower);
    auto* content = new QVBoxLayout(PContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(split);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PContent);
}

// Must run before Start, which needs both the connection and the choice between running and
// archived contracts made here. The title is changed only for the archive; otherwise the
// constructor's text stays.
void TFrContracten::Init(bool Archief_) {
    ui::Frame::Init();
    Archief = Archief_;
    if (Archief) LTitel->setText(QStringLiteral("Contract archief"));
    if (FData) {
        QContract->SetConnection(&FData->DBConnection);
        QAfspr->SetConnection(&FData->DBConnection);
    }
    FrDocumenten1->ByMaster = true;
    // The master type is the one DeleteContract uses to find a contract's documents, so both must
    // keep taking it from contracts::kMasterType.
    FrDocumenten1->Init(contracts::kDocPrefix, kContractProduct, contracts::kMasterType, contracts::kDocArea, 0, 0,
                        FUser && FUser->IsReadOnly());
    PContent->hide();
    Running = false;
}

// Key of the current contract, or 0 when the list is closed or empty. The callers treat 0 as no
// contract.
int TFrContracten::ContractId() const {
    if (!QContract->Active() || QContract->IsEmpty()) return 0;
    return QContract->FieldByName(QStringLiteral("Ident")).AsInteger();
}

// Opens the lists and shows the frame. It is called each time the tab is entered, so the lists are
// read afresh and a contract that has ended since then changes tab.
void TFrContracten::Start() {
    ui::Frame::Start();
    if (FData) {
        FData->SetSQL(*QContract, contracts::ListSql(Archief));
        // The contracts must be open first, because ContractId() reads the current row of that
        // list for the first set of agreements. With no contracts it passes 0.
        FData->SetSQL(*QAfspr, contracts::AgreementsSql(), {{QStringLiteral("Contract_Id"), ContractId()}});
    }
    Running = true;
    // Minus one differs from every result of a closed or empty list, which is 0, so the
    // LoadDocuments below does its work even when there is no contract to show.
    shownContract_ = -1;
    LoadDocuments();
    PContent->show();
}

// Undoes Start in a fixed order: Running goes false first, so that closing the queries does not
// load documents for a row that is on its way out.
void TFrContracten::Stop() {
    PContent->hide();
    Running = false;
    FrSearch1->Stop();
    // A change still open is stored rather than lost. If the database refuses it, the error is
    // logged and the change is undone, so that the query can be closed.
    if (QContract->InEditMode()) {
        try {
            QContract->Post();
        } catch (const std::exception& e) {
            ContractLogError("Stop", e);
            QContract->Cancel();
        }
    }
    FrDocumenten1->Stop();
    // The detail closes before its master, the reverse of the order in Start.
    QAfspr->Close();
    QContract->Close();
    shownContract_ = -1;
    ui::Frame::Stop();
}

// Brings the documents in line with the current contract. shownContract_ remembers the last one
// loaded, which makes repeated calls cheap: the row-change signal and a click handler may both ask
// for the same contract.
void TFrContracten::LoadDocuments() {
    const int id = ContractId();
    if (id == shownContract_) return;
    shownContract_ = id;
    // Without a contract the list stays closed and empty.
    if (id == 0) {
        FrDocumenten1->Stop();
        return;
    }
    FrDocumenten1->Start(0, id, 0);
}

// The search is stopped before the new row is added and started again on Ident afterwards. The
// restart stands outside the try block, so it also happens when the insert failed.
void TFrContracten::ContractInsertClick() {
    if (!QContract->Active()) return;
    FrSearch1->Stop();
    try {
        ContractEditor().Insert(*QContract);
    } catch (const std::exception& e) {
        ContractLogError("ContractInsertClick", e);
    }
    FrSearch1->ReStart(QStringLiteral("Ident"));
    LoadDocuments();
}

// An edit can take the contract out of this list: with an Einddatum of yesterday it no longer
// meets the condition of the running tab once the list is read again. LoadDocuments then follows
// whichever row is current.
void TFrContracten::ContractEditClick() {
    if (!QContract->Active()) return;
    try {
        ContractEditor().Edit(*QContract);
    } catch (const std::exception& e) {
        ContractLogError("ContractEditClick", e);
    }
    LoadDocuments();
}

void TFrContracten::ContractDeleteClick() {
    if (!QContract->Active()) return;
    try {
        // The deletion took the agreements of the contract with it, so their list is read again as
        // well, but only after a deletion that succeeded.
        if (ContractEditor().Delete(*QContract)) TFData::ReFresh(*QAfspr);
    } catch (const std::exception& e) {
        ContractLogError("ContractDeleteClick", e);
    }
    // Forgetting the shown contract forces a reload, even when the current Ident is the same as
    // before, as after a refusal or a declined question.
    shownContract_ = -1;
    LoadDocuments();
}

// The contract is fixed before the dialog opens, and the new agreement is linked to that key. No
// document reload follows, since the current contract does not change.
void TFrContracten::AfsprInsertClick() {
    const int id = ContractId();
    if (id == 0 || !QAfspr->Active()) return;
    try {
        AfsprEditor().Insert(*QAfspr, id);
    } catch (const std::exception& e) {
        ContractLogError("AfsprInsertClick", e);
    }
}

// An empty list needs no check here, because the editor returns false at once for it.
void TFrContracten::AfsprEditClick() {
    if (!QAfspr->Active()) return;
    try {
        AfsprEditor().Edit(*QAfspr);
    } catch (const std::exception& e) {
        ContractLogError("AfsprEditClick", e);
    }
}

// --- the page --------------------------------------------------------------------------------------

TFrContractBeheer::TFrContractBeheer(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrContractBeheer"));
    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    PageControl1 = new ui::TabPager(PContent);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabContracten = new QWidget(PageControl1);
    TabContracten->setObjectName(QStringLiteral("TabContracten"));
    TabArchief = new QWidget(PageControl1);
    TabArchief->setObjectName(QStringLiteral("TabArchief"));
    // Both tabs hold the same kind of frame, each with its own queries and grids; only the flag
    // given in OnInit makes one the archive.
    FrContracten1 = new TFrContracten(TabContracten);
    FrContracten1->setObjectName(QStringLiteral("FrContracten1"));
    FrContracten2 = new TFrContracten(TabArchief);
    FrContracten2->setObjectName(QStringLiteral("FrContracten2"));
    for (auto [tab, frame] : {std::pair{TabContracten, FrContracten1}, std::pair{TabArchief, FrContracten2}}) {
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(frame);
    }
    PageControl1->AddPage(TabContracten, QStringLiteral("Contracten"));
    PageControl1->AddPage(TabArchief, QStringLiteral("Contract archief"));
    auto* content = new QVBoxLayout(PContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(PageControl1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PContent);
    // Leaving a tab stops its frame and entering one starts it, so the lists of the hidden tab are
    // closed. Until Started is set both signals are ignored, because OnActivate starts and stops
    // the frames itself.
    connect(PageControl1, &ui::TabPager::pageLeft, this, [this](QWidget* page) {
        if (!Started) return;
        if (TFrContracten* f = FrameOf(page)) f->Stop();
    });
    connect(PageControl1, &ui::TabPager::pageEntered, this, [this](QWidget* page) {
        if (!Started) return;
        if (TFrContracten* f = FrameOf(page)) f->Start();
    });
}

// Gives nullptr for a page that is neither tab, null included; the callers test for it.
TFrContracten* TFrContractBeheer::FrameOf(QWidget* page) const {
    if (page == TabContracten) return FrContracten1;
    if (page == TabArchief) return FrContracten2;
    return nullptr;
}

void TFrContractBeheer::OnInit() {
    FrContracten1->Init(false);
    FrContracten2->Init(true);
    Started = false;
    PContent->hide();
}

// Activation begins on the running contracts, whichever tab was open the last time.
void TFrContractBeheer::OnActivate(bool active) {
    if (active) {
        // Done while Started is still false on a first activation, so a page signal from this call
        // does not start the frame a second time beside the explicit Start below.
        PageControl1->SetCurrentPage(TabContracten);
        FrContracten1->Start();
        Started = true;
        PContent->show();
    } else {
        PContent->hide();
        Started = false;
        // Only the frame of the current tab can still be running, since the other was stopped when
        // its tab was left. The Running test skips a frame that was not started.
        if (TFrContracten* f = FrameOf(PageControl1->CurrentPage()); f && f->Running) f->Stop();
    }
}
