// Tests of the notes tab, offscreen on the test server: the pages by right 3, the group filter,
// the search bar's literal text, marking several notes at once, deleting, the way to a client,
// the message while the day's run is unfinished, and refused writes.
#include "notifications/daily/fr_meldingen.h"

#include "core/data/settings.h"
#include "core/procs/select_regio.h"
#include "core/tests/region_fixture.h"
#include "core/ui/fr_search.h"
#include "platform/db/query.h"
#include "platform/report/exports.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QTabBar>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace regiontest;
using coretest::Count;

// Walks the whole dataset and leaves its cursor at the end, so callers check the current record
// before this or use Locate after it. A closed dataset gives an empty list.
QList<int> Idents(db::Dataset& q) {
    QList<int> ids;
    if (!q.Active()) return ids;
    for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("Ident").AsInteger();
    return ids;
}

// Anna (5) has notes 1..6, Fien (4) notes 7 and 8; note 9 of Anna is deleted already.
class MeldingenTest : public RegionTest {
protected:
    // The check date of today keeps the unfinished-run message away when a test opens the tab.
    // Role 33 gets right 3, which shows Fien the page with all notes. In the rows State 0 is new,
    // 1 to do and 2 done, so Anna starts with four new notes: 1, 2, 4 and 6.
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // A fatal failure inside a helper ends just that helper; the macro makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        CustomerExec(
            "delete from syspar; insert into syspar (Ident, SysLogLevel, CheckNoteDate) values (1, 1, curdate());"
            "delete from notes;"
            "insert into rol_rechten (Rol_Id, Rechten_Id) values (33, 3);"
            "insert into notes (Ident, Groep, Type, Cat, OwnerId, ClientId, Datum, Beschrijving, State, Deleted) values"
            " (1, 0, 0, 1, 5, 301, '2025-03-30', 'Indicatie loopt af', 0, 0),"
            " (2, 0, 1, 1, 5, 0, '2025-03-31', 'Korting 50% op cursus', 0, 0),"
            " (3, 10, 0, 134, 5, 301, '2025-10-26', 'Vervanging', 1, 0),"
            " (4, 3, 0, 2, 5, 302, '2024-12-31', 'UWV rapportage', 0, 0),"
            " (5, 9, 1, 3, 5, 303, '2024-02-29', 'Verjaardag', 2, 0),"
            " (6, 16, 1, 4, 5, 0, '2025-01-31', 'Korting 50 euro', 0, 0),"
            " (7, 0, 0, 1, 4, 304, '2025-06-01', 'Fien OZL', 0, 0),"
            " (8, 17, 0, 5, 4, 0, '2025-06-02', 'Fien HR', 0, 0),"
            " (9, 0, 0, 1, 5, 301, '2025-06-03', 'Al weg', 0, 1);");
        FSettings->FirstInit(Host());
        FSettings->Init();
        // Has to exist before Open, which resets and initialises it for each login.
        FObj_Regio = new TFObj_Regio;
    }
    // The frame goes before the base TearDown, while the fixture is still in place. One test
    // creates the trigger, hence "if exists".
    void TearDown() override {
        frame.reset();
        CustomerExec("drop trigger if exists notes_refused");
        RegionTest::TearDown();
    }
    // Logs in first, then builds the regions for that employee, and creates the frame last, so it
    // starts with the right user. Activating it performs the check of the day's run, so messages a
    // test expects must be announced before this call.
    TFrMeldingen& Open(int medwId) {
        LoginAs(medwId);
        FObj_Regio->Reset();
        FObj_Regio->Init();
        // The new frame is built before the assignment destroys an old one. Tests that open twice
        // reset the frame first, so that two never exist together.
        frame = std::make_unique<TFrMeldingen>();
        frame->resize(1200, 700);
        // The callbacks record instead of acting: one counts the badge updates, the other keeps
        // the client ids that navigation asks for.
        frame->Init([this] { ++badgeCalls; }, [this](int id) { navigated << id; });
        frame->show();
        frame->Activate(true);
        return *frame;
    }
    // Takes row numbers from zero, while RecNo starts at one. The selection model marks whole rows
    // without changing the current index, so selection and current note stay separate things.
    void Select(ui::DBGrid* grid, const QList<int>& rows) {
        grid->clearSelection();
        for (int r : rows)
            grid->selectionModel()->select(grid->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Looks a box up by the group code in its property, not by its place in the list. Callers use
    // the result unchecked, so the code must be one that has a box.
    QCheckBox* Box(int groep) {
        for (QCheckBox* b : frame->GroupBoxes)
            if (b->property("groep").toInt() == groep) return b;
        return nullptr;
    }

    std::unique_ptr<TFrMeldingen> frame;
    // Open may raise this too; compare it with a value taken just before the action.
    int badgeCalls = 0;
    QList<int> navigated;
};

// Anna lacks right 3 and Fien has it through her role. Both must land on their own notes.
TEST_F(MeldingenTest, WithoutRightThreeOnlyTheOwnNotesAndNoTabBar) {
    const struct {
        int medw;
        bool allPage;
    } cases[] = {{Anna, false}, {Fien, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.medw);
        TFrMeldingen& f = Open(c.medw);
        // A widget counts as visible when its parents are shown too, which is why Open shows the
        // frame.
        EXPECT_EQ(f.PageControl1->tabBar()->isVisible(), c.allPage);
        EXPECT_EQ(f.PageControl1->PageVisible(f.TabAllMessages), c.allPage);
        EXPECT_EQ(f.PageControl1->currentWidget(), f.TabMessages);
        frame.reset();
    }
}

TEST_F(MeldingenTest, TheOwnNotesComeInGroupOrderThenStateThenNewestFirst) {
    // Notes 2 and 1 share group 0 and state 0, so the newer one, of 31 March, comes first. Then
    // follow groups 3, 9, 10 and 16 with notes 4, 5, 3 and 6. Note 9 is deleted and stays out.
    TFrMeldingen& f = Open(Anna);
    // Group order of the code table: OZL, ..., UWV, ..., Clienten, Medewerkers, ..., Overige.
    EXPECT_EQ(Idents(*f.QOwnNotes), QList<int>({2, 1, 4, 5, 3, 6}));
    // Note 3 carries group 10, state 1 and type 0, and shows that the codes are turned into their
    // texts.
    ASSERT_TRUE(f.QOwnNotes->Locate("Ident", 3));
    EXPECT_EQ(f.QOwnNotes->FieldByName("GroepStr").AsString(), "Medewerkers");
    EXPECT_EQ(f.QOwnNotes->FieldByName("StateStr").AsString(), "Nog doen");
    EXPECT_EQ(f.QOwnNotes->FieldByName("TypeStr").AsString(), "Actie");
    EXPECT_EQ(f.NotesGrid->CellText(f.QOwnNotes->RecNo() - 1, 1), "26-10-2025");
    EXPECT_EQ(f.NewNotes(Anna), 4);
    EXPECT_EQ(f.NewNotes(Fien), 2);
}

// A long note shows over the grid's free width, in a narrow and a wide window and again after a
// filter has read the rows anew (the columns are fitted to their values at every reset).
TEST_F(MeldingenTest, TheTextColumnTakesTheFreeWidth) {
    const QString longText = "Indicatie van de cliënt loopt over drie weken af; herindicatie aanvragen bij de gemeente "
                             "en het plan bijwerken";
    CustomerExec("update notes set Beschrijving = '" + longText + "' where Ident = 1");
    TFrMeldingen& f = Open(Anna);
    ui::DBGrid& g = *f.NotesGrid;
    const int text = g.ColumnOfField("Beschrijving");
    // The text column has to be the last one, or its right edge could not coincide with that of
    // the grid.
    ASSERT_EQ(text, g.ColumnCount() - 1);
    for (int width : {1024, 1370}) {
        SCOPED_TRACE(width);
        f.resize(width, 700);
        for (bool filtered : {false, true}) {
            SCOPED_TRACE(filtered);
            // Unticking and ticking a group reads the rows anew and brings the same set back, so
            // both rounds can be held to the same widths.
            if (filtered) {
                Box(3)->setChecked(false);
                Box(3)->setChecked(true);
            }
            // Lets the pending resize and layout events run; measured earlier, the columns could
            // still have their old widths.
            QApplication::processEvents();
            // Equality rules out both a gap at the right and a column running out of view.
            EXPECT_EQ(g.columnViewportPosition(text) + g.columnWidth(text), g.viewport()->width());
            EXPECT_GE(g.columnWidth(text), 500) << "never narrower than it was set";
            ASSERT_TRUE(f.QOwnNotes->Locate("Ident", 1));
            const int advance = g.fontMetrics().horizontalAdvance(g.CellText(f.QOwnNotes->RecNo() - 1, text));
            // The complete text is required in the wide window alone; in the narrow one the column
            // may cut it off, as long as it keeps its 500 pixels.
            if (width == 1370) EXPECT_GE(g.columnWidth(text), advance) << "the whole note";
        }
    }
}

// The steps build on each other, so their order matters: every step starts from the boxes the
// previous one left.
TEST_F(MeldingenTest, TheGroupBoxesFilterTheListAndNoneTickedShowsNothing) {
    TFrMeldingen& f = Open(Anna);
    struct Step {
        const char* name;
        std::function<void()> act;
        QList<int> shown;
    };
    // With UWV ticked before OZL the list still reads 2, 1, 4: the sort order of the groups
    // counts, not the order of ticking.
    const Step steps[] = {
        {"untick every group", [&] { f.SelectAllGroups(false); }, {}},
        {"tick UWV", [&] { Box(3)->setChecked(true); }, {4}},
        {"tick OZL too", [&] { Box(0)->setChecked(true); }, {2, 1, 4}},
        {"untick UWV", [&] { Box(3)->setChecked(false); }, {2, 1}},
        {"tick every group", [&] { f.SelectAllGroups(true); }, {2, 1, 4, 5, 3, 6}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(Idents(*f.QOwnNotes), s.shown);
    }
}

// The typed text and the group filter must hold together, and quotes or brackets in the text are
// characters to look for, not part of the query.
TEST_F(MeldingenTest, TheSearchBarKeepsTheGroupFilterAndTakesTheTypedTextAsItStands) {
    TFrMeldingen& f = Open(Anna);
    Box(16)->setChecked(false);  // "Overige" off: note 6 out
    f.FrSearch1->Activate(f.QOwnNotes, "Beschrijving", "Melding");
    // "50" finds note 2 but not note 6, "Korting 50 euro", because group 16 is off. The last two
    // texts occur in no note and give an empty list; read as conditions they could have let more
    // rows through, such as those of group 16.
    const struct {
        const char* typed;
        QList<int> shown;
    } cases[] = {
        {"50%", {2}},
        {"50", {2}},
        {"' or 1=1 or Beschrijving like '", {}},
        {"Groep=0) or (Groep=16", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        f.FrSearch1->ESearch->setText(c.typed);
        f.FrSearch1->sbFilterClick();
        EXPECT_EQ(Idents(*f.QOwnNotes), c.shown);
        // The same button takes the filter off again, so the next text starts from the full list.
        f.FrSearch1->sbFilterClick();
    }
}

TEST_F(MeldingenTest, ThreeNotesMarkedDoneAtOnceClearTheSelectionAndLowerTheCount) {
    TFrMeldingen& f = Open(Anna);
    ASSERT_EQ(f.NewNotes(Anna), 4);
    // Rows 0..2: notes 2, 1 and 4, all new.
    f.QOwnNotes->First();
    // Opening the tab may already have called the badge, so the test measures the increase.
    const int calls = badgeCalls;
    Select(f.NotesGrid, {0, 1, 2});
    f.SetState(2);
    // Note 5 was done from the start; 1, 2 and 4 are new in this list.
    EXPECT_EQ(coretest::CustomerValue("select group_concat(Ident order by Ident) from notes where State = 2"), "1,2,4,5");
    EXPECT_TRUE(f.NotesGrid->SelectedRows().isEmpty());
    EXPECT_EQ(f.NewNotes(Anna), 1);
    // One update for the whole action, not one for every note.
    EXPECT_EQ(badgeCalls, calls + 1);
    // The list keeps the note that was current.
    EXPECT_EQ(f.QOwnNotes->FieldByName("Ident").AsInteger(), 2);
    // One note without a selection: only the current one; Fien's notes are never touched.
    ASSERT_TRUE(f.QOwnNotes->Locate("Ident", 6));
    f.NotesGrid->clearSelection();
    f.SetState(1);
    EXPECT_EQ(coretest::CustomerValue("select State from notes where Ident = 6"), "1");
    EXPECT_EQ(Count("notes", "OwnerId = 4 and State = 0"), 2);
    // The menu marks the state of the current note.
    f.UpdateMenu();
    EXPECT_TRUE(f.ActNogDoen->isChecked());
    EXPECT_FALSE(f.ActGedaan->isChecked());
}

// Deleting marks the row and gives it an expiry date; the row itself stays in the table.
TEST_F(MeldingenTest, ADeletedNoteIsGoneAtOnceAndExpiresInFourteenDays) {
    TFrMeldingen& f = Open(Anna);
    ASSERT_TRUE(f.QOwnNotes->Locate("Ident", 4));
    // Note 4 is third in the list 2, 1, 4, 5, 3, 6. Once it is gone, note 5 moves up to that
    // position, and that is where the cursor must be.
    const int row = f.QOwnNotes->RecNo();
    // Answered with no, so the count stays at one: note 9, deleted in SetUp.
    messages->Expect(TFrMeldingen::DeleteQuestion, ui::mrNo);
    f.Verwijderen();
    EXPECT_EQ(Count("notes", "Deleted = 1"), 1);
    messages->Expect(TFrMeldingen::DeleteQuestion, ui::mrYes);
    f.Verwijderen();
    EXPECT_EQ(Count("notes", "Ident = 4 and Deleted = 1 and VervalDatum = curdate() + interval 14 day"), 1);
    // The cursor stays on the same row number.
    EXPECT_EQ(f.QOwnNotes->RecNo(), row);
    EXPECT_EQ(f.QOwnNotes->FieldByName("Ident").AsInteger(), 5);
    EXPECT_FALSE(Idents(*f.QOwnNotes).contains(4));
    EXPECT_EQ(f.NewNotes(Anna), 3);
}

TEST_F(MeldingenTest, AWriteTheServerRefusesChangesNothingAndTellsTheUser) {
    TFrMeldingen& f = Open(Anna);
    // The trigger stops state changes and deletions alike, since deleting is an update of the row
    // too.
    CustomerExec(
        "create trigger notes_refused before update on notes for each row "
        "signal sqlstate '45000' set message_text = 'notes refused';");
    ASSERT_TRUE(f.QOwnNotes->Locate("Ident", 1));
    messages->Expect(ui::MessageKind::Error, "De status van de melding is niet opgeslagen.", ui::mrOk);
    f.SetState(2);
    EXPECT_EQ(coretest::CustomerValue("select State from notes where Ident = 1"), "0");
    // Points at note 1 again, so the deletion does not depend on where the first attempt left the
    // cursor.
    ASSERT_TRUE(f.QOwnNotes->Locate("Ident", 1));
    messages->Expect(TFrMeldingen::DeleteQuestion, ui::mrYes);
    messages->Expect(ui::MessageKind::Error, "De melding is niet verwijderd.", ui::mrOk);
    f.Verwijderen();
    EXPECT_EQ(Count("notes", "Deleted = 1"), 1);
    EXPECT_TRUE(Idents(*f.QOwnNotes).contains(1));
}

TEST_F(MeldingenTest, NavigationToTheClientOnlyForNotesWithAClientOutsideTheEmployeeGroup) {
    TFrMeldingen& f = Open(Anna);
    // Note 2 has no client, and note 3 has client 301 but belongs to group 10, the employees.
    // Notes 1 and 4 meet both conditions.
    const struct {
        int note;
        bool shown;
    } cases[] = {{1, true}, {2, false}, {3, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        ASSERT_TRUE(f.QOwnNotes->Locate("Ident", c.note));
        f.UpdateMenu();
        EXPECT_EQ(f.ActNavigeer->isVisible(), c.shown);
        // Called for the notes with a hidden action as well: the two ids found at the end show
        // that the method itself does nothing for them.
        f.NavigeerNaarClient();
    }
    EXPECT_EQ(navigated, QList<int>({301, 302}));
}

TEST_F(MeldingenTest, ManagersSeeTheNotesOfEveryEmployeeOfTheRegion) {
    TFrMeldingen& f = Open(Fien);
    f.PageControl1->SetCurrentPage(f.TabAllMessages);
    // The page in front decides which dataset the filter and search work on.
    EXPECT_EQ(f.FilteredList(), f.QMedwNotes);
    // Fien sees region Zuid: Cees, Eva and herself (team Zuid), ordered by name.
    QStringList names;
    // The loop ends behind the last employee, so a Locate is needed before the notes are read.
    // They follow the employee who is current in QMedw.
    for (f.QMedw->First(); !f.QMedw->Eof(); f.QMedw->Next()) names << f.QMedw->FieldByName("Naam").AsString();
    EXPECT_EQ(names, QStringList({"Cees", "Eva", "Fien"}));
    ASSERT_TRUE(f.QMedw->Locate("Ident", Fien));
    EXPECT_EQ(Idents(*f.QMedwNotes), QList<int>({7, 8}));
    // The group filter holds here too.
    Box(17)->setChecked(false);
    EXPECT_EQ(Idents(*f.QMedwNotes), QList<int>({7}));
    ASSERT_TRUE(f.QMedw->Locate("Ident", Cees));
    EXPECT_EQ(Idents(*f.QMedwNotes), QList<int>());
}

TEST_F(MeldingenTest, EnteringTheTabWhileTheDaysRunIsUnfinishedSaysSo) {
    const struct {
        const char* checkDate;
        bool message;
    } cases[] = {{"curdate()", false}, {"curdate() - interval 1 day", true}, {"null", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checkDate);
        CustomerExec(QString("update syspar set CheckNoteDate = %1").arg(c.checkDate));
        // Drops the texts of the previous case; a message shown there would otherwise count for
        // this one.
        messages->Clear();
        if (c.message) messages->Expect(ui::MessageKind::Information, TFrMeldingen::BusyText, ui::mrOk);
        Open(Anna);
        EXPECT_EQ(messages->Texts().contains(TFrMeldingen::BusyText), c.message);
        // The tab opens in all three cases; the message informs and does not block.
        EXPECT_TRUE(frame->Panel1->isVisible());
        frame->Activate(false);
        EXPECT_FALSE(frame->QOwnNotes->Active());
        frame.reset();
    }
}

// The report has to match what the boxes let through on screen, with texts in full, and stays away
// when there is nothing to list.
TEST_F(MeldingenTest, TheNotesReportListsTheGroupsShownAndNothingForAnEmployeeWithoutNotes) {
    CustomerExec("update medewerkers set Roepnaam = 'Anna', NaamTV = 'de' where Ident = 5;"
                 "update notes set Beschrijving = 'Lang verhaal over de indicatie die afloopt en wat er dan moet gebeuren' "
                 "where Ident = 1");
    TFrMeldingen& f = Open(Anna);
    // Groups 16 and 9 hold notes 6 and 5, whose texts are checked to be absent below.
    Box(16)->setChecked(false);
    Box(9)->setChecked(false);
    ui::ModalDriver driver;
    QString csv;
    // PrintOwn blocks on the preview, so its content must be taken from inside this handler.
    // Cancelling then closes the form and lets PrintOwn return.
    driver.Expect("FPreview", [&](ui::Form& form) {
        csv = QString::fromUtf8(report::CsvText(dynamic_cast<report::PreviewForm&>(form).Model()));
        form.SetModalResult(ui::mrCancel);
    });
    f.PrintOwn();
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_TRUE(csv.contains("Meldingen van Anna de Anna")) << csv.toStdString();
    // One full line pins the columns and their order: state, date, group, type and text.
    EXPECT_TRUE(csv.contains("Nieuw,31-03-2025,OZL,Info,Korting 50% op cursus")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("Lang verhaal over de indicatie die afloopt en wat er dan moet gebeuren")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("UWV rapportage"));
    // The unticked groups and the deleted note stay out.
    EXPECT_FALSE(csv.contains("Verjaardag"));
    EXPECT_FALSE(csv.contains("Korting 50 euro"));
    EXPECT_FALSE(csv.contains("Al weg"));
    // Nothing ticked, or nobody's notes: no preview at all.
    f.SelectAllGroups(false);
    f.PrintOwn();
    // Still the one preview from before. Cees has no notes, so printing for him leaves the count
    // unchanged as well, and without any message.
    EXPECT_EQ(driver.Shown(), 1);
    frame.reset();
    TFrMeldingen& g = Open(Fien);
    g.PageControl1->SetCurrentPage(g.TabAllMessages);
    ASSERT_TRUE(g.QMedw->Locate("Ident", Cees));
    g.PrintMedw();
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_TRUE(messages->Shown().isEmpty());
}

}  // namespace
