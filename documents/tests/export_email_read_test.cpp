// The e-mail address export read back by an independent reader (openpyxl): what a spreadsheet
// program finds in the file.
#include "core/data/mess.h"
#include "documents/export_email.h"
#include "documents/office/excel_procs.h"
#include "platform/db/memtable.h"
#include "platform/office/tests/xlsx_openpyxl.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using xlsxtest::Cell;
using xlsxtest::Text;

// Fixture that exports a small list to a workbook in a temporary folder and reads that file back
// through openpyxl, so the check does not depend on the library that wrote it.
class ExportEmailReadTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        messages = std::make_unique<ui::ScriptedMessages>();
        FMess = new TFMess;
        FExportEmail = new TFExportEmail;
        // Takes the place of the save dialog and gives one fixed path, whatever name is proposed.
        FExportEmail->SaveDialog = [this](const QString&) { return dir.filePath("adressen.xlsx"); };
        for (const char* f : {"RoepNaam", "AchterNaamTV", "AchterNaam", "eMail", "EMailContactPers", "Ouder1EMail",
                              "Ouder2EMail"})
            list.AddField(f, db::FieldType::String, 100);
        // AppendRecord fills the fields by position, so the values below follow this order, with
        // Mailing last.
        list.AddField("Mailing", db::FieldType::Integer);
        list.CreateDataSet();
        list.AppendRecord({"Jan", "de", "Vries", "jan@vries.nl", "", "", "", 1});
        // Values a spreadsheet would turn into a number or a formula stay text.
        list.AppendRecord({"007", "", "=HYPERLINK(\"http://x\")", "12,50", "", "", "", 0});
        list.AppendRecord({"Anna", "van", "Dam", "anna@dam.nl", "", "ouder@dam.nl", "", 1});
    }
    void TearDown() override {
        delete FExportEmail;
        FExportEmail = nullptr;
        delete FExcelProcs;
        FExcelProcs = nullptr;
        delete FMess;
        FMess = nullptr;
        messages.reset();
        UiTest::TearDown();
    }

    // The answer has to be queued before the export, which asks the question while it runs. If no
    // sheet could be read, the empty object makes the checks on it fail instead of indexing an
    // empty array.
    QJsonObject ClientExport(int answer) {
        messages->Expect(ui::MessageKind::Confirmation, TFExportEmail::QuestionText(), answer);
        const QString path =
            FExportEmail->ExportClientEmail(list, "eMailadressen clienten", "RoepNaam", "AchterNaamTV", "AchterNaam",
                                            "eMail", "EMailContactPers", "Ouder1EMail", "Ouder2EMail");
        const QJsonArray sheets = xlsxtest::ReadWorkbook(path);
        EXPECT_EQ(sheets.size(), 1);
        return sheets.isEmpty() ? QJsonObject() : sheets[0].toObject();
    }

    QTemporaryDir dir;
    std::unique_ptr<ui::ScriptedMessages> messages;
    db::MemTable list;
};

TEST_F(ExportEmailReadTest, SheetHeaderAndWidthsAsASpreadsheetReadsThem) {
    XLSX_REQUIRE_READER();
    const QJsonObject sheet = ClientExport(ui::mrYes);
    EXPECT_EQ(sheet["name"].toString(), "Email-adressen");
    EXPECT_EQ(Text(sheet, "A1"), "eMailadressen clienten");
    EXPECT_TRUE(Cell(sheet, "A1")["bold"].toBool());
    const QStringList header{"Voornaam",    "Tussenvoegsel", "Achteraam",   "Email Cliënt", "Email Contactpersoon",
                             "Email Ouder1", "Email Ouder2"};
    const double widths[] = {20, 15, 25, 30, 30, 30, 30};
    for (int c = 0; c < 7; ++c) {
        const QString col(QChar('A' + c));
        SCOPED_TRACE(col.toStdString());
        EXPECT_EQ(Text(sheet, col + "3"), header[c]);
        EXPECT_TRUE(Cell(sheet, col + "3")["bold"].toBool());
        // The stored width is slightly larger than the one set, so it is checked as a range:
        // column A lies from 20 up to, but not including, 21.
        EXPECT_GE(xlsxtest::Width(sheet, col), widths[c]);
        EXPECT_LT(xlsxtest::Width(sheet, col), widths[c] + 1);
    }
}

TEST_F(ExportEmailReadTest, ConsentAnswerChoosesTheRowsAndEveryValueIsText) {
    XLSX_REQUIRE_READER();
    {
        SCOPED_TRACE("Ja: every row");
        const QJsonObject sheet = ClientExport(ui::mrYes);
        // The title is in row 1 and the header in row 3, so the first record lands in row 4 and
        // the three records fill rows 4 to 6.
        EXPECT_EQ(Text(sheet, "C4"), "Vries");
        for (const char* ref : {"A5", "C5", "D5"}) {
            SCOPED_TRACE(ref);
            // openpyxl marks a string cell "s", a number "n" and a formula "f", so this fails if a
            // value was converted even when its text looks right.
            EXPECT_EQ(Cell(sheet, ref)["type"].toString(), "s");
        }
        EXPECT_EQ(Text(sheet, "A5"), "007");
        EXPECT_EQ(Text(sheet, "C5"), "=HYPERLINK(\"http://x\")");
        EXPECT_EQ(Text(sheet, "D5"), "12,50");
        EXPECT_EQ(Text(sheet, "F6"), "ouder@dam.nl");
        EXPECT_FALSE(sheet["cells"].toObject().contains("C7"));
    }
    {
        SCOPED_TRACE("Nee: only those who consented, without a gap");
        // The second record has Mailing 0 and is dropped. Dam moves up from row 6 to row 5, and
        // row 6 stays empty.
        const QJsonObject sheet = ClientExport(ui::mrNo);
        EXPECT_EQ(Text(sheet, "C4"), "Vries");
        EXPECT_EQ(Text(sheet, "C5"), "Dam");
        EXPECT_FALSE(sheet["cells"].toObject().contains("C6"));
    }
}

}  // namespace
