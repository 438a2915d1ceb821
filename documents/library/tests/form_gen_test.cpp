// Tests of the template picker and the form fill-in on MariaDB and the loopback sshd; filled
// documents are read back with python-docx.
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "documents/library/form_gen.h"
#include "documents/library/fr_bibliotheek.h"
#include "documents/library/select_form.h"
#include "documents/library/tests/library_fixture.h"
#include "platform/db/query.h"
#include "platform/office/tests/docx_reader.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QDate>
#include <QHeaderView>
#include <QJsonArray>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

namespace drive = ui::drive;
using libtest::LibraryTest;

// The client id that SetUp writes into clienten and Context puts in SourceId. The goal rows in the
// fill-in test spell it out as 5 in their SQL, and so does the expected "5/0/1/Plan.docx", so all
// of them have to change together.
constexpr int kClient = 5;

// The picker's offered form types.
TEST(SelectFormTest, OfferedTypesFollowTheRequestedType) {
    // Each row pairs a requested type with the exact list and order offered. Type 0 offers itself
    // alone. The others start with 0 and 1, and 6, 9 and 13 bring in 5 as well. 15 and 99 add
    // nothing of their own and end at 0 and 1.
    const struct {
        int requested;
        QList<int> offered;
    } cases[] = {
        {0, {0}},          {1, {0, 1}},         {2, {0, 1, 2}},     {4, {0, 1, 4}},
        {5, {0, 1, 5}},    {6, {0, 1, 5, 6}},   {9, {0, 1, 5, 9}},  {13, {0, 1, 5, 13}},
        {14, {0, 1, 14}},  {15, {0, 1}},        {99, {0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(TFSelectForm::OfferedTypes(c.requested), c.offered) << c.requested;
    // The same list as an SQL condition on the alias d. The parentheses keep the or-terms together
    // when the text is joined to other conditions with "and". The comparison is exact, leading
    // space included.
    EXPECT_EQ(TFSelectForm::TypeFilter(9), " (d.FormType=0 or d.FormType=1 or d.FormType=5 or d.FormType=9)");
}

// Adds to the library fixture what a fill-in needs: the forms right, one client, template files
// and the clean-up of the two global forms. Template tests normally seed a template, replace
// PickTemplate, announce the dialogs and messages to come, and then call the fill-in, because
// those dialogs are answered while the call is still running.
class FormGenTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A failed ASSERT or a skip in the base SetUp returns from that function alone. Without
        // this check the statements below would run on a half-built fixture.
        if (HasFailure() || IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(Grant({Recht::BibliotheekFormulieren}));
        // Empties the tables that the markers read and that LibraryTest::SetUp leaves untouched,
        // so that rows of an earlier test can't turn up in a filled document.
        CustomerExec(QString("delete from clienten; delete from formtags; delete from enum_leefgebieden;"
                             "delete from hoofddoelen; delete from doel;"
                             "insert into clienten (Ident, AchterNaam, Roepnaam) values (%1, 'Jansen', 'Jan');")
                         .arg(kClient));
    }
    void TearDown() override {
        // Both forms are globals that outlive a test. They go before the base TearDown and are
        // nulled, so that the next test starts without them. Deleting a null pointer does nothing,
        // which covers the tests that use just one of them.
        delete FFormGen;
        FFormGen = nullptr;
        delete FSelectForm;
        FSelectForm = nullptr;
        LibraryTest::TearDown();
    }
    // A template of the forms library, its file written by python-docx from the script.
    int SeedTemplate(int ident, int formType, const QString& docName, const QString& script = {}) {
        // Without a script the file holds these plain bytes under whatever name the caller gives.
        // That is how the refusal tests get a .doc, a .pdf and a broken .docx.
        QByteArray content = "geen word";
        if (!script.isEmpty()) {
            const QString path = local_.filePath("tpl_" + QString::number(ident) + ".docx");
            QProcess p;
            // The script runs between creating and saving the document and works on the variable
            // d. With "python3 -c" the first extra argument is sys.argv[1], here the target path.
            p.start("/usr/bin/python3", {"-c", "import docx, sys\nd = docx.Document()\n" + script + "\nd.save(sys.argv[1])", path});
            // EXPECT instead of ASSERT, because ASSERT can't be used in a function that returns a
            // value. The error output of the script ends up in the failure text.
            EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
            content = testsupport::ReadAll(path);
        }
        // Source 4, subject 311 and section 31 place the row in library 3 of the fixture. The file
        // name on the server follows from SeedDoc.
        SeedDoc(ident, 4, 311, 31, docName, 0, 0, 0, formType, "2024-02-01", content);
        return ident;
    }
    // The stored document's file on the server, copied out for the reader.
    QString StoredCopy(int id) {
        // The name on the server is chosen by the code under test, so it is looked up in the row
        // and not built here.
        const QString bestand = coretest::CustomerValue(QString("select Bestand from documenten where Ident=%1").arg(id));
        const QString copy = local_.filePath("stored_" + QString::number(id) + ".docx");
        // QFile::copy doesn't overwrite, so a copy left from an earlier call has to go first.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(ServerPath(bestand), copy)) << bestand.toStdString();
        return copy;
    }
    // Builds the request for a fill-in for the test client. The clearing comes before the
    // assignments, so that the three fields keep their values. Product 0 matches the Product of
    // the seeded goals.
    TTagInfo Context(int formType) {
        TTagInfo t;
        TFFormGen::ClearTagInfo(t);
        t.FormType = formType;
        t.SourceId = kClient;
        t.Product = 0;
        return t;
    }
    // Has to be called before the action that opens the editor, since the handler runs inside that
    // modal call. It presses BOK without changing a field, so the stored values are the ones the
    // code under test filled in.
    static void AcceptEditor(ui::ModalDriver& driver) {
        driver.Expect("TFEditDoc", [](ui::Form& form) { drive::Click(static_cast<TFEditDoc&>(form).BOK); });
    }
};

TEST_F(FormGenTest, ThePickerListsTheFittingTemplatesAndReturnsTheChosenOne) {
    // The id is 100 plus the form type, so 109 is the template of type 9. Type 10 is in neither of
    // the two requested lists and must stay out of both.
    for (int t : {0, 1, 5, 9, 10, 14}) SeedTemplate(100 + t, t, QString("type%1.docx").arg(t));
    // Assigned to the global, so that TearDown deletes it even when an assertion ends the test
    // early.
    FSelectForm = new TFSelectForm;
    ui::ModalDriver driver;
    QStringList listed;
    driver.Expect("TFSelectForm", [&](ui::Form& form) {
        auto& f = static_cast<TFSelectForm&>(form);
        TFrBibliotheek& lib = *f.FrBibliotheek1;
        EXPECT_TRUE(lib.ReadOnly);
        EXPECT_EQ(lib.DocsMenu, nullptr);
        for (int r = 0; r < lib.QDocs->RecordCount(); ++r) listed << lib.GridDocs->Value(r, "DocName").toString();
        // Every column shows with its whole title, the last one too.
        QHeaderView* header = lib.GridDocs->horizontalHeader();
        // The header can show columns in another order than they are numbered, so the last visible
        // position is translated to its logical index first.
        const int last = header->logicalIndex(header->count() - 1);
        // Position plus width is the right edge of the last column. At position 400 and width 100
        // the viewport has to be at least 500 wide.
        EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), header->viewport()->width())
            << lib.GridDocs->Column(last).title.toStdString();
        lib.QDocs->Locate("Ident", 109);
        // Record numbers count from 1 and grid rows from 0, hence the minus one. The signal stands
        // in for a double click on that row, which chooses the template and ends the dialog.
        emit lib.GridDocs->rowDoubleClicked(lib.QDocs->RecNo() - 1);
    });
    // Select returns the Ident of the chosen row. The list is compared afterwards, once the
    // handler has filled it.
    EXPECT_EQ(FSelectForm->Select(9), 109);
    EXPECT_EQ(listed, (QStringList{"type0.docx", "type1.docx", "type5.docx", "type9.docx"}));

    driver.Expect("TFSelectForm", [&](ui::Form& form) {
        auto& f = static_cast<TFSelectForm&>(form);
        // The same form object is used a second time, so this run also shows that the filter
        // follows the new type. The names of the first run are dropped here.
        listed.clear();
        for (int r = 0; r < f.FrBibliotheek1->QDocs->RecordCount(); ++r)
            listed << f.FrBibliotheek1->GridDocs->Value(r, "DocName").toString();
        drive::Click(f.BNOK);
    });
    EXPECT_EQ(FSelectForm->Select(14), 0) << "cancelled";
    EXPECT_EQ(listed, (QStringList{"type0.docx", "type1.docx", "type14.docx"}));
}

TEST_F(FormGenTest, AFilledTemplateIsStoredForItsOwnerAndOpenedForEditing) {
    ORVAT_REQUIRE_DOCX_READER();
    // Master_Id nests the tags: 11, 12 and 13 belong to 10, and 14 belongs to 13. The goals hang
    // from the areas through hoofddoelen, so area 1 leads by way of row 101 to two goals, and
    // areas 2 and 3 lead to one goal each.
    CustomerExec(
        "insert into formtags (Ident, Tag, TagCat, Functie, TagType, `Table`, Field, FormatStr, Master_Id) values"
        " (1, 'cl_naam', 1, 0, 1, 'clienten', 'AchterNaam', '', 0),"
        " (2, 'vandaag', 9, 1, 4, '', '', 'dd-mm-yyyy', 0),"
        " (10, 'gebieden', 10, 0, 12, '', '', '', 0),"
        " (11, 'lg_naam', 2, 0, 1, 'enum_leefgebieden', 'Naam', '', 10),"
        " (12, 'lg_nr', 2, 0, 1, 'enum_leefgebieden', 'Nr', '', 10),"
        " (13, 'doelen', 10, 0, 13, 'enum_leefgebieden', '', '', 10),"
        " (14, 'doel_tekst', 2, 0, 1, 'doel', 'Doel', '', 13);"
        "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Wonen'), (2, 2, 'Werk'), (3, 3, 'Gezondheid');"
        "insert into hoofddoelen (Ident, Client_Id, Lg_Id, Product) values (101, 5, 1, 0), (102, 5, 2, 0), (103, 5, 3, 0);"
        "insert into doel (Ident, HD_Id, Client_Id, Product, Doel) values (1001, 101, 5, 0, 'Eigen huis'),"
        " (1002, 101, 5, 0, 'Schuldenvrij'), (1003, 102, 5, 0, 'Baan'), (1004, 103, 5, 0, 'Sporten');");
    // One place for each kind of marker: a plain tag in the page header, a date, a literal text in
    // "{( )}", an unknown tag, a repeated block inside another, and a table row. In the table the
    // brace opens in the first cell and closes in the last, so the whole row is one marker and is
    // repeated for each area.
    const int tpl = SeedTemplate(200, 6, "Plan.docx",
                                 "d.sections[0].header.paragraphs[0].text = 'Client: {cl_naam}'\n"
                                 "d.add_paragraph('Datum: {vandaag}')\n"
                                 "d.add_paragraph('{(Vul hier de aanleiding in)}')\n"
                                 "d.add_paragraph('Onbekend: {bestaatniet}')\n"
                                 "d.add_paragraph('{<gebieden>[lg_naam]: <doelen>[doel_tekst]; </doelen></gebieden>}')\n"
                                 "t = d.add_table(rows=2, cols=3)\n"
                                 "t.cell(0, 0).text = 'Gebied'\n"
                                 "t.cell(0, 1).text = 'Nummer'\n"
                                 "t.cell(0, 2).text = 'Extra'\n"
                                 "t.cell(1, 0).text = '{[lg_naam]'\n"
                                 "t.cell(1, 1).text = 'nr [lg_nr] / [lg_naam]'\n"
                                 "t.cell(1, 2).text = 'x [geen_sub] y [lg_nr]}'\n");
    TFFormGen& gen = FormGen();
    // Takes the place of the picker dialog and checks the form type handed to it.
    gen.PickTemplate = [tpl](int formType) {
        EXPECT_EQ(formType, 6);
        return tpl;
    };
    ui::ModalDriver driver;
    AcceptEditor(driver);
    // The four are the blanks in the result: one for {bestaatniet} and three for [geen_sub], which
    // comes back in each of the three repeated table rows.
    messages->Expect(TFFormGen::NotFilledText(4), ui::mrOk);
    const int id = gen.FillinSaveForm(Context(6), 0, 0, 0, 0, 0, 1, "Cl", false);
    ASSERT_GT(id, 0);
    // The copy belongs to client 5 with source 0, unlike the template with its source 4, and keeps
    // the template's document name.
    EXPECT_EQ(coretest::CustomerValue(QString("select concat(Client_Id, '/', Source, '/', Detail, '/', DocName) from "
                                              "documenten where Ident=%1")
                                          .arg(id)),
              "5/0/1/Plan.docx");
    ASSERT_EQ(Synced().size(), 1) << "opened as an edit copy";

    const QJsonObject seen = docxtest::ReadWithPythonDocx(StoredCopy(id));
    EXPECT_EQ(docxtest::Strings(seen["headers"]), QStringList{"Client: Jansen"});
    const QStringList paragraphs = docxtest::Strings(seen["paragraphs"]);
    // Qt writes months as MM, because mm means minutes there. The tag has 'dd-mm-yyyy', so the
    // fill-in can't hand that text to Qt as it stands.
    const QString today = QDate::currentDate().toString("dd-MM-yyyy");
    // The nested block stays one paragraph: its text is repeated for each area in turn. The
    // closing "; " is the literal text behind [doel_tekst], written after each goal.
    EXPECT_EQ(paragraphs.mid(0, 4),
              (QStringList{"Datum: " + today, "(Vul hier de aanleiding in)", "Onbekend: __________",
                           "Wonen: Eigen huis; Schuldenvrij; Werk: Baan; Gezondheid: Sporten; "}));
    QList<QStringList> rows;
    for (const QJsonValue& row : seen["tables"].toArray()[0].toArray()) rows << docxtest::Strings(row);
    // The first row has no marker and stays single. The second becomes three rows, with the plain
    // text around the markers kept in each.
    EXPECT_EQ(rows, (QList<QStringList>{{"Gebied", "Nummer", "Extra"},
                                        {"Wonen", "nr 1 / Wonen", "x __________ y 1"},
                                        {"Werk", "nr 2 / Werk", "x __________ y 2"},
                                        {"Gezondheid", "nr 3 / Gezondheid", "x __________ y 3"}}));
}

TEST_F(FormGenTest, FormTypeZeroStoresTheTemplateUnchanged) {
    const int tpl = SeedTemplate(300, 1, "Brief.docx", "d.add_paragraph('Geachte {cl_naam}')\n");
    // SeedDoc builds this name from master type 0, master id 0 and Ident 300.
    const QByteArray before = testsupport::ReadAll(ServerPath("Bib_0_Doc_0_0_300.bin"));
    TFFormGen& gen = FormGen();
    gen.PickTemplate = [tpl](int formType) {
        EXPECT_EQ(formType, 0);
        return tpl;
    };
    ui::ModalDriver driver;
    AcceptEditor(driver);
    TTagInfo t = Context(0);
    const int id = gen.FillinSaveForm(t, 0, 0, 0, 0, 0, 1, "Cl", false);
    ASSERT_GT(id, 0);
    const QString bestand = coretest::CustomerValue(QString("select Bestand from documenten where Ident=%1").arg(id));
    // Compared byte for byte. The {cl_naam} marker is still in the file, and unpacking and
    // rewriting the document would already be enough to fail here.
    EXPECT_EQ(testsupport::ReadAll(ServerPath(bestand)), before);
    EXPECT_EQ(Synced().size(), 1);
}

TEST_F(FormGenTest, ABinaryDocTemplateIsRefusedAndNothingIsStored) {
    // This .doc and the .docx further down have the same bytes and the same form type. The
    // different messages therefore come from the file name.
    const int tpl = SeedTemplate(400, 5, "Oud sjabloon.doc");
    TFFormGen& gen = FormGen();
    gen.PickTemplate = [tpl](int) { return tpl; };
    messages->Expect(TFFormGen::kBinaryDoc, ui::mrOk);
    EXPECT_EQ(gen.FillinSaveForm(Context(5), 0, 0, 0, 0, 0, 1, "Cl", false), 0);
    // The one row is the template itself. Each seeded template adds one, which is why the later
    // count is 3.
    EXPECT_EQ(coretest::Count("documenten"), 1);
    EXPECT_TRUE(Synced().isEmpty());
    EXPECT_TRUE(Opened().isEmpty());

    // Not a Word file at all: no markers, nothing opened.
    const int pdf = SeedTemplate(401, 14, "Factuur.pdf");
    gen.PickTemplate = [pdf](int) { return pdf; };
    messages->Expect(TFFormGen::kNoMarkers, ui::mrOk);
    // FillinForm reports success as a bool, where FillinSaveForm returns the id of the stored
    // document or 0.
    EXPECT_FALSE(gen.FillinForm(Context(14)));
    EXPECT_TRUE(Opened().isEmpty());

    // A .docx that is no document: told, nothing stored.
    const int broken = SeedTemplate(402, 5, "Kapot.docx");
    gen.PickTemplate = [broken](int) { return broken; };
    messages->Expect(ui::MessageKind::Error, TFFormGen::kFillFailed.arg("Kapot.docx"), ui::mrOk);
    EXPECT_EQ(gen.FillinSaveForm(Context(5), 0, 0, 0, 0, 0, 1, "Cl", false), 0);
    EXPECT_EQ(coretest::Count("documenten"), 3);
    EXPECT_TRUE(Synced().isEmpty());

    // A cancelled picker does nothing.
    gen.PickTemplate = [](int) { return 0; };
    EXPECT_EQ(gen.FillinSaveForm(Context(5), 0, 0, 0, 0, 0, 1, "Cl", false), 0);
}

TEST_F(FormGenTest, TheLibraryFillsAFormIntoItsCurrentSubject) {
    CustomerExec("insert into formtags (Ident, Tag, TagCat, Functie, TagType, `Table`, Field) values"
                 " (1, 'gebruiker', 4, 0, 1, 'medewerkers', 'Naam')");
    const int tpl = SeedTemplate(500, 2, "Medewerker.docx", "d.add_paragraph('Naam: {gebruiker}')\n");
    // Level 2 on section 51 gives the user the right to add documents there.
    SetLevel(51, 2);
    TFFormGen& gen = FormGen();
    gen.PickTemplate = [tpl](int formType) {
        EXPECT_EQ(formType, 2);
        return tpl;
    };
    TFrBibliotheek f;
    // Library 5 with source 1 and master type 17. Start then adds the owner's id, and together
    // they decide which rows the frame shows and how a new one is stored.
    f.Init(5, 1, 17, false, 2);
    f.Start(libtest::kUser, "Jan Jansen");
    ui::ModalDriver driver;
    AcceptEditor(driver);
    f.FillinClick();
    // Leaves out the template, so the one remaining row is the filled document.
    const QString row = coretest::CustomerValue(
        "select concat(Source, '/', MasterType, '/', MasterId, '/', Cat, '/', Detail, '/', Bestand) from documenten "
        "where Ident <> 500");
    // Reads as source 1, master type 17, master id 1, subject 511, section 51. The file name
    // repeats the owner as 17_1. Its tail isn't known beforehand, so only the start is compared.
    EXPECT_TRUE(row.startsWith("1/17/1/511/51/Bib_1_Doc_17_1_")) << row.toStdString();
    EXPECT_EQ(f.QDocs->FieldByName("DocName").AsString(), "Medewerker.docx");
}

}  // namespace
