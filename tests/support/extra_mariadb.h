// A private MariaDB server for tests that must stop and start a database server: the shared test
// server is never restarted (other tests use it). It runs on a free loopback port of its own with
// the shared test certificates (TLS required, client certificates), so the program connects to
// it exactly as to the shared one, and keeps its data across a restart.
#pragma once

#include "tests/support/loopback_ports.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>


#include <unistd.h>

#include <memory>

namespace testsupport {

class ExtraMariadb {
public:
    // Makes a fresh data folder and starts the server; check Running() and Error().
    ExtraMariadb() {
        port_ = FreeLoopbackPort();
        if (!dir_.isValid() || port_ <= 0) {
            error_ = QStringLiteral("no scratch folder or free port");
            return;
        }
        if (Install()) Start();
    }
    ~ExtraMariadb() { Stop(); }
    ExtraMariadb(const ExtraMariadb&) = delete;
    ExtraMariadb& operator=(const ExtraMariadb&) = delete;

    bool Running() const { return process_ && process_->state() == QProcess::Running && LoopbackPortOpen(port_); }
    int Port() const { return port_; }
    QString Host() const { return QStringLiteral("127.0.0.1"); }
    QString Error() const { return error_; }

    // Runs SQL as the server's root over its local socket; false (and Error()) when it fails.
    bool Exec(const QString& sql, const QString& database = {}) {
        QProcess cli;
        QStringList args{"--no-defaults", "-S", Socket(), "-uroot"};
        if (!database.isEmpty()) args << database;
        cli.start("mariadb", args);
        if (!cli.waitForStarted(10000)) return Failed("the mariadb client did not start");
        cli.write(sql.toUtf8());
        cli.closeWriteChannel();
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
            return Failed("SQL failed: " + QString::fromUtf8(cli.readAllStandardError()));
        return true;
    }

    // A clean shutdown, as an administrator's restart would do; waits until the port is free.
    void Stop() {
        if (!process_) return;
        if (process_->state() != QProcess::NotRunning) {
            process_->terminate();
            if (!process_->waitForFinished(60000)) {
                process_->kill();
                process_->waitForFinished(5000);
            }
        }
        process_.reset();
        for (int i = 0; i < 200 && LoopbackPortOpen(port_); ++i) QThread::msleep(50);
    }

    // Starts the server again on the same port with the same data.
    bool Start() {
        if (Running()) return true;
        process_ = std::make_unique<QProcess>();
        // Its messages go to error.log in the data folder.
        process_->setStandardOutputFile(QProcess::nullDevice());
        process_->setStandardErrorFile(QProcess::nullDevice());
        // In the foreground, as a child of the test: this process owns exactly this server.
        process_->start("/usr/sbin/mariadbd", {"--defaults-file=" + Config()});
        if (!process_->waitForStarted(10000)) return Failed("mariadbd did not start");
        for (int i = 0; i < 1200 && process_->state() == QProcess::Running; ++i) {
            if (LoopbackPortOpen(port_) && QFileInfo::exists(Socket())) return true;
            QThread::msleep(50);
        }
        return Failed("mariadbd is not listening, see " + dir_.filePath("error.log"));
    }

private:
    QString Socket() const { return dir_.filePath("mysqld.sock"); }
    QString Config() const { return dir_.filePath("my.cnf"); }

    bool Install() {
        const TestEnv& env = TestEnv::Get();
        // The shared server's certificate and key lie beside the test CA.
        const QDir certs = QFileInfo(env.DbCa()).dir();
        if (env.DbCa().isEmpty() || !certs.exists("server-cert.pem")) return Failed("no test certificates");
        QDir(dir_.path()).mkpath("tmp");
        QFile cfg(Config());
        if (!cfg.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Failed("cannot write my.cnf");
        const QString text = QStringLiteral(
                                 "[mysqld]\ndatadir=%1\nsocket=%2\npid-file=%3\nlog-error=%4\ntmpdir=%5\n"
                                 "port=%6\nbind-address=127.0.0.1\nskip-name-resolve\nrequire_secure_transport=ON\n"
                                 "ssl-ca=%7\nssl-cert=%8\nssl-key=%9\ncharacter-set-server=utf8mb4\n"
                                 "collation-server=utf8mb4_general_ci\n"
                                 "sql_mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,"
                                 "NO_ENGINE_SUBSTITUTION\nskip-log-bin\ninnodb_buffer_pool_size=32M\n"
                                 "innodb_log_file_size=16M\ninnodb_flush_log_at_trx_commit=2\ninnodb_doublewrite=0\n"
                                 // A throwaway server: no waits for the disk, one file for all tables.
                                 "innodb_flush_method=nosync\ninnodb_file_per_table=OFF\n")
                                 .arg(dir_.filePath("data"), Socket(), dir_.filePath("mysqld.pid"),
                                      dir_.filePath("error.log"), dir_.filePath("tmp"))
                                 .arg(port_)
                                 .arg(env.DbCa(), certs.filePath("server-cert.pem"), certs.filePath("server-key.pem"));
        // mariadbd refuses to run as root unless told to.
        cfg.write((::getuid() == 0 ? text + QStringLiteral("user=root\n") : text).toUtf8());
        cfg.close();
        QProcess install;
        install.start("mariadb-install-db", {"--defaults-file=" + Config(), "--auth-root-authentication-method=socket",
                                             "--skip-test-db"});
        if (!install.waitForStarted(10000) || !install.waitForFinished(180000) || install.exitCode() != 0)
            return Failed("mariadb-install-db failed: " + QString::fromUtf8(install.readAllStandardError()));
        return true;
    }

    bool Failed(const QString& why) {
        error_ = why;
        return false;
    }

    QTemporaryDir dir_;
    int port_ = 0;
    QString error_;
    std::unique_ptr<QProcess> process_;
};

}  // namespace testsupport
