// The whole update chain with the real programs: releases made by exactly the commands of
// docs/release.md (on build folders laid out as the build makes them) and copied to the file
// server as the page says, and a scratch installation of the built "orvat" against the test
// MariaDB and sshd. The program's housekeeping fetches the updater, the update check fetches the
// set of two files and hands over, the updater replaces both and the new version starts (and
// stays: it asks for no further update). An older updater on the file server is neither fetched
// nor run, the reinstall puts the whole set of a release in place and refuses an older one, and
// the start after an install stopped during its clean-up empties the update folder.
#include "core/procs/com_proc.h"
#include "platform/sys/program_processes.h"
#include "tests/support/test_env.h"
#include "updater/install.h"
#include "updater/meta_data.h"
#include "updater/setup.h"

#include "platform/ui/scripted_messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QVersionNumber>

#include <csignal>

#include <gtest/gtest.h>

namespace {

using testsupport::TestEnv;

QString ProgramUpdateTestEnv(const char* key) { return TestEnv::Get().Value(key); }

QByteArray ProgramUpdateTestRead(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ProgramUpdateTestWrite(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void Copy(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString() << " -> " << to.toStdString();
    QFile::setPermissions(to, QFile::permissions(from));
}

QString Quoted(QString s) { return "'" + s.replace("\\", "\\\\").replace("'", "\\'") + "'"; }

// The built program with its version strings changed to another of the same length, as the
// next release would carry them.
QByteArray NextRelease(const QByteArray& program, const QByteArray& own, const QByteArray& next) {
    QByteArray out = program;
    out.replace("orvat-file-version " + own + '\0', "orvat-file-version " + next + '\0');
    out.replace('\0' + own + '\0', '\0' + next + '\0');
    return out;
}

// A version as long as own, above it (step 1) or below it (step -1): the release is the built
// program with its version strings replaced in place. The part changed is the last one that can
// change without the length; the parts after it take the rest of the length, lowest above and
// highest below ("1.0.9" gives "1.1.0" and "0.9.9"). Empty when there is none.
QString SameLengthVersion(const QString& own, int step) {
    const QStringList parts = own.split('.');
    for (int i = int(parts.size()) - 1; i >= 0; --i) {
        const int changed = parts[i].toInt() + step;
        if (changed < 0) continue;
        QStringList v = parts.mid(0, i);
        v << QString::number(changed);
        const int later = int(parts.size()) - 1 - i;
        const int digits = int(own.size()) - int(v.join('.').size()) - later;
        if (digits < later || (later == 0 && digits != 0)) continue;
        for (int k = 0; k < later; ++k) {
            const int width = k == later - 1 ? digits - (later - 1) : 1;
            v << (step > 0 ? (width == 1 ? QStringLiteral("0") : "1" + QString(width - 1, '0')) : QString(width, '9'));
        }
        return v.join('.');
    }
    return {};
}

QString RunCommand(const QString& command, const QString& folder, const QString& home, int* code) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("bash", {"-euc", command});
    p.waitForFinished(120000);
    *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

// The commands of docs/release.md that start with prefix, as the page writes them.
QStringList PageCommands(const QString& prefix) {
    QStringList found;
    for (const QString& line : QString::fromUtf8(ProgramUpdateTestRead(TestEnv::Get().SourceDir() + "/docs/release.md")).split('\n'))
        if (line.trimmed().startsWith(prefix)) found << line.trimmed();
    return found;
}

class ProgramUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(dir_.isValid());
        own_ = ORVAT_VERSION;
        const QStringList n = own_.split('.');
        ASSERT_EQ(n.size(), 3);
        next_ = SameLengthVersion(own_, 1);
        older_ = SameLengthVersion(own_, -1);
        ASSERT_FALSE(next_.isEmpty() || older_.isEmpty()) << "no versions around " << own_.toStdString();
        ASSERT_LT(QVersionNumber::fromString(older_), QVersionNumber::fromString(own_));
        ASSERT_LT(QVersionNumber::fromString(own_), QVersionNumber::fromString(next_));

        // The central and the customer database.
        made_ = testsupport::MakeScratchDatabases({{"meta", "e2emeta"}, {"customer", "e2ecust"}});
        const testsupport::ScratchDatabase& meta = *made_[0];
        const testsupport::ScratchDatabase& customer = *made_[1];
        metaUser_ = meta.Name() + "_v";
        const QString custUser = customer.Name() + "_u";
        metaPw_ = "m-" + QString::number(QRandomGenerator::global()->generate64(), 16);
        const QString custPw = "c-" + QString::number(QRandomGenerator::global()->generate64(), 16);
        meta.CreateUser(metaUser_, metaPw_, "SELECT");
        customer.CreateUser(custUser, custPw, "ALL");
        customer.CreateUser(custUser + "_RO", custPw, "SELECT");
        scratch_ = QString("e2e-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
        account_ = ProgramUpdateTestEnv("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/";
        meta.Exec(QString("INSERT INTO accounts (AccountRef, DBNaam, DBUser, DBPassword, Admin) VALUES ('acme', %1, %2, %3, 0);"
                          "INSERT INTO syspar (FtpHost, FtpPort, FtpDir, FtpUser, FtpPW) VALUES (%4, %5, %6, %7, %8)")
                      .arg(Quoted(customer.Name()), Quoted(custUser), Quoted(custPw), Quoted(ProgramUpdateTestEnv("ORVAT_SFTP_HOST")),
                           ProgramUpdateTestEnv("ORVAT_SFTP_PORT"), Quoted(scratch_ + "/"), Quoted(ProgramUpdateTestEnv("ORVAT_SFTP_USER")),
                           Quoted(ProgramUpdateTestEnv("ORVAT_SFTP_PASSWORD"))));
        customer.Exec("alter table syspar add column if not exists MajorNr INT NULL, add column if not exists MinorNr "
                      "INT NULL, add column if not exists ReleaseNr INT NULL");

        // Once: the signing key, by the page's command.
        home_ = dir_.filePath("home");
        ASSERT_TRUE(QDir().mkpath(home_));
        const QStringList keygen = PageCommands("scripts/sign-update keygen ");
        ASSERT_EQ(keygen.size(), 1);
        int code = 0;
        const QString said = RunCommand(keygen[0], Workspace("keys"), home_, &code);
        ASSERT_EQ(code, 0) << keygen[0].toStdString() << ": " << said.toStdString();
        keyLine_ = said.trimmed().section("PublicKey=", 1);
        ASSERT_FALSE(keyLine_.isEmpty()) << said.toStdString();
        install_ = dir_.filePath("Mijn orvat") + "/";
    }
    void TearDown() override {
        if (!install_.isEmpty()) {
            sys::EndProcessesRunningFile(install_ + "orvat", 3000);
            sys::EndProcessesRunningFile(install_ + "orvat_update", 3000);
        }
        if (!scratch_.isEmpty()) QDir(account_).removeRecursively();
    }

    // A folder to run the page's commands in: scripts/ as in the source tree.
    QString Workspace(const QString& name) {
        const QString folder = dir_.filePath("work-" + name);
        QDir().mkpath(folder);
        QFile::link(TestEnv::Get().SourceDir() + "/scripts", folder + "/scripts");
        return folder;
    }

    // The built program and updater with their version strings changed to another of the same
    // length, as that release would carry them.
    QByteArray ProgramOf(const QString& version) const {
        return NextRelease(ProgramUpdateTestRead(ORVAT_PROGRAM_BINARY), own_.toLatin1(), version.toLatin1());
    }
    QByteArray UpdaterOf(const QString& version) const {
        return NextRelease(ProgramUpdateTestRead(ORVAT_UPDATE_BINARY), own_.toLatin1(), version.toLatin1());
    }
    static QByteArray LibraryOf(const QString& version) { return "library of " + version.toLatin1(); }

    // A release of version made by step 3 of the page, exactly as written, on a build folder as
    // the build makes it (with a library of the set beside it); its programs/ folder.
    QString MakeRelease(const QString& version) {
        const QString work = Workspace(version);
        const QString build = work + "/build-release/";
        ProgramUpdateTestWrite(build + "app/orvat", ProgramOf(version));
        QFile::setPermissions(build + "app/orvat", QFile::permissions(ORVAT_PROGRAM_BINARY));
        ProgramUpdateTestWrite(build + "updater/orvat_update", UpdaterOf(version));
        QFile::setPermissions(build + "updater/orvat_update", QFile::permissions(ORVAT_UPDATE_BINARY));
        ProgramUpdateTestWrite(build + "libextra.so", LibraryOf(version));
        const QStringList release = PageCommands("scripts/sign-update release ");
        EXPECT_EQ(release.size(), 1);
        QString command = release.value(0);
        EXPECT_TRUE(command.contains(" X.Y.Z ") && command.endsWith(" [FILE ...]")) << command.toStdString();
        command.replace(" X.Y.Z ", " " + version + " ").replace(" [FILE ...]", " build-release/libextra.so");
        int code = 0;
        const QString said = RunCommand(command, work, home_, &code);
        EXPECT_EQ(code, 0) << command.toStdString() << ": " << said.toStdString();
        return work + "/out/programs";
    }

    // Step 4: the release into the account's folder; common/ and setup/ replaced as a whole.
    void Publish(const QString& programs, const QStringList& parts = {"version", "common", "setup"}) {
        const QDir update(programs + "/update");
        for (const QString& name : update.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString kind = name.startsWith("version_") ? "version" : name;
            if (!parts.contains(kind)) continue;
            const QString target = account_ + "programs/update/" + name;
            QDir(target).removeRecursively();
            QDir().mkpath(target);
            for (const QString& f : QDir(update.filePath(name)).entryList(QDir::Files))
                ASSERT_NO_FATAL_FAILURE(Copy(update.filePath(name) + "/" + f, target + "/" + f));
        }
    }

    void AskFor(const QString& version) {
        const QStringList n = version.split('.');
        made_[1]->Exec("update syspar set MajorNr=" + n[0] + ", MinorNr=" + n[1] + ", ReleaseNr=" + n[2]);
    }

    // The installation: the program of this version, its settings, certificates and account file.
    void Install(const QByteArray& program) {
        QDir(install_).removeRecursively();
        ASSERT_NO_FATAL_FAILURE(ProgramUpdateTestWrite(install_ + "orvat", program));
        QFile::setPermissions(install_ + "orvat", QFile::permissions(ORVAT_PROGRAM_BINARY));
        ASSERT_NO_FATAL_FAILURE(Copy(ProgramUpdateTestEnv("ORVAT_DB_CA"), install_ + "certificates/ca-cert-orvat.pem"));
        ASSERT_NO_FATAL_FAILURE(Copy(ProgramUpdateTestEnv("ORVAT_DB_CLIENT_CERT"), install_ + "certificates/client-cert-orvat.pem"));
        ASSERT_NO_FATAL_FAILURE(Copy(ProgramUpdateTestEnv("ORVAT_DB_CLIENT_KEY"), install_ + "certificates/client-key-orvat.pem"));
        ASSERT_NO_FATAL_FAILURE(ProgramUpdateTestWrite(install_ + "certificates/account.dat", "acme\n\n"));
        ASSERT_NO_FATAL_FAILURE(ProgramUpdateTestWrite(install_ + "orvat.ini",
                                      QString("[Server]\nHost=%1\nPort=%2\nMetaDatabase=%3\nMetaUser=%4\n[Security]\n"
                                              "MetaPassword=%5\nPasswordSalt=e2e-salt-0123456789-0123456789-0123\n"
                                              "[Updater]\nMetaUser=%4\nMetaPassword=%5\n[Update]\nPublicKey=%6\n"
                                              "[SFTP]\nHostKey=%7\n")
                                          .arg(ProgramUpdateTestEnv("ORVAT_DB_HOST"), ProgramUpdateTestEnv("ORVAT_DB_PORT"), made_[0]->Name(), metaUser_,
                                               metaPw_, keyLine_, TestEnv::Get().SftpHostKey())
                                          .toUtf8()));
    }
    // The updater of a release's common/ beside the program, as the housekeeping leaves it.
    void InstallUpdater(const QString& programs) {
        const QString common = programs + "/update/common/";
        ASSERT_NO_FATAL_FAILURE(Copy(common + "orvat_update", install_ + "orvat_update"));
        ASSERT_NO_FATAL_FAILURE(Copy(common + "manifest", install_ + "orvat_update.manifest"));
        ASSERT_NO_FATAL_FAILURE(Copy(common + "manifest.sig", install_ + "orvat_update.manifest.sig"));
    }

    // The program, started from its folder as a shortcut does; it runs on in the background.
    void StartProgram() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("ORVAT_INSTALL_DIR");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Start-up marks into the output: the new version's "TFUpdate.Run" says it decided on no update.
        env.insert("ORVAT_STARTUP_TRACE", "1");
        program_.setProcessEnvironment(env);
        program_.setWorkingDirectory(install_);
        // A file, not a pipe: the updater and the new version inherit it and outlive this process object.
        program_.setProcessChannelMode(QProcess::MergedChannels);
        program_.setStandardOutputFile(dir_.filePath("output.txt"));
        program_.start(install_ + "orvat", {});
        ASSERT_TRUE(program_.waitForStarted(20000));
    }
    QString Output() const { return QString::fromUtf8(ProgramUpdateTestRead(dir_.filePath("output.txt"))); }
    bool WaitForOutput(const QString& mark, int ms = 60000) const {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && !Output().contains(mark)) QThread::msleep(50);
        return Output().contains(mark);
    }
    QStringList SysLog() const {
        QStringList rows;
        try {
            auto link = testsupport::OpenDb(made_[1]->Name());
            for (const auto& row : link->Execute("select Cat, Mess from syslog order by Ident").rows)
                rows << row.value(0).toString() + " " + row.value(1).toString();
        } catch (const std::exception& e) {
            rows << e.what();
        }
        return rows;
    }
    QStringList WaitForSysLog(const QString& part, int ms = 60000) const {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && SysLog().filter(part).isEmpty()) QThread::msleep(200);
        return SysLog().filter(part);
    }
    // What the programs wrote, for a failure's report.
    std::string Logs() const {
        return ("output:\n" + Output() + "\nlocal log:\n" + QString::fromUtf8(ProgramUpdateTestRead(install_ + "orvat_log.txt")) +
                "\nsyslog:\n" + SysLog().join('\n'))
            .toStdString();
    }
    // Waits until the program file is program and runs.
    bool WaitForRunning(const QByteArray& program, int ms = 90000) const {
        // The program file is tens of megabytes and this asks ten times a second: it is read
        // again only when its size or times say it changed (the updater renames a new file
        // into place).
        QList<qint64> seen;
        bool same = false;
        const auto installed = [&] {
            const QFileInfo info(install_ + "orvat");
            const QList<qint64> stamp{info.exists() ? info.size() : -1,
                                      info.lastModified().toMSecsSinceEpoch(),
                                      info.metadataChangeTime().toMSecsSinceEpoch()};
            if (stamp != seen) {
                seen = stamp;
                same = info.size() == program.size() && ProgramUpdateTestRead(install_ + "orvat") == program;
            }
            return same;
        };
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && (!installed() || sys::ProcessesRunningFile(install_ + "orvat").isEmpty()))
            QThread::msleep(100);
        return installed() && !sys::ProcessesRunningFile(install_ + "orvat").isEmpty();
    }
    QStringList UpdateFolder() const {
        return QDir(install_ + "update").entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir_;
    std::vector<std::unique_ptr<testsupport::ScratchDatabase>> made_;
    QString own_, next_, older_, metaUser_, metaPw_, scratch_, account_, home_, keyLine_, install_;
    QProcess program_;
};

// The releases the tests make must be made for whatever version is built, not only 1.0.0.
TEST(ProgramUpdateVersions, AVersionAboveAndBelowOfTheSameLength) {
    struct Case {
        const char *own, *above, *below;
    };
    const Case cases[] = {
        {"1.0.0", "1.0.1", "0.9.9"},   {"1.0.9", "1.1.0", "1.0.8"},    {"1.9.9", "2.0.0", "1.9.8"},
        {"1.0.10", "1.0.11", "0.9.99"}, {"2.10.0", "2.10.1", "2.9.99"}, {"0.0.0", "0.0.1", ""},
        {"9.9.9", "", "9.9.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        EXPECT_EQ(SameLengthVersion(c.own, 1), c.above);
        EXPECT_EQ(SameLengthVersion(c.own, -1), c.below);
    }
}

TEST_F(ProgramUpdate, TheProgramHandsOverAndTheNewVersionStarts) {
    ASSERT_NO_FATAL_FAILURE(Publish(MakeRelease(next_)));
    ASSERT_FALSE(HasFailure());
    AskFor(next_);
    // No updater yet: the start-up housekeeping fetches it from the common area.
    ASSERT_NO_FATAL_FAILURE(Install(ProgramUpdateTestRead(ORVAT_PROGRAM_BINARY)));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const bool ended = program_.waitForFinished(120000);
    if (!ended) program_.kill();
    ASSERT_TRUE(ended) << "the program did not end; " << Output().toStdString();
    // It ends itself with code 1, unless the updater's request to end comes first.
    EXPECT_TRUE((program_.exitStatus() == QProcess::NormalExit && program_.exitCode() == 1) ||
                (program_.exitStatus() == QProcess::CrashExit && program_.exitCode() == SIGTERM))
        << program_.exitStatus() << " " << program_.exitCode() << Output().toStdString();

    // The updater replaces the program file and starts the new version.
    const QByteArray next = ProgramOf(next_);
    ASSERT_TRUE(WaitForRunning(next)) << "the new version did not start; " << Logs();
    EXPECT_TRUE(QFileInfo(install_ + "orvat").isExecutable());
    // The whole set arrived: the library beside the program. The housekeeping fetched the
    // updater of the common area with its manifest, the update folder holds only the program
    // file (and the version the database asks for), and nothing of the replacement stays beside
    // the program.
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "libextra.so"), LibraryOf(next_));
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat_update"), UpdaterOf(next_));
    EXPECT_TRUE(QFileInfo(install_ + "orvat_update").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(install_ + "orvat_update.manifest"));
    EXPECT_EQ(UpdateFolder(), (QStringList{".database-version", "orvat"}));
    for (const QString& name : QDir(install_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();

    // The new version asks for no further update: past its update check it keeps running (at
    // the login) and no updater comes back once the one that started it has ended.
    ASSERT_TRUE(WaitForOutput(" TFUpdate.Run\n")) << Logs();
    QDeadlineTimer updaterGone(20000);
    while (!updaterGone.hasExpired() && !sys::ProcessesRunningFile(install_ + "orvat_update").isEmpty()) QThread::msleep(50);
    EXPECT_TRUE(sys::ProcessesRunningFile(install_ + "orvat_update").isEmpty());
    QThread::msleep(500);
    EXPECT_FALSE(sys::ProcessesRunningFile(install_ + "orvat").isEmpty()) << Logs();
    EXPECT_TRUE(sys::ProcessesRunningFile(install_ + "orvat_update").isEmpty());
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat"), next);
}

// An old signed updater left in common/ (one from before the refusal of older sets) is not put
// in place of the newer one, and the refusal is logged; the update is made by the updater in place.
TEST_F(ProgramUpdate, AnOlderUpdaterOnTheFileServerIsNotInstalled) {
    const QString ownRelease = MakeRelease(own_), oldRelease = MakeRelease(older_);
    ASSERT_NO_FATAL_FAILURE(Publish(MakeRelease(next_)));
    ASSERT_NO_FATAL_FAILURE(Publish(oldRelease, {"common"}));
    ASSERT_FALSE(HasFailure());
    AskFor(next_);
    ASSERT_NO_FATAL_FAILURE(Install(ProgramUpdateTestRead(ORVAT_PROGRAM_BINARY)));
    ASSERT_NO_FATAL_FAILURE(InstallUpdater(ownRelease));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitForRunning(ProgramOf(next_))) << Logs();
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat_update"), UpdaterOf(own_));
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat_update.manifest"), ProgramUpdateTestRead(ownRelease + "/update/common/manifest"));
    const QStringList refused = WaitForSysLog("<TFPrepare.FetchUpdater>");
    ASSERT_EQ(refused.size(), 1) << Logs();
    EXPECT_EQ(refused[0], "1 <TFPrepare.FetchUpdater>: version " + older_ + " of the updater is older than " + own_ +
                              " and was not asked for; the updater is kept");
}

// Going back as the page says, with the older release's updater in common/: the customer
// database asks for exactly that version, so the housekeeping takes the older updater, the
// program hands over to it and it installs the older set.
TEST_F(ProgramUpdate, TheVersionTheDatabaseAsksForIsInstalledWithItsOwnUpdater) {
    const QString ownRelease = MakeRelease(own_);
    ASSERT_NO_FATAL_FAILURE(Publish(MakeRelease(next_)));
    ASSERT_NO_FATAL_FAILURE(Publish(MakeRelease(older_)));
    ASSERT_FALSE(HasFailure());
    AskFor(older_);
    ASSERT_NO_FATAL_FAILURE(Install(ProgramUpdateTestRead(ORVAT_PROGRAM_BINARY)));
    ASSERT_NO_FATAL_FAILURE(InstallUpdater(ownRelease));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitForRunning(ProgramOf(older_))) << Logs();
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "libextra.so"), LibraryOf(older_));
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat_update"), UpdaterOf(older_));
    ASSERT_TRUE(WaitForOutput(" TFUpdate.Run\n")) << Logs();
    EXPECT_TRUE(SysLog().filter("<TFPrepare.FetchUpdater>").isEmpty()) << Logs();
    EXPECT_TRUE(SysLog().filter("<TFUpdate.ReplaceProg>").isEmpty()) << Logs();
    EXPECT_FALSE(ProgramUpdateTestRead(install_ + "orvat_log.txt").contains("refused")) << Logs();
}

// An updater older than the program is not run: the program stays as it is, says so and logs it.
TEST_F(ProgramUpdate, AnUpdaterOlderThanTheProgramIsNotRun) {
    const QString oldRelease = MakeRelease(older_);
    ASSERT_NO_FATAL_FAILURE(Publish(MakeRelease(next_)));
    ASSERT_NO_FATAL_FAILURE(Publish(oldRelease, {"common"}));
    ASSERT_FALSE(HasFailure());
    AskFor(next_);
    ASSERT_NO_FATAL_FAILURE(Install(ProgramUpdateTestRead(ORVAT_PROGRAM_BINARY)));
    ASSERT_NO_FATAL_FAILURE(InstallUpdater(oldRelease));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const QStringList refused = WaitForSysLog("<TFUpdate.ReplaceProg>");
    ASSERT_EQ(refused.size(), 1) << Logs();
    EXPECT_EQ(refused[0], "1 <TFUpdate.ReplaceProg>: version " + older_ + " of the updater is older than " + own_ +
                              " and was not asked for; the program goes on");
    // The program waits at its notice; nothing was replaced and no updater runs.
    EXPECT_FALSE(program_.waitForFinished(1000));
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat"), ProgramUpdateTestRead(ORVAT_PROGRAM_BINARY));
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat_update"), UpdaterOf(older_));
    EXPECT_TRUE(sys::ProcessesRunningFile(install_ + "orvat_update").isEmpty());
}

// The reinstall (the updater without arguments) puts the whole set of setup/ in place, and refuses
// an older set than the program in place unless the customer database asked for exactly it.
TEST_F(ProgramUpdate, TheReinstallPutsTheWholeSetInPlaceAndRefusesAnOlderOne) {
    const QString oldRelease = MakeRelease(older_);
    ASSERT_NO_FATAL_FAILURE(Publish(MakeRelease(next_)));
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(Install(ProgramUpdateTestRead(ORVAT_PROGRAM_BINARY)));
    ASSERT_NO_FATAL_FAILURE(ProgramUpdateTestWrite(install_ + "libextra.so", "library of the installation"));
    const auto reinstall = [&] {
        ui::ScriptedMessages messages;
        messages.AnswerAll(ui::mrOk);
        messages.Expect(ui::MessageKind::Confirmation, TFSetUp::Question(), ui::mrYes);
        updater::TFMetaData meta(TFInstallSettings::LoadFile(install_ + "orvat.ini"), install_);
        TFSetUp setUp;
        setUp.AppDirOverride = install_;
        setUp.Meta = &meta;
        setUp.ReconnectPauseMs = 0;
        setUp.SetUp();
        QStringList shown;
        for (const ui::ShownMessage& m : messages.Shown().mid(1)) shown << m.text;
        return shown;
    };
    EXPECT_EQ(reinstall(), QStringList{}) << Logs();
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat"), ProgramOf(next_));
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "libextra.so"), LibraryOf(next_));
    EXPECT_TRUE(QFileInfo(install_ + "orvat").isExecutable());

    // The older release's setup/ on the server: refused, with the set in place kept.
    ASSERT_NO_FATAL_FAILURE(Publish(oldRelease, {"setup"}));
    EXPECT_EQ(reinstall(), QStringList{TFSetUp::ErrorPrefix() + TFSetUp::OlderText(older_, next_)});
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat"), ProgramOf(next_));
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "libextra.so"), LibraryOf(next_));
    EXPECT_TRUE(ProgramUpdateTestRead(install_ + "orvat_log.txt").contains("reinstall refused: version " + older_.toLatin1()));

    // The customer database asks for it: the program notes that at its start, and the
    // reinstall then takes the older set.
    AskFor(older_);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitForOutput(" TFPrepare.Start\n")) << Logs();
    QDeadlineTimer noted(60000);
    while (!noted.hasExpired() && ProgramUpdateTestRead(install_ + "update/.database-version") != older_.toLatin1() + "\n") QThread::msleep(100);
    ASSERT_EQ(ProgramUpdateTestRead(install_ + "update/.database-version"), older_.toLatin1() + "\n") << Logs();
    sys::EndProcessesRunningFile(install_ + "orvat", 3000);
    sys::EndProcessesRunningFile(install_ + "orvat_update", 3000);
    program_.waitForFinished(5000);
    EXPECT_EQ(reinstall(), QStringList{}) << Logs();
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat"), ProgramOf(older_));
    EXPECT_EQ(ProgramUpdateTestRead(install_ + "libextra.so"), LibraryOf(older_));
}

// Stopped during the clean-up of an install (after the last file took its place, or after the
// replacement but before the update folder was emptied): the next start finishes it and the
// update folder keeps only the program file, as after a whole install.
TEST_F(ProgramUpdate, AfterAStopDuringTheCleanUpTheStartEmptiesTheUpdateFolder) {
    const QString release = MakeRelease(next_);
    ASSERT_NO_FATAL_FAILURE(Publish(release));
    ASSERT_FALSE(HasFailure());
    AskFor(next_);
    for (const QString stopAt : {"replaced orvat", "done"}) {
        SCOPED_TRACE(stopAt.toStdString());
        ASSERT_NO_FATAL_FAILURE(Install(ProgramUpdateTestRead(ORVAT_PROGRAM_BINARY)));
        const QString set = release + "/update/version_" + QString(next_).replace('.', '_') + "/";
        for (const QString& f : QDir(set).entryList(QDir::Files))
            ASSERT_NO_FATAL_FAILURE(Copy(set + f, install_ + "update/" + f));
        EXPECT_EQ(updater::InstallUpdate({install_, install_ + "update/", "orvat", keyLine_,
                                          [&](const QString& step) { return step != stopAt; },
                                          TFCvsComProc::GetFileVersion(install_ + "orvat"), {}}),
                  QStringList{});
        EXPECT_EQ(ProgramUpdateTestRead(install_ + "orvat"), ProgramOf(next_));
        EXPECT_TRUE(QFileInfo::exists(install_ + "update/libextra.so"));
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_TRUE(WaitForOutput(" TFUpdate.Run\n")) << Logs();
        EXPECT_EQ(UpdateFolder(), (QStringList{".database-version", "orvat"})) << Logs();
        EXPECT_EQ(ProgramUpdateTestRead(install_ + "update/orvat"), ProgramOf(next_));
        EXPECT_EQ(ProgramUpdateTestRead(install_ + "libextra.so"), LibraryOf(next_));
        EXPECT_FALSE(QFileInfo::exists(updater::JournalFile(install_)));
        for (const QString& name : QDir(install_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
        sys::EndProcessesRunningFile(install_ + "orvat", 3000);
        program_.waitForFinished(5000);
    }
}

}  // namespace
