// Tests of the update check against the loopback sshd: a signed new version handed to the
// updater with its exact arguments, refused downloads (unsigned, altered, other key, other
// version), a missing or unsigned updater, and the version marker of program files.
#include "startup/update.h"

#include "core/procs/com_proc.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "platform/crypto/manifest.h"
#include "platform/crypto/signature.h"
#include "platform/ui/modal_driver.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using ui::MessageKind;

using testsupport::Env;
using testsupport::ReadAll;
using testsupport::WriteFile;

// A program file: code around the embedded version marker.
QByteArray ProgramBytes(const QString& version) {
    QByteArray code(5000, '\x7f');
    if (version.isEmpty()) return code;
    return code + TFCvsComProc::VersionMarker(version) + QByteArray(3000, '\x90');
}

// The version marker of program files, on files written here and on this test program itself.
TEST(FileVersion, TheMarkerGivesTheFourNumbers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<int> expected;
    };
    const QByteArray key = TFCvsComProc::VersionMarker(QString()).chopped(1);
    const QList<Case> cases{
        {"four numbers", ProgramBytes("1.5.10.7"), {1, 5, 10, 7}},
        {"three numbers, build 0", ProgramBytes("2.0.3"), {2, 0, 3, 0}},
        {"no marker", ProgramBytes({}), {0, 0, 0, 0}},
        {"a key without numbers, then a marker", key + "x" + ProgramBytes("3.1.4"), {3, 1, 4, 0}},
        // A marker across the border of the 1 MiB read chunks.
        {"across chunks", QByteArray((1 << 20) - 10, 'a') + TFCvsComProc::VersionMarker("4.2.0.1"), {4, 2, 0, 1}},
        {"empty file", QByteArray(), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath("prog");
        ASSERT_NO_FATAL_FAILURE(WriteFile(file, c.bytes));
        EXPECT_EQ(TFCvsComProc::GetFileVersion(file), c.expected);
        EXPECT_EQ(TFCvsComProc::GetMajorNr(file), c.expected[0]);
        EXPECT_EQ(TFCvsComProc::GetMinorNr(file), c.expected[1]);
        EXPECT_EQ(TFCvsComProc::GetReleaseNr(file), c.expected[2]);
        EXPECT_EQ(TFCvsComProc::GetBuildNr(file), c.expected[3]);
    }
    EXPECT_EQ(TFCvsComProc::GetFileVersion(dir.filePath("missing")), QList<int>({0, 0, 0, 0}));
}

TEST(FileVersion, ABuiltProgramCarriesItsOwnVersion) {
    EXPECT_EQ(TFCvsComProc::ProgVersionMarker(), TFCvsComProc::VersionMarker(QStringLiteral(ORVAT_VERSION)));
    const QList<int> v = TFCvsComProc::GetFileVersion(QCoreApplication::applicationFilePath());
    EXPECT_EQ(v.mid(0, 3), QList<int>({TFCvsComProc::GetProgMajorNr(), TFCvsComProc::GetProgMinorNr(),
                                       TFCvsComProc::GetProgReleaseNr()}));
}

TEST(UpdateProtocol, VersionFolderAndQuotedCommandLine) {
    EXPECT_EQ(TFUpdate::VersionFolder(1, 5, 10), "version_1_5_10/");
    EXPECT_EQ(TFUpdate::VersionFolder(2, 0, 0), "version_2_0_0/");
    const TFUpdate::Command c{"/opt/Mijn App/orvat_update", {"/opt/Mijn App/update/", "orvat"}};
    EXPECT_EQ(TFUpdate::CommandLine(c), "\"/opt/Mijn App/orvat_update\" \"/opt/Mijn App/update/\" \"orvat\"");
}

// The update check with the customer database asking for 1.5.10 while the program is 1.5.9,
// a scratch folder on the test file server as the account's folder, and a program folder whose
// path holds a blank.
class UpdateTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(local_.isValid() && keys_.isValid());
        scratch_ = QString("up-%1-%2").arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate(), 0, 16);
        ASSERT_TRUE(QDir().mkpath(Env("ORVAT_SFTP_ROOT") + "/" + scratch_));
        CustomerExec("alter table syspar add column if not exists MajorNr INT NULL, "
                     "add column if not exists MinorNr INT NULL, add column if not exists ReleaseNr INT NULL;"
                     "update syspar set MajorNr=1, MinorNr=5, ReleaseNr=10");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        FSFtpUnit = new TFSFtpUnit;
        FSFtpUnit->ServerSource = [this] {
            return TFSFtpUnit::Server{Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt(), Env("ORVAT_SFTP_USER"),
                                      Env("ORVAT_SFTP_PASSWORD"), scratch_ + "/",
                                      testsupport::TestEnv::Get().SftpHostKey()};
        };
        FSFtpUnit->KeyFolderOverride = keys_.path();
        FSFtpUnit->ReconnectPauseMs = 0;

        key_ = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
        programFolder_ = local_.path() + "/Mijn Programma/";
        ASSERT_TRUE(QDir().mkpath(programFolder_));
        update_ = std::make_unique<TFUpdate>();
        update_->ProgramFolder = programFolder_;
        update_->ProgramFileName = "orvat";
        update_->OwnVersion = {1, 5, 9};
        update_->PublicKey = key_.publicKeyPem;
        update_->EndProgram = [this](int code) { endedWith_ = code; };
    }
    void TearDown() override {
        update_.reset();
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        CoreDbTest::TearDown();
    }

    QString OnServer(const QString& name) const { return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/" + name; }
    QString ServerProgram(const QString& folder = "version_1_5_10/") const {
        return OnServer("programs/update/" + folder + "orvat");
    }

    // Publishes a program file with this marker and the version's manifest listing it (and
    // extra files), signed with the given key (none: unsigned).
    void Publish(const QString& version, const std::optional<crypto::KeyPair>& signer,
                 const QStringList& extra = {}, const QString& manifestVersion = "1.5.10") {
        ASSERT_NO_FATAL_FAILURE(WriteFile(ServerProgram(), ProgramBytes(version)));
        QStringList files{ServerProgram()};
        for (const QString& name : extra) {
            ASSERT_NO_FATAL_FAILURE(WriteFile(OnServer("programs/update/version_1_5_10/" + name), "file " + name.toUtf8()));
            files << OnServer("programs/update/version_1_5_10/" + name);
        }
        const QString manifest = OnServer("programs/update/version_1_5_10/manifest");
        crypto::WriteSignedManifest(manifestVersion, files, manifest, manifest + ".sig",
                                    (signer ? *signer : key_).privateKeyPem);
        if (!signer) QFile::remove(manifest + ".sig");
    }

    // The updater: a script that writes the arguments it got, one per line, beside itself.
    void InstallUpdater(bool sign, const QString& version = "1.5.9") {
        const QString file = programFolder_ + TFUpdate::UpdaterFileName();
        ASSERT_NO_FATAL_FAILURE(WriteFile(file, "#!/bin/sh\nout=\"$(dirname \"$0\")/handed\"\n"
                                                "printf '%s\\n' \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n"));
        QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner | QFile::ExeUser);
        const QString manifest = programFolder_ + TFUpdate::UpdaterManifestName();
        if (sign) crypto::WriteSignedManifest(version, {file}, manifest, manifest + ".sig", key_.privateKeyPem);
    }

    // Runs the check, playing the update window: it must show the version asked for.
    bool RunWithWindow(const QList<int>* asked = nullptr) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFUpdate>([](TFUpdate& f) {
            EXPECT_EQ(f.LVersion->text(), "Download nieuwe versie (1.5.10) ...");
            EXPECT_TRUE(f.Timer1->isActive());
            f.Timer1Timer();
        });
        return update_->Run(false, asked);
    }

    QStringList HandedArguments() {
        const QString file = programFolder_ + "handed";
        QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(file) && !deadline.hasExpired()) QThread::msleep(20);
        return QString::fromUtf8(ReadAll(file)).split('\n', Qt::SkipEmptyParts);
    }

    QStringList LogWith(const QString& prefix) const {
        return LogRows().filter(QRegularExpression("^1\\|" + QRegularExpression::escape(prefix)));
    }

    QTemporaryDir local_, keys_;
    QString scratch_, programFolder_;
    crypto::KeyPair key_;
    std::unique_ptr<TFUpdate> update_;
    std::optional<int> endedWith_;
};

TEST_F(UpdateTest, ASignedNewVersionIsHandedToTheUpdaterAndTheProgramEndsWithCode1) {
    ASSERT_NO_FATAL_FAILURE(Publish("1.5.10.3", key_, {"libx.so"}));  // the fourth number is not compared
    ASSERT_NO_FATAL_FAILURE(InstallUpdater(true));
    EXPECT_TRUE(RunWithWindow());
    EXPECT_EQ(endedWith_, 1);
    EXPECT_TRUE(update_->UpdateFlag);

    const QString updateFolder = programFolder_ + "update/";
    EXPECT_EQ(ReadAll(updateFolder + "orvat"), ReadAll(ServerProgram()));
    EXPECT_TRUE(QFileInfo(updateFolder + "orvat").isExecutable());
    // The whole set with its signed manifest, for the updater to check again.
    EXPECT_EQ(ReadAll(updateFolder + "libx.so"), "file libx.so");
    EXPECT_TRUE(QFileInfo::exists(updateFolder + "manifest.sig"));
    EXPECT_EQ(TFUpdate::CommandLine(update_->UpdaterCommand()),
              "\"" + programFolder_ + "orvat_update\" \"" + updateFolder + "\" \"orvat\"");
    // The updater got exactly two arguments: the folder with its closing separator, the name.
    EXPECT_EQ(HandedArguments(), QStringList({updateFolder, "orvat"}));
    // The version asked for goes with the set, so the updater may install it even when older.
    EXPECT_EQ(ReadAll(updateFolder + ".requested-version"), "1.5.10\n");
    // And stays noted for a reinstall, which reads no customer database.
    EXPECT_EQ(ReadAll(updateFolder + ".database-version"), "1.5.10\n");
    EXPECT_TRUE(messages->Shown().isEmpty());
}

// The start-up chain hands over the version it read with the settings row: the check takes it
// without a read of its own (the row changed since asks for the running version), so an update
// the database asked for is still installed before the login.
TEST_F(UpdateTest, TheVersionTheChainReadDecidesTheCheck) {
    ASSERT_NO_FATAL_FAILURE(Publish("1.5.10", key_));
    ASSERT_NO_FATAL_FAILURE(InstallUpdater(true));
    CustomerExec("update syspar set ReleaseNr=9");
    const QList<int> read{1, 5, 10};
    EXPECT_TRUE(RunWithWindow(&read));
    EXPECT_TRUE(update_->Checked());
    EXPECT_EQ(endedWith_, 1);
    EXPECT_EQ(HandedArguments(), QStringList({programFolder_ + "update/", "orvat"}));
}

// Without a test driver the window runs its own modal loop: its timer does the work and closes
// it, also when the hand-over is refused.
TEST_F(UpdateTest, TheWindowClosesItselfAfterItsTimer) {
    ASSERT_NO_FATAL_FAILURE(Publish("1.5.10", key_));
    messages->Expect(MessageKind::Error, TFUpdate::UpdaterMissingText(), ui::mrOk);
    // A guard only: ends a modal loop that would otherwise never end.
    QTimer guard;
    guard.setSingleShot(true);
    bool stuck = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        update_->SetModalResult(ui::mrCancel);
    });
    guard.start(60000);
    EXPECT_FALSE(update_->Run(false));
    EXPECT_FALSE(stuck);
    EXPECT_FALSE(update_->isVisible());
    EXPECT_EQ(endedWith_, std::nullopt);
}

// Every file that fails a check is refused with the version warning, deleted from the update
// folder, and nothing is started; start-up goes on.
TEST_F(UpdateTest, AnUnsignedAlteredOrWrongFileIsRefused) {
    const crypto::KeyPair other = crypto::GenerateSigningKey(crypto::KeyType::Ed25519);
    struct Case {
        const char* name;
        QString version;
        std::optional<crypto::KeyPair> signer;
        bool alter;
        QString warning;
        QString logged;
    };
    const QList<Case> cases{
        // The spec's own text, then the cause on a line of its own.
        {"unsigned", "1.5.10", std::nullopt, false,
         TFUpdate::WrongVersionText(1, 5, 10) + "\nDe nieuwe versie staat zonder ondertekende inhoudsopgave op de bestandsserver.",
         "no signed manifest"},
        {"altered after signing", "1.5.10", key_, true,
         TFUpdate::WrongVersionText(1, 5, 10) + "\nHet bestand orvat wijkt af van de ondertekende inhoudsopgave.", "orvat "},
        {"signed by another key", "1.5.10", other, false,
         TFUpdate::WrongVersionText(1, 5, 10) +
             "\nDe handtekening van de nieuwe versie past niet bij de sleutel van deze installatie.",
         "does not match"},
        {"another version", "1.5.11", key_, false,
         TFUpdate::WrongVersionText(1, 5, 11) + "\nHet gedownloade programma heeft versie 1.5.11; gevraagd is versie 1.5.10.",
         "the downloaded file has"},
        {"no version at all", "", key_, false,
         TFUpdate::WrongVersionText(0, 0, 0) + "\nHet gedownloade programma heeft versie 0.0.0; gevraagd is versie 1.5.10.",
         "the downloaded file has"},
    };
    ASSERT_NO_FATAL_FAILURE(InstallUpdater(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from syslog");
        QFile::remove(OnServer("programs/update/version_1_5_10/manifest.sig"));
        ASSERT_NO_FATAL_FAILURE(Publish(c.version, c.signer));
        if (c.alter) {
            QFile f(ServerProgram());
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("!");
        }
        messages->Expect(MessageKind::Warning, c.warning, ui::mrOk);
        EXPECT_FALSE(RunWithWindow());
        EXPECT_EQ(endedWith_, std::nullopt);
        EXPECT_FALSE(QFileInfo::exists(programFolder_ + "update/orvat"));
        EXPECT_FALSE(QFileInfo::exists(programFolder_ + "update/manifest"));
        EXPECT_FALSE(QFileInfo::exists(programFolder_ + "handed"));
        const QStringList log = LogWith("<TFUpdate.DownloadNewVersion>: ");
        ASSERT_EQ(log.size(), 1) << LogRows().join('\n').toStdString();
        EXPECT_TRUE(log[0].contains(c.logged)) << log[0].toStdString();
    }
}

// The set is refused whole when the manifest is of another version or a further file it names
// differs from it.
TEST_F(UpdateTest, AManifestOfAnotherVersionOrAnAlteredFileOfTheSetIsRefused) {
    ASSERT_NO_FATAL_FAILURE(InstallUpdater(true));
    for (const bool alterLibrary : {false, true}) {
        SCOPED_TRACE(alterLibrary ? "altered library" : "manifest of 1.5.11");
        ASSERT_NO_FATAL_FAILURE(Publish("1.5.10", key_, {"libx.so"}, alterLibrary ? "1.5.10" : "1.5.11"));
        if (alterLibrary) {
            ASSERT_NO_FATAL_FAILURE(WriteFile(OnServer("programs/update/version_1_5_10/libx.so"), "file libx.sO"));
        }
        messages->Expect(MessageKind::Warning,
                         TFUpdate::WrongVersionText(1, 5, 10) +
                             (alterLibrary ? "\nHet bestand libx.so wijkt af van de ondertekende inhoudsopgave."
                                           : "\nDe ondertekende inhoudsopgave is van versie 1.5.11."),
                         ui::mrOk);
        EXPECT_FALSE(RunWithWindow());
        EXPECT_EQ(endedWith_, std::nullopt);
        for (const char* name : {"orvat", "libx.so", "manifest", "manifest.sig"})
            EXPECT_FALSE(QFileInfo::exists(programFolder_ + "update/" + name)) << name;
        EXPECT_FALSE(QFileInfo::exists(programFolder_ + "handed"));
    }
}

// Without an updater that can run, ending the program would repeat at every start: the program
// goes on with its version and says why.
TEST_F(UpdateTest, AMissingOrUnsignedUpdaterLetsTheProgramGoOn) {
    struct Case {
        const char* name;
        bool install, sign, alter;
        QString error;
    };
    const QList<Case> cases{
        {"missing", false, false, false, TFUpdate::UpdaterMissingText()},
        {"unsigned", true, false, false, TFUpdate::UpdaterUnsignedText()},
        {"altered after signing", true, true, true, TFUpdate::UpdaterUnsignedText()},
    };
    ASSERT_NO_FATAL_FAILURE(Publish("1.5.10", key_));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from syslog");
        const QString updater = programFolder_ + TFUpdate::UpdaterFileName();
        QFile::remove(updater);
        QFile::remove(programFolder_ + TFUpdate::UpdaterManifestName() + ".sig");
        if (c.install) {
            ASSERT_NO_FATAL_FAILURE(InstallUpdater(c.sign));
        }
        if (c.alter) {
            QFile f(updater);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("echo changed\n");
        }
        // The message names the updater as it is called in this installation.
        EXPECT_TRUE(c.error.contains("\"" + TFUpdate::UpdaterFileName() + "\"")) << c.error.toStdString();
        messages->Expect(MessageKind::Error, c.error, ui::mrOk);
        EXPECT_FALSE(RunWithWindow());
        EXPECT_EQ(endedWith_, std::nullopt);
        EXPECT_FALSE(update_->UpdateFlag);
        EXPECT_EQ(LogWith("<TFUpdate.ReplaceProg>: ").size(), 1) << LogRows().join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(programFolder_ + "handed"));
    }
}

// An updater older than the program (one from before the refusal of older sets, say) is not run,
// however well it is signed: the program goes on, says so and logs it.
TEST_F(UpdateTest, AnUpdaterOlderThanTheProgramIsNotRun) {
    ASSERT_NO_FATAL_FAILURE(Publish("1.5.10", key_));
    const struct {
        const char* updater;
        bool run;
    } cases[] = {{"1.5.8", false}, {"0.9.9", false}, {"1.5.9", true}, {"1.5.10", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.updater);
        CustomerExec("delete from syslog");
        QFile::remove(programFolder_ + "handed");
        endedWith_.reset();
        ASSERT_NO_FATAL_FAILURE(InstallUpdater(true, c.updater));
        if (!c.run) messages->Expect(MessageKind::Error, TFUpdate::UpdaterOlderText(c.updater, "1.5.9"), ui::mrOk);
        EXPECT_EQ(RunWithWindow(), c.run);
        EXPECT_EQ(endedWith_, c.run ? std::optional<int>(1) : std::nullopt);
        const QStringList logged = LogWith("<TFUpdate.ReplaceProg>: ");
        if (c.run) {
            EXPECT_EQ(HandedArguments().size(), 2);
            EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(programFolder_ + "handed"));
            ASSERT_EQ(logged.size(), 1) << LogRows().join('\n').toStdString();
            EXPECT_TRUE(logged[0].endsWith("; the program goes on")) << logged[0].toStdString();
        }
    }
}

// The files' fetch takes the version the database asks for from the settings row the start-up
// has just read: the same numbers as a read of their own, and none without a row.
TEST_F(UpdateTest, TheSettingsRowGivesTheVersionAskedForAsAReadOfItsOwn) {
    const struct {
        const char* set;
        QList<int> asked;
    } cases[] = {{"update syspar set MajorNr=1, MinorNr=5, ReleaseNr=10", {1, 5, 10}},
                 {"update syspar set MajorNr=NULL, MinorNr=0, ReleaseNr=31", {0, 0, 31}},
                 {"delete from syspar", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        CustomerExec(c.set);
        FSettings->FirstInit(Host());
        EXPECT_EQ(TFUpdate::AskedVersionOf(*FSettings->QSysPar), c.asked);
        EXPECT_EQ(TFUpdate::AskedVersion(), c.asked);
    }
    CustomerExec("insert into syspar (Ident, MajorNr, MinorNr, ReleaseNr) values (1, 1, 5, 10)");
}

// No window opens when the versions match (build ignored), when the version asked for is not on
// the server, or for an extra instance.
TEST_F(UpdateTest, NoWindowWithoutAnUpdateToFetch) {
    ASSERT_NO_FATAL_FAILURE(Publish("1.5.10", key_));
    ASSERT_NO_FATAL_FAILURE(InstallUpdater(true));
    ui::ModalDriver driver;  // no form may show

    EXPECT_FALSE(update_->Run(true));  // an extra instance, although the versions differ

    update_->OwnVersion = {1, 5, 10, 99};
    EXPECT_FALSE(update_->Run(false));

    update_->OwnVersion = {1, 5, 9};
    CustomerExec("update syspar set ReleaseNr=11");
    EXPECT_FALSE(update_->Run(false));

    EXPECT_EQ(endedWith_, std::nullopt);
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(messages->Shown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(programFolder_ + "update/orvat"));
}

TEST_F(UpdateTest, DownLoadFileReplacesTheLocalCopyOnlyWhenTheServerHasTheFile) {
    ASSERT_NO_FATAL_FAILURE(WriteFile(OnServer("install/orvat.ini.new"), "from server"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(programFolder_ + "orvat.ini.new", "old"));
    update_->DownLoadFile("orvat.ini.new", "install/", programFolder_);
    EXPECT_EQ(ReadAll(programFolder_ + "orvat.ini.new"), "from server");
    update_->DownLoadFile("absent.txt", "install/", programFolder_);
    EXPECT_FALSE(QFileInfo::exists(programFolder_ + "absent.txt"));
    EXPECT_TRUE(messages->Shown().isEmpty());
}

}  // namespace
