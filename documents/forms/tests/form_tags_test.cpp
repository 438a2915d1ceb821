// Tests of the marker editor and the sub-marker picker, driven offscreen on MariaDB rows: what
// lands on the clipboard for a plain marker, regions, a repeating row and several markers.
#include "documents/forms/form_tags.h"

#include "core/procs/com_proc.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "documents/forms/sel_sub_tags.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/office/tests/docx_fixture.h"
#include "platform/sys/documents.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

namespace drive = ui::drive;

using testsupport::Env;

// Every test starts from the same fifteen marker rows and an editor already opened for form type 1
// and on screen. A row with a Master_Id is a sub-marker of that row: 20 belongs to Doelen (4), 21
// to 23 to Regels (5) and 31 to 33 to Tabel (6). The tests click through the grids as a user would
// and then read the clipboard, which the whole process shares, so SetUp overwrites it each time.
class FormTagsTest : public coretest::CoreDbTest {
protected:
    // The order matters: the rows can be written after Connect, and the editor reads them in
    // OpenLists. A fatal failure inside a helper leaves that helper alone, so the
    // ASSERT_NO_FATAL_FAILURE wrappers are what end SetUp when Start or Connect fails.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        // Sort differs from the insert order on purpose: Telefoon is row 7 with Sort 2, so it has
        // to appear between Bedrijf and Plaats.
        CustomerExec(
            "delete from formtags;"
            "insert into formtags (Ident, Tag, TagCat, Functie, TagType, Oms, Master_Id, Sort) values "
            "(1, 'Bedrijf', 0, 0, 1, 'Naam van de organisatie', 0, 1),"
            "(2, 'Datum', 9, 1, 4, 'Datum van vandaag', 0, 1),"
            "(3, 'Plaats', 0, 0, 1, 'Vestigingsplaats', 0, 3),"
            "(4, 'Doelen', 0, 13, 12, 'Doelen van de cliënt', 0, 4),"
            "(5, 'Regels', 0, 13, 26, 'Factuurregels', 0, 5),"
            "(6, 'Tabel', 0, 25, 26, 'Factuurregels als tabel', 0, 6),"
            "(7, 'Telefoon', 0, 0, 1, 'Telefoonnummer', 0, 2),"
            "(8, 'Medewerker', 6, 0, 1, 'Alleen op medewerkerformulieren', 0, 1),"
            "(20, 'Doel', 2, 0, 1, 'Doel', 4, 1),"
            "(21, 'Eerste', 2, 0, 1, 'a', 5, 1), (22, 'Tweede', 2, 0, 1, 'b', 5, 2), (23, 'Derde', 2, 0, 1, 'c', 5, 3),"
            "(31, 'Datum', 2, 0, 4, 'd', 6, 1), (32, 'Oms', 2, 0, 1, 'e', 6, 2), (33, 'Bedrag', 2, 0, 3, 'f', 6, 3)");
        // A known text, so that a test can tell "nothing was copied" from "something was copied".
        QGuiApplication::clipboard()->setText(QStringLiteral("eerder"));
        editor_ = std::make_unique<TFFormTags>();
        ASSERT_TRUE(editor_->OpenLists(1));
        editor_->show();
    }
    // The editor goes first, while the database its lists were opened on is still there.
    void TearDown() override {
        editor_.reset();
        CoreDbTest::TearDown();
    }
    // A missing tag marks the test as failed but still returns row 0, since a fatal assertion
    // cannot be used in a function that returns a value.
    int Row(ui::DBGrid* grid, const QString& tag) const {
        for (int r = 0; r < grid->DataSet()->RecordCount(); ++r)
            if (grid->Value(r, "Tag").toString() == tag) return r;
        ADD_FAILURE() << "no row " << tag.toStdString();
        return 0;
    }
    void Pick(const QString& tag) { drive::ClickCell(editor_->DBGridTags, Row(editor_->DBGridTags, tag), 0); }
    QString ClipText() const { return QGuiApplication::clipboard()->mimeData()->text(); }
    // Gives a null string when the clipboard holds plain text, so a test can check that no table
    // was offered.
    QString ClipHtml() const {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        return m->hasHtml() ? m->html() : QString();
    }

    std::unique_ptr<TFFormTags> editor_;
};

TEST_F(FormTagsTest, CategoriesOfTheFormTypeAndTheirMarkers) {
    // A general form offers "Algemeen", "Gebruiker" and "Vaste waarden", never the sub-markers.
    QStringList cats;
    for (editor_->QCat->First(); !editor_->QCat->Eof(); editor_->QCat->Next())
        cats << editor_->QCat->FieldByName("CatStr").AsString();
    EXPECT_EQ(cats, QStringList({"Algemeen", "Gebruiker", "Vaste waarden"}));
    editor_->QCat->First();
    QStringList markers;
    for (int r = 0; r < editor_->QTags->RecordCount(); ++r) markers << editor_->DBGridTags->Value(r, "Marker").toString();
    EXPECT_EQ(markers, QStringList({"{Bedrijf}", "{Telefoon}", "{Plaats}", "{Doelen}", "{Regels}", "{Tabel}"}));
    // Rows count from 0, so this is "Vaste waarden". Its one marker is row 2 with TagCat 9, which
    // shows that the marker grid follows the clicked category.
    drive::ClickCell(editor_->DBGridCat, 2, 0);
    EXPECT_EQ(editor_->DBGridTags->Value(0, "Marker").toString(), "{Datum}");
    EXPECT_EQ(TFFormTags::EditorCats(5), QVector<int>({0, 4, 9, 1, 7}));
}

// A single marker is followed by a space. Several markers each end in a line break instead, as
// SeveralMarkersOnePerLine shows.
TEST_F(FormTagsTest, PlainMarkerGoesToTheClipboard) {
    ui::ModalDriver driver;  // no window may be shown
    Pick("Bedrijf");
    drive::Click(editor_->BAdd);
    EXPECT_EQ(ClipText(), "{Bedrijf} ");
    EXPECT_EQ(editor_->LInfo->text(), TFFormTags::kOnClipboard);
}

// Doelen has row 20 as its one sub-marker, so there is nothing to choose and the region is built
// around [Doel] straight away.
TEST_F(FormTagsTest, RegionWithOneSubMarkerNeedsNoPicker) {
    ui::ModalDriver driver;  // the picker is not shown for a single field
    drive::DoubleClickCell(editor_->DBGridTags, Row(editor_->DBGridTags, "Doelen"), 0);
    EXPECT_EQ(ClipText(), "{<Doelen>[Doel] </Doelen>} ");
}

TEST_F(FormTagsTest, RegionWithThreeSubMarkersInTheOrderChosen) {
    ui::ModalDriver driver;
    // The handler is registered before the button is clicked, because the picker runs modally
    // inside that click.
    driver.ExpectForm<TFSelSubTags>([](TFSelSubTags& p) {
        EXPECT_EQ(p.windowTitle(), "Marker-velden toevoegen aan lijst Factuurregels");
        // Rows 2, 0 and 1 are Derde, Eerste and Tweede. Chosen rows stay in the left grid, so the
        // row numbers keep their meaning. Row 2 of the selection is then Tweede, which is taken
        // back and added again at the end, giving Derde, Eerste, Tweede.
        drive::DoubleClickCell(p.DBGridTags, 2, 0);
        drive::DoubleClickCell(p.DBGridTags, 0, 0);
        drive::DoubleClickCell(p.DBGridTags, 1, 0);
        // A choice taken back, then chosen again.
        drive::DoubleClickCell(p.DBGridSel, 2, 0);
        drive::DoubleClickCell(p.DBGridTags, 1, 0);
        drive::Click(p.BClose);
    });
    Pick("Regels");
    drive::Click(editor_->BAdd);
    EXPECT_EQ(ClipText(), "{<Regels>[Derde] [Eerste] [Tweede] </Regels>} ");
    // A region is plain text; the HTML form belongs to the repeating row, tested with Tabel.
    EXPECT_TRUE(ClipHtml().isEmpty());
}

TEST_F(FormTagsTest, PickerClosedWithTheCloseBoxInsertsNothing) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelSubTags>([](TFSelSubTags& p) {
        // One field is chosen before closing, so the test proves that the choice is dropped and
        // not merely that an empty choice inserts nothing.
        drive::DoubleClickCell(p.DBGridTags, 0, 0);
        drive::CloseWindow(&p);
    });
    Pick("Regels");
    // Called directly instead of through the button, to check the return value too.
    EXPECT_FALSE(editor_->InsertMarkers());
    EXPECT_EQ(ClipText(), "eerder");
}

TEST_F(FormTagsTest, RepeatingRowBecomesAOneRowTable) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelSubTags>([](TFSelSubTags& p) {
        // Three marked rows are chosen at once, in order.
        drive::ClickCell(p.DBGridTags, 0, 0);
        drive::ClickCell(p.DBGridTags, 1, 0, Qt::ControlModifier);
        drive::ClickCell(p.DBGridTags, 2, 0, Qt::ControlModifier);
        drive::Click(p.BAdd);
        drive::Click(p.BClose);
    });
    Pick("Tabel");
    drive::Click(editor_->BAdd);
    // The braces enclose the row as a whole: the opening one sits in the first cell and the
    // closing one in the last, with tabs between the cells in the text form.
    EXPECT_EQ(ClipText(), "{[Datum]\t[Oms]\t[Bedrag]} ");
    const QString html = ClipHtml();
    EXPECT_EQ(html.count("<tr>"), 1);
    EXPECT_EQ(html.count("<td>"), 3);
    EXPECT_TRUE(html.contains("<td>{[Datum]</td><td>[Oms]</td><td>[Bedrag]}</td>")) << html.toStdString();
    // A row of one field gets the opening brace only.
    EXPECT_EQ(TFFormTags::RowClip({"[Datum]"}).text, "{[Datum]");
}

TEST_F(FormTagsTest, SeveralMarkersOnePerLine) {
    ui::ModalDriver driver;
    drive::ClickCell(editor_->DBGridTags, 0, 0);
    drive::ClickCell(editor_->DBGridTags, 1, 0, Qt::ControlModifier);
    drive::ClickCell(editor_->DBGridTags, 2, 0, Qt::ControlModifier);
    drive::Click(editor_->BAdd);
    EXPECT_EQ(ClipText(), "{Bedrijf}\n{Telefoon}\n{Plaats}\n");
    EXPECT_EQ(editor_->LInfo->text(), TFFormTags::kManyOnClipboard);
    // The multiple selection is dropped after the insert; the current row may still count as one.
    EXPECT_TRUE(editor_->DBGridTags->SelectedRows().size() <= 1);
}

TEST_F(FormTagsTest, SelectRefusesWhatIsNoWordTemplate) {
    // Both rows are deleted but just 9001 is put back. The three calls below thus cover no
    // document at all, a spreadsheet, and an Ident without a row.
    CustomerExec("delete from documenten where Ident in (9001, 9002);"
                 "insert into documenten (Ident, DocName, Bestand, FormType) values "
                 "(9001, 'lijst.xlsx', 'Bib_0_Doc_0_0_9001.xlsx', 6)");
    TFFormTags editor;
    EXPECT_FALSE(editor.Select(0));
    EXPECT_FALSE(editor.Select(9001));
    EXPECT_FALSE(editor.Select(9002));
    EXPECT_FALSE(editor.isVisible());
}

// The editor opens a Word template of the library from the file server: an edit copy registered
// for upload, opened with the desktop's program, and the editor beside it with the form type's
// markers.
TEST_F(FormTagsTest, SelectOpensTheTemplateForEditingBesideTheEditor) {
    ORVAT_REQUIRE_SERVICE("sftp");
    QTemporaryDir keys, home;
    ASSERT_TRUE(keys.isValid() && home.isValid());
    // Process id and random number keep runs that share one server folder apart.
    const QString scratch =
        QString("ft-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
    const passwd* pw = ::getpwnam(Env("ORVAT_SFTP_USER").toUtf8().constData());
    ASSERT_NE(pw, nullptr);
    // Each level is made and handed over in its own turn, starting with the scratch folder itself
    // for the empty string. One mkpath of the deepest path would leave the upper levels with the
    // test's own user.
    for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"}) {
        const QString path = Env("ORVAT_SFTP_ROOT") + "/" + scratch + dir;
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_EQ(::chown(path.toUtf8().constData(), pw->pw_uid, pw->pw_gid), 0);
    }
    const QString serverFile = Env("ORVAT_SFTP_ROOT") + "/" + scratch + "/accounts/acme/documents/Bib_0_Doc_0_0_9002.docx";
    ASSERT_TRUE(docxtest::WriteBody(serverFile, docxtest::P("Beste {ClientNaam},")));
    FSFtpUnit = new TFSFtpUnit;
    const TFSFtpUnit::Server server{Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt(), Env("ORVAT_SFTP_USER"),
                                    Env("ORVAT_SFTP_PASSWORD"), scratch + "/", testsupport::TestEnv::Get().SftpHostKey()};
    FSFtpUnit->ServerSource = [server] { return server; };
    FSFtpUnit->KeyFolderOverride = keys.path();
    // The data folder is pointed at a temporary one, so the edit copy stays out of the user's own.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QStringList opened;
    sys::SetDocumentOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    // Static, so that the lambda below can reach it without a capture. It outlives the test, hence
    // the clear before use.
    static QStringList registered;
    registered.clear();
    TFCvsComProc::SyncFiles = [](const QString& local, const QString& serverName) { registered << local << serverName; };
    CustomerExec("delete from documenten where Ident = 9002;"
                 "insert into documenten (Ident, DocName, Bestand, FormType) values "
                 "(9002, 'Brief aan cliënt.docx', 'Bib_0_Doc_0_0_9002.docx', 6)");

    TFFormTags editor;
    const bool shown = editor.Select(9002);

    // The hooks are put back before the first assertion on the result: a failing ASSERT returns at
    // once, and the opener would keep a reference to the local list.
    TFCvsComProc::SyncFiles = nullptr;
    sys::SetDocumentOpener(nullptr);
    delete FSFtpUnit;
    FSFtpUnit = nullptr;
    TFCvsComProc::SetLocalWorkFolder(QString());
    // An unset variable and an empty one both read as empty here, and both end up unset.
    if (oldData.isEmpty()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldData);

    ASSERT_TRUE(shown);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Marker toevoegen aan een OZL-formulier");
    ASSERT_FALSE(editor.FileName.isEmpty());
    EXPECT_EQ(opened, QStringList({editor.FileName}));
    // One registration, with the local copy first and the server name second.
    EXPECT_EQ(registered, QStringList({editor.FileName, "Bib_0_Doc_0_0_9002.docx"}));
    QFile local(editor.FileName), remote(serverFile);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly) && remote.open(QIODevice::ReadOnly));
    EXPECT_EQ(local.readAll(), remote.readAll());
    // An OZL form offers the service categories, the first by its text being "1st Verantw".
    EXPECT_EQ(editor.QCat->RecordCount(), 9);
    editor.CloseEditor();
    EXPECT_FALSE(editor.isVisible());
}

}  // namespace
