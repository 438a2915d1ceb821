// Tests of the file store TFSFtpUnit against the loopback sshd: transfers, rights, refused names,
// host keys, and the local unique names.
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "platform/net/sftp.h"
#include "tests/support/extra_sshd.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>


namespace {

using coretest::CoreDbTest;
using ui::MessageKind;

// The store shows these exact Dutch texts and the message expectations compare against them, so a
// changed wording in the store has to be changed here too.
const QString kOpen = QStringLiteral("Het bestand is al geopend!");
const QString kNotFound = QStringLiteral("Het bestand is niet gevonden op de server!");

using testsupport::Env;
using testsupport::MakeServerFolder;
using testsupport::ReadAll;
using testsupport::WriteFile;

// Tests use an empty result as proof that no server contact took place, because a session that is
// accepted leaves a key file behind. Only plain files count, so a folder with such a name would
// not show up.
QStringList KeyFiles(const QString& folder) { return QDir(folder).entryList({"*.key"}, QDir::Files); }

// The store with a scratch folder on the test server as its base folder, FData for the log and
// FUser holding right 40 unless a test takes it away.
class SftpUnitTest : public CoreDbTest {
protected:
    // The order matters: server_ is filled before BeforeConnect, because a derived fixture writes
    // those values to the database there, and Start and Connect follow only after that. The unit
    // is made last, when FUser and FData can be used by Grant.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(local_.isValid() && keys_.isValid());
        // Process id plus a random number in hex keeps simultaneous runs in separate folders:
        // process 4711 with 48879 gives "fs-4711-beef".
        scratch_ = QString("fs-%1-%2").arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate(), 0, 16);
        ASSERT_NO_FATAL_FAILURE(MakeServerFolder(scratch_));
        // As an installation names it: only the test server's own key is accepted.
        server_ = {Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt(), Env("ORVAT_SFTP_USER"),
                   Env("ORVAT_SFTP_PASSWORD"), scratch_ + "/", testsupport::TestEnv::Get().SftpHostKey()};
        // An empty host key means trust on first use, so without this check a missing fingerprint
        // would silently turn off the key pinning that the tests rely on.
        ASSERT_FALSE(server_.HostKey.isEmpty());
        ASSERT_NO_FATAL_FAILURE(BeforeConnect());
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        // The global and unit_ point at the same object, since code such as the delete hook
        // reaches the store through the global. The fixture owns it, and TearDown deletes it once
        // and clears both.
        FSFtpUnit = unit_ = new TFSFtpUnit;
        // The unit asks for its server through this function, which returns a copy of server_ as
        // it is at that moment. A test can therefore change server_ between two operations without
        // building a new unit.
        unit_->ServerSource = [this] { return server_; };
        unit_->KeyFolderOverride = keys_.path();
        unit_->ReconnectPauseMs = 0;
        ASSERT_NO_FATAL_FAILURE(Grant(true));
    }
    // Runs when server_ is known and the database connection is not yet made, so an override can
    // still put settings in place that must be there at the connect.
    virtual void BeforeConnect() {}
    void TearDown() override {
        // The unit goes before the base class tears down, as its ServerSource points into this
        // fixture. If SetUp stopped early, unit_ is still null and the delete does nothing.
        delete unit_;
        FSFtpUnit = unit_ = nullptr;
        // Without the check on an empty name, a SetUp that stopped before naming the folder would
        // make this path the server root itself, and the whole root would be removed.
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        CoreDbTest::TearDown();
    }

    // The role's rights as the login loads them: right 40 or none.
    void Grant(bool change) {
        // The rights query is replaced by one that returns a single fixed row: 40 grants the
        // right, 41 gives a row that holds a different right. The check at the end proves that
        // IsBevoegd really sees the new row, so a test can't run with the wrong rights unnoticed.
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, "select :R as Rechten_Id", {{"R", change ? 40 : 41}});
        ASSERT_EQ(FUser->IsBevoegd(40), change);
    }

    // Reaches the server's files directly through the local file system, so a test can prepare and
    // check them without depending on the unit it is testing.
    QString OnDisk(const QString& name) const { return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/" + name; }
    QString Local(const QString& name) const { return local_.filePath(name); }
    // Keeps the rows whose text starts with "1|" followed by the prefix. The prefix is escaped
    // because it holds dots, which would otherwise match any character.
    QStringList LogWith(const QString& prefix) const {
        return LogRows().filter(QRegularExpression("^1\\|" + QRegularExpression::escape(prefix)));
    }

    TFSFtpUnit* unit_ = nullptr;
    TFSFtpUnit::Server server_;
    QString scratch_;
    QTemporaryDir local_, keys_;
};

TEST_F(SftpUnitTest, UploadOverwriteDownloadAndDelete) {
    WriteFile(Local("v1.txt"), QByteArray(40000, 'a'));
    // Much shorter than v1 on purpose: if the second upload wrote over the old file without
    // cutting it off, "second" would be followed by 39994 bytes of 'a'.
    WriteFile(Local("v2.txt"), "second");
    EXPECT_TRUE(unit_->UploadFile(Local("v1.txt"), "brief.txt"));
    EXPECT_EQ(ReadAll(OnDisk("brief.txt")), QByteArray(40000, 'a'));
    EXPECT_TRUE(unit_->UploadFile(Local("v2.txt"), "brief.txt"));
    EXPECT_EQ(ReadAll(OnDisk("brief.txt")), "second");
    EXPECT_TRUE(unit_->FileOnServer("brief.txt"));

    EXPECT_EQ(unit_->DownloadFile("brief.txt", Local("copy.txt"), true), Local("copy.txt"));
    EXPECT_EQ(ReadAll(Local("copy.txt")), "second");
    // A fixed name replaces the local file.
    WriteFile(Local("copy.txt"), QByteArray(9000, 'x'));
    EXPECT_EQ(unit_->DownloadFile("brief.txt", Local("copy.txt"), true), Local("copy.txt"));
    EXPECT_EQ(ReadAll(Local("copy.txt")), "second");

    EXPECT_TRUE(unit_->FileDelete("brief.txt"));
    EXPECT_FALSE(QFileInfo::exists(OnDisk("brief.txt")));
    EXPECT_FALSE(unit_->FileOnServer("brief.txt"));
    // Deleting a file that is already gone returns false and leaves one log row. The count below
    // also shows that the successful delete logged nothing, and no message reaches the user in
    // either case.
    EXPECT_FALSE(unit_->FileDelete("brief.txt"));
    EXPECT_EQ(LogWith("<TFSFtpUnit.FileDelete>: ").size(), 1) << LogRows().join('\n').toStdString();
    EXPECT_TRUE(messages->Shown().isEmpty());

    // With an empty base folder the names are taken from the account's start folder.
    server_.Dir.clear();
    // The scratch folder is now part of the name, because the base folder no longer supplies it;
    // the file still lands where OnDisk looks.
    EXPECT_TRUE(unit_->UploadFile(Local("v2.txt"), scratch_ + "/root.txt"));
    EXPECT_EQ(ReadAll(OnDisk("root.txt")), "second");
}

TEST_F(SftpUnitTest, DownloadPicksTheFirstFreeLocalName) {
    WriteFile(OnDisk("report.docx"), "from server");
    WriteFile(Local("report.docx"), "mine");
    WriteFile(Local("report(2).docx"), "mine too");
    // With false as the last argument an existing local file is kept. The name and its "(2)"
    // variant are both taken here, so the result is "(3)", and the caller learns the chosen path
    // only from the return value.
    const QString got = unit_->DownloadFile("report.docx", Local("report.docx"), false);
    EXPECT_EQ(got, Local("report(3).docx"));
    EXPECT_EQ(ReadAll(got), "from server");
    EXPECT_EQ(ReadAll(Local("report.docx")), "mine");
    EXPECT_EQ(ReadAll(Local("report(2).docx")), "mine too");
}

// A local file that cannot be replaced stops the download before any server contact: no host
// key is stored, so no session was opened.
TEST_F(SftpUnitTest, FixedNameThatCannotBeReplacedWarnsWithoutContact) {
    WriteFile(OnDisk("doc.txt"), "server");
    WriteFile(Local("busy.txt/inside"), "a folder cannot be removed as a file");
    messages->Expect(MessageKind::Warning, kOpen, ui::mrOk);
    EXPECT_EQ(unit_->DownloadFile("doc.txt", Local("busy.txt"), true), QString());
    EXPECT_TRUE(KeyFiles(keys_.path()).isEmpty());
    EXPECT_EQ(ReadAll(Local("busy.txt/inside")), "a folder cannot be removed as a file");
}

TEST_F(SftpUnitTest, MissingServerFileShowsNotFoundAndLogsBothPaths) {
    messages->Expect(MessageKind::Error, kNotFound, ui::mrOk);
    EXPECT_EQ(unit_->DownloadFile("weg.txt", Local("weg.txt"), true), QString());
    EXPECT_FALSE(QFileInfo::exists(Local("weg.txt")));
    const QStringList rows = LogWith("<TFSFtpUnit.DownloadFile>: ");
    ASSERT_EQ(rows.size(), 1) << LogRows().join('\n').toStdString();
    // The row must end with the full server path, base folder included, and then the local path,
    // so that a reader of the log can see both sides of the failed copy.
    EXPECT_TRUE(rows[0].endsWith(", Filename: " + scratch_ + "/weg.txt => " + Local("weg.txt")))
        << rows[0].toStdString();
    EXPECT_FALSE(unit_->FetchFile("weg.txt", Local("weg.txt")));
    EXPECT_FALSE(QFileInfo::exists(Local("weg.txt")));
}

// A download that cannot be stored here says so, not that the server lacks the file; the log
// keeps the system's reason.
TEST_F(SftpUnitTest, ALocalDiskThatTakesNothingIsNotAMissingServerFile) {
    // Larger than the 65536 bytes allowed below, so the write starts normally and fails partway,
    // which also tests that the partial file is cleared away.
    WriteFile(OnDisk("groot.bin"), QByteArray(200000, 'g'));
    const struct {
        const char* name;
        QString target;
        bool limitFileSize;
        const char* logged;
    } cases[] = {
        {"a full disk", Local("groot.bin"), true, "File too large"},
        // The kernel's folder takes no new files, whoever asks (the tests run as root).
        {"a read-only folder", "/proc/groot.bin", false, "kan niet worden geschreven"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty log, so the check for exactly one row counts only its own
        // download.
        CustomerExec("delete from syslog");
        messages->Expect(MessageKind::Error, TFSFtpUnit::NotStoredLocallyText(c.target), ui::mrOk);
        if (c.limitFileSize) {
            // Going over the file size limit raises SIGXFSZ, which by default ends the process.
            // With the signal ignored the write fails with an error instead, and that error is
            // what the test wants to see logged.
            std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit drops to 1 << 16 = 65536 bytes. The hard limit stays unlimited,
            // because a process without privileges could not raise it again afterwards.
            rlimit small{1 << 16, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        const QString got = unit_->DownloadFile("groot.bin", c.target, true);
        if (c.limitFileSize) {
            // The limit holds for the whole process, so it is lifted directly after the call and
            // before the checks: a failing ASSERT returns from the test and would leave later
            // tests with the small limit.
            rlimit none{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &none);
            std::signal(SIGXFSZ, SIG_DFL);
        }
        EXPECT_EQ(got, QString());
        EXPECT_FALSE(QFileInfo::exists(c.target));
        // Nothing pending means that the expected message was really shown, in this case and not
        // in a later one.
        EXPECT_EQ(messages->Pending(), 0);
        const QStringList rows = LogWith("<TFSFtpUnit.DownloadFile>: ");
        ASSERT_EQ(rows.size(), 1) << LogRows().join('\n').toStdString();
        EXPECT_TRUE(rows[0].contains(c.logged)) << rows[0].toStdString();
    }
    EXPECT_FALSE(TFSFtpUnit::NotStoredLocallyText("/x/y.txt").contains(kNotFound));
}

// Without right 40 nothing changes on the server, and the server is not even contacted.
TEST_F(SftpUnitTest, UploadAndDeleteNeedRight40) {
    WriteFile(OnDisk("keep.txt"), "keep");
    WriteFile(Local("new.txt"), "new");
    ASSERT_NO_FATAL_FAILURE(Grant(false));
    EXPECT_FALSE(unit_->UploadFile(Local("new.txt"), "keep.txt"));
    EXPECT_FALSE(unit_->UploadFile(Local("new.txt"), "other.txt"));
    EXPECT_FALSE(unit_->FileDelete("keep.txt"));
    EXPECT_EQ(ReadAll(OnDisk("keep.txt")), "keep");
    EXPECT_FALSE(QFileInfo::exists(OnDisk("other.txt")));
    EXPECT_TRUE(KeyFiles(keys_.path()).isEmpty());
    // Reading stays allowed.
    EXPECT_TRUE(unit_->FileOnServer("keep.txt"));

    // The same upload and delete succeed once the right is back, which shows that the missing
    // right was the only thing that stopped them.
    ASSERT_NO_FATAL_FAILURE(Grant(true));
    EXPECT_TRUE(unit_->UploadFile(Local("new.txt"), "keep.txt"));
    EXPECT_EQ(ReadAll(OnDisk("keep.txt")), "new");
    EXPECT_TRUE(unit_->FileDelete("keep.txt"));
}

// A name that could leave the base folder is refused before anything is sent.
TEST_F(SftpUnitTest, NamesOutsideTheBaseFolderAreRefused) {
    // The file really exists one level above the base folder, so a name that got through would
    // visibly change or remove it. The random part keeps runs apart that share the server root.
    const QString outside = QString("escape-%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    WriteFile(Local("evil"), "evil");
    WriteFile(Env("ORVAT_SFTP_ROOT") + "/" + outside, "outside");  // a file one level up
    // Covers climbing out directly, with backslashes, and by way of a subfolder: "sub/../../x"
    // goes down one level and up two. Absolute paths, drive letters, an empty name, an empty path
    // part and a "." part are refused as well.
    const QStringList names{"../" + outside,  "..\\" + outside, "sub/../../" + outside,
                            "/etc/passwd",    "C:\\x.txt",      "",
                            "a//b",           "./x"};
    messages->AnswerAll(ui::mrOk);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // ServerPath itself throws, while the operations below turn the refusal into their own
        // failure value: false, an empty path, or -1 for a size.
        EXPECT_THROW(unit_->ServerPath(name), net::SftpError);
        EXPECT_FALSE(unit_->UploadFile(Local("evil"), name));
        EXPECT_FALSE(unit_->FileDelete(name));
        EXPECT_FALSE(unit_->FileOnServer(name));
        EXPECT_EQ(unit_->DownloadFile(name, Local("got"), true), QString());
        EXPECT_EQ(unit_->ReadFileSize(name), -1);
    }
    EXPECT_EQ(ReadAll(Env("ORVAT_SFTP_ROOT") + "/" + outside), "outside");
    // This file lies outside the scratch folder, so TearDown would not remove it.
    QFile::remove(Env("ORVAT_SFTP_ROOT") + "/" + outside);
    EXPECT_FALSE(QFileInfo::exists(Local("got")));
    EXPECT_TRUE(KeyFiles(keys_.path()).isEmpty());
    // At least one row for each of the names, so no refused upload goes by without a trace in the
    // log.
    EXPECT_GE(LogWith("<TFSFtpUnit.UploadFile>: ").size(), names.size());
}

TEST_F(SftpUnitTest, ServerPathJoinsTheBaseFolderOnce) {
    const struct {
        const char* dir;
        const char* name;
        const char* path;
    } cases[] = {
        {"", "accounts/acme/documents/a.docx", "accounts/acme/documents/a.docx"},
        {"files/", "programs/update/common/orvat_update", "files/programs/update/common/orvat_update"},
        {"files", "x.txt", "files/x.txt"},
        {"/srv/orvat/", "sub\\x.txt", "/srv/orvat/sub/x.txt"},
    };
    // A base folder with or without its closing slash gives one slash in the result, an empty one
    // adds none, and backslashes in the name become slashes: "/srv/orvat/" with "sub\x.txt" gives
    // "/srv/orvat/sub/x.txt".
    for (const auto& c : cases) {
        server_.Dir = c.dir;
        EXPECT_EQ(unit_->ServerPath(c.name), c.path) << c.dir << " + " << c.name;
    }
}

TEST_F(SftpUnitTest, SizesAndListings) {
    WriteFile(OnDisk("a.bin"), QByteArray(1234, 'a'));
    WriteFile(OnDisk("b.bin"), QByteArray(66, 'b'));
    MakeServerFolder(scratch_ + "/sub");
    WriteFile(OnDisk("sub/c.bin"), QByteArray(7, 'c'));
    EXPECT_EQ(unit_->ReadFileSize("a.bin"), 1234);
    EXPECT_EQ(unit_->ReadFileSize("sub/c.bin"), 7);
    EXPECT_EQ(unit_->ReadFileSize("none.bin"), -1);

    WriteFile(Local("same"), QByteArray(1234, 'z'));
    WriteFile(Local("other"), QByteArray(1235, 'z'));
    // Only the sizes are compared: the local file holds 'z' where the server's holds 'a', and they
    // still count as equal. One byte of difference, or a file missing on either side, gives false.
    EXPECT_TRUE(unit_->EqualSize("a.bin", Local("same")));
    EXPECT_FALSE(unit_->EqualSize("a.bin", Local("other")));
    EXPECT_FALSE(unit_->EqualSize("a.bin", Local("absent")));
    EXPECT_FALSE(unit_->EqualSize("none.bin", Local("same")));

    QStringList names{"kept"};
    unit_->ReadDir("", names);
    // ReadDir adds to the list and does not clear it, so "kept" stays in front. Subfolders are
    // listed by name like files, and the "." and ".." entries are left out.
    EXPECT_EQ(names, (QStringList{"kept", "a.bin", "b.bin", "sub"}));
    names.clear();
    unit_->ReadDir("sub/", names);
    EXPECT_EQ(names, QStringList{"c.bin"});
    EXPECT_EQ(unit_->GetDirSize("sub"), 7);
    // The sum covers one level only: the entry for "sub" counts with the size of the folder
    // itself, not with the 7 bytes of the file in it. That size depends on the file system, so it
    // is read from disk; a folder of 4096 bytes would give 1234 + 66 + 4096 = 5396.
    EXPECT_EQ(unit_->GetDirSize(""), 1234 + 66 + QFileInfo(OnDisk("sub")).size());

    names.clear();
    unit_->ReadDir("missing", names);
    // A folder that isn't there leaves the list as it was and logs one row; the caller gets no
    // exception.
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(LogWith("<TFSFtpUnit.ReadDir>: ").size(), 1);
    EXPECT_EQ(unit_->GetDirSize("../"), 0);
    EXPECT_EQ(LogWith("<TFSFtpUnit.GetDirSize>: ").size(), 1);
}

// The second upload attempt's error reaches the caller.
TEST_F(SftpUnitTest, FailedUploadRetriesOnceThenThrows) {
    // The local source doesn't exist, so both attempts fail. Unlike a missing right or a refused
    // name, which return false, this failure reaches the caller as an exception.
    EXPECT_THROW(unit_->UploadFile(Local("not-there"), "x.txt"), std::exception);
    EXPECT_FALSE(unit_->SuccesFlag);
    EXPECT_FALSE(QFileInfo::exists(OnDisk("x.txt")));
}

TEST_F(SftpUnitTest, DeletesFilesOfTheAccountFolderForTheDataModule) {
    // The folders and files below are laid out for exactly this path, so the test stops here if
    // the data module uses another one.
    ASSERT_EQ(FData->AccountDocFolder(), "accounts/acme/documents/");
    for (const char* dir : {"accounts", "accounts/acme", "accounts/acme/documents"})
        MakeServerFolder(scratch_ + "/" + dir);
    WriteFile(OnDisk("accounts/acme/documents/1.docx"), "1");
    WriteFile(OnDisk("accounts/acme/documents/2.docx"), "2");
    WriteFile(OnDisk("accounts/acme/documents/3.docx"), "3");
    FData->SetDeleteFilesHook([](const QStringList& files) { FSFtpUnit->DeleteAccountFiles(files); });
    // The third name is refused because of its ".." parts and accounts for the single log row. The
    // two valid files are deleted all the same, and 2.docx stays because it isn't in the list.
    FData->DeleteServerFiles({"1.docx", "3.docx", "../../../x"});
    EXPECT_FALSE(QFileInfo::exists(OnDisk("accounts/acme/documents/1.docx")));
    EXPECT_TRUE(QFileInfo::exists(OnDisk("accounts/acme/documents/2.docx")));
    EXPECT_FALSE(QFileInfo::exists(OnDisk("accounts/acme/documents/3.docx")));
    EXPECT_EQ(LogWith("<TFSFtpUnit.FileDelete>: ").size(), 1);
}

// The connection values come from the central syspar row when nothing else is set.
class SftpUnitRegistryTest : public SftpUnitTest {
protected:
    void BeforeConnect() override {
        // Backslashes must be doubled before the quotes are escaped. In the other order the
        // backslash added before a quote would itself be doubled, and the quote would then end the
        // SQL string too early.
        const auto quoted = [](QString s) { return "'" + s.replace("\\", "\\\\").replace("'", "\\'") + "'"; };
        Meta().Exec(QString("update syspar set FtpHost=%1, FtpPort=%2, FtpUser=%3, FtpPW=%4, FtpDir=%5")
                        .arg(quoted(server_.Host))
                        .arg(server_.Port)
                        .arg(quoted(server_.User), quoted(server_.Password), quoted(server_.Dir)));
        changed_ = true;
    }
    void TearDown() override {
        // The row is in a database shared with other tests, so it is put back, but only if
        // BeforeConnect got as far as changing it.
        if (changed_)
            Meta().Exec("update syspar set FtpHost='', FtpPort=22, FtpUser='ftp', FtpPW='ftppw', FtpDir='root'");
        SftpUnitTest::TearDown();
    }
    static testsupport::ScratchDatabase& Meta() { return *coretest::Databases::Get().meta; }
    bool changed_ = false;
};

TEST_F(SftpUnitRegistryTest, ConnectsWithTheAccountRegistrysSettings) {
    WriteFile(OnDisk("hier.txt"), "hier");
    // Without a source function and a key folder of its own, the unit has to fall back on the
    // registry's row and on the folder that holds the installation settings file.
    unit_->ServerSource = nullptr;
    unit_->KeyFolderOverride.clear();
    const TFSFtpUnit::Server s = unit_->CurrentServer();
    EXPECT_EQ(s.Host, server_.Host);
    EXPECT_EQ(s.Port, server_.Port);
    EXPECT_EQ(s.User, server_.User);
    EXPECT_EQ(s.Dir, server_.Dir);
    EXPECT_EQ(s.HostKey, server_.HostKey);  // from the installation settings
    EXPECT_EQ(unit_->KeyFolder(), QFileInfo(TFInstallSettings::FileName()).absolutePath());
    EXPECT_TRUE(unit_->FileOnServer("hier.txt"));
    // The key file in that folder shows that the contact above really used the fallback folder,
    // and not just that KeyFolder names it.
    EXPECT_TRUE(QFileInfo(QDir(unit_->KeyFolder()).filePath(unit_->CurrentKeyFileName())).isFile());
}

// Host keys, on a server of this test's own so its key can change.
class SftpUnitKeyTest : public SftpUnitTest {
protected:
    void SetUp() override {
        SftpUnitTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp only returns from that function, so without
        // this check the rest would run with unit_ still null.
        if (IsSkipped() || HasFatalFailure()) return;
        sshd_ = std::make_unique<testsupport::ExtraSshd>();
        ASSERT_TRUE(sshd_->Running()) << sshd_->Error().toStdString();
        server_.Port = sshd_->Port();
        server_.HostKey.clear();  // trust on first use, unless a test pins the key
        WriteFile(OnDisk("doc.txt"), "doc");
    }
    void TearDown() override {
        // The extra server stops before the base class removes the scratch folder that it serves.
        sshd_.reset();
        SftpUnitTest::TearDown();
    }
    // The file name is built from the current host and port, so it is only right once server_.Port
    // has been set to this test's own server.
    QString KeyFile() const { return QDir(keys_.path()).filePath(unit_->CurrentKeyFileName()); }

    std::unique_ptr<testsupport::ExtraSshd> sshd_;
};

TEST_F(SftpUnitKeyTest, FirstContactStoresTheKeyAndAChangedKeyIsRefused) {
    EXPECT_EQ(unit_->CurrentKeyFileName(), QString("127.0.0.1_%1.key").arg(sshd_->Port()));
    ASSERT_TRUE(unit_->FileOnServer("doc.txt"));
    const QByteArray stored = ReadAll(KeyFile());
    // Only the first two fields are compared, the key type and the key data, because a public key
    // line may end in a comment that can differ between the two copies.
    EXPECT_EQ(stored.simplified().split(' ').mid(0, 2), sshd_->PublicKey().simplified().split(' ').mid(0, 2));
    EXPECT_TRUE(unit_->FileOnServer("doc.txt"));  // the same key again

    ASSERT_TRUE(sshd_->RestartWithNewKey()) << sshd_->Error().toStdString();
    // One message is expected for the download; the FileOnServer calls around it only return
    // false.
    messages->Expect(MessageKind::Error, kNotFound, ui::mrOk);
    EXPECT_FALSE(unit_->FileOnServer("doc.txt"));
    EXPECT_EQ(unit_->DownloadFile("doc.txt", Local("doc.txt"), true), QString());
    EXPECT_FALSE(QFileInfo::exists(Local("doc.txt")));
    EXPECT_EQ(ReadAll(KeyFile()), stored);  // the stored key stays, so it keeps failing
    EXPECT_FALSE(unit_->FileOnServer("doc.txt"));
    const QStringList rows = LogWith("<TFSFtpUnit.Connecting>: ");
    // The changed key is met by three operations, two FileOnServer calls and a download, and each
    // must leave at least one row.
    ASSERT_GE(rows.size(), 3) << LogRows().join('\n').toStdString();
    EXPECT_TRUE(rows[0].contains("komt niet overeen met de opgeslagen sleutel")) << rows[0].toStdString();
}

TEST_F(SftpUnitKeyTest, WithTheKeyNamedOnlyThatKeyIsAcceptedFromTheFirstContact) {
    // Another server's key named: even the first contact is refused and nothing is stored.
    server_.HostKey = testsupport::TestEnv::Get().SftpHostKey();
    EXPECT_FALSE(unit_->FileOnServer("doc.txt"));
    EXPECT_FALSE(QFileInfo::exists(KeyFile()));
    const QStringList rows = LogWith("<TFSFtpUnit.Connecting>: ");
    ASSERT_EQ(rows.size(), 1) << LogRows().join('\n').toStdString();
    EXPECT_TRUE(rows[0].contains("niet de sleutel die de installatie voorschrijft")) << rows[0].toStdString();

    // The fingerprint is worked out from the server's own public key line, so from here on the
    // named key and the offered key agree.
    server_.HostKey = net::SftpClient::FingerprintOfKeyLine(sshd_->PublicKey());
    EXPECT_TRUE(unit_->FileOnServer("doc.txt"));
    EXPECT_TRUE(QFileInfo(KeyFile()).isFile());
    // A new key on the server is refused while the old one is named.
    ASSERT_TRUE(sshd_->RestartWithNewKey()) << sshd_->Error().toStdString();
    EXPECT_FALSE(unit_->FileOnServer("doc.txt"));
    // Once the installation names the new key it is taken, and the stored file follows.
    server_.HostKey = net::SftpClient::FingerprintOfKeyLine(sshd_->PublicKey());
    EXPECT_TRUE(unit_->FileOnServer("doc.txt"));
    EXPECT_EQ(ReadAll(KeyFile()).simplified().split(' ').mid(0, 2), sshd_->PublicKey().simplified().split(' ').mid(0, 2));
}

TEST_F(SftpUnitKeyTest, AnUnreadableKeyStoreIsNeverTrusted) {
    const struct {
        const char* name;
        std::function<void(const QString& keyFile)> spoil;
    } cases[] = {
        {"garbage in the key file", [](const QString& f) { WriteFile(f, "not a key\n"); }},
        {"empty key file", [](const QString& f) { WriteFile(f, ""); }},
        {"a folder in its place", [](const QString& f) { QDir().mkpath(f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, which can be a file or a folder, so that each case
        // starts with only its own spoiled entry.
        QDir(keys_.path()).removeRecursively();
        QDir().mkpath(keys_.path());
        c.spoil(KeyFile());
        const QByteArray before = ReadAll(KeyFile());
        EXPECT_FALSE(unit_->FileOnServer("doc.txt"));
        EXPECT_EQ(ReadAll(KeyFile()), before);  // never replaced by the offered key
    }
    unit_->KeyFolderOverride = keys_.path() + "/missing";
    // A key folder that doesn't exist also leads to a refusal, and it is not created along the
    // way.
    EXPECT_FALSE(unit_->FileOnServer("doc.txt"));
    EXPECT_FALSE(QFileInfo::exists(keys_.path() + "/missing"));
    // One row for each of the three spoiled stores and one for the missing folder.
    EXPECT_EQ(LogWith("<TFSFtpUnit.Connecting>: ").size(), 4) << LogRows().join('\n').toStdString();
}

TEST(SftpUnitNames, MakeFileUniqueCountsFromTwoAndMakeDirUniqueFromOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const QString& name) { return dir.filePath(name); };
    EXPECT_EQ(TFSFtpUnit::MakeFileUnique(path("report.docx")), path("report.docx"));
    WriteFile(path("report.docx"), "");
    EXPECT_EQ(TFSFtpUnit::MakeFileUnique(path("report.docx")), path("report(2).docx"));
    WriteFile(path("report(2).docx"), "");
    EXPECT_EQ(TFSFtpUnit::MakeFileUnique(path("report.docx")), path("report(3).docx"));
    WriteFile(path("archive.tar.gz"), "");
    // The number goes before the last extension only, so "archive.tar.gz" is split into
    // "archive.tar" and ".gz". A name without an extension gets the number at its end.
    EXPECT_EQ(TFSFtpUnit::MakeFileUnique(path("archive.tar.gz")), path("archive.tar(2).gz"));
    WriteFile(path("README"), "");
    EXPECT_EQ(TFSFtpUnit::MakeFileUnique(path("README")), path("README(2)"));
    ASSERT_TRUE(QDir().mkpath(path("v1.0/.profile")));  // a dot in the folder, a leading dot in the name
    // The dot in "v1.0" belongs to the folder and the leading dot of ".profile" starts no
    // extension, so the number goes at the end. The entry in the way is a folder here, which
    // blocks a file name just as a file does.
    EXPECT_EQ(TFSFtpUnit::MakeFileUnique(path("v1.0/.profile")), path("v1.0/.profile(2)"));

    EXPECT_EQ(TFSFtpUnit::MakeDirUnique(path("Export")), path("Export"));
    ASSERT_TRUE(QDir().mkpath(path("Export")));
    EXPECT_EQ(TFSFtpUnit::MakeDirUnique(path("Export")), path("Export(1)"));
    ASSERT_TRUE(QDir().mkpath(path("Export(1)")));
    EXPECT_EQ(TFSFtpUnit::MakeDirUnique(path("Export")), path("Export(2)"));
    // A closing slash is kept, and the number goes before it.
    EXPECT_EQ(TFSFtpUnit::MakeDirUnique(path("Export") + "/"), path("Export(2)") + "/");
    WriteFile(path("Taken"), "a file blocks a folder of that name too");
    EXPECT_EQ(TFSFtpUnit::MakeDirUnique(path("Taken")), path("Taken(1)"));
}

}  // namespace

// The start-up batch runs on a thread of its own with the server values of its start; its log
// lines reach the system log only once the main thread has waited for it, and a main-thread
// operation waits for the batch instead of sharing its session.
TEST_F(SftpUnitTest, ABatchRunsApartAndItsLogLinesFollowWhenItIsFinished) {
    WriteFile(OnDisk("een.txt"), "een");
    const TFSFtpUnit::Server started = server_;
    // The release flag holds the batch back until the settings have been changed, so it can't
    // finish too early. The two results start as the opposite of what is expected, so a batch that
    // never ran would fail the checks.
    std::atomic<bool> release{false}, fetched{false}, missing{true};
    // Not atomic, and read only after FileOnServer has waited for the batch to end.
    std::thread::id batchThread;
    unit_->StartBatch([&] {
        batchThread = std::this_thread::get_id();
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        fetched = unit_->FetchFile("een.txt", Local("een.txt"));
        missing = unit_->FetchFile("weg.txt", Local("weg.txt"));
    });
    // Changed settings do not reach the running batch.
    server_.Dir = "elders/";
    release = true;
    // Holds whether the batch is still running or already done, because its lines are kept back
    // until the main thread has waited for it.
    EXPECT_TRUE(LogWith("<TFSFtpUnit.FetchFile>: ").isEmpty()) << "logged from the batch thread";
    // Waits for the batch, then works with the current settings on the main thread.
    server_ = started;
    EXPECT_TRUE(unit_->FileOnServer("een.txt"));
    EXPECT_NE(batchThread, std::this_thread::get_id());
    EXPECT_TRUE(fetched);
    EXPECT_FALSE(missing);
    EXPECT_EQ(ReadAll(Local("een.txt")), "een");
    const QStringList rows = LogWith("<TFSFtpUnit.FetchFile>: ");
    // Only the missing file leaves a row; the successful fetch logs nothing.
    ASSERT_EQ(rows.size(), 1) << LogRows().join('\n').toStdString();
    EXPECT_TRUE(rows[0].contains("weg.txt")) << rows[0].toStdString();
    // Finishing twice, or with no batch, is harmless.
    unit_->FinishBatch();
    unit_->FinishBatch();
}
