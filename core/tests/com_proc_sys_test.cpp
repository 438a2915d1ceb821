// Tests of TFCvsComProc's version, identity, window and grid utilities.
#include "core/data/app_info.h"
#include "core/procs/com_proc.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/sys/machine_id.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The three numbers are read apart and joined again, so the full text and its parts cannot drift
// away from each other or from the version of the application.
TEST(ComProcSys, ProgramVersionIsMajorMinorRelease) {
    EXPECT_EQ(TFCvsComProc::GetProgVersionStr(), orvat::ProgramVersion());
    EXPECT_EQ(TFCvsComProc::GetProgVersionStr(), QStringLiteral("%1.%2.%3")
                                                     .arg(TFCvsComProc::GetProgMajorNr())
                                                     .arg(TFCvsComProc::GetProgMinorNr())
                                                     .arg(TFCvsComProc::GetProgReleaseNr()));
}

// The second call must give the same id as the first, as an id that changes between calls cannot
// identify a machine.
TEST(ComProcSys, HardwareIdIsTheMachineIdAndStable) {
    const QString id = TFCvsComProc::GetHardwareId();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(id, sys::MachineId());
    EXPECT_EQ(id, TFCvsComProc::GetHardwareId());
    bool ok = false;
    // toUInt() clears ok for an empty text, a sign or letters, so the CPU id must be a plain
    // decimal number that fits an unsigned int.
    TFCvsComProc::GetCpuId().toUInt(&ok);
    EXPECT_TRUE(ok) << TFCvsComProc::GetCpuId().toStdString();
}

// Each argument from the index on is put between quotes and followed by a blank, up to the first
// empty argument. From index 0 the text therefore ends before "na leeg", and index 3, which is
// itself empty, gives nothing. An index past the end gives an empty text too.
TEST(ComProcSys, ReadParamStr) {
    const QStringList args = {"orvat", "abc", "met spatie", "", "na leeg"};
    const QList<QPair<int, QString>> cases = {
        {0, "\"orvat\" \"abc\" \"met spatie\" "}, {1, "\"abc\" \"met spatie\" "}, {3, ""}, {4, "\"na leeg\" "},
        {9, ""}};
    for (const auto& [index, expected] : cases) EXPECT_EQ(TFCvsComProc::ReadParamStr(args, index), expected) << index;
}

// The position is half the screen minus half the window, each half cut to a whole number. A width
// of 801 gives 960 - 400 = 560, where halving the difference of 1119 would give 559.
TEST(ComProcSys, SetToCenter) {
    struct Case {
        QSize screen;
        int w, h;
        bool ok;
        int x, y;
    };
    const Case cases[] = {
        {{1920, 1080}, 800, 600, true, 560, 240},
        {{1920, 1080}, 801, 601, true, 560, 240},  // div on both halves
        {{1920, 1080}, 1920, 1080, true, 0, 0},
        {{1920, 1080}, 1921, 600, false, -7, -7},  // too wide: X and Y untouched
        {{1920, 1080}, 800, 1081, false, -7, -7},
    };
    for (const Case& c : cases) {
        // The value -7 is never a centred position, so finding it afterwards proves that the
        // method wrote nothing. One side that is too large is enough to leave both X and Y alone.
        int x = -7, y = -7;
        EXPECT_EQ(TFCvsComProc::SetToCenter(c.screen, c.w, c.h, x, y), c.ok) << c.w << "x" << c.h;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// HideForms() and ShowForms() work as a pair: the first marks what it hides, the second shows the
// marked forms and clears the marks. The form named in the call is left out, and previews are
// closed for good.
TEST(ComProcSys, HideFormsClosesPreviewsAndShowFormsRestoresOnlyMarked) {
    QWidget main, a, b, closed;
    main.setObjectName("FMain");
    a.setObjectName("FA");
    b.setObjectName("FB");
    main.show();
    a.show();
    b.show();
    // The preview lives on the heap because closing it also deletes it. QPointer becomes null by
    // itself at that moment, so the test can look at it without touching freed memory.
    QPointer<report::PreviewForm> preview = new report::PreviewForm(std::make_shared<report::PageModel>());
    preview->show();

    TFCvsComProc::HideForms("FMain");
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
    EXPECT_FALSE(closed.isVisible());
    // Qt deletes such an object later, from the event loop. No loop runs in this test, so the
    // pending deletes are carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());

    TFCvsComProc::ShowForms("FMain");
    EXPECT_TRUE(a.isVisible());
    EXPECT_TRUE(b.isVisible());
    EXPECT_FALSE(closed.isVisible());  // never hidden by HideForms
    // The mark must go once the form is visible again. If it stayed, a later ShowForms() would
    // bring back a form that was hidden for another reason.
    EXPECT_FALSE(TFCvsComProc::IsHiddenByHideForms(&a));
    // A second ShowForms has nothing left to show.
    a.hide();
    TFCvsComProc::ShowForms("FMain");
    EXPECT_FALSE(a.isVisible());
}

// SetTabHint() looks up the tab at a point and gives the pager the hint of that page.
TEST(ComProcSys, TabStripAndHints) {
    ui::TabPager pager;
    QWidget* p1 = new QWidget;
    QWidget* p2 = new QWidget;
    pager.AddPage(p1, "Een", "Eerste pagina");
    pager.AddPage(p2, "Twee", "Tweede pagina");
    pager.resize(400, 300);
    pager.show();
    // Taken while the tabs still have their size; ClearTabText() further on shrinks the bar to
    // nothing.
    const QRect second = pager.tabBar()->tabRect(1);
    TFCvsComProc::SetTabHint(&pager, second.center().x(), second.center().y());
    EXPECT_EQ(pager.toolTip(), "Tweede pagina");
    TFCvsComProc::SetTabHint(&pager, -50, -50);  // no tab there: unchanged
    EXPECT_EQ(pager.toolTip(), "Tweede pagina");

    // Only the strip disappears. Both pages stay in the pager, so they can still be chosen from
    // code.
    TFCvsComProc::ClearTabText(&pager);
    EXPECT_EQ(pager.tabBar()->width(), 0);
    EXPECT_EQ(pager.tabBar()->height(), 0);
    EXPECT_EQ(pager.count(), 2);
}

// VertScrollBox() gets the mouse position in screen coordinates and answers whether it scrolled
// the box.
TEST(ComProcSys, WheelScrollsTheBoxUnderTheMouseOnly) {
    QScrollArea box;
    auto* content = new QWidget;
    content->setFixedSize(200, 5000);
    box.setWidget(content);
    box.resize(200, 200);
    box.move(0, 0);
    box.show();
    QScrollBar* bar = box.verticalScrollBar();
    // One notch of the wheel, a delta of 120, moves as many single steps as the system has set for
    // wheel lines. Reading both values here keeps the test free of the settings of the machine.
    const int step = bar->singleStep() * QApplication::wheelScrollLines();
    const QPoint inside = box.mapToGlobal(QPoint(50, 50));
    // The box is 200 by 200, so this point lies well outside it.
    const QPoint outside = box.mapToGlobal(QPoint(500, 500));

    EXPECT_TRUE(TFCvsComProc::VertScrollBox(&box, inside, -120));
    EXPECT_EQ(bar->value(), step);
    // Down, down and up again must end one step from the top, which checks the direction as well
    // as the distance.
    EXPECT_TRUE(TFCvsComProc::VertScrollBox(&box, inside, -120));
    EXPECT_TRUE(TFCvsComProc::VertScrollBox(&box, inside, 120));
    EXPECT_EQ(bar->value(), step);
    EXPECT_FALSE(TFCvsComProc::VertScrollBox(&box, outside, -120));
    EXPECT_EQ(bar->value(), step);
}

// Six names in a table in memory, shown by a grid, so no database is needed. They are in
// alphabetical order without regard to case, and the type-ahead test counts on that when it
// expects the first name after the typed text.
class ComProcGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.AddField("Ident", db::FieldType::Integer);
        t.AddField("Naam", db::FieldType::String, 40);
        t.CreateDataSet();
        for (const auto& [id, naam] : QList<QPair<int, QString>>{
                 {1, "Bakker"}, {2, "de Jong"}, {3, "Jansen"}, {4, "Janssen"}, {5, "Pieters"}, {6, "Visser"}})
            t.AppendRecord({id, naam});
        t.First();
        ds.SetDataSet(&t);
        grid.SetDataSource(&ds);
        grid.AddColumn("Ident", "Nr");
        grid.AddColumn("Naam", "Naam");
        // TypeAheadBuffer() is static, so typed characters can survive from one test to the next.
        // Running the timer's handler empties the buffer before each test.
        proc.KeyTimerTimer();
    }
    QString Current() { return t.FieldByName("Naam").AsString(); }

    // Members are destroyed in reverse order: the grid goes before the data source and the data
    // source before the table. Keep the table first, so that nothing is left pointing to a table
    // that is gone.
    db::MemTable t;
    db::DataSource ds;
    ui::DBGrid grid;
    TFCvsComProc proc;
};

// The names must match in case too: "naam" finds no column, and hiding or showing it changes
// nothing.
TEST_F(ComProcGridTest, ColumnsByExactFieldName) {
    EXPECT_EQ(TFCvsComProc::GetColumnIndex(grid, "Naam"), 1);
    EXPECT_EQ(TFCvsComProc::GetColumnIndex(grid, "Ident"), 0);
    EXPECT_EQ(TFCvsComProc::GetColumnIndex(grid, "naam"), -1);
    EXPECT_EQ(TFCvsComProc::GetColumnIndex(grid, "Geen"), -1);
    TFCvsComProc::SetColVisible(grid, "Naam", false);
    EXPECT_TRUE(grid.isColumnHidden(1));
    TFCvsComProc::SetColVisible(grid, "naam", true);  // no such column: nothing changes
    EXPECT_TRUE(grid.isColumnHidden(1));
    TFCvsComProc::SetColVisible(grid, "Naam", true);
    EXPECT_FALSE(grid.isColumnHidden(1));
}

// The first selected row decides the direction. If it lies above the current row, the range runs
// from there to the current row, and what was selected further down is dropped: rows 1 and 4 with
// current row 2 become 1 and 2. Otherwise the range runs from the current row to the last selected
// one.
TEST_F(ComProcGridTest, SelectGridRangeJoinsTheCurrentRowToTheEarlierSelection) {
    grid.SetMultiSelect(true);
    struct Case {
        QList<int> selected;
        int current;
        QList<int> expected;
    };
    const QList<Case> cases = {
        {{1, 4}, 2, {1, 2}},        // earlier selection starts before: forward to the current row
        {{1, 3}, 5, {1, 2, 3, 4, 5}},
        {{2, 4}, 0, {0, 1, 2, 3, 4}},  // starts after: from the current row to the last selected
        {{2, 4}, 2, {2, 3, 4}},        // the current row itself
        {{3}, 0, {3}},                 // one row selected: nothing changes
    };
    for (const Case& c : cases) {
        auto* sel = grid.selectionModel();
        // NoUpdate moves the current row without selecting it. The selection is then built by
        // select(), which leaves the current row where it is, so both can be set apart from each
        // other.
        sel->setCurrentIndex(grid.model()->index(c.current, 0), QItemSelectionModel::NoUpdate);
        sel->clearSelection();
        for (int r : c.selected)
            sel->select(grid.model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        TFCvsComProc::SelectGridRange(grid);
        EXPECT_EQ(grid.SelectedRows(), c.expected) << c.current;
    }
}

// The text may stand anywhere in the name, as "jong" in "de Jong" shows. Starting at record 6 and
// ending on record 3 shows that the search does not just go forward from the current row.
TEST_F(ComProcGridTest, SearchOnStr) {
    struct Case {
        const char* text;
        int startRec;
        const char* expected;
    };
    const Case cases[] = {
        {"jan", 6, "Jansen"},     // first containing, ignoring case
        {"SSEN", 1, "Janssen"},
        {"jong", 6, "de Jong"},
        {"xyz", 5, "Pieters"},    // no match: stays
        {"", 5, "Pieters"},       // empty: nothing
    };
    for (const Case& c : cases) {
        // Record numbers count from 1 here: 5 is Pieters, the row that must remain current when
        // nothing is found.
        t.SetRecNo(c.startRec);
        TFCvsComProc::SearchOnStr(t, "Naam", c.text);
        EXPECT_EQ(Current(), c.expected) << c.text;
    }
}

// Every character is added to the buffer and the table moves to the first name that fits the whole
// buffer, without regard to case.
TEST_F(ComProcGridTest, TypeAheadBuildsTheBufferUntilTheTimerEmptiesIt) {
    proc.SearchOnChar(t, "Naam", "J");
    EXPECT_EQ(Current(), "Jansen");
    proc.SearchOnChar(t, "Naam", "a");
    proc.SearchOnChar(t, "Naam", " ");  // below "0": ignored
    proc.SearchOnChar(t, "Naam", "n");
    EXPECT_EQ(TFCvsComProc::TypeAheadBuffer(), "Jan");
    EXPECT_EQ(Current(), "Jansen");
    // The buffer now becomes "JanSS", which passes over Jansen and lands on Janssen.
    proc.SearchOnChar(t, "Naam", "S");
    proc.SearchOnChar(t, "Naam", "S");
    EXPECT_EQ(Current(), "Janssen");
    EXPECT_TRUE(proc.KeyTimer()->isActive());
    EXPECT_EQ(proc.KeyTimer()->interval(), 2000);

    // Calling the handler directly saves waiting two seconds. It must stop the timer and empty the
    // buffer, otherwise the next "p" would be searched as "JanSSp".
    proc.KeyTimerTimer();  // the pause
    EXPECT_FALSE(proc.KeyTimer()->isActive());
    EXPECT_EQ(TFCvsComProc::TypeAheadBuffer(), "");
    proc.SearchOnChar(t, "Naam", "p");
    EXPECT_EQ(Current(), "Pieters");
    // No name starts with "pz". The table then goes to the first name that sorts after it, Visser,
    // instead of staying on Pieters.
    proc.SearchOnChar(t, "Naam", "z");  // "pz": the first name after it
    EXPECT_EQ(Current(), "Visser");
}

}  // namespace
