// TFTakenManager and the window-side steps of TFTakenDef (Start and the repeat rebuilds).
#include "tasks/taken_manager.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_search.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "tasks/dossier_taak_afh.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/task_sql.h"
#include "tasks/taken_def.h"
#include "tasks/taken_rep.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The red, green and blue serve as text colours in both lists, while orange is used for tasks
// alone. kSelected and kPlanned are backgrounds, so a selected or planned row keeps the text
// colour that tells its state.
const QColor kTakenManagerRed(255, 81, 81);
const QColor kTakenManagerGreen(0, 128, 0);
const QColor kTakenManagerBlue(13, 83, 134);
const QColor kOrange(186, 160, 16);
const QColor kSelected(113, 187, 242);
const QColor kPlanned(179, 216, 247);

// Builds the task list query for one product, client and trajectory. The employee (m), team (tm)
// and completer (g) come in by left joins, so a task without one of them still shows. Because t.*
// is selected, Active, Gereed, Planned and Repeat_Id are at hand for the colours and the menu
// although the grid has no column for them. Active tasks come first, then by date, with urgent
// ones ahead on the same day.
QString TaskListSql() {
    return QStringLiteral("select t.*, ") + tasksql::LongStatus(QStringLiteral("t")) +
           QStringLiteral(
               " as Status,"
               " if(t.Active <> 0 and t.Gereed <> 0, date_format(t.GereedDatum, '%d-%m-%Y'), '') as StrGereed,"
               " if(t.Urgent <> 0, 'Ja', '') as StrUrgent, ") +
           tasksql::FullName(QStringLiteral("g")) + QStringLiteral(" as GereedName, ") +
           tasksql::Wanneer(QStringLiteral(" t.o.v. aanmelddatum")) + QStringLiteral(" as strWanneer, ") +
           tasksql::Wie(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("tm")) +
           QStringLiteral(" as StrWie, coalesce(tm.Naam, '') as TeamNaam from dossier_taken t"
                          " left join medewerkers m on m.Ident = t.Medw_Id left join teams tm on tm.Ident = t.Team_Id"
                          " left join medewerkers g on g.Ident = t.GereedMedw_Id"
                          " where t.Product = :P and t.Client_Id = :C and t.Traject_Id = :T"
                          " order by t.Active desc, t.Datum, t.Urgent desc, t.Nr, t.Omschrijving");
}

}  // namespace

// --- the engine steps of the window --------------------------------------------------------------

TFTakenDef::~TFTakenDef() { delete window_; }

// Sets Current and TrajectId and loads the tasks that go with them; Recalc and the rebuild steps
// work on that state, so this has to run before them. When it returns false, the assignments here
// have not been made and no tasks were loaded.
bool TFTakenDef::UseTraject(int Id) {
    for (const Traject& t : Trajects) {
        if (t.Ident == Id) {
            Current = t;
            TrajectId = Id;
            OpenAllTasks();
            return true;
        }
    }
    // OpenTraject leaves its single result in Trajects, so the open list is kept aside and put
    // back whether or not the key was found. Without this, the list behind the window would shrink
    // to one trajectory.
    const QVector<Traject> list = Trajects;
    const bool found = OpenTraject(Id);
    if (found) {
        Current = Trajects.first();
        TrajectId = Id;
        OpenAllTasks();
    }
    Trajects = list;
    return found;
}

// The tasks are read again first, because the dialogs and the delete statements here change the
// table directly and the rows in memory would be stale.
void TFTakenDef::Recalc() {
    OpenAllTasks();
    RunCurrent();
}

// Only open copies go: the head itself (Ident equal to HeadId) and completed copies stay. With
// head 10, completed copy 11 and open copy 12, just 12 is deleted, and Recalc then fills the group
// again.
void TFTakenDef::RebuildRepeats(int HeadId) {
    if (!FData) return;
    FData->WriteQuery(QStringLiteral("delete from dossier_taken where Repeat_Id = :H and Ident <> :H and Gereed = 0"),
                      {{QStringLiteral("H"), HeadId}});
    Recalc();
}

// Does for all groups of the current trajectory what RebuildRepeats does for one. Repeat_Id 0
// leaves out the tasks without repetition, and Repeat_Id equal to Ident leaves out the heads,
// which are needed to generate new copies.
void TFTakenDef::RebuildAllRepeats() {
    if (!FData) return;
    FData->WriteQuery(QStringLiteral("delete from dossier_taken where Repeat_Id <> 0 and Repeat_Id <> Ident and Gereed = 0 and"
                                     " Product = :P and Traject_Id = :T and Client_Id = :C"),
                      {{QStringLiteral("P"), Product}, {QStringLiteral("T"), TrajectId}, {QStringLiteral("C"), ClientId}});
    Recalc();
}

// The changed date must already be stored, since the query compares with the task's row in the
// table. TaskId must belong to a repeat group, as the copies are matched by equal Repeat_Id. Say
// copies 11, 12 and 13 fall on the 8th, 15th and 22nd and 12 is moved to the 17th: open copy 13 is
// deleted, while 11 and 12 stay.
void TFTakenDef::ShiftRepeats(int TaskId) {
    if (!FData) return;
    // The group's open copies after the changed task go; the group is filled again from its
    // latest task up to the trajectory's end.
    FData->WriteQuery(QStringLiteral("delete c from dossier_taken c join dossier_taken t on t.Ident = :I where c.Repeat_Id = t.Repeat_Id"
                                     " and c.Ident <> c.Repeat_Id and c.Gereed = 0 and c.Datum > t.Datum and c.Ident <> t.Ident"),
                      {{QStringLiteral("I"), TaskId}});
    Recalc();
}

// The three keys are set before the list is opened, because OpenTrajectList takes no arguments and
// works from these fields.
void TFTakenDef::Start(bool Afh, int ClientId_, int Product_, int TrajectId_) {
    ClientId = ClientId_;
    Product = Product_;
    TrajectId = TrajectId_;
    if (!OpenTrajectList()) {
        if (FMess) FMess->Message(QStringLiteral("Geen traject gevonden?"), 1);
        return;
    }
    // The window is made once without a parent and reused by later calls, so the destructor of
    // TFTakenDef has to delete it.
    if (!window_) window_ = new TFTakenManager(*this);
    // Run returns only after the modal window is closed; the task rows held in memory are not
    // needed after that and are dropped.
    static_cast<TFTakenManager*>(window_)->Run(Afh);
    tasks_.clear();
}

// --- the window ------------------------------------------------------------------------------------------

TFTakenManager::TFTakenManager(TFTakenDef& def, QWidget* parent) : ui::Form(parent), def_(def) {
    setObjectName(QStringLiteral("TFTakenDef"));
    ResizeWithinScreen(1244, 524);
    // The trajectories are held in memory and filled by FillTrajects from the engine's list; the
    // field order here must match the order of the values appended there.
    MTrajects = new db::MemTable(this);
    MTrajects->AddField(QStringLiteral("Ident"), db::FieldType::Integer);
    MTrajects->AddField(QStringLiteral("IntakeDate"), db::FieldType::Date);
    MTrajects->AddField(QStringLiteral("BeginDate"), db::FieldType::Date);
    MTrajects->AddField(QStringLiteral("EndDate"), db::FieldType::Date);
    MTrajects->AddField(QStringLiteral("Oms"), db::FieldType::String, 255);
    DSTrajects.SetDataSet(MTrajects);
    // The list query joins several tables, so the table and key that edits are written to are
    // named explicitly.
    QTaken = new db::Query(this);
    QTaken->SetUpdateTable(QStringLiteral("dossier_taken"));
    QTaken->SetKeyFields(QStringLiteral("Ident"));
    DSTaken.SetDataSet(QTaken);

    GridTrajects = new ui::DBGrid(this);
    GridTrajects->setObjectName(QStringLiteral("DBGridInd"));
    GridTrajects->SetDataSource(&DSTrajects);
    GridTrajects->AddColumn(QStringLiteral("Ident"), QStringLiteral("Ref. nr."), 60);
    GridTrajects->AddColumn(QStringLiteral("IntakeDate"), QStringLiteral("AanmeldDatum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    GridTrajects->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Trajectstart"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    GridTrajects->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Trajecteind"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    GridTrajects->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 500);
    // Drops are accepted by the object name of the source grid, so this text must stay equal to
    // the name given to GridTaken below.
    GridTrajects->SetAcceptDropsFrom({QStringLiteral("DBGridTaken")});
    GridTrajects->setMinimumHeight(60);
    GridTrajects->SetRowStyle([this](int row, ui::CellStyle& style) {
        style.foreground = TrajectColor(GridTrajects->Value(row, QStringLiteral("BeginDate")).toDate(),
                                        GridTrajects->Value(row, QStringLiteral("EndDate")).toDate(), QDate::currentDate());
        if (row == GridTrajects->Row()) style.background = kSelected;
    });

    FrSearch1 = new TFrSearch(this);
    GridTaken = new ui::DBGrid(this);
    GridTaken->setObjectName(QStringLiteral("DBGridTaken"));
    GridTaken->SetDataSource(&DSTaken);
    GridTaken->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr."), 40);
    GridTaken->AddColumn(QStringLiteral("Status"), QStringLiteral("Status"), 80);
    GridTaken->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    GridTaken->AddColumn(QStringLiteral("StrGereed"), QStringLiteral("Gereed op"), 80);
    GridTaken->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), 330);
    GridTaken->AddColumn(QStringLiteral("strWanneer"), QStringLiteral("Wanneer"), 240);
    GridTaken->AddColumn(QStringLiteral("StrWie"), QStringLiteral("Toegekend aan"), 200);
    GridTaken->SetMultiSelect(true);
    GridTaken->SetRowDrag(true);
    GridTaken->SetAcceptDropsFrom({QStringLiteral("DBGridTaken")});
    GridTaken->setToolTip(QStringLiteral("Selecteer een groep met Shift+Ctrl"));
    GridTaken->setContextMenuPolicy(Qt::CustomContextMenu);
    FrSearch1->AttachGrid(GridTaken);
    // The selection background is set after TaskStyle and so replaces the planned shading on a
    // selected row; the text colour is left as it was.
    GridTaken->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        auto v = [&](const char* f) { return GridTaken->Value(row, QString::fromLatin1(f)); };
        TaskStyle(v("Active").toInt(), v("Gereed").toInt(), v("Datum").toDate(), v("Planned").toInt(), column,
                  column == GridTaken->ColumnOfField(QStringLiteral("Datum")), QDate::currentDate(), style);
        if (GridTaken->selectionModel() && GridTaken->selectionModel()->isRowSelected(row)) style.background = kSelected;
    });

    PopupMenu1 = new QMenu(this);
    // Makes a menu action that runs a method of this window through RunGuarded under the action's
    // own name. The name is captured as a bare pointer, so callers must pass a string literal or
    // other text that outlives the menu.
    auto add = [this](QAction*& a, const char* name, const QString& text, void (TFTakenManager::*fn)()) {
        a = PopupMenu1->addAction(text, this, [this, name, fn] { RunGuarded(QLatin1String(name), [this, fn] { (this->*fn)(); }); });
        a->setObjectName(QLatin1String(name));
    };
    add(ActAfhandelen, "Taakafhandelen1", QStringLiteral("Dossiertaak afhandelen"), &TFTakenManager::Afhandelen);
    add(ActGepland, "Gepland1", QStringLiteral("Dossiertaak is geplanned"), &TFTakenManager::ZetGepland);
    add(ActWeergeven, "Weergeven1", QStringLiteral("Dossiertaak weergeven"), &TFTakenManager::Weergeven);
    PopupMenu1->addSeparator();
    add(ActToevoegen, "Taaktoevoegen1", QStringLiteral("Dossiertaak toevoegen"), &TFTakenManager::Toevoegen);
    add(ActProfiel, "Profieltoevoegen1", QStringLiteral("Dossiertaken-profiel toevoegen"), &TFTakenManager::ProfielToevoegen);
    add(ActWijzigen, "Taakwijzigen1", QStringLiteral("Dossiertaak wijzigen"), &TFTakenManager::Wijzigen);
    add(ActVerwijderen, "Taakverwijderen1", QStringLiteral("Dossiertaken verwijderen"), &TFTakenManager::Verwijderen);
    add(ActKopieren, "Taakkopieren1", QStringLiteral("Dossiertaken kopiëren"), &TFTakenManager::Kopieren);
    add(ActHerhaal, "Herhaaltaken1", QStringLiteral("Herhaaltaken verwijderen en opnieuw toevoegen"), &TFTakenManager::HerhaalOpnieuw);
    PopupMenu1->addSeparator();
    ActOverzichten = PopupMenu1->addAction(QStringLiteral("Overzichten dossiertaken"), this, [this] {
        RunGuarded(QStringLiteral("Overzichten1"), [this] { TakenLayout().OverzichtenDossier(def_.Product, def_.TrajectId, def_.ClientId); });
    });
    ActOverzichten->setObjectName(QStringLiteral("Overzichten1"));
    add(ActVernieuwen, "Vernieuwen1", QStringLiteral("Vernieuwen"), &TFTakenManager::Vernieuwen);
    // Which actions apply depends on the row under the cursor, so the menu is brought up to date
    // each time it opens.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
    connect(GridTaken, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(GridTaken->viewport()->mapToGlobal(pos)); });
    connect(GridTaken, &ui::DBGrid::rowDoubleClicked, this, [this](int) { RunGuarded("Afhandelen", [this] { Afhandelen(); }); });
    connect(GridTrajects, &ui::DBGrid::rowsDropped, this,
            [this](ui::DBGrid*, int row) { RunGuarded("DBGridIndDragDrop", [this, row] { DropOnTraject(row); }); });
    // Selecting a trajectory switches the engine first and then opens the list, because
    // OpenTaskList reads the trajectory from the engine. Started holds this back while the table
    // is being filled. A row change that ends on the trajectory already shown is ignored, which
    // keeps the task list's cursor and selection.
    connect(&DSTrajects, &db::DataSource::rowChanged, this, [this] {
        if (!Started || MTrajects->IsEmpty()) return;
        const int id = MTrajects->FieldByName(QStringLiteral("Ident")).AsInteger();
        if (id == def_.TrajectId && QTaken->Active()) return;
        def_.UseTraject(id);
        OpenTaskList();
    });

    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    BInfo = new QPushButton(QStringLiteral("Informatie"), this);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    connect(BInfo, &QPushButton::clicked, this, [this] { Informatie(); });
    SetCancelButton(BSluiten);

    auto* lower = new QWidget(this);
    auto* ll = new QVBoxLayout(lower);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(FrSearch1);
    ll->addWidget(GridTaken);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(GridTrajects);
    split->addWidget(lower);
    // The trajectories' grid shows five whole rows below its titles; the tasks take the rest.
    constexpr int kTrajectRows = 5;
    // Title height plus five rows plus the frame above and below: with a title of 24, rows of 22
    // and a frame of 1 this gives 24 + 110 + 2 = 136 pixels.
    const int upper = GridTrajects->horizontalHeader()->sizeHint().height() +
                      kTrajectRows * GridTrajects->verticalHeader()->defaultSectionSize() + 2 * GridTrajects->frameWidth();
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({upper, 380});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BInfo);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addLayout(buttons);
}

// The end is tested first, so a period that is over is red whatever its start. The end date itself
// still counts as running, and so does the start date; a missing date skips its test, so a
// trajectory without dates is green.
QColor TFTakenManager::TrajectColor(const QDate& begin, const QDate& end, const QDate& today) {
    if (end.isValid() && end < today) return kTakenManagerRed;
    if (begin.isValid() && begin > today) return kTakenManagerBlue;
    return kTakenManagerGreen;
}

void TFTakenManager::TaskStyle(int active, int gereed, const QDate& datum, int planned, int, bool datumColumn, const QDate& today,
                               ui::CellStyle& style) {
    // The first matching state wins: inactive goes before completed, and completed before the
    // date. With today the 10th, an open task of the 10th is red, the 11th to the 16th are orange
    // and the 17th is blue. An empty date compares as earlier than any real one in Qt, so such an
    // open task is red.
    if (active == 0) style.foreground = Qt::gray;
    else if (gereed == 1) style.foreground = kTakenManagerGreen;
    else if (datum <= today) style.foreground = kTakenManagerRed;
    else if (datum < today.addDays(7)) style.foreground = kOrange;
    else style.foreground = kTakenManagerBlue;
    // The shading marks only the date cell, and only while the task is active and open; the
    // planned mark may remain in the row after completion without showing.
    if (datumColumn && active != 0 && gereed == 0 && planned != 0) style.background = kPlanned;
}

// Appending and locating move the table's cursor, which would make the row handler switch
// trajectories halfway through. Started is therefore off meanwhile and afterwards returns to its
// former value, not simply to true, since Run fills the list before the window has started.
void TFTakenManager::FillTrajects() {
    const bool was = Started;
    Started = false;
    if (MTrajects->Active()) MTrajects->Close();
    MTrajects->CreateDataSet();
    for (const TFTakenDef::Traject& t : def_.Trajects)
        MTrajects->AppendRecord({t.Ident, t.IntakeDate, t.BeginDate, t.EndDate, t.Oms});
    MTrajects->Locate(QStringLiteral("Ident"), def_.TrajectId);
    Started = was;
}

// Reads the list for the engine's current keys, so UseTraject must come first when the trajectory
// changes. The selection is cleared because the rows it referred to have been replaced.
void TFTakenManager::OpenTaskList() {
    if (FData && QTaken->Connection() != &FData->DBConnection) QTaken->SetConnection(&FData->DBConnection);
    if (FData)
        FData->SetSQL(*QTaken, TaskListSql(),
                      {{QStringLiteral("P"), def_.Product}, {QStringLiteral("C"), def_.ClientId}, {QStringLiteral("T"), def_.TrajectId}});
    GridTaken->clearSelection();
}

// The window is reused between calls, so the title, the visible actions and both lists are set
// anew each time. Completion mode hides the actions that add, change, copy or delete tasks.
void TFTakenManager::Run(bool afh) {
    Afh = afh;
    Started = false;
    setWindowTitle(afh ? QStringLiteral("Dossiertaken afhandelen") : QStringLiteral("Dossiertaken beheren"));
    for (QAction* a : {ActToevoegen, ActProfiel, ActWijzigen, ActVerwijderen, ActKopieren, ActHerhaal}) a->setVisible(!afh);
    FillTrajects();
    def_.UseTraject(def_.TrajectId);
    OpenTaskList();
    // From here on the row handler responds to the user; the initial trajectory and its tasks have
    // been loaded by the lines above.
    Started = true;
    ShowModal();
    Started = false;
    // A closed query also makes the row handler load again later, as it skips a trajectory only
    // while the task list is open.
    QTaken->Close();
}

// Gives 0 when the list is closed or empty; callers test for this before reading fields of the
// current row.
int TFTakenManager::CurrentTask() const {
    return QTaken->Active() && !QTaken->IsEmpty() ? QTaken->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
}

// A task may be completed by the employee it is assigned to, or by a user with the right
// TakenAnderen. The test on 0 keeps an unassigned task from matching a user number of 0. Whether
// the task is active is not tested here; callers that need it check it themselves.
bool TFTakenManager::MayComplete() const {
    if (CurrentTask() == 0) return false;
    const int medw = QTaken->FieldByName(QStringLiteral("Medw_Id")).AsInteger();
    return (FUser && medw != 0 && medw == FUser->Ident()) || (FUser && FUser->IsBevoegd(Recht::TakenAnderen));
}

// Reads fields only after CurrentTask has shown that there is a row, so the menu can also open on
// an empty list.
void TFTakenManager::UpdateMenu() {
    const bool any = CurrentTask() != 0;
    const bool active = any && QTaken->FieldByName(QStringLiteral("Active")).AsInteger() == 1;
    const bool may = MayComplete() && active;
    ActAfhandelen->setEnabled(may);
    // Viewing is offered exactly when completing is disabled, so a task can be opened one way or
    // the other.
    ActWeergeven->setVisible(!may);
    // The completion menu has no planned switch.
    const bool open = !Afh && may && QTaken->FieldByName(QStringLiteral("Gereed")).AsInteger() == 0;
    ActGepland->setVisible(open);
    if (open)
        ActGepland->setText(QStringLiteral("Zet dossiertaak op \"%1\"")
                                .arg(QTaken->FieldByName(QStringLiteral("Planned")).AsInteger() != 0 ? QStringLiteral("Is niet gepland")
                                                                                                     : QStringLiteral("Is gepland")));
    // A head carries its own Ident as Repeat_Id, so rebuilding is enabled on the head and not on
    // its copies or on single tasks.
    ActHerhaal->setEnabled(any && QTaken->FieldByName(QStringLiteral("Repeat_Id")).AsInteger() == CurrentTask());
}

// The task under the cursor counts only when nothing is selected; with rows 4 and 5 selected and
// the cursor on 7, the result is 4 and 5.
QList<int> TFTakenManager::SelectedTasks() const {
    QList<int> ids;
    for (const QVariant& v : GridTaken->SelectedValues(QStringLiteral("Ident"))) ids << v.toInt();
    if (ids.isEmpty() && CurrentTask() != 0) ids << CurrentTask();
    return ids;
}

// Opening the query again loses the place, so the cursor is put back by Ident; 0 means there is no
// task to return to.
void TFTakenManager::Reload(int ident) {
    OpenTaskList();
    if (ident != 0) QTaken->Locate(QStringLiteral("Ident"), ident);
}

// The common end of a change: links first, then dates and repetitions, and the list last so that
// it shows the results of both. The caller passes the Ident because its row position can differ
// after the recalculation.
void TFTakenManager::AfterChange(int ident) {
    EditDossierTaak().UpdateKoppels(def_.Product, def_.TrajectId, def_.ClientId);
    def_.Recalc();
    Reload(ident);
}

// Also runs on a double click, where the menu's enabling does not apply, so the right and the
// active state are tested again. If either fails, the task opens in the read-only view.
void TFTakenManager::Afhandelen() {
    const int ident = CurrentTask();
    if (ident == 0) return;
    if (MayComplete() && QTaken->FieldByName(QStringLiteral("Active")).AsInteger() == 1) {
        if (EditDossierTaakAfh().AfHandelen(*QTaken)) AfterChange(ident);
    } else {
        ShowDossierTaak().Show(*QTaken);
    }
    GridTaken->clearSelection();
}

void TFTakenManager::Weergeven() {
    if (CurrentTask() == 0) return;
    ShowDossierTaak().Show(*QTaken);
    GridTaken->clearSelection();
}

void TFTakenManager::ZetGepland() {
    const int ident = CurrentTask();
    if (ident == 0 || !MayComplete()) return;
    // Switched from the mark the list shows: one switched on another workstation meanwhile is
    // told, never switched back.
    const int shown = QTaken->FieldByName(QStringLiteral("Planned")).AsInteger() != 0 ? 1 : 0;
    // A failed write is recognised by a false result or by a higher failure count. Both are tested
    // before RowsAffected, so that a failure is not reported as a change by another workstation.
    // With shown 0 the update writes 1 only where the mark is still off; if it was switched on
    // meanwhile, no row matches and the user is told.
    const int fails = FData->FailCount();
    if (!FData->WriteQuery(QStringLiteral("update dossier_taken set Planned = :N where Ident = :I and (Planned <> 0) = (:O <> 0)"),
                           {{QStringLiteral("N"), 1 - shown}, {QStringLiteral("I"), ident}, {QStringLiteral("O"), shown}}) ||
        FData->FailCount() != fails)
        FMess->Message(kPlannedNotSaved, 1);
    else if (FData->UpdQuery->RowsAffected() != 1)
        FMess->Message(kChangedMeanwhile, 0);
    Reload(ident);
}

void TFTakenManager::Toevoegen() {
    FrSearch1->Stop();
    // CurrentTask is read after Insert has returned, so the list comes back on the row where the
    // dialog left the query.
    if (EditDossierTaak().Insert(*QTaken, def_.Product, def_.TrajectId, def_.ClientId)) AfterChange(CurrentTask());
    FrSearch1->ReStart(QStringLiteral("Ident"));
}

void TFTakenManager::ProfielToevoegen() {
    FrSearch1->Stop();
    // Here the Ident is taken beforehand, unlike in Toevoegen, so the cursor returns to the task
    // it stood on before the profile's tasks were added.
    const int ident = CurrentTask();
    if (EditDossierTaak().InsertProfielTaken(*QTaken, def_.Product, def_.TrajectId, def_.ClientId)) AfterChange(ident);
    FrSearch1->ReStart(QStringLiteral("Ident"));
}

void TFTakenManager::Wijzigen() {
    const int ident = CurrentTask();
    if (ident == 0) return;
    // The old date and number are kept before the dialog opens, because it edits this same query
    // and they could not be read back afterwards.
    const QDate datum = QTaken->FieldByName(QStringLiteral("Datum")).AsDate();
    const int nr = QTaken->FieldByName(QStringLiteral("Nr")).AsInteger();
    if (!EditDossierTaak().Edit(*QTaken)) return;
    QTaken->Locate(QStringLiteral("Ident"), ident);
    const int newNr = QTaken->FieldByName(QStringLiteral("Nr")).AsInteger();
    const bool repeat = QTaken->FieldByName(QStringLiteral("RepeatToEnd")).AsInteger() != 0;
    // A head's new number shows in the marks of its copies.
    if (newNr != nr && repeat && QTaken->FieldByName(QStringLiteral("Repeat_Id")).AsInteger() == ident)
        FData->WriteQuery(QStringLiteral("update dossier_taken set Repeat_Nr = :N where Repeat_Id = :I"),
                          {{QStringLiteral("N"), newNr}, {QStringLiteral("I"), ident}});
    AfterChange(ident);
    GridTaken->clearSelection();
    // The date is compared after AfterChange, so a shift caused by the recalculation counts as
    // well as one typed in the dialog. The task is located again because the list was reopened,
    // and the question is asked only for a repeating task whose date really differs.
    if (repeat && QTaken->Locate(QStringLiteral("Ident"), ident) && QTaken->FieldByName(QStringLiteral("Datum")).AsDate() != datum &&
        FMess->Message(QStringLiteral("De datum van de volgende herhaal-taken ook aanpassen?"), 3, 1) == 6) {
        def_.ShiftRepeats(ident);
        Reload(ident);
    }
}

void TFTakenManager::Verwijderen() {
    if (CurrentTask() == 0) return;
    // The numbers are collected before anything is deleted, so the question and the loop work on
    // the same set.
    const QList<int> ids = SelectedTasks();
    if (FMess->Message(ids.size() > 1 ? QStringLiteral("Geselecteerde taken verwijderen?") : QStringLiteral("Geselecteerde taak verwijderen?"),
                       3, 1) != 6)
        return;
    int failed = 0;
    for (int id : ids)
        if (!EditDossierTaak().DeleteTaak(id)) ++failed;
    // The task under the cursor may be gone, so no Ident is passed. The recalculation also runs
    // when some deletions failed, and the message comes after it, with the remaining tasks already
    // in the list.
    AfterChange(0);
    if (failed > 0) FMess->Message(editdlg::kNotDeleted, 1);
}

void TFTakenManager::Kopieren() {
    const int ident = CurrentTask();
    if (ident == 0) return;
    const QList<int> ids = SelectedTasks();
    if (FMess->Message(ids.size() > 1 ? QStringLiteral("Geselecteerde taken Kopieëren?") : QStringLiteral("Geselecteerde taak kopiëren?"), 3,
                       1) != 6)
        return;
    EditDossierTaak().CopyTaken(ids, def_.Product, def_.TrajectId, def_.ClientId);
    EditDossierTaak().UpdateKoppels(def_.Product, def_.TrajectId, def_.ClientId);
    // The Ident is that of the original, so the cursor returns there and not to a copy.
    Reload(ident);
}

// The head test is repeated here because the method is public and can be called without the menu.
void TFTakenManager::HerhaalOpnieuw() {
    const int ident = CurrentTask();
    if (ident == 0 || QTaken->FieldByName(QStringLiteral("Repeat_Id")).AsInteger() != ident) return;
    def_.RebuildRepeats(ident);
    Reload(ident);
}

// Recalculating first gives the heads their current dates before the copies are made from them.
// The whole list is refreshed, so the cursor goes to the top instead of back to a task.
void TFTakenManager::Vernieuwen() {
    def_.Recalc();
    def_.RebuildAllRepeats();
    OpenTaskList();
    QTaken->First();
}

void TFTakenManager::Informatie() {
    FMess->Message(QStringLiteral("Kleur van de dossiertaken:\n  Groen: Taak is gereed\n  Orange: Taak moet binnen 7 dagen gereed zijn gereed\n"
                                  "  Rood: Taak moet gereed zijn\n  Grijs: Taak is niet actief\n\nDatum gearceerd: Taak is gepland"),
                   2);
}

void TFTakenManager::DropOnTraject(int TargetRow) {
    // Both trajectories and the task numbers are read before the selection is cleared and the
    // engine is switched, as these steps change what they are read from.
    const int target = GridTrajects->Value(TargetRow, QStringLiteral("Ident")).toInt();
    const int source = def_.TrajectId;
    const QList<int> ids = SelectedTasks();
    GridTaken->clearSelection();
    // Dropping on the tasks' own trajectory does nothing, so no groups are rebuilt without need.
    if (ids.isEmpty() || target == source) return;
    if (!EditDossierTaak().MoveTaken(ids, def_.Product, def_.ClientId, target)) {
        FMess->Message(QStringLiteral("De taken zijn niet verplaatst."), 1);
        OpenTaskList();
        return;
    }
    // The source loses the moved groups' open copies; the target computes and fills them.
    def_.RebuildAllRepeats();
    // The engine computes one trajectory at a time, so it is switched to the target; if that
    // cannot be opened, its calculation is skipped.
    if (def_.UseTraject(target)) {
        def_.Recalc();
        def_.RebuildAllRepeats();
    }
    // The upper grid still stands on the source, so the engine goes back to it before the list is
    // opened; otherwise the tasks shown would belong to another trajectory than the marked row.
    def_.UseTraject(source);
    OpenTaskList();
}
