// Processes of a program file, found through /proc.
#include "platform/sys/program_processes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace sys {

namespace {

// The real user id of a process from its status file; -1 when it cannot be read.
long RealUid(const QString& pid) {
    QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.startsWith("Uid:")) continue;
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        const long uid = fields.value(0).toLong(&ok);
        return ok ? uid : -1;
    }
    return -1;
}

// The program file a process runs; a file replaced or removed since it started is reported by
// the system with " (deleted)" behind its path.
QString ExePath(const QString& pid) {
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"));
    static const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted)) target.chop(deleted.size());
    return target;
}

QString Canonical(const QString& programFile) {
    const QFileInfo info(programFile);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
    // The file may be gone while a process still runs it: its folder is still canonical.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

bool Alive(qint64 pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return false;
    // A zombie has ended; it only waits for its parent.
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) != "Z";
}

}  // namespace

QList<qint64> ProcessesRunningFile(const QString& programFile) {
    QList<qint64> found;
    if (programFile.isEmpty()) return found;
    const QString wanted = Canonical(programFile);
    const long me = static_cast<long>(::getuid());
    const qint64 self = static_cast<qint64>(::getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        const qint64 id = pid.toLongLong(&numeric);
        if (!numeric || id == self) continue;
        if (RealUid(pid) != me) continue;
        if (ExePath(pid) == wanted && Alive(id)) found << id;
    }
    return found;
}

QList<qint64> AskToEnd(const QString& programFile) {
    const QList<qint64> pids = ProcessesRunningFile(programFile);
    for (qint64 pid : pids) ::kill(static_cast<pid_t>(pid), SIGTERM);
    return pids;
}

bool EndProcessesRunningFile(const QString& programFile, int graceMs, int killWaitMs,
                             const std::function<void(int ms)>& wait) {
    auto pause = [&](int ms) {
        if (wait) wait(ms);
        else QThread::msleep(static_cast<unsigned long>(ms));
    };
    auto waitGone = [&](int ms) {
        QDeadlineTimer deadline(ms);
        while (!ProcessesRunningFile(programFile).isEmpty()) {
            if (deadline.hasExpired()) return false;
            pause(50);
        }
        return true;
    };
    if (AskToEnd(programFile).isEmpty()) return true;
    if (waitGone(graceMs)) return true;
    for (qint64 pid : ProcessesRunningFile(programFile)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    return waitGone(killWaitMs);
}

}  // namespace sys
