// Tests of TFExcelProcs: the workbook it saves is read back with openpyxl.
#include "core/procs/com_proc.h"
#include "documents/office/excel_procs.h"
#include "platform/db/memtable.h"
#include "platform/office/tests/xlsx_openpyxl.h"
#include "platform/office/xlsx_workbook.h"
#include "platform/sys/documents.h"
#include "platform/ui/colors.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using office::XlsxError;
using xlsxtest::Cell;
using xlsxtest::Text;

// Builds workbooks in memory through TFExcelProcs and checks the outcome, in most tests by saving
// the workbook and reading the file back with a separate reader. SetUp starts the program and adds
// one workbook, so a test can fill cells at once. SaveAndRead ends the program, so whatever a test
// wants to ask the live workbook has to come before it. The table tests share the small dataset of
// FillList, and the last two tests look at opened files and exceptions instead of file contents.
class ExcelProcsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        xl.StartExcel(QString(), true);
        xl.NewWorkBook();
    }
    // Gives the first sheet only. An empty reading comes back as an empty object.
    QJsonObject SaveAndRead() {
        const QString path = dir.filePath("werkmap.xlsx");
        xl.CloseSaveAsExcel(path);
        const QJsonArray sheets = xlsxtest::ReadWorkbook(path);
        return sheets.isEmpty() ? QJsonObject() : sheets[0].toObject();
    }
    // The second record holds the awkward values: a text that looks like a formula, a null number,
    // and a fraction with more decimals than the format shows.
    void FillList() {
        list.AddField("Naam", db::FieldType::String, 50);
        list.AddField("Code", db::FieldType::String, 10);
        list.AddField("Aantal", db::FieldType::Integer);
        list.AddField("Bedrag", db::FieldType::Float);
        list.CreateDataSet();
        list.AppendRecord({"Jansen", "007", 3, 12.5});
        list.AppendRecord({"de Vries-van Dam", "=1+1", QVariant(), 0.125});
        // Puts the cursor off the first row, so a WriteTable that forgets to restore it is
        // noticed.
        list.SetRecNo(2);
    }
    QTemporaryDir dir;
    TFExcelProcs xl;
    db::MemTable list;
};

TEST_F(ExcelProcsTest, CellValuesAndNumberFormats) {
    XLSX_REQUIRE_READER();
    xl.SetWorkSheetName("Overzicht");
    xl.FillCellText(1, 1, "007");
    xl.FillCell(2, 1, "12");
    xl.FillCell(3, 1, "-3,25");
    xl.FillCell(4, 1, "007");
    xl.FillCell(5, 1, "=SUM(A2:A3)");
    xl.FillCellInt(6, 1, 42);
    // The format rounds the display only: the cell still holds 2.5, as the A7 case expects.
    xl.FillCellFloat(7, 1, 0, 2.5);
    xl.FillCellFloat(8, 1, 3, 2.5);
    // Being all digits is not enough to become a number: this nine-digit text and the
    // thirteen-digit one stay text, while the eight digits between them turn into a number.
    xl.FillCell(9, 1, "123456782");
    xl.FillCell(10, 1, "87654321");
    xl.FillCell(11, 1, "1234567890123");
    // The list runs down the column, not along the row: "a" lands in B1 and "c" in B3.
    xl.FillCols(1, 2, {"a", "b", "c"});
    const QJsonObject sheet = SaveAndRead();
    EXPECT_EQ(sheet["name"].toString(), "Overzicht");
    struct Case {
        const char* ref;
        const char* type;
        const char* value;
        const char* format;
    };
    const Case cases[] = {{"A1", "s", "007", "General"},     {"A2", "n", "12", "General"},
                          {"A3", "n", "-3.25", "General"},   {"A4", "s", "007", "General"},
                          {"A5", "s", "=SUM(A2:A3)", "General"}, {"A6", "n", "42", "0"},
                          {"A7", "n", "2.5", "0"},           {"A8", "n", "2.5", "0.000"},
                          {"A9", "s", "123456782", "General"}, {"A10", "n", "87654321", "General"},
                          {"A11", "s", "1234567890123", "General"},
                          {"B1", "s", "a", "General"},       {"B3", "s", "c", "General"}};
    // Values are compared as text, so the type is what tells the text "007" from a number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        EXPECT_EQ(Cell(sheet, c.ref)["type"].toString(), c.type);
        EXPECT_EQ(Cell(sheet, c.ref)["value"].toVariant().toString(), c.value);
        EXPECT_EQ(Cell(sheet, c.ref)["format"].toString(), c.format);
    }
    EXPECT_EQ(TFExcelProcs::LocalFloatFormat(2), "0,00");
}

TEST_F(ExcelProcsTest, FormatsRowsAndColumns) {
    XLSX_REQUIRE_READER();
    xl.FillCellText(1, 1, "titel");
    xl.SetFontSize(1, 1, 14);
    xl.SetFontColor(1, 1, ui::clRed);  // $000000FF
    xl.FillCellText(2, 1, "regel");
    // Pushes "regel" from row 2 to row 3; the next two calls then act on the new, empty row 2.
    xl.InsertRow(2);
    xl.FillCellText(2, 1, "ingevoegd");
    xl.SetRowBold(2);
    xl.AlignColRight(3);
    xl.FillCellText(1, 3, "rechts");
    // The cell's own alignment has to win over the right alignment given to its whole column
    // above.
    xl.AlignCellCenter(1, 3);
    xl.SetBorder(4, 4, TFExcelProcs::xlThin);
    xl.SetBorderLine(5, 4, TFExcelProcs::xlEdgeBottom, TFExcelProcs::xlMedium);
    xl.SetColWidth(4, 22);
    xl.SetColHide(1, 5, true);
    xl.SetCellColor(1, 1, ui::clYellow);
    const QJsonObject sheet = SaveAndRead();
    EXPECT_EQ(Cell(sheet, "A1")["size"].toDouble(), 14);
    // The colour number has red in its lowest byte ($000000FF); the file wants opacity first and
    // then red, green, blue, hence FFFF0000.
    EXPECT_EQ(Cell(sheet, "A1")["color"].toString(), "FFFF0000");
    EXPECT_EQ(Text(sheet, "A2"), "ingevoegd");
    EXPECT_TRUE(Cell(sheet, "A2")["bold"].toBool());
    EXPECT_EQ(Text(sheet, "A3"), "regel");
    EXPECT_FALSE(Cell(sheet, "A3")["bold"].toBool());
    EXPECT_EQ(Cell(sheet, "C1")["align"].toString(), "center");
    EXPECT_EQ(Cell(sheet, "D4")["borders"].toObject(),
              QJsonObject({{"left", "thin"}, {"right", "thin"}, {"top", "thin"}, {"bottom", "thin"}}));
    // Only the edge asked for is set; the thin bottom line of D4 just above does not show up as a
    // top border here.
    EXPECT_EQ(Cell(sheet, "D5")["borders"].toObject(), QJsonObject({{"bottom", "medium"}}));
    EXPECT_GE(xlsxtest::Width(sheet, "D"), 22);
    EXPECT_TRUE(sheet["cols"].toObject()["E"].toObject()["hidden"].toBool());
}

TEST_F(ExcelProcsTest, WriteTableStartsRightOfBeginColAndFitsTheColumns) {
    XLSX_REQUIRE_READER();
    FillList();
    // BeginCol 0 makes the table start in column A, because the headers begin at BeginCol + 1.
    xl.WriteTable(list, 1, 0, {"Naam", "Code", "Aantal"}, {"Naam", "Code", "Aantal"});
    EXPECT_EQ(list.RecNo(), 2) << "the caller's row";
    auto& sheet = xl.ActiveWorkBook().ActiveSheet();
    // Columns count from 0 on the sheet itself, so 0 is A. Its longest text has 16 characters; the
    // longest in column B has 4, which makes B narrower than the default.
    EXPECT_GT(sheet.ColumnWidth(0), QString("de Vries-van Dam").size());
    EXPECT_LT(sheet.ColumnWidth(1), office::XlsxSheet::DefaultWidth);
    const QJsonObject read = SaveAndRead();
    EXPECT_EQ(Text(read, "A1"), "Naam");
    EXPECT_TRUE(Cell(read, "C1")["bold"].toBool());
    EXPECT_EQ(Text(read, "A2"), "Jansen");
    EXPECT_EQ(Cell(read, "B2")["type"].toString(), "s");
    EXPECT_EQ(Text(read, "B2"), "007");
    EXPECT_EQ(Cell(read, "B3")["type"].toString(), "s") << "a text field never becomes a formula";
    EXPECT_EQ(Cell(read, "C2")["type"].toString(), "n");
    EXPECT_FALSE(read["cells"].toObject().contains("C3")) << "a null stays empty";
}

TEST_F(ExcelProcsTest, WriteCompleteTableLeavesColumnAEmpty) {
    XLSX_REQUIRE_READER();
    FillList();
    xl.WriteCompleteTable(list);
    const QJsonObject read = SaveAndRead();
    for (const QString& ref : read["cells"].toObject().keys()) EXPECT_FALSE(ref.startsWith('A')) << ref.toStdString();
    EXPECT_EQ(Text(read, "B1"), "Naam");
    EXPECT_EQ(Text(read, "E1"), "Bedrag");
    // Two decimals are shown, yet the value keeps all three: 0.125 is not rounded when written.
    EXPECT_EQ(Cell(read, "E3")["format"].toString(), "0.00");
    EXPECT_EQ(Cell(read, "E3")["value"].toDouble(), 0.125);
    EXPECT_EQ(Cell(read, "D2")["format"].toString(), "General");
}

TEST_F(ExcelProcsTest, ShowWorkBookWritesToTheWorkingFolderAndOpensIt) {
    QStringList opened;
    sys::SetDocumentOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    TFCvsComProc::SetLocalWorkFolder(dir.filePath("work"));
    QDir().mkpath(dir.filePath("work"));
    xl.FillCellText(1, 1, "niet opgeslagen");
    const QString first = xl.ShowWorkBook("lijst");
    // With or without the extension both names lead to lijst.xlsx, so the second call must find
    // another free name.
    const QString second = xl.ShowWorkBook("lijst.xlsx");
    // The opener refers to the local list, so it is removed before that list goes out of scope.
    sys::SetDocumentOpener(nullptr);
    TFCvsComProc::SetLocalWorkFolder(QString());
    EXPECT_EQ(first, QDir(dir.filePath("work")).filePath("lijst.xlsx"));
    EXPECT_NE(second, first) << "a copy still open elsewhere is not overwritten";
    EXPECT_EQ(opened, QStringList({first, second}));
    EXPECT_TRUE(xl.Started()) << "the workbook stays open, unsaved";
}

TEST_F(ExcelProcsTest, CallsWithoutWhatTheyActOnThrow) {
    EXPECT_THROW(xl.GotoWorkSheet("Onbekend"), XlsxError);
    EXPECT_THROW(xl.SetBorderLine(1, 1, 99, TFExcelProcs::xlThin), XlsxError);
    // 3 is not one of the weight constants, which are 1, 2, -4138 and 4.
    EXPECT_THROW(xl.SetBorder(1, 1, 3), XlsxError);
    EXPECT_THROW(xl.FillCell(0, 1, "x"), XlsxError);
    xl.NewWorkBook();
    xl.ActiveWorkBook().AddSheet("Tweede");
    xl.GotoWorkSheet("Blad1");
    EXPECT_THROW(xl.SetWorkSheetName("Tweede"), XlsxError);
    // Two workbooks are open, one from SetUp and one made here, so it takes two closes to have
    // none left.
    xl.CloseWorkBook();
    xl.CloseWorkBook();
    EXPECT_THROW(xl.FillCellText(1, 1, "x"), XlsxError) << "no workbook left";
    xl.CloseExcel();
    EXPECT_THROW(xl.NewWorkBook(), XlsxError);
    // Unlike the other calls, these two do nothing when the program has ended.
    EXPECT_NO_THROW(xl.SaveWorkBook());
    EXPECT_NO_THROW(xl.CloseSaveExcel(QString()));
}

}  // namespace
