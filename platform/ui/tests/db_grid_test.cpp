// Tests of DBGrid over a memory table: formats, colours, mark column, current row, selection, signals.
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <tuple>

namespace {

using db::FieldType;

// The fixture behind most of the grid tests: a four-row memory table feeds a data source, and the
// grid reads its rows through that source. Tests act on either end, by calling the dataset or by
// sending clicks and keys to the grid, and then check that the other end followed. The grid has
// five columns, Mark at 0 up to Uren at 4. Ident and Actief have no column and are reached by
// field name. Rows in the grid and CurrentRow count from 0, RecNo counts from 1.
class DBGridTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        t.AddField("Ident", FieldType::Integer);
        t.AddField("Naam", FieldType::String, 40);
        t.AddField("Datum", FieldType::Date);
        t.AddField("Bedrag", FieldType::Decimal);
        t.AddField("Uren", FieldType::Float);
        t.AddField("Actief", FieldType::Integer);
        t.AddField("Mark", FieldType::Integer);
        t.CreateDataSet();
        t.AppendRecord({1, "Jansen", QDate(2024, 3, 5), "1234.565", 7.5, 1, 0});
        t.AppendRecord({2, "Bakker", QDate(2023, 12, 31), "-20", 0.25, 0, 1});
        // The NULLs in this row must come out as empty cells, and as "--" in the mark column. The
        // next row holds NoDate() instead of NULL, which is a real date to the grid and shows as
        // 01-01-2000.
        t.AppendRecord({3, "Visser", QVariant(), QVariant(), QVariant(), 1, QVariant()});
        t.AppendRecord({4, "De Boer", db::NoDate(), "0", 1234567.0, 1, 0});
        // Appending leaves the last new row current, so without this step the tests would start on
        // row 3 instead of row 0.
        t.First();
        ds.SetDataSet(&t);
        grid.resize(600, 300);
        grid.SetDataSource(&ds);
        grid.AddMarkColumn("Mark", "Mark");
        grid.AddColumn("Naam", "Naam", 150);
        grid.AddColumn("Datum", "Datum", 90, {}, "dd-mm-yyyy");
        grid.AddColumn("Bedrag", "Bedrag", 90, {}, "#,##0.00");
        grid.AddColumn("Uren", "Uren", 90, {}, "#,##0.00");
        grid.show();
    }
    QStringList ColumnTexts(int column) {
        QStringList out;
        for (int r = 0; r < grid.Model()->rowCount(); ++r) out << grid.Model()->index(r, column).data().toString();
        return out;
    }
    // Members are destroyed in reverse order, so the grid goes first, then the data source, then
    // the table. Keep this order, so that the grid and the source do not outlive the table they
    // point to.
    db::MemTable t;
    db::DataSource ds;
    ui::DBGrid grid;
};

TEST_F(DBGridTest, ColumnsShowFieldsInTheFixedDutchFormats) {
    EXPECT_EQ(ColumnTexts(1), QStringList({"Jansen", "Bakker", "Visser", "De Boer"}));
    EXPECT_EQ(ColumnTexts(2), QStringList({"05-03-2024", "31-12-2023", "", "01-01-2000"}));
    // The mask "#,##0.00" is written with a comma for thousands and a point for decimals, but the
    // output swaps them. 1234.565 is rounded to two decimals and becomes "1.234,57"; -20 is padded
    // to "-20,00"; NULL stays empty, while 0 gives "0,00".
    EXPECT_EQ(ColumnTexts(3), QStringList({"1.234,57", "-20,00", "", "0,00"}));
    EXPECT_EQ(ColumnTexts(4), QStringList({"7,50", "0,25", "", "1.234.567,00"}));
    EXPECT_EQ(grid.Model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Bedrag");
    EXPECT_EQ(grid.columnWidth(1), 150);
    const auto align = [&](int c) {
        return grid.Model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(align(1), Qt::AlignLeft);
    // No alignment was given in SetUp for either column, so it follows from the field type: text
    // to the left, a Decimal to the right.
    EXPECT_EQ(align(3), Qt::AlignRight);
    // Without a column mask the field's own display format is used.
    t.FieldByName("Datum").SetDisplayFormat("d mmmm yyyy");
    const int c = grid.AddColumn("Datum", "Lang");
    EXPECT_EQ(grid.CellText(0, c), "5 maart 2024");
}

TEST_F(DBGridTest, TheModelFollowsTheDatasetWithoutCopyingIt) {
    t.AppendRecord({5, "Mulder", QDate(2024, 1, 2), "5", 1.0, 1, 0});
    EXPECT_EQ(grid.Model()->rowCount(), 5);
    EXPECT_EQ(grid.CellText(4, 1), "Mulder");
    // The appended row is still the current one, so this edit is on "Mulder" in row 4. The cell
    // has to show the new name before Post has stored it.
    t.Edit();
    t.FieldByName("Naam").SetValue("Mulder-Smit");
    EXPECT_EQ(grid.CellText(4, 1), "Mulder-Smit") << "the edit buffer shows while editing";
    t.Post();
    t.SetFilter("Actief=1");
    t.SetFiltered(true);
    // Bakker is the one row with Actief 0 and drops out, which leaves four of the five rows. Grid
    // row numbers now count the filtered rows, and after the next step they follow the sort on
    // Naam.
    EXPECT_EQ(ColumnTexts(1), QStringList({"Jansen", "Visser", "De Boer", "Mulder-Smit"}));
    t.SetIndexFieldNames("Naam");
    EXPECT_EQ(ColumnTexts(1), QStringList({"De Boer", "Jansen", "Mulder-Smit", "Visser"}));
    t.Delete();  // the current row
    EXPECT_EQ(grid.Model()->rowCount(), 3);
    // Compared with the dataset's own row and not with a fixed number: which row becomes current
    // after the delete is the dataset's choice, and the grid must agree with it.
    EXPECT_EQ(grid.currentIndex().row(), t.CurrentRow());
    ds.SetEnabled(false);
    // A disabled source empties the grid although the table is still open with its three rows.
    // Enabling it brings them back without a new SetDataSet. Closing the table further down
    // empties the grid as well.
    EXPECT_EQ(grid.Model()->rowCount(), 0);
    ds.SetEnabled(true);
    EXPECT_EQ(grid.Model()->rowCount(), 3);
    t.Close();
    EXPECT_EQ(grid.Model()->rowCount(), 0);
}

TEST_F(DBGridTest, RowAndCellColourCallbacks) {
    // Value() takes a field name, so a row can be coloured by a field that has no column, here
    // Actief. A NULL would also give 0 with toInt() and turn silver.
    grid.SetRowStyle([&](int row, ui::CellStyle& s) {
        if (grid.Value(row, "Actief").toInt() == 0) s.background = ui::WinColor(ui::clSilver);
    });
    // The test is on the field's value and not on the formatted text. Only row 1, with -20, meets
    // it, so cell (1, 3) turns red and bold while the name in the same row keeps its normal
    // colour.
    grid.SetCellStyle([&](int row, int column, ui::CellStyle& s) {
        if (grid.Column(column).fieldName == "Bedrag" && grid.Value(row, "Bedrag").toString().startsWith('-')) {
            s.foreground = ui::WinColor(ui::clRed);
            s.bold = true;
        }
    });
    const auto bg = [&](int r, int c) { return grid.Model()->index(r, c).data(Qt::BackgroundRole).value<QColor>(); };
    const auto fg = [&](int r, int c) { return grid.Model()->index(r, c).data(Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(bg(1, 1), QColor(192, 192, 192));
    // When no callback sets a colour the model must give no usable value: an empty QVariant
    // converts to an invalid QColor, and the view then paints its default.
    EXPECT_FALSE(bg(0, 1).isValid());
    EXPECT_EQ(fg(1, 3), QColor(255, 0, 0));
    EXPECT_FALSE(fg(1, 1).isValid());
    EXPECT_TRUE(grid.Model()->index(1, 3).data(Qt::FontRole).value<QFont>().bold());
    // A change of the data changes the colour.
    t.First();
    t.Edit();
    t.FieldByName("Actief").SetValue(0);
    t.Post();
    EXPECT_EQ(bg(0, 1), QColor(192, 192, 192));
    // Grabbing paints the grid into a pixmap, so the drawing code runs with both callbacks in
    // place, not just the model's roles.
    EXPECT_FALSE(grid.grab().isNull());
}

TEST_F(DBGridTest, MarkColumnShowsJaAndTogglesOnAClick) {
    EXPECT_EQ(ColumnTexts(0), QStringList({"--", "Ja", "--", "--"}));
    std::vector<std::pair<int, bool>> toggled;
    QObject::connect(&grid, &ui::DBGrid::markToggled, [&](int row, bool on) { toggled.push_back({row, on}); });
    int posts = 0;
    // Counts the posts to show that a toggle stores its own change: two clicks must give two posts
    // and leave the dataset in Browse, with no edit left open.
    t.AfterPost = [&](db::Dataset&) { ++posts; };
    ui::drive::ClickCell(&grid, 2, 0);  // NULL counts as not marked
    EXPECT_EQ(t.RecNo(), 3);
    EXPECT_EQ(t.FieldByName("Mark").AsInteger(), 1);
    // This row starts at 1, so the click takes the mark off. The click also makes row 1 current,
    // which is why the field can be read straight from the dataset on the next line.
    ui::drive::ClickCell(&grid, 1, 0);
    EXPECT_EQ(t.FieldByName("Mark").AsInteger(), 0);
    EXPECT_EQ(t.State(), db::DatasetState::Browse);
    EXPECT_EQ(posts, 2);
    ui::drive::Key(&grid, Qt::Key_Space, Qt::NoModifier, " ");  // Space on the mark cell
    EXPECT_EQ(t.FieldByName("Mark").AsInteger(), 1);
    EXPECT_EQ(ColumnTexts(0), QStringList({"--", "Ja", "Ja", "--"}));
    // The signal carries the row and the new state, not the old one: row 2 goes from NULL to on,
    // row 1 goes off with the click and on again with Space.
    EXPECT_EQ(toggled, (std::vector<std::pair<int, bool>>{{2, true}, {1, false}, {1, true}}));
    ui::drive::ClickCell(&grid, 0, 1);  // other columns do not toggle
    // Looked up by Ident, so the check does not depend on the current row. Row 0 had mark 0 and
    // must still have it after the click on its name.
    EXPECT_EQ(t.Lookup("Ident", 1, "Mark").toInt(), 0);
}

// Tick columns holding "X" act on the release of a left click, on the row the click made current.
TEST_F(DBGridTest, ALeftClickReleasedOverACellNamesItsRowAndColumnOnce) {
    db::MemTable m;
    m.AddField("Oms", FieldType::String, 150);
    m.AddField("N0", FieldType::String, 1);
    m.AddField("N1", FieldType::String, 1);
    m.CreateDataSet();
    m.AppendRecord({"Autisme", "X", ""});
    m.AppendRecord({"Schulden", "X", ""});
    m.First();
    db::DataSource source;
    source.SetDataSet(&m);
    ui::DBGrid g;
    g.resize(400, 200);
    g.SetDataSource(&source);
    g.AddColumn("Oms", "Expertise", 150);
    g.AddColumn("N0", "---", 30, Qt::AlignCenter);
    g.AddColumn("N1", "N1", 30, Qt::AlignCenter);
    g.show();
    std::vector<std::tuple<int, int, int>> released;  // row, column, dataset row at that moment
    // The dataset row is recorded while the signal is handled. If the grid sent it before moving
    // the dataset, the third number would lag behind the first, and the Edit below would change
    // the wrong record.
    QObject::connect(&g, &ui::DBGrid::cellReleased, [&](int row, int column) {
        released.push_back({row, column, m.CurrentRow()});
        // The tick moves to the clicked column, as the expertise grid does it.
        m.Edit();
        m.FieldByName("N0").SetAsString(column == 1 ? "X" : "");
        m.FieldByName("N1").SetAsString(column == 2 ? "X" : "");
        m.Post();
    });
    ui::drive::ClickCell(&g, 1, 2);
    // Column 0 is neither tick column, so the handler writes "" to both fields. Row 0 started with
    // "X" in N0 and ends with no tick at all.
    ui::drive::ClickCell(&g, 0, 0);
    // One entry for each click, so the press adds none of its own. In both entries the dataset row
    // equals the clicked row: 1 and 1, then 0 and 0.
    EXPECT_EQ(released, (std::vector<std::tuple<int, int, int>>{{1, 2, 1}, {0, 0, 0}}));
    EXPECT_EQ(g.CellText(1, 1), "");
    EXPECT_EQ(g.CellText(1, 2), "X");
    EXPECT_EQ(g.CellText(0, 1), "");
    // A right click names nothing.
    released.clear();
    const QPoint p = g.visualRect(g.model()->index(1, 1)).center();
    // The events are built by hand and sent to the viewport, where an item view receives its mouse
    // input. The release carries NoButton as its button state, because that state is the one after
    // the event.
    QMouseEvent press(QEvent::MouseButtonPress, p, g.viewport()->mapToGlobal(p), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g.viewport()->mapToGlobal(p), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &release);
    EXPECT_TRUE(released.empty());
}

TEST_F(DBGridTest, MarkColumnAndCheckBoxAgreeOnEveryValue) {
    ui::DBCheckBox box("Mark");
    box.SetDataSource(&ds);
    box.SetDataField("Mark");
    // Any value other than 0 counts as marked, also 2 and -1, and NULL counts as not marked. The
    // grid and the check box each turn the value into a state, so a change of this rule in one of
    // them must be made in the other.
    for (const auto& [stored, marked] : {std::pair{QVariant(1), true}, std::pair{QVariant(0), false},
                                         std::pair{QVariant(2), true}, std::pair{QVariant(-1), true},
                                         std::pair{QVariant(), false}}) {
        // Each pass rewrites row 0 and posts it. The grid and the box share one data source, so
        // both show the same stored value without being refreshed by hand.
        t.First();
        t.Edit();
        t.FieldByName("Mark").SetValue(stored);
        t.Post();
        EXPECT_EQ(ColumnTexts(0).at(0), marked ? "Ja" : "--") << stored.toString().toStdString();
        EXPECT_EQ(box.isChecked(), marked) << stored.toString().toStdString();
    }
    // A marked row with 2 is unmarked by a click, as the box shows it ticked.
    t.First();
    t.Edit();
    t.FieldByName("Mark").SetValue(2);
    t.Post();
    // The toggle looks at marked or not marked, so 2 goes to 0. A toggle that only knew 1 as
    // marked would have set the mark to 1 here and left the box ticked.
    ui::drive::ClickCell(&grid, 0, 0);
    EXPECT_EQ(t.FieldByName("Mark").AsInteger(), 0);
    EXPECT_FALSE(box.isChecked());
}

TEST_F(DBGridTest, CurrentRowFollowsTheDatasetAndTheDatasetFollowsTheGrid) {
    // RecNo 3 is grid row 2. The first half moves the dataset and reads the grid; the click and
    // the Down key then go the other way, from row 1 to row 2, which is "Visser".
    t.SetRecNo(3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    ui::drive::ClickCell(&grid, 1, 1);
    EXPECT_EQ(t.RecNo(), 2);
    ui::drive::Key(&grid, Qt::Key_Down);
    EXPECT_EQ(t.FieldByName("Naam").AsString(), "Visser");
    t.Last();
    EXPECT_EQ(grid.currentIndex().row(), 3);
    t.Locate("Naam", "Jansen");
    EXPECT_EQ(grid.currentIndex().row(), 0);
    // Without multi-select the selection is just the current row, also when the dataset was what
    // moved it.
    EXPECT_EQ(grid.SelectedRows(), QList<int>({0}));
}

TEST_F(DBGridTest, ARowChangeTheDatasetRefusesPutsTheGridBack) {
    // BeforeScroll stops every move of the dataset. The grid must then not stay on the clicked
    // row, since its current row would differ from the record that an edit changes. It returns to
    // row 0 and reports the refusal once through dataError.
    t.BeforeScroll = [](db::Dataset&) { db::Abort(); };
    QStringList errors;
    QObject::connect(&grid, &ui::DBGrid::dataError, [&](const QString& m) { errors << m; });
    ui::drive::ClickCell(&grid, 2, 1);
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(DBGridTest, MultiSelectWithCtrlAndShiftGivesRowsInDatasetOrder) {
    grid.SetMultiSelect(true);
    ui::drive::ClickCell(&grid, 3, 1);
    // The range runs upwards from the first click on row 3 to row 1 and includes both ends, giving
    // 1, 2 and 3 in ascending order.
    ui::drive::ClickCell(&grid, 1, 1, Qt::ShiftModifier);  // the range between the two clicks
    EXPECT_EQ(grid.SelectedRows(), QList<int>({1, 2, 3}));
    ui::drive::ClickCell(&grid, 2, 1, Qt::ControlModifier);  // Ctrl takes one row out
    EXPECT_EQ(grid.SelectedRows(), QList<int>({1, 3}));
    ui::drive::ClickCell(&grid, 0, 1, Qt::ControlModifier);  // and adds one
    EXPECT_EQ(grid.SelectedRows(), QList<int>({0, 1, 3}));
    // Row 0 was added last but comes first, because the order is that of the dataset and not of
    // the clicks. Rows 0, 1 and 3 hold Ident 1, 2 and 4.
    EXPECT_EQ(grid.SelectedValues("Ident"), QVariantList({qint64(1), qint64(2), qint64(4)}));
    t.Last();  // the dataset moving does not change the selection
    EXPECT_EQ(grid.SelectedRows(), QList<int>({0, 1, 3}));
    ui::drive::ClickCell(&grid, 2, 1);  // a plain click selects that row only
    EXPECT_EQ(grid.SelectedRows(), QList<int>({2}));
}

TEST_F(DBGridTest, TitleClicksTypedTextAndDoubleClicksAreSignalled) {
    std::vector<std::pair<int, QString>> titles;
    QStringList typed;
    QList<int> opened;
    QObject::connect(&grid, &ui::DBGrid::titleClicked, [&](int c, const QString& f) { titles.push_back({c, f}); });
    QObject::connect(&grid, &ui::DBGrid::typeAhead, [&](const QString& s) { typed << s; });
    QObject::connect(&grid, &ui::DBGrid::rowDoubleClicked, [&](int r) { opened << r; });
    ui::drive::ClickTitle(&grid, 1);
    ui::drive::ClickTitle(&grid, 3);
    EXPECT_EQ(titles, (std::vector<std::pair<int, QString>>{{1, "Naam"}, {3, "Bedrag"}}));
    // The signal passes on the text of the key event and not the key code, so the capital typed
    // with Shift arrives as "V" and the next one as "i".
    ui::drive::Key(&grid, Qt::Key_V, Qt::ShiftModifier, "V");
    ui::drive::Key(&grid, Qt::Key_I, Qt::NoModifier, "i");
    EXPECT_EQ(typed, QStringList({"V", "i"}));
    EXPECT_EQ(t.RecNo(), 1) << "typing is for the search bar, it does not jump to a row";
    int pressed = -1, currentWhenPressed = -1;
    QObject::connect(&grid, &ui::DBGrid::mouseDown, [&](const QPoint& p, Qt::MouseButton, Qt::KeyboardModifiers) {
        // Keeps only the first press, as a double click may report more than one and the grid has
        // already moved by then. At that first press the cursor is over row 2 while Row() still
        // gives 0.
        if (pressed < 0) {
            pressed = grid.RowAt(p);
            currentWhenPressed = grid.Row();
        }
    });
    ui::drive::DoubleClickCell(&grid, 2, 1);
    EXPECT_EQ(opened, QList<int>({2}));
    EXPECT_EQ(t.RecNo(), 3);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(currentWhenPressed, 0) << "mouseDown comes before the grid moves";
}

TEST(DBGridLargeTest, AHundredThousandRowsAreReadWhereTheyAre) {
    db::MemTable t;
    t.AddField("Ident", FieldType::Integer);
    t.AddField("Naam", FieldType::String, 40);
    t.CreateDataSet();
    t.DisableControls();
    for (int i = 1; i <= 100000; ++i) t.AppendRecord({i, QStringLiteral("Client %1").arg(i)});
    t.EnableControls();
    db::DataSource ds(&t);
    ui::DBGrid grid;
    grid.SetDataSource(&ds);
    grid.AddColumn("Naam", "Naam");
    grid.resize(300, 200);
    grid.show();
    EXPECT_EQ(grid.Model()->rowCount(), 100000);
    EXPECT_EQ(grid.currentIndex().row(), 99999) << "the grid starts on the dataset's row (the last appended)";
    t.First();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    t.Last();
    EXPECT_EQ(grid.currentIndex().row(), 99999);
    // The names count from 1 and the rows from 0, so row 99999 holds "Client 100000".
    EXPECT_EQ(grid.CellText(99999, 0), "Client 100000");
    t.Edit();
    t.FieldByName("Naam").SetValue("Laatste");
    t.Post();
    EXPECT_EQ(grid.Model()->index(99999, 0).data().toString(), "Laatste") << "the model reads the dataset, no copy";
    EXPECT_FALSE(grid.grab().isNull());
}

}  // namespace

// A column is as wide as its usual values (a BSN's nine digits), a long remark does not take the
// whole grid, and an empty title stays empty instead of showing the field's name.
TEST_F(DBGridTest, ColumnsWidenToTheirValuesUpToABoundAndEmptyTitlesStayEmpty) {
    // The requested width of 20 is too narrow for the names already in the table, so the column
    // must be widened as soon as it is added, before any change of the data.
    const int names = grid.AddColumn("Naam", QString(), 20);
    EXPECT_EQ(grid.Model()->headerData(names, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
    const QFontMetrics fm = grid.fontMetrics();
    EXPECT_GE(grid.columnWidth(names), fm.horizontalAdvance("De Boer") + 8) << "widened when added";
    const int before = grid.columnWidth(names);
    // A long remark stays cut: it would only push the other columns out of sight.
    const QString remark(200, QChar(u'w'));
    t.AppendRecord({5, remark, QDate(2024, 1, 2), "5", 1.0, 1, 0});
    ds.SetDataSet(nullptr);  // the rows read again, as when a query opens
    ds.SetDataSet(&t);
    EXPECT_EQ(grid.columnWidth(names), before) << "not widened by a long remark";
    // A short value widens the column, up to a bound.
    const QString code(30, QChar(u'W'));
    t.AppendRecord({6, code, QDate(2024, 1, 3), "6", 1.0, 1, 0});
    ds.SetDataSet(nullptr);
    ds.SetDataSet(&t);
    // The width of thirty capitals depends on the font. If the text with its margin of 8 needs
    // less than 320 the column must hold it whole; if it needs more, this check and the next
    // together demand exactly 320.
    EXPECT_GE(grid.columnWidth(names), std::min(320, fm.horizontalAdvance(code) + 8));
    EXPECT_LE(grid.columnWidth(names), 320) << "bounded";
    // Column().width is the width that was asked for and columnWidth() the one on screen. Widening
    // for values changes only the latter, whereas widening for a title, in the test below, also
    // changes the stored width.
    EXPECT_EQ(grid.Column(names).width, 20) << "the set width stays";
    grid.FitColumns();
    EXPECT_GE(grid.minimumWidth(), grid.columnWidth(names) + grid.columnWidth(1));
}

// A width too small for its title is widened, a wide one kept; the grid takes the width of its columns.
TEST(DBGridTitles, ColumnsHoldTheirTitlesAndTheGridItsColumns) {
    // No data source is set, so there are no values to measure and the widths come from the titles
    // and the requested widths alone.
    ui::DBGrid grid;
    const QString longTitle = QStringLiteral("Beschrijving van het recht");
    const int narrow = grid.AddColumn(QStringLiteral("A"), longTitle, 20);
    const int wide = grid.AddColumn(QStringLiteral("B"), QStringLiteral("Nr"), 300);
    const int mark = grid.AddMarkColumn(QStringLiteral("C"), QStringLiteral("Selectie van de regel"), 10);
    const QFontMetrics fm = grid.horizontalHeader()->fontMetrics();
    EXPECT_GE(grid.columnWidth(narrow), fm.horizontalAdvance(longTitle) + 8);
    EXPECT_EQ(grid.Column(narrow).width, grid.columnWidth(narrow));
    EXPECT_EQ(grid.columnWidth(wide), 300);
    EXPECT_GE(grid.columnWidth(mark), fm.horizontalAdvance(QStringLiteral("Selectie van de regel")) + 8);
    grid.FitColumns();
    // FitColumns sets a minimum width for the whole grid, so a layout cannot make it narrower than
    // its three columns together.
    EXPECT_GE(grid.minimumWidth(), grid.columnWidth(narrow) + 300 + grid.columnWidth(mark));
}

namespace {

// Two grids of one window over their own tables: rows dragged from "Bron" onto "Doel".
class DBGridDragTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (db::MemTable* m : {&a, &b, &c}) {
            m->AddField("Ident", FieldType::Integer);
            m->CreateDataSet();
        }
        // In each table row r holds the first Ident plus r: row 0 of the source is 1 and row 4 is
        // 5, so the expected selections can be read back to row numbers.
        for (int i = 1; i <= 6; ++i) a.AppendRecord({i});
        for (int i = 11; i <= 13; ++i) b.AppendRecord({i});
        c.AppendRecord({21});
        a.First();
        int n = 0;
        for (auto [grid, table] : {std::pair{&source, &a}, std::pair{&target, &b}, std::pair{&other, &c}}) {
            auto* ds = new db::DataSource(&window);
            ds->SetDataSet(table);
            grid->setParent(&window);
            grid->SetDataSource(ds);
            grid->AddColumn("Ident", "Ident", 80);
            // Three grids of 200 wide at x = 0, 210 and 420. They do not overlap, so a point in
            // one grid cannot belong to another when a drag is released.
            grid->setGeometry(n++ * 210, 0, 200, 200);
        }
        source.setObjectName("Bron");
        target.setObjectName("Doel");
        other.setObjectName("Ander");
        source.SetMultiSelect(true);
        source.SetRowDrag(true);
        other.SetRowDrag(true);
        // The source is accepted by its object name. "Ander" can also start a drag but is not in
        // this list, which makes it the refused source in the drop test.
        target.SetAcceptDropsFrom({"Bron"});
        window.resize(640, 220);
        window.show();
        QObject::connect(&target, &ui::DBGrid::rowsDropped, [this](ui::DBGrid* from, int row) {
            dropped.push_back({from->objectName(), row});
            // Read while the drop is handled, as a real receiver would do it: the signal gives the
            // source grid and the target row, and the dragged rows are the source's selection.
            selected = from->SelectedValues("Ident");
        });
    }
    static QPoint CellCentre(ui::DBGrid& g, int row) { return g.visualRect(g.model()->index(row, 0)).center(); }
    static void Send(ui::DBGrid& g, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
        // A move has no button of its own, so Qt expects NoButton there and the held button only
        // in the state. Press and release name the left button.
        QMouseEvent e(type, at, g.viewport()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(g.viewport(), &e);
    }
    // Press on a row of From, move past the drag distance, release over a point of To.
    static void Drag(ui::DBGrid& from, int row, ui::DBGrid& to, const QPoint& at, Qt::KeyboardModifiers mods = {}) {
        const QPoint start = CellCentre(from, row);
        Send(from, QEvent::MouseButtonPress, start, Qt::LeftButton, mods);
        // Twice the start distance, so the move is certain to count as a drag and not as an
        // unsteady click.
        Send(from, QEvent::MouseMove, start + QPoint(0, 2 * QApplication::startDragDistance()), Qt::LeftButton, mods);
        // Qt keeps sending mouse events to the widget where the button went down, so the release
        // goes to the source's viewport. The point in the target is therefore converted through
        // screen coordinates, and it falls outside the source's own area.
        const QPoint release = from.viewport()->mapFromGlobal(to.viewport()->mapToGlobal(at));
        Send(from, QEvent::MouseButtonRelease, release, Qt::NoButton, mods);
    }
    // The grids are children of this window and also members of the fixture. The window is
    // declared first and so destroyed last: each grid has then removed itself from its parent,
    // which would otherwise delete a member.
    QWidget window;
    db::MemTable a, b, c;
    ui::DBGrid source, target, other;
    std::vector<std::pair<QString, int>> dropped;
    QVariantList selected;
};

TEST_F(DBGridDragTest, RowsDropOnADataRowOfAGridThatAcceptsTheSource) {
    ui::drive::ClickCell(&source, 0, 0);
    ui::drive::ClickCell(&source, 2, 0, Qt::ControlModifier);
    // Dragging row 4: it joins the selection; the target row is the one under the cursor.
    Drag(source, 4, target, CellCentre(target, 1), Qt::ControlModifier);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], (std::pair<QString, int>{"Bron", 1}));
    // Rows 0, 2 and 4 of the source: the two clicked before, and the dragged one that was not yet
    // selected.
    EXPECT_EQ(selected, (QVariantList{1, 3, 5}));
    EXPECT_FALSE(source.Dragging());

    // Below the last row, from a grid the target does not accept, or a move without the button
    // held: no drop.
    Drag(source, 0, target, QPoint(10, 190));
    Drag(other, 0, target, CellCentre(target, 0));
    // Called directly, without a mouse: DropRows checks the source and the row itself, so the
    // rules hold for callers other than the drag code. The target has rows 0 to 2, so row 3 is
    // refused although the source is accepted.
    EXPECT_FALSE(target.DropRows(&other, 0, 0));
    EXPECT_FALSE(target.DropRows(&source, 3, 0)) << "row 3 is not a data row of the target";
    EXPECT_EQ(dropped.size(), 1u);
}

TEST_F(DBGridDragTest, ShiftCtrlReleaseExtendsTheSelectionToARange) {
    ui::drive::ClickCell(&source, 1, 0);
    ui::drive::ClickCell(&source, 4, 0, Qt::ControlModifier);
    EXPECT_EQ(source.SelectedRows(), (QList<int>{1, 4}));
    const QPoint at = CellCentre(source, 4);
    // A release alone, with no press before it. It fills the gap between the selected rows 1 and
    // 4, where a normal Ctrl click would only add or remove a single row.
    Send(source, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(source.SelectedRows(), (QList<int>{1, 2, 3, 4}));
}

}  // namespace

namespace {

// Files dragged from the desktop: only local files are taken, and only while the grid takes drops.
TEST_F(DBGridTest, FileDropsGiveTheLocalFiles) {
    QStringList dropped;
    QObject::connect(&grid, &ui::DBGrid::filesDropped, [&](const QStringList& files) { dropped = files; });
    // One drop with its expected outcome. Accepted and files are separate because they can differ:
    // a drag with only web addresses is accepted, yet it gives no files and leads to a warning
    // instead.
    struct Case {
        const char* what;
        bool fileDrop;
        QList<QUrl> urls;
        QString text;
        Qt::DropActions offered;
        bool accepted;
        Qt::DropAction action;
        QStringList files;
        bool told = false;  // the user hears that nothing was taken
    } cases[] = {
        {"two local files", true, {QUrl::fromLocalFile("/tmp/a.pdf"), QUrl::fromLocalFile("/tmp/b.xml")}, {},
         Qt::CopyAction | Qt::MoveAction, true, Qt::CopyAction, {"/tmp/a.pdf", "/tmp/b.xml"}},
        {"a web address among them is left out", true, {QUrl("https://example.org/c.pdf"), QUrl::fromLocalFile("/tmp/d.pdf")},
         {}, Qt::CopyAction, true, Qt::CopyAction, {"/tmp/d.pdf"}},
        {"a file manager offering only a link", true, {QUrl::fromLocalFile("/tmp/e.pdf")}, {}, Qt::LinkAction, true,
         Qt::LinkAction, {"/tmp/e.pdf"}},
        {"only web addresses: nothing is taken and the user is told", true,
         {QUrl("https://example.org/g.pdf"), QUrl("ftp://example.org/h.pdf")}, {}, Qt::CopyAction, true,
         Qt::CopyAction, {}, true},
        {"plain text is refused", true, {}, "tekst", Qt::CopyAction, false, Qt::CopyAction, {}},
        {"a grid without file drops takes nothing", false, {QUrl::fromLocalFile("/tmp/f.pdf")}, {}, Qt::CopyAction, false,
         Qt::CopyAction, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused drop sends no signal, so the list of the previous case would remain and be
        // taken for this one's result.
        dropped.clear();
        grid.SetFileDrop(c.fileDrop);
        EXPECT_EQ(grid.viewport()->acceptDrops(), c.fileDrop);
        QMimeData mime;
        if (!c.urls.isEmpty()) mime.setUrls(c.urls);
        if (!c.text.isEmpty()) mime.setText(c.text);
        const QPoint at = grid.viewport()->rect().center();
        QDragEnterEvent enter(at, c.offered, &mime, Qt::LeftButton, Qt::NoModifier);
        // The event starts out refused, so it is accepted afterwards only if the grid did that
        // itself.
        enter.ignore();
        QApplication::sendEvent(grid.viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        // Copy is chosen when it is among the offered actions, as with copy and move together.
        // Link is taken when it is the only one on offer.
        if (c.accepted) { EXPECT_EQ(enter.dropAction(), c.action); }
        ui::ScriptedMessages messages;
        if (c.told) messages.Expect(ui::MessageKind::Warning, ui::DBGrid::kNoLocalFiles, ui::mrOk);
        // The drop is sent even when the drag was refused on entering, so the drop handler has to
        // refuse it as well: no files and no message.
        QDropEvent drop(QPointF(at), c.offered, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &drop);
        EXPECT_EQ(dropped, c.files);
        // Nothing pending means that the expected warning was really shown. In the other cases
        // nothing was expected to begin with.
        EXPECT_EQ(messages.Pending(), 0);
    }
}

}  // namespace
