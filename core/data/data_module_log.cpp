// TFData: the system log: rows of syslog, with the local file orvat_log.txt when the database cannot take them.
#include "core/data/data_module.h"

#include "core/data/settings.h"
#include "core/data/user.h"
#include "platform/db/query.h"

#include <QDateTime>
#include <QFile>
#include <QThread>

#include <mutex>

namespace {

// The main thread and the daily background run may both fall back to the file.
std::mutex& FileMutex() {
    static std::mutex m;
    return m;
}

int CurrentUserId() { return FUser ? FUser->Ident() : 0; }

// Keeps the newest lines of the local log within three quarters of the cap, so that it is not
// rewritten at every line once full. Called with the file mutex held.
void TrimLogFile() {
    QFile f(TFData::LogFileName());
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray all = f.readAll();
    f.close();
    const qint64 keep = TFData::LocalLogCap * 3 / 4;
    if (all.size() <= keep) return;
    qsizetype from = all.size() - keep;
    // Whole lines only: from the first line that starts inside the kept part.
    const qsizetype nl = all.indexOf('\n', from - 1);
    from = nl < 0 ? all.size() : nl + 1;
    QFile out(TFData::LogFileName());
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(all.mid(from));
}

}  // namespace

void TFData::SysLog(int Cat, const QString& Mess) { SysLogDB(*UpdQuery, Cat, Mess); }

bool TFData::InsertLogRow(db::Query& Q, int Cat, const QString& Mess) {
    const bool ours = Q.Connection() == &DBConnection;
    const int before = suppressed_;
    try {
        Q.Close();
        Q.SetSQL(QStringLiteral("Insert into syslog (Datum, User_Id, Cat, Mess) values (Now(), :User_Id, :Cat, :Mess)"));
        Q.Params().ClearValues();
        Q.Params().SetValues({{QStringLiteral("User_Id"), CurrentUserId()},
                              {QStringLiteral("Cat"), Cat},
                              {QStringLiteral("Mess"), Mess}});
        Q.ExecSQL();
        // A refused insert of a read-only user is swallowed by the connection; it still failed.
        return !(ours && suppressed_ != before);
    } catch (...) {
        return false;
    }
}

void TFData::SysLogDB(db::Query& Q, int Cat, const QString& Mess) {
    if (Mess.isEmpty()) return;
    // The start-up's connect worker: its connection is not ready to write to.
    if (QThread::currentThread() != thread() && Q.Connection() == &DBConnection) {
        SysLogFile(Cat, Mess);
        return;
    }
    // Before the first settings load there is no level yet: keep the line in the local file, to
    // be uploaded after the next login, rather than lose it.
    if (!FSettings || !FSettings->FirstInitDone()) {
        SysLogFile(Cat, Mess);
        return;
    }
    if (FSettings->SysLogLevel() != 1) return;
    // A row written inside a transaction of the data module would go with its rollback.
    if (Q.Connection() == &DBConnection && DBConnection.InTransaction()) {
        deferredLog_.append({Cat, Mess});
        return;
    }
    // Lines held back by a transaction that has ended come first (main thread: our connection).
    if (Q.Connection() == &DBConnection && !deferredLog_.isEmpty() && !DBConnection.InTransaction()) FlushDeferredLog();
    if (!InsertLogRow(Q, Cat, Mess)) SysLogFile(Cat, Mess);
}

void TFData::FlushDeferredLog() {
    const QVector<LogLine> lines = std::move(deferredLog_);
    deferredLog_.clear();
    for (const LogLine& line : lines) SysLog(line.cat, line.mess);
}

void TFData::MakeEmptyFile(const QString& FileName) {
    QFile::remove(FileName);
    QFile f(FileName);
    if (f.open(QIODevice::WriteOnly)) f.close();
}

void TFData::SysLogFile(int Cat, const QString& Mess) {
    try {
        std::lock_guard<std::mutex> lock(FileMutex());
        if (!QFile::exists(LogFileName())) MakeEmptyFile(LogFileName());
        QFile f(LogFileName());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        const QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) +
                             QStringLiteral(" | User: ") + QString::number(CurrentUserId()) +
                             QStringLiteral(" | Cat: ") + QString::number(Cat) + QStringLiteral(" | ") + Mess +
                             QLatin1Char('\n');
        f.write(line.toUtf8());
        const qint64 size = f.size();
        f.close();
        if (size > LocalLogCap) TrimLogFile();
    } catch (...) {
        // The log must never take the caller down.
    }
}

void TFData::LogFileToDB() {
    QByteArray raw;
    {
        std::lock_guard<std::mutex> lock(FileMutex());
        QFile f(LogFileName());
        if (!f.exists()) return;
        // Switched off: nothing is uploaded, and the file waits until the log is on again.
        if (!FSettings || FSettings->SysLogLevel() != 1) return;
        if (!f.open(QIODevice::ReadOnly)) return;
        raw = f.readAll();
    }
    QString text;
    for (QByteArray line : raw.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    }
    if (raw.endsWith('\n')) text.chop(2);  // the split's empty piece after the last line break
    // Uploaded as a bound value, so the text goes unchanged. The file is removed only once its
    // row is stored: a failed upload leaves it for the next login.
    if (!raw.isEmpty() && !InsertLogRow(*UpdQuery, 5, text)) return;
    std::lock_guard<std::mutex> lock(FileMutex());
    QFile f(LogFileName());
    QByteArray now;
    if (f.open(QIODevice::ReadOnly)) now = f.readAll();
    f.close();
    if (now.size() > raw.size() && now.startsWith(raw)) {
        // Lines the background run appended meanwhile stay for the next upload.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(now.mid(raw.size()));
    } else {
        QFile::remove(LogFileName());
    }
}
