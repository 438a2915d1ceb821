// TFrJobCoachingPlan: the job-coaching plan page; TFEditJobRichText: the large rich-text editor.
#include "trajectories/jobcoaching/fr_job_plan.h"

#include "core/data/data_module.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_text.h"
#include "core/ui/fr_items.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_rich_text_edit.h"
#include "trajectories/jobcoaching/job_coaching_rep.h"
#include "trajectories/jobcoaching/job_plan.h"
#include "hours/fr_medw_uren.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

// Shows and edits the job-coaching plan of one trajectory, together with a modal editor for its
// long texts. Start borrows the trajectory and job queries from the caller, binds the controls to
// them and opens four item queries for the client: standard and specific, each for goals and
// activities. Standard items appear as read-only text and specific ones in grids, and one set of
// methods serves both kinds through the flag Act. Stop commits what is being typed, posts the job
// row and closes the item queries. Printing runs between a stop and a new start, so the report
// works from stored data.
TFEditJobRichText* FEditJobRichText = nullptr;

namespace {

// Passed to IsBevoegd; a user who lacks this right gets the page with ReadOnly set.
constexpr int kJobPlanRight = 27;
// Both the selection of standard items and the adding of specific ones pass this as their product,
// so the two calls stay alike.
constexpr int kJobPlanNoProduct = 99;
const QString kJobPlanHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");
const QString kJobPlanIdent = QStringLiteral("Ident");

// Gives a dialog that is made on first use and then kept for every later call. The parameter is a
// reference to the pointer, so the new object lands in the global itself. It is made without a
// parent, so no page destroys it when closing.
template <class T>
T& JobPlanObj(T*& global) {
    if (!global) global = new T;
    return *global;
}

QGroupBox* JobPlanGroup(const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    // Constructed with the group as parent, the layout installs itself there; callers rely on that
    // when they use g->layout().
    new QVBoxLayout(g);
    return g;
}

}  // namespace

// --- the large rich-text editor --------------------------------------------------------------------

TFEditJobRichText::TFEditJobRichText(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditJobRichText"));
    resize(640, 480);
    ERich = new ui::DBRichTextEdit(this);
    ERich->setObjectName(QStringLiteral("ERich"));
    // DS belongs to this form and has a dataset only while EditDSField runs, so the one shared
    // editor can serve different fields in turn.
    ERich->SetDataSource(&DS);
    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ERich, 1);
    layout->addLayout(buttons);
}

// Edits one text field of the source's current row in a modal window. The result is true only when
// the user accepted and the row was stored; no rows, a refused save or a cancel all give false.
bool TFEditJobRichText::EditDSField(db::DataSource* Source, const QString& Field, const QString& Titel) {
    db::Dataset* ds = Source ? Source->DataSet() : nullptr;
    if (!db::HasRows(ds)) return false;
    setWindowTitle(Titel);
    const bool wasEditing = ds->InEditMode();
    // Changes already pending are stored first, so that the Cancel below drops only what was typed
    // in this window and not the caller's other edits. If that save is refused the window does not
    // open.
    if (wasEditing && !editdlg::Save(*ds)) return false;
    const QVariant old = ds->FieldByName(Field).Value();
    DS.SetDataSet(ds);
    ERich->SetDataField(Field);
    ShowModal();
    bool stored = false;
    if (Accept) {
        // The text is handed to the row before the check for edit mode. If the row is not being
        // edited after that, there is nothing to post and it counts as stored.
        ERich->CommitEdit();
        stored = !ds->InEditMode() || editdlg::Save(*ds);
    } else if (ds->InEditMode()) {
        ds->Cancel();
    }
    // Unbound again in every case, so the hidden editor does not keep following the caller's
    // dataset.
    ERich->SetDataField(QString());
    DS.SetDataSet(nullptr);
    (void)old;
    // Saving or cancelling ends edit mode. The plan page keeps its job row in edit mode while it
    // is open, so the state found on entry is restored here.
    if (wasEditing && db::HasRows(ds) && !ds->InEditMode()) ds->Edit();
    return stored && Accept;
}

// --- the plan page ---------------------------------------------------------------------------------

TFrJobCoachingPlan::TFrJobCoachingPlan(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrJobCoachingPlan1"));
    QDoel = new db::Query(this);
    QAct = new db::Query(this);
    QSpecDoel = new db::Query(this);
    QSpecAct = new db::Query(this);
    // Only the specific items get a source, since they are shown in grids. QDoel and QAct are read
    // by FillMemos and need none.
    DSSpecDoel.SetDataSet(QSpecDoel);
    DSSpecAct.SetDataSet(QSpecAct);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    auto* body = new QWidget(ScrollBox);
    auto* v = new QVBoxLayout(body);
    auto* caption = new QLabel(QStringLiteral(" Jobcoaching trajectplan"), body);
    caption->setStyleSheet(QStringLiteral("font-weight: bold"));
    v->addWidget(caption);

    PTraject = new QWidget(body);
    PTraject->setObjectName(QStringLiteral("PTraject"));
    auto* grid = new QGridLayout(PTraject);
    grid->setContentsMargins(0, 0, 0, 0);
    cbOpdr = new ui::DBLookupComboBox(PTraject);
    cbOpdr->setObjectName(QStringLiteral("cbOpdr"));
    // DSTraject, DSOpdr and DSJob are still empty here; Start connects them to the queries it is
    // given and to the list of commissioners.
    cbOpdr->SetDataSource(&DSTraject);
    cbOpdr->SetDataField(QStringLiteral("Opdr_Id"));
    cbOpdr->SetListSource(&DSOpdr);
    cbOpdr->SetKeyField(kJobPlanIdent);
    cbOpdr->SetListField(QStringLiteral("Naam"));
    BOpdr = new QToolButton(PTraject);
    BOpdr->setObjectName(QStringLiteral("BOpdr"));
    BOpdr->setText(QStringLiteral("..."));
    BOpdr->setToolTip(QStringLiteral("Opdrachtgever kiezen"));
    BOpdrClear = new QToolButton(PTraject);
    BOpdrClear->setObjectName(QStringLiteral("BOpdrClear"));
    BOpdrClear->setText(QStringLiteral("X"));
    BOpdrClear->setToolTip(QStringLiteral("Opdrachtgever leegmaken"));
    EOfferte = new ui::DBEdit(PTraject);
    EOfferte->setObjectName(QStringLiteral("EOfferte"));
    EOfferte->SetDataSource(&DSJob);
    EOfferte->SetDataField(QStringLiteral("OfferteBedrag"));
    EOfferte->setMaximumWidth(120);
    EOfferte->installEventFilter(this);
    auto* opdrRow = new QHBoxLayout;
    opdrRow->addWidget(cbOpdr, 1);
    opdrRow->addWidget(BOpdr);
    opdrRow->addWidget(BOpdrClear);
    grid->addWidget(new QLabel(QStringLiteral("Opdrachtgever:"), PTraject), 0, 0);
    grid->addLayout(opdrRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Offerte bedrag: "), PTraject), 1, 0);
    grid->addWidget(EOfferte, 1, 1, Qt::AlignLeft);
    auto* info = JobPlanGroup(QStringLiteral("Jobcoaching traject informatie"), body);
    info->layout()->addWidget(PTraject);
    v->addWidget(info);

    auto* reason = JobPlanGroup(QStringLiteral("Aanleiding jobcoaching"), body);
    EAanleiding = new ui::DBRichTextEdit(reason);
    EAanleiding->setObjectName(QStringLiteral("EAanleiding"));
    EAanleiding->SetDataSource(&DSJob);
    EAanleiding->SetDataField(QStringLiteral("Aanleiding"));
    EAanleiding->setToolTip(kJobPlanHint);
    EAanleiding->setMinimumHeight(90);
    reason->layout()->addWidget(EAanleiding);
    v->addWidget(reason);

    auto* progress = JobPlanGroup(QStringLiteral("Voortgangsrapportage / Eindrapportage"), body);
    EVoortgang = new ui::DBEdit(progress);
    EVoortgang->setObjectName(QStringLiteral("EVoortgang"));
    EVoortgang->SetDataSource(&DSJob);
    EVoortgang->SetDataField(QStringLiteral("VoortgangOms"));
    progress->layout()->addWidget(EVoortgang);
    v->addWidget(progress);

    // Builds one block with a button, a text box, a grid and a menu, and is called twice: false
    // makes the goals, true the activities. At the end the widgets are stored in the members of
    // that kind.
    auto items = [&](bool act) {
        const QString what = act ? QStringLiteral("activiteiten") : QStringLiteral("doelen");
        auto* g = JobPlanGroup(QStringLiteral("Jobcoaching ") + what, body);
        auto* head = new QHBoxLayout;
        head->addWidget(new QLabel(QStringLiteral("Standaard jobcoaching ") + what, g));
        auto* sel = new QPushButton(QStringLiteral("Selecteer"), g);
        sel->setObjectName(act ? QStringLiteral("BSelAct") : QStringLiteral("BSelDoel"));
        head->addWidget(sel);
        head->addStretch();
        // The cast holds because JobPlanGroup always installs a QVBoxLayout; addLayout is not
        // available on the QLayout that layout() returns.
        static_cast<QVBoxLayout*>(g->layout())->addLayout(head);
        auto* memo = new QPlainTextEdit(g);
        memo->setObjectName(act ? QStringLiteral("MStdAct") : QStringLiteral("MStdDoel"));
        memo->setReadOnly(true);
        memo->setMaximumHeight(90);
        g->layout()->addWidget(memo);
        g->layout()->addWidget(new QLabel(QStringLiteral("Specifieke jobcoaching ") + what, g));
        auto* list = new ui::DBGrid(g);
        list->setObjectName(act ? QStringLiteral("GSpecAct") : QStringLiteral("GSpecDoel"));
        list->SetDataSource(act ? &DSSpecAct : &DSSpecDoel);
        list->AddColumn(QStringLiteral("Item"), act ? QStringLiteral("Activiteit") : QStringLiteral("Doel"), 400);
        list->setMaximumHeight(110);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        g->layout()->addWidget(list);
        auto* menu = new QMenu(this);
        menu->setObjectName(act ? QStringLiteral("MenuAct") : QStringLiteral("MenuDoel"));
        const QString noun = act ? QStringLiteral("Activiteit") : QStringLiteral("Doel");
        // These handlers run long after this lambda has returned, so they capture act, and further
        // down list and menu, by value.
        connect(menu->addAction(noun + QStringLiteral(" toevoegen")), &QAction::triggered, this, [this, act] { SpecAdd(act); });
        connect(menu->addAction(noun + QStringLiteral(" wijzigen")), &QAction::triggered, this, [this, act] { SpecEdit(act); });
        connect(menu->addAction(noun + QStringLiteral(" verwijderen")), &QAction::triggered, this, [this, act] { SpecDelete(act); });
        // The signal gives a position relative to the widget, while popup expects screen
        // coordinates.
        connect(list, &QWidget::customContextMenuRequested, this, [list, menu](const QPoint& p) { menu->popup(list->mapToGlobal(p)); });
        connect(list, &ui::DBGrid::rowDoubleClicked, this, [this, act](int) { SpecEdit(act); });
        connect(sel, &QPushButton::clicked, this, [this, act] { SelectStandard(act); });
        v->addWidget(g);
        (act ? BSelAct : BSelDoel) = sel;
        (act ? MStdAct : MStdDoel) = memo;
        (act ? GSpecAct : GSpecDoel) = list;
        (act ? MenuAct : MenuDoel) = menu;
    };
    items(false);
    items(true);

    BPrint = new QPushButton(QStringLiteral("Printen"), body);
    BPrint->setObjectName(QStringLiteral("BPrintPlan"));
    BPrint->setToolTip(QStringLiteral("Jobcoaching-plan printen"));
    auto* printRow = new QHBoxLayout;
    printRow->addStretch();
    printRow->addWidget(BPrint);
    v->addLayout(printRow);
    v->addStretch();
    ScrollBox->setWidget(body);
    // The wheel events of a scroll area arrive at its viewport, so the filter has to sit there and
    // not on ScrollBox; eventFilter compares against the same widget.
    ScrollBox->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);

    connect(BOpdr, &QToolButton::clicked, this, &TFrJobCoachingPlan::PickOpdr);
    connect(BOpdrClear, &QToolButton::clicked, this, &TFrJobCoachingPlan::ClearOpdr);
    connect(BPrint, &QPushButton::clicked, this, &TFrJobCoachingPlan::Print);
    connect(EAanleiding, &ui::DBRichTextEdit::DoubleClicked, this, [this] {
        if (EAanleiding->isReadOnly() || !db::HasRows(QJob)) return;
        // Text still in the small editor must be in the row first, because the large editor starts
        // by saving that row and then shows the field from it.
        EAanleiding->CommitEdit();
        JobPlanObj(FEditJobRichText).EditDSField(&DSJob, QStringLiteral("Aanleiding"), QStringLiteral("Aanleiding jobcoaching"));
    });
}

// Prepares what does not depend on a trajectory: the connection of the four item queries, which
// OpenItems needs, and the look of the page for the user's rights.
void TFrJobCoachingPlan::Init() {
    ui::Frame::Init();
    if (FData)
        for (db::Query* q : {QDoel, QAct, QSpecDoel, QSpecAct}) q->SetConnection(&FData->DBConnection);
    ReadOnly = FUser && !FUser->IsBevoegd(kJobPlanRight);
    const QString blue = QStringLiteral("background-color: rgb(228, 241, 252)");
    PTraject->setEnabled(!ReadOnly);
    for (QWidget* w : std::initializer_list<QWidget*>{cbOpdr, EOfferte}) w->setStyleSheet(ReadOnly ? blue : QString());
}

// Keeps pointers to both queries without owning them, so they must stay alive while the page is in
// use. Either may be empty: its source then gets no dataset.
void TFrJobCoachingPlan::Start(db::Query& Traject, db::Query& Job) {
    ui::Frame::Start();
    QTraject = &Traject;
    QJob = &Job;
    ScrollBox->verticalScrollBar()->setValue(0);
    // The right is checked again at each opening, so the page follows the user's rights at that
    // moment and not those at Init.
    ReadOnly = FUser && !FUser->IsBevoegd(kJobPlanRight);
    PTraject->setEnabled(!ReadOnly);
    DSTraject.SetDataSet(db::HasRows(QTraject) ? QTraject : nullptr);
    DSJob.SetDataSet(db::HasRows(QJob) ? QJob : nullptr);
    // Only the job row goes into edit mode right away; PickOpdr and ClearOpdr do this for the
    // trajectory row when they need it.
    if (db::HasRows(QJob) && !QJob->InEditMode()) QJob->Edit();
    if (FData && FData->QOpdr) {
        FData->SetSQL(*FData->QOpdr, QStringLiteral("Select * from opdrachtgevers where (active=true) order by naam"));
        DSOpdr.SetDataSet(FData->QOpdr);
        cbOpdr->RefreshList();
    }
    // ClId 0 stands for no trajectory. SelectStandard and SpecAdd refuse to work with it, so no
    // items are made without a client.
    ClId = db::HasRows(QTraject) ? QTraject->FieldByName(QStringLiteral("Client_Id")).AsInteger() : 0;
    // The order matters: the memos are filled from the queries that OpenItems has just opened.
    OpenItems();
    FillMemos();
    started_ = true;
}

bool TFrJobCoachingPlan::Stop() {
    if (!started_) return true;
    started_ = false;
    bool stored = true;
    // Pending input is committed before the check below, so that the save includes the last field
    // being typed in.
    for (ui::PendingEdit* e : std::initializer_list<ui::PendingEdit*>{EOfferte, EAanleiding, EVoortgang}) e->CommitEdit();
    if (db::HasRows(QJob) && QJob->InEditMode()) stored = editdlg::Save(*QJob) && stored;
    // The controls are released from the caller's queries, which stay open; only the four item
    // queries belong to this page and are closed.
    DSJob.SetDataSet(nullptr);
    DSTraject.SetDataSet(nullptr);
    for (db::Query* q : {QDoel, QAct, QSpecDoel, QSpecAct}) q->Close();
    ui::Frame::Stop();
    return stored;
}

// Reopens all four item lists for ClId. Reopening loses the current row, so a caller can pass the
// Ident to return to; 0 leaves the cursor alone. After adding activity 12, SpecAdd calls
// OpenItems(0, 12) and only the activities grid is repositioned.
void TFrJobCoachingPlan::OpenItems(int LocateDoel, int LocateAct) {
    if (!FData) return;
    const db::Params p{{QStringLiteral("C"), ClId}};
    FData->SetSQL(*QDoel, jobplan::StandardSql(false), p);
    FData->SetSQL(*QAct, jobplan::StandardSql(true), p);
    FData->SetSQL(*QSpecDoel, jobplan::SpecificSql(false), p);
    FData->SetSQL(*QSpecAct, jobplan::SpecificSql(true), p);
    if (LocateDoel) QSpecDoel->Locate(kJobPlanIdent, LocateDoel);
    if (LocateAct) QSpecAct->Locate(kJobPlanIdent, LocateAct);
}

void TFrJobCoachingPlan::FillMemos() {
    // A query that is not open, as when there is no data module, gives an empty box instead of
    // being read.
    MStdDoel->setPlainText(QDoel->Active() ? TFrItems::GetItems(*QDoel) : QString());
    MStdAct->setPlainText(QAct->Active() ? TFrItems::GetItems(*QAct) : QString());
}

void TFrJobCoachingPlan::SelectStandard(bool Act) {
    if (!started_ || ClId == 0 || !FData) return;
    db::Query* q = Act ? QAct : QDoel;
    // The list is read afresh before the dialog opens, so it starts from what is stored now.
    FData->SetSQL(*q, jobplan::StandardSql(Act), {{QStringLiteral("C"), ClId}});
    const QString title = Act ? QStringLiteral("Selecteer Standaard jobcoaching activiteiten")
                              : QStringLiteral("Selecteer Standaard jobcoaching doelen");
    // The two lists run in parallel: Report_Id gets 0 and Client_id gets ClId. The memos are
    // refilled only when the dialog reports success, and from the same query it was given.
    if (JobPlanObj(FSelectItem).Select(*q, title, jobplan::ItemTable(Act), {QStringLiteral("Report_Id"), QStringLiteral("Client_id")},
                                       {0, ClId}, kJobPlanNoProduct))
        FillMemos();
}

// Adds a specific goal or activity for the client, with 0 as its Report_Id, just as SelectStandard
// does for the standard items.
void TFrJobCoachingPlan::SpecAdd(bool Act) {
    if (!started_ || ClId == 0) return;
    db::Query* q = Act ? QSpecAct : QSpecDoel;
    if (JobPlanObj(FEditText).InsertItem(*q, 0, ClId, QStringLiteral("Report_Id"), QStringLiteral("Item"),
                                         Act ? QStringLiteral("Activiteit") : QStringLiteral("Doel"), kJobPlanNoProduct)) {
        // The Ident is taken from the query's current row right after the insert, before OpenItems
        // reopens the query and moves the cursor.
        const int id = db::HasRows(q) ? q->FieldByName(kJobPlanIdent).AsInteger() : 0;
        OpenItems(Act ? 0 : id, Act ? id : 0);
    }
}

void TFrJobCoachingPlan::SpecEdit(bool Act) {
    db::Query* q = Act ? QSpecAct : QSpecDoel;
    if (!db::HasRows(q)) return;
    // Remembered before the dialog so that the same row can be found again after the lists are
    // reopened.
    const int id = q->FieldByName(kJobPlanIdent).AsInteger();
    if (JobPlanObj(FEditText).Edit(*q, QStringLiteral("Item"), Act ? QStringLiteral("Activiteit") : QStringLiteral("Doel")))
        OpenItems(Act ? 0 : id, Act ? id : 0);
}

void TFrJobCoachingPlan::SpecDelete(bool Act) {
    db::Query* q = Act ? QSpecAct : QSpecDoel;
    if (!db::HasRows(q)) return;
    // The row is gone after a successful delete, so the lists are reopened without an Ident to
    // look for.
    if (JobPlanObj(FEditText).Delete(*q, Act ? QStringLiteral("Activiteit") : QStringLiteral("Doel"))) OpenItems();
}

void TFrJobCoachingPlan::PickOpdr() {
    if (ReadOnly || !db::HasRows(QTraject)) return;
    // The commissioner picker of the trajectories, as the program registered it; 0 when cancelled.
    const auto& pick = TFrMedwUrenReg::Activities.SelectRelation;
    // The commissioner is part of the trajectory row and not of the job row, so the choice goes
    // into QTraject. It is not posted here.
    const int id = pick ? pick(false) : 0;
    if (!QTraject->InEditMode()) QTraject->Edit();
    QTraject->FieldByName(QStringLiteral("Opdr_Id")).SetAsInteger(id);
}

// Removes the commissioner by writing 0 to the trajectory row, under the same conditions as
// PickOpdr.
void TFrJobCoachingPlan::ClearOpdr() {
    if (ReadOnly || !db::HasRows(QTraject)) return;
    if (!QTraject->InEditMode()) QTraject->Edit();
    QTraject->FieldByName(QStringLiteral("Opdr_Id")).SetAsInteger(0);
}

// Stops the page, prints the job row and starts the page again. StopAll and StartAll, when set,
// take the place of this page's own Stop and Start, so that a surrounding frame can take part.
void TFrJobCoachingPlan::Print() {
    if (!started_ || !QJob || !QTraject) return;
    db::Query& traject = *QTraject;
    db::Query& job = *QJob;
    // Stopping posts the pending changes, so the report prints what is stored. When that fails
    // nothing is printed.
    if (!(StopAll ? StopAll() : Stop())) return;
    {
        // The inner block destroys the report before the page starts again and puts the job row
        // back in edit mode.
        TFJobCoachingplanRep rep;
        rep.Print(job);
    }
    if (StartAll) StartAll();
    else Start(traject, job);
}

// Returning true marks the wheel event as handled and keeps Qt from scrolling as well. When
// VertScrollBox declines, and for all other events, the base class decides.
bool TFrJobCoachingPlan::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched == ScrollBox->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (TFCvsComProc::VertScrollBox(ScrollBox, wheel->globalPosition().toPoint(), wheel->angleDelta().y())) return true;
    }
    return ui::Frame::eventFilter(watched, event);
}
