// Tests of the reinstall against the real MariaDB (a central database with one syspar row and a
// SELECT-only login that needs its client certificate) and the real sshd holding a signed setup
// copy, with the scripted message box.
#include "core/procs/com_proc.h"
#include "updater/install.h"
#include "updater/main_update.h"
#include "updater/meta_data.h"
#include "updater/setup.h"

#include "platform/net/sftp.h"
#include "platform/sys/process.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/extra_sshd.h"
#include "tests/support/test_env.h"
#include "updater/tests/updater_fixture.h"

#include "platform/db/query.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTimer>

namespace {

using namespace updatertest;
using testsupport::TestEnv;
using ui::MessageKind;

QString Env(const char* key) { return TestEnv::Get().Value(key); }

class SetUpTest : public UpdaterFolder {
protected:
    static void SetUpTestSuite() {
        if (!TestEnv::Get().ServiceUp("mariadb")) return;
        meta_ = new testsupport::ScratchDatabase("meta", "updmeta");
        meta_->CreateUser(MetaUser(), MetaPassword(), "SELECT");
    }
    static void TearDownTestSuite() {
        delete meta_;
        meta_ = nullptr;
    }
    static QString MetaPassword() { return QStringLiteral("mv-%1-geheim").arg(QCoreApplication::applicationPid()); }
    // Logins are server-wide: a fixed name would be dropped and made anew by every other test
    // process at the same time, so it takes the scratch database's name.
    static QString MetaUser() { return meta_->Name() + "_v"; }

    void SetUp() override {
        UpdaterFolder::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_NE(meta_, nullptr);
        scratch_ = QString("setup-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
        serverFolder_ = Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/programs/update/setup/";
        ASSERT_TRUE(QDir().mkpath(serverFolder_));
        ASSERT_NO_FATAL_FAILURE(PublishSetupCopy("SETUPCPY"));
        for (const char* f : {"ca-cert-orvat.pem", "client-cert-orvat.pem", "client-key-orvat.pem"})
            QFile::remove(program_ + "certificates/" + f);
        ASSERT_TRUE(QFile::copy(Env("ORVAT_DB_CA"), program_ + "certificates/ca-cert-orvat.pem"));
        ASSERT_TRUE(QFile::copy(Env("ORVAT_DB_CLIENT_CERT"), program_ + "certificates/client-cert-orvat.pem"));
        ASSERT_TRUE(QFile::copy(Env("ORVAT_DB_CLIENT_KEY"), program_ + "certificates/client-key-orvat.pem"));
        ASSERT_NO_FATAL_FAILURE(WriteSettings());
        SetSysPar(Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt());
        QFile::setPermissions(program_ + "orvat", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                      QFileDevice::WriteUser | QFileDevice::ExeUser);
    }
    void TearDown() override {
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        UpdaterFolder::TearDown();
    }

    void WriteSettings(const QString& hostKey = {}) {
        const QString ini = QString("[Server]\nHost=%1\nPort=%2\nMetaDatabase=%3\n[Updater]\nMetaUser=%4\n"
                                    "MetaPassword=%5\n[Update]\nPublicKey=%6\n[SFTP]\nHostKey=%7\n")
                                .arg(Env("ORVAT_DB_HOST"), Env("ORVAT_DB_PORT"), meta_->Name(), MetaUser(), MetaPassword(),
                                     QString::fromLatin1(Base64Key()), hostKey);
        ASSERT_NO_FATAL_FAILURE(Write(program_ + "orvat.ini", ini.toUtf8()));
    }
    void SetSysPar(const QString& host, int port) {
        meta_->Exec(QString("delete from syspar; insert into syspar (FtpHost, FtpPort, FtpDir, FtpUser, FtpPW) "
                            "values ('%1', %2, '%3/', '%4', '%5')")
                        .arg(host)
                        .arg(port)
                        .arg(scratch_, Env("ORVAT_SFTP_USER"), Env("ORVAT_SFTP_PASSWORD")));
    }
    // The setup set: the program with this tag and the further files given, signed as version.
    void PublishSetupCopy(const QByteArray& tag, const QMap<QString, QByteArray>& further = {},
                          const QString& version = "1.0.1") {
        ASSERT_NO_FATAL_FAILURE(WriteProgram(serverFolder_ + "orvat", tag));
        QFile::setPermissions(serverFolder_ + "orvat", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QStringList files{serverFolder_ + "orvat"};
        for (auto f = further.begin(); f != further.end(); ++f) {
            ASSERT_NO_FATAL_FAILURE(Write(serverFolder_ + f.key(), f.value()));
            files << serverFolder_ + f.key();
        }
        crypto::WriteSignedManifest(version, files, serverFolder_ + "manifest", serverFolder_ + "manifest.sig",
                                    key_.privateKeyPem);
        for (const char* f : {"manifest", "manifest.sig"})
            QFile::setPermissions(serverFolder_ + f, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }

    // One reinstall, answering the question with answer; then the messages that followed.
    QList<ui::ShownMessage> Reinstall(int answer, const QString& dataServer = {}) {
        ui::ScriptedMessages messages;
        messages.AnswerAll(ui::mrOk);
        messages.Expect(MessageKind::Confirmation, TFSetUp::Question(), answer);
        const TFInstallSettings install = TFInstallSettings::LoadFile(program_ + "orvat.ini");
        updater::TFMetaData meta(install, program_);
        TFSetUp setUp;
        setUp.AppDirOverride = program_;
        setUp.Meta = &meta;
        setUp.DataServer = dataServer;
        setUp.ReconnectPauseMs = 0;
        setUp.SetUp();
        EXPECT_FALSE(setUp.isVisible());
        metaOpened_ = meta.QSysPar->Active();
        QList<ui::ShownMessage> shown = messages.Shown();
        EXPECT_EQ(shown.value(0).buttons, QList<int>({ui::mrYes, ui::mrNo}));
        EXPECT_EQ(shown.value(0).defaultButton, ui::mrYes);
        shown.removeFirst();
        for (const ui::ShownMessage& m : shown) {
            EXPECT_EQ(m.caption, TFSetUp::Caption());
            EXPECT_FALSE(m.text.contains(Env("ORVAT_SFTP_PASSWORD"))) << m.text.toStdString();
            EXPECT_FALSE(m.text.contains(MetaPassword())) << m.text.toStdString();
        }
        return shown;
    }
    QStringList KeyFiles() const { return QDir(program_).entryList({"*.key"}, QDir::Files, QDir::Name); }

    static testsupport::ScratchDatabase* meta_;
    QString scratch_, serverFolder_;
    bool metaOpened_ = false;
};

testsupport::ScratchDatabase* SetUpTest::meta_ = nullptr;

TEST_F(SetUpTest, NeeConnectsToNothingAndChangesNothing) {
    for (int answer : {int(ui::mrNo), 0}) {
        EXPECT_TRUE(Reinstall(answer).isEmpty());
        EXPECT_FALSE(metaOpened_);
        EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
        EXPECT_EQ(KeyFiles(), QStringList({"127.0.0.1_2222.key"}));
    }
}

TEST_F(SetUpTest, TheSetupCopyReplacesTheProgramFileAndKeepsItsMode) {
    const auto mode = QFile::permissions(program_ + "orvat");
    EXPECT_TRUE(Reinstall(ui::mrYes).isEmpty());
    EXPECT_TRUE(metaOpened_);
    EXPECT_EQ(Probe(program_ + "orvat"), "SETUPCPY");
    EXPECT_EQ(QFile::permissions(program_ + "orvat"), mode);
    // The first contact stored the file server's key; no temporary file is left.
    EXPECT_TRUE(KeyFiles().contains(QString("127.0.0.1_%1.key").arg(Env("ORVAT_SFTP_PORT"))));
    for (const QString& name : QDir(program_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();

    // Without a program file the copy arrives executable.
    QFile::remove(program_ + "orvat");
    EXPECT_TRUE(Reinstall(ui::mrYes).isEmpty());
    EXPECT_EQ(Probe(program_ + "orvat"), "SETUPCPY");
}

// A release of more than one file: the reinstall puts the whole set of setup/ in place, each file
// checked against the manifest, or nothing at all; a new program never stands beside old libraries.
TEST_F(SetUpTest, TheWholeSetOfTheReleaseIsInstalledOrNothing) {
    ASSERT_NO_FATAL_FAILURE(PublishSetupCopy("SETUPCPY", {{"libx.so", "setup library"}, {"liby.so", "new here"}}));
    EXPECT_TRUE(Reinstall(ui::mrYes).isEmpty());
    EXPECT_EQ(Probe(program_ + "orvat"), "SETUPCPY");
    EXPECT_EQ(Read(program_ + "libx.so"), "setup library");
    EXPECT_EQ(Read(program_ + "liby.so"), "new here");
    EXPECT_FALSE(QFileInfo(program_ + "liby.so").isExecutable());
    EXPECT_EQ(Read(program_ + "127.0.0.1_2222.key"), "ssh-ed25519 AAAA own");
    for (const QString& name : QDir(program_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(updater::JournalFile(program_)));

    // One file of the set altered on the server: the program and its library stay as they were.
    ASSERT_NO_FATAL_FAILURE(WriteProgram(program_ + "orvat", "OLD-PROG"));
    ASSERT_NO_FATAL_FAILURE(Write(program_ + "libx.so", "old library"));
    ASSERT_NO_FATAL_FAILURE(Write(serverFolder_ + "liby.so", "new herE"));
    const QList<ui::ShownMessage> shown = Reinstall(ui::mrYes);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, TFSetUp::ErrorPrefix() +
                                 "de setup-kopie van het programma is niet door de leverancier ondertekend of gewijzigd: "
                                 "het gedownloade bestand wijkt af van de ondertekende inhoudsopgave: liby.so");
    EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
    EXPECT_EQ(Read(program_ + "libx.so"), "old library");

    // A file of the set that cannot take its place: nothing of the set is put in place, the
    // user reads why in Dutch and the local log has the system's reason.
    ASSERT_NO_FATAL_FAILURE(Write(serverFolder_ + "liby.so", "new here"));
    ASSERT_TRUE(QFile::remove(program_ + "liby.so"));
    ASSERT_NO_FATAL_FAILURE(Write(program_ + "liby.so/inside", "a folder in the way"));
    const QList<ui::ShownMessage> failed = Reinstall(ui::mrYes);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].text, TFSetUp::ErrorPrefix() + "het programma " + program_ + "orvat kan niet worden vervangen");
    EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
    EXPECT_EQ(Read(program_ + "libx.so"), "old library");
    EXPECT_EQ(Read(program_ + "liby.so/inside"), "a folder in the way");
    EXPECT_TRUE(Read(program_ + "orvat_log.txt").contains("<orvat_update>: reinstall: cannot replace the files: "));
    EXPECT_FALSE(QFileInfo::exists(updater::JournalFile(program_)));
}

// An older setup set than the program in place is refused with a Dutch notice and a line in the
// local log, unless it is exactly the version the customer database asked for at the program's
// last start.
TEST_F(SetUpTest, AnOlderSetupSetIsRefusedUnlessTheDatabaseAskedForIt) {
    const QByteArray installed = Read(UPDATER_TEST_PROGRAM) + TFCvsComProc::VersionMarker("1.0.1") + "OLD-PROG";
    const struct {
        const char* offered;
        const char* asked;  // "": nothing noted
        bool installs;
    } cases[] = {
        {"1.0.0", "", false}, {"1.0.0", "1.0.1", false}, {"1.0.0", "0.9.9", false}, {"0.10.0", "", false},
        {"1.0.0", "1.0.0", true}, {"1.0.1", "", true}, {"1.1.0", "1.0.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + " asked " + c.asked);
        ASSERT_NO_FATAL_FAILURE(Write(program_ + "orvat", installed));
        ASSERT_TRUE(QFile::setPermissions(program_ + "orvat", kProgramMode));
        ASSERT_NO_FATAL_FAILURE(Write(program_ + "libx.so", "old library"));
        QFile::remove(program_ + "orvat_log.txt");
        QFile::remove(update_ + updater::DatabaseVersionName());
        if (*c.asked) {
            ASSERT_NO_FATAL_FAILURE(Write(update_ + updater::DatabaseVersionName(), QByteArray(c.asked) + "\n"));
        }
        ASSERT_NO_FATAL_FAILURE(PublishSetupCopy("SETUPCPY", {{"libx.so", "setup library"}}, c.offered));
        const QList<ui::ShownMessage> shown = Reinstall(ui::mrYes);
        const QByteArray log = Read(program_ + "orvat_log.txt");
        if (c.installs) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(Probe(program_ + "orvat"), "SETUPCPY");
            EXPECT_EQ(Read(program_ + "libx.so"), "setup library");
            EXPECT_FALSE(log.contains("refused")) << log.constData();
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, MessageKind::Error);
        EXPECT_EQ(shown[0].text, TFSetUp::ErrorPrefix() + TFSetUp::OlderText(c.offered, "1.0.1"));
        EXPECT_EQ(Read(program_ + "orvat"), installed);
        EXPECT_EQ(Read(program_ + "libx.so"), "old library");
        EXPECT_TRUE(log.contains(QByteArray("| Cat: 1 | <orvat_update>: reinstall refused: version ") + c.offered +
                                 " is older than the installed 1.0.1 and was not asked for"))
            << log.constData();
    }
}

// With the program's own boxes in the application's loop, started as the updater starts it: once
// the question is answered no window is open, which must not end the updater while the refusal is
// still to be read.
TEST_F(SetUpTest, TheRefusalStaysOpenUntilTheUserClosesIt) {
    ASSERT_NO_FATAL_FAILURE(
        Write(program_ + "orvat", Read(UPDATER_TEST_PROGRAM) + TFCvsComProc::VersionMarker("1.0.1") + "OLD-PROG"));
    ASSERT_TRUE(QFile::setPermissions(program_ + "orvat", kProgramMode));
    ASSERT_NO_FATAL_FAILURE(PublishSetupCopy("SETUPCPY", {}, "1.0.0"));
    updater::TFMetaData meta(TFInstallSettings::LoadFile(program_ + "orvat.ini"), program_);
    TFSetUp setUp;
    setUp.AppDirOverride = program_;
    setUp.Meta = &meta;
    setUp.ReconnectPauseMs = 0;
    ui::QtMessageBackend boxes;
    ui::MessageBackend* before = ui::MessageBackend::Install(&boxes);

    // The user answers the question, then reads the refusal while the loop turns a few times (a
    // pending quit is handled on the first turn), then closes it.
    QString refusal;
    int turnsOpen = 0;
    bool closedByUser = false;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        const auto button = [box](int code) {
            return box->findChild<QAbstractButton*>(QStringLiteral("button_%1").arg(code));
        };
        if (box->text() == TFSetUp::Question()) {
            button(ui::mrYes)->click();
            return;
        }
        refusal = box->text();
        if (++turnsOpen < 5) return;
        closedByUser = true;
        button(ui::mrOk)->click();
    });
    // The updater's own window starts the reinstall from its timer and hides itself first.
    TFMainUpdate window({});
    window.RunSetUp = [&] {
        user.start();
        setUp.SetUp();
        user.stop();
    };
    window.Finish = [] { QCoreApplication::exit(0); };
    window.show();
    QApplication::exec();
    // A quit still queued would end the next test's loops.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    ui::MessageBackend::Install(before);

    EXPECT_EQ(refusal, TFSetUp::ErrorPrefix() + TFSetUp::OlderText("1.0.0", "1.0.1"));
    EXPECT_TRUE(closedByUser) << "the refusal closed by itself after " << turnsOpen << " turns";
    EXPECT_TRUE(Read(program_ + "orvat").endsWith("OLD-PROG"));
}

// Every failure keeps the old program file and shows "*** Fout: " with the failing step's message.
TEST_F(SetUpTest, FailuresKeepTheOldProgramFile) {
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* says;
    };
    const QList<Case> cases{
        {"no setup copy", [&] { QFile::remove(serverFolder_ + "orvat"); }, "niet gevonden"},
        {"altered copy",
         [&] {
             QFile f(serverFolder_ + "orvat");
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("x");
         },
         "ondertekend of gewijzigd: het gedownloade bestand wijkt af"},
        {"signed by another key",
         [&] {
             const crypto::KeyPair other = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
             crypto::SignFile(serverFolder_ + "manifest", serverFolder_ + "manifest.sig", other.privateKeyPem);
         },
         "ondertekend of gewijzigd: de handtekening"},
        {"the download of the manifest fails", [&] { QFile::remove(serverFolder_ + "manifest"); }, ""},
        {"file server unreachable", [&] { SetSysPar("127.0.0.1", 1); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(PublishSetupCopy("SETUPCPY"));
        SetSysPar(Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt());
        ASSERT_NO_FATAL_FAILURE(WriteProgram(program_ + "orvat", "OLD-PROG"));
        c.change();
        const QList<ui::ShownMessage> shown = Reinstall(ui::mrYes);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, MessageKind::Error);
        EXPECT_TRUE(shown[0].text.startsWith("*** Fout: ")) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(c.says)) << shown[0].text.toStdString();
        // A refusal of the copy itself carries no English detail (file names aside).
        if (QString(c.says).contains("ondertekend")) {
            for (const char* english : {"manifest", "SHA-256", "altered", "signature", "does not"})
                EXPECT_FALSE(shown[0].text.contains(english, Qt::CaseInsensitive)) << shown[0].text.toStdString();
        }
        EXPECT_EQ(shown[0].buttons, QList<int>{ui::mrOk});
        EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
    }
}

TEST_F(SetUpTest, AnEmptyFtpHostUsesTheDataServer) {
    SetSysPar("", Env("ORVAT_SFTP_PORT").toInt());
    EXPECT_TRUE(Reinstall(ui::mrYes, Env("ORVAT_SFTP_HOST")).isEmpty());
    EXPECT_EQ(Probe(program_ + "orvat"), "SETUPCPY");
    // Not reachable on another data server: the failing step says so.
    ASSERT_NO_FATAL_FAILURE(WriteProgram(program_ + "orvat", "OLD-PROG"));
    const QList<ui::ShownMessage> shown = Reinstall(ui::mrYes, "127.0.0.2");
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
}

// A wrong account-database login is swallowed: the file server is then unknown and the first
// file-server step reports it as unknown, not as a connection with an empty login.
TEST_F(SetUpTest, AFailedAccountDatabaseConnectionShowsOnlyTheFileServerStep) {
    ASSERT_NO_FATAL_FAILURE(Write(program_ + "orvat.ini", Read(program_ + "orvat.ini").replace(MetaPassword().toUtf8(), "fout")));
    const QList<ui::ShownMessage> shown = Reinstall(ui::mrYes);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith("*** Fout: "));
    EXPECT_TRUE(shown[0].text.contains(TFSetUp::NoFileServerText())) << shown[0].text.toStdString();
    EXPECT_FALSE(shown[0].text.contains("ssh_options_set")) << shown[0].text.toStdString();
    EXPECT_FALSE(metaOpened_);
    EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
}

TEST_F(SetUpTest, AChangedHostKeyIsRefused) {
    testsupport::ExtraSshd sshd;
    ASSERT_TRUE(sshd.Running()) << sshd.Error().toStdString();
    SetSysPar(sshd.Host(), sshd.Port());
    EXPECT_TRUE(Reinstall(ui::mrYes).isEmpty());
    EXPECT_EQ(Probe(program_ + "orvat"), "SETUPCPY");
    const QString keyFile = program_ + QString("127.0.0.1_%1.key").arg(sshd.Port());
    const QByteArray stored = Read(keyFile);
    EXPECT_TRUE(stored.startsWith("ssh-ed25519 ")) << stored.constData();

    ASSERT_TRUE(sshd.RestartWithNewKey()) << sshd.Error().toStdString();
    ASSERT_NO_FATAL_FAILURE(WriteProgram(program_ + "orvat", "OLD-PROG"));
    const QList<ui::ShownMessage> shown = Reinstall(ui::mrYes);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith("*** Fout: ")) << shown[0].text.toStdString();
    EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
    EXPECT_EQ(Read(keyFile), stored);

    // An unreadable key store is refused too.
    ASSERT_NO_FATAL_FAILURE(Write(keyFile, "no key at all"));
    EXPECT_EQ(Reinstall(ui::mrYes).size(), 1);
    EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
}

// The reinstall honours [SFTP] HostKey as the program does: only the named key is taken, on first
// contact too, and any other key or a pin that is no fingerprint is refused before the password
// goes out (the server then logs no password at all).
TEST_F(SetUpTest, ThePinnedHostKeyIsHonoured) {
    testsupport::ExtraSshd sshd;
    ASSERT_TRUE(sshd.Running()) << sshd.Error().toStdString();
    SetSysPar(sshd.Host(), sshd.Port());
    const QString keyFile = program_ + QString("127.0.0.1_%1.key").arg(sshd.Port());
    const QString right = net::SftpClient::FingerprintOfKeyLine(sshd.PublicKey());
    ASSERT_FALSE(right.isEmpty());
    const struct {
        const char* name;
        QString pin;
        const char* says;  // empty: accepted
    } cases[] = {
        {"the server's own key", right, ""},
        {"another server's key", TestEnv::Get().SftpHostKey(), "niet de sleutel die de installatie voorschrijft"},
        {"a fingerprint cut short", "SHA256:kort", "geen geldige SHA256-vingerafdruk"},
        {"a key line instead of a fingerprint", QString::fromLatin1(sshd.PublicKey()).trimmed(),
         "geen geldige SHA256-vingerafdruk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.pin, QString());
        QFile::remove(keyFile);
        ASSERT_NO_FATAL_FAILURE(WriteProgram(program_ + "orvat", "OLD-PROG"));
        ASSERT_NO_FATAL_FAILURE(WriteSettings(c.pin));
        const qsizetype passwordsBefore = sshd.Log().count("password");
        const QList<ui::ShownMessage> shown = Reinstall(ui::mrYes);
        if (QByteArray(c.says).isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(Probe(program_ + "orvat"), "SETUPCPY");
            EXPECT_TRUE(QFileInfo(keyFile).isFile());
            EXPECT_GT(sshd.Log().count("Accepted password"), 0) << sshd.Log().constData();
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.startsWith("*** Fout: ")) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(c.says)) << shown[0].text.toStdString();
        EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
        EXPECT_FALSE(QFileInfo::exists(keyFile));  // a refused key is not stored
        EXPECT_EQ(sshd.Log().count("password"), passwordsBefore) << sshd.Log().constData();
    }
}

TEST_F(SetUpTest, ARunningProgramGetsTheInUseWarning) {
    qint64 pid = 0;
    ASSERT_TRUE(sys::StartProgram(program_ + "orvat", {}, nullptr, program_, &pid));
    WaitForStarts(program_, 1);
    const QList<ui::ShownMessage> shown = Reinstall(ui::mrYes);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, MessageKind::Warning);
    EXPECT_EQ(shown[0].text, TFSetUp::InUseText());
    EXPECT_EQ(Probe(program_ + "orvat"), "OLD-PROG");
}

}  // namespace
