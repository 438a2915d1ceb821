// The whole update chain with the real programs: the next release laid out and signed on the
// file server by scripts/sign-update, and a scratch installation of the built "orvat" (without
// its updater) against the test MariaDB and sshd; the customer database asks for the next
// version. The program's housekeeping fetches the updater, the update check fetches the set of
// two files and hands over, the updater replaces both and the new version starts (and stays: it
// asks for no further update).
#include "platform/sys/program_processes.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

namespace {

using testsupport::TestEnv;

QString Env(const char* key) { return TestEnv::Get().Value(key); }

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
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

TEST(ProgramUpdate, TheProgramHandsOverAndTheNewVersionStarts) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ORVAT_REQUIRE_SERVICE("sftp");
    const QStringList own = QString(ORVAT_VERSION).split('.');
    ASSERT_EQ(own.size(), 3);
    const QString nextVersion = own[0] + "." + own[1] + "." + QString::number(own[2].toInt() + 1);
    if (nextVersion.size() != QString(ORVAT_VERSION).size()) GTEST_SKIP() << "the next version is longer";

    // The central and the customer database.
    const auto made = testsupport::MakeScratchDatabases({{"meta", "e2emeta"}, {"customer", "e2ecust"}});
    const testsupport::ScratchDatabase& meta = *made[0];
    const testsupport::ScratchDatabase& customer = *made[1];
    const QString metaUser = meta.Name() + "_v", custUser = customer.Name() + "_u";
    const QString metaPw = "m-" + QString::number(QRandomGenerator::global()->generate64(), 16);
    const QString custPw = "c-" + QString::number(QRandomGenerator::global()->generate64(), 16);
    meta.CreateUser(metaUser, metaPw, "SELECT");
    customer.CreateUser(custUser, custPw, "ALL");
    customer.CreateUser(custUser + "_RO", custPw, "SELECT");
    const QString scratch = QString("e2e-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
    meta.Exec(QString("INSERT INTO accounts (AccountRef, DBNaam, DBUser, DBPassword, Admin) VALUES ('acme', %1, %2, %3, 0);"
                      "INSERT INTO syspar (FtpHost, FtpPort, FtpDir, FtpUser, FtpPW) VALUES (%4, %5, %6, %7, %8)")
                  .arg(Quoted(customer.Name()), Quoted(custUser), Quoted(custPw), Quoted(Env("ORVAT_SFTP_HOST")),
                       Env("ORVAT_SFTP_PORT"), Quoted(scratch + "/"), Quoted(Env("ORVAT_SFTP_USER")),
                       Quoted(Env("ORVAT_SFTP_PASSWORD"))));
    customer.Exec("alter table syspar add column if not exists MajorNr INT NULL, add column if not exists MinorNr INT "
                  "NULL, add column if not exists ReleaseNr INT NULL;"
                  "update syspar set MajorNr=" + own[0] + ", MinorNr=" + own[1] + ", ReleaseNr=" + nextVersion.section('.', 2));

    // The release as a maintainer makes it: a signing key, the next version's build with a
    // library beside the program, and the update area laid out and signed by the release tool.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = TestEnv::Get().SourceDir() + "/scripts/sign-update";
    const auto tool = [&](const QStringList& args) {
        QProcess p;
        p.start(script, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << ": " << p.readAllStandardError().constData();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString keyLine = tool({"keygen", dir.filePath("keys")}).trimmed().section("PublicKey=", 1);
    ASSERT_FALSE(keyLine.isEmpty());
    const QString build = dir.filePath("build") + "/";
    const QByteArray next = NextRelease(Read(ORVAT_PROGRAM_BINARY), QByteArray(ORVAT_VERSION), nextVersion.toLatin1());
    ASSERT_NE(next, Read(ORVAT_PROGRAM_BINARY));
    ASSERT_NO_FATAL_FAILURE(Write(build + "orvat", next));
    ASSERT_NO_FATAL_FAILURE(Copy(ORVAT_UPDATE_BINARY, build + "orvat_update"));
    ASSERT_NO_FATAL_FAILURE(Write(dir.filePath("libextra.so"), "library of " + nextVersion.toLatin1()));
    struct Cleanup {
        QString folder;
        ~Cleanup() { QDir(folder).removeRecursively(); }
    } cleanup{Env("ORVAT_SFTP_ROOT") + "/" + scratch};
    tool({"release", dir.filePath("keys/update-signing.key"), nextVersion, build, Env("ORVAT_SFTP_ROOT") + "/" + scratch,
          dir.filePath("libextra.so")});
    ASSERT_FALSE(HasFailure());

    // The installation: the program of this version, its settings, certificates and account
    // file; no updater yet: the start-up housekeeping fetches it from the common area.
    const QString install = dir.filePath("Mijn orvat") + "/";
    ASSERT_NO_FATAL_FAILURE(Copy(ORVAT_PROGRAM_BINARY, install + "orvat"));
    ASSERT_NO_FATAL_FAILURE(Copy(Env("ORVAT_DB_CA"), install + "certificates/ca-cert-orvat.pem"));
    ASSERT_NO_FATAL_FAILURE(Copy(Env("ORVAT_DB_CLIENT_CERT"), install + "certificates/client-cert-orvat.pem"));
    ASSERT_NO_FATAL_FAILURE(Copy(Env("ORVAT_DB_CLIENT_KEY"), install + "certificates/client-key-orvat.pem"));
    ASSERT_NO_FATAL_FAILURE(Write(install + "certificates/account.dat", "acme\n\n"));
    ASSERT_NO_FATAL_FAILURE(Write(install + "orvat.ini",
                                  QString("[Server]\nHost=%1\nPort=%2\nMetaDatabase=%3\nMetaUser=%4\n[Security]\n"
                                          "MetaPassword=%5\nPasswordSalt=e2e-salt-0123456789-0123456789-0123\n[Update]\nPublicKey=%6\n"
                                          "[SFTP]\nHostKey=%7\n")
                                      .arg(Env("ORVAT_DB_HOST"), Env("ORVAT_DB_PORT"), meta.Name(), metaUser, metaPw,
                                           keyLine, TestEnv::Get().SftpHostKey())
                                      .toUtf8()));

    struct EndAll {
        QString install;
        ~EndAll() {
            sys::EndProcessesRunningFile(install + "orvat", 3000);
            sys::EndProcessesRunningFile(install + "orvat_update", 3000);
        }
    } endAll{install};

    // The program, started from its folder as a shortcut does.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("ORVAT_INSTALL_DIR");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Start-up marks into the output: the new version's "TFUpdate.Run" says it decided on no update.
    env.insert("ORVAT_STARTUP_TRACE", "1");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(install);
    // A file, not a pipe: the updater and the new version inherit it and outlive this process object.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(dir.filePath("output.txt"));
    program.start(install + "orvat", {});
    ASSERT_TRUE(program.waitForStarted(20000));
    const bool ended = program.waitForFinished(120000);
    const QString output = QString::fromUtf8(Read(dir.filePath("output.txt")));
    if (!ended) program.kill();
    ASSERT_TRUE(ended) << "the program did not end; " << output.toStdString();
    // It ends itself with code 1, unless the updater's request to end comes first.
    EXPECT_TRUE((program.exitStatus() == QProcess::NormalExit && program.exitCode() == 1) ||
                (program.exitStatus() == QProcess::CrashExit && program.exitCode() == SIGTERM))
        << program.exitStatus() << " " << program.exitCode() << output.toStdString();
    // What the programs wrote to the system log, for a failure's report.
    const auto logs = [&] {
        QString text = "output:\n" + QString::fromUtf8(Read(dir.filePath("output.txt"))) + "\nlocal log:\n" + QString::fromUtf8(Read(install + "orvat_log.txt")) + "\nsyslog:\n";
        try {
            auto link = testsupport::OpenDb(customer.Name());
            for (const auto& row : link->Execute("select Cat, Mess from syslog order by Ident").rows)
                text += row.value(0).toString() + " " + row.value(1).toString() + "\n";
        } catch (const std::exception& e) {
            text += e.what();
        }
        return text.toStdString();
    };

    // The updater replaces the program file and starts the new version.
    QDeadlineTimer deadline(90000);
    while (!deadline.hasExpired() &&
           (Read(install + "orvat") != next || sys::ProcessesRunningFile(install + "orvat").isEmpty()))
        QThread::msleep(100);
    ASSERT_EQ(Read(install + "orvat"), next) << logs();
    EXPECT_TRUE(QFileInfo(install + "orvat").isExecutable());
    ASSERT_FALSE(sys::ProcessesRunningFile(install + "orvat").isEmpty()) << "the new version did not start; " << logs();
    // The whole set arrived: the library beside the program. The housekeeping fetched the
    // updater of the common area with its manifest, the update folder holds only the program
    // file, and nothing of the replacement stays beside the program.
    EXPECT_EQ(Read(install + "libextra.so"), "library of " + nextVersion.toLatin1());
    EXPECT_EQ(Read(install + "orvat_update"), Read(ORVAT_UPDATE_BINARY));
    EXPECT_TRUE(QFileInfo(install + "orvat_update").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(install + "orvat_update.manifest"));
    EXPECT_EQ(QDir(install + "update").entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"orvat"});
    for (const QString& name : QDir(install).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();

    // The new version asks for no further update: past its update check it keeps running (at
    // the login) and no updater comes back once the one that started it has ended.
    QDeadlineTimer checked(60000);
    while (!checked.hasExpired() && !Read(dir.filePath("output.txt")).contains(" TFUpdate.Run\n")) QThread::msleep(50);
    ASSERT_TRUE(Read(dir.filePath("output.txt")).contains(" TFUpdate.Run\n")) << logs();
    QDeadlineTimer updaterGone(20000);
    while (!updaterGone.hasExpired() && !sys::ProcessesRunningFile(install + "orvat_update").isEmpty()) QThread::msleep(50);
    EXPECT_TRUE(sys::ProcessesRunningFile(install + "orvat_update").isEmpty());
    QThread::msleep(500);
    EXPECT_FALSE(sys::ProcessesRunningFile(install + "orvat").isEmpty()) << logs();
    EXPECT_TRUE(sys::ProcessesRunningFile(install + "orvat_update").isEmpty());
    EXPECT_EQ(Read(install + "orvat"), next);
}

}  // namespace
