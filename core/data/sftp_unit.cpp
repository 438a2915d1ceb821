// TFSFtpUnit: the file store on the account's SFTP server.
#include "core/data/sftp_unit.h"

#include "core/data/data_module.h"
#include "core/data/install_settings.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/net/sftp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

// Moves files between the local disk and the account's SFTP folder through one network client. A
// server operation first turns the relative name into a path under the base folder, then opens a
// session through Connecting, then makes its call on SSHClient; errors caught here end in Fail,
// which keeps the message in LastError and logs it. Opening or closing a session first joins a
// running batch, so work on the main thread waits until the batch has let go of the client. The
// batch reads a copy of the server values and queues its log lines, which FinishBatch writes after
// the join.
TFSFtpUnit* FSFtpUnit = nullptr;

namespace {

constexpr int kChangeRight = 40;

QString SftpUnitWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// exists() follows a link, so a link whose target is gone reports false; isSymLink() still counts
// that name as taken.
bool PathTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A folder name given with trailing separators names the same folder.
QString WithoutTrailingSlash(QString name) {
    while (name.size() > 1 && (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))) name.chop(1);
    return name;
}

}  // namespace

TFSFtpUnit::TFSFtpUnit(QObject* parent) : QObject(parent), SSHClient(std::make_unique<net::SftpClient>()) {
    setObjectName(QStringLiteral("FSFtpUnit"));
}

// A std::thread that is still joinable when destroyed ends the program, so the batch is joined
// here; its last log lines are written on the way.
TFSFtpUnit::~TFSFtpUnit() { FinishBatch(); }

// --- the background batch -----------------------------------------------------------------------

void TFSFtpUnit::StartBatch(std::function<void()> work) {
    // The previous batch must be joined first: assigning to a joinable std::thread calls
    // std::terminate.
    FinishBatch();
    // Copied before the thread starts, so the batch reads a finished value that does not change
    // while it runs.
    batchServer_ = CurrentServer();
    batch_ = std::thread([this, work = std::move(work)] {
        // Set before work() runs, so that the operations inside it already find themselves on the
        // batch thread: they take batchServer_, skip the join and queue their log lines.
        batchId_ = std::this_thread::get_id();
        try {
            work();
        } catch (...) {
            // A batch is housekeeping: what it could not do is logged by the operations.
        }
        // The unit's session belongs to the next user, on its own thread.
        SSHClient->Disconnect();
    });
}

void TFSFtpUnit::FinishBatch() {
    // Operations in the batch come through here too, by way of Connecting; a thread cannot join
    // itself, so they go straight on.
    if (!batch_.joinable() || OnBatchThread()) return;
    batch_.join();
    // The default id matches no running thread, so OnBatchThread is false until the next batch; a
    // later thread could otherwise be given the same id.
    batchId_ = std::thread::id();
    QList<QPair<int, QString>> lines;
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        lines.swap(batchLog_);
    }
    for (const auto& line : lines)
        if (FData) FData->SysLog(line.first, line.second);
}

void TFSFtpUnit::Log(int Cat, const QString& Line) {
    if (batch_.joinable() && OnBatchThread()) {
        std::lock_guard<std::mutex> lock(logMutex_);
        batchLog_.append({Cat, Line});
        return;
    }
    if (FData) FData->SysLog(Cat, Line);
}

// --- settings -----------------------------------------------------------------------------------

TFSFtpUnit::Server TFSFtpUnit::CurrentServer() const {
    // The settings live on the main thread; the batch works with its copy.
    if (OnBatchThread()) return batchServer_;
    if (ServerSource) return ServerSource();
    Server s;
    if (!FMetaData) return s;
    s.Host = FMetaData->FtpHost();
    s.User = FMetaData->FtpUser();
    s.Password = FMetaData->FtpPW();
    s.Dir = FMetaData->FtpDir();
    if (FData) s.HostKey = FData->Install().SftpHostKey();
    db::Query* q = FMetaData->QSysPar;
    if (q && q->Active() && !q->IsEmpty()) {
        if (const db::Field* f = q->FindField(QStringLiteral("FtpPort"))) {
            const int port = f->AsInteger();
            // A missing column, a closed or empty row, or a value of 0 or below keeps port 22; a
            // stored 2222 replaces it.
            if (port > 0) s.Port = port;
        }
    }
    return s;
}

QString TFSFtpUnit::KeyFolder() const {
    if (!KeyFolderOverride.isEmpty()) return KeyFolderOverride;
    return QFileInfo(TFInstallSettings::FileName()).absolutePath();
}

QString TFSFtpUnit::CurrentKeyFileName() const {
    const Server s = CurrentServer();
    return s.Host.isEmpty() ? QString() : net::SftpClient::HostKeyFileName(s.Host, s.Port);
}

QString TFSFtpUnit::ServerPath(const QString& name) const { return net::RemotePathUnder(CurrentServer().Dir, name); }

QString TFSFtpUnit::ServerDir(const QString& DirName) const {
    const QString base = CurrentServer().Dir;
    // One trailing slash is dropped: "x/" becomes "x", and "/" becomes "" and so means the base
    // folder itself. With no base folder either, "." names the folder the session starts in.
    const QString dir = DirName.endsWith(QLatin1Char('/')) ? DirName.chopped(1) : DirName;
    if (!dir.isEmpty()) return net::RemotePathUnder(base, dir);
    return base.isEmpty() ? QStringLiteral(".") : base;
}

bool TFSFtpUnit::MayChange() const { return FUser && FUser->IsBevoegd(kChangeRight); }

void TFSFtpUnit::Fail(const QString& where, const QString& message) {
    LastError = message;
    Log(1, QStringLiteral("<TFSFtpUnit.") + where + QStringLiteral(">: ") + message);
}

// --- the session --------------------------------------------------------------------------------

bool TFSFtpUnit::Connecting() {
    FinishBatch();
    try {
        // An open session is replaced, not reused, so changed server values take effect with the
        // next operation.
        if (SSHClient->IsConnected()) DisConnecting();
        if (!SSHClient->IsConnected()) {
            const Server s = CurrentServer();
            SSHClient->Connect(s.Host, s.Port, s.User, s.Password, KeyFolder(), s.HostKey);
        }
        return SSHClient->IsConnected();
    } catch (const std::exception& e) {
        Fail(QStringLiteral("Connecting"), SftpUnitWhat(e));
        return false;
    }
}

bool TFSFtpUnit::ReConnecting() {
    try {
        if (SSHClient->IsConnected()) DisConnecting();
        // This blocks the calling thread, 3000 ms by default. The test also keeps a negative value
        // from turning into a huge unsigned one.
        if (ReconnectPauseMs > 0) QThread::msleep(static_cast<unsigned long>(ReconnectPauseMs));
        Connecting();
        return true;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("ReConnecting"), SftpUnitWhat(e));
        return false;
    }
}

bool TFSFtpUnit::DisConnecting() {
    FinishBatch();
    SSHClient->Disconnect();  // closes the SFTP channel before the session; never throws
    return true;
}

// --- files --------------------------------------------------------------------------------------

QString TFSFtpUnit::DownloadFile(const QString& FromFile, const QString& ToFile, bool FixedFileName) {
    QString server;
    try {
        // The name is checked before the local side is touched, so a refused name leaves an
        // existing ToFile in place.
        server = ServerPath(FromFile);
    } catch (const std::exception& e) {
        Fail(QStringLiteral("DownloadFile"), SftpUnitWhat(e));
        if (FMess) FMess->Message(QStringLiteral("Het bestand is niet gevonden op de server!"), 1);
        return {};
    }
    QString local = ToFile;
    if (!FixedFileName) local = MakeFileUnique(local);
    else if (PathTaken(local)) QFile::remove(local);
    // After a successful remove the name is free; still taken means the remove failed. In the
    // unique-name case MakeFileUnique has just found it free.
    if (PathTaken(local)) {
        if (FMess) FMess->Message(QStringLiteral("Het bestand is al geopend!"), 0);
        return {};
    }
    try {
        Connecting();
        SuccesFlag = false;
        SSHClient->Download(server, local);
        SuccesFlag = true;
    } catch (const std::exception&) {
        try {
            ReConnecting();
            SuccesFlag = false;
            SSHClient->Download(server, local);
            SuccesFlag = true;
        } catch (const std::exception& e) {
            SuccesFlag = false;
            Fail(QStringLiteral("DownloadFile"),
                 SftpUnitWhat(e) + QStringLiteral(", Filename: ") + server + QStringLiteral(" => ") + local);
            // A full or read-only local disk is no missing server file: the user must look here.
            const auto* sftp = dynamic_cast<const net::SftpError*>(&e);
            const bool localFault = sftp && sftp->GetKind() == net::SftpError::Kind::Local;
            if (FMess)
                FMess->Message(localFault ? NotStoredLocallyText(local) : QStringLiteral("Het bestand is niet gevonden op de server!"), 1);
        }
    }
    if (!SuccesFlag) return {};
    LastError.clear();
    // The path may differ from ToFile: with brief.pdf taken, the copy is brief(2).pdf, so callers
    // must open what is returned.
    return local;
}

QString TFSFtpUnit::NotStoredLocallyText(const QString& localFile) {
    return QStringLiteral("Het bestand kan niet lokaal worden opgeslagen in %1. Mogelijk is de schijf vol of "
                          "alleen-lezen.")
        .arg(QDir::toNativeSeparators(QFileInfo(localFile).absolutePath()));
}

bool TFSFtpUnit::FetchFile(const QString& FromFile, const QString& ToFile) {
    SuccesFlag = false;
    try {
        const QString server = ServerPath(FromFile);
        Connecting();
        SSHClient->Download(server, ToFile);
        SuccesFlag = true;
        LastError.clear();
    } catch (const std::exception& e) {
        Fail(QStringLiteral("FetchFile"),
             SftpUnitWhat(e) + QStringLiteral(", Filename: ") + FromFile + QStringLiteral(" => ") + ToFile);
    }
    return SuccesFlag;
}

bool TFSFtpUnit::UploadFile(const QString& FromFile, const QString& ToFile) {
    // Cleared before the checks, so that a missing right or a refused name does not leave the true
    // of an earlier operation.
    SuccesFlag = false;
    if (!MayChange()) return false;
    QString server;
    try {
        server = ServerPath(ToFile);
    } catch (const std::exception& e) {
        Fail(QStringLiteral("UploadFile"), SftpUnitWhat(e));
        return false;
    }
    try {
        Connecting();
        SuccesFlag = false;
        SSHClient->Upload(FromFile, server);
        SuccesFlag = true;
    } catch (const std::exception&) {
        // The second attempt's error is the caller's to report.
        SuccesFlag = false;
        // This runs inside the handler, so a throw from the second Upload leaves the method with
        // SuccesFlag still false; callers need a try block of their own.
        ReConnecting();
        SSHClient->Upload(FromFile, server);
        SuccesFlag = true;
    }
    LastError.clear();
    return SuccesFlag;
}

bool TFSFtpUnit::FileOnServer(const QString& FileName) {
    try {
        const QString server = ServerPath(FileName);
        // The result false does not tell a missing file from a dead link: after a failed
        // connection LastError holds its message, after a real answer it is empty.
        // DeleteAccountFiles relies on this.
        if (!Connecting()) return false;
        const bool found = SSHClient->CanRead(server);
        LastError.clear();
        return found;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("FileOnServer"), SftpUnitWhat(e));
        return false;
    }
}

bool TFSFtpUnit::FileDelete(const QString& FileName) {
    SuccesFlag = false;
    if (!MayChange()) return false;
    try {
        const QString server = ServerPath(FileName);
        Connecting();
        SuccesFlag = false;
        SSHClient->Remove(server);
        SuccesFlag = true;
        LastError.clear();
    } catch (const std::exception& e) {
        SuccesFlag = false;
        Fail(QStringLiteral("FileDelete"), SftpUnitWhat(e));
    }
    return SuccesFlag;
}

void TFSFtpUnit::DeleteAccountFiles(const QStringList& names) {
    const QString folder = FData ? FData->AccountDocFolder() : QString();
    if (folder.isEmpty()) return;  // without an account folder a name could land anywhere
    for (const QString& name : names) {
        if (name.isEmpty() || FileDelete(folder + name)) continue;
        // A file that is not there is gone as asked; one that stays (no right, no link) is logged.
        const bool there = FileOnServer(folder + name);
        // Reported when the file is still readable or when the check itself failed. With there
        // false and LastError empty, the server was reached and had no readable file of that name.
        if (there || !LastError.isEmpty())
            FData->SysLog(1, QStringLiteral("<TFSFtpUnit.DeleteAccountFiles>: not deleted from the server: ") + name);
    }
}

// --- local names --------------------------------------------------------------------------------

QString TFSFtpUnit::MakeFileUnique(const QString& Bestand) {
    if (!PathTaken(Bestand)) return Bestand;
    const int slash = qMax(Bestand.lastIndexOf(QLatin1Char('/')), Bestand.lastIndexOf(QLatin1Char('\\')));
    const int dot = Bestand.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the file name (".profile") is not an extension.
    const bool hasExt = dot > slash + 1;
    // For C:/docs/brief.pdf the last slash is at 7 and the dot at 13, so the stem is C:/docs/brief
    // and the first name tried is brief(2).pdf. For C:/docs/.profile the dot at 8 is not above 8,
    // and for C:/a.b/readme the dot lies before the slash; both get the number at the end.
    const QString stem = hasExt ? Bestand.left(dot) : Bestand;
    const QString ext = hasExt ? Bestand.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + ext;
        if (!PathTaken(candidate)) return candidate;
    }
}

QString TFSFtpUnit::MakeDirUnique(const QString& Dir) {
    if (!PathTaken(Dir)) return Dir;
    // The number goes before the trailing separators, which are put back afterwards: a taken
    // D:/export/ becomes D:/export(1)/.
    const QString base = WithoutTrailingSlash(Dir);
    const QString tail = Dir.mid(base.size());
    for (int n = 1;; ++n) {
        const QString candidate = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
        if (!PathTaken(candidate)) return candidate + tail;
    }
}

// --- sizes and listings -------------------------------------------------------------------------

qint64 TFSFtpUnit::ReadFileSize(const QString& FileName) {
    try {
        const QString server = ServerPath(FileName);
        Connecting();
        const qint64 size = SSHClient->Size(server);
        LastError.clear();
        return size;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("ReadFileSize"), SftpUnitWhat(e));
        // Not 0, because that is the size of an empty file; EqualSize tests for the negative
        // value.
        return -1;
    }
}

bool TFSFtpUnit::EqualSize(const QString& FTPFile, const QString& LocFile) {
    const QFileInfo local(LocFile);
    if (!local.isFile()) return false;
    const qint64 size = ReadFileSize(FTPFile);
    return size >= 0 && size == local.size();
}

void TFSFtpUnit::ReadDir(const QString& DirName, QStringList& List) {
    try {
        const QString server = ServerDir(DirName);
        Connecting();
        // Collected apart first, so a listing that fails leaves the caller's List as it was; names
        // already in List stay in front.
        QStringList names;
        for (const net::SftpEntry& entry : SSHClient->List(server)) names << entry.name;
        List += names;
        LastError.clear();
    } catch (const std::exception& e) {
        Fail(QStringLiteral("ReadDir"), SftpUnitWhat(e));
    }
}

qint64 TFSFtpUnit::GetDirSize(const QString& DirName) {
    try {
        const QString server = ServerDir(DirName);
        Connecting();
        qint64 total = 0;
        // Adds up the entries of this one listing; subfolders are not opened. Sizes 100, 250 and 0
        // give 350. A result of 0 can also mean a failure, which LastError then tells.
        for (const net::SftpEntry& entry : SSHClient->List(server)) total += entry.size;
        LastError.clear();
        return total;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("GetDirSize"), SftpUnitWhat(e));
        return 0;
    }
}
