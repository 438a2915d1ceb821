// TFrMeldingen: the notes tab of the main window.
#include "notifications/daily/fr_meldingen.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "notifications/daily/mededeling_rep.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/test_hooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Runs a tab with two pages: the logged-in user's own notes, and an employee list beside the notes
// of the employee selected in it. Three queries feed the grids, and filtered_ points at the notes
// query the group boxes act on, so code that switches pages sets it before calling SetFilter. Init
// has to run first, because it stores the callbacks and gives the queries their connection;
// activation then opens the data and deactivation closes it. State changes and deletions are SQL
// updates, followed by a reload, the filter and the new-notes callback.
const QString kMeldingenHelpTopic = QStringLiteral("Zelt:_Basis#Meldingen");
const QColor kGereed(0, 128, 0);
const QColor kNogDoen(235, 203, 20);
const QColor kNieuw(255, 81, 81);
const QColor kMeldingenSelected(61, 162, 237);

// Without a logged-in user the id is 0, and the queries and updates then run with 0 as the owner.
int MeldingenUserId() { return FUser ? FUser->Ident() : 0; }

// Hands back the pointer it was given with its type kept, so a widget can be created, named and
// assigned in one expression.
template <class W>
W* MeldingenNamed(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

// Builds the widgets and wires the signals but opens no data: the queries get their connection in
// Init and their SQL in the Open methods.
TFrMeldingen::TFrMeldingen(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrMeldingen"));
    QOwnNotes = new db::Query(this);
    QMedw = new db::Query(this);
    QMedwNotes = new db::Query(this);
    // The grids stay bound to these three query objects for the life of the frame; a reload
    // changes the SQL of a query, not the binding.
    dsOwn_.SetDataSet(QOwnNotes);
    dsMedw_.SetDataSet(QMedw);
    dsMedwNotes_.SetDataSet(QMedwNotes);

    // The group filter on the left.
    PLeft = MeldingenNamed(new QGroupBox(QStringLiteral(" Filter"), this), "PLeft");
    auto* left = new QVBoxLayout(PLeft);
    FlowPanel1 = MeldingenNamed(new QWidget(PLeft), "FlowPanel1");
    auto* flow = new QVBoxLayout(FlowPanel1);
    flow->setContentsMargins(0, 0, 0, 0);
    // One box per entry of the code table. The group number travels in the "groep" property, which
    // GroupFilter reads back, so a caption can change without touching the filter.
    for (const TEnum& g : LstNoteGroep) {
        auto* box = new QCheckBox(g.Text.toString(), FlowPanel1);
        box->setObjectName(QStringLiteral("cbGroep%1").arg(g.Enum));
        box->setProperty("groep", g.Enum);
        box->setChecked(true);
        // Without the bulk_ test, "Alles" with five boxes unticked would run SetFilter five times,
        // and then once more from SelectAllGroups.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!bulk_) Guarded("cbGroepClick", [this] { SetFilter(); });
        });
        flow->addWidget(box);
        GroupBoxes << box;
    }
    left->addWidget(FlowPanel1);
    auto* buttons = new QHBoxLayout;
    BSelAll = MeldingenNamed(new QToolButton(PLeft), "BSelAll");
    BSelAll->setText(QStringLiteral("Alles"));
    BSelAll->setToolTip(QStringLiteral("Selecteer alles"));
    BNoSel = MeldingenNamed(new QToolButton(PLeft), "BNoSel");
    BNoSel->setText(QStringLiteral("Niets"));
    BNoSel->setToolTip(QStringLiteral("Selecteer niets"));
    connect(BSelAll, &QToolButton::clicked, this, [this] { Guarded("BSelAllClick", [this] { SelectAllGroups(true); }); });
    connect(BNoSel, &QToolButton::clicked, this, [this] { Guarded("BNoSelClick", [this] { SelectAllGroups(false); }); });
    buttons->addWidget(BSelAll);
    buttons->addWidget(BNoSel);
    buttons->addStretch();
    left->addLayout(buttons);
    left->addStretch();

    // The pages.
    Panel1 = MeldingenNamed(new QWidget(this), "Panel1");
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    PageControl1 = MeldingenNamed(new ui::TabPager(Panel1), "PageControl1");
    panel->addWidget(PageControl1);

    TabMessages = MeldingenNamed(new QWidget(PageControl1), "TabMessages");
    auto* own = new QVBoxLayout(TabMessages);
    NotesGrid = MakeNotesGrid(TabMessages, &dsOwn_, "NotesGrid");
    // SetState and Verwijderen act on the whole selection once it holds more than one row.
    NotesGrid->SetMultiSelect(true);
    NotesGrid->setToolTip(QStringLiteral("Selecteer een groep met Shift+Ctrl"));
    FrSearch1 = MeldingenNamed(new TFrSearch(TabMessages), "FrSearch1");
    FrSearch1->AttachGrid(NotesGrid);
    BHelp = MeldingenNamed(new QToolButton(TabMessages), "BHelp");
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    auto* ownTop = new QHBoxLayout;
    ownTop->addStretch();
    ownTop->addWidget(BHelp);
    own->addLayout(ownTop);
    own->addWidget(NotesGrid, 1);
    own->addWidget(FrSearch1);
    PageControl1->AddPage(TabMessages, QStringLiteral("Eigen meldingen"));

    TabAllMessages = MeldingenNamed(new QWidget(PageControl1), "TabAllMessages");
    auto* all = new QVBoxLayout(TabAllMessages);
    pRegios = MeldingenNamed(new QWidget(TabAllMessages), "pRegios");
    auto* reg = new QHBoxLayout(pRegios);
    reg->setContentsMargins(0, 0, 0, 0);
    reg->addWidget(new QLabel(QStringLiteral("Regio:"), pRegios));
    cbRegios = MeldingenNamed(new QComboBox(pRegios), "cbRegios");
    reg->addWidget(cbRegios, 1);
    // The activated signal comes only from a choice by the user, so refilling the box in
    // FillRegios does not end up in ChooseRegion.
    connect(cbRegios, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { Guarded("cbRegiosCloseUp", [this, index] { ChooseRegion(index); }); });
    BHelp1 = MeldingenNamed(new QToolButton(TabAllMessages), "BHelp1");
    BHelp1->setText(QStringLiteral("?"));
    BHelp1->setToolTip(QStringLiteral("Help informatie"));
    auto* allTop = new QHBoxLayout;
    allTop->addWidget(pRegios, 1);
    allTop->addWidget(BHelp1);
    all->addLayout(allTop);
    auto* split = new QSplitter(Qt::Horizontal, TabAllMessages);
    auto* medwSide = new QWidget(split);
    auto* ms = new QVBoxLayout(medwSide);
    ms->setContentsMargins(0, 0, 0, 0);
    MedwGrid = MeldingenNamed(new ui::DBGrid(medwSide), "MedwGrid");
    MedwGrid->SetDataSource(&dsMedw_);
    MedwGrid->AddColumn(QStringLiteral("longname"), QStringLiteral("Naam"), 200);
    FrSearch4 = MeldingenNamed(new TFrSearch(medwSide), "FrSearch4");
    FrSearch4->AttachGrid(MedwGrid);
    ms->addWidget(MedwGrid, 1);
    ms->addWidget(FrSearch4);
    auto* notesSide = new QWidget(split);
    auto* ns = new QVBoxLayout(notesSide);
    ns->setContentsMargins(0, 0, 0, 0);
    NoteMedwGrid = MakeNotesGrid(notesSide, &dsMedwNotes_, "NoteMedwGrid");
    NoteMedwGrid->setToolTip(QStringLiteral("Dubbel-klik om een groter scherm te openen."));
    FrSearch3 = MeldingenNamed(new TFrSearch(notesSide), "FrSearch3");
    FrSearch3->AttachGrid(NoteMedwGrid);
    ns->addWidget(NoteMedwGrid, 1);
    ns->addWidget(FrSearch3);
    split->setStretchFactor(1, 1);
    all->addWidget(split, 1);
    PageControl1->AddPage(TabAllMessages, QStringLiteral("Meldingen per medewerker"));
    connect(PageControl1, &ui::TabPager::pageEntered, this, [this](QWidget* page) {
        // While the tab is inactive a page change must not load anything: opening and closing the
        // data then belongs to OnActivate.
        if (!Active()) return;
        if (page == TabMessages) Guarded("PageControl1Change", [this] { ShowOwnNotes(); });
        else if (page == TabAllMessages) Guarded("PageControl1Change", [this] { ShowAllNotes(); });
    });
    // Moving through the employee list reloads the notes beside it. NarrowToEmployee drops the
    // event unless those notes are the list in force.
    connect(&dsMedw_, &db::DataSource::rowChanged, this, [this] { Guarded("MedwGridChange", [this] { NarrowToEmployee(); }); });
    // A key in the employee list jumps to the first name that starts with it.
    connect(MedwGrid, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        // The search goes by Naam, the column the list is sorted on, and not by the displayed
        // longname, which starts with Roepnaam when that is filled.
        if (QMedw->Active() && !text.isEmpty())
            QMedw->Locate(QStringLiteral("Naam"), text, db::loCaseInsensitive | db::loPartialKey);
    });

    // The menus.
    NotesMenu = new QMenu(this);
    // The captured number is what SetState writes to the State column. A click on a checkable
    // action flips its own mark, so UpdateMenu sets all three marks again from the record before
    // the menu opens.
    auto stateItem = [this](const QString& text, int state) {
        QAction* a = NotesMenu->addAction(text, this, [this, state] { Guarded("SetState", [this, state] { SetState(state); }); });
        a->setCheckable(true);
        return a;
    };
    ActNieuw = stateItem(QStringLiteral("Nieuw"), 0);
    ActNogDoen = stateItem(QStringLiteral("Nog te doen"), 1);
    ActGedaan = stateItem(QStringLiteral("Al gedaan"), 2);
    NotesMenu->addSeparator();
    ActVerwijderen = NotesMenu->addAction(QStringLiteral("Verwijderen"), this,
                                          [this] { Guarded("Verwijderen1Click", [this] { Verwijderen(); }); });
    ActOverzicht = NotesMenu->addAction(QStringLiteral("Meldingen overzicht"), this,
                                        [this] { Guarded("MeldingenOverzichtClick", [this] { PrintOwn(); }); });
    ActNavigeer = NotesMenu->addAction(QStringLiteral("Navigeer naar client"), this,
                                       [this] { Guarded("NavigeerClick", [this] { NavigeerNaarClient(); }); });
    MedwMenu = new QMenu(this);
    ActOverzichtMedw = MedwMenu->addAction(QStringLiteral("Meldingen overzicht"), this,
                                           [this] { Guarded("MeldingenOverzichtClick", [this] { PrintMedw(); }); });
    MedwGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is the viewport that has to translate
    // it; mapping from the grid itself would shift the menu by the size of the header.
    connect(MedwGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { MedwMenu->popup(MedwGrid->viewport()->mapToGlobal(pos)); });
    NoteMedwMenu = new QMenu(this);
    ActNavigeerMedw = NoteMedwMenu->addAction(QStringLiteral("Navigeer naar client"), this,
                                              [this] { Guarded("NavigeerClick", [this] { NavigeerNaarClient(); }); });
    // Both notes grids call UpdateMenu just before the menu opens, so the marks and the client
    // item fit the row that is current at that moment.
    for (auto [grid, menu] : {std::pair{NotesGrid, NotesMenu}, std::pair{NoteMedwGrid, NoteMedwMenu}}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, menu](const QPoint& pos) {
            UpdateMenu();
            menu->popup(grid->viewport()->mapToGlobal(pos));
        });
    }
    for (auto [grid, source] : {std::pair{NotesGrid, &dsOwn_}, std::pair{NoteMedwGrid, &dsMedwNotes_}}) {
        connect(grid, &ui::DBGrid::rowDoubleClicked, this, [source](int) {
            // Without a record there is no description to edit, so an empty list ignores the
            // double click.
            if (FEditMemo && source->DataSet() && !source->DataSet()->IsEmpty())
                FEditMemo->EditDSField(source, QStringLiteral("Beschrijving"), QStringLiteral("Melding"));
        });
    }
    for (QToolButton* b : {BHelp, BHelp1})
        connect(b, &QToolButton::clicked, this, [] {
            if (FHelp) FHelp->ShowHelp(kMeldingenHelpTopic);
        });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(PLeft);
    layout->addWidget(Panel1, 1);
    // Both halves start hidden; OnActivate shows them after it has opened the data.
    PLeft->hide();
    Panel1->hide();
}

TFrMeldingen::~TFrMeldingen() = default;

// Gives the own notes and the employee's notes the same columns and colours. StateStr, GroepStr
// and TypeStr are computed in NotesSql, so a rename there has to be followed here.
ui::DBGrid* TFrMeldingen::MakeNotesGrid(QWidget* parent, db::DataSource* source, const char* name) {
    auto* grid = MeldingenNamed(new ui::DBGrid(parent), name);
    grid->SetDataSource(source);
    const int status = grid->AddColumn(QStringLiteral("StateStr"), QStringLiteral("Status"), 70);
    grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    grid->AddColumn(QStringLiteral("GroepStr"), QStringLiteral("Groep"), 100);
    grid->AddColumn(QStringLiteral("TypeStr"), QStringLiteral("Type"), 50);
    grid->AddColumn(QStringLiteral("Beschrijving"), QString(), 500);
    // The text takes the free width: a long note is cut only where the window ends.
    grid->horizontalHeader()->setStretchLastSection(true);
    // Selection goes before state: a selected row gets the selection colour in each cell, its
    // status cell included. In other rows only the status cell is coloured. The colour follows the
    // number in State, so the wording of StateStr is free to change.
    grid->SetCellStyle([grid, status](int row, int column, ui::CellStyle& style) {
        if (grid->selectionModel() && grid->selectionModel()->isRowSelected(row)) {
            style.background = kMeldingenSelected;
            style.foreground = Qt::white;
            return;
        }
        if (column != status) return;
        const int state = grid->Value(row, QStringLiteral("State")).toInt();
        style.foreground = Qt::white;
        // State 2 gives green and 1 gives yellow; anything else, 0 included, falls through to red.
        style.background = state == 2 ? kGereed : state == 1 ? kNogDoen : kNieuw;
    });
    return grid;
}

// Runs the work of a signal handler so that a std::exception ends as a log line and a message
// instead of travelling on into Qt's event loop. The where text names the source: "SetState" is
// logged as "<TFrMeldingen.SetState>: " followed by the error. Logging and message are tested
// apart, so either works without the other.
void TFrMeldingen::Guarded(const char* where, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ui::DriverError&) {
        // Handlers are tried in order, so this one has to stay ahead of the general one: a
        // DriverError must reach the caller and not end as a message.
        throw;
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        if (FData) FData->SysLog(1, QStringLiteral("<TFrMeldingen.%1>: ").arg(QLatin1String(where)) + what);
        if (FMess) FMess->Message(what, 1);
    }
}

void TFrMeldingen::Init(std::function<void()> SetNewNotes, std::function<void(int)> NavToClient) {
    // Either callback may be empty; the methods that use them test this before the call.
    setNewNotes_ = std::move(SetNewNotes);
    navToClient_ = std::move(NavToClient);
    ui::Frame::Init();
    for (db::Query* q : {QOwnNotes, QMedw, QMedwNotes})
        if (FData) q->SetConnection(&FData->DBConnection);
    // Without right 3 only the own notes: no tab bar at all.
    const bool all = FUser && FUser->IsBevoegd(Recht::Meldingenlijst);
    // OpenDB tests the same right before it loads the employees. The two tests have to stay in
    // step, or a hidden page would be loaded or a visible one left empty.
    PageControl1->SetPageVisible(TabAllMessages, all);
    PageControl1->tabBar()->setVisible(all);
    // SetFilter opens a closed list, so ticking a box here without bulk_ could load notes before
    // the tab is activated.
    bulk_ = true;
    for (QCheckBox* box : GroupBoxes) box->setChecked(true);
    bulk_ = false;
    filtered_ = QOwnNotes;
}

// Counts with a query of its own, so the lists on screen keep their position and filter. A failed
// query also gives 0, which the caller cannot tell apart from having no new notes.
int TFrMeldingen::NewNotes(int OwnerId) {
    if (!FData || !FData->IsConnected()) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select count(*) as n from notes where OwnerId = :Owner and State = 0 and Deleted = 0"),
                       {{QStringLiteral("Owner"), OwnerId}}))
        return 0;
    return q.FieldByName(QStringLiteral("n")).AsInteger();
}

// Entering runs in a fixed order: regions, first page, data, and only then the panels, so the
// grids appear already loaded. Leaving closes the queries, so each visit reads the notes afresh
// and starts at the own notes.
void TFrMeldingen::OnActivate(bool active) {
    if (!active) {
        PLeft->hide();
        Panel1->hide();
        CloseDB();
        return;
    }
    // A check date before today brings up the notice that the notes are still being updated. It
    // does not stop the tab from opening with the notes present so far.
    if (FSettings && FSettings->NotesCheckDate() < QDate::currentDate() && FMess) FMess->Message(BusyText, 2);
    FillRegios();
    PageControl1->SetCurrentPage(TabMessages);
    // The previous visit may have ended on the employee page. Without this reset the SetFilter
    // call in OpenDB would work on that list instead of the own notes.
    filtered_ = QOwnNotes;
    OpenDB();
    PLeft->show();
    Panel1->show();
    if (setNewNotes_) setNewNotes_();
}

// Serves both notes lists. The owner argument is a piece of SQL that goes in unescaped, so it has
// to be program text, with the id itself bound as :Owner. MySQL's elt() counts from 1 while the
// codes start at 0, hence the + 1: State 1 becomes elt(2, ...) and gives 'Nog doen'. A code
// outside the list gives NULL.
QString TFrMeldingen::NotesSql(const QString& owner) const {
    // The group texts and their order come from the code table, never from input.
    TFEnum e;
    // One arg call with three texts substitutes them in a single pass, so a percent sign with a
    // digit inside a group text is not taken for a placeholder.
    return QStringLiteral(
               "select n.*, elt(n.Groep + 1, %1) as GroepStr, elt(n.Groep + 1, %2) as OrderStr, "
               "elt(n.State + 1, 'Nieuw', 'Nog doen', 'Gereed') as StateStr, elt(n.Type + 1, 'Actie', 'Info') as TypeStr "
               "from notes n where n.Deleted = 0%3 "
               "order by OrderStr, n.State, n.Datum desc, n.Ident desc, n.Type")
        .arg(e.GetEltStr(LstNoteGroep), e.GetEltOrder(LstNoteGroep), owner);
}

// A reload replaces the whole result, so the group filter has to be applied again afterwards and a
// caller that wants to keep its position must restore it.
void TFrMeldingen::OpenOwnNotes() {
    FData->SetSQL(*QOwnNotes, NotesSql(QStringLiteral(" and n.OwnerId = :Owner")), {{QStringLiteral("Owner"), MeldingenUserId()}});
}

// Loads the employees first and then the notes of the current one. The region filter is a
// condition on t.Regio_Id, so the alias t has to stay; without FObj_Regio it is empty and all
// regions are listed. The inner join leaves out employees whose team does not exist.
void TFrMeldingen::OpenAllNotes() {
    const QString region = FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("t.Regio_Id")) : QString();
    // For longname, nullif turns an empty part into NULL and concat_ws skips NULLs, so the parts
    // 'A', '' and 'B' give 'A B' with one space.
    FData->SetSQL(*QMedw,
                  QStringLiteral("select m.Ident, m.Naam, "
                                 "trim(replace(concat_ws(' ', nullif(m.Roepnaam, ''), nullif(m.NaamTV, ''), "
                                 "nullif(m.Naam, '')), '  ', ' ')) as longname "
                                 "from medewerkers m join teams t on t.Ident = m.Team_Id "
                                 "where m.Active = 1 and m.Deleted = 0") +
                      region + QStringLiteral(" order by m.Naam"));
    OpenMedwNotes();
}

void TFrMeldingen::OpenMedwNotes() {
    // With no employee in the list the query still runs, for owner 0, so that the notes of the
    // employee shown before do not stay in the grid.
    const int owner = QMedw->Active() && !QMedw->IsEmpty() ? QMedw->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
    FData->SetSQL(*QMedwNotes, NotesSql(QStringLiteral(" and n.OwnerId = :Owner")), {{QStringLiteral("Owner"), owner}});
}

// Ignores row changes while the own notes are in force. ShowAllNotes switches filtered_ only after
// its load, so coming from the own notes, row changes during that load do not fetch the notes a
// second time.
void TFrMeldingen::NarrowToEmployee() {
    if (!Active() || filtered_ != QMedwNotes) return;
    OpenMedwNotes();
    SetFilter();
}

// A failure in any step is logged without a message and closes all three queries, so the tab opens
// with empty lists and not with part of the data.
void TFrMeldingen::OpenDB() {
    try {
        OpenOwnNotes();
        SetFilter();
        if (FUser && FUser->IsBevoegd(Recht::Meldingenlijst)) OpenAllNotes();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFrMeldingen.OpenDB>: ") + QString::fromUtf8(e.what()));
        CloseDB();
    }
}

// Each query has its own try block, so one that fails to close does not keep the others open.
void TFrMeldingen::CloseDB() {
    for (db::Query* q : {QOwnNotes, QMedw, QMedwNotes}) {
        try {
            q->Close();
        } catch (...) {
            // Leaving the tab never fails.
        }
    }
}

// With groups 1 and 4 ticked the result is "( (Groep=1) Or (Groep=4) ) and (Deleted=0)". SetFilter
// compares with the literal text "false" to recognise that no box is ticked, so that word has to
// stay the same in both places. The reports get the same string.
QString TFrMeldingen::GroupFilter() const {
    QStringList groups;
    for (QCheckBox* box : GroupBoxes)
        if (box->isChecked()) groups << QStringLiteral("(Groep=%1)").arg(box->property("groep").toInt());
    if (groups.isEmpty()) return QStringLiteral("false");
    return QStringLiteral("( ") + groups.join(QStringLiteral(" Or ")) + QStringLiteral(" ) and (Deleted=0)");
}

void TFrMeldingen::PrintOwn() {
    TFMededelingRep rep;
    rep.Print(MeldingenUserId(), true, GroupFilter());
}

// The report covers the employee on the current row of MedwGrid; with an empty list there is no
// Ident to read and nothing is printed.
void TFrMeldingen::PrintMedw() {
    if (!QMedw->Active() || QMedw->IsEmpty()) return;
    TFMededelingRep rep;
    rep.Print(QMedw->FieldByName(QStringLiteral("Ident")).AsInteger(), true, GroupFilter());
}

// Also the way back after "Niets", which closes the list: the next box ticked finds the query
// closed, loads it again and then sets the filter on it.
void TFrMeldingen::SetFilter() {
    if (!filtered_) return;
    const QString filter = GroupFilter();
    TFrSearch* search = filtered_ == QOwnNotes ? FrSearch1 : FrSearch3;
    if (filter == QLatin1String("false")) {
        // Nothing ticked: the list shows nothing.
        filtered_->Close();
        return;
    }
    if (!filtered_->Active()) {
        if (filtered_ == QOwnNotes) OpenOwnNotes();
        else OpenMedwNotes();
        // The load did not open the query, so the filter and the search bar are left untouched.
        if (!filtered_->Active()) return;
    }
    filtered_->SetFilter(filter);
    filtered_->SetFiltered(true);
    search->SaveFilter();
}

void TFrMeldingen::SelectAllGroups(bool on) {
    bulk_ = true;
    for (QCheckBox* box : GroupBoxes) box->setChecked(on);
    bulk_ = false;
    SetFilter();
}

// Reads the notes again on each return to the page, so changes made elsewhere in the meantime show
// up.
void TFrMeldingen::ShowOwnNotes() {
    OpenOwnNotes();
    filtered_ = QOwnNotes;
    SetFilter();
}

void TFrMeldingen::ShowAllNotes() {
    OpenAllNotes();
    filtered_ = QMedwNotes;
    SetFilter();
}

void TFrMeldingen::FillRegios() {
    if (!FObj_Regio) {
        pRegios->hide();
        return;
    }
    QStringList regios;
    const int index = FObj_Regio->Fill(regios);
    cbRegios->clear();
    cbRegios->addItems(regios);
    cbRegios->setCurrentIndex(index);
    // With one region or none there is nothing to choose, so the whole row disappears.
    pRegios->setVisible(regios.size() > 1);
    // Remembers the region shown, so that ChooseRegion can recognise a real change.
    regioId_ = FObj_Regio->GetRegioId();
}

// The activated signal also comes when the user picks the entry already chosen. The region id is
// therefore read back after SetIndex, and when it equals regioId_ the lists are left as they are,
// with their current row.
void TFrMeldingen::ChooseRegion(int index) {
    if (!FObj_Regio) return;
    FObj_Regio->SetIndex(index);
    if (FObj_Regio->GetRegioId() == regioId_) return;
    regioId_ = FObj_Regio->GetRegioId();
    OpenAllNotes();
    SetFilter();
}

void TFrMeldingen::UpdateMenu() {
    const bool has = QOwnNotes->Active() && !QOwnNotes->IsEmpty();
    // The -1 matches none of the three states, so without a current note no mark is set.
    const int state = has ? QOwnNotes->FieldByName(QStringLiteral("State")).AsInteger() : -1;
    ActNieuw->setChecked(state == 0);
    ActNogDoen->setChecked(state == 1);
    ActGedaan->setChecked(state == 2);
    // Decides whether a note leads to a client: it needs a ClientId other than 0 and a group other
    // than 10. NavigeerNaarClient applies the same rule, so change both together.
    auto toClient = [](db::Query* q) {
        return q->Active() && !q->IsEmpty() && q->FieldByName(QStringLiteral("ClientId")).AsInteger() != 0 &&
               q->FieldByName(QStringLiteral("Groep")).AsInteger() != 10;
    };
    ActNavigeer->setVisible(toClient(QOwnNotes));
    ActNavigeerMedw->setVisible(toClient(QMedwNotes));
}

// Both menus share this method, so the page in front decides which query is read. It tests the
// client again because it is public and can be called without UpdateMenu having hidden the item.
void TFrMeldingen::NavigeerNaarClient() {
    db::Query* q = PageControl1->currentWidget() == TabAllMessages ? QMedwNotes : QOwnNotes;
    if (!q->Active() || q->IsEmpty() || !navToClient_) return;
    const int client = q->FieldByName(QStringLiteral("ClientId")).AsInteger();
    if (client != 0 && q->FieldByName(QStringLiteral("Groep")).AsInteger() != 10) navToClient_(client);
}

// Marks the selected notes, or the current one when at most one row is selected. The owner
// condition keeps the update to the user's own notes, whatever ids are passed.
void TFrMeldingen::SetState(int State) {
    if (!QOwnNotes->Active() || QOwnNotes->IsEmpty()) return;
    // Read before the reload, which moves the query to another record; Locate uses it afterwards
    // to return to the same note.
    const int current = QOwnNotes->FieldByName(QStringLiteral("Ident")).AsInteger();
    QVariantList ids = NotesGrid->SelectedRows().size() > 1 ? NotesGrid->SelectedValues(QStringLiteral("Ident"))
                                                             : QVariantList{current};
    db::Params params{{QStringLiteral("State"), State}, {QStringLiteral("Owner"), MeldingenUserId()}};
    QStringList names;
    // Each id gets a parameter of its own: three notes give "in (:Id0, :Id1, :Id2)". Names and
    // parameters are built in the same loop so that they cannot get out of step.
    for (int i = 0; i < ids.size(); ++i) {
        names << QStringLiteral(":Id%1").arg(i);
        params.append({QStringLiteral("Id%1").arg(i), ids[i].toInt()});
    }
    const bool ok = FData->WriteQuery(QStringLiteral("update notes set State = :State where OwnerId = :Owner and Ident in (") +
                                          names.join(QStringLiteral(", ")) + QStringLiteral(")"),
                                      params);
    // State is part of the sort order, so rows can move in the reload; a selection left standing
    // could then cover other notes.
    NotesGrid->clearSelection();
    OpenOwnNotes();
    SetFilter();
    if (QOwnNotes->Active() && !QOwnNotes->Locate(QStringLiteral("Ident"), current)) QOwnNotes->First();
    if (setNewNotes_) setNewNotes_();
    // Reported after the reload, so the list behind the message shows what is really stored.
    if (!ok && FMess) FMess->Message(QStringLiteral("De status van de melding is niet opgeslagen."), 1);
}

// Only marks the notes: Deleted = 1 takes them out of NotesSql, while the rows stay in the table
// until CleanNotes removes them.
void TFrMeldingen::Verwijderen() {
    if (!QOwnNotes->Active() || QOwnNotes->IsEmpty()) return;
    // Without FMess nobody can confirm, so nothing is deleted.
    if (!FMess || FMess->Message(DeleteQuestion, 3, 1) != 6) return;
    // The position is kept instead of the Ident, because the deleted note can no longer be located
    // after the reload.
    const int row = QOwnNotes->RecNo();
    QVariantList ids = NotesGrid->SelectedRows().size() > 1
                           ? NotesGrid->SelectedValues(QStringLiteral("Ident"))
                           : QVariantList{QOwnNotes->FieldByName(QStringLiteral("Ident")).AsInteger()};
    db::Params params{{QStringLiteral("Owner"), MeldingenUserId()}};
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        names << QStringLiteral(":Id%1").arg(i);
        params.append({QStringLiteral("Id%1").arg(i), ids[i].toInt()});
    }
    // Purged by the daily run once the 14 days have passed.
    const bool ok = FData->WriteQuery(
        QStringLiteral("update notes set Deleted = 1, VervalDatum = curdate() + interval 14 day "
                       "where OwnerId = :Owner and Ident in (") +
            names.join(QStringLiteral(", ")) + QStringLiteral(")"),
        params);
    NotesGrid->clearSelection();
    OpenOwnNotes();
    SetFilter();
    // Deleting the last of 8 notes leaves row at 8 and RecordCount at 7, so the cursor goes to 7.
    // In the middle of the list it lands on the note that moved up.
    if (QOwnNotes->Active() && !QOwnNotes->IsEmpty()) QOwnNotes->SetRecNo(std::min(row, QOwnNotes->RecordCount()));
    if (setNewNotes_) setNewNotes_();
    if (!ok && FMess) FMess->Message(QStringLiteral("De melding is niet verwijderd."), 1);
}
