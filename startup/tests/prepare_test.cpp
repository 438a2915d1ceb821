// Tests of the start-up housekeeping on a temporary program folder, with the update area on the
// loopback test file server.
#include "startup/prepare.h"

#include "core/procs/com_proc.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "platform/crypto/manifest.h"
#include "platform/crypto/signature.h"
#include "platform/sys/replace_files.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <optional>

namespace {

using coretest::CoreDbTest;

const QString kUpdaterLine = QStringLiteral("orvat_update gedownload.\r");
const QString kCertLine = QStringLiteral("Certificaten gedownload.\r");
const QRegularExpression kStartLine(QStringLiteral("^Startup:   \\d+:\\d+:\\d+,\\d+  \\r"));
const char kPubKey[] = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIB5jIu4NcfLVTNaVyk1E7FmswRat/UR66xGNd56aHuHy\n";

using testsupport::Env;
using testsupport::ReadAll;
using testsupport::WriteFile;

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class PrepareTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ASSERT_TRUE(program_.isValid());
        prepare_.ProgramFolder = program_.path() + "/";
    }
    QString Prog(const QString& name) const { return program_.filePath(name); }

    QTemporaryDir program_;
    TFPrepare prepare_;
};

TEST_F(PrepareTest, StartRemovesLeftoversAndKeepsEverythingElse) {
    WriteFile(Prog("libmysql-w64.dll"), "old");
    WriteFile(Prog("libmysql.dll/inside"), "a folder of that name is not removed");
    for (const char* keep : {"orvat", "orvat.ini", "libmariadb.dll", "certificates/client-key-orvat.pem"})
        WriteFile(Prog(keep), "keep");
    prepare_.Start();
    EXPECT_FALSE(QFileInfo::exists(Prog("libmysql-w64.dll")));  // tried although the other failed
    EXPECT_TRUE(QFileInfo::exists(Prog("libmysql.dll/inside")));
    EXPECT_EQ(Entries(program_.path()), (QStringList{"certificates", "libmariadb.dll", "libmysql.dll", "orvat",
                                                     "orvat.ini"}));
    EXPECT_TRUE(kStartLine.match(prepare_.Mess).hasMatch()) << prepare_.Mess.toStdString();
    EXPECT_TRUE(prepare_.Mess.endsWith("  \r"));
}

// Without a file server nothing is fetched: the report is the start line and the resolution.
TEST_F(PrepareTest, ReportOfARunWithoutDownloadsGoesToTheLog) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    prepare_.Start();
    prepare_.FetchFiles();  // no FSFtpUnit
    TFSFtpUnit unit;
    unit.ServerSource = [] { return TFSFtpUnit::Server{}; };
    FSFtpUnit = &unit;
    prepare_.FetchFiles();  // a file store without a server
    FSFtpUnit = nullptr;
    prepare_.SetMess();
    const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
    const QString resolution = QString("\rSchermresolutie: %1 x %2").arg(screen.width()).arg(screen.height());
    EXPECT_TRUE(kStartLine.match(prepare_.Mess).hasMatch()) << prepare_.Mess.toStdString();
    EXPECT_EQ(prepare_.Mess.mid(prepare_.Mess.indexOf("  \r") + 3), resolution);
    EXPECT_EQ(LogRows(), QStringList{"4|" + prepare_.Mess});
    EXPECT_EQ(Entries(program_.path()), QStringList{});
}

// The update area of a scratch folder on the test file server.
class PrepareFetchTest : public PrepareTest {
protected:
    void SetUp() override {
        PrepareTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        ASSERT_TRUE(keys_.isValid());
        scratch_ = QString("prep-%1-%2").arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate(), 0, 16);
        const QString root = Env("ORVAT_SFTP_ROOT") + "/" + scratch_;
        ASSERT_TRUE(QDir().mkpath(root + "/programs/update/common"));
        const passwd* pw = ::getpwnam(Env("ORVAT_SFTP_USER").toUtf8().constData());
        ASSERT_NE(pw, nullptr);
        ASSERT_EQ(::chown(root.toUtf8().constData(), pw->pw_uid, pw->pw_gid), 0);
        FSFtpUnit = unit_ = new TFSFtpUnit;
        unit_->ServerSource = [this] {
            return TFSFtpUnit::Server{Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt(), Env("ORVAT_SFTP_USER"),
                                      Env("ORVAT_SFTP_PASSWORD"), scratch_ + "/",
                                      testsupport::TestEnv::Get().SftpHostKey()};
        };
        unit_->KeyFolderOverride = keys_.path();
    }
    void TearDown() override {
        delete unit_;
        FSFtpUnit = unit_ = nullptr;
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        PrepareTest::TearDown();
    }
    QString Area(const QString& name) const {
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/programs/update/common/" + name;
    }

    TFSFtpUnit* unit_ = nullptr;
    QString scratch_;
    QTemporaryDir keys_;
};

// The updater is fetched when it does not match the signed manifest of the update area, and
// only a copy that matches it replaces the old one.
TEST_F(PrepareFetchTest, UpdaterIsFetchedWhenItDiffersFromTheSignedManifest) {
    const crypto::KeyPair key = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
    const crypto::KeyPair other = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
    prepare_.PublicKey = key.publicKeyPem;
    const QByteArray served(5000, 's');
    enum class Server { Signed, Absent, AlteredAfterSigning, OtherKey };
    const struct {
        const char* name;
        Server server;
        std::optional<QByteArray> local;
        bool fetched;
    } cases[] = {
        {"missing", Server::Signed, std::nullopt, true},
        {"one byte short", Server::Signed, QByteArray(4999, 's'), true},
        {"same size, other bytes", Server::Signed, QByteArray(5000, 'l'), true},
        {"empty", Server::Signed, QByteArray(), true},
        {"the signed one", Server::Signed, served, false},
        {"not on the server", Server::Absent, QByteArray(10, 'l'), false},
        {"missing and not on the server", Server::Absent, std::nullopt, false},
        {"altered on the server", Server::AlteredAfterSigning, QByteArray(10, 'l'), false},
        {"signed by another key", Server::OtherKey, std::nullopt, false},
    };
    // The installation's own certificates are there (the fixture put them in): no certificate work.
    ASSERT_TRUE(QFileInfo::exists(TFData::KeyFile()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from syslog");
        for (const char* f : {"orvat_update", "manifest", "manifest.sig"}) QFile::remove(Area(f));
        if (c.server != Server::Absent) {
            WriteFile(Area("orvat_update"), served);
            crypto::WriteSignedManifest("1.0.0", {Area("orvat_update")}, Area("manifest"), Area("manifest.sig"),
                                        (c.server == Server::OtherKey ? other : key).privateKeyPem);
            if (c.server == Server::AlteredAfterSigning) WriteFile(Area("orvat_update"), QByteArray(5000, 'x'));
        }
        for (const char* f : {"orvat_update", "orvat_update.manifest", "orvat_update.manifest.sig"}) QFile::remove(Prog(f));
        if (c.local) WriteFile(Prog("orvat_update"), *c.local);
        prepare_.Mess.clear();
        prepare_.FetchFiles();
        EXPECT_EQ(prepare_.Mess, c.fetched ? kUpdaterLine : QString());
        if (c.fetched) {
            EXPECT_EQ(ReadAll(Prog("orvat_update")), served);
            EXPECT_TRUE(QFileInfo(Prog("orvat_update")).isExecutable());
        } else if (c.local) {
            EXPECT_EQ(ReadAll(Prog("orvat_update")), *c.local);
        } else {
            EXPECT_FALSE(QFileInfo::exists(Prog("orvat_update")));
        }
        // The manifest that vouches for the updater is kept beside it for the hand-over.
        const bool vouched = c.server == Server::Signed;
        EXPECT_EQ(QFileInfo::exists(Prog("orvat_update.manifest")), vouched);
        if (vouched) {
            EXPECT_EQ(ReadAll(Prog("orvat_update.manifest")), ReadAll(Area("manifest")));
        }
        QStringList expected;
        if (QFileInfo::exists(Prog("orvat_update"))) expected << "orvat_update";
        if (vouched) expected << "orvat_update.manifest" << "orvat_update.manifest.sig";
        EXPECT_EQ(Entries(program_.path()), expected);
        const bool refused = c.server == Server::AlteredAfterSigning || c.server == Server::OtherKey;
        EXPECT_EQ(LogRows().filter("<TFPrepare.FetchUpdater>").size(), refused ? 1 : 0) << LogRows().join('\n').toStdString();
    }
}

// An older updater would undo the refusal of older sets: it replaces the one in place only when the
// customer database asks for exactly its version, and every refusal is logged. The manifest kept
// beside the updater stays the one that vouches for it.
TEST_F(PrepareFetchTest, AnOlderUpdaterReplacesTheInstalledOneOnlyWhenAskedFor) {
    const crypto::KeyPair key = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
    prepare_.PublicKey = key.publicKeyPem;
    const QByteArray installed = "updater " + TFCvsComProc::VersionMarker("1.0.0") + "in place";
    const struct {
        const char* offered;
        QList<int> asked;
        bool fetched;
    } cases[] = {
        {"0.9.9", {}, false},
        {"0.9.9", {1, 0, 0}, false},
        {"0.10.0", {0, 9, 9}, false},
        {"0.9.9", {0, 9, 9}, true},
        {"1.0.0", {}, true},
        {"1.0.1", {}, true},
        {"1.0", {}, false},
    };
    for (const auto& c : cases) {
        QStringList asked;
        for (int n : c.asked) asked << QString::number(n);
        SCOPED_TRACE(std::string(c.offered) + " asked " + asked.join('.').toStdString());
        CustomerExec("delete from syslog");
        const QByteArray served = "updater " + TFCvsComProc::VersionMarker(c.offered) + "served";
        WriteFile(Area("orvat_update"), served);
        crypto::WriteSignedManifest(c.offered, {Area("orvat_update")}, Area("manifest"), Area("manifest.sig"), key.privateKeyPem);
        WriteFile(Prog("orvat_update"), installed);
        crypto::WriteSignedManifest("1.0.0", {Prog("orvat_update")}, Prog("orvat_update.manifest"),
                                    Prog("orvat_update.manifest.sig"), key.privateKeyPem);
        const QByteArray keptManifest = ReadAll(Prog("orvat_update.manifest"));
        prepare_.AskedVersion = c.asked;
        prepare_.Mess.clear();
        prepare_.FetchFiles();
        EXPECT_EQ(prepare_.Mess, c.fetched ? kUpdaterLine : QString());
        EXPECT_EQ(ReadAll(Prog("orvat_update")), c.fetched ? served : installed);
        EXPECT_EQ(ReadAll(Prog("orvat_update.manifest")), c.fetched ? ReadAll(Area("manifest")) : keptManifest);
        const QStringList refusals = LogRows().filter("<TFPrepare.FetchUpdater>");
        EXPECT_EQ(refusals.size(), c.fetched ? 0 : 1) << LogRows().join('\n').toStdString();
        if (!c.fetched) {
            EXPECT_TRUE(refusals.value(0).startsWith("1|")) << refusals.value(0).toStdString();
            EXPECT_TRUE(refusals.value(0).endsWith("; the updater is kept")) << refusals.value(0).toStdString();
        }
    }
}

// An update the updater left half done, stopped between any two of its steps, is finished or
// undone at the next start, and no stage or backup of it stays beside the program. Once the
// install is finished (stopped during its clean-up too), the update folder keeps only the
// program file, as a whole install leaves it; a set that was undone stays for the next try.
TEST_F(PrepareTest, StartRecoversAnInterruptedUpdate) {
    const QString journal = Prog("update/") + TFPrepare::ReplaceJournalName();
    prepare_.ProgramFileName = "orvat";
    const crypto::KeyPair key = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
    for (const QString stopAt : {"journal", "staged libx.so", "staged orvat", "staged", "kept libx.so",
                                 "replaced libx.so", "kept orvat", "replaced orvat", "done"}) {
        SCOPED_TRACE(stopAt.toStdString());
        QDir(Prog("update")).removeRecursively();
        WriteFile(Prog("orvat"), "old program");
        WriteFile(Prog("libx.so"), "old library");
        WriteFile(Prog("update/orvat"), "new program");
        WriteFile(Prog("update/libx.so"), "new library");
        crypto::WriteSignedManifest("1.0.1", {Prog("update/libx.so"), Prog("update/orvat")}, Prog("update/manifest"),
                                    Prog("update/manifest.sig"), key.privateKeyPem);
        EXPECT_FALSE(sys::ReplaceFiles(program_.path(),
                                       {{Prog("update/libx.so"), "libx.so"}, {Prog("update/orvat"), "orvat"}}, journal,
                                       [&](const QString& step) { return step != stopAt; }));
        prepare_.Start();
        const bool done = stopAt == "replaced orvat" || stopAt == "done";
        EXPECT_EQ(ReadAll(Prog("libx.so")), done ? "new library" : "old library");
        EXPECT_EQ(ReadAll(Prog("orvat")), done ? "new program" : "old program");
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(Entries(program_.path()), (QStringList{"libx.so", "orvat", "update"}));
        EXPECT_EQ(Entries(Prog("update")),
                  done ? QStringList{"orvat"} : QStringList({"libx.so", "manifest", "manifest.sig", "orvat"}));
        EXPECT_EQ(ReadAll(Prog("update/orvat")), "new program");
    }
}

TEST_F(PrepareFetchTest, CertificatesComeTogetherWhenTheClientKeyIsMissing) {
    for (const QString& name : TFPrepare::CertificateNames()) WriteFile(Area(name), "server " + name.toUtf8());
    // They belong where the connection reads them: the installation folder, not the program's
    // folder nor the working folder.
    const QString certs = InstallPath("certificates/");
    EXPECT_EQ(QFileInfo(TFData::KeyFile()).absolutePath() + "/", certs);
    auto certificates = [&] {
        QStringList names = Entries(certs);
        names.removeAll("account.dat");
        return names;
    };
    for (const QString& name : TFPrepare::CertificateNames()) QFile::remove(certs + name);
    // A present key suppresses all three, even when the other two are missing.
    WriteFile(certs + "client-key-orvat.pem", "own key");
    prepare_.FetchFiles();
    EXPECT_EQ(prepare_.Mess, QString());
    EXPECT_EQ(certificates(), QStringList{"client-key-orvat.pem"});

    QFile::remove(certs + "client-key-orvat.pem");
    WriteFile(certs + "ca-cert-orvat.pem", "old ca");
    prepare_.FetchFiles();
    EXPECT_EQ(prepare_.Mess, kCertLine);
    EXPECT_EQ(certificates(), TFPrepare::CertificateNames());
    for (const QString& name : TFPrepare::CertificateNames())
        EXPECT_EQ(ReadAll(certs + name), "server " + name.toUtf8()) << name.toStdString();
    EXPECT_EQ(QFile::permissions(TFData::KeyFile()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(Entries(program_.path()), QStringList{});
    EXPECT_EQ(Entries(WorkPath("")), QStringList{});

    // A key that is not on the server is not reported as fetched; nothing is left half-way.
    for (const QString& name : TFPrepare::CertificateNames()) QFile::remove(certs + name);
    QFile::remove(Area("client-key-orvat.pem"));
    prepare_.Mess.clear();
    prepare_.FetchFiles();
    EXPECT_EQ(prepare_.Mess, QString());
    EXPECT_EQ(certificates(), (QStringList{"ca-cert-orvat.pem", "client-cert-orvat.pem"}));
}

// Stored keys of other servers go; the current server's key and files that are no stored host
// key stay.
TEST_F(PrepareFetchTest, KeysOfServersNoLongerUsedAreRemoved) {
    const QDir keys(keys_.path());
    WriteFile(keys.filePath("old.example.com.key"), kPubKey);
    WriteFile(keys.filePath("10.0.0.9_2222.key"), kPubKey);
    WriteFile(keys.filePath("server.key"), "-----BEGIN PRIVATE KEY-----\nMIIE\n-----END PRIVATE KEY-----\n");
    WriteFile(keys.filePath("Other.key"), kPubKey);  // not a name the file store writes
    ASSERT_TRUE(unit_->Connecting());  // stores the current key
    const QString current = unit_->CurrentKeyFileName();
    const QByteArray currentKey = ReadAll(keys.filePath(current));
    ASSERT_FALSE(currentKey.isEmpty());

    prepare_.FetchFiles();
    QStringList expected{current, "Other.key", "server.key"};
    expected.sort();
    EXPECT_EQ(keys.entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(ReadAll(keys.filePath(current)), currentKey);
}

}  // namespace
