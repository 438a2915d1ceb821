// TFrAlgTraject: the pages of one general trajectory.
#include "trajectories/general/fr_alg_traject.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_text.h"
#include "core/ui/fr_items.h"
#include "core/ui/fr_search.h"
#include "core/ui/wait_message.h"
#include "documents/frame/select_email_to.h"
#include "documents/library/form_gen.h"
#include "documents/mail/email.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "documents/records/signature_rep.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "trajectories/general/alg_rules.h"
#include "trajectories/general/fr_alg_plan_pages.h"
#include "trajectories/general/fr_alg_fact.h"
#include "trajectories/general/fr_alg_traject_geg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows one general trajectory as a row of tabs and passes control between them. After init, Start
// finds or creates the trajectory, opens its documents and enters the first tab; from then on a
// tab change stops the page being left before it starts the new one, and a refusal puts the old
// tab back. The details, text and invoicing pages get the TrajectId and run their own frames,
// while the item and document pages work on queries held here. current_, switching_ and Started
// guard that order, and Stop ends the page in view before the client status is written.
const QString kAlgTrajectIdent = QStringLiteral("Ident");
const QString kItemsHint = QStringLiteral("Selecteren met rechter muistoets en dubbel-klik om een groter scherm te openen.");

// Creates a shared dialog at its first use and stores it in the global passed by reference, so
// later calls, also from other screens using that global, get the same instance. Nothing here
// deletes it.
template <class T>
T& AlgTrajectObj(T*& global) {
    if (!global) global = new T;
    return *global;
}


// Appends the page to the tabs, so the order of the calls in the constructor is the order on
// screen. The page leaves here with a layout, which the callers fill through page->layout().
QWidget* AlgTrajectPage(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* page = new QWidget(tabs);
    page->setObjectName(QLatin1String(name));
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    tabs->addTab(page, caption);
    return page;
}

// What differs between results and activities. The catalogue table lists the standard items per
// kind of trajectory; the other table holds the trajectory's own rows, with Source_Id pointing to
// a catalogue item or 0 for a specific item typed by the user. Both names are put into SQL text as
// they are, so they have to stay fixed constants.
struct AlgItemTexts {
    const char* catalogue;
    const char* table;
    const char* treeTitle;
    const char* viewTitle;
    const char* pickerTitle;
    const char* editTitle;
};
constexpr AlgItemTexts kAlgResTexts{"alg_resultaat", "alg_res", "Geselecteerde standaard resultaten / doelen:",
                         "Geselecteerde standaard resultaten / doelen", "Selecteer Standaard resultaatafspraken",
                         "Resultaat"};
constexpr AlgItemTexts kAlgActTexts{"alg_activiteit", "alg_act", "Geselecteerde standaard activiteiten:",
                         "Geselecteerde standaard activiteiten", "Selecteer Standaard activiteiten", "Activiteit"};

// The Act flag of the item methods ends up here: false gives the results, true the activities. It
// also picks the query, tree and grid, so the same value has to be passed on through a whole chain
// of calls.
const AlgItemTexts& AlgItemTextsOf(bool Act) { return Act ? kAlgActTexts : kAlgResTexts; }

}  // namespace

TFrAlgTraject::TFrAlgTraject(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrAlgTraject1"));
    QTraject = new db::Query(this);
    QAlg = new db::Query(this);
    QResults = new db::Query(this);
    QActs = new db::Query(this);
    QSpecRes = new db::Query(this);
    QSpecAct = new db::Query(this);
    QDocs = new db::Query(this);
    DSSpecRes.SetDataSet(QSpecRes);
    DSSpecAct.SetDataSet(QSpecAct);
    DSDocs.SetDataSet(QDocs);

    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    pcTraject = new QTabWidget(PContent);
    pcTraject->setObjectName(QStringLiteral("pcTraject"));
    BTerug = new QToolButton(pcTraject);
    BTerug->setObjectName(QStringLiteral("BTerug"));
    BTerug->setText(QStringLiteral("Terug naar Trajecten"));
    BTerug->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BTerug->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    pcTraject->setCornerWidget(BTerug, Qt::TopLeftCorner);

    TabGegevens = AlgTrajectPage(pcTraject, "TabTrajectGegevens", QStringLiteral("Traject-gegevens"));
    FrAlgTrajectGeg1 = new TFrAlgTrajectGeg(TabGegevens);
    TabGegevens->layout()->addWidget(FrAlgTrajectGeg1);
    TabIntake = AlgTrajectPage(pcTraject, "TabTrajectIntake", QStringLiteral("Intake"));
    FrAlgTrajectIntake1 = new TFrAlgTrajectIntake(TabIntake);
    TabIntake->layout()->addWidget(FrAlgTrajectIntake1);

    // Builds one item page and stores its widgets in the members passed by reference. The handlers
    // capture Act and the pointers by value, because they run long after this lambda has returned.
    // Called twice, for results and then activities, which puts those tabs next to each other.
    auto itemsPage = [this](bool Act, QWidget*& page, TFrItems*& tree, ui::DBGrid*& grid, QMenu*& menu,
                            db::DataSource* source) {
        const AlgItemTexts& t = AlgItemTextsOf(Act);
        page = AlgTrajectPage(pcTraject, Act ? "TabTrajectActiviteiten" : "TabTrajectResultaten",
                    Act ? QStringLiteral("Activiteiten") : QStringLiteral("Resultaten / Doelen"));
        tree = new TFrItems(page);
        tree->setObjectName(Act ? QStringLiteral("FrActiviteiten") : QStringLiteral("FrResultaten"));
        page->layout()->addWidget(tree);
        auto* caption = new QLabel(Act ? QStringLiteral(" Specifieke activiteiten") : QStringLiteral(" Specifieke resultaten / doelen"),
                                   page);
        page->layout()->addWidget(caption);
        grid = new ui::DBGrid(page);
        grid->setObjectName(Act ? QStringLiteral("GridSpecAct") : QStringLiteral("GridSpecRes"));
        grid->SetDataSource(source);
        grid->AddColumn(QStringLiteral("Item"), QString::fromUtf8(t.editTitle), 400);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        page->layout()->addWidget(grid);
        menu = new QMenu(this);
        menu->setObjectName(Act ? QStringLiteral("MenuSpecAct") : QStringLiteral("MenuSpecRes"));
        const QString title = QString::fromUtf8(t.editTitle);
        QAction* add = menu->addAction(title + QStringLiteral(" toevoegen"));
        add->setObjectName(Act ? QStringLiteral("ActToevoegen") : QStringLiteral("ResToevoegen"));
        QAction* edit = menu->addAction(title + QStringLiteral(" wijzigen"));
        edit->setObjectName(Act ? QStringLiteral("ActWijzigen") : QStringLiteral("ResWijzigen"));
        QAction* del = menu->addAction(title + QStringLiteral(" verwijderen"));
        del->setObjectName(Act ? QStringLiteral("ActVerwijderen") : QStringLiteral("ResVerwijderen"));
        connect(add, &QAction::triggered, this, [this, Act] { SpecAdd(Act); });
        connect(edit, &QAction::triggered, this, [this, Act] { SpecEdit(Act); });
        connect(del, &QAction::triggered, this, [this, Act] { SpecDelete(Act); });
        ui::DBGrid* g = grid;
        QMenu* m = menu;
        connect(g, &QWidget::customContextMenuRequested, m,
                [g, m](const QPoint& pos) { m->popup(g->viewport()->mapToGlobal(pos)); });
        connect(g, &ui::DBGrid::rowDoubleClicked, this, [this, Act] { SpecEdit(Act); });
    };
    itemsPage(false, TabResultaten, FrResultaten, GridSpecRes, MenuSpecRes, &DSSpecRes);
    itemsPage(true, TabActiviteiten, FrActiviteiten, GridSpecAct, MenuSpecAct, &DSSpecAct);
    TabPlan = AlgTrajectPage(pcTraject, "TabTrajectPlan", QStringLiteral("Trajectplan"));
    FrAlgPlan1 = new TFrAlgPlan(TabPlan);
    TabPlan->layout()->addWidget(FrAlgPlan1);
    TabEval = AlgTrajectPage(pcTraject, "TabTrajectEvaluatie", QStringLiteral("Evaluatie"));
    FrAlgTrajectEval1 = new TFrAlgTrajectEval(TabEval);
    TabEval->layout()->addWidget(FrAlgTrajectEval1);

    TabDocumenten = AlgTrajectPage(pcTraject, "TabTrajectDocumenten", QStringLiteral("Documenten"));
    DocGrid = new ui::DBGrid(TabDocumenten);
    DocGrid->setObjectName(QStringLiteral("DocGrid"));
    DocGrid->SetDataSource(&DSDocs);
    DocGrid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    DocGrid->AddColumn(QStringLiteral("longname"), QStringLiteral("Toegevoegd door"), 140);
    DocGrid->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 140);
    DocGrid->AddColumn(QStringLiteral("strSigned"), QStringLiteral("Bijlage"), 50);
    DocGrid->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 240);
    DocGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    DocGrid->SetFileDrop(true);
    // A click on a column title searches and filters the list on that column.
    DocSearch = new TFrSearch(TabDocumenten);
    DocSearch->setObjectName(QStringLiteral("DocSearch"));
    DocSearch->AttachGrid(DocGrid);
    TabDocumenten->layout()->addWidget(DocSearch);
    TabDocumenten->layout()->addWidget(DocGrid);
    DocMenu = new QMenu(this);
    DocMenu->setObjectName(QStringLiteral("DocMenu"));
    // Adds one action to the document menu. The handler catches what the method throws and logs
    // it, because an exception must not travel out of a slot into the Qt event loop.
    auto item = [this](const char* name, const QString& text, void (TFrAlgTraject::*slot)()) {
        QAction* a = DocMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const std::exception& e) {
                algtraject::LogError("TFrAlgTraject.DocMenu", e);
            }
        });
        return a;
    };
    DocToevoegen = item("DocToevoegen", QStringLiteral("Document toevoegen"), &TFrAlgTraject::DocToevoegenClick);
    DocGegevens = item("DocGegevens", QStringLiteral("Document gegevens wijzigen"), &TFrAlgTraject::DocGegevensClick);
    DocVerwijderen = item("DocVerwijderen", QStringLiteral("Document verwijderen"), &TFrAlgTraject::DocVerwijderenClick);
    DocMenu->addSeparator();
    DocOpen = item("DocOpen", QStringLiteral("Document openen / wijzigen"), &TFrAlgTraject::DocOpenClick);
    DocMail = item("DocMail", QStringLiteral("Document verzenden per eMail"), &TFrAlgTraject::DocMailClick);
    DocForm = item("DocForm", QStringLiteral("Formulier invullen en opslaan"), &TFrAlgTraject::DocFormClick);
    DocMenu->addSeparator();
    DocSign = item("DocSign", QStringLiteral("Handtekening (digitale bijlage)"), &TFrAlgTraject::DocSignClick);
    DocSignWord = item("DocSignWord", QStringLiteral("Handtekening toevoegen aan Word document"),
                       &TFrAlgTraject::DocSignWordClick);
    DocPrintSign = item("DocPrintSign", QStringLiteral("Handtekening als bijlage printen"),
                        &TFrAlgTraject::DocPrintSignClick);
    DocMenu->addSeparator();
    DocPrullenbak = item("DocPrullenbak", QStringLiteral("Prullenbak"), &TFrAlgTraject::DocPrullenbakClick);
    connect(DocGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { DocMenu->popup(DocGrid->viewport()->mapToGlobal(pos)); });
    // Runs at each opening of the menu, so the actions follow the selected document without having
    // to be updated when the selection moves.
    connect(DocMenu, &QMenu::aboutToShow, this, [this] { DocMenuPopup(); });
    connect(DocGrid, &ui::DBGrid::rowDoubleClicked, this, [this] { DocOpenClick(); });
    connect(DocGrid, &ui::DBGrid::filesDropped, this, [this](const QStringList& files) { StoreDroppedFiles(files); });

    // The invoicing page is the last one, after the documents.
    TabFacturering = AlgTrajectPage(pcTraject, "TabTrajectFacturering", QStringLiteral("Facturering"));
    FrAlgFact1 = new TFrAlgFact(TabFacturering);
    TabFacturering->layout()->addWidget(FrAlgFact1);

    auto* pl = new QVBoxLayout(PContent);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(pcTraject);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PContent);

    connect(BTerug, &QToolButton::clicked, this, [this] { BTerugClick(); });
    // The signal comes when the tab bar has already moved, so current_ is what still tells which
    // page is being left. From Intake to Plan, index points to Plan and current_ to Intake: Intake
    // is stopped first, and if it refuses, the tabs go back to it.
    connect(pcTraject, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = pcTraject->widget(index);
        // switching_ marks a move made by the code itself, and Started is false while a trajectory
        // is being loaded. Without these tests, setting the tab back after a refusal would stop
        // and start pages a second time.
        if (switching_ || !Started || page == current_) return;
        if (!PageStop(current_)) {
            // Refused: the user stays where the change is.
            switching_ = true;
            pcTraject->setCurrentWidget(current_);
            switching_ = false;
            return;
        }
        current_ = page;
        PageStart(page);
    });
}

TFrAlgTraject::~TFrAlgTraject() {
    // The sources are members and are destroyed before the queries, which are children deleted by
    // the QWidget destructor, so the links are cut while both sides exist.
    for (db::DataSource* s : {&DSSpecRes, &DSSpecAct, &DSDocs}) s->SetDataSet(nullptr);
}

void TFrAlgTraject::init(ReturnProcT ReturnProc, bool Terug) {
    // Call init once, before Start: it gives the queries and frames their connection, and a second
    // call would add the tree menus and handlers again. ReturnProc may be empty, as it is tested
    // before each use.
    returnProc_ = std::move(ReturnProc);
    BTerug->setVisible(Terug);
    // Hiding the button is not all: it is also taken out of the corner, so the tab bar has no
    // corner widget when there is nothing to go back to.
    if (!Terug) pcTraject->setCornerWidget(nullptr, Qt::TopLeftCorner);
    if (FData)
        for (db::Query* q : {QTraject, QAlg, QResults, QActs, QSpecRes, QSpecAct, QDocs}) q->SetConnection(&FData->DBConnection);
    FrAlgTrajectGeg1->Init();
    FrAlgTrajectIntake1->Init();
    FrAlgPlan1->Init();
    FrAlgTrajectEval1->Init();
    FrAlgFact1->Init();
    for (bool Act : {false, true}) {
        TFrItems* tree = Act ? FrActiviteiten : FrResultaten;
        tree->Init(QString::fromUtf8(AlgItemTextsOf(Act).treeTitle), kItemsHint, {});
        tree->TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
        auto* menu = new QMenu(this);
        QAction* pick = menu->addAction(Act ? QStringLiteral("Selecteer activiteiten") : QStringLiteral("Selecteer Resultaten"));
        pick->setObjectName(Act ? QStringLiteral("SelecteerActiviteiten") : QStringLiteral("SelecteerResultaten"));
        connect(pick, &QAction::triggered, this, [this, Act] { SelectItems(Act); });
        connect(tree->TreeView, &QWidget::customContextMenuRequested, menu,
                [tree, menu](const QPoint& pos) { menu->popup(tree->TreeView->viewport()->mapToGlobal(pos)); });
        connect(tree->TreeView, &QTreeWidget::itemDoubleClicked, this, [this, Act] {
            // The query is looked up at the double-click and tested for being open, because the
            // tree exists from init on while its query is filled later, when the page is entered.
            db::Query* q = Act ? QActs : QResults;
            if (q->Active()) AlgTrajectObj(FSelectItem).ShowItems(*q, QString::fromUtf8(AlgItemTextsOf(Act).viewTitle));
        });
    }
    Started = false;
    PContent->hide();
}

// --- loading ---------------------------------------------------------------------------------------

void TFrAlgTraject::Load(int Id) {
    // A given Id is loaded as it is. With 0 the client's trajectory with the latest end date is
    // taken, and between equal dates the highest Ident: of 31-12-2023 and 30-06-2024 the second
    // wins. That branch reads ClientId, so Start sets it before calling. No row leaves TrajectId
    // at 0.
    if (Id != 0)
        FData->SetSQL(*QTraject,
                      QStringLiteral("select Ident, Soort_Id, Client_Id, Opdr_Id, BeginDate, EndDate from algtraject "
                                     "where Ident = :I"),
                      {{QStringLiteral("I"), Id}});
    else
        FData->SetSQL(*QTraject,
                      QStringLiteral("select Ident, Soort_Id, Client_Id, Opdr_Id, BeginDate, EndDate from algtraject "
                                     "where Client_Id = :C order by EndDate desc, Ident desc limit 1"),
                      {{QStringLiteral("C"), ClientId}});
    TrajectId = db::HasRows(QTraject) ? QTraject->FieldByName(kAlgTrajectIdent).AsInteger() : 0;
}

void TFrAlgTraject::Start(int Client, int Id) {
    if (!FData) return;
    Started = false;
    ClientId = Client;
    FData->SetDocArea(algtraject::kDocArea);
    Load(Id);
    // The client's service record supplies two values: AlgId, used later as the dossier when a
    // form is filled in, and the main assignment for a trajectory created below. Without a record
    // both are 0 and loading goes on.
    const bool service = TFCvsComProc::SetClientToProdQ(*QAlg, algtraject::kProduct, ClientId);
    AlgId = service ? QAlg->FieldByName(kAlgTrajectIdent).AsInteger() : 0;
    const int mainOpdr = service ? QAlg->FieldByName(QStringLiteral("Main_Opdr_Id")).AsInteger() : 0;
    if (TrajectId == 0 &&
        FMess->Message(QStringLiteral("Er is voor deze client geen traject aanwezig. Wil je een traject aanmaken? "), 3, 1) == 6) {
        const int made = Insert(ClientId, mainOpdr);
        if (made) Load(made);
    }
    // Reached when the user declines, when creation gives 0, or when the new row can't be loaded.
    // Started is still false here, so the tab handler and the add methods do nothing, and the
    // caller gets control back through returnProc_.
    if (TrajectId == 0) {
        QTraject->Close();
        if (returnProc_) returnProc_();
        return;
    }
    OpenDocs();
    // Moves to the first tab without the change handler, since current_ may still name a page of
    // the previous trajectory. That is why current_ is set and the page started by hand right
    // after.
    switching_ = true;
    pcTraject->setCurrentWidget(TabGegevens);
    switching_ = false;
    current_ = TabGegevens;
    PageStart(TabGegevens);
    // Set last, when the trajectory, its documents and the first page are in place. Until then tab
    // changes and additions are ignored.
    Started = true;
    PContent->show();
}

bool TFrAlgTraject::Stop() {
    // A refusal leaves everything as it was, with the content visible and Started true, so the
    // caller must not move on to another trajectory.
    if (Started && !PageStop(current_)) return false;
    PContent->hide();
    const bool was = Started;
    Started = false;
    // Comes after PageStop, so changes the page posted are in the database by then. The saved flag
    // skips it for a trajectory that was not started, for instance at a second Stop in a row.
    if (was) algtraject::WriteClientStatus(ClientId);
    // The next trajectory's documents start unfiltered.
    DocSearch->Stop();
    QDocs->Close();
    return true;
}

int TFrAlgTraject::Insert(int Client, int OpdrId) { return algtraject::Create(Client, OpdrId, QDate::currentDate()); }

bool TFrAlgTraject::Delete(db::Query& Q) {
    // Works on the caller's query and not on QTraject, so that query has to supply Ident and
    // Client_Id. Both are read before the question is put. False covers an empty query, a refusal
    // by the user and a deletion that did not go through.
    if (!db::HasRows(&Q)) return false;
    const int id = Q.FieldByName(kAlgTrajectIdent).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    if (!editdlg::AskDelete(QStringLiteral("Traject verwijderen?"))) return false;
    return algtraject::Delete(id, client, QDate::currentDate());
}

void TFrAlgTraject::BTerugClick() {
    if (!Stop()) return;
    if (returnProc_) returnProc_();
}

// --- pages -----------------------------------------------------------------------------------------

void TFrAlgTraject::PageStart(QWidget* page) {
    // Without a trajectory or a page there is nothing to start. The frames load their own data
    // from TrajectId, while the item and document tabs are filled by methods of this class.
    if (TrajectId == 0 || !page) return;
    try {
        if (page == TabGegevens) {
            FrAlgTrajectGeg1->Start(TrajectId);
        } else if (page == TabIntake) {
            FrAlgTrajectIntake1->Start(TrajectId);
        } else if (page == TabPlan) {
            FrAlgPlan1->Start(TrajectId);
        } else if (page == TabEval) {
            FrAlgTrajectEval1->Start(TrajectId);
        } else if (page == TabResultaten || page == TabActiviteiten) {
            const bool Act = page == TabActiviteiten;
            // Rereads the trajectory first, because OpenItems takes the kind from Soort_Id and a
            // changed kind means another catalogue. ShowItems then draws the tree from the query
            // OpenItems filled, so these two can't change places.
            TFData::ReFresh(*QTraject);
            OpenItems(Act);
            ShowItems(Act);
            OpenSpec(Act);
        } else if (page == TabFacturering) {
            FrAlgFact1->Start(TrajectId);
        } else if (page == TabDocumenten) {
            // The Ident of the selected document is read before the query is run again, so the
            // selection survives the refresh; 0 selects nothing in particular.
            OpenDocs(db::HasRows(QDocs) ? QDocs->FieldByName(kAlgTrajectIdent).AsInteger() : 0);
        }
    } catch (const std::exception& e) {
        algtraject::LogError("TFrAlgTraject.PageStart", e);
    }
}

bool TFrAlgTraject::PageStop(QWidget* page) {
    if (TrajectId == 0 || !page) return true;
    // False comes from a frame that refused and keeps the user on the tab. The item and document
    // tabs hold no pending input of their own here and are left at once. An exception is logged
    // and the page is let go.
    try {
        if (page == TabGegevens) {
            if (!FrAlgTrajectGeg1->Stop()) return false;
            TFData::ReFresh(*QTraject);
        } else if (page == TabIntake) {
            return FrAlgTrajectIntake1->Stop();
        } else if (page == TabPlan) {
            return FrAlgPlan1->Stop();
        } else if (page == TabEval) {
            return FrAlgTrajectEval1->Stop();
        }
        if (page == TabFacturering && !FrAlgFact1->Stop()) return false;
    } catch (const std::exception& e) {
        algtraject::LogError("TFrAlgTraject.PageStop", e);
    }
    return true;
}

// --- standard and specific items -------------------------------------------------------------------

void TFrAlgTraject::OpenItems(bool Act) {
    // Fetches the whole catalogue of the trajectory's kind and marks what is selected through the
    // left join: Source_Id is filled for a chosen item and NULL for the others. With items 10 and
    // 11 and one alg_res row with Source_Id 10, the result is 10 with 10 and 11 with NULL. Table
    // names can't be bound as parameters and go in through arg; the values are bound.
    const AlgItemTexts& t = AlgItemTextsOf(Act);
    db::Query* q = Act ? QActs : QResults;
    const int soort = db::HasRows(QTraject) ? QTraject->FieldByName(QStringLiteral("Soort_Id")).AsInteger() : 0;
    FData->SetSQL(*q,
                  QStringLiteral("select c.Ident, c.Nr, c.Oms, l.Source_Id from %1 c left join %2 l on l.Traject_Id = :T "
                                 "and l.Source_Id = c.Ident where c.Traject = :S order by c.Nr, c.Oms")
                      .arg(QLatin1String(t.catalogue), QLatin1String(t.table)),
                  {{QStringLiteral("T"), TrajectId}, {QStringLiteral("S"), soort}});
}

void TFrAlgTraject::ShowItems(bool Act) {
    TFrItems* tree = Act ? FrActiviteiten : FrResultaten;
    db::Query* q = Act ? QActs : QResults;
    // When the query is not open the tree is cleared, so the items of an earlier trajectory don't
    // stay on screen.
    if (q->Active())
        tree->ShowItems(*q, QString::fromUtf8(AlgItemTextsOf(Act).treeTitle));
    else
        tree->TreeView->clear();
}

void TFrAlgTraject::OpenSpec(bool Act, int LocateId) {
    db::Query* q = Act ? QSpecAct : QSpecRes;
    // Source_Id 0 keeps the specific items apart from the catalogue items in the same table, which
    // show in the tree instead. Running the query again loses the position, hence LocateId; 0
    // leaves the cursor where the query puts it.
    FData->SetSQL(*q,
                  QStringLiteral("select * from %1 where Traject_Id = :T and Source_Id = 0 order by Item, Ident")
                      .arg(QLatin1String(AlgItemTextsOf(Act).table)),
                  {{QStringLiteral("T"), TrajectId}});
    if (LocateId && q->Active()) q->Locate(kAlgTrajectIdent, LocateId);
}

void TFrAlgTraject::SelectItems(bool Act) {
    if (!Started || TrajectId == 0) return;
    // Queried again before the picker opens, so that it starts from the current selection and not
    // from what was read when the tab was entered.
    OpenItems(Act);
    db::Query* q = Act ? QActs : QResults;
    if (!q->Active()) q->Open();
    const AlgItemTexts& t = AlgItemTextsOf(Act);
    // The two lists belong together by position: Traject_Id gets TrajectId and Client_id gets
    // ClientId. Change them together. The tree is redrawn from the same query when the picker
    // reports a change.
    if (AlgTrajectObj(FSelectItem).Select(*q, QString::fromUtf8(t.pickerTitle), QString::fromUtf8(t.table),
                                {QStringLiteral("Traject_Id"), QStringLiteral("Client_id")}, {TrajectId, ClientId},
                                TFrItems::NoProduct))
        ShowItems(Act);
}

void TFrAlgTraject::SpecAdd(bool Act) {
    if (!Started || TrajectId == 0) return;
    db::Query* q = Act ? QSpecAct : QSpecRes;
    if (!q->Active()) OpenSpec(Act);
    // The insert needs an open query. Afterwards the Ident of the current row is read before
    // OpenSpec runs the query again, because the list is sorted on Item and the row can turn up
    // anywhere in it.
    if (AlgTrajectObj(FEditText).InsertItem(*q, TrajectId, ClientId, QStringLiteral("Traject_Id"), QStringLiteral("Item"),
                                  QString::fromUtf8(AlgItemTextsOf(Act).editTitle), TFrItems::NoProduct))
        OpenSpec(Act, db::HasRows(q) ? q->FieldByName(kAlgTrajectIdent).AsInteger() : 0);
}

void TFrAlgTraject::SpecEdit(bool Act) {
    db::Query* q = Act ? QSpecAct : QSpecRes;
    if (!db::HasRows(q)) return;
    // Kept before the dialog opens, because a new text can move the row: an item changed from a
    // word with A to one with W goes from the top to the bottom, and the Ident finds it back.
    const int id = q->FieldByName(kAlgTrajectIdent).AsInteger();
    if (AlgTrajectObj(FEditText).Edit(*q, QStringLiteral("Item"), QString::fromUtf8(AlgItemTextsOf(Act).editTitle)))
        OpenSpec(Act, id);
}

void TFrAlgTraject::SpecDelete(bool Act) {
    db::Query* q = Act ? QSpecAct : QSpecRes;
    if (!db::HasRows(q)) return;
    if (AlgTrajectObj(FEditText).Delete(*q, QString::fromUtf8(AlgItemTextsOf(Act).editTitle))) OpenSpec(Act);
}

// --- documents -------------------------------------------------------------------------------------

bool TFrAlgTraject::HasDoc() const { return db::HasRows(QDocs); }

void TFrAlgTraject::OpenDocs(int LocateId) {
    if (!FData) return;
    // Lists the documents tied to this client and trajectory that are not marked as deleted. The
    // left joins keep a document whose category or staff member is missing. concat_ws skips NULL
    // but not an empty name part, which leaves two spaces in a row; replace brings them back to
    // one, so 'A', an empty part and 'B' give 'A B'.
    FData->SetSQL(*QDocs,
                  QStringLiteral("select doc.*, en.Cat DocCat, if(doc.Signed = 1, 'Ja', '') strSigned, "
                                 "replace(concat_ws(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') longname "
                                 "from documenten doc left join enum_doccat en on en.Ident = doc.Cat "
                                 "left join medewerkers mw on mw.Ident = doc.Medw_Id "
                                 "where doc.Client_Id = :C and doc.MasterType = :MT and doc.MasterId = :M and doc.Source = :S "
                                 "and doc.Detail = :D and doc.Deleted = 0 order by doc.Datum desc, doc.Ident desc"),
                  {{QStringLiteral("C"), ClientId},
                   {QStringLiteral("MT"), algtraject::kMasterType},
                   {QStringLiteral("M"), TrajectId},
                   {QStringLiteral("S"), algtraject::kDocSource},
                   {QStringLiteral("D"), algtraject::kDocDetail}});
    if (!QDocs->Active()) QDocs->Open();
    if (LocateId && QDocs->Active()) QDocs->Locate(kAlgTrajectIdent, LocateId);
}

void TFrAlgTraject::DocToevoegenClick() {
    if (!Started) return;
    // The search is stopped before the insert, so a filter doesn't stand between the dialog and
    // the list, and restarted afterwards whether or not a document was added. The early return
    // above comes before the stop, so the pair stays balanced.
    DocSearch->Stop();
    if (AlgTrajectObj(FEditDoc).Insert(*QDocs, ClientId, TrajectId, algtraject::kMasterType, 0, algtraject::kDocArea,
                             algtraject::kDocSource, algtraject::kDocDetail, QStringLiteral("Cl"), false, false))
        OpenDocs(HasDoc() ? QDocs->FieldByName(kAlgTrajectIdent).AsInteger() : 0);
    DocSearch->ReStart(kAlgTrajectIdent);
}

void TFrAlgTraject::DocGegevensClick() {
    if (HasDoc()) AlgTrajectObj(FEditDoc).Edit(*QDocs, algtraject::kDocArea, false, false);
}

void TFrAlgTraject::DocVerwijderenClick() {
    // The list is queried again only when the dialog reports a deletion; after a cancel the
    // selection stays put.
    if (HasDoc() && AlgTrajectObj(FEditDoc).Delete(*QDocs)) OpenDocs();
}

void TFrAlgTraject::DocOpenClick() {
    if (!HasDoc()) return;
    TFCvsComProc::OpenFtpDocRW(QDocs->FieldByName(QStringLiteral("Bestand")).AsString(),
                               QDocs->FieldByName(QStringLiteral("DocName")).AsString());
}

void TFrAlgTraject::DocMailClick() {
    if (!HasDoc()) return;
    if (FWaitMessage) FWaitMessage->OpenMsg(QStringLiteral("Document worden gedownload. Een moment geduld A.U.B....."));
    // The mail needs a file on disk, so the document is downloaded first, and the wait message is
    // closed before any other dialog can appear. An empty path means there is no file to send and
    // ends here with a message.
    const QString local = TFCvsComProc::DownloadDocRO(QDocs->FieldByName(QStringLiteral("Bestand")).AsString(),
                                                      QDocs->FieldByName(QStringLiteral("DocName")).AsString());
    if (FWaitMessage) FWaitMessage->CloseMsg();
    if (local.isEmpty()) {
        FMess->Message(QStringLiteral("Geen document gevonden."), 1);
        return;
    }
    QString to;
    // Select fills the recipient and returns false when none is chosen; no mail is opened then.
    if (!AlgTrajectObj(FSelectEmailTo).Select(algtraject::kProduct, ClientId, 0, to)) return;
    AlgTrajectObj(FEmail).OpenMailAttachment(QString(), QString(), to, QString(), {local});
}

void TFrAlgTraject::DocFormClick() {
    if (!Started || !FData) return;
    TTagInfo info;
    // Cleared before the fields are set, so that the ones not assigned here hold no leftover
    // values. DossierId takes AlgId from Start, which is 0 for a client without a service record.
    TFFormGen::ClearTagInfo(info);
    info.FormType = TFCvsComProc::ProdToFormType(algtraject::kProduct);
    info.SourceId = ClientId;
    info.Product = algtraject::kProduct;
    info.DossierId = AlgId;
    info.TrajectId = TrajectId;
    const int id = FormGen().FillinSaveForm(info, TrajectId, algtraject::kMasterType, 0, algtraject::kDocArea,
                                            algtraject::kDocSource, algtraject::kDocDetail, QStringLiteral("Cl"), false);
    // The returned id selects the new document in the refreshed list; with 0 nothing was stored
    // and the list is left alone.
    if (id != 0) OpenDocs(id);
}

void TFrAlgTraject::DocSignClick() {
    if (HasDoc()) AlgTrajectObj(FEditDoc).DigitalSign(*QDocs);
}

void TFrAlgTraject::DocSignWordClick() {
    if (HasDoc()) AlgTrajectObj(FEditDoc).AddSignToWord(*QDocs);
}

void TFrAlgTraject::DocPrintSignClick() {
    if (!HasDoc()) return;
    if (!FSignatureRep) FSignatureRep = new TFSignatureRep;
    FSignatureRep->PrintOfDocument(*QDocs);
}

void TFrAlgTraject::DocPrullenbakClick() {
    // Tests for an open query and not for a selected document, because the bin can be opened while
    // the list is empty. The list is read again afterwards without asking for a result, so changes
    // made there show up.
    if (!QDocs->Active()) return;
    AlgTrajectObj(FPrullenbak).Edit(*QDocs);
    OpenDocs();
}

void TFrAlgTraject::StoreDroppedFiles(const QStringList& Files) {
    if (!Started || Files.isEmpty()) return;
    DocSearch->Stop();
    try {
        // A failure halfway is logged and not passed on. The refresh and the search restart stand
        // after the catch, so files stored before the failure still appear and the search stopped
        // above is taken up again.
        AlgTrajectObj(FEditDoc).InsertDocs(*QDocs, ClientId, TrajectId, algtraject::kMasterType, 0, algtraject::kDocArea,
                                 algtraject::kDocSource, algtraject::kDocDetail, QStringLiteral("Cl"), Files, false, false);
    } catch (const std::exception& e) {
        algtraject::LogError("TFrAlgTraject.FileDrop", e);
    }
    OpenDocs();
    DocSearch->ReStart(kAlgTrajectIdent);
}

void TFrAlgTraject::DocMenuPopup() {
    // Actions on a document need a selected row, and adding or filling in a form needs a started
    // trajectory. The two signature outputs are hidden, not greyed, unless the document is signed:
    // a signed Word document shows both, another signed document just the print action. The bin
    // stays available in all cases.
    const bool doc = HasDoc();
    for (QAction* a : {DocGegevens, DocVerwijderen, DocOpen, DocMail, DocSign}) a->setEnabled(doc);
    DocToevoegen->setEnabled(Started);
    DocForm->setEnabled(Started);
    const bool signed_ = doc && QDocs->FieldByName(QStringLiteral("Signed")).AsInteger() == 1;
    DocPrintSign->setVisible(signed_);
    DocSignWord->setVisible(signed_ && TFCvsComProc::IsWordDoc(QDocs->FieldByName(QStringLiteral("DocName")).AsString()));
}
