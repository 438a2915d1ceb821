// TFrTaken: the dossier-task tab of the main window.
#include "tasks/fr_taken.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/ui/select_medw.h"
#include "core/procs/select_regio.h"
#include "core/data/user.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/test_hooks.h"
#include "tasks/dossier_taak_afh.h"
#include "tasks/task_sql.h"
#include "tasks/taken_def.h"
#include "tasks/taken_manager.h"
#include "tasks/taken_rep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// Foreground for tasks whose Active field is 0; it replaces the colour that the shared task style
// chose.
const QColor kFrTakenGrey(128, 128, 128);
// Background for selected rows, painted by each grid's cell style, so it also covers a row that
// has a colour of its own.
const QColor kFrTakenSelected(113, 187, 242);

const QString kHelpPage = QStringLiteral("Algemene_functies/Dossiertaken");
const QString kSelectHint = QStringLiteral("Selecteer een groep met Shift+Ctrl");

// The due open tasks every count starts from.
const QString kDue = QStringLiteral("t.Active = 1 and t.Gereed = 0 and t.Datum <= curdate()");

// Every page of the tab, its badge and its reports keep to the clients of the user's regions,
// whichever employee or team the task is for.
const QString kClientJoin = QStringLiteral(" left join clienten c on c.Ident = t.Client_Id");
// Uses the aliases t and c, so a query with this condition must have dossier_taken as t and
// clienten as c. The counts get c from kClientJoin; ListSql writes the same join itself.
QString ClientInRegions() { return tasksql::ClientRegionCondition(QStringLiteral("t"), QStringLiteral("c.Regio_Id")); }

// Without a user this is 0, and 0 in Medw_Id marks a task of nobody. That is why CountOwn stops at
// 0 instead of asking for it.
int UserId() { return FUser ? FUser->Ident() : 0; }
int UserTeam() { return FUser ? FUser->Team() : 0; }
// With no user loaded every right is refused.
bool May(int right) { return FUser && FUser->IsBevoegd(right); }

}  // namespace

// Fixes which product each check box stands for: ServiceBoxes[i] belongs to ServiceOrder()[i], so
// the third box (index 2) is product 1. The filter code walks both lists by the same index, so a
// change here must keep one box for each entry.
const QList<int>& TFrTaken::ServiceOrder() {
    static const QList<int> order{0, 6, 1, 2, 7, 3, 5, 4};
    return order;
}

// Builds the whole tab in an order that matters: the queries first, then the filter boxes, then
// the side grids and region boxes that the page builder takes in, then the pages, and last the
// menu actions, which need the menus made with the pages. No data is read here; the queries get
// their connection in Init.
TFrTaken::TFrTaken(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrTaken"));
    upd_ = new db::Query(this);
    QMedw = new db::Query(this);
    QTeams = new db::Query(this);
    dsMedw_.SetDataSet(QMedw);
    dsTeams_.SetDataSet(QTeams);
    // Each page has its own query and data source, so a page keeps its rows and filter while
    // another one is in front.
    for (int i = 0; i < PageCount; ++i) {
        Lists[i] = new db::Query(this);
        sources_[i].SetDataSet(Lists[i]);
    }

    // The service filter on the left.
    PFilter = tasksql::Named(new QGroupBox(QStringLiteral(" Filter"), this), "PFilter");
    auto* fl = new QVBoxLayout(PFilter);
    for (int product : ServiceOrder()) {
        auto* box = new QCheckBox(TFCvsComProc::ProductToStr(product), PFilter);
        box->setObjectName(QStringLiteral("cbDienst%1").arg(product));
        box->setChecked(true);
        // clicked comes from the user and not from setChecked, so filling the boxes in code starts
        // no filtering; cbActive bars it as well.
        connect(box, &QCheckBox::clicked, this, [this] {
            if (cbActive) Guarded("cbDienstClick", [this] { ApplyServiceFilter(); });
        });
        fl->addWidget(box);
        ServiceBoxes << box;
    }
    BSelectAll = tasksql::Named(new QPushButton(QStringLiteral("Selecteer alles"), PFilter), "BSelectAll");
    BSelectNone = tasksql::Named(new QPushButton(QStringLiteral("Selecteer niets"), PFilter), "BSelectNone");
    // No Guarded around these two: SelectAllServices guards its own filter step.
    connect(BSelectAll, &QPushButton::clicked, this, [this] { SelectAllServices(true); });
    connect(BSelectNone, &QPushButton::clicked, this, [this] { SelectAllServices(false); });
    fl->addWidget(BSelectAll);
    fl->addWidget(BSelectNone);
    fl->addStretch();

    // The lists beside the per-employee and per-team task lists.
    GridMedw = tasksql::Named(new ui::DBGrid(this), "DBGridMedw");
    GridMedw->SetDataSource(&dsMedw_);
    GridMedw->AddColumn(QStringLiteral("LongName"), QStringLiteral("Naam"), 200);
    // Lets eventFilter see the keys typed in this grid, which it turns into a search by name.
    GridMedw->installEventFilter(this);
    GridTeams = tasksql::Named(new ui::DBGrid(this), "DBGridTeams");
    GridTeams->SetDataSource(&dsTeams_);
    GridTeams->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    CBRegioMedw = tasksql::Named(new QComboBox(this), "CBRegioMedw");
    CBRegioTeams = tasksql::Named(new QComboBox(this), "CBRegioTeams");
    // activated is sent when the user picks an entry and not by setCurrentIndex, so ChooseRegion
    // can set both boxes without being called again.
    connect(CBRegioMedw, &QComboBox::activated, this, [this](int i) { ChooseRegion(Medw, i); });
    connect(CBRegioTeams, &QComboBox::activated, this, [this](int i) { ChooseRegion(Teams, i); });
    // Moving to another employee or team narrows the tasks already loaded; it runs no new query.
    connect(&dsMedw_, &db::DataSource::rowChanged, this, [this] { Narrow(Medw); });
    connect(&dsTeams_, &db::DataSource::rowChanged, this, [this] { Narrow(Teams); });
    // Puts a region box above its grid. The panel has the frame as its parent for now;
    // MakeTaskPage moves it into the page's splitter.
    auto side = [this](QComboBox* regio, ui::DBGrid* grid) {
        auto* w = new QWidget(this);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Regio:"), w));
        row->addWidget(regio, 1);
        l->addLayout(row);
        l->addWidget(grid);
        return w;
    };

    PageControl = tasksql::Named(new ui::TabPager(this), "PageControl1");
    PageControl->SetBadgeStyle(ui::TabPager::BadgeStyle::Painted);
    // The pages must exist before the actions are added below, because MakeTaskPage creates
    // Menus[page].
    MakeTaskPage(Own, QStringLiteral("Eigen dossiertaken"), nullptr);
    MakeTaskPage(Team, QStringLiteral("Eigen team dossiertaken"), nullptr);
    MakeTaskPage(Medw, QStringLiteral("Dossiertaken per medewerker"), side(CBRegioMedw, GridMedw));
    MakeTaskPage(Teams, QStringLiteral("Dossiertaken per team"), side(CBRegioTeams, GridTeams));
    // Entering a page reads its tasks again, so changes made elsewhere show up. While loading_ is
    // set, OnActivate is choosing the page and does the loading itself; without that test the
    // first page would be read twice.
    connect(PageControl, &ui::TabPager::pageEntered, this, [this](QWidget* page) {
        if (loading_ || !Active()) return;
        for (int i = 0; i < PageCount; ++i)
            if (Pages[i] == page) Guarded("PageControlChange", [this, i] { LoadPage(Page(i)); });
    });

    // The menus.
    auto add = [this](Page page, const char* name, const QString& text, std::function<void()> fn) {
        // The object name of the action is also the name Guarded writes in the log, so an error
        // can be traced back to the menu item.
        QAction* a = Menus[page]->addAction(text, this, [this, name, fn] { Guarded(name, fn); });
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // The pointers to this action and the next are kept because UpdateMenu sets their state and
    // text each time the menu opens.
    ActAfhandelen = add(Own, "Afhandelen1", QStringLiteral("Dossiertaak afhandelen"), [this] { Afhandelen(Own); });
    ActGepland = add(Own, "Gepland1", QStringLiteral("Dossiertaak is geplanned"), [this] { ZetGepland(Own); });
    ActTerugTeam = add(Own, "TerugTeam1", QStringLiteral("Geef de taak terug aan het team"), [this] { TerugNaarTeam(); });
    add(Own, "Navigeer1", QStringLiteral("Navigeer naar dossier"), [this] { Navigeer(Own); });
    add(Own, "Overzichten1", QStringLiteral("Overzichten dossiertaken"), [this] { Overzichten(Own); });

    add(Team, "Weergeven2", QStringLiteral("Dossiertaak weergeven"), [this] { Weergeven(Team); });
    ActOpMijnNaam = add(Team, "OpMijnNaam2", QStringLiteral("Zet de taken op mijn naam"), [this] { OpMijnNaam(Team); });
    ActOpNaamTeamlid = add(Team, "OpNaamTeamlid2", QStringLiteral("Zet de taak op naam van een teamlid"), [this] { OpNaamTeamlid(Team); });
    ActTerugTeamTeam = add(Team, "TerugTeam2", QStringLiteral("Geef de taken terug aan het team"), [this] { TerugAanTeam(Team); });
    add(Team, "Navigeer2", QStringLiteral("Navigeer naar dossier"), [this] { Navigeer(Team); });
    add(Team, "Overzichten2", QStringLiteral("Overzicht dossiertaken"), [this] { Overzichten(Team); });

    ActAfhandelenMedw = add(Medw, "Afhandelen3", QStringLiteral("Dossiertaak afhandelen"), [this] { Afhandelen(Medw); });
    ActGeplandMedw = add(Medw, "Gepland3", QStringLiteral("Dossiertaak is geplanned"), [this] { ZetGepland(Medw); });
    add(Medw, "Weergeven3", QStringLiteral("Dossiertaak weergeven"), [this] { Weergeven(Medw); });
    add(Medw, "Navigeer3", QStringLiteral("Navigeer naar dossier"), [this] { Navigeer(Medw); });
    add(Medw, "Overzichten3", QStringLiteral("Overzicht dossiertaken van de geselecteerde medewerker"), [this] { Overzichten(Medw); });
    // The extra true asks for the report on all employees, whichever one is selected in the side
    // list.
    add(Medw, "OverzichtenAlle3", QStringLiteral("Overzicht dossiertaken van alle medewerkers"), [this] { Overzichten(Medw, true); });

    ActToekennen = add(Teams, "Toekennen4", QStringLiteral("Taken toekennen aan een medewerker"), [this] { OpNaamTeamlid(Teams); });
    ActTeruggeven = add(Teams, "Teruggeven4", QStringLiteral("Taken teruggeven aan het team"), [this] { TerugAanTeam(Teams); });
    add(Teams, "Weergeven4", QStringLiteral("Dossiertaak weergeven"), [this] { Weergeven(Teams); });
    add(Teams, "Navigeer4", QStringLiteral("Navigeer naar dossier"), [this] { Navigeer(Teams); });
    add(Teams, "Overzichten4", QStringLiteral("Overzicht dossiertaken van het geselecteerde team"), [this] { Overzichten(Teams); });
    add(Teams, "OverzichtenAlle4", QStringLiteral("Overzicht dossiertaken van alle teams"), [this] { Overzichten(Teams, true); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PFilter);
    layout->addWidget(PageControl, 1);
}

TFrTaken::~TFrTaken() = default;

// Makes one page: grid, search bar, menu and history controls, with an optional panel on the left
// that is moved into the page. Object names count from 1, so page 0 gives TabSheet1, DBGridTaken1
// and PopupMenu1. The caller adds the menu items afterwards.
QWidget* TFrTaken::MakeTaskPage(Page page, const QString& caption, QWidget* left) {
    auto* w = new QWidget(PageControl);
    w->setObjectName(QStringLiteral("TabSheet%1").arg(int(page) + 1));
    Pages[page] = w;
    // A reference into Grids, so the assignment on the next line also fills the array that the
    // other methods use.
    ui::DBGrid*& grid = Grids[page];
    grid = new ui::DBGrid(w);
    grid->setObjectName(QStringLiteral("DBGridTaken%1").arg(int(page) + 1));
    grid->SetDataSource(&sources_[page]);
    grid->AddColumn(QStringLiteral("Status"), QStringLiteral("Status"), 55);
    grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    grid->AddColumn(QStringLiteral("StrGereed"), QStringLiteral("Gereed op"), 75);
    grid->AddColumn(QStringLiteral("clName"), QStringLiteral("Cliënt / Project"), 170);
    grid->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), 250);
    grid->AddColumn(QStringLiteral("StrWie"), QStringLiteral("Toegekend aan"), 180);
    // Several rows can be chosen on the two team pages, because there AssignTeamTasks can give a
    // whole group of tasks to one employee. Elsewhere the actions work on the current row.
    const bool multi = page == Team || page == Teams;
    grid->SetMultiSelect(multi);
    if (multi) grid->setToolTip(kSelectHint);
    // The lambda copies the grid pointer, not the local reference, so it stays usable after this
    // method returns.
    grid->SetCellStyle([grid](int row, int column, ui::CellStyle& style) {
        // Asked for every cell a grid shows or fits: the names are made once.
        static const QString active = QStringLiteral("Active"), gereed = QStringLiteral("Gereed"),
                             datum = QStringLiteral("Datum"), planned = QStringLiteral("Planned");
        TaskStyle(grid->Value(row, active).toInt(), grid->Value(row, gereed).toInt(), grid->Value(row, datum).toDate(),
                  grid->Value(row, planned).toInt(), column == grid->ColumnOfField(datum), QDate::currentDate(), style);
        // Comes after TaskStyle so that the selection colour wins over the background of the task
        // itself.
        if (grid->selectionModel() && grid->selectionModel()->isRowSelected(row)) style.background = kFrTakenSelected;
    });
    Searches[page] = new TFrSearch(w);
    Searches[page]->AttachGrid(grid);
    Menus[page] = new QMenu(this);
    Menus[page]->setObjectName(QStringLiteral("PopupMenu%1").arg(int(page) + 1));
    // The state of the items depends on the current row and the user's rights, so it is worked out
    // just before the menu shows.
    connect(Menus[page], &QMenu::aboutToShow, this, [this, page] { UpdateMenu(page); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt gives this position relative to the viewport; mapping it from the
    // grid itself would shift the menu by the height of the header.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, page](const QPoint& pos) { Menus[page]->popup(Grids[page]->viewport()->mapToGlobal(pos)); });
    // On the user's own page a double click opens the task for handling; on the other pages it
    // shows the task.
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this, page](int) {
        if (page == Own) Guarded("DBGridDblClick", [this] { Afhandelen(Own); });
        else Guarded("DBGridDblClick", [this, page] { Weergeven(page); });
    });

    CBHistorie[page] = new QCheckBox(QStringLiteral("Historie weergeven vanaf:"), w);
    CBHistorie[page]->setObjectName(QStringLiteral("CBHistorie%1").arg(int(page) + 1));
    DEHistorie[page] = new QDateEdit(w);
    DEHistorie[page]->setObjectName(QStringLiteral("DEHistorie%1").arg(int(page) + 1));
    DEHistorie[page]->setCalendarPopup(true);
    DEHistorie[page]->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    connect(CBHistorie[page], &QCheckBox::clicked, this, [this, page] { Guarded("CBHistorieClick", [this, page] { LoadPage(page); }); });
    // editingFinished waits for Enter or loss of focus, so a half-typed date starts no query. With
    // the box unchecked the date has no part in the list and nothing is loaded.
    connect(DEHistorie[page], &QDateEdit::editingFinished, this, [this, page] {
        if (CBHistorie[page]->isChecked()) Guarded("DEHistorieChange", [this, page] { LoadPage(page); });
    });
    auto* info = new QToolButton(w);
    info->setObjectName(QStringLiteral("BInfo%1").arg(int(page) + 1));
    info->setText(QStringLiteral("i"));
    info->setToolTip(QStringLiteral("Informatie"));
    connect(info, &QToolButton::clicked, this, [this] { Informatie(); });
    auto* help = new QToolButton(w);
    help->setObjectName(QStringLiteral("BHelp%1").arg(int(page) + 1));
    help->setText(QStringLiteral("?"));
    help->setToolTip(QStringLiteral("Help informatie"));
    connect(help, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(kHelpPage);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(CBHistorie[page]);
    top->addWidget(DEHistorie[page]);
    top->addStretch();
    top->addWidget(info);
    top->addWidget(help);
    auto* tasks = new QWidget(w);
    auto* tl = new QVBoxLayout(tasks);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addLayout(top);
    tl->addWidget(Searches[page]);
    tl->addWidget(grid);
    auto* l = new QHBoxLayout(w);
    // With a side panel the page is split, about 220 to 800 wide; without one the tasks take the
    // full width.
    if (left) {
        auto* split = new QSplitter(Qt::Horizontal, w);
        left->setParent(split);
        split->addWidget(left);
        split->addWidget(tasks);
        split->setSizes({220, 800});
        l->addWidget(split);
    } else {
        l->addWidget(tasks);
    }
    PageControl->AddPage(w, caption, caption);
    return w;
}

// Runs an action started from the screen and stops its errors here, since an exception must not
// escape through Qt's event loop. A std::exception is logged under the given name and shown to the
// user. DriverError is passed on, and its clause must stay ahead of the general one so that it is
// not swallowed there.
void TFrTaken::Guarded(const char* where, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ui::DriverError&) {
        throw;
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        if (FData) FData->SysLog(1, QStringLiteral("<TFrTaken.%1>: ").arg(QLatin1String(where)) + what);
        if (FMess) FMess->Message(what, 1);
    }
}

// Prepares the tab without reading tasks: keeps the callbacks, connects the queries, shows or
// hides pages by right and resets the filter and history dates. The panels stay hidden until
// OnActivate shows them. Either navigation callback may be empty; Navigeer tests them before the
// call.
void TFrTaken::Init(std::function<void()> TodoProc, std::function<void(int, int)> navToDossier, std::function<void(int)> navToProject) {
    ui::Frame::Init();
    SetTodoTaken = std::move(TodoProc);
    NavToDossier = std::move(navToDossier);
    NavToProject = std::move(navToProject);
    if (FData) {
        for (db::Query* q : Lists) q->SetConnection(&FData->DBConnection);
        for (db::Query* q : {QMedw, QTeams, upd_}) q->SetConnection(&FData->DBConnection);
    }
    // The pages per employee and per team show tasks of others, so without this right both are
    // hidden.
    const bool all = May(Recht::Dossiertaken);
    PageControl->SetPageVisible(Pages[Medw], all);
    PageControl->SetPageVisible(Pages[Teams], all);
    // History starts one month back. addMonths keeps to the end of a shorter month, so 31 March
    // gives the last day of February.
    for (QDateEdit* d : DEHistorie) d->setDate(QDate::currentDate().addMonths(-1));
    cbActive = false;
    for (QCheckBox* box : ServiceBoxes) box->setChecked(true);
    cbActive = true;
    PFilter->setVisible(false);
    PageControl->setVisible(false);
}

// Entering the tab fills the region boxes, goes back to the user's own page, renews the badges and
// loads that page. Leaving it hides the panels and closes lists, so the next visit reads afresh.
// An error while loading is logged and the lists closed, but the panels are still shown.
void TFrTaken::OnActivate(bool active) {
    if (!active) {
        PFilter->setVisible(false);
        PageControl->setVisible(false);
        CloseLists();
        return;
    }
    try {
        QStringList regios;
        const int index = FObj_Regio ? FObj_Regio->Fill(regios) : -1;
        // Both boxes show the one region kept by FObj_Regio. With a single region, or none, there
        // is nothing to choose and they are hidden.
        for (QComboBox* cb : {CBRegioMedw, CBRegioTeams}) {
            cb->clear();
            cb->addItems(regios);
            cb->setCurrentIndex(index);
            cb->setVisible(regios.size() > 1);
        }
        // Remembered so that ChooseRegion can tell a real change from picking the same region
        // again. Without a region object it is -1.
        RegioId = FObj_Regio ? FObj_Regio->GetRegioId() : -1;
        // Keeps the pageEntered handler and Narrow quiet while the page is set; LoadPage(Own)
        // below does the loading once.
        loading_ = true;
        PageControl->SetCurrentPage(Pages[Own]);
        loading_ = false;
        UpdateCounts();
        LoadPage(Own);
        // Opens the employee list ahead of the first visit to its page; LoadPage opens it again
        // when the page is entered.
        if (PageControl->PageVisible(Pages[Medw])) OpenSideList(Medw);
    } catch (const std::exception& e) {
        // The error may have come while loading_ was still true. Left that way, page changes and
        // moves in the side lists would be ignored from then on.
        loading_ = false;
        if (FData) FData->SysLog(1, QStringLiteral("<TFrTaken.Activate>: ") + QString::fromUtf8(e.what()));
        CloseLists();
    }
    PFilter->setVisible(true);
    PageControl->setVisible(true);
}

void TFrTaken::CloseLists() {
    for (Page p : {Own, Team, Medw}) Lists[p]->Close();
    QMedw->Close();
}

// --- counts ----------------------------------------------------------------------------------------

int TFrTaken::Count(const QString& sql, const QString& param, int value) {
    if (!FData) return 0;
    db::Query q(&FData->DBConnection);
    db::Params params;
    // An empty name means the query has no parameter, and value is then ignored.
    if (!param.isEmpty()) params.append({param, value});
    // A count that cannot be read becomes 0, so the badge shows no tasks instead of an old number.
    if (!FData->SetSQL(q, sql, params)) return 0;
    return q.Fields(0).AsInteger();
}

// Counts the due open tasks on the user's name. A task dated today counts, one dated tomorrow does
// not, though the page does list it.
int TFrTaken::CountOwn() {
    if (UserId() == 0) return 0;
    return Count(QStringLiteral("select count(*) from dossier_taken t") + kClientJoin + QStringLiteral(" where ") + kDue +
                     QStringLiteral(" and t.Medw_Id = :U and ") + ClientInRegions(),
                 QStringLiteral("U"), UserId());
}

// Team_Id and Toegekend decide here and Medw_Id is not tested, so a team task still counts after a
// member has put it on his or her name.
int TFrTaken::CountTeam() {
    // An employee without a team has no team tasks: team 0 is no team.
    if (UserTeam() <= 0) return 0;
    return Count(QStringLiteral("select count(*) from dossier_taken t") + kClientJoin + QStringLiteral(" where ") + kDue +
                     QStringLiteral(" and t.Toegekend = 1 and t.Team_Id = :T and ") + ClientInRegions(),
                 QStringLiteral("T"), UserTeam());
}

// The region is that of the employee's team, not of the task's team. The inner joins leave out
// tasks whose employee has no existing team, just as the employee list does.
int TFrTaken::CountMedw() {
    return Count(QStringLiteral("select count(*) from dossier_taken t join medewerkers m on m.Ident = t.Medw_Id"
                                " join teams tm on tm.Ident = m.Team_Id") +
                     kClientJoin + QStringLiteral(" where ") + kDue + QStringLiteral(" and t.Medw_Id <> 0 and ") +
                     RegionCondition(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" and ") + ClientInRegions(),
                 {}, 0);
}

// Here tm is the team of the task itself, so the region follows Team_Id, whoever the task is
// assigned to.
int TFrTaken::CountTeams() {
    return Count(QStringLiteral("select count(*) from dossier_taken t join teams tm on tm.Ident = t.Team_Id") + kClientJoin +
                     QStringLiteral(" where ") + kDue + QStringLiteral(" and t.Toegekend = 1 and ") +
                     RegionCondition(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" and ") + ClientInRegions(),
                 {}, 0);
}

// Runs both counts anew instead of reading Counts, so the figure does not depend on the tab having
// been opened.
int TFrTaken::TodoTaken(int) { return CountOwn() + CountTeam(); }

// The values must stand in the order of Page, because ShowBadges and ChooseRegion use the page as
// index into Counts.
void TFrTaken::UpdateCounts() {
    Counts = {CountOwn(), CountTeam(), CountMedw(), CountTeams()};
    ShowBadges();
}

void TFrTaken::ShowBadges() {
    for (int i = 0; i < PageCount; ++i) PageControl->SetBadge(Pages[i], Counts[i]);
}

QString TFrTaken::RegionCondition(const QString& field) const { return tasksql::RegionCondition(field); }

// --- the lists -------------------------------------------------------------------------------------

QString TFrTaken::ListSql(Page page) const {
    // Besides the stored fields the query makes the texts for the grid. StrGereed holds a date
    // only for an active, completed task and is empty otherwise; clName is the project's name when
    // Client_Id is 0 and the client's name in other cases.
    QString sql = QStringLiteral("select t.*, ") + tasksql::ShortStatus(QStringLiteral("t")) +
                  QStringLiteral(" as Status, if(t.Active <> 0 and t.Gereed <> 0, date_format(t.GereedDatum, '%d-%m-%Y'), '') as StrGereed,"
                                 " if(t.Client_Id = 0, coalesce(p.Naam, ''), ") +
                  tasksql::ClientName(QStringLiteral("c")) + QStringLiteral(") as clName, ") +
                  tasksql::Wie(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("tm")) +
                  QStringLiteral(" as StrWie, coalesce(tm.Naam, '') as TeamNaam");
    // GereedName needs the join on g added below under the same test; the two conditions must
    // change together.
    if (page != Teams) sql += QStringLiteral(", ") + tasksql::FullName(QStringLiteral("g")) + QStringLiteral(" as GereedName");
    sql += QStringLiteral(" from dossier_taken t left join medewerkers m on m.Ident = t.Medw_Id left join teams tm on tm.Ident = t.Team_Id"
                          " left join clienten c on c.Ident = t.Client_Id");
    if (page != Teams) sql += QStringLiteral(" left join medewerkers g on g.Ident = t.GereedMedw_Id");
    sql += QStringLiteral(" left join ppt p on p.Ident = t.Traject_Id where ");
    sql += ClientInRegions() + QStringLiteral(" and ");
    // Each case gives the page's own restriction, with :U or :T where a value is needed. LoadList
    // looks for those markers in the text to know what to bind.
    switch (page) {
    case Own: sql += QStringLiteral("t.Medw_Id = :U"); break;
    // Team 0 is no team: its list stays empty rather than gathering every task without one.
    case Team: sql += UserTeam() > 0 ? QStringLiteral("t.Toegekend = 1 and t.Team_Id = :T") : QStringLiteral("false"); break;
    // Narrowed to the selected employee in memory; a task of nobody is never shown there.
    case Medw: sql += QStringLiteral("t.Medw_Id <> 0"); break;
    // Holds the team tasks of all teams; the selected team is picked out in memory through
    // Team_Id.
    case Teams: sql += QStringLiteral("t.Toegekend = 1"); break;
    }
    // History takes the place of the open tasks and is not added to them: completed tasks from the
    // chosen date on, or open ones. Both put active tasks first and then sort by date; for open
    // tasks an urgent one goes ahead of others on the same date.
    const bool hist = CBHistorie[page]->isChecked();
    sql += hist ? QStringLiteral(" and t.Gereed <> 0 and t.GereedDatum >= :H order by t.Active desc, t.Datum, t.Nr, t.Omschrijving")
                : QStringLiteral(" and t.Gereed = 0 order by t.Active desc, t.Datum, t.Urgent desc, t.Nr, t.Omschrijving");
    return sql;
}

// Runs the page's query and tells whether it could be read. Success is judged by FailCount staying
// the same and not by the result of SetSQL, which is ignored here.
bool TFrTaken::LoadList(Page page) {
    if (!FData) return false;
    const QString sql = ListSql(page);
    db::Params params;
    // Binds just the values the text asks for; the page of a user without a team, for instance,
    // has no :T. The test looks for the bare letters, so a new parameter such as :Total would be
    // taken for :T as well.
    if (sql.contains(QStringLiteral(":U"))) params.append({QStringLiteral("U"), UserId()});
    if (sql.contains(QStringLiteral(":T"))) params.append({QStringLiteral("T"), UserTeam()});
    if (sql.contains(QStringLiteral(":H"))) params.append({QStringLiteral("H"), DEHistorie[page]->date()});
    db::Query& q = *Lists[page];
    const int before = FData->FailCount();
    FData->SetSQL(q, sql, params);
    return FData->FailCount() == before;
}

// Fills the employees or teams beside the task list, limited to the region. Employees must be
// active, not deleted and in an existing team.
void TFrTaken::OpenSideList(Page page) {
    if (!FData) return;
    if (page == Medw) {
        // Naam is selected and sorted on because typing in the grid searches this query by Naam,
        // while the grid itself shows LongName.
        FData->SetSQL(*QMedw,
                      QStringLiteral("select m.Ident, m.Naam, ") + tasksql::FullName(QStringLiteral("m")) +
                          QStringLiteral(" as LongName from medewerkers m join teams tm on tm.Ident = m.Team_Id"
                                         " where m.Active = 1 and m.Deleted = 0 and ") +
                          RegionCondition(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by m.Naam"));
    } else {
        FData->SetSQL(*QTeams, QStringLiteral("select tm.Ident, tm.Naam from teams tm where tm.Active = 1 and ") +
                                   RegionCondition(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by tm.Naam"));
    }
}

// Reads a page from scratch, in a fixed order. QSelTaken is set first because ApplyServiceFilter
// works on that list; the side list comes before the narrowing because its current row supplies
// the key; the service filter comes last, over the loaded rows.
void TFrTaken::LoadPage(Page page) {
    QSelTaken = Lists[page];
    if (page == Medw || page == Teams) OpenSideList(page);
    if (!LoadList(page)) {
        // A list that cannot be read shows empty.
        Lists[page]->Close();
        return;
    }
    if (page == Medw || page == Teams) {
        db::Query* side = page == Medw ? QMedw : QTeams;
        int& narrow = page == Medw ? narrowMedw_ : narrowTeam_;
        // An empty or closed side list gives 0. On the employee page that matches nothing, since
        // its query leaves out tasks with Medw_Id 0.
        narrow = side->Active() && !side->IsEmpty() ? side->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
        SetNarrowing(page);
    }
    ApplyServiceFilter();
}

// Follows the current row of the side list. The new id is stored even when the task list is
// closed, because the reports and the assigning of team tasks use it too.
void TFrTaken::Narrow(Page page) {
    if (loading_) return;
    db::Query* side = page == Medw ? QMedw : QTeams;
    int& narrow = page == Medw ? narrowMedw_ : narrowTeam_;
    const int id = side->Active() && !side->IsEmpty() ? side->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
    // The signal can also come without a change of employee or team; returning here keeps the
    // selected tasks selected.
    if (id == narrow) return;
    narrow = id;
    db::Query* q = Lists[page];
    if (!q->Active()) return;
    // The services stay as they are: only the key moves, and the list's index of the employee
    // or team gives the rows to test.
    if (q->FindField(NarrowField(page))) q->SetFilterKey(NarrowField(page), id);
    else SetNarrowing(page);
    // Chosen reads the selected rows, so a selection made under one employee or team must not
    // carry over to the next.
    Grids[page]->clearSelection();
}

QString TFrTaken::NarrowField(Page page) { return page == Medw ? QStringLiteral("Medw_Id") : QStringLiteral("Team_Id"); }

// The row test works with copies: the boxes as checked now and the Product field as found now.
// LoadPage therefore calls this after reading a list, and ApplyServiceFilter after a change of the
// boxes or a reopening.
void TFrTaken::SetNarrowing(Page page) {
    // The employee or team as the list's filter key, the services checked in one row test with
    // its field looked up once: the page narrows a list of all open tasks for each employee
    // chosen, and a filter text would be evaluated field by field, name by name, for each row.
    db::Query* q = Lists[page];
    const bool keyed = q->FindField(NarrowField(page)) != nullptr;
    const db::Field* product = q->FindField(QStringLiteral("Product"));
    const int id = page == Medw ? narrowMedw_ : narrowTeam_;
    // A table with the product as index. With just products 0 and 6 checked it grows to seven
    // entries, 1 0 0 0 0 0 1; product 3 then reads 0 and product 7 lies past the end, so both are
    // refused.
    std::vector<char> services;
    for (int i = 0; i < ServiceBoxes.size(); ++i) {
        const int p = ServiceOrder()[i];
        if (!ServiceBoxes[i]->isChecked() || p < 0) continue;
        if (size_t(p) >= services.size()) services.resize(size_t(p) + 1, 0);
        services[size_t(p)] = 1;
    }
    // The key first: the row test then runs over the new key's rows only.
    if (keyed) q->SetFilterKey(NarrowField(page), id);
    // When the key field or Product is missing the test refuses every row: an empty page is better
    // than one with the tasks of other employees or teams. A task without a product is refused
    // too.
    q->SetOnFilterRecord([keyed, product, services = std::move(services)](db::Dataset&) {
        if (!keyed || !product || product->IsNull()) return false;
        const int p = product->AsInteger();
        return p >= 0 && size_t(p) < services.size() && services[size_t(p)] != 0;
    });
}

// Applies the check boxes to the list last loaded. The user's own page and team page get a filter
// text; the pages per employee and per team get the row test from SetNarrowing. Other lists are
// left alone and follow when their page is entered.
void TFrTaken::ApplyServiceFilter() {
    db::Query* q = QSelTaken;
    if (!q) return;
    QStringList terms;
    // With the boxes for products 0 and 6 checked this gives "(Product=0) Or (Product=6)". The
    // narrowed pages use the terms just to see whether anything is checked.
    for (int i = 0; i < ServiceBoxes.size(); ++i)
        if (ServiceBoxes[i]->isChecked()) terms << QStringLiteral("(Product=%1)").arg(ServiceOrder()[i]);
    if (terms.isEmpty()) {
        // Nothing checked: the list shows nothing until a box is checked again.
        q->Close();
        return;
    }
    // The narrowed pages test the services in their row test.
    const bool narrowed = q == Lists[Medw] || q == Lists[Teams];
    const Page page = q == Lists[Medw] ? Medw : Teams;
    if (narrowed && q->Active()) SetNarrowing(page);
    // On a narrowed page the text is emptied, so the services are not tested a second time beside
    // the row test.
    q->SetFilter(narrowed ? QString() : terms.join(QStringLiteral(" Or ")));
    q->SetFiltered(true);
    // The list is closed here when all boxes were off before. Checking one again reads it anew,
    // and a narrowed page needs its key and row test set on the fresh result.
    if (!q->Active()) {
        for (int i = 0; i < PageCount; ++i) {
            if (Lists[i] != q) continue;
            if (!LoadList(Page(i))) q->Close();
            else if (i == Medw || i == Teams) SetNarrowing(Page(i));
        }
    }
    // Comes last, when the filter and the rows of this list are settled; the search bars of the
    // other pages are not touched.
    for (int i = 0; i < PageCount; ++i)
        if (Lists[i] == q) Searches[i]->SaveFilter();
}

// Sets all boxes first and then applies the filter once. With false no box is left checked, so
// ApplyServiceFilter closes the list.
void TFrTaken::SelectAllServices(bool on) {
    cbActive = false;
    for (QCheckBox* box : ServiceBoxes) box->setChecked(on);
    cbActive = true;
    Guarded("SelectAll", [this] { ApplyServiceFilter(); });
}

// Setting the date and the box in code sends neither editingFinished nor clicked, so the page is
// loaded once, by the call at the end. That call is not guarded: an error reaches the caller.
void TFrTaken::SetHistory(Page page, bool on, const QDate& from) {
    DEHistorie[page]->setDate(from);
    CBHistorie[page]->setChecked(on);
    LoadPage(page);
}

// The region is shared: a choice on one page moves both boxes and renews both badges, but only the
// tasks of the given page are read. The other page picks up the region when it is entered.
void TFrTaken::ChooseRegion(Page page, int index) {
    if (!FObj_Regio) return;
    FObj_Regio->SetIndex(index);
    const int now = FObj_Regio->GetRegioId();
    for (QComboBox* cb : {CBRegioMedw, CBRegioTeams}) cb->setCurrentIndex(FObj_Regio->GetIndex());
    // Picking the region already in use costs no queries and leaves the lists and their selection
    // as they are.
    if (now == RegioId) return;
    // These two counts carry the region condition on the team; the user's own two do not and are
    // left as they were.
    Counts[Medw] = CountMedw();
    Counts[Teams] = CountTeams();
    ShowBadges();
    LoadPage(page);
    // Set last, so that if a count or the loading throws, the old region is still remembered and
    // choosing the new one again repeats the work.
    RegioId = now;
}

// Just changes the page; the tasks are read by the pageEntered handler.
void TFrTaken::SelectPage(Page page) { PageControl->SetCurrentPage(Pages[page]); }

TFrTaken::Page TFrTaken::CurrentPage() const {
    for (int i = 0; i < PageCount; ++i)
        if (PageControl->CurrentPage() == Pages[i]) return Page(i);
    return Own;
}

// --- the rows --------------------------------------------------------------------------------------

bool TFrTaken::HasRow(Page page) const { return Lists[page]->Active() && !Lists[page]->IsEmpty(); }

// Gives 0 when there is no current row, which looks the same as a stored 0. Where that matters,
// test HasRow first, as the actions below do.
int TFrTaken::Int(Page page, const char* field) const { return HasRow(page) ? tasksql::Int(*Lists[page], field) : 0; }

void TFrTaken::TaskStyle(int active, int gereed, const QDate& datum, int planned, bool datumColumn, const QDate& today,
                         ui::CellStyle& style) {
    // The colours of the task manager's list, with the tab's own grey for inactive tasks.
    TFTakenManager::TaskStyle(active, gereed, datum, planned, 0, datumColumn, today, style);
    // Must follow the shared style, or that call would overwrite the grey.
    if (active == 0) style.foreground = kFrTakenGrey;
}

// Shows for the current row what may be done. It is a help on screen and not the check itself:
// Afhandelen and ZetGepland test row and rights again, and a double click reaches Afhandelen
// without this menu.
void TFrTaken::UpdateMenu(Page page) {
    const bool any = HasRow(page);
    const bool active = any && Int(page, "Active") == 1;
    const bool open = active && Int(page, "Gereed") == 0;
    // The text names the state the click leads to, so a planned task offers "is niet gepland".
    const QString planned = QStringLiteral("Zet dossiertaak op \"%1\"")
                                .arg(Int(page, "Planned") != 0 ? QStringLiteral("is niet gepland") : QStringLiteral("is gepland"));
    if (page == Own) {
        ActAfhandelen->setEnabled(active && Int(page, "Medw_Id") == UserId());
        ActGepland->setVisible(open);
        ActGepland->setText(planned);
    } else if (page == Medw) {
        // On the tasks of others both actions need a right of their own, apart from the right that
        // shows the page.
        const bool may = May(Recht::TakenAnderen);
        ActAfhandelenMedw->setVisible(may);
        ActAfhandelenMedw->setEnabled(active);
        ActGeplandMedw->setVisible(may && open);
        ActGeplandMedw->setText(planned);
    }
}

// Reads the list again after a write. With a current row it is found back by Ident; an empty or
// closed list has no place to keep and is simply loaded.
void TFrTaken::Refresh(Page page) {
    if (HasRow(page)) {
        if (FData) FData->RefreshLocate(*Lists[page], QStringLiteral("Ident"));
    } else {
        LoadList(page);
    }
}

// Returns -1 when the update could not be run, 0 when no row was changed and 1 when one was. The
// callers repeat the values shown on screen in the where clause, so 0 tells them that the task was
// changed or removed in the meantime.
int TFrTaken::WriteTask(const QString& sql, const QVector<QPair<QString, QVariant>>& params) {
    if (!FData || !FData->ExecSQL(*upd_, sql, params)) return -1;
    return upd_->RowsAffected() > 0 ? 1 : 0;
}

// Opens the task for handling together with the other tasks of the same client, product and
// traject. The dialog gets a fresh query placed on this task, not the page's list, so it starts
// from what is stored now. Afterwards the traject, the list and the badges are brought up to date.
void TFrTaken::Afhandelen(Page page) {
    if (!HasRow(page) || Int(page, "Active") != 1) return;
    if (page == Own && Int(page, "Medw_Id") != UserId()) return;
    if (page == Medw && !May(Recht::TakenAnderen)) return;
    // Copied before the dialog opens: the refresh afterwards can move the list to another row.
    const int ident = Int(page, "Ident");
    const int client = Int(page, "Client_Id"), product = Int(page, "Product"), traject = Int(page, "Traject_Id");
    const int shownMedw = Int(page, "Medw_Id");
    db::Query all(&FData->DBConnection);
    // Names the table and key for writing back, since the query joins a second table.
    all.SetUpdateTable(QStringLiteral("dossier_taken"));
    all.SetKeyFields(QStringLiteral("Ident"));
    FData->SetSQL(all,
                  QStringLiteral("select t.*, ") + tasksql::FullName(QStringLiteral("g")) +
                      QStringLiteral(" as GereedName from dossier_taken t left join medewerkers g on g.Ident = t.GereedMedw_Id"
                                     " where t.Product = :P and t.Client_Id = :C and t.Traject_Id = :T"),
                  {{QStringLiteral("P"), product}, {QStringLiteral("C"), client}, {QStringLiteral("T"), traject}});
    // The task as stored now: another workstation may have completed, moved or removed it.
    if (!all.Active() || !all.Locate(QStringLiteral("Ident"), ident) || tasksql::Int(all, "Medw_Id") != shownMedw ||
        tasksql::Int(all, "Active") != 1) {
        if (FMess) FMess->Message(ChangedMeanwhile, 0);
        Refresh(page);
        return;
    }
    EditDossierTaakAfh().AfHandelen(all);
    // Comes after the dialog, so that it works from the tasks as they were left there, and before
    // the list is read again.
    TakenDef().UpdateTraject(client, product, traject);
    Refresh(page);
    // A task that was completed or moved to someone else may have left the list; the result of
    // Locate is not needed then.
    if (HasRow(page)) Lists[page]->Locate(QStringLiteral("Ident"), ident);
    UpdateCounts();
}

// Turns the planned mark of an open, active task on or off, provided it is still stored as the
// screen shows it.
void TFrTaken::ZetGepland(Page page) {
    if (!HasRow(page) || Int(page, "Active") != 1 || Int(page, "Gereed") != 0) return;
    if (page == Medw && !May(Recht::TakenAnderen)) return;
    // Any value other than 0 counts as planned, and the SQL compares in the same way. With old = 1
    // the update writes 0, and only if the task is still planned; if someone has cleared it
    // already no row changes and the user is told.
    const int old = Int(page, "Planned") != 0 ? 1 : 0;
    const int r = WriteTask(QStringLiteral("update dossier_taken set Planned = :N where Ident = :I and Active = 1 and Gereed = 0 and"
                                           " (Planned <> 0) = (:O <> 0)"),
                            {{QStringLiteral("N"), 1 - old}, {QStringLiteral("I"), Int(page, "Ident")}, {QStringLiteral("O"), old}});
    if (r < 0 && FMess) FMess->Message(editdlg::kNotSaved, 1);
    if (r == 0 && FMess) FMess->Message(ChangedMeanwhile, 0);
    // The badges need no new count, because Planned plays no part in what is due.
    Refresh(page);
}

// Takes the user's name off a team task. Team_Id and Toegekend stay as they are, so the task
// remains in the list of its team.
void TFrTaken::TerugNaarTeam() {
    if (!HasRow(Own)) return;
    // A task that was not assigned to a team has none to go back to, and would be left without
    // anyone if Medw_Id became 0.
    if (Int(Own, "Toegekend") != 1 || Int(Own, "Medw_Id") != UserId()) {
        if (FMess) FMess->Message(NotTeamTask, 0);
        return;
    }
    const int r = WriteTask(QStringLiteral("update dossier_taken set Medw_Id = 0 where Ident = :I and Medw_Id = :U and Toegekend = 1"),
                            {{QStringLiteral("I"), Int(Own, "Ident")}, {QStringLiteral("U"), UserId()}});
    if (r < 0 && FMess) FMess->Message(editdlg::kNotSaved, 1);
    if (r == 0 && FMess) FMess->Message(ChangedMeanwhile, 0);
    Refresh(Own);
    UpdateCounts();
}

// Gives the tasks to act on as pairs of Ident and the Medw_Id shown, which AssignTeamTasks uses to
// notice changes by others. Calling it also clears the selection, so it can be asked once for each
// action.
QList<QPair<int, int>> TFrTaken::Chosen(Page page) {
    QList<QPair<int, int>> rows;
    ui::DBGrid* grid = Grids[page];
    const QVariantList ids = grid->SelectedValues(QStringLiteral("Ident"));
    const QVariantList medws = grid->SelectedValues(QStringLiteral("Medw_Id"));
    // Two or more selected rows form a group; with one or none the current row is taken. The lists
    // are paired by position, so they must be equally long.
    if (ids.size() > 1 && ids.size() == medws.size()) {
        for (int i = 0; i < ids.size(); ++i) rows.append({ids[i].toInt(), medws[i].toInt()});
    } else if (HasRow(page)) {
        rows.append({Int(page, "Ident"), Int(page, "Medw_Id")});
    }
    grid->clearSelection();
    return rows;
}

// Puts the chosen team tasks on one employee's name, or on nobody's when medw is 0. Each task is a
// separate update and no transaction is opened here: if the third of five fails, the first two
// stay written and the last two are not tried.
void TFrTaken::AssignTeamTasks(Page page, int medw) {
    const QList<QPair<int, int>> rows = Chosen(page);
    bool changed = false, refused = false;
    for (const auto& [ident, old] : rows) {
        // Nothing to write. An update to the same value may also report no changed rows, which
        // would be taken for a change by someone else.
        if (old == medw) continue;
        const int r = WriteTask(
            QStringLiteral("update dossier_taken set Medw_Id = :N where Ident = :I and Medw_Id = :O and Toegekend = 1"),
            {{QStringLiteral("N"), medw}, {QStringLiteral("I"), ident}, {QStringLiteral("O"), old}});
        if (r < 0) {
            refused = true;
            break;
        }
        // A task changed by another user is skipped and the rest go on; the user gets one message
        // afterwards, however many there were.
        if (r == 0) changed = true;
    }
    if (refused && FMess) FMess->Message(editdlg::kNotSaved, 1);
    if (changed && FMess) FMess->Message(ChangedMeanwhile, 0);
    Refresh(page);
    UpdateCounts();
}

void TFrTaken::OpMijnNaam(Page page) {
    if (!HasRow(page)) return;
    AssignTeamTasks(page, UserId());
}

void TFrTaken::OpNaamTeamlid(Page page) {
    if (!HasRow(page)) return;
    // The page per team uses the team selected beside it, the other page the user's own team.
    // Without a team there are no members to choose from.
    const int team = page == Teams ? narrowTeam_ : UserTeam();
    if (team <= 0) return;
    // Made at the first use and kept for later ones.
    if (!FSelectMedw) FSelectMedw = new TFSelectMedw;
    const int medw = FSelectMedw->SelectMedwTeam(team);
    // No employee was chosen. Going on with 0 would hand the tasks back to the team.
    if (medw == 0) return;
    AssignTeamTasks(page, medw);
}

void TFrTaken::TerugAanTeam(Page page) {
    if (!HasRow(page)) return;
    // Employee 0 is nobody: the tasks lose their name but stay with the team.
    AssignTeamTasks(page, 0);
}

void TFrTaken::Weergeven(Page page) {
    Grids[page]->clearSelection();
    if (!HasRow(page)) return;
    // The dialog is given the page's own list and shows its current row, so HasRow must hold here.
    ShowDossierTaak().Show(*Lists[page]);
}

void TFrTaken::Navigeer(Page page) {
    Grids[page]->clearSelection();
    if (!HasRow(page)) return;
    // Tasks of product 4 belong to a project and are found by Traject_Id; the others open the
    // dossier of the client for that product.
    if (Int(page, "Product") == 4) {
        if (NavToProject) NavToProject(Int(page, "Traject_Id"));
    } else if (NavToDossier) {
        NavToDossier(Int(page, "Client_Id"), Int(page, "Product"));
    }
}

void TFrTaken::Overzichten(Page page, bool all) {
    switch (page) {
    case Own: TakenLayout().OverzichtenMedw(UserId()); break;
    // The own team of an employee without one is no team, never every team.
    case Team: TakenLayout().OverzichtenTeam(UserTeam() > 0 ? UserTeam() : TFTakenRep::NoTeam); break;
    case Medw:
        // Id 0 with true asks for all employees. The same 0 in narrowMedw_ means that none is
        // selected, hence the test below: without it an empty side list would give the report on
        // everyone. The teams work likewise.
        if (all) TakenLayout().OverzichtenMedw(0, true);
        else if (narrowMedw_ != 0) TakenLayout().OverzichtenMedw(narrowMedw_, true);
        break;
    case Teams:
        if (all) TakenLayout().OverzichtenTeam(0, true);
        else if (narrowTeam_ != 0) TakenLayout().OverzichtenTeam(narrowTeam_, true);
        break;
    }
}

void TFrTaken::Informatie() {
    if (FMess) FMess->Message(InfoText, 2);
}

bool TFrTaken::eventFilter(QObject* watched, QEvent* event) {
    // Typing in the employee list moves to the first employee at or after the letters typed.
    if (watched == GridMedw && event->type() == QEvent::KeyPress && FCvsComProc && QMedw->Active()) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Arrow keys give no text, and Enter and Backspace give no printable character, so these
        // go on to the grid. A key used for the search is reported as handled and does not reach
        // it.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            FCvsComProc->SearchOnChar(*QMedw, QStringLiteral("Naam"), text);
            return true;
        }
    }
    return ui::Frame::eventFilter(watched, event);
}
