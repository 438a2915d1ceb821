// Tests of the document operations against the loopback sshd: dossier documents and templates
// stored, fetched, replaced and removed; local names that stay in the working folder; pictures.
#include "core/procs/com_proc.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/test_sftp.h"
#include "platform/db/memtable.h"
#include "platform/office/docx_document.h"
#include "platform/office/tests/docx_fixture.h"
#include "platform/report/band.h"
#include "platform/report/report.h"
#include "platform/sys/documents.h"
#include "platform/ui/modal_result.h"
#include "tests/support/test_files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

// Expected for two separate causes: opening a dossier document already deleted on the server, and
// fetching a template whose table row exists but whose file does not.
const QString kComProcDocsTestNotFound = QStringLiteral("Het bestand is niet gevonden op de server!");

using testsupport::Env;
using testsupport::MakeServerFolder;
using testsupport::ReadAll;
using testsupport::WriteFile;

// The file store on a scratch folder of the test server, holding the account folder of "acme"
// and the shared templates folder; a working folder of this run; right 40 unless taken away.
class DocsTest : public coretest::CoreDbTest {
protected:
    // The order matters. The server folders exist before the store is pointed at them, and Connect
    // comes before Grant and FirstInit because both use what the session set up. The process-wide
    // settings changed here (work folder, retry pause, environment, document opener) are put back
    // in TearDown.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(work_.isValid() && keys_.isValid() && local_.isValid());
        // Process number plus a random hex number, so process 1234 drawing 255 gives "dc-1234-ff".
        // Runs sharing one server stay apart, which matters because TearDown deletes this folder
        // with everything in it.
        scratch_ = QString("dc-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
        // Parents are listed before their children; the empty first entry makes the scratch folder
        // itself.
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents", "/accounts/common",
                                "/accounts/common/documents"})
            ASSERT_NO_FATAL_FAILURE(MakeServerFolder(scratch_ + dir));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        // Dossier() spells out this same path by hand. If the program used another folder, the
        // checks on server files would look in the wrong place.
        ASSERT_EQ(FData->AccountDocFolder(), QString("accounts/acme/documents/"));
        FSettings->FirstInit(Host());
        coretest::UseTestSftp(scratch_, keys_.path());
        Grant(true);
        TFCvsComProc::SetLocalWorkFolder(WorkFolder());
        // In milliseconds. The pause is a static shared by all tests in the process, so TearDown
        // sets it back to 3000.
        TFCvsComProc::CopyRetryPauseMs = 50;
        // The desktop's trash of this test, not of the user running it.
        oldHome_ = qgetenv("HOME");
        oldData_ = qgetenv("XDG_DATA_HOME");
        QDir().mkpath(home_.filePath("data"));
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
        // Records the path instead of starting a desktop program, and answers true as if the
        // opening succeeded. The lambda holds this fixture's pointer, so TearDown must take it out
        // before the fixture is destroyed.
        sys::SetDocumentOpener([this](const QUrl& url) {
            opened_ << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override {
        qputenv("HOME", oldHome_);
        // qgetenv gives an empty value for an unset variable too, so an empty old value is
        // restored by unsetting.
        if (oldData_.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldData_);
        sys::SetDocumentOpener(nullptr);
        // A test may have installed its own callback here; left in place it would also run in
        // later tests.
        TFCvsComProc::SyncFiles = nullptr;
        TFCvsComProc::CopyRetryPauseMs = 3000;
        TFCvsComProc::SetLocalWorkFolder(QString());
        // Deleted and then nulled, so that a following test finds no pointer to a freed object.
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        // TearDown also runs when SetUp stopped early. With scratch_ still empty the path would be
        // the server root itself, and the recursive removal would wipe all of it.
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        CoreDbTest::TearDown();
    }

    // Replaces the user's rights by a one-row query that selects a constant: 40 when change is
    // true, otherwise 41. The user then still holds a right, just not the one asked for. The
    // closing assert proves that IsBevoegd reads this row. Needs FUser and the connection of
    // FData, so call it after Connect.
    void Grant(bool change) {
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, "select :R as Rechten_Id", {{"R", change ? 40 : 41}});
        ASSERT_EQ(FUser->IsBevoegd(40), change);
    }

    QString WorkFolder() const { return work_.filePath("Docs_7"); }
    // Reaches the server's file directly through the local disk, not over SFTP, so the checks do
    // not depend on the code under test.
    QString Account(const QString& name) const { return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/" + name; }
    QString Dossier(const QString& name) const { return Account("documents/" + name); }
    QString Common(const QString& name) const {
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/common/documents/" + name;
    }
    QString Local(const QString& name) const { return local_.filePath(name); }
    // Only a direct child counts: a file in a subfolder of the working folder has another parent
    // path and fails.
    bool InWorkFolder(const QString& path) const {
        return QFileInfo(path).absolutePath() == QFileInfo(WorkFolder()).absoluteFilePath();
    }

    QString scratch_;
    QTemporaryDir work_, keys_, local_, home_;
    QByteArray oldHome_, oldData_;
    // Paths handed to the document opener, in order. An unchanged size proves that a call opened
    // nothing.
    QStringList opened_;
};

// Follows one server name through its whole life. The steps build on each other: each works on the
// server file as the step before left it, so they cannot be reordered.
TEST_F(DocsTest, StoreFetchReplaceAndRemoveADossierDocument) {
    const QString server = "Doc_3_Doc_1_12_40.docx";
    WriteFile(Local("v1.docx"), "first version");
    WriteFile(Local("v2.docx"), "second version");

    ASSERT_TRUE(TFCvsComProc::CopyFtpDoc(Local("v1.docx"), server));
    EXPECT_EQ(ReadAll(Dossier(server)), QByteArray("first version"));

    // Fetched twice: two copies, the second with "(2)"; the name without extension gets the server's.
    const QString first = TFCvsComProc::DownloadDocRO(server, "Plan/2024");
    const QString second = TFCvsComProc::DownloadDocRO(server, "Plan/2024");
    // The slash in the wanted name would point into a subfolder, so it becomes a dash.
    EXPECT_EQ(first, QDir(WorkFolder()).filePath("Plan-2024.docx"));
    EXPECT_EQ(second, QDir(WorkFolder()).filePath("Plan-2024(2).docx"));
    EXPECT_EQ(ReadAll(first), QByteArray("first version"));

    // Mind the argument order: the server name comes first here, while CopyFtpDoc takes the local
    // path first. The server file already exists and is overwritten.
    ASSERT_TRUE(TFCvsComProc::SaveFTPBestand(server, Local("v2.docx")));
    const QString ro = TFCvsComProc::OpenFtpDocRO(server, "Plan.docx");
    // The content is plain text under a .docx name, so this also shows that opening read-only
    // works when the file is no real Word document.
    EXPECT_EQ(ReadAll(ro), QByteArray("second version"));
    EXPECT_FALSE(QFileInfo(ro).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(opened_, QStringList{ro});

    // Leaves a trace beside the local copy with the server name as its content. Reading that trace
    // back proves both that the callback ran and that it got the right pair of names.
    TFCvsComProc::SyncFiles = [](const QString& local, const QString& name) {
        QFile f(local + ".synced");
        if (f.open(QIODevice::WriteOnly)) f.write(name.toUtf8());
    };
    const QString rw = TFCvsComProc::OpenFtpDocRW(server, "Plan.docx");
    EXPECT_TRUE(QFileInfo(rw).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(ReadAll(rw + ".synced"), server.toUtf8());
    EXPECT_EQ(opened_.size(), 2);

    EXPECT_TRUE(TFCvsComProc::DeleteFtpDoc(server));
    EXPECT_FALSE(QFileInfo::exists(Dossier(server)));
    // The expected message is queued before the call that shows it, along with the button to
    // answer.
    messages->Expect(ui::MessageKind::Error, kComProcDocsTestNotFound, ui::mrOk);
    EXPECT_EQ(TFCvsComProc::OpenFtpDocRO(server, "Plan.docx"), QString());
    EXPECT_EQ(opened_.size(), 2);  // nothing downloaded, nothing opened
}

// Uses a real Word form, unlike the plain text of the test above. Two protections are checked: the
// missing write permission on the file and the read-only mark inside the document.
TEST_F(DocsTest, AWordDocumentOpensAsAProtectedReadOnlyCopy) {
    ASSERT_TRUE(docxtest::WriteForm(Local("form.docx")));
    const QString server = "Doc_3_Doc_1_12_41.docx";
    ASSERT_TRUE(TFCvsComProc::CopyFtpDoc(Local("form.docx"), server));
    const QString ro = TFCvsComProc::OpenFtpDocRO(server, "Intake.docx");
    EXPECT_EQ(ro, QDir(WorkFolder()).filePath("Intake.docx"));
    EXPECT_EQ(opened_, QStringList{ro});
    EXPECT_FALSE(QFileInfo(ro).permissions() & QFileDevice::WriteOwner);
    office::Document doc;
    doc.Open(ro);
    EXPECT_TRUE(doc.IsProtectedReadOnly());
    // The placeholder is still there as typed: protecting the copy does not fill in or lose the
    // text.
    EXPECT_TRUE(doc.Contains("Naam: {naam}", office::Story::Body));
    // Only the local copy is protected.
    EXPECT_EQ(ReadAll(Dossier(server)), ReadAll(Local("form.docx")));
}

TEST_F(DocsTest, TemplatesAreFetchedUnderATimeStampedName) {
    WriteFile(Common("tpl_intake.docx"), "template one");
    CustomerExec("delete from templates; insert into templates (Ident, DocName, Bestand) values "
                 "(9, 'Intake/formulier.docx', 'tpl_intake.docx'), (10, 'Weg.docx', 'tpl_weg.docx')");
    // The table was changed outside this query, so it is closed to keep rows it may already hold
    // from being used.
    FData->QTemplates->Close();

    const QString a = TFCvsComProc::DownLoadTemp(9);
    EXPECT_TRUE(InWorkFolder(a)) << a.toStdString();
    // Nine digits and an underscore come before the cleaned document name, as in
    // "123456789_Intake-formulier.docx". The name comes from DocName, not from the server file
    // tpl_intake.docx.
    EXPECT_TRUE(QRegularExpression("^\\d{9}_Intake-formulier\\.docx$").match(QFileInfo(a).fileName()).hasMatch())
        << a.toStdString();
    EXPECT_EQ(ReadAll(a), QByteArray("template one"));

    // Replaced on the server: the next fill-in gets the new text in a file of its own.
    WriteFile(Common("tpl_intake.docx"), "template two");
    const QString b = TFCvsComProc::DownLoadTemp(9);
    EXPECT_NE(a, b);
    EXPECT_EQ(ReadAll(b), QByteArray("template two"));
    EXPECT_EQ(ReadAll(a), QByteArray("template one"));

    // A missing row gives an empty path and no message is expected; a row whose file is gone gives
    // an empty path with the error.
    EXPECT_EQ(TFCvsComProc::DownLoadTemp(99), QString());  // no such row
    messages->Expect(ui::MessageKind::Error, kComProcDocsTestNotFound, ui::mrOk);
    EXPECT_EQ(TFCvsComProc::DownLoadTemp(10), QString());  // row without its file
    CustomerExec("delete from templates where Ident=9");
    FData->QTemplates->Close();
    EXPECT_EQ(TFCvsComProc::DownLoadTemp(9), QString());  // removed
}

TEST_F(DocsTest, HostileNamesStayInsideTheWorkingAndAccountFolders) {
    struct Case {
        const char* docName;
        const char* local;  // expected file name in the working folder
    };
    // Slashes and backslashes become dashes while dots stay, so "x/../../y.pdf" turns into
    // "x-..-..-y.pdf". A tab becomes an underscore. With nothing usable left, as for ".." or an
    // empty name, the result is "document". The .txt comes from the server name "brief.txt" and is
    // added even to "a-..-b", where "-b" follows the last dot; "y.pdf" keeps its own extension.
    const QList<Case> cases{{"../x", "..-x.txt"},          {"/etc/passwd", "-etc-passwd.txt"},
                            {"a\\..\\b", "a-..-b.txt"},    {"..", "document.txt"},
                            {"", "document.txt"},          {"x/../../y.pdf", "x-..-..-y.pdf"},
                            {"tab\there.txt", "tab_here.txt"}};
    for (const Case& c : cases) {
        const QString path = TFCvsComProc::LocalDocPath("brief.txt", c.docName);
        EXPECT_TRUE(InWorkFolder(path)) << c.docName << " -> " << path.toStdString();
        EXPECT_EQ(QFileInfo(path).fileName(), QString(c.local)) << c.docName;
    }
    // A real download with such a name lands in the working folder.
    WriteFile(Dossier("brief.txt"), "dossier");
    const QString got = TFCvsComProc::DownloadDocRO("brief.txt", "../../etc/passwd");
    EXPECT_TRUE(InWorkFolder(got)) << got.toStdString();
    EXPECT_EQ(ReadAll(got), QByteArray("dossier"));

    // Server names that would leave the account documents folder are refused before the store.
    WriteFile(Account("geheim.txt"), "not a dossier document");
    WriteFile(Local("up.txt"), "upload");
    // One name for each way out: parent folder, absolute path, backslashes, drive letter, empty
    // path part, dot part, and no name.
    for (const char* name : {"../geheim.txt", "/etc/passwd", "a\\..\\b", "C:x.txt", "a//b.txt", "./x.txt", ""}) {
        // A refused name is told when a document is opened under it; an empty one is no document.
        if (*name)
            messages->Expect(ui::MessageKind::Warning,
                             QStringLiteral("Het document kan niet worden geopend: de bestandsnaam \"%1\" op de "
                                            "server is niet toegestaan.")
                                 .arg(QString::fromUtf8(name)),
                             ui::mrOk);
        EXPECT_EQ(TFCvsComProc::SafeServerName(name), QString()) << name;
        EXPECT_EQ(TFCvsComProc::DownloadDocRO(name, "x.txt"), QString()) << name;
        EXPECT_FALSE(TFCvsComProc::CopyFtpDoc(Local("up.txt"), name)) << name;
        EXPECT_FALSE(TFCvsComProc::DeleteFtpDoc(name)) << name;
    }
    // This file really lies one level above the documents folder, so "../geheim.txt" would have
    // hit it. Its unchanged content shows that neither the upload nor the delete got there.
    EXPECT_EQ(ReadAll(Account("geheim.txt")), QByteArray("not a dossier document"));
    EXPECT_FALSE(QFileInfo::exists(Account("b")));
    // A plain subfolder is allowed and comes back unchanged, so not every slash is refused.
    EXPECT_EQ(TFCvsComProc::SafeServerName("map/brief.txt"), QString("map/brief.txt"));
    // Seven names minus the silent empty one. Each name passes through four calls, yet only the
    // download tells the user.
    EXPECT_EQ(messages->Shown().size(), 6) << messages->Texts().join(" / ").toStdString();
}

// A document name longer than a file name may be still opens: only the local copy's name is cut,
// whole characters at a time and with its extension; the server file is the one asked for.
TEST_F(DocsTest, ALongDocumentNameOpensUnderAShortenedLocalName) {
    WriteFile(Dossier("lang.pdf"), "lange naam");
    // With ".pdf" these take 304, 404 and 324 bytes in UTF-8. The second has only 200 characters
    // and the third 160 UTF-16 units, so a limit counted in characters would wrongly let both
    // through.
    for (const QString& base : {QString(300, QChar(u'a')), QString(200, QChar(u'\u00e9')),
                                QString::fromUtf8("\xf0\x9f\x93\x84").repeated(80)}) {
        const QString got = TFCvsComProc::DownloadDocRO("lang.pdf", base + QStringLiteral(".pdf"));
        ASSERT_FALSE(got.isEmpty()) << base.size();
        EXPECT_TRUE(InWorkFolder(got)) << got.toStdString();
        const QString name = QFileInfo(got).fileName();
        // Common Linux file systems limit a file name to 255 bytes, not characters.
        EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral(".pdf"))) << name.toStdString();
        // The bases hold no space, so the part before the first space is what was kept of the
        // base. A character cut in half would no longer match the start of the base.
        EXPECT_TRUE(base.startsWith(QFileInfo(got).completeBaseName().section(u' ', 0, 0)))
            << "cut at whole characters: " << name.toStdString();
        EXPECT_EQ(ReadAll(got), QByteArray("lange naam"));
    }
    EXPECT_TRUE(messages->Shown().isEmpty()) << messages->Texts().join(" / ").toStdString();
}

TEST_F(DocsTest, WithoutASetWorkingFolderCopiesGoBelowTheUsersDataFolder) {
    TFCvsComProc::SetLocalWorkFolder(QString());  // the shared temporary folder
    const QString folder = TFCvsComProc::DocWorkFolder();
    // SetUp pointed XDG_DATA_HOME at this folder, so the fallback lands in the test's own home.
    EXPECT_TRUE(folder.startsWith(home_.filePath("data") + "/")) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("Docs_")) << folder.toStdString();
    // The copies hold dossier contents, so group and others may neither read nor write in the
    // folder; the masked bits must all be zero.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(TFCvsComProc::LocalWorkFolder(), folder);
    WriteFile(Dossier("brief.txt"), "dossier");
    EXPECT_EQ(TFCvsComProc::DownloadDocRO("brief.txt", "Brief"), QDir(folder).filePath("Brief.txt"));
}

TEST_F(DocsTest, WithoutRight40NothingIsStoredOrRemovedAndNothingIsAsked) {
    WriteFile(Dossier("keep.txt"), "keep");
    WriteFile(Local("new.txt"), "new");
    // Taken away after the files are written. The user now holds 41, so the refusals depend on
    // right 40 itself and not on having no rights at all.
    Grant(false);
    EXPECT_FALSE(TFCvsComProc::CopyFtpDoc(Local("new.txt"), "new.txt"));
    EXPECT_FALSE(TFCvsComProc::DeleteFtpDoc("keep.txt"));
    EXPECT_FALSE(TFCvsComProc::DeleteFtpDocToRecycleBin("keep.txt", "keep.txt"));
    EXPECT_FALSE(QFileInfo::exists(Dossier("new.txt")));
    EXPECT_EQ(ReadAll(Dossier("keep.txt")), QByteArray("keep"));
    EXPECT_TRUE(messages->Shown().isEmpty()) << messages->Texts().join(" / ").toStdString();
}

TEST_F(DocsTest, AFailedUploadSaysWhatHappenedAndIsRetriedOnYes) {
    // The local reason is named: a missing file is not "in use by another program".
    const QString missing = Local("weg.docx");
    const QString question = "Het bestand " + missing +
                             " bestaat niet (meer).  Het bestand is niet opgeslagen! Wil je het nogmaals proberen?";
    // Yes leads to a second attempt, which fails for the same reason and asks again; No ends the
    // loop and the call returns false.
    messages->Expect(ui::MessageKind::Error, question, ui::mrYes);
    messages->Expect(ui::MessageKind::Error, question, ui::mrNo);
    EXPECT_FALSE(TFCvsComProc::CopyFtpDoc(missing, "weg.docx"));
    EXPECT_EQ(messages->Pending(), 0);
    // Each attempt writes its own log row, so one Yes followed by No gives two.
    EXPECT_EQ(LogRows().filter("<TFCvsComProc.CopyFtpDoc>: Het bestand " + missing + " bestaat niet").size(), 2);

    // A folder with a document's name does exist, so it must get a reason other than the missing
    // file above. Answering No at once keeps it to one attempt.
    const QString folder = Local("map.docx");
    ASSERT_TRUE(QDir().mkpath(folder));
    messages->Expect(ui::MessageKind::Error,
                     "Het bestand " + folder +
                         " is geen bestand.  Het bestand is niet opgeslagen! Wil je het nogmaals proberen?",
                     ui::mrNo);
    EXPECT_FALSE(TFCvsComProc::CopyFtpDoc(folder, "map.docx"));
    EXPECT_EQ(messages->Pending(), 0);

}

TEST_F(DocsTest, RecycleBinDeletionRemovesServerFileAndLocalCopy) {
    WriteFile(Dossier("oud.pdf"), "old");
    // The first name is the server's, the second the one the user knows; the file appears in the
    // trash under the second.
    EXPECT_TRUE(TFCvsComProc::DeleteFtpDocToRecycleBin("oud.pdf", "Oud verslag.pdf"));
    EXPECT_FALSE(QFileInfo::exists(Dossier("oud.pdf")));
    EXPECT_FALSE(QFileInfo::exists(QDir(WorkFolder()).filePath("Oud verslag.pdf")));
    EXPECT_EQ(QDir(home_.filePath("data/Trash/files")).entryList(QDir::Files), QStringList{"Oud verslag.pdf"});
    // Without a server name there is nothing to delete, and the call reports failure.
    EXPECT_FALSE(TFCvsComProc::DeleteFtpDocToRecycleBin("", "x.pdf"));
}

TEST_F(DocsTest, LocalFilesAndOpening) {
    WriteFile(Local("a.pdf"), "a");
    // The folders sub/dir do not exist yet; CopyDoc has to make them.
    EXPECT_TRUE(TFCvsComProc::CopyDoc(Local("a.pdf"), Local("sub/dir/b.pdf")));
    // The target is already there from the line above, so this covers copying over an existing
    // file.
    EXPECT_TRUE(TFCvsComProc::CopyFileInUse(Local("a.pdf"), Local("sub/dir/b.pdf")));
    EXPECT_EQ(ReadAll(Local("sub/dir/b.pdf")), QByteArray("a"));
    EXPECT_TRUE(TFCvsComProc::DeleteDoc(Local("sub/dir/b.pdf")));
    // Deleting a file that never existed counts as success: the wanted end state is already
    // reached.
    EXPECT_TRUE(TFCvsComProc::DeleteDoc(Local("never.pdf")));
    EXPECT_FALSE(QFileInfo::exists(Local("sub/dir/b.pdf")));

    // Upper and lower case are treated alike, and only the last extension counts: "brief.doc.exe"
    // is no Word document, nor is "doc" without a dot.
    for (const char* name : {"brief.doc", "BRIEF.DOCX", "x.Docx"}) EXPECT_TRUE(TFCvsComProc::IsWordDoc(name)) << name;
    for (const char* name : {"brief.docm", "brief.pdf", "doc", "brief.doc.exe"})
        EXPECT_FALSE(TFCvsComProc::IsWordDoc(name)) << name;

    messages->Expect(ui::MessageKind::Warning, "Kan opgegeven bestand niet vinden.", ui::mrOk);
    TFCvsComProc::OpenDoc(Local("never.pdf"));
    // The file exists, so the refusal that follows is due to its type and not to a missing file.
    WriteFile(Local("run.sh"), "#!/bin/sh\n");
    messages->Expect(ui::MessageKind::Warning, "Dit type bestand kan niet worden geopend: .sh", ui::mrOk);
    TFCvsComProc::OpenDoc(Local("run.sh"));
    TFCvsComProc::OpenDoc(Local("a.pdf"));
    // Only the PDF reached the opener; the missing file and the script were stopped before it.
    EXPECT_EQ(opened_, QStringList{Local("a.pdf")});
}

TEST_F(DocsTest, SavePDFCleansTheFileNameNotItsFolders) {
    db::MemTable t;
    t.AddField("Naam", db::FieldType::String);
    t.CreateDataSet();
    // One row makes the detail band print once, enough for a valid report.
    t.AppendRecord({"Jansen"});
    report::Report r;
    r.SetDataSet(&t);
    r.AddBand(report::BandType::Detail, 10).AddField({0, 0, 50, 5}, "Naam");
    QDir().mkpath(Local("rapporten"));
    TFCvsComProc::SavePDF(r, Local("rapporten/Uren 'jan'|feb.pdf"));
    // Both quotes and the bar each become one underscore, hence the double one before "feb". The
    // slash before the file name is kept as a folder separator.
    EXPECT_EQ(QDir(Local("rapporten")).entryList(QDir::Files), QStringList{"Uren _jan__feb.pdf"});
    EXPECT_TRUE(ReadAll(Local("rapporten/Uren _jan__feb.pdf")).startsWith("%PDF"));
}

// --- pictures --------------------------------------------------------------------------------------

QByteArray Png(int size) {
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    QByteArray bytes = b.data();
    if (size > 0) bytes.append(QByteArray(size - bytes.size(), '\0'));  // after the end chunk: ignored
    return bytes;
}

TEST_F(DocsTest, PictureColumnsAndTheirPlaceholder) {
    db::MemTable t;
    t.AddField("Logo", db::FieldType::Blob);
    t.AddField("Kopie", db::FieldType::Blob);
    t.CreateDataSet();
    QLabel image;

    struct Case {
        QByteArray bytes;
        bool loaded;
    };
    QByteArray jpeg;
    {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
        jpeg = b.data();
    }
    // Guards the cases below: the plain PNG must be under 500 bytes for padding to reach 500 and
    // 501 exactly, and the JPEG must be over the limit by itself.
    ASSERT_LT(Png(0).size(), 500);
    ASSERT_GE(jpeg.size(), 501);
    // The limit lies between 500 and 501 bytes: the same picture is refused at 500 and loaded at
    // 501. The 600 bytes of "x" are long enough but no picture, so length alone is not sufficient.
    const QList<Case> cases{{Png(500), false}, {Png(501), true}, {jpeg, true}, {QByteArray(600, 'x'), false}, {{}, false}};
    for (const Case& c : cases) {
        t.Append();
        t.FieldByName("Logo").SetAsBytes(c.bytes);
        t.Post();
        // Without clearing, a pixmap left by the previous case could pass for the result of this
        // one.
        image.clear();
        EXPECT_EQ(TFCvsComProc::SetQToImage(t, "Logo", &image), c.loaded) << c.bytes.size();
        ASSERT_FALSE(image.pixmap().isNull());
        if (c.loaded) {
            EXPECT_EQ(image.pixmap().size(), c.bytes == jpeg ? QSize(40, 40) : QSize(4, 4));
        } else {
            // QImage comparison also looks at the pixel format, so the placeholder is first
            // converted to the format the label's pixmap yields.
            EXPECT_EQ(image.pixmap().toImage(), TFCvsComProc::ImgLeeg().convertToFormat(image.pixmap().toImage().format()));
        }
    }

    // Stored back in the picture's own format; the placeholder or no picture leaves the column empty.
    t.First();
    t.Next();  // the 501-byte PNG
    ASSERT_TRUE(TFCvsComProc::SetQToImage(t, "Logo", &image));
    t.Edit();
    TFCvsComProc::SetImageToQ(t, "Kopie", &image);
    t.Post();
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(t.FieldByName("Kopie").AsBytes().mid(1, 3), QByteArray("PNG"));
    TFCvsComProc::SetQToImage(t, "Missing", &image);  // an error shows the placeholder
    t.Edit();
    TFCvsComProc::SetImageToQ(t, "Kopie", &image);
    t.Post();
    EXPECT_TRUE(t.FieldByName("Kopie").AsBytes().isEmpty());
    QLabel empty;
    t.Edit();
    // Filled beforehand, so that an empty column afterwards proves it was cleared and not merely
    // left alone.
    t.FieldByName("Kopie").SetAsBytes("x");
    TFCvsComProc::SetImageToQ(t, "Kopie", &empty);
    t.Post();
    EXPECT_TRUE(t.FieldByName("Kopie").AsBytes().isEmpty());

    t.Edit();
    EXPECT_TRUE(TFCvsComProc::SetQImgToQImg(t, t, "Logo", "Kopie"));
    t.Post();
    // Equal including the zero padding, so the bytes were copied as they are and not decoded and
    // saved again.
    EXPECT_EQ(t.FieldByName("Kopie").AsBytes(), Png(501));
    EXPECT_FALSE(TFCvsComProc::SetQImgToQImg(t, t, "Logo", "Missing"));

    QBuffer stream;
    // The buffer is given its data but not opened; StreamToPicture must cope with that.
    stream.setData(jpeg);
    QImage picture;
    EXPECT_TRUE(TFCvsComProc::StreamToPicture(stream, picture));
    EXPECT_EQ(picture.size(), QSize(40, 40));
}

}  // namespace
