// Tests of the document service against MariaDB and the loopback sshd: storing (dialog, list,
// editor accepted or cancelled, failed uploads), server names, editing, the recycle bin and the
// deletes for good, signing, the portal upload into the dossier and the settings' B.E.M. form.
#include "clients/record/edit_client.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/settings_dialog.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/test_sftp.h"
#include "documents/portal/client_portaal.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "platform/db/transaction.h"
#include "platform/office/docx_document.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/signature_pad.h"
#include "startup/program.h"
#include "tests/support/extra_sshd.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QPushButton>
#include <QImage>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QRandomGenerator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

namespace drive = ui::drive;

using testsupport::Env;
using testsupport::MakeServerFolder;
using ui::MessageKind;

constexpr int kClient = 5;

// The exact text of the failed store for one display name. The test with the lost link compares
// only the start, because there the message may go on with the cause.
QString StoreFailed(const QString& name) { return TFEditDoc::kStoreFailed.arg(name); }

// Gives each test an emptied client database, a folder of its own on the SFTP server and a user
// with right 40. The tests call FEditDoc and then check both sides: the rows through a separate
// database connection, the files straight on disk under ORVAT_SFTP_ROOT. Modal windows and
// messages are answered by expectations that must be set before the call that shows them, since
// that call blocks.
class EditDocTest : public coretest::CoreDbTest {
protected:
    // The order matters: the folders must exist before the file store is pointed at them, and the
    // connection must be open before rights and rows can be set. Each step that can fail is
    // wrapped in an ASSERT, as a fatal failure inside a helper only leaves that helper.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(keys_.isValid() && local_.isValid() && work_.isValid());
        // Process id plus a random number in hex, so runs that share one SFTP root do not meet in
        // the same folder.
        scratch_ = QString("ed-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
        // Parents come before children; the empty entry makes the scratch folder itself.
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"})
            ASSERT_NO_FATAL_FAILURE(MakeServerFolder(scratch_ + dir));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        coretest::UseTestSftp(scratch_, keys_.path());
        TFCvsComProc::SetLocalWorkFolder(work_.filePath("Docs_1"));
        // No waiting between copy attempts, which would slow the tests with failing uploads. The
        // value is static, so TearDown puts 3000 back.
        TFCvsComProc::CopyRetryPauseMs = 0;
        ASSERT_NO_FATAL_FAILURE(Grant(true));
        // Emptied first, because many checks count the whole table, as in Count("documenten")
        // without a condition. The name parts return later as the proposed signer "Jansen, Jan".
        CustomerExec(QString("delete from documenten; delete from cp_rechten; delete from clienten;"
                             "insert into clienten (Ident, AchterNaam, Roepnaam) values (%1, 'Jansen', 'Jan');")
                         .arg(kClient));
        FEditDoc = new TFEditDoc;
        // Q shares the connection of FData, so it also sees what that connection has written but
        // not yet committed.
        Q.SetConnection(&FData->DBConnection);
    }
    // Undoes what would reach the next test: static settings, hooks, global objects, the trigger
    // and the server folder. It also runs when SetUp stopped halfway, so each step has to cope
    // with things that were never made.
    void TearDown() override {
        messages->OnShow = nullptr;  // it may hold the test's locals
        // Left in place, a trigger that refuses row deletes would make the next SetUp fail on its
        // "delete from documenten".
        CustomerExec("drop trigger if exists documenten_keep");
        // Q is a member and lives on after this method, so its result is closed here, before the
        // base class takes its turn.
        Q.Close();
        // A static hook, set by startup::ConnectHooks in the test of the settings; cleared so that
        // it does not stay connected for later tests.
        TSettingsServices::StoreBEMDocument = nullptr;
        delete FEditSign;
        FEditSign = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        TFCvsComProc::CopyRetryPauseMs = 3000;
        TFCvsComProc::SetLocalWorkFolder(QString());
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        // Without this check an empty scratch_, left when SetUp stops before naming the folder,
        // would make the path the SFTP root itself and remove everything under it.
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        CoreDbTest::TearDown();
    }

    // Gives or takes right 40. The rights query is replaced by one that yields a single made-up
    // row, 40 or 41, so no stored rights are touched; the assert then proves that IsBevoegd really
    // reads this row.
    void Grant(bool change) {
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, "select :R as Rechten_Id", {{"R", change ? 40 : 41}});
        ASSERT_EQ(FUser->IsBevoegd(40), change);
    }

    // The path on disk of a file in the server's documents folder. Reading it directly bypasses
    // the SFTP service, so a check does not depend on the code it is testing.
    QString Dossier(const QString& name) const {
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name;
    }
    // Sorted by name and without subfolders, so that whole lists can be compared.
    QStringList ServerFiles() const {
        return QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents").entryList(QDir::Files, QDir::Name);
    }
    // Makes a file for the service to upload; the content is flushed when f closes on return. A
    // test that needs a file that cannot be read uses local_.filePath() instead, which creates
    // nothing.
    QString LocalFile(const QString& name, const QByteArray& content = "inhoud") {
        const QString path = local_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // An open query is enough: the client often has no documents yet when the list is opened, and
    // an empty list must not fail the test.
    void OpenList() {
        ASSERT_TRUE(FData->SetSQL(Q, "select * from documenten where Client_Id=:C and Deleted=0 order by Ident",
                                  {{"C", kClient}}) ||
                    Q.Active());
    }
    // A stored row and its file, made as root and on disk.
    int Seed(int ident, int source, int deleted, const QString& bestand, const QString& docName = "brief.pdf",
             int client = kClient) {
        // The key is given rather than generated, so the tests can write the matching file name
        // beforehand. The fixed Datum keeps the row independent of the day of the run.
        CustomerExec(QString("insert into documenten (Ident, Client_Id, Source, Bestand, DocName, Deleted, Datum) values "
                             "(%1, %2, %3, '%4', '%5', %6, '2024-01-10')")
                         .arg(ident)
                         .arg(client)
                         .arg(source)
                         .arg(bestand, docName)
                         .arg(deleted));
        // An empty name gives a row without a file. The file is written on disk and not through
        // the store, so seeding also works while the user lacks right 40, as in the second round
        // of the recycle bin test.
        if (!bestand.isEmpty()) {
            QFile f(Dossier(bestand));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        return ident;
    }
    // The column is pasted into the query as it stands, so an expression works too, such as
    // concat_ws('|', MasterType, MasterId, Cat).
    QString Value(const QString& column, int ident) const {
        return coretest::CustomerValue(QString("select %1 from documenten where Ident=%2").arg(column).arg(ident));
    }

    // The document list that the windows get as their data set; the service is expected to refresh
    // and position it.
    db::Query Q;
    QString scratch_;
    // Folders for the SFTP keys, for the files to upload and for the program's local work copies;
    // QTemporaryDir removes them when the fixture is destroyed.
    QTemporaryDir keys_, local_, work_;
};

// The name is prefix, client, "Doc", master type, master id and row number, joined by underscores:
// "Mw", 12, 17, 3 and 9 with diploma.PDF give Mw_12_Doc_17_3_9.PDF. The extension starts at the
// last dot and keeps its case, so bem.formulier.docx gives .docx. A name without a dot gets no
// extension, and .verborgen counts as extension as a whole.
TEST(ServerFileNameTest, NamesFollowTheRowWithTheLocalExtension) {
    struct Case {
        const char* prefix;
        int client, masterType, masterId;
        qint64 ident;
        const char* local;
        const char* expected;
    } cases[] = {
        {"Cl", 123, 0, 0, 4567, "/home/u/Plan 2024.DOCX", "Cl_123_Doc_0_0_4567.DOCX"},
        {"Cl", 5, 0, 0, 77, "/tmp/leesmij", "Cl_5_Doc_0_0_77"},
        {"Mw", 12, 17, 3, 9, "C:\\stukken\\diploma.PDF", "Mw_12_Doc_17_3_9.PDF"},
        {"Temp", 0, 23, 0, 1000, "/tmp/bem.formulier.docx", "Temp_0_Doc_23_0_1000.docx"},
        {"Wmo", 8, 4, 0, 31, "/tmp/.verborgen", "Wmo_8_Doc_4_0_31.verborgen"},
    };
    // The backslashes of the Windows path are turned round here, before the call, so the function
    // itself gets forward slashes in each case.
    for (const Case& c : cases)
        EXPECT_EQ(TFEditDoc::ServerFileName(c.prefix, c.client, c.masterType, c.masterId, c.ident,
                                            QString(c.local).replace('\\', '/')),
                  c.expected)
            << c.local;
}

TEST_F(EditDocTest, InsStoresTheRowAndTheFileUnderItsServerName) {
    const QString file = LocalFile("Plan 2024.DOCX", "plan");
    // Among the numbers, the fourth is the category (0 lets the area decide), the fifth the area
    // and the seventh the detail. The values 8 and 3 are read back below as category 90 and detail
    // 3.
    const int id = FEditDoc->Ins(kClient, 0, 0, 0, 8, 0, 3, 0, "Cl", file, false, false, true, false);
    ASSERT_GT(id, 0);
    // The row's own number is part of the name, so the name can only be made once that number is
    // known. The display name stays that of the local file.
    const QString bestand = QString("Cl_%1_Doc_0_0_%2.DOCX").arg(kClient).arg(id);
    EXPECT_EQ(Value("Bestand", id), bestand);
    EXPECT_EQ(Value("DocName", id), "Plan 2024.DOCX");
    EXPECT_EQ(testsupport::ReadAll(Dossier(bestand)), QByteArray("plan"));
    // Cat 0: the area's default category (area 8: UWV).
    EXPECT_EQ(Value("Cat", id), "90");
    EXPECT_EQ(Value("Datum", id), QDate::currentDate().toString(Qt::ISODate));
    // The revision date lies twelve calendar months after the day of storing.
    EXPECT_EQ(Value("RevDatum", id), QDate::currentDate().addMonths(12).toString(Qt::ISODate));
    EXPECT_EQ(Value("Medw_Id", id), QString::number(FUser->Ident()));
    EXPECT_EQ(Value("Detail", id), "3");
    EXPECT_EQ(Value("FormType", id), "0");
}

TEST_F(EditDocTest, TheDefaultCategoryIsTheAreasDefaultElseItsFirstBySort) {
    // Area 77 is given no default on purpose. The category with the higher number has the lower
    // Sort, so picking by Ident instead of by Sort would give 5001 and fail the test.
    CustomerExec("insert into enum_doccat (Ident, Cat, Area, `Default`, Sort) values (5001, 'Z', 77, 0, 2), (5002, 'A', 77, 0, 1)");
    const int first = FEditDoc->Ins(kClient, 0, 0, 0, 77, 0, 0, 0, "Cl", LocalFile("a.txt"), false, false, true, false);
    // A category that is passed in is kept as it is, here 6 with area 0.
    const int given = FEditDoc->Ins(kClient, 0, 0, 6, 0, 0, 0, 0, "Cl", LocalFile("b.txt"), false, false, true, false);
    // SetUp does not empty enum_doccat, so the test takes its own two rows away, before the
    // checks.
    CustomerExec("delete from enum_doccat where Ident in (5001, 5002)");
    EXPECT_EQ(Value("Cat", first), "5002");
    EXPECT_EQ(Value("Cat", given), "6");
    // The fixed categories callers store into are all there.
    EXPECT_EQ(coretest::Count("enum_doccat", "Ident in (3, 4, 6, 13, 92, 94, 97, 137, 140, 141, 145, 999)"), 12);
    // Exactly one default for each of these areas: with none, the lowest Sort would decide, and
    // with two the choice would be unclear.
    for (int area : {0, 1, 8, 9, 10, 11, 12, 14, 15, 17, 18})
        EXPECT_EQ(coretest::Count("enum_doccat", QString("Area=%1 and `Default`=1").arg(area)), 1) << area;
}

// Covers two ways to fail: the store refuses the upload for lack of right 40, and the local file
// is not there. Either way the table and the folder must both end up empty, as a row without its
// file would show a document that cannot be opened.
TEST_F(EditDocTest, AFailedUploadLeavesNeitherRowNorFile) {
    // Without right 40 the file store refuses every upload.
    ASSERT_NO_FATAL_FAILURE(Grant(false));
    // Set before the call, because the message comes up while Ins is still running; Ins reports
    // the failure itself and returns 0.
    messages->Expect(MessageKind::Error, StoreFailed("brief.pdf"), 1);
    EXPECT_EQ(FEditDoc->Ins(kClient, 0, 0, 0, 0, 0, 0, 0, "Cl", LocalFile("brief.pdf"), false, false, true, false), 0);
    EXPECT_EQ(coretest::Count("documenten"), 0);
    EXPECT_THAT(ServerFiles(), ::testing::IsEmpty());

    // A local file that cannot be read: the store reports the error and offers a retry.
    ASSERT_NO_FATAL_FAILURE(Grant(true));
    // 7 is the answer No: it turns down the offered retry, so the store gives up.
    messages->AnswerAll(7);
    // Nothing creates weg.pdf, so the upload fails on the local side while the user does have the
    // right.
    FEditDoc->ChooseFile = [this](QWidget*) { return local_.filePath("weg.pdf"); };
    OpenList();
    EXPECT_FALSE(FEditDoc->Insert(Q, kClient, 0, 0, 0, 0, 0, 0, "Cl", false, false));
    EXPECT_THAT(messages->Texts(), ::testing::Contains(StoreFailed("weg.pdf")));
    EXPECT_EQ(coretest::Count("documenten"), 0);
    EXPECT_THAT(ServerFiles(), ::testing::IsEmpty());
}

// Every delete of a document row refused, so no clean-up after the fact can mend a half store.
void RefuseRowDeletes() {
    // Made on the tests' own connection, not on that of the program. The trigger fires for deleted
    // rows only, not when an insert is rolled back, so a store that takes its row back by rollback
    // still passes and one that deletes it afterwards does not. TearDown drops it.
    coretest::Databases::Get().customer->Exec(
        "create trigger documenten_keep before delete on documenten for each row "
        "signal sqlstate '45000' set message_text = 'document rows stay'");
}

// The file server goes away between the row and its file: the row waits for the file (no other
// workstation sees it meanwhile) and goes with the failed upload, with row deletes refused too;
// the server back before the retry stores both.
TEST_F(EditDocTest, ALinkLostBetweenRowAndFileStoresBothOrNeither) {
    // A server of its own, because this test stops and starts it; the shared one must keep
    // running.
    testsupport::ExtraSshd sshd;
    if (!sshd.Running()) ORVAT_MISSING() << "a private sshd: " << sshd.Error().toStdString();
    const TFSFtpUnit::Server server{sshd.Host(), sshd.Port(), Env("ORVAT_SFTP_USER"), Env("ORVAT_SFTP_PASSWORD"),
                                    scratch_ + "/", QString()};
    // The details are captured by value: FSFtpUnit keeps this function until TearDown, when the
    // locals of the test are gone.
    FSFtpUnit->ServerSource = [server] { return server; };
    RefuseRowDeletes();
    // -1 means that the retry question never came, which differs from a question during which 0
    // rows were visible.
    int rowsSeen = -1;
    const QString retry = "nogmaals proberen";
    // Runs while the retry question is on screen, the moment at which the store waits for the
    // user. Count looks from another connection, so it sees what other workstations would see.
    messages->OnShow = [&](const QString& text) {
        if (text.contains(retry)) rowsSeen = coretest::Count("documenten");
    };
    sshd.Stop();
    // No to the retry, so the store has to end with nothing left behind.
    messages->AnswerAll(ui::mrNo);
    EXPECT_EQ(FEditDoc->Ins(kClient, 0, 0, 0, 0, 0, 0, 0, "Cl", LocalFile("brief.pdf"), false, false, true, false), 0);
    EXPECT_EQ(rowsSeen, 0);
    EXPECT_EQ(coretest::Count("documenten"), 0);
    EXPECT_THAT(ServerFiles(), ::testing::IsEmpty());
    const QStringList texts = messages->Texts();
    // Only the start is compared, as the text may continue after the name of the file.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const QString& t) { return t.startsWith(StoreFailed("brief.pdf")); }))
        << texts.join("\n").toStdString();

    // Back to -1, or the value from the first half could hide that no question came this time.
    rowsSeen = -1;
    messages->Clear();
    messages->OnShow = [&](const QString& text) {
        if (!text.contains(retry)) return;
        rowsSeen = coretest::Count("documenten");
        // The server comes back while the question is still open, so it is up by the time the
        // answer Yes starts the second attempt. Starting it after Ins would be too late, as Ins
        // returns only when the store has ended.
        EXPECT_TRUE(sshd.StartAgain()) << sshd.Error().toStdString();
    };
    messages->AnswerAll(ui::mrYes);
    const int id = FEditDoc->Ins(kClient, 0, 0, 0, 0, 0, 0, 0, "Cl", LocalFile("plan.pdf", "plan"), false, false, true,
                                 false);
    ASSERT_GT(id, 0) << messages->Texts().join("\n").toStdString();
    // Also for a store that succeeds in the end, the row stayed invisible while the file was not
    // there.
    EXPECT_EQ(rowsSeen, 0);
    const QString bestand = QString("Cl_%1_Doc_0_0_%2.pdf").arg(kClient).arg(id);
    EXPECT_EQ(Value("Bestand", id), bestand);
    // Exactly one file: the failed attempt has left no second one.
    EXPECT_EQ(ServerFiles(), QStringList{bestand});
    EXPECT_EQ(testsupport::ReadAll(Dossier(bestand)), QByteArray("plan"));
}

// The row refused once its file is on the server (and a second connection watching): the file
// goes again, nothing was ever visible, and the user is told.
TEST_F(EditDocTest, ARowRefusedAfterItsFileTakesTheFileAway) {
    // An insert with an empty Bestand passes and one that names its file is refused, so the
    // failure comes at the point where the file name goes into the table. It bears the same name
    // as the trigger of RefuseRowDeletes, so TearDown removes it too.
    CustomerExec("create trigger documenten_keep before insert on documenten for each row begin "
                 "if new.Bestand <> '' then signal sqlstate '45000' set message_text = 'no row'; end if; end");
    messages->Expect(MessageKind::Error, StoreFailed("brief.pdf"), 1);
    EXPECT_EQ(FEditDoc->Ins(kClient, 0, 0, 0, 0, 0, 0, 0, "Cl", LocalFile("brief.pdf"), false, false, true, false), 0);
    EXPECT_EQ(coretest::Count("documenten"), 0);
    EXPECT_THAT(ServerFiles(), ::testing::IsEmpty());
    // The search stops before the row number, which the test cannot know since Ins returned 0.
    EXPECT_FALSE(LogRows().filter("the row of Cl_5_Doc_0_0_").isEmpty()) << LogRows().join("\n").toStdString();
}

// Stored inside a caller's transaction: the key taken there leaves the caller's other work
// alone, and row and file come with its commit.
TEST_F(EditDocTest, InsInsideACallersTransactionKeepsItsWork) {
    int id = 0;
    {
        // The block sets the moment at which the transaction object ends; the checks on the
        // committed result come after it.
        db::Transaction transaction(FData->DBConnection);
        // A change made before Ins on the same connection. If Ins rolled back or left out the
        // caller's work on its way, "Johan" would be missing at the end.
        ASSERT_TRUE(FData->WriteQuery("update clienten set Roepnaam = 'Johan' where Ident = :C", {{"C", kClient}}));
        id = FEditDoc->Ins(kClient, 0, 0, 0, 0, 0, 0, 0, "Cl", LocalFile("brief.pdf", "b"), false, false, true, false);
        ASSERT_GT(id, 0);
        // Ins has returned a valid key, yet the other connection sees no row: Ins has not
        // committed on its own behalf. A caller that rolls back must therefore reckon with a
        // document that does not exist.
        EXPECT_EQ(coretest::Count("documenten"), 0);  // not before the caller's commit
        transaction.Commit();
    }
    FData->FlushDeferredLog();
    EXPECT_EQ(coretest::CustomerValue(QString("select Roepnaam from clienten where Ident = %1").arg(kClient)), "Johan");
    EXPECT_EQ(coretest::Count("documenten"), 1);
    EXPECT_EQ(ServerFiles(), QStringList{QString("Cl_%1_Doc_0_0_%2.pdf").arg(kClient).arg(id)});
}

// The editor cancelled while the row cannot be deleted: the document stays whole, row and file,
// and the user is told; never a row whose file was taken away first.
TEST_F(EditDocTest, ACancelledEditorWhoseRowCannotGoKeepsRowAndFile) {
    OpenList();
    // Set before the insert, so the store itself succeeds and only the removal after Cancel is
    // refused.
    RefuseRowDeletes();
    FEditDoc->ChooseFile = [this](QWidget*) { return LocalFile("verslag.pdf", "v"); };
    ui::ModalDriver driver;
    driver.Expect("TFEditDoc", [](ui::Form& form) { drive::Click(dynamic_cast<TFEditDoc&>(form).BNOK); });
    messages->Expect(MessageKind::Error, editdlg::kNotDeleted, 1);
    EXPECT_FALSE(FEditDoc->Insert(Q, kClient, 0, 0, 0, 0, 0, 0, "Cl", false, false));
    ASSERT_EQ(coretest::Count("documenten"), 1);
    // No condition is needed, as the line above has established that there is one row.
    const QString bestand = coretest::CustomerValue("select Bestand from documenten");
    EXPECT_EQ(ServerFiles(), QStringList{bestand});
    EXPECT_FALSE(LogRows().filter(QRegularExpression("document \\d+ kept")).isEmpty()) << LogRows().join("\n").toStdString();
}

// Goes through the three ways out of Insert: accepted, cancelled in the editor, and cancelled in
// the file dialog. The file and its row are stored before the editor opens, so Cancel has to
// remove both, while a cancelled file dialog has nothing to undo.
TEST_F(EditDocTest, InsertWithTheEditorAcceptedOrCancelled) {
    OpenList();
    FEditDoc->ChooseFile = [this](QWidget*) { return LocalFile("verslag.pdf", "v"); };
    ui::ModalDriver driver;
    // Queued now and run when Insert opens the window; the checks inside therefore run in the
    // middle of the Insert call further down.
    driver.Expect("TFEditDoc", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditDoc&>(form);
        EXPECT_FALSE(f.PRevisie->isVisibleTo(&f));
        EXPECT_FALSE(f.pForm->isVisibleTo(&f));
        EXPECT_EQ(f.EDocName->text(), "verslag.pdf");
        // An emptied name is refused: the window stays with the focus on the name.
        drive::Type(f.EDocName, "  ");
        drive::Click(f.BOK);
        // mrNone means that the window is still open, so the same window can be corrected and
        // accepted below.
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        EXPECT_EQ(QApplication::focusWidget(), f.EDocName);
        drive::Type(f.EDocName, "Verslag januari.pdf");
        drive::Click(f.BOK);
    });
    messages->Expect(MessageKind::Error, TFEditDoc::kNoName, 1);
    ASSERT_TRUE(FEditDoc->Insert(Q, kClient, 0, 0, 0, 0, 0, 0, "Cl", false, false));
    EXPECT_EQ(messages->Pending(), 0);
    // The list is read again after the insert and stands on the new row, under the name as typed
    // in the editor and not that of the file.
    ASSERT_EQ(Q.RecordCount(), 1);
    const int id = Q.FieldByName("Ident").AsInteger();
    EXPECT_EQ(Q.FieldByName("DocName").AsString(), "Verslag januari.pdf");
    EXPECT_EQ(ServerFiles(), QStringList{QString("Cl_%1_Doc_0_0_%2.pdf").arg(kClient).arg(id)});

    // Cancelled: the uploaded file and the new row go again; the list stays on its row.
    driver.Expect("TFEditDoc", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditDoc&>(form);
        // The panel shows because the last argument of this Insert is true; in the first round it
        // was false and the panel stayed hidden.
        EXPECT_TRUE(f.PRevisie->isVisibleTo(&f));
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditDoc->Insert(Q, kClient, 0, 0, 0, 0, 0, 0, "Cl", false, true));
    EXPECT_EQ(coretest::Count("documenten"), 1);
    EXPECT_EQ(ServerFiles().size(), 1);
    // After the cancelled insert the list is back on the document it was on before.
    EXPECT_EQ(Q.FieldByName("Ident").AsInteger(), id);

    // The dialog cancelled: nothing at all.
    FEditDoc->ChooseFile = [](QWidget*) { return QString(); };
    EXPECT_FALSE(FEditDoc->Insert(Q, kClient, 0, 0, 0, 0, 0, 0, "Cl", false, false));
    // Two windows for three calls: without a chosen file the editor does not open.
    EXPECT_EQ(driver.Shown(), 2);
}

TEST_F(EditDocTest, InsertDocsWhenOnlyTheLastFileFailsStillPositionsOnTheLastStored) {
    OpenList();
    // The missing file comes last, so the position after the call cannot simply follow the last
    // file of the list; it must follow the last one that was stored.
    const QStringList files{LocalFile("een.txt"), LocalFile("twee.txt"), local_.filePath("ontbreekt.txt")};
    messages->AnswerAll(7);
    // True as soon as something was stored, even though one of the three files failed; the user
    // hears about that one by message.
    ASSERT_TRUE(FEditDoc->InsertDocs(Q, kClient, 0, 0, 0, 0, 0, 0, "Cl", files, false, false));
    EXPECT_THAT(messages->Texts(), ::testing::Contains(StoreFailed("ontbreekt.txt")));
    EXPECT_EQ(Q.RecordCount(), 2);
    EXPECT_EQ(Q.FieldByName("DocName").AsString(), "twee.txt");
    EXPECT_EQ(ServerFiles().size(), 2);

    // Nothing stored: false, and the list is left as it was.
    const int at = Q.FieldByName("Ident").AsInteger();
    Q.First();
    EXPECT_FALSE(FEditDoc->InsertDocs(Q, kClient, 0, 0, 0, 0, 0, 0, "Cl", {local_.filePath("nee.txt")}, false, false));
    EXPECT_NE(Q.FieldByName("Ident").AsInteger(), at);
    EXPECT_EQ(coretest::Count("documenten"), 2);

    // The project variant keeps Source_Id on every row.
    ASSERT_TRUE(FEditDoc->InsertProjectDocs(Q, kClient, 4, 14, 0, 0, 0, 0, 66, "Cl", {LocalFile("log.txt")}, false, false));
    EXPECT_EQ(Q.FieldByName("Source_Id").AsInteger(), 66);
    EXPECT_EQ(Q.FieldByName("Bestand").AsString(),
              QString("Cl_%1_Doc_14_4_%2.txt").arg(kClient).arg(Q.FieldByName("Ident").AsInteger()));
}

// Follows one document through both editors. EditForm shows the form type panel and keeps the
// choice for a Word file, while Edit hides the panel and stores form type 0 on OK. Editing a form
// through Edit therefore loses its type.
TEST_F(EditDocTest, EditResetsTheFormTypeAndEditFormOffersItForWordOnly) {
    ui::ModalDriver driver;
    driver.Expect("TFEditDoc", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditDoc&>(form);
        EXPECT_TRUE(f.pForm->isVisibleTo(&f));
        // The name ends in .DOCX, in capitals, so the test for a Word document must ignore case.
        EXPECT_TRUE(f.cbFormtype->isEnabled());
        EXPECT_EQ(f.cbFormtype->currentText(), "Algemeen formulier");
        drive::Choose(f.cbFormtype, "OZL-formulier");
        drive::Click(f.BOK);
    });
    const int id = FEditDoc->InsForm(0, 0, 0, 0, 0, 4, 0, "Bib", LocalFile("sjabloon.DOCX"), true, false);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Value("FormType", id), "6");

    ASSERT_TRUE(FData->SetSQL(Q, "select * from documenten where Ident=:I", {{"I", id}}));
    driver.Expect("TFEditDoc", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditDoc&>(form);
        EXPECT_FALSE(f.pForm->isVisibleTo(&f));
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditDoc->Edit(Q, 0, true, false));
    EXPECT_EQ(Value("FormType", id), "0");

    // A file that is no Word document cannot get a form type.
    CustomerExec(QString("update documenten set DocName='scan.pdf' where Ident=%1").arg(id));
    // The name was changed over another connection, so the open list still holds the old one until
    // it is read again.
    FData->ReFresh(Q);
    driver.Expect("TFEditDoc", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditDoc&>(form);
        EXPECT_FALSE(f.cbFormtype->isEnabled());
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditDoc->EditForm(Q, 0, true, false));
    EXPECT_EQ(Value("FormType", id), "0");

    // Cancel undoes the changes; an empty list opens nothing.
    driver.Expect("TFEditDoc", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditDoc&>(form);
        drive::Type(f.EDocName, "anders.pdf");
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditDoc->Edit(Q, 0, true, false));
    EXPECT_EQ(Value("DocName", id), "scan.pdf");
    // No row has number 0, so this gives an open but empty list.
    FData->SetSQL(Q, "select * from documenten where Ident=0");
    EXPECT_FALSE(FEditDoc->Edit(Q, 0, false, false));
    // The four windows are those of InsForm, Edit, EditForm and the cancelled Edit; the call on
    // the empty list adds none.
    EXPECT_EQ(driver.Shown(), 4);
}

// Moving to the recycle bin only marks the row: Deleted becomes 1 and DelDate today, while the
// file stays where it is. That is why right 40, which the file store demands for a removal, is not
// needed here.
TEST_F(EditDocTest, DelPutsTheDocumentInTheRecycleBinWithOrWithoutRight40) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        ASSERT_NO_FATAL_FAILURE(Grant(right));
        const int id = Seed(right ? 11 : 12, 0, 0, QString("Cl_5_Doc_0_0_%1.pdf").arg(right ? 11 : 12));
        // Two shares with the same Item_Id but a different Item: 0 is the document, 1 an
        // appointment that happens to have that number. A delete on Item_Id alone would take both,
        // and the count below would be 0.
        CustomerExec(QString("insert into cp_rechten (Item, Client_Id, Item_Id) values (0, 5, %1), (1, 5, %1)").arg(id));
        ASSERT_TRUE(FData->SetSQL(Q, "select * from documenten where Ident=:I", {{"I", id}}));
        EXPECT_TRUE(FEditDoc->Del(Q));
        EXPECT_EQ(Value("Deleted", id), "1");
        EXPECT_EQ(Value("DelDate", id), QDate::currentDate().toString(Qt::ISODate));
        EXPECT_TRUE(QFileInfo::exists(Dossier(Value("Bestand", id))));
        // The document's share goes, an appointment with the same number stays.
        EXPECT_EQ(coretest::Count("cp_rechten", QString("Item_Id=%1").arg(id)), 1);
    }
    // "Delete" asks first; "Nee" changes nothing, an empty list asks nothing.
    const int id = Seed(13, 0, 0, "Cl_5_Doc_0_0_13.pdf", "memo.pdf");
    ASSERT_TRUE(FData->SetSQL(Q, "select * from documenten where Ident=13"));
    // Delete asks and then does what Del does; Del itself does not ask, as the loop above shows.
    messages->Expect(MessageKind::Confirmation, "Document \"memo.pdf\" verwijderen?", 7);
    EXPECT_FALSE(FEditDoc->Delete(Q));
    EXPECT_EQ(Value("Deleted", id), "0");
    FData->SetSQL(Q, "select * from documenten where Ident=0");
    EXPECT_FALSE(FEditDoc->Delete(Q));
    EXPECT_FALSE(FEditDoc->Del(Q));
}

// Tells apart the reasons why a file may stay. Refused for lack of right 40, the document stays
// whole with its row and shares; refused by the server itself, the row is gone already and the
// file is only logged. A file that was missing beforehand does not hold up the delete.
TEST_F(EditDocTest, DelFinalDeletesTheRowOnlyOnceTheFileIsGone) {
    const int a = Seed(21, 0, 0, "Cl_5_Doc_0_0_21.pdf", "a.pdf");
    const int b = Seed(22, 0, 1, "Cl_5_Doc_0_0_22.pdf", "b.pdf");
    // One share with Item 0 and one with Item 3, to show that a final delete takes both kinds.
    CustomerExec("insert into cp_rechten (Item, Client_Id, Item_Id) values (0, 5, 21), (3, 5, 22)");

    // Without right 40 the file cannot go: the row stays and the user is told.
    ASSERT_NO_FATAL_FAILURE(Grant(false));
    ASSERT_TRUE(FData->SetSQL(Q, "select * from documenten where Ident=21"));
    messages->Expect(MessageKind::Error, TFEditDoc::kNotRemoved.arg("a.pdf"), 1);
    // The file, the row and the share must survive together here, so that the same call can
    // succeed once the right is granted.
    EXPECT_FALSE(FEditDoc->DelFinal(Q));
    EXPECT_EQ(coretest::Count("documenten", "Ident=21"), 1);
    EXPECT_TRUE(QFileInfo::exists(Dossier("Cl_5_Doc_0_0_21.pdf")));
    EXPECT_EQ(coretest::Count("cp_rechten", "Item_Id=21"), 1);

    // With it: file, shares and row.
    ASSERT_NO_FATAL_FAILURE(Grant(true));
    EXPECT_TRUE(FEditDoc->DelFinal(Q));
    EXPECT_EQ(coretest::Count("documenten", "Ident=21"), 0);
    EXPECT_FALSE(QFileInfo::exists(Dossier("Cl_5_Doc_0_0_21.pdf")));
    EXPECT_EQ(coretest::Count("cp_rechten", "Item_Id=21"), 0);
    // The list has been read again, so it no longer offers the deleted row.
    EXPECT_TRUE(Q.IsEmpty());

    // A file that is already missing counts as gone, also for a user without right 40.
    QFile::remove(Dossier("Cl_5_Doc_0_0_22.pdf"));
    ASSERT_NO_FATAL_FAILURE(Grant(false));
    // The second argument chooses the quiet form; with false a refusal would be shown to the user.
    EXPECT_TRUE(FEditDoc->DelFinalIdent(b, false));
    EXPECT_EQ(coretest::Count("documenten", "Ident=22"), 0);
    EXPECT_EQ(coretest::Count("cp_rechten", "Item_Id=22"), 0);
    EXPECT_TRUE(FEditDoc->DelFinalIdent(a, true));  // gone already

    // A file the server refuses to remove: the row goes all the same (it is committed first) and
    // the file is logged for housekeeping, never a row pointing at nothing.
    const int c = Seed(24, 0, 0, "Cl_5_Doc_0_0_24.pdf", "c.pdf");
    ASSERT_NO_FATAL_FAILURE(Grant(true));
    const QString folder = QFileInfo(Dossier("Cl_5_Doc_0_0_24.pdf")).absolutePath();
    const QFileDevice::Permissions was = QFile::permissions(folder);
    // Removing a file needs write permission on its folder, not on the file. Taking that away
    // makes the server refuse the removal while the user does have right 40, so the check on the
    // right passes and the failure comes later.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    EXPECT_TRUE(FEditDoc->DelFinalIdent(c, false));
    // Given back before the checks, as TearDown has to empty this folder.
    QFile::setPermissions(folder, was);
    EXPECT_EQ(coretest::Count("documenten", "Ident=24"), 0);
    EXPECT_TRUE(QFileInfo::exists(Dossier("Cl_5_Doc_0_0_24.pdf")));
    EXPECT_FALSE(LogRows().filter("document 24 deleted, its file is left on the server for housekeeping: "
                                  "Cl_5_Doc_0_0_24.pdf").isEmpty())
        << LogRows().join("\n").toStdString();
    ASSERT_NO_FATAL_FAILURE(Grant(false));

    // The quiet form logs instead of asking.
    Seed(23, 10, 0, "Cl_5_Doc_0_0_23.jpg");
    // True is the quiet form: the refusal gives false and a line in the log, with no message for
    // the user.
    EXPECT_FALSE(FEditDoc->DelFinalIdent(23, true));
    EXPECT_EQ(coretest::Count("documenten", "Ident=23"), 1);
    EXPECT_FALSE(LogRows().filter("document 23 kept: Cl_5_Doc_0_0_23.jpg").isEmpty()) << LogRows().join("\n").toStdString();
}

TEST_F(EditDocTest, TrashDelLeavesNoLocalCopyAndAsksForAMissingFile) {
    // The desktop's trash of this test.
    QTemporaryDir home;
    // The desktop's trash is found through these variables, under XDG_DATA_HOME in Trash/files.
    // Pointing them at a temporary folder keeps the user's own trash out of the test; the old
    // values are put back at the end.
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QDir().mkpath(home.filePath("data"));
    Seed(31, 0, 1, "Cl_5_Doc_0_0_31.pdf", "weg.pdf");
    Seed(32, 0, 1, "Cl_5_Doc_0_0_32.pdf", "kwijt.pdf");
    // Only the row remains, which leads to the question further down.
    QFile::remove(Dossier("Cl_5_Doc_0_0_32.pdf"));
    ASSERT_TRUE(FData->SetSQL(Q, "select * from documenten where Deleted=1 order by Ident"));
    // A selection of several rows is deleted row by row: the other rows' bookmarks must hold.
    Q.Last();
    // A bookmark on row 32, taken before row 31 is deleted; it must survive the refresh that
    // follows the delete.
    const db::Bookmark second = Q.GetBookmark();
    Q.First();
    EXPECT_TRUE(FEditDoc->TrashDel(Q));
    EXPECT_EQ(Q.RecordCount(), 1);
    EXPECT_TRUE(Q.BookmarkValid(second));
    EXPECT_EQ(coretest::Count("documenten", "Ident=31"), 0);
    EXPECT_FALSE(QFileInfo::exists(Dossier("Cl_5_Doc_0_0_31.pdf")));

    // No local copy was made, so none outlives the session in the desktop's trash.
    EXPECT_TRUE(QDir(home.filePath("data/Trash/files")).entryList(QDir::Files).isEmpty());

    ASSERT_TRUE(Q.Locate("Ident", 32));
    const QString ask = "Document \"Cl_5_Doc_0_0_32.pdf\" niet gevonden op de server. Verwijzing toch verwijderen?";
    // Two answers for two calls, used in this order: No keeps the row, Yes removes the reference.
    messages->Expect(MessageKind::Confirmation, ask, 7);
    messages->Expect(MessageKind::Confirmation, ask, 6);
    EXPECT_FALSE(FEditDoc->TrashDel(Q));
    EXPECT_EQ(coretest::Count("documenten", "Ident=32"), 1);
    EXPECT_TRUE(FEditDoc->TrashDel(Q));
    EXPECT_EQ(coretest::Count("documenten", "Ident=32"), 0);
    qputenv("HOME", oldHome);
    // An empty value means that the variable was not set before, so it is removed rather than set
    // to an empty text.
    if (oldData.isEmpty()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldData);
}

TEST_F(EditDocTest, DelAllTakesDossierUploadsAndRecycleBinButNotDeclarations) {
    // FData itself knows no file server: it hands the names of the files to this hook, which
    // passes them on to the store. Without it the rows would go and the files would stay.
    FData->SetDeleteFilesHook([](const QStringList& files) { FSFtpUnit->DeleteAccountFiles(files); });
    // Each row is a case of its own: 41 a dossier document, 42 a portal upload (Source 10), 43 in
    // the recycle bin, 44 with Source 3, which stays, and 45 of another client.
    Seed(41, 0, 0, "Cl_5_Doc_0_0_41.pdf");
    Seed(42, 10, 0, "Cl_5_Doc_0_0_42.jpg");
    Seed(43, 0, 1, "Cl_5_Doc_0_0_43.pdf");
    Seed(44, 3, 0, "Wmo_5_Doc_4_0_44.xml");
    Seed(45, 0, 0, "Cl_6_Doc_0_0_45.pdf", "b.pdf", 6);
    CustomerExec("insert into cp_rechten (Item, Client_Id, Item_Id) values (0, 5, 41), (3, 5, 42), (0, 6, 45)");
    FEditDoc->DelAll(kClient);
    EXPECT_EQ(coretest::CustomerValue("select group_concat(Ident order by Ident) from documenten"), "44,45");
    EXPECT_THAT(ServerFiles(), ::testing::ElementsAre("Cl_6_Doc_0_0_45.pdf", "Wmo_5_Doc_4_0_44.xml"));
    // Three shares went in and one is left: those of the two deleted documents of client 5 have
    // gone with them.
    EXPECT_EQ(coretest::Count("cp_rechten"), 1);
}

// Deleting a client succeeds even when its files cannot go: the rows disappear and the names of
// the files left behind are logged, so that they can be cleaned up later. A file that was already
// missing is not reported.
TEST_F(EditDocTest, DeleteClientLogsTheFilesThatCouldNotGo) {
    FData->SetDeleteFilesHook([](const QStringList& files) { FSFtpUnit->DeleteAccountFiles(files); });
    Seed(51, 0, 0, "Cl_5_Doc_0_0_51.pdf");
    Seed(52, 10, 0, "Cl_5_Doc_0_0_52.jpg");
    QFile::remove(Dossier("Cl_5_Doc_0_0_52.jpg"));  // already gone: nothing to log
    ASSERT_NO_FATAL_FAILURE(Grant(false));
    // Emptied so that the search below finds only the lines of this delete.
    CustomerExec("delete from syslog");
    ASSERT_TRUE(FData->DeleteClient(kClient));
    EXPECT_EQ(coretest::Count("documenten"), 0);
    EXPECT_TRUE(QFileInfo::exists(Dossier("Cl_5_Doc_0_0_51.pdf")));
    const QStringList log = LogRows();
    EXPECT_FALSE(log.filter("not deleted from the server: Cl_5_Doc_0_0_51.pdf").isEmpty()) << log.join("\n").toStdString();
    EXPECT_TRUE(log.filter("Cl_5_Doc_0_0_52.jpg").isEmpty()) << log.join("\n").toStdString();
}

// A refusal at the very end of the client's delete must bring everything back. The files can only
// be spared if they are removed after the database work has succeeded, since a removed file cannot
// be rolled back.
TEST_F(EditDocTest, ARefusedDeleteStepKeepsTheDocumentsAndTheirFiles) {
    FData->SetDeleteFilesHook([](const QStringList& files) { FSFtpUnit->DeleteAccountFiles(files); });
    Seed(55, 0, 0, "Cl_5_Doc_0_0_55.pdf");
    Seed(56, 10, 0, "Cl_5_Doc_0_0_56.jpg");
    // The notes go last, long after the documents' rows.
    CustomerExec("insert into notes (ClientId) values (5);"
                 "DROP TRIGGER IF EXISTS notes_refuse_delete;"
                 "CREATE TRIGGER notes_refuse_delete BEFORE DELETE ON notes FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'notes are locked'");
    // A destructor does the clean-up, so it also happens when an assertion leaves the test early.
    // The trigger goes first, because it would refuse the delete from notes that follows it.
    struct DropTrigger {
        ~DropTrigger() {
            coretest::Databases::Get().customer->Exec("DROP TRIGGER IF EXISTS notes_refuse_delete; delete from notes;");
        }
    } drop;
    EXPECT_FALSE(FData->DeleteClient(kClient));
    EXPECT_EQ(coretest::CustomerValue("select group_concat(Ident order by Ident) from documenten"), "55,56");
    EXPECT_EQ(coretest::Count("clienten", "Ident=5"), 1);
    EXPECT_EQ(coretest::Count("notes", "ClientId=5"), 1);
    // Checks that these two files are there and allows for others.
    EXPECT_THAT(ServerFiles(), ::testing::IsSupersetOf({"Cl_5_Doc_0_0_55.pdf", "Cl_5_Doc_0_0_56.jpg"}));
    EXPECT_FALSE(LogRows().filter("Cliënt 5 is niet verwijderd, er is niets gewijzigd.").isEmpty());
}

// Draws one long stroke on the pad with simulated mouse events: press, moves, release. The stroke
// must be long and uneven enough for the picture to reach TFCvsComProc::MinPictureBytes.
void Draw(TFEditSign& f) {
    // The event is sent straight to the pad, with the global position worked out from the local
    // one, so the real mouse pointer plays no part.
    auto mouse = [&](QEvent::Type t, QPointF at, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, at, f.Signature->mapToGlobal(at), b, bs, Qt::NoModifier);
        QApplication::sendEvent(f.Signature, &e);
    };
    mouse(QEvent::MouseButtonPress, {20, 120}, Qt::LeftButton, Qt::LeftButton);
    // A move names no button of its own but carries the held left button, as Qt does while
    // dragging. The height jumps between 20 and 129: x = 30 gives 20 + 210 % 110 = 120 and x = 45
    // gives 20 + 315 % 110 = 115.
    for (int x = 30; x < 440; x += 15)
        mouse(QEvent::MouseMove, {double(x), double(20 + (x * 7) % 110)}, Qt::NoButton, Qt::LeftButton);
    // The released button is no longer among the held ones, hence NoButton as the last argument.
    mouse(QEvent::MouseButtonRelease, {440, 60}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(EditDocTest, DigitalSignStoresAndRemovesTheSignature) {
    const int id = Seed(61, 0, 0, "Cl_5_Doc_0_0_61.pdf");
    ASSERT_TRUE(FData->SetSQL(Q, "select * from documenten where Ident=61"));
    ui::ModalDriver driver;
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        EXPECT_EQ(f.CurrentPage(), TFEditSign::Page::Sign);
        // No signer yet: the client's name.
        EXPECT_EQ(f.eSignedBy->text(), "Jansen, Jan");
        Draw(f);
        drive::Click(f.BOK);
    });
    // The result is false although the signature has been stored, so success is read from the row
    // and not from the return value.
    EXPECT_FALSE(FEditDoc->DigitalSign(Q));
    EXPECT_EQ(Value("Signed", id), "1");
    EXPECT_EQ(Value("SignedBy", id), "Jansen, Jan");
    EXPECT_EQ(Value("SignDate", id), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_GE(coretest::CustomerValue("select length(Sign) from documenten where Ident=61").toInt(),
              TFCvsComProc::MinPictureBytes);
    EXPECT_EQ(coretest::CustomerValue("select hex(left(Sign, 4)) from documenten where Ident=61"), "89504E47");

    // Signed: the show page; "Wijzigen" and accepting an untouched pad is refused, so the
    // signature stays; "Verwijderen", confirmed, removes it (declined, it stays).
    messages->Expect(MessageKind::Error, TFEditSign::kNoSignature, 1);
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        EXPECT_EQ(f.CurrentPage(), TFEditSign::Page::Show);
        EXPECT_EQ(f.ImgSign->pixmap().size(), QSize(450, 150));
        drive::Click(f.BChange);
        drive::Click(f.BOK);
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        // The refused OK has left the window open, so it still has to be closed; Cancel then keeps
        // the stored signature.
        drive::Click(f.BNOK);
    });
    FEditDoc->DigitalSign(Q);
    EXPECT_EQ(Value("Signed", id), "1");
    EXPECT_EQ(Value("SignedBy", id), "Jansen, Jan");
    // The first answer is No, after which the window stays open, and the second is Yes.
    messages->Expect(MessageKind::Confirmation, TFEditSign::kRemoveQuestion, 7)
        .Expect(MessageKind::Confirmation, TFEditSign::kRemoveQuestion, 6);
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        drive::Click(f.BRemove);
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        // Nothing is clicked after this: the confirmed removal closes the window by itself.
        drive::Click(f.BRemove);
    });
    FEditDoc->DigitalSign(Q);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Value("Signed", id), "0");
    EXPECT_EQ(Value("SignedBy", id), "");
    // A removed signature leaves this fixed date in the row rather than null, so code that reads
    // SignDate must look at Signed first.
    EXPECT_EQ(Value("SignDate", id), "2000-01-01");
    EXPECT_EQ(coretest::CustomerValue("select coalesce(length(Sign), 0) from documenten where Ident=61"), "0");

    // Cancelled: nothing changes.
    driver.Expect("TFEditSign", [](ui::Form& form) { drive::Click(dynamic_cast<TFEditSign&>(form).BNOK); });
    FEditDoc->DigitalSign(Q);
    EXPECT_EQ(Value("SignDate", id), "2000-01-01");
    EXPECT_EQ(driver.Shown(), 4);
}

// The stored signature goes into the Word file on the server as a signature block with the
// signer and the date.
TEST_F(EditDocTest, AddSignToWordStoresTheSignatureBlockInTheServerFile) {
    Seed(71, 0, 0, "Cl_5_Doc_0_0_71.docx", "brief.docx");
    {
        // The block ends the document object before the service fetches the file it has written.
        office::Document doc;
        doc.CreateEmpty();
        doc.Save(Dossier("Cl_5_Doc_0_0_71.docx"));
    }

    QImage sign(320, 120, QImage::Format_RGB32);
    sign.fill(Qt::white);
    // One black dot per column at a scattered height between 40 and 80: x = 0 gives 60 + 0 - 20 =
    // 40, x = 1 gives 60 + 6 - 20 = 46. A straight line would compress so well that the picture
    // could fall below the 500 bytes asked for below.
    for (int x = 0; x < 320; ++x) sign.setPixel(x, 60 + (x * 7919) % 41 - 20, qRgb(0, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(sign.save(&buffer, "PNG"));
    ASSERT_GT(png.size(), 500);
    // Written straight into the row, so this test does not depend on the signing window; the
    // picture goes in as a bound value because it is binary.
    ASSERT_TRUE(FData->WriteQuery("update documenten set Signed=1, SignedBy='Jan de Vries', SignDate='2024-03-01', "
                                  "Sign=:Sign where Ident=71",
                                  {{"Sign", png}}));
    ASSERT_TRUE(FData->SetSQL(Q, "select * from documenten where Ident=71"));
    messages->Expect(MessageKind::Confirmation, "Handtekening toegevoegd aan document \"brief.docx\".", 1);
    EXPECT_TRUE(FEditDoc->AddSignToWord(Q));
    office::Document signed_;
    // Opened from the server's folder and not from the local work copy, so the test fails if the
    // changed document is not sent back.
    signed_.Open(Dossier("Cl_5_Doc_0_0_71.docx"));
    const QString text = signed_.Text(office::Story::Body);
    EXPECT_TRUE(text.contains("Jan de Vries")) << text.toStdString();
    // The stored date 2024-03-01 is printed as day-month-year.
    EXPECT_TRUE(text.contains("01-03-2024")) << text.toStdString();
}

TEST_F(EditDocTest, UploadToDossierTakesThePortalUploadIntoTheService) {
    Seed(81, 10, 0, "Cl_5_Doc_0_0_81.jpg", "foto.jpg");
    Seed(82, 10, 0, "Cl_5_Doc_0_0_82.jpg", "mislukt.jpg");
    // The row of an upload whose file never arrived, for the second half of the test.
    QFile::remove(Dossier("Cl_5_Doc_0_0_82.jpg"));
    // Set to 0 so that the values found afterwards must have come from UploadToDossier.
    CustomerExec("update documenten set Medw_Id=0, Detail=0, Cat=0 where Ident in (81, 82)");
    ASSERT_TRUE(FData->SetSQL(Q, "select * from documenten where Source=10 order by Ident"));
    ui::ModalDriver driver;
    driver.Expect("TFEditDoc", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditDoc&>(form);
        EXPECT_FALSE(f.pForm->isVisibleTo(&f));
        EXPECT_FALSE(f.PRevisie->isVisibleTo(&f));
        drive::Click(f.BOK);
    });
    // Product 3 (UWV): detail 3, area 8 with its default category.
    EXPECT_TRUE(FEditDoc->UploadToDossier(Q, 3));
    // Source goes from 10 to 0, which turns the portal upload into a dossier document, and the
    // current user becomes its employee. The file keeps its name on the server.
    EXPECT_EQ(coretest::CustomerValue("select concat_ws('|', Source, Detail, Cat, Medw_Id, Bestand) from documenten where Ident=81"),
              QString("0|3|90|%1|Cl_5_Doc_0_0_81.jpg").arg(FUser->Ident()));

    ASSERT_TRUE(FData->SetSQL(Q, "select * from documenten where Ident=82"));
    messages->Expect(MessageKind::Error,
                     "De upload van het document is niet goed gegaan. Het document kan niet toegevoegd worden aan het "
                     "cliëntdossier. Het document moet opnieuw aangeboden worden in het cliëntportaal.",
                     1);
    EXPECT_FALSE(FEditDoc->UploadToDossier(Q, 3));
    // Still a portal upload: a refused transfer changes nothing in the row.
    EXPECT_EQ(Value("Source", 82), "10");
    // Only the first document opened the editor; a missing file is noticed before that.
    EXPECT_EQ(driver.Shown(), 1);
}

TEST_F(EditDocTest, TheSettingsStoreTheirBEMFormAsATemplateDocument) {
    // Connects the settings with the document service; SetUp leaves this hook alone and TearDown
    // clears it.
    startup::ConnectHooks();
    ASSERT_TRUE(TSettingsServices::StoreBEMDocument);
    const int id = TSettingsServices::StoreBEMDocument(LocalFile("BEM formulier.docx", "bem"));
    ASSERT_GT(id, 0);
    // A template belongs to no client, so Client_Id is 0; master type 23 also returns in the file
    // name, which starts with "Temp" instead of "Cl".
    EXPECT_EQ(coretest::CustomerValue(
                  QString("select concat_ws('|', Client_Id, MasterType, MasterId, Cat, Bestand) from documenten where Ident=%1").arg(id)),
              QString("0|23|0|100|Temp_0_Doc_23_0_%1.docx").arg(id));
    EXPECT_EQ(testsupport::ReadAll(Dossier(QString("Temp_0_Doc_23_0_%1.docx").arg(id))), QByteArray("bem"));
    EXPECT_EQ(bemform::DocName(id), "BEM formulier.docx");
}

}  // namespace

namespace {

// The client editor's mailing consent: ticking the box stores the chosen file as a client-record
// document (master type 7, category 6) and links it; removing asks, puts the document in the
// recycle bin and unlinks it.
TEST_F(EditDocTest, TheClientEditorsConsentDocumentIsStoredLinkedAndRemoved) {
    // Made before the window opens and captured by value, so the file dialog's replacement can be
    // called as long as FEditClient exists.
    const QString file = LocalFile("toestemming.pdf", "getekend");
    FEditClient = new TFEditClient;
    FEditClient->ChooseFile = [file](QWidget*) { return file; };
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditClient>([](TFEditClient& f) {
        EXPECT_FALSE(f.PMailDoc->isHidden());
        EXPECT_TRUE(f.LMailDoc->text().isEmpty());
        // Ticking the box is enough to run ChooseFile; the name of the chosen file then appears in
        // the label, before OK is clicked.
        drive::Click(f.CBMailing);
        EXPECT_EQ(f.LMailDoc->text(), "toestemming.pdf");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditClient->Edit(kClient));
    const QString id = coretest::CustomerValue(QString("select MailDocId from clienten where Ident=%1").arg(kClient));
    ASSERT_NE(id, "0");
    EXPECT_EQ(coretest::CustomerValue(QString("select Mailing from clienten where Ident=%1").arg(kClient)), "1");
    // Read in order: master type 7, master id 0, category 6, detail 99 and client 5.
    EXPECT_EQ(Value("concat_ws('|', MasterType, MasterId, Cat, Detail, Client_Id)", id.toInt()), "7|0|6|99|5");
    EXPECT_EQ(testsupport::ReadAll(Dossier(Value("Bestand", id.toInt()))), QByteArray("getekend"));

    // Answered with 6, Yes; the question comes up when BMailDocDel is clicked inside the editor.
    messages->Expect(MessageKind::Confirmation, "Document \"toestemming.pdf\" verwijderen?", 6);
    driver.ExpectForm<TFEditClient>([](TFEditClient& f) {
        EXPECT_EQ(f.LMailDoc->text(), "toestemming.pdf");
        drive::Click(f.BMailDocDel);
        EXPECT_TRUE(f.LMailDoc->text().isEmpty());
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditClient->Edit(kClient));
    EXPECT_EQ(coretest::CustomerValue(QString("select MailDocId from clienten where Ident=%1").arg(kClient)), "0");
    // The row is still there and only marked: the link from the client is gone, but the consent
    // can still be found in the recycle bin.
    EXPECT_EQ(Value("Deleted", id.toInt()), "1");
    // TearDown does not know this editor, so the test that made it deletes it and clears the
    // global pointer.
    delete FEditClient;
    FEditClient = nullptr;
}

}  // namespace
