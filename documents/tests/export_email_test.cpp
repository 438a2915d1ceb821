// Tests of the e-mail address export: the workbook is read back from the XLSX file written.
#include "core/procs/com_proc.h"
#include "core/data/mess.h"
#include "documents/export_email.h"
#include "documents/office/excel_procs.h"

#include "platform/db/memtable.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using db::FieldType;

// What a workbook holds, as far as the export sets it.
struct Sheet {
    QString name;
    // Holds only cells that have a value in the file. A cell with just a style appears in styles,
    // not here.
    QMap<QString, QString> cells;  // "A1" -> text
    QMap<QString, int> styles;     // "A1" -> style index (0: plain)
    QMap<int, double> widths;      // column (1 = A) -> width as stored
    // Starts true and turns false at the first value that is not a shared string, so a sheet
    // without values also counts as all text.
    bool allText = true;           // every cell a string, none a number
};

// Reads a whole entry in one go, with the size taken from its directory record. A missing or
// unreadable entry gives an empty array, in which the XML loops below find no elements.
QByteArray ZipEntry(zip_t* zip, const char* name) {
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen(zip, name, 0);
    if (!f) return {};
    QByteArray data(static_cast<int>(st.size), '\0');
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return data;
}

// Reads the parts of the XLSX file in three passes: shared strings, sheet name, then columns and
// cells. The strings have to come first, because a text cell holds only an index into them. If the
// file is not a zip, the test is marked as failed and an empty Sheet is returned.
Sheet ReadSheet(const QString& path) {
    Sheet out;
    int err = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!zip) {
        ADD_FAILURE() << "not a zip: " << path.toStdString();
        return out;
    }
    QStringList shared;
    for (QXmlStreamReader x(ZipEntry(zip, "xl/sharedStrings.xml")); !x.atEnd();) {
        x.readNext();
        // Each si element is one shared string but may hold several t runs. Adding an empty string
        // at si and appending every t to it keeps the list positions equal to the indexes, even
        // for an si without text.
        if (x.isStartElement() && x.name() == u"si") shared << QString();
        else if (x.isStartElement() && x.name() == u"t") shared.last() += x.readElementText();
    }
    for (QXmlStreamReader x(ZipEntry(zip, "xl/workbook.xml")); !x.atEnd();) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"sheet") out.name = x.attributes().value("name").toString();
    }
    QXmlStreamReader x(ZipEntry(zip, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        const auto a = x.attributes();
        if (x.name() == u"col") {
            // One col element can cover a range of columns. With min 4, max 7 and width 30 it sets
            // columns 4, 5, 6 and 7.
            for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                out.widths[c] = a.value("width").toDouble();
        } else if (x.name() == u"c") {
            // Reference and type sit on the c element, but the value follows in its child v, so
            // both are kept until then. They are set again at each c; without a t attribute the
            // type is empty and the value counts as a number.
            ref = a.value("r").toString();
            type = a.value("t").toString();
            out.styles[ref] = a.value("s").toInt();
        } else if (x.name() == u"v") {
            const QString v = x.readElementText();
            // Here the value is a position in the shared strings, not the text itself.
            if (type == u"s") out.cells[ref] = shared.value(v.toInt());
            else {
                out.cells[ref] = v;
                out.allText = false;
            }
        }
    }
    zip_close(zip);
    return out;
}

// The cells of one row, A to G, "" where empty.
QStringList Row(const Sheet& s, int row) {
    QStringList out;
    for (char c = 'A'; c <= 'G'; ++c) out << s.cells.value(QString(QChar(c)) + QString::number(row));
    return out;
}

const QStringList kHeaderAll{"Voornaam",    "Tussenvoegsel", "Achteraam",   "Email Cliënt", "Email Contactpersoon",
                             "Email Ouder1", "Email Ouder2"};
const QStringList kHeaderNoNames{"", "", "Achteraam", "Email Cliënt", "Email Contactpersoon", "Email Ouder1",
                                 "Email Ouder2"};

// Fixture that keeps all output in a temporary folder and replaces the save dialog and the opening
// of files by recorders. Tests can then check which name was proposed, whether a file was opened,
// and what the workbook contains.
class ExportEmailTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        messages = std::make_unique<ui::ScriptedMessages>();
        FMess = new TFMess;
        // The working folder receives the workbook when saving is cancelled. It is moved into the
        // temporary folder, and reset in TearDown so that later tests do not point at a removed
        // folder.
        TFCvsComProc::SetLocalWorkFolder(dir.filePath("work"));
        QDir().mkpath(dir.filePath("work"));
        FExportEmail = new TFExportEmail;
        // An empty saveTo plays the user who cancels: the hook then returns an empty path. The
        // proposed name is recorded in both cases.
        FExportEmail->SaveDialog = [this](const QString& proposed) {
            proposedNames << proposed;
            return saveTo.isEmpty() ? QString() : dir.filePath(saveTo);
        };
        // Records the path instead of starting a program for it.
        FExportEmail->OpenFile = [this](const QString& path) { opened << path; };

        for (const char* f : {"RoepNaam", "AchterNaamTV", "AchterNaam", "eMail", "EMailContactPers", "Ouder1EMail",
                              "Ouder2EMail"})
            list.AddField(f, FieldType::String, 100);
        list.AddField("Mailing", FieldType::Integer);
        list.CreateDataSet();
        list.AppendRecord({"Jan", "de", "Vries", "jan@vries.nl", "cp@vries.nl", "ma@vries.nl", "pa@vries.nl", 1});
        // Digits stay text, leading zero included; no consent.
        list.AppendRecord({"Piet", "", "0123", "piet@bakker.nl", "", "", "", 0});
        // Mailing is 2 here, not 1, and still counts as consent: only the record with 0 is left
        // out of a limited export.
        list.AppendRecord({"Anna", "van", "Dam", "anna@dam.nl", "", "ouder@dam.nl", "", 2});
    }
    void TearDown() override {
        delete FExportEmail;
        FExportEmail = nullptr;
        delete FExcelProcs;
        FExcelProcs = nullptr;
        TFCvsComProc::SetLocalWorkFolder(QString());
        delete FMess;
        FMess = nullptr;
        messages.reset();
        UiTest::TearDown();
    }

    QString ClientExport() {
        return FExportEmail->ExportClientEmail(list, "eMailadressen clienten", "RoepNaam", "AchterNaamTV", "AchterNaam",
                                               "eMail", "EMailContactPers", "Ouder1EMail", "Ouder2EMail");
    }

    QTemporaryDir dir;
    std::unique_ptr<ui::ScriptedMessages> messages;
    db::MemTable list;
    QString saveTo = "export.xlsx";
    QStringList proposedNames, opened;
};

// With Yes the three records fill rows 4 to 6. With No the record of Piet is skipped and Anna
// takes row 5 instead of 6, so the row number has to follow the rows written, not the rows read.
TEST_F(ExportEmailTest, ClientExportAsksForConsentAndWritesTheRowsConsecutively) {
    struct Case {
        int answer;
        QList<QStringList> rows;  // from row 4 on
    };
    const QStringList jan{"Jan", "de", "Vries", "jan@vries.nl", "cp@vries.nl", "ma@vries.nl", "pa@vries.nl"};
    const QStringList piet{"Piet", "", "0123", "piet@bakker.nl", "", "", ""};
    const QStringList anna{"Anna", "van", "Dam", "anna@dam.nl", "", "ouder@dam.nl", ""};
    const Case cases[] = {{ui::mrYes, {jan, piet, anna}}, {ui::mrNo, {jan, anna}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Puts the cursor in the middle of the list, so that an export that leaves it at the start
        // or the end is noticed.
        list.SetRecNo(2);
        messages->Expect(ui::MessageKind::Confirmation, TFExportEmail::QuestionText(), c.answer);
        const QString path = ClientExport();
        EXPECT_EQ(path, dir.filePath("export.xlsx"));
        EXPECT_EQ(list.RecNo(), 2) << "the user's row is current again";

        const Sheet s = ReadSheet(path);
        EXPECT_EQ(s.name, "Email-adressen");
        EXPECT_EQ(s.cells.value("A1"), "eMailadressen clienten");
        EXPECT_EQ(Row(s, 2), QStringList(7, QString()));
        EXPECT_EQ(Row(s, 3), kHeaderAll);
        for (int i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Row(s, 4 + i), c.rows[i]) << "row " << 4 + i;
        // Row 7 after Yes, row 6 after No. Both cases save to the same file, so a row left over
        // from the first export would show up here in the second.
        EXPECT_EQ(Row(s, 4 + int(c.rows.size())), QStringList(7, QString())) << "no rows beyond the exported ones";
        EXPECT_TRUE(s.allText);
    }
    // The proposed name is the title with .xlsx added, once for each export.
    EXPECT_EQ(proposedNames, QStringList({"eMailadressen clienten.xlsx", "eMailadressen clienten.xlsx"}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportEmailTest, LayoutWidthsAndBoldTitleAndHeader) {
    messages->Expect(TFExportEmail::QuestionText(), ui::mrYes);
    const Sheet s = ReadSheet(ClientExport());
    const double widths[] = {20, 15, 25, 30, 30, 30, 30};
    for (int c = 1; c <= 7; ++c) {
        // The file stores the width with the font's padding added.
        EXPECT_GE(s.widths.value(c), widths[c - 1]) << "column " << c;
        EXPECT_LT(s.widths.value(c), widths[c - 1] + 1) << "column " << c;
    }
    // The font itself is not read. The title's style index is taken as the bold one; the header
    // cells must share it, and a data cell must have another.
    const int bold = s.styles.value("A1");
    EXPECT_NE(bold, 0);
    for (char c = 'A'; c <= 'G'; ++c) EXPECT_EQ(s.styles.value(QString(QChar(c)) + "3"), bold) << c;
    EXPECT_NE(s.styles.value("A4"), bold);
}

// An empty field name leaves out that column together with its header, while the other columns
// keep their places. The consent filter is a parameter here: true drops the record with Mailing 0,
// as in the second case, without a question to the user.
TEST_F(ExportEmailTest, OneAddressExportsLeaveTheMissingColumnsEmpty) {
    struct Case {
        const char* title;
        const char* voornaam;
        const char* tussen;
        bool consent;
        QStringList header;
        QList<QStringList> rows;
    };
    const Case cases[] = {
        // Employers and commissioners: no names in A and B, not even a header.
        {"eMailadressen opdractgevers", "", "", false, kHeaderNoNames,
         {{"", "", "Vries", "jan@vries.nl", "", "", ""},
          {"", "", "0123", "piet@bakker.nl", "", "", ""},
          {"", "", "Dam", "anna@dam.nl", "", "", ""}}},
        // Employees, limited to those who consented.
        {"eMailadressen medewerkers", "RoepNaam", "AchterNaamTV", true, kHeaderAll,
         {{"Jan", "de", "Vries", "jan@vries.nl", "", "", ""}, {"Anna", "van", "Dam", "anna@dam.nl", "", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Sheet s = ReadSheet(
            FExportEmail->ExportEmail(list, c.title, c.voornaam, c.tussen, "AchterNaam", "eMail", c.consent));
        EXPECT_EQ(s.cells.value("A1"), c.title);
        EXPECT_EQ(Row(s, 3), c.header);
        for (int i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Row(s, 4 + i), c.rows[i]) << "row " << 4 + i;
        EXPECT_EQ(Row(s, 4 + int(c.rows.size())), QStringList(7, QString()));
    }
    // No message was expected, and none may have been shown by these exports.
    EXPECT_TRUE(messages->Shown().isEmpty()) << "only the client export asks";
}

TEST_F(ExportEmailTest, EmptyListGivesTitleAndHeaderOnly) {
    list.EmptyDataSet();
    const Sheet s = ReadSheet(FExportEmail->ExportEmail(list, "leeg", "", "", "AchterNaam", "eMail", false));
    QStringList refs = s.cells.keys();
    refs.sort();
    // A3 and B3 are missing because both name fields are empty, and no cell exists from row 4 on.
    // Comparing the full list of references also catches stray cells elsewhere.
    EXPECT_EQ(refs, QStringList({"A1", "C3", "D3", "E3", "F3", "G3"}));
}

TEST_F(ExportEmailTest, CancelledSaveKeepsTheFilledWorkbookAndShowsIt) {
    // From here on the save dialog hook returns an empty path, as if the user cancelled.
    saveTo.clear();
    const QString path = FExportEmail->ExportEmail(list, "eMailadressen werkgevers", "", "", "AchterNaam", "eMail", false);
    // The export still returns a path after the cancel, and that same file is the one opened for
    // the user.
    ASSERT_EQ(opened, QStringList({path}));
    EXPECT_EQ(path, QDir(dir.filePath("work")).filePath("eMailadressen werkgevers.xlsx")) << "the working folder";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("export.xlsx")));
    const Sheet s = ReadSheet(path);
    // The third record is in row 6, so the workbook was filled completely although it was not
    // saved where the user could choose.
    EXPECT_EQ(Row(s, 6), QStringList({"", "", "Dam", "anna@dam.nl", "", "", ""}));
    // A second cancelled export does not overwrite the first one the user may still have open.
    const QString second = FExportEmail->ExportEmail(list, "eMailadressen werkgevers", "", "", "AchterNaam", "eMail", false);
    EXPECT_NE(second, path);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(ExportEmailTest, UnknownFieldThrowsBeforeTheSaveDialogAndKeepsTheRow) {
    // Row 3 is not where a freshly opened list would stand, so the check after the exception shows
    // that the cursor is restored on the error path too.
    list.SetRecNo(3);
    // "Achternaam2" is not a field of the list. The error has to come before the user is asked for
    // a file name, so no name is proposed and no file is left behind.
    EXPECT_THROW(FExportEmail->ExportEmail(list, "x", "", "", "Achternaam2", "eMail", false), db::DbError);
    EXPECT_EQ(list.RecNo(), 3);
    EXPECT_TRUE(proposedNames.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("export.xlsx")));
}

}  // namespace
