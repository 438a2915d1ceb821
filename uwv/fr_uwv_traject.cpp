// TFrUWVTraject: the page of one UWV re-integration trajectory.
#include "uwv/fr_uwv_traject.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_opdr.h"
#include "core/ui/edit_text.h"
#include "core/ui/fr_items.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/procs/obj_traject.h"
#include "documents/records/edit_doc.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"
#include "tasks/edit_dossier_taak.h"
#include "trajectories/select_opdrachtgever.h"
#include "core/ui/notes.h"
#include "uwv/fr_uwv_workflow.h"
#include "uwv/fr_uwv_eind.h"
#include "uwv/fr_uwv_plan.h"
#include "uwv/fr_uwv_rapport.h"
#include "hours/uwv_kind.h"
#include "uwv/uwv_traject_parts.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kFrUwvTrajectIdent = QStringLiteral("Ident");
// The history lines for creating and for deleting a trajectory go under this one category.
constexpr int kHistCat = 3;
// The five invoice numbers: a trajectory that carries one is referred to by stored invoices.
constexpr const char* kFactNrs[] = {"StartFactNr", "EindFactNr", "BijstelFactNr", "TochSuccesFactNr", "BonusFactNr"};


// The number of an invoice made for the trajectory: one it carries, read under a row lock that
// holds until the caller's transaction ends, else one kept in the invoice list; "" for none.
QString InvoiceNumberOf(int id) {
    // The SQL is built from kFactNrs, so a sixth number column would need adding only there. The
    // select needs an open transaction on the caller's side: the row lock serves to keep the
    // answer true until the caller has written its own change.
    db::Query q(&FData->DBConnection);
    QStringList cols;
    for (const char* f : kFactNrs) cols << QLatin1String(f);
    // A failed read is thrown instead of returned as "", because "" means no invoice and would let
    // the caller go on to delete the trajectory or change its codes.
    if (!FData->SetSQL(q, QStringLiteral("select ") + cols.join(QStringLiteral(", ")) +
                              QStringLiteral(" from uwvtraject where Ident = :I for update"),
                       {{QStringLiteral("I"), id}}))
        throw db::DbError(QStringLiteral("failed: trajectory row"));
    // The first filled column wins, in the order of kFactNrs. With StartFactNr blank, EindFactNr "
    // 2041 " and BonusFactNr "2077" the result is "2041": a value of spaces alone counts as empty.
    for (const char* f : kFactNrs) {
        const QString nr = q.FieldByName(QLatin1String(f)).AsString().trimmed();
        if (!nr.isEmpty()) return nr;
    }
    // An invoice removed from the trajectory but kept in the invoice list still names it.
    return uwv::InvoiceInList(TFrUWVTraject::Product, id);
}

// The base page and SaveDoc are given the same place, so a document saved from the workflow is
// stored under the place that the Documenten tab is built with.
const uwv::DocPlace kDocs{TFrUWVTraject::kMasterType, TFrUWVTraject::kDocArea, TFrUWVTraject::kDocSource, TFrUWVTraject::kDocDetail};

// Each page gets a vertical layout here, which the constructor relies on when it adds frames
// through layout()->addWidget.
QWidget* FrUwvTrajectPage(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* page = new QWidget(tabs);
    page->setObjectName(QLatin1String(name));
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    tabs->addTab(page, caption);
    return page;
}

// What differs between the main activities and the activities, so that one set of methods can
// serve both tabs. The first two members are table names that Insert and LoadItems paste into
// their SQL, so they must stay fixed program text and never come from input. The others are
// captions, stored as UTF-8.
struct ItemTexts {
    const char* catalogue;
    const char* link;
    const char* treeTitle;
    const char* select;
    const char* selectTitle;
    const char* shown;
    const char* item;
};

// The returned reference stays valid for the whole run, since both sets are function-local
// statics; the menu handlers look their texts up again on every use.
const ItemTexts& Texts(bool Hoofd) {
    static const ItemTexts hoofd{"uwv_resultaat", "uwv_res", "Geselecteerde standaard hoofdactiviteiten:",
                                 "Selecteer hoofdactiviteiten", "Selecteer Standaard hoofdactiviteiten",
                                 "Geselecteerde standaard hoofdactiviteiten", "Hoofdactiviteit"};
    static const ItemTexts act{"uwv_activiteit", "uwv_act", "Geselecteerde standaard activiteiten:",
                               "Selecteer activiteiten", "Selecteer Standaard activiteiten",
                               "Geselecteerde standaard activiteiten", "Activiteit"};
    return Hoofd ? hoofd : act;
}

}  // namespace

// Only builds the widgets and their connections. The queries are children of the page but get a
// database connection in Init, so Init has to run before Start can read anything.
TFrUWVTraject::TFrUWVTraject(QWidget* parent) : uwv::TrajectPage(parent, kDocs, "TFrUWVTraject.StoreDroppedFiles") {
    setObjectName(QStringLiteral("FrUWVTraject1"));
    QTraject = new db::Query(this);
    QClient = new db::Query(this);
    QOpdr = new db::Query(this);
    QCP = new db::Query(this);
    QDocs = new db::Query(this);
    QHoofdAct = new db::Query(this);
    QAct = new db::Query(this);
    QSpecHoofdAct = new db::Query(this);
    QSpecAct = new db::Query(this);
    DSDocs.SetDataSet(QDocs);
    DSSpecHoofdAct.SetDataSet(QSpecHoofdAct);
    DSSpecAct.SetDataSet(QSpecAct);

    // Header: back, commissioner, contact person, kind, help.
    const uwv::TrajectHeader h = uwv::MakeTrajectHeader(this);
    TakeHeader(h);

    LKindCheck = new QLabel(this);
    LKindCheck->setObjectName(QStringLiteral("LKindCheck"));

    // Tabs. The plan, progress-report and end-report answers join when their frames exist.
    pcTraject = new QTabWidget(this);
    pcTraject->setObjectName(QStringLiteral("pcTraject"));
    TabDocumenten = FrUwvTrajectPage(pcTraject, "TabDocumenten", QStringLiteral("Documenten"));
    TabHoofdAct = FrUwvTrajectPage(pcTraject, "TabHoofdAct", QStringLiteral("Hoofdactiviteiten"));
    TabAct = FrUwvTrajectPage(pcTraject, "TabAct", QStringLiteral("Activiteiten"));
    TabPlan = FrUwvTrajectPage(pcTraject, "TabPlan", QStringLiteral("Re-integratieplan"));
    // Hidden until ShowPlanTab has checked whether the trajectory's kind has a plan.
    pcTraject->setTabVisible(pcTraject->indexOf(TabPlan), false);
    TabEind = FrUwvTrajectPage(pcTraject, "TabEind", QStringLiteral("Eindrapportage"));
    FrUWVPlanReports1 = new TFrUWVPlanReports(TabPlan);
    TabPlan->layout()->addWidget(FrUWVPlanReports1);
    FrUWVEindReports1 = new TFrUWVEindReports(TabEind);
    TabEind->layout()->addWidget(FrUWVEindReports1);
    TabRapport = FrUwvTrajectPage(pcTraject, "TabRapport", QStringLiteral("Rapportage"));
    FrUWVRapport1 = new TFrUWVRapport(TabRapport);
    TabRapport->layout()->addWidget(FrUWVRapport1);

    TakeDocs(uwv::MakeTrajectDocs(TabDocumenten, this, &DSDocs));
    TabDocumenten->layout()->addWidget(DocGrid);

    // Builds one activities tab: the tree of standard items above the grid of specific ones. The
    // tree and grid arguments are the addresses of the page's own members, and the handlers copy
    // those addresses. They therefore remain valid after this lambda has returned; capturing the
    // parameters by reference would not.
    auto itemsTab = [this](QWidget* tab, bool hoofd, TFrItems** tree, ui::DBGrid** grid, db::DataSource* ds) {
        *tree = new TFrItems(tab);
        (*tree)->setObjectName(hoofd ? QStringLiteral("HoofdActTree1") : QStringLiteral("ActTree1"));
        (*tree)->Init(QString::fromUtf8(Texts(hoofd).treeTitle),
                      QStringLiteral("Selecteren met rechter muistoets en dubbel-klik om een groter scherm te openen."), {});
        (*tree)->TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in viewport coordinates, so it is mapped through the viewport. A
        // menu closed without a choice returns null, which differs from the action, and nothing
        // happens.
        connect((*tree)->TreeView, &QWidget::customContextMenuRequested, this, [this, hoofd, tree](const QPoint& pos) {
            QMenu menu;
            QAction* a = menu.addAction(QString::fromUtf8(Texts(hoofd).select));
            if (menu.exec((*tree)->TreeView->viewport()->mapToGlobal(pos)) == a) SelectItemsClick(hoofd);
        });
        // The larger window shows the same query as the tree, so it needs no load of its own. The
        // window is made on first use and then kept.
        connect((*tree)->TreeView, &QTreeWidget::itemDoubleClicked, this, [this, hoofd] {
            if (!FSelectItem) FSelectItem = new TFSelectItem;
            FSelectItem->ShowItems(hoofd ? *QHoofdAct : *QAct, QString::fromUtf8(Texts(hoofd).shown));
        });
        tab->layout()->addWidget(*tree);
        const QString caption = hoofd ? QStringLiteral(" Specifieke re-integratie hoofdactiviteiten")
                                      : QStringLiteral(" Specifieke re-integratie activiteiten");
        tab->layout()->addWidget(new QLabel(caption, tab));
        *grid = new ui::DBGrid(tab);
        (*grid)->setObjectName(hoofd ? QStringLiteral("SpecHoofdActGrid") : QStringLiteral("SpecActGrid"));
        (*grid)->SetDataSource(ds);
        (*grid)->AddColumn(QStringLiteral("Item"), caption.trimmed(), 400);
        (*grid)->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(*grid, &QWidget::customContextMenuRequested, this, [this, hoofd, grid](const QPoint& pos) {
            const QString what = QString::fromUtf8(Texts(hoofd).item);
            QMenu menu;
            QAction* add = menu.addAction(what + QStringLiteral(" toevoegen"));
            QAction* edit = menu.addAction(what + QStringLiteral(" wijzigen"));
            QAction* del = menu.addAction(what + QStringLiteral(" verwijderen"));
            // A dismissed menu gives null, which matches none of the three actions below.
            QAction* chosen = menu.exec((*grid)->viewport()->mapToGlobal(pos));
            if (chosen == add) SpecItemAdd(hoofd);
            if (chosen == edit) SpecItemEdit(hoofd);
            if (chosen == del) SpecItemDelete(hoofd);
        });
        tab->layout()->addWidget(*grid);
    };
    itemsTab(TabHoofdAct, true, &HoofdActTree1, &SpecHoofdActGrid, &DSSpecHoofdAct);
    itemsTab(TabAct, false, &ActTree1, &SpecActGrid, &DSSpecAct);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(h.Widget);
    layout->addWidget(LKindCheck);
    // The workflow on the left of the tabs.
    auto* body = new QHBoxLayout;
    FrUWVWorkFlow1 = new TFrUWVWorkFlow(this);
    FrUWVWorkFlow1->setMinimumWidth(380);
    body->addWidget(FrUWVWorkFlow1);
    body->addWidget(pcTraject, 1);
    layout->addLayout(body, 1);

    // A failing handler is logged; the page stays as it is.
    using uwv::Guarded;
    connect(BTerug, &QToolButton::clicked, this, [this] { BTerugClick(); });
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(); });
    connect(BSearchOpdr, &QToolButton::clicked, this, Guarded("TFrUWVTraject.BSearchOpdr", [this] { BSearchOpdrClick(); }));
    connect(BClearOpdr, &QToolButton::clicked, this, Guarded("TFrUWVTraject.BClearOpdr", [this] { BClearOpdrClick(); }));
    connect(BSearchCP, &QToolButton::clicked, this, Guarded("TFrUWVTraject.BSearchCP", [this] { BSearchCPClick(); }));
    connect(BClearCP, &QToolButton::clicked, this, Guarded("TFrUWVTraject.BClearCP", [this] { BClearCPClick(); }));
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the box does not count as a change of commissioner.
    connect(cbOpdr, &QComboBox::activated, this, [this](int index) {
        if (!filling_) OpdrChanged(cbOpdr->itemData(index).toInt());
    });
    connect(cbCP, &QComboBox::activated, this, [this](int index) {
        // Without a started page and a trajectory row there is nothing to write the contact person
        // to. The choice goes into the row that Start put in edit, and ShowContact then shows the
        // newly chosen person.
        if (filling_ || !Started || !db::HasRows(QTraject)) return;
        SetInt("CP_Id", cbCP->itemData(index).toInt());
        ShowContact();
    });
    // The signal also comes when the user picks the kind that is already set; ChangeKind returns
    // at once in that case.
    connect(cbTraject, &QComboBox::activated, this,
            Guarded("TFrUWVTraject.cbTraject", [this] { ChangeKind(cbTraject->currentData().toInt()); }));
    connect(DocGrid, &ui::DBGrid::rowDoubleClicked, this, Guarded("TFrUWVTraject.DocOpen", [this] { DocOpenClick(); }));
    connect(DocToevoegen, &QAction::triggered, this, Guarded("TFrUWVTraject.DocToevoegen", [this] { DocToevoegenClick(); }));
    connect(DocGegevens, &QAction::triggered, this, Guarded("TFrUWVTraject.DocGegevens", [this] { DocGegevensClick(); }));
    connect(DocVerwijderen, &QAction::triggered, this,
            Guarded("TFrUWVTraject.DocVerwijderen", [this] { DocVerwijderenClick(); }));
    connect(DocOpen, &QAction::triggered, this, Guarded("TFrUWVTraject.DocOpen", [this] { DocOpenClick(); }));
    // The state is worked out each time the menu opens. Three actions need a document in the list,
    // while adding one needs only a trajectory, so it also works on an empty list.
    connect(DocMenu, &QMenu::aboutToShow, this, [this] {
        const bool rows = db::HasRows(QDocs);
        for (QAction* a : {DocGegevens, DocVerwijderen, DocOpen}) a->setEnabled(rows);
        DocToevoegen->setEnabled(db::HasRows(QTraject));
    });
    // Connected after all tabs exist, because adding the first tab already emits currentChanged.
    // Both steps wait for Started, so the tab changes made while Start runs do not open documents
    // or start an answer page.
    connect(pcTraject, &QTabWidget::currentChanged, this, [this] {
        if (Started && pcTraject->currentWidget() == TabDocumenten) OpenDocs();
        if (Started) SwitchAnswers();
    });
}

TFrUWVTraject::~TFrUWVTraject() {
    DSSpecHoofdAct.SetDataSet(nullptr);
    DSSpecAct.SetDataSet(nullptr);
}

// Called once before the first Start. ReturnProc is kept and called when Start ends without a
// trajectory; Terug decides whether the back button shows. The page stays hidden until Start has a
// trajectory to show.
void TFrUWVTraject::Init(ReturnProcT ReturnProc, bool Terug) {
    returnProc_ = std::move(ReturnProc);
    BTerug->setVisible(Terug);
    if (FData)
        for (db::Query* q : {QTraject, QClient, QOpdr, QCP, QDocs, QHoofdAct, QAct, QSpecHoofdAct, QSpecAct})
            q->SetConnection(&FData->DBConnection);
    FrUWVPlanReports1->Init();
    FrUWVEindReports1->Init();
    FrUWVRapport1->Init();
    cbTraject->clear();
    // The kind travels as item data because the list follows kPickOrder and not the numbering of
    // the kinds. That is why the current kind is looked up with findData and not used as an index.
    for (int kind : uwv::kPickOrder) cbTraject->addItem(uwv::KindText(kind), kind);
    // The workflow gets two ways back into the page: one stores a document under a category, the
    // other makes the follow-up trajectory.
    FrUWVWorkFlow1->Init([this](int cat, const QString& title) { SaveDoc(cat, title); }, [this] { NewTraject(); });
    hide();
}

// Loads the row only if it belongs to ClientId, so that must be set first. An Ident of another
// client gives false, just like one that does not exist, and TrajectId then keeps its old value;
// Start sets it to 0 itself.
bool TFrUWVTraject::OpenTraject(int Ident) {
    if (!FData) return false;
    FData->SetSQL(*QTraject, QStringLiteral("select * from uwvtraject where Ident = :I and Client_Id = :C"),
                  {{QStringLiteral("I"), Ident}, {QStringLiteral("C"), ClientId}});
    if (!db::HasRows(QTraject)) return false;
    // The answer pages write their answers into this row in their own queries, on this
    // workstation and others, while the host holds it: the host's writes do not hold them.
    QStringList answers;
    // Names are collected from the columns the query really returned, by the three prefixes or
    // because one of the answer pages has a control for them. A column added for an answer page is
    // thus covered as soon as it meets one of these tests.
    for (const QString& name : QTraject->FieldNames())
        if (name.startsWith(QLatin1String("R_")) || name.startsWith(QLatin1String("E_")) ||
            name.startsWith(QLatin1String("VR_")) || FrUWVPlanReports1->Control(name) ||
            FrUWVEindReports1->Control(name) || FrUWVRapport1->Control(name))
            answers << name;
    QTraject->SetUnguardedFields(answers.join(u';'));
    TrajectId = Ident;
    return true;
}

// Opens the given trajectory, or with TrajectId_ 0 the client's latest one, and shows the page.
// Started stays false until the end, and also when no trajectory results, so the handlers that
// test it do nothing in between.
void TFrUWVTraject::Start(int ClientId_, int TrajectId_) {
    ClientId = ClientId_;
    Started = false;
    if (!FData) return;
    int id = TrajectId_;
    if (id == 0) {
        // The newest decision first; trajectories without one carry the empty date and come last.
        db::Query q(&FData->DBConnection);
        // Ident breaks a tie: of two trajectories with the same decision date, numbers 12 and 15,
        // number 15 is opened. A client without trajectories leaves id at 0, and OpenTraject is
        // then expected to find no row.
        if (FData->SetSQL(q, QStringLiteral("select Ident from uwvtraject where Client_Id = :C "
                                            "order by BeschikkingStart desc, Ident desc limit 1"),
                          {{QStringLiteral("C"), ClientId}}))
            id = q.FieldByName(kFrUwvTrajectIdent).AsInteger();
    }
    if (!OpenTraject(id)) {
        TrajectId = 0;
        // Only the answer 6 creates a trajectory, of kind 0. QTraject is empty here, so Insert
        // finds no commissioner or contact person to copy and stores 0 for both.
        if (FMess->Message(QStringLiteral("Er is voor deze client geen traject aanwezig. Wil je een traject aanmaken? "), 3, 1) == 6) {
            const int made = Insert(*QTraject, ClientId, 0);
            if (made) OpenTraject(made);
        }
        // Reached with no row when the user declined or the creation failed. The caller's return
        // procedure takes over and the page is not shown.
        if (!db::HasRows(QTraject)) {
            if (returnProc_) returnProc_();
            return;
        }
    }
    FData->SetSQL(*QClient, QStringLiteral("select * from clienten where Ident = :C"), {{QStringLiteral("C"), ClientId}});
    // The row is held in edit while the page is open, so the choices made in the header collect in
    // its buffer. Stop and ChangeKind post them.
    QTraject->Edit();
    FillOpdr();
    FillCP();
    // A missing client row or a missing k_Datum column gives an invalid date instead of an error,
    // so the reminder is shown either way.
    const QDate kcheck = db::HasRows(QClient) && QClient->FindField(QStringLiteral("k_Datum"))
                             ? QClient->FieldByName(QStringLiteral("k_Datum")).AsDate()
                             : QDate();
    LKindCheck->setText(QStringLiteral("Denk aan de kindcheck (laatst gedaan op ") + ui::DateInText(kcheck) +
                        QStringLiteral(") !"));
    FData->SetDocArea(kDocArea);
    LoadItems(true);
    LoadItems(false);
    OpenDocs();
    Traject = Int("Traject");
    filling_ = true;
    cbTraject->setCurrentIndex(cbTraject->findData(Traject));
    filling_ = false;
    ShowContact();
    ShowPlanTab();
    pcTraject->setCurrentWidget(TabDocumenten);
    FrUWVWorkFlow1->Start(nullptr, QTraject);
    show();
    // Set last: the tab change to Documenten above has then not run the currentChanged handler's
    // work a second time.
    Started = true;
}

// Closes the trajectory in a fixed order: the answer page, the workflow, then the host row. It
// returns false, with the page visible and usable again, when one of them cannot be stored while
// the row still exists. The caller must then not leave the page.
bool TFrUWVTraject::Stop() {
    // Hidden first, so a field still being typed hands its text to the row.
    hide();
    const bool started = Started;
    // Undoes the two things done so far: hiding the page and clearing Started. Without restoring
    // Started the visible page would ignore tab changes and choices of kind or contact person.
    auto refused = [this, started] {
        Started = started;
        show();
        return false;
    };
    // The answers first: each page writes only its own columns, the host row after it.
    if (!StopAnswers()) return refused();
    if (!db::HasRows(QTraject)) return true;
    Started = false;
    // A row removed at another workstation cannot be stored later: the page lets the user go.
    const auto gone = [this] { return uwv::RowGone(QStringLiteral("uwvtraject"), TrajectId); };
    // Stores the host row with the kind as the page knows it. A failure is logged and told to the
    // user here, so the code below only has to decide whether to stay or leave.
    const auto posted = [this] {
        try {
            if (!QTraject->InEditMode()) QTraject->Edit();
            QTraject->FieldByName(QStringLiteral("Traject")).SetAsInteger(Traject);
            QTraject->Post();
            return true;
        } catch (const std::exception& e) {
            uwv::LogError("TFrUWVTraject.Stop", e);
            FMess->Message(editdlg::NotSavedText(e), 1);
            return false;
        }
    };
    // A workflow that will not stop keeps the user here as long as the row exists. If the row is
    // gone, the workflow is stopped again with false as its last argument, and the post is skipped
    // because there is nothing left to post to. If the workflow did stop but the post fails, the
    // page again stays only while the row exists.
    if (!FrUWVWorkFlow1->Stop(nullptr, QTraject, true)) {
        if (!gone()) return refused();
        FrUWVWorkFlow1->Stop(nullptr, QTraject, false);
    } else if (!posted() && !gone()) {
        // The row keeps the change in its buffer: the workflow and the tab's answers take it up again.
        FrUWVWorkFlow1->Start(nullptr, QTraject);
        // StopAnswers has already ended the open answer page and cleared activeAnswers_, so this
        // call only starts the page of the current tab again.
        SwitchAnswers();
        return refused();
    }
    // QTraject and QClient are not closed, so a row can still be present in QTraject after Stop.
    // Handlers therefore have to test Started and not just HasRows.
    for (db::Query* q : {QDocs, QCP, QHoofdAct, QAct, QSpecHoofdAct, QSpecAct, QOpdr}) q->Close();
    return true;
}

// Follows the member Traject, so that must hold the new kind before the call. The page is moved
// off the plan tab before the tab is hidden; on a started page that move also stops the plan
// answers through currentChanged.
void TFrUWVTraject::ShowPlanTab() {
    const bool plan = HasPlanTab(Traject);
    if (!plan && pcTraject->currentWidget() == TabPlan) pcTraject->setCurrentWidget(TabDocumenten);
    pcTraject->setTabVisible(pcTraject->indexOf(TabPlan), plan);
}

// At most one answer page is active at a time, and with none active the result is true. On a
// refusal activeAnswers_ is kept, because SwitchAnswers needs it to find the tab to go back to.
bool TFrUWVTraject::StopAnswers() {
    bool stopped = true;
    if (activeAnswers_ == FrUWVPlanReports1) stopped = FrUWVPlanReports1->Stop();
    if (activeAnswers_ == FrUWVEindReports1) stopped = FrUWVEindReports1->Stop();
    if (activeAnswers_ == FrUWVRapport1) stopped = FrUWVRapport1->Stop();
    if (stopped) activeAnswers_ = nullptr;
    return stopped;
}

// Stops the answer page that was active and starts the one on the current tab. Calling it without
// a tab change restarts the same page, which ChangeKind uses to hand over a new kind. Tabs without
// answers, such as Documenten, leave activeAnswers_ null.
void TFrUWVTraject::SwitchAnswers() {
    if (!StopAnswers()) {
        // The refused answers stay on their tab, as typed.
        if (QWidget* tab = activeAnswers_->parentWidget(); tab && pcTraject->currentWidget() != tab) {
            // Going back to the tab would emit currentChanged and run this method again, which
            // would try the refused post a second time.
            const QSignalBlocker block(pcTraject);
            pcTraject->setCurrentWidget(tab);
        }
        return;
    }
    if (!db::HasRows(QTraject)) return;
    QWidget* tab = pcTraject->currentWidget();
    if (tab == TabPlan) {
        FrUWVPlanReports1->Start(TrajectId, Traject);
        activeAnswers_ = FrUWVPlanReports1;
    } else if (tab == TabEind) {
        FrUWVEindReports1->Start(TrajectId, Traject);
        activeAnswers_ = FrUWVEindReports1;
    } else if (tab == TabRapport) {
        FrUWVRapport1->Start(TrajectId, Traject);
        activeAnswers_ = FrUWVRapport1;
    }
}

// --- creating, re-kinding and deleting ---------------------------------------------------------

void TFrUWVTraject::WriteProductCodes(int Id, int Kind, int TrajectKeer) {
    // A TrajectKeer of 0 means the first trajectory of its kind. It affects only the start and end
    // codes; the other three follow from the kind alone. The kind and its codes go in one update,
    // so the row cannot hold a new kind with old codes.
    const bool first = TrajectKeer == 0;
    uwv::Must(FData->WriteQuery(QStringLiteral("update uwvtraject set Traject = :K, UWVProdCode = :S, EindProdCode = :E, "
                                          "GeenSProdCode = :G, BijstelProdCode = :B, TochSuccesProdCode = :T where Ident = :I"),
                           {{QStringLiteral("K"), Kind},
                            {QStringLiteral("S"), TFObj_UWV::TrajectToStartCode(Kind, first)},
                            {QStringLiteral("E"), TFObj_UWV::TrajectToEindCode(Kind, first)},
                            {QStringLiteral("G"), TFObj_UWV::TrajectToGeenSCode(Kind)},
                            {QStringLiteral("B"), TFObj_UWV::TrajectToBijstelCode(Kind)},
                            {QStringLiteral("T"), TFObj_UWV::TrajectTochSuccesCode(Kind)},
                            {QStringLiteral("I"), Id}}),
         "product codes");
}

// Creates a trajectory with its product codes, standard items and history line, and returns its
// Ident, or 0 after telling the user that it failed. Everything is written in one transaction,
// including what the caller adds through Records, so a failure halfway leaves no partial
// trajectory.
int TFrUWVTraject::Insert(db::Dataset& Q, int Client, int Kind, const std::function<void()>& Records) {
    if (!FData) return 0;
    // The row Q stands on supplies the commissioner and contact person, so a follow-up inherits
    // them. With an empty Q both become 0.
    const bool rows = db::HasRows(&Q);
    const int opdr = rows ? Q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger() : 0;
    const int cp = rows ? Q.FieldByName(QStringLiteral("CP_Id")).AsInteger() : 0;
    int id = 0;
    try {
        db::Transaction transaction(FData->DBConnection);
        int keer = 0;
        // Only kind 6 distinguishes a first trajectory from later ones. The count runs before the
        // insert, so the new row does not count itself: with no earlier one keer is 0, with one it
        // is 1, and with two or more it is still 1.
        if (Kind == 6) {
            db::Query q(&FData->DBConnection);
            uwv::Must(FData->SetSQL(q, QStringLiteral("select count(*) N from uwvtraject where Client_Id = :C and Traject = 6"),
                               {{QStringLiteral("C"), Client}}),
                 "kind 6 count");
            keer = q.FieldByName(QStringLiteral("N")).AsInteger() > 0 ? 1 : 0;
        }
        uwv::Must(FData->WriteQuery(QStringLiteral("insert into uwvtraject (Client_Id, Traject, TrajectKeer, Opdr_Id, CP_Id) "
                                              "values (:C, :K, :N, :O, :P)"),
                               {{QStringLiteral("C"), Client},
                                {QStringLiteral("K"), Kind},
                                {QStringLiteral("N"), keer},
                                {QStringLiteral("O"), opdr},
                                {QStringLiteral("P"), cp}}),
             "trajectory row");
        // Read straight after the insert, before the statements below add rows to other tables. A
        // key of 0 must stop the creation, or the codes and the standard items would be written
        // for trajectory 0.
        id = FData->GetLastIdent();
        uwv::Must(id > 0, "trajectory key");
        WriteProductCodes(id, Kind, keer);
        // Every current standard item of the kind starts chosen.
        for (bool hoofd : {true, false}) {
            const ItemTexts& t = Texts(hoofd);
            uwv::Must(FData->WriteQuery(QStringLiteral("insert into %1 (Client_Id, Traject_Id, Source_Id) select :C, :T, Ident "
                                                  "from %2 where Deleted = 0 and Traject = :K order by Nr, Oms")
                                       .arg(QLatin1String(t.link), QLatin1String(t.catalogue)),
                                   {{QStringLiteral("C"), Client}, {QStringLiteral("T"), id}, {QStringLiteral("K"), Kind}}),
                 "standard items");
        }
        uwv::Must(uwv::TrajectHistory(Client, uwv::TrajectLine(id, "toegevoegd."), kHistCat), "history line");
        uwv::WriteRecords(Records);
        transaction.Commit();
    } catch (const std::exception& e) {
        // The transaction object has left its scope by now, so the message does not hold the
        // transaction open while the user reads it.
        uwv::LogError("TFrUWVTraject.Insert", e);
        FData->FlushDeferredLog();
        FMess->Message(QStringLiteral("Het traject is niet aangemaakt."), 1);
        return 0;
    }
    FData->FlushDeferredLog();
    // Only a query that is already open is read again and moved to the new row; one that is closed
    // stays closed.
    if (Q.Active()) {
        TFData::ReFresh(Q);
        Q.Locate(kFrUwvTrajectIdent, id);
    }
    return id;
}

QString TFrUWVTraject::KindLockedText(const QString& FactNr) {
    return QStringLiteral("Het soort traject kan niet worden gewijzigd: er is een factuur voor dit traject gemaakt "
                          "(factuurnummer ") +
           FactNr + QStringLiteral("). De productcodes van de factuur komen uit dit traject.");
}

QString TFrUWVTraject::InvoicedText(const QString& FactNr) {
    return QStringLiteral("Dit UWV-traject kan niet worden verwijderd: er is een factuur voor gemaakt (factuurnummer ") +
           FactNr + QStringLiteral("). De facturen verwijzen naar dit traject.");
}

// Hands the shared deletion routine the parts specific to this product: the invoice check with its
// refusal text, and the steps that clear up. The hours are kept and only lose their link, limited
// to this product because the update also matches on Product. The trajectory row goes last, after
// what refers to it has been dealt with.
bool TFrUWVTraject::Delete(db::Dataset& Q) {
    return uwv::DeleteTraject(
        Q, "TFrUWVTraject.Delete", QStringLiteral("UWV-traject Verwijderen?"), [](int id) { return InvoiceNumberOf(id); },
        &InvoicedText, [](int id, int client) {
            uwv::Must(FData->WriteQuery(QStringLiteral("update logboek set Source_Id = 0 where Client_Id = :C and Product = :P "
                                                              "and Source_Id = :I"),
                                               {{QStringLiteral("C"), client}, {QStringLiteral("P"), Product}, {QStringLiteral("I"), id}}),
                             "hours detached");
            uwv::Must(EditDossierTaak().DelAllTraject(Product, id, client), "dossier tasks");
            uwv::Must(uwv::TrajectHistory(client, uwv::TrajectLine(id, "verwijderd."), kHistCat), "history line");
            uwv::Must(FData->WriteQuery(QStringLiteral("delete from uwvtraject where Ident = :I"), {{QStringLiteral("I"), id}}),
                             "trajectory row");
        });
}

void TFrUWVTraject::ChangeKind(int Kind) {
    // Choosing the present kind changes nothing, and a number outside 0 to kKinds - 1 is ignored.
    if (!Started || !db::HasRows(QTraject) || Kind == Traject || Kind < 0 || Kind >= uwv::kKinds) return;
    // The choices waiting in the buffer are stored first, because the row is read again further
    // down.
    if (QTraject->InEditMode()) QTraject->Post();
    const int keer = Int("TrajectKeer");
    // The e-invoice and the turnover reports read an invoice's product code through its
    // trajectory: with an invoice made the codes stay.
    QString invoiced;
    bool written = false;
    try {
        db::Transaction transaction(FData->DBConnection);
        // Checked inside the transaction that writes the codes, so the row lock keeps another
        // workstation from putting an invoice number on the trajectory between the check and the
        // update.
        invoiced = InvoiceNumberOf(TrajectId);
        if (invoiced.isEmpty()) {
            WriteProductCodes(TrajectId, Kind, keer);
            transaction.Commit();
            written = true;
        }
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVTraject.ChangeKind", e);
    }
    FData->FlushDeferredLog();
    if (!written) {
        // An empty invoiced here means that something failed, as an invoice that was found has
        // filled it. The two cases get different texts.
        FMess->Message(invoiced.isEmpty() ? editdlg::kNotSaved : KindLockedText(invoiced), 1);
        // The box already shows the kind the user picked, so it is put back to the kind still
        // stored. The post above ended edit mode, hence the Edit before returning.
        filling_ = true;
        cbTraject->setCurrentIndex(cbTraject->findData(Traject));
        filling_ = false;
        QTraject->Edit();
        return;
    }
    // Set first, since ShowPlanTab, LoadItems and SwitchAnswers below all read it.
    Traject = Kind;
    // The codes were written by a separate statement and not through QTraject, so its row still
    // holds the old ones until it is read again.
    TFData::ReFresh(*QTraject);
    QTraject->Edit();
    filling_ = true;
    cbTraject->setCurrentIndex(cbTraject->findData(Traject));
    filling_ = false;
    ShowPlanTab();
    LoadItems(true);
    LoadItems(false);
    FrUWVWorkFlow1->SetTraject(Traject);
    // Restarts the open answer page, if there is one, with the new kind.
    SwitchAnswers();
}

// --- commissioner and contact person -----------------------------------------------------------

void TFrUWVTraject::FillOpdr() {
    filling_ = true;
    uwv::FillOpdrBox(cbOpdr, *QOpdr, Int("Opdr_Id"));
    filling_ = false;
}

// The list depends on the commissioner, so it has to be filled again whenever Opdr_Id changes.
void TFrUWVTraject::FillCP() {
    filling_ = true;
    uwv::FillCPBox(cbCP, *QCP, Int("Opdr_Id"), Int("CP_Id"));
    filling_ = false;
}

// A contact person belongs to a commissioner, so both are cleared together. The boxes are refilled
// afterwards because they read the two values from the row.
void TFrUWVTraject::BClearOpdrClick() {
    SetInt("Opdr_Id", 0);
    SetInt("CP_Id", 0);
    FillOpdr();
    FillCP();
    ShowContact();
}

void TFrUWVTraject::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_UWV_re-integratie#Traject_invullen"));
}

// Called by the workflow. The document is stored only on the answer 6.
void TFrUWVTraject::SaveDoc(int Category, const QString& Title) {
    if (!db::HasRows(QTraject) || FMess->Message(QStringLiteral("Document ") + Title + QStringLiteral(" opslaan?"), 3, 1) != 6) return;
    uwv::InsertDoc(*QDocs, ClientId, TrajectId, kDocs, Category);
}

// Makes a follow-up of the same kind for the same client. The text is put together before Insert
// opens its transaction, and the lambda may hold it by reference because Insert runs the lambda
// before it returns.
void TFrUWVTraject::NewTraject() {
    if (!Started || !db::HasRows(QTraject)) return;
    if (!FNotes) {
        FNotes = new TFNotes;
        FNotes->Init();
    }
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString text = QStringLiteral("Nieuw vervolgtraject: Er is een nieuw UWV-vervolgtraject aangemaakt voor client ") +
                         FCvsComProc->GetClientName(ClientId) + QStringLiteral(" controleer de caseload.");
    // The notification is stored with the follow-up or not at all.
    Insert(*QTraject, ClientId, Traject, [this, &text] {
        FNotes->InsertMelding(3, 0, 68, ClientId, 0, QDateTime(QDate::currentDate(), QTime(0, 0)), text);
    });
}

// --- main activities and activities -------------------------------------------------------------

void TFrUWVTraject::LoadItems(bool Hoofd) {
    if (!FData) return;
    const ItemTexts& t = Texts(Hoofd);
    db::Query& q = Hoofd ? *QHoofdAct : *QAct;
    // The trajectory condition stands in the join and not in the where clause, which would drop
    // the items that are not chosen. With items 4 and 7 in the catalogue and a link row for 7
    // only, both come back: 4 with an empty Source_Id, 7 with Source_Id 7.
    FData->SetSQL(q,
                  QStringLiteral("select c.Ident, c.Oms, c.Nr, l.Source_Id from %1 c left join %2 l on l.Source_Id = c.Ident "
                                 "and l.Traject_Id = :T where c.Traject = :K order by c.Nr, c.Oms")
                      .arg(QLatin1String(t.catalogue), QLatin1String(t.link)),
                  {{QStringLiteral("T"), TrajectId}, {QStringLiteral("K"), Traject}});
    (Hoofd ? HoofdActTree1 : ActTree1)->ShowItems(q, QString::fromUtf8(t.treeTitle));
    db::Query& spec = Hoofd ? *QSpecHoofdAct : *QSpecAct;
    // Specific items live in the same link table as the chosen standard ones. They have no
    // catalogue row, which Source_Id 0 marks.
    FData->SetSQL(spec,
                  QStringLiteral("select * from %1 where Traject_Id = :T and Source_Id = 0 order by Item").arg(QLatin1String(t.link)),
                  {{QStringLiteral("T"), TrajectId}});
}

void TFrUWVTraject::SelectItemsClick(bool Hoofd) {
    if (!db::HasRows(QTraject)) return;
    if (!FSelectItem) FSelectItem = new TFSelectItem;
    const ItemTexts& t = Texts(Hoofd);
    // The two lists pair up by position: Traject_Id gets TrajectId and Client_id gets ClientId.
    // The tab is loaded again only when Select returns true.
    if (FSelectItem->Select(Hoofd ? *QHoofdAct : *QAct, QString::fromUtf8(t.selectTitle), QLatin1String(t.link),
                            {QStringLiteral("Traject_Id"), QStringLiteral("Client_id")}, {TrajectId, ClientId},
                            TFrItems::NoProduct))
        LoadItems(Hoofd);
}

void TFrUWVTraject::SpecItemAdd(bool Hoofd) {
    // A specific item is stored with the trajectory's number, so there must be a trajectory first.
    if (!db::HasRows(QTraject)) return;
    if (!FEditText) FEditText = new TFEditText;
    db::Query& spec = Hoofd ? *QSpecHoofdAct : *QSpecAct;
    if (FEditText->InsertItem(spec, TrajectId, ClientId, QStringLiteral("Traject_Id"), QStringLiteral("Item"),
                              QString::fromUtf8(Texts(Hoofd).item), TFrItems::NoProduct))
        FData->RefreshLocate(spec, kFrUwvTrajectIdent);
}

void TFrUWVTraject::SpecItemEdit(bool Hoofd) {
    if (!FEditText) FEditText = new TFEditText;
    db::Query& spec = Hoofd ? *QSpecHoofdAct : *QSpecAct;
    if (FEditText->Edit(spec, QStringLiteral("Item"), QString::fromUtf8(Texts(Hoofd).item))) FData->RefreshLocate(spec, kFrUwvTrajectIdent);
}

void TFrUWVTraject::SpecItemDelete(bool Hoofd) {
    if (!FEditText) FEditText = new TFEditText;
    FEditText->Delete(Hoofd ? *QSpecHoofdAct : *QSpecAct, QString::fromUtf8(Texts(Hoofd).item));
}
