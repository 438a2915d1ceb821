// Tests of the edit-copy sync against the loopback sshd: working copies opened for editing are
// uploaded when their file time changes, failed uploads are retried and kept at logout, and
// every program instance has a working folder of its own.
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "documents/records/edit_sync.h"
#include "platform/db/query.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/extra_sshd.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>

#include <functional>

#include <gtest/gtest.h>


namespace {

using coretest::Count;
using testsupport::Env;
using testsupport::MakeServerFolder;
using testsupport::ReadAll;
using testsupport::WriteFile;

class EditSyncTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(keys_.isValid() && home_.isValid());
        scratch_ = QString("es-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"})
            ASSERT_NO_FATAL_FAILURE(MakeServerFolder(scratch_ + dir));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        CustomerExec("delete from documenten");
        FSettings->FirstInit(Host());
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, "select 40 as Rechten_Id", {});
        FSFtpUnit = new TFSFtpUnit;
        UseServer(Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt(), testsupport::TestEnv::Get().SftpHostKey());
        FSFtpUnit->KeyFolderOverride = keys_.path();
        FSFtpUnit->ReconnectPauseMs = 0;
        TFCvsComProc::CopyRetryPauseMs = 10;
        // The working folders of this test, below a data folder of its own.
        oldData_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
        messages = std::make_unique<ui::ScriptedMessages>();
    }
    void TearDown() override {
        messages.reset();
        delete FSFTPSync;
        FSFTPSync = nullptr;
        if (oldData_.isEmpty()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", oldData_);
        TFCvsComProc::CopyRetryPauseMs = 3000;
        TFCvsComProc::SetLocalWorkFolder(QString());
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        CoreDbTest::TearDown();
    }

    void UseServer(const QString& host, int port, const QString& key) {
        const TFSFtpUnit::Server server{host, port, Env("ORVAT_SFTP_USER"), Env("ORVAT_SFTP_PASSWORD"), scratch_ + "/", key};
        FSFtpUnit->ServerSource = [server] { return server; };
    }
    QString Dossier(const QString& name) const {
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name;
    }
    // A document on the server, opened for editing: the working copy, registered.
    QString Open(const QString& server, const QByteArray& content) {
        CustomerExec("insert into documenten (Client_Id, DocName, Bestand) values (12, '" + server + "', '" + server + "')");
        WriteFile(Dossier(server), content);
        const QString local = TFCvsComProc::DownloadDocRW(server, server);
        EXPECT_FALSE(local.isEmpty()) << server.toStdString();
        return local;
    }
    // The document opened for editing on workstation ws (a sync of its own) as local.
    QString OpenOn(TFSFTPSync& ws, const QString& server, const QString& local) {
        TFCvsComProc::SetLocalWorkFolder(QString());
        ws.init();
        TFCvsComProc::SetLocalWorkFolder(ws.WorkFolder());
        const QString path = FSFtpUnit->DownloadFile(FData->AccountDocFolder() + server,
                                                     QDir(ws.WorkFolder()).filePath(local), false);
        ws.SyncFiles(path, server);
        return path;
    }
    // Lets the program run (timers, folder watcher) until done or the time is up.
    static void RunUntil(const std::function<bool()>& done, int ms) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // A save by the editing program: new content and a file time of its own.
    static void Save(const QString& path, const QByteArray& content, const QDateTime& when) {
        WriteFile(path, content);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    QString scratch_;
    QTemporaryDir keys_, home_;
    QByteArray oldData_;
    std::unique_ptr<ui::ScriptedMessages> messages;
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(60);
};

TEST_F(EditSyncTest, ChangedCopiesAreUploadedOncePerChange) {
    const QString a = Open("Doc_a.docx", "a0");
    const QString b = Open("Doc_b.docx", "b0");
    ASSERT_NE(FSFTPSync, nullptr) << "the download created the sync";
    ASSERT_EQ(FSFTPSync->SyncDocs().size(), 2);
    EXPECT_EQ(QFileInfo(a).absolutePath(), FSFTPSync->WorkFolder());
    EXPECT_TRUE(FSFTPSync->Timer1->isActive());
    EXPECT_EQ(FSFTPSync->Timer1->interval(), 3000);

    // Nothing changed: nothing is sent (the server copy removed shows any upload).
    QFile::remove(Dossier("Doc_a.docx"));
    QFile::remove(Dossier("Doc_b.docx"));
    FSFTPSync->CheckFiles();
    EXPECT_FALSE(QFileInfo::exists(Dossier("Doc_a.docx")));

    // Two saves between passes: the last one arrives, once.
    Save(a, "a1", t0);
    Save(a, "a2", t0.addSecs(1));
    FSFTPSync->CheckFiles();
    EXPECT_EQ(ReadAll(Dossier("Doc_a.docx")), QByteArray("a2"));
    EXPECT_FALSE(QFileInfo::exists(Dossier("Doc_b.docx")));
    QFile::remove(Dossier("Doc_a.docx"));
    FSFTPSync->CheckFiles();
    EXPECT_FALSE(QFileInfo::exists(Dossier("Doc_a.docx"))) << "the same version is not sent again";

    // An earlier time (a copy restored from a backup) counts as a change too.
    Save(b, "b-oud", t0.addDays(-30));
    FSFTPSync->CheckFiles();
    EXPECT_EQ(ReadAll(Dossier("Doc_b.docx")), QByteArray("b-oud"));

    // A copy that is gone stays listed without an upload; when it comes back it is picked up.
    QFile::remove(a);
    FSFTPSync->CheckFiles();
    FSFTPSync->CheckFiles();
    EXPECT_EQ(FSFTPSync->SyncDocs().size(), 2) << "a missing copy may be a save by rename";
    EXPECT_FALSE(QFileInfo::exists(Dossier("Doc_a.docx")));
    Save(a, "a3", t0.addSecs(2));
    FSFTPSync->CheckFiles();
    EXPECT_EQ(ReadAll(Dossier("Doc_a.docx")), QByteArray("a3"));

    // The timer does the passes.
    FSFTPSync->Timer1->setInterval(20);
    Save(b, "b-timer", t0.addSecs(5));
    QElapsedTimer waited;
    waited.start();
    while (ReadAll(Dossier("Doc_b.docx")) != "b-timer" && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ReadAll(Dossier("Doc_b.docx")), QByteArray("b-timer"));

    const QString folder = FSFTPSync->WorkFolder();
    EXPECT_TRUE(FSFTPSync->Stop().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder)) << "logout removes the working folder";
    EXPECT_FALSE(FSFTPSync->Timer1->isActive());
    EXPECT_TRUE(messages->Shown().isEmpty()) << messages->Texts().join(" / ").toStdString();
}

TEST_F(EditSyncTest, FailedUploadIsRetriedAndKeptAtLogoutWhileItFails) {
    testsupport::ExtraSshd sshd;
    if (!sshd.Running()) ORVAT_MISSING() << "a private sshd: " << sshd.Error().toStdString();
    UseServer(sshd.Host(), sshd.Port(), QString());  // the first contact's key is kept
    const QString doc = Open("Doc_c.docx", "c0");
    ASSERT_FALSE(doc.isEmpty());
    const QDateTime registered = FSFTPSync->SyncDocs()[0].TimeStamp;

    sshd.Stop();
    messages->AnswerAll(ui::mrNo);
    Save(doc, "c1", t0);
    FSFTPSync->CheckFiles();
    ASSERT_EQ(messages->Shown().size(), 1) << "the failure of the change is asked once";
    EXPECT_TRUE(messages->Shown()[0].text.endsWith("Het bestand is niet opgeslagen! Wil je het nogmaals proberen?"));
    EXPECT_EQ(FSFTPSync->SyncDocs()[0].TimeStamp, registered) << "no new time without an upload";
    EXPECT_TRUE(FSFTPSync->SyncDocs()[0].Failed);
    FSFTPSync->CheckFiles();
    EXPECT_EQ(messages->Shown().size(), 1) << "the retry of the same version is quiet";

    ASSERT_TRUE(sshd.StartAgain()) << sshd.Error().toStdString();
    FSFTPSync->CheckFiles();
    EXPECT_EQ(ReadAll(Dossier("Doc_c.docx")), QByteArray("c1"));
    EXPECT_FALSE(FSFTPSync->SyncDocs()[0].Failed);
    EXPECT_EQ(FSFTPSync->SyncDocs()[0].TimeStamp, t0);

    // Failing again at logout: the copy stays where it is and the user is told.
    sshd.Stop();
    Save(doc, "c2", t0.addSecs(1));
    FSFTPSync->CheckFiles();
    messages->Clear();
    const QString folder = FSFTPSync->WorkFolder();
    EXPECT_EQ(FSFTPSync->Stop(), QStringList{doc});
    ASSERT_EQ(messages->Shown().size(), 1);
    EXPECT_TRUE(messages->Shown()[0].text.contains(QFileInfo(doc).fileName()));
    EXPECT_TRUE(messages->Shown()[0].text.contains(folder));
    EXPECT_EQ(ReadAll(doc), QByteArray("c2"));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("ToSave")));
}

// Editors that save by writing a new file and renaming it over the old one: the name is missing
// for a moment, during a pass or at logout, and the edit still arrives.
TEST_F(EditSyncTest, ASaveByRenameIsUploadedAlsoWhenAPassOrTheLogoutFallsInBetween) {
    const QString doc = Open("Doc_r.docx", "r0");
    ASSERT_FALSE(doc.isEmpty());
    auto renameSave = [&](const QByteArray& content, const QDateTime& when) {
        const QString temp = doc + ".tmp~";
        Save(temp, content, when);
        return temp;
    };
    QString temp = renameSave("r1", t0);
    ASSERT_TRUE(QFile::remove(doc));
    FSFTPSync->CheckFiles();  // the pass falls between removing and renaming
    ASSERT_TRUE(QFile::rename(temp, doc));
    FSFTPSync->CheckFiles();
    EXPECT_EQ(ReadAll(Dossier("Doc_r.docx")), QByteArray("r1"));
    ASSERT_EQ(FSFTPSync->SyncDocs().size(), 1);

    // The folder is watched: a rename shows up without waiting for the next tick.
    FSFTPSync->Timer1->stop();
    temp = renameSave("r2", t0.addSecs(1));
    QFile::remove(doc);
    QFile::rename(temp, doc);
    QElapsedTimer waited;
    waited.start();
    while (ReadAll(Dossier("Doc_r.docx")) != "r2" && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ReadAll(Dossier("Doc_r.docx")), QByteArray("r2"));

    // Logout while the editor is renaming: the new file is uploaded, nothing kept.
    temp = renameSave("r3", t0.addSecs(2));
    QFile::remove(doc);
    QTimer::singleShot(300, [&] { QFile::rename(temp, doc); });
    EXPECT_TRUE(FSFTPSync->Stop().isEmpty());
    EXPECT_EQ(ReadAll(Dossier("Doc_r.docx")), QByteArray("r3"));
}

// A program killed after a save: the next start uploads the copy, keeps what it cannot match
// with its name and time, and leaves another account's folder alone.
TEST_F(EditSyncTest, TheNextStartUploadsTheCopiesOfAKilledRun) {
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());

    WriteFile(Dossier("Doc_k.docx"), "k0");
    QString folder, copy;
    {
        TFSFTPSync killed(3001, nullptr);
        FSFTPSync = &killed;
        copy = TFCvsComProc::DownloadDocRW("Doc_k.docx", "Rapport.docx");
        FSFTPSync = nullptr;
        ASSERT_FALSE(copy.isEmpty());
        folder = killed.WorkFolder();
        Save(copy, "k1", t0);
        WriteFile(QDir(folder).filePath("los.txt"), "los");
        // No Stop: the program dies here; the object goes without a word.
    }
    // The list names the program that wrote it: that process is gone now.
    QFile mf(QDir(folder).filePath("sync.json"));
    ASSERT_TRUE(mf.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(mf.readAll()).object();
    mf.close();
    ASSERT_EQ(root.value("copies").toArray().size(), 1);
    root.insert("pid", deadPid);
    WriteFile(QDir(folder).filePath("sync.json"), QJsonDocument(root).toJson());
    // A folder of a killed run of another account.
    const QString otherAccount = QFileInfo(folder).dir().filePath("Docs_0_3999");
    root.insert("account", "elders|accounts/elders/documents/");
    WriteFile(QDir(otherAccount).filePath("sync.json"), QJsonDocument(root).toJson());
    WriteFile(QDir(otherAccount).filePath("Rapport.docx"), "elders");

    TFCvsComProc::SetLocalWorkFolder(QString());
    messages->AnswerAll(ui::mrOk);
    TFSFTPSync next(3002, nullptr);
    next.init();
    EXPECT_EQ(ReadAll(Dossier("Doc_k.docx")), QByteArray("k1")) << "the saved edit reached its document";
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the earlier folder goes once its copies are safe";
    const QString kept = QFileInfo(folder).dir().filePath("Bewaard/los.txt");
    EXPECT_EQ(ReadAll(kept), QByteArray("los"));
    EXPECT_EQ(ReadAll(QDir(otherAccount).filePath("Rapport.docx")), QByteArray("elders"));
    ASSERT_EQ(messages->Shown().size(), 2) << messages->Texts().join(" / ").toStdString();
    EXPECT_TRUE(messages->Shown()[0].text.contains(QFileInfo(copy).fileName()));
    EXPECT_TRUE(messages->Shown()[1].text.contains("los.txt ("));
    next.Stop();
}

// Two workstations edit one document: the second upload does not replace the first, it becomes
// a new document of the same dossier, and its user is told.
TEST_F(EditSyncTest, TwoWorkstationsEditingOneDocumentKeepBothEdits) {
    CustomerExec("delete from documenten; insert into documenten (Ident, Client_Id, MasterType, MasterId, Cat, "
                 "DocName, Bestand) values (71, 12, 2, 5, 3, 'Plan.docx', 'Doc_p.docx')");
    WriteFile(Dossier("Doc_p.docx"), "p0");
    messages->AnswerAll(ui::mrOk);
    TFSFTPSync a(4001, nullptr), b(4002, nullptr);
    const QString onA = OpenOn(a, "Doc_p.docx", "Plan.docx"), onB = OpenOn(b, "Doc_p.docx", "Plan.docx");
    ASSERT_FALSE(onA.isEmpty());
    ASSERT_FALSE(onB.isEmpty());
    Save(onA, "pA", t0);
    a.CheckFiles();
    ASSERT_EQ(ReadAll(Dossier("Doc_p.docx")), QByteArray("pA"));
    EXPECT_TRUE(messages->Shown().isEmpty());

    Save(onB, "pB", t0);
    b.CheckFiles();
    EXPECT_EQ(ReadAll(Dossier("Doc_p.docx")), QByteArray("pA")) << "the first edit is not overwritten";
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, "select Client_Id, MasterType, MasterId, Cat, DocName, Bestand from documenten where Ident<>71", {});
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("Client_Id").AsInteger(), 12);
    EXPECT_EQ(q.FieldByName("MasterId").AsInteger(), 5);
    EXPECT_TRUE(q.FieldByName("DocName").AsString().startsWith("Plan (gelijktijdige wijziging "));
    const QString other = q.FieldByName("Bestand").AsString();
    EXPECT_EQ(ReadAll(Dossier(other)), QByteArray("pB"));
    ASSERT_EQ(messages->Shown().size(), 1);
    EXPECT_TRUE(messages->Shown()[0].text.contains("intussen op een andere werkplek gewijzigd"));

    // B's later saves go to its own document; A goes on with the original.
    Save(onB, "pB2", t0.addSecs(1));
    b.CheckFiles();
    EXPECT_EQ(ReadAll(Dossier(other)), QByteArray("pB2"));
    Save(onA, "pA2", t0.addSecs(1));
    a.CheckFiles();
    EXPECT_EQ(ReadAll(Dossier("Doc_p.docx")), QByteArray("pA2"));
    EXPECT_EQ(messages->Shown().size(), 1);
    a.Stop();
    b.Stop();
}

// A document removed by a third workstation while two had it open: the next edit is neither
// uploaded as a file without a row nor said to be in the dossier; it is kept locally and the user
// is told where. Later saves of that copy go to the same place, without a new message.
TEST_F(EditSyncTest, AnEditOfADocumentRemovedElsewhereIsKeptWhereTheUserIsTold) {
    const struct {
        const char* name;
        bool otherSavedFirst;    // the other workstation stored its edit before the removal
        bool fileRemovedToo;     // the removal took the server file along with the row
        QStringList serverFiles;  // what the server holds afterwards
    } cases[] = {
        {"the other edit stored, the row removed", true, false, {"Doc_p.docx"}},
        {"row and file removed", false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from documenten; insert into documenten (Ident, Client_Id, MasterType, MasterId, Cat, "
                     "DocName, Bestand) values (71, 12, 2, 5, 3, 'Plan.docx', 'Doc_p.docx')");
        WriteFile(Dossier("Doc_p.docx"), "p0");
        messages->Clear();
        messages->AnswerAll(ui::mrOk);
        TFSFTPSync a(4101, nullptr), b(4102, nullptr);
        const QString onA = OpenOn(a, "Doc_p.docx", "Plan.docx"), onB = OpenOn(b, "Doc_p.docx", "Plan.docx");
        ASSERT_FALSE(onA.isEmpty());
        ASSERT_FALSE(onB.isEmpty());
        const QString bewaard = QFileInfo(b.WorkFolder()).dir().filePath("Bewaard");
        QDir(bewaard).removeRecursively();
        if (c.otherSavedFirst) {
            Save(onA, "pA", t0);
            a.CheckFiles();
            ASSERT_EQ(ReadAll(Dossier("Doc_p.docx")), QByteArray("pA"));
        }
        // The third workstation removes the document.
        CustomerExec("delete from documenten where Ident = 71");
        if (c.fileRemovedToo) { ASSERT_TRUE(QFile::remove(Dossier("Doc_p.docx"))); }

        Save(onB, "pB", t0.addSecs(1));
        b.CheckFiles();
        EXPECT_EQ(Count("documenten"), 0) << "no row is made up";
        EXPECT_EQ(QDir(QFileInfo(Dossier("x")).path()).entryList(QDir::Files), c.serverFiles);
        EXPECT_EQ(ReadAll(QDir(bewaard).filePath("Plan.docx")), QByteArray("pB"));
        ASSERT_EQ(messages->Shown().size(), 1) << messages->Texts().join(" / ").toStdString();
        const QString told = messages->Shown()[0].text;
        EXPECT_TRUE(told.contains("intussen op een andere werkplek verwijderd")) << told.toStdString();
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(bewaard))) << told.toStdString();
        EXPECT_FALSE(told.contains("in het dossier als")) << told.toStdString();

        Save(onB, "pB2", t0.addSecs(2));
        b.CheckFiles();
        EXPECT_EQ(ReadAll(QDir(bewaard).filePath("Plan.docx")), QByteArray("pB2"));
        EXPECT_EQ(messages->Shown().size(), 1);
        EXPECT_TRUE(b.Stop().isEmpty());
        a.Stop();
        if (QFileInfo::exists(Dossier("Doc_p.docx"))) QFile::remove(Dossier("Doc_p.docx"));
    }
}

// An editor that moves the old file aside and writes the new one for seconds before renaming it
// into place, with the program's timer and folder watcher running: the copy stays listed, the
// save is uploaded, and the logout keeps nothing.
TEST_F(EditSyncTest, ASaveByRenameThatTakesSecondsStillArrives) {
    const QString doc = Open("Doc_s.docx", "s0");
    ASSERT_FALSE(doc.isEmpty());
    ASSERT_TRUE(FSFTPSync->Timer1->isActive());
    ASSERT_EQ(FSFTPSync->Timer1->interval(), TFSFTPSync::IntervalMs);
    const QString aside = doc + ".bak", temp = doc + ".tmp";
    ASSERT_TRUE(QFile::rename(doc, aside));
    QFile out(temp);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QByteArray written;
    for (int part = 0; part < 4; ++part) {
        const QByteArray piece = "s1-" + QByteArray::number(part) + ";";
        out.write(piece);
        out.flush();
        written += piece;
        RunUntil([] { return false; }, 1000);
    }
    out.close();
    ASSERT_TRUE(QFile::rename(temp, doc));
    QFile::remove(aside);
    RunUntil([&] { return ReadAll(Dossier("Doc_s.docx")) == written; }, 10000);
    EXPECT_EQ(ReadAll(Dossier("Doc_s.docx")), written);
    ASSERT_EQ(FSFTPSync->SyncDocs().size(), 1);
    const QString folder = FSFTPSync->WorkFolder();
    EXPECT_TRUE(FSFTPSync->Stop().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(messages->Shown().isEmpty()) << messages->Texts().join(" / ").toStdString();
}

// A file saved next to a copy ("save as" in the working folder) is not deleted at logout: it is
// moved to "Documents/Bewaard" and named, as after a killed run. An editor's lock file and the
// program's own files hold no edit and go with the folder.
TEST_F(EditSyncTest, AFileSavedBesideACopyIsKeptAndNamedAtLogout) {
    const QString doc = Open("Doc_v.docx", "v0");
    ASSERT_FALSE(doc.isEmpty());
    const QString folder = FSFTPSync->WorkFolder();
    const QString bewaard = QFileInfo(folder).dir().filePath("Bewaard");
    WriteFile(QDir(bewaard).filePath("Rapport kopie.docx"), "eerder");
    WriteFile(QDir(folder).filePath("Rapport kopie.docx"), "eigen");
    WriteFile(QDir(folder).filePath("~$c_v.docx"), "slot");
    // A message file the program wrote there itself is no edit of the user.
    WriteFile(QDir(folder).filePath("Startbericht_1_611.xml"), "<bericht/>");
    // The edited copy in another format, and a copy opened read-only with a file saved beside it.
    WriteFile(QDir(folder).filePath("Doc_v.pdf"), "als pdf");
    WriteFile(QDir(folder).filePath("Doc_v.odt"), "als odt");
    const QString readOnly = QDir(folder).filePath("Plan_r.xlsx");
    WriteFile(readOnly, "alleen lezen");
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    WriteFile(QDir(folder).filePath("Plan bewerkt.xlsx"), "eigen blad");
    messages->AnswerAll(ui::mrOk);
    EXPECT_TRUE(FSFTPSync->Stop().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(ReadAll(QDir(bewaard).filePath("Rapport kopie.docx")), QByteArray("eerder")) << "nothing is overwritten";
    const QStringList there = QDir(bewaard).entryList({"Rapport kopie_*.docx"}, QDir::Files);
    ASSERT_EQ(there.size(), 1);
    EXPECT_EQ(ReadAll(QDir(bewaard).filePath(there[0])), QByteArray("eigen"));
    EXPECT_FALSE(QFileInfo::exists(QDir(bewaard).filePath("~$c_v.docx")));
    EXPECT_FALSE(QFileInfo::exists(QDir(bewaard).filePath("Startbericht_1_611.xml")));
    for (const char* name : {"Doc_v.pdf", "Doc_v.odt", "Plan bewerkt.xlsx"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFileInfo::exists(QDir(bewaard).filePath(name)));
        EXPECT_TRUE(messages->Shown().value(0).text.contains(QString(name) + " ("));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(bewaard).filePath("Plan_r.xlsx"))) << "a read-only copy is no edit";
    ASSERT_EQ(messages->Shown().size(), 1) << messages->Texts().join(" / ").toStdString();
    EXPECT_TRUE(messages->Shown()[0].text.contains("Rapport kopie.docx (")) << messages->Shown()[0].text.toStdString();
    EXPECT_TRUE(messages->Shown()[0].text.contains(QDir::toNativeSeparators(bewaard)));
}

TEST_F(EditSyncTest, InstancesWithoutSessionRowsHaveFoldersOfTheirOwn) {
    TFSFTPSync first(1001, nullptr), second(1002, nullptr);
    first.init();
    TFCvsComProc::SetLocalWorkFolder(QString());  // the other instance is another process
    second.init();
    ASSERT_NE(first.WorkFolder(), second.WorkFolder());
    EXPECT_TRUE(QFileInfo(first.WorkFolder()).fileName() == "Docs_0_1001") << first.WorkFolder().toStdString();
    EXPECT_TRUE(first.WorkFolder().startsWith(home_.filePath("data") + "/"));
    EXPECT_EQ(QFileInfo(first.WorkFolder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    const QString mine = QDir(first.WorkFolder()).filePath("mijn.docx");
    const QString theirs = QDir(second.WorkFolder()).filePath("hun.docx");
    WriteFile(mine, "1");
    WriteFile(theirs, "2");
    first.SyncFiles(mine, "Doc_1.docx");
    second.SyncFiles(theirs, "Doc_2.docx");
    first.Stop();
    EXPECT_FALSE(QFileInfo::exists(first.WorkFolder()));
    EXPECT_EQ(ReadAll(theirs), QByteArray("2")) << "the other instance's copy stays";
    QStringList open;
    second.ShowOpenFiles(open);
    EXPECT_EQ(open, QStringList{theirs});
    second.Stop();
    QStringList none;
    second.ShowOpenFiles(none);
    EXPECT_EQ(none, QStringList{"No open files."});
}

TEST_F(EditSyncTest, MoreThanFiftyCopiesAtLogoutAreLogged) {
    for (const int count : {50, 51}) {
        SCOPED_TRACE(count);
        CustomerExec("delete from syslog");
        TFCvsComProc::SetLocalWorkFolder(QString());
        TFSFTPSync sync(2000 + count, nullptr);
        sync.init();
        for (int i = 0; i < count; ++i) {
            const QString copy = QDir(sync.WorkFolder()).filePath(QString("kopie%1.txt").arg(i));
            WriteFile(copy, "x");
            sync.SyncFiles(copy, QString("Doc_%1.txt").arg(i));
        }
        ASSERT_EQ(sync.SyncDocs().size(), count);
        sync.Stop();
        db::Query q(&FData->DBConnection);
        FData->SetSQL(q, "select Cat, Mess from syslog where Mess like 'SFTPSync.Stop%'", {});
        QStringList lines;
        for (q.First(); !q.Eof(); q.Next())
            lines << q.FieldByName("Cat").AsString() + " " + q.FieldByName("Mess").AsString();
        if (count == 50) EXPECT_TRUE(lines.isEmpty()) << lines.join(" / ").toStdString();
        else
            EXPECT_EQ(lines, QStringList{"4 SFTPSync.Stop; orvat is gestopt met meer dan 50 files open: 51 open files."});
    }
}

}  // namespace
