// A private sshd for tests that must change a server's host key: it serves the same SFTP account
// as the shared test sshd (which is never restarted, other tests use it), on a free loopback port
// of its own, and can be restarted on that port with a new host key.
#pragma once

#include "tests/support/loopback_ports.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>


#include <memory>

namespace testsupport {

class ExtraSshd {
public:
    // Starts at once with a first host key; check Running() (sshd needs root and the shared
    // account from the env file).
    ExtraSshd() {
        port_ = FreeLoopbackPort();
        if (dir_.isValid() && port_ > 0) Start();
    }
    ~ExtraSshd() { Stop(); }
    ExtraSshd(const ExtraSshd&) = delete;
    ExtraSshd& operator=(const ExtraSshd&) = delete;

    bool Running() const { return process_ && process_->state() == QProcess::Running && LoopbackPortOpen(port_); }
    int Port() const { return port_; }
    QString Host() const { return QStringLiteral("127.0.0.1"); }
    QString Error() const { return error_; }
    // The public key line the server offers now.
    QByteArray PublicKey() const {
        QFile f(KeyPath() + ".pub");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What the server logged so far (its logins among it).
    QByteArray Log() const {
        QFile f(dir_.filePath(QStringLiteral("sshd.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Stops the server; StartAgain starts it on the same port with the same host key.
    void Stop() {
        if (!process_) return;
        if (process_->state() != QProcess::NotRunning) {
            process_->terminate();
            if (!process_->waitForFinished(5000)) {
                process_->kill();
                process_->waitForFinished(2000);
            }
        }
        process_.reset();
        // The port is free again once nothing answers on it.
        for (int i = 0; i < 100 && LoopbackPortOpen(port_); ++i) QThread::msleep(50);
    }
    bool StartAgain() { return Start(); }

    // Stops the server and starts it again on the same port with a newly made host key.
    bool RestartWithNewKey() {
        Stop();
        ++generation_;
        return Start();
    }

private:
    QString KeyPath() const { return dir_.filePath(QStringLiteral("host_ed25519_%1").arg(generation_)); }

    bool Start() {
        const TestEnv& env = TestEnv::Get();
        const QString user = env.Value("ORVAT_SFTP_USER"), root = env.Value("ORVAT_SFTP_ROOT");
        if (user.isEmpty() || root.isEmpty()) return Failed("no SFTP account in the env file");
        if (!QFile::exists(KeyPath()) &&
            QProcess::execute("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-C", "extra", "-f", KeyPath()}) != 0)
            return Failed("ssh-keygen failed");
        const QString config = dir_.filePath("sshd_config");
        QFile cfg(config);
        if (!cfg.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Failed("cannot write sshd_config");
        const QString text = QStringLiteral(
                                 "Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile %3\nUsePAM no\n"
                                 "PasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
                                 "PubkeyAuthentication no\nPermitRootLogin no\nAllowUsers %4\n"
                                 "AuthorizedKeysFile none\nStrictModes no\nX11Forwarding no\n"
                                 "AllowTcpForwarding no\nPermitTunnel no\nSubsystem sftp internal-sftp\n"
                                 "ForceCommand internal-sftp -d %5\n")
                                 .arg(port_)
                                 .arg(KeyPath(), dir_.filePath("sshd.pid"), user, root);
        cfg.write(text.toUtf8());
        cfg.close();
        QDir().mkpath("/run/sshd");
        process_ = std::make_unique<QProcess>();
        // -D: stays in the foreground, so this process owns it and can end exactly it.
        process_->start("/usr/sbin/sshd", {"-D", "-f", config, "-E", dir_.filePath("sshd.log")});
        if (!process_->waitForStarted(5000)) return Failed("sshd did not start");
        for (int i = 0; i < 100 && process_->state() == QProcess::Running; ++i) {
            if (LoopbackPortOpen(port_)) return true;
            QThread::msleep(50);
        }
        return Failed("sshd is not listening, see " + dir_.filePath("sshd.log"));
    }

    bool Failed(const QString& why) {
        error_ = why;
        return false;
    }

    QTemporaryDir dir_;
    int port_ = 0;
    int generation_ = 0;
    QString error_;
    std::unique_ptr<QProcess> process_;
};

}  // namespace testsupport
