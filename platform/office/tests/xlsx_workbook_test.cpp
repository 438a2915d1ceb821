// Tests of the XLSX workbook writer: every file is read back with openpyxl.
#include "platform/office/tests/xlsx_openpyxl.h"
#include "platform/office/xlsx_workbook.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using office::BorderEdge;
using office::BorderWeight;
using office::HAlign;
using office::XlsxError;
using office::XlsxWorkbook;
using xlsxtest::Cell;
using xlsxtest::Text;

// Each test gets a temporary directory of its own, which is removed with its files when the
// fixture is destroyed.
class XlsxWorkbookTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to an invalid
    // directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The file name is fixed, so a second call in the same test overwrites the first file. An
    // XlsxError from SaveAs is not caught here and fails the test.
    QJsonArray SaveAndRead(const XlsxWorkbook& book) {
        const QString path = dir.filePath("book.xlsx");
        book.SaveAs(path);
        return xlsxtest::ReadWorkbook(path);
    }
    QTemporaryDir dir;
};

// Text that looks like a number or a formula has to come back with type "s", or a spreadsheet
// would drop the zeros of 007 or run the HYPERLINK.
TEST_F(XlsxWorkbookTest, TextStaysTextAndNumbersKeepTheirFormat) {
    XLSX_REQUIRE_READER();
    XlsxWorkbook book;
    auto& s = book.AddSheet();
    s.SetString(0, 0, "007");
    s.SetString(1, 0, "=HYPERLINK(\"http://x\")");
    s.SetString(2, 0, "12,5");
    s.SetNumber(3, 0, 12.345, "0.00");
    s.SetNumber(4, 0, 42, "0");
    s.SetString(5, 0, "");  // nothing written

    const QJsonArray sheets = SaveAndRead(book);
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet["name"].toString(), "Blad1");
    // The value is compared as text, so one table serves both strings and numbers.
    struct Case {
        const char* ref;
        const char* type;
        const char* value;
        const char* format;
    };
    const Case cases[] = {{"A1", "s", "007", "General"},
                          {"A2", "s", "=HYPERLINK(\"http://x\")", "General"},
                          {"A3", "s", "12,5", "General"},
                          {"A4", "n", "12.345", "0.00"},
                          {"A5", "n", "42", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        const QJsonObject cell = Cell(sheet, c.ref);
        EXPECT_EQ(cell["type"].toString(), c.type);
        EXPECT_EQ(cell["value"].toVariant().toString(), c.value);
        EXPECT_EQ(cell["format"].toString(), c.format);
    }
    // The empty string made a blank cell without a style, and SaveAs leaves such a cell out of the
    // file.
    EXPECT_FALSE(sheet["cells"].toObject().contains("A6"));
    // DisplayText works on the sheet in memory: 12.345 with two decimals becomes 12.35, shown with
    // a decimal comma.
    EXPECT_EQ(s.DisplayText(3, 0), "12,35");
}

TEST_F(XlsxWorkbookTest, FontsAlignmentBordersColumnsAndRows) {
    XLSX_REQUIRE_READER();
    XlsxWorkbook book;
    auto& s = book.AddSheet("Overzicht");
    s.SetString(0, 0, "kop");
    s.SetString(0, 1, "kop2");
    s.SetRowBold(0);  // also the cells already in the row
    s.SetString(1, 0, "groot");
    s.SetFontSize(1, 0, 16);
    s.SetFontColor(1, 0, 0xFF5151);
    s.SetAlign(1, 0, HAlign::Right);
    s.SetBorder(1, 1, BorderEdge::Left, BorderWeight::Thin);
    s.SetBorder(1, 1, BorderEdge::Bottom, BorderWeight::Thick);
    s.SetString(2, 2, "midden");
    // Set after C3 got its text, so this also covers handing the alignment to a cell that already
    // exists.
    s.SetColumnAlign(2, HAlign::Center);
    s.SetColumnWidth(3, 12.5);
    s.SetColumnHidden(4, true);

    const QJsonObject sheet = SaveAndRead(book)[0].toObject();
    EXPECT_EQ(sheet["name"].toString(), "Overzicht");
    EXPECT_TRUE(Cell(sheet, "A1")["bold"].toBool());
    EXPECT_TRUE(Cell(sheet, "B1")["bold"].toBool());
    EXPECT_FALSE(Cell(sheet, "A2")["bold"].toBool());
    EXPECT_EQ(Cell(sheet, "A2")["size"].toDouble(), 16);
    // The file stores colours as ARGB, so an opaque FF stands before the six digits that were set.
    EXPECT_EQ(Cell(sheet, "A2")["color"].toString(), "FFFF5151");
    EXPECT_EQ(Cell(sheet, "A2")["align"].toString(), "right");
    // B2 has no value and is in the file only for its borders. The whole object is compared, so an
    // extra edge would fail as well.
    EXPECT_EQ(Cell(sheet, "B2")["borders"].toObject(), QJsonObject({{"left", "thin"}, {"bottom", "thick"}}));
    EXPECT_EQ(Cell(sheet, "C3")["align"].toString(), "center");
    // The width stored in an XLSX file includes the cell padding, so it comes out a little above
    // the 12.5 characters that were set.
    EXPECT_GE(xlsxtest::Width(sheet, "D"), 12.5);
    EXPECT_LT(xlsxtest::Width(sheet, "D"), 13.5);
    EXPECT_TRUE(sheet["cols"].toObject()["E"].toObject()["hidden"].toBool());
}

TEST_F(XlsxWorkbookTest, InsertRowMovesCellsAndRowStylesDown) {
    XLSX_REQUIRE_READER();
    XlsxWorkbook book;
    auto& s = book.AddSheet();
    s.SetString(0, 0, "een");
    s.SetString(1, 0, "twee");
    s.SetRowBold(1);
    // Row 1 with its bold style moves to row 2. The text written next lands in a fresh row and
    // must not pick up the old style, which the check on A2 proves.
    s.InsertRow(1);
    s.SetString(1, 0, "nieuw");
    const QJsonObject sheet = SaveAndRead(book)[0].toObject();
    EXPECT_EQ(Text(sheet, "A1"), "een");
    EXPECT_EQ(Text(sheet, "A2"), "nieuw");
    EXPECT_FALSE(Cell(sheet, "A2")["bold"].toBool());
    EXPECT_EQ(Text(sheet, "A3"), "twee");
    EXPECT_TRUE(Cell(sheet, "A3")["bold"].toBool());
}

// Works on the sheet in memory only, so it needs neither openpyxl nor the requirement macro.
TEST_F(XlsxWorkbookTest, AutoFitFollowsTheLongestShownText) {
    XlsxWorkbook book;
    auto& s = book.AddSheet();
    s.SetString(0, 0, "kort");
    s.SetString(1, 0, "een veel langere tekst");
    s.SetString(0, 1, "een veel langere tekst");
    s.SetBold(0, 1);
    s.SetString(0, 2, "regel\nen een langere tweede regel");
    s.SetNumber(0, 3, 1234567.891, "0.00");
    s.SetColumnWidth(4, 30);  // no value: left as set
    s.AutoFitColumns();
    // The longer text has 22 characters, plus 1 of margin.
    EXPECT_NEAR(s.ColumnWidth(0), 23, 0.01);
    EXPECT_GT(s.ColumnWidth(1), s.ColumnWidth(0)) << "bold text is wider";
    // Only the longest line counts: the second one has 27 characters, plus 1.
    EXPECT_NEAR(s.ColumnWidth(2), 28, 0.01);
    EXPECT_NEAR(s.ColumnWidth(3), 11, 0.01) << "1234567,89";
    EXPECT_EQ(s.ColumnWidth(4), 30);
    // Column 5 was never touched, so it reports the default.
    EXPECT_EQ(s.ColumnWidth(5), office::XlsxSheet::DefaultWidth);
}

TEST_F(XlsxWorkbookTest, SheetsAndTheActiveOne) {
    XLSX_REQUIRE_READER();
    XlsxWorkbook book;
    auto& first = book.AddSheet();
    book.AddSheet("Tweede");
    EXPECT_EQ(book.FindSheet("TWEEDE"), &book.Sheet(1));
    // Without a name the numbering starts at the sheet count plus one, so the third sheet is Blad3
    // although no Blad2 exists.
    EXPECT_EQ(book.AddSheet().Name(), "Blad3");
    // Each added sheet becomes the active one, so at this point the third is active and the call
    // has to move it back.
    book.Activate(first);
    const QJsonArray sheets = SaveAndRead(book);
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_TRUE(sheets[0].toObject()["active"].toBool());
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), "Tweede");
}

TEST_F(XlsxWorkbookTest, RefusesWhatExcelRefuses) {
    XlsxWorkbook book;
    auto& s = book.AddSheet();
    // In turn: an empty name, a slash, square brackets, and a name of 40 characters where 31 is
    // the limit.
    for (const char* name : {"", "a/b", "x[1]", "een naam van meer dan eenendertig tekens"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(s.SetName(name), XlsxError);
    }
    // The refused names left the old one in place.
    EXPECT_EQ(s.Name(), "Blad1");
    EXPECT_THROW(s.SetString(-1, 0, "x"), XlsxError);
    // Indexes start at 0, so MaxCols itself is the first column outside the sheet.
    EXPECT_THROW(s.SetNumber(0, office::XlsxSheet::MaxCols, 1), XlsxError);
    EXPECT_THROW(s.SetString(0, 0, QString(40000, 'x')), XlsxError);
    // The folder does not exist, and saving does not create it.
    EXPECT_THROW(book.SaveAs(dir.filePath("geen/map/book.xlsx")), XlsxError);
    EXPECT_THROW(XlsxWorkbook().SaveAs(dir.filePath("leeg.xlsx")), XlsxError);
}

TEST(XlsxNumberFormat, LocalFormatsBecomeTheFilesNotation) {
    struct Case {
        const char* local;
        const char* file;
    };
    // In "#.##0,000" the point is the group separator and becomes a comma, and the comma becomes
    // the decimal point. Characters between quotes or after a backslash are literal text and stay
    // as they are.
    const Case dutch[] = {{"0", "0"}, {"0,00", "0.00"}, {"#.##0,000", "#,##0.000"}, {"\"a,b\" 0,0", "\"a,b\" 0.0"},
                          {"0\\,0", "0\\,0"}};
    for (const Case& c : dutch)
        EXPECT_EQ(XlsxWorkbook::FileNumberFormat(c.local, u',', u'.'), c.file) << c.local;
    // Separators that already match the file's notation change nothing.
    EXPECT_EQ(XlsxWorkbook::FileNumberFormat("#,##0.00", u'.', u','), "#,##0.00");
}

}  // namespace
