// TFSFTPSync: the local working folder of this program instance and the upload of working
// copies opened for editing whenever their file changes.
#include "documents/records/edit_sync.h"

#include "core/com_proc.h"
#include "core/data_module.h"
#include "core/mess.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <exception>

TFSFTPSync* FSFTPSync = nullptr;

namespace {

void Log(int cat, const QString& text) {
    if (FData) FData->SysLog(cat, text);
}

QDateTime FileTime(const QString& path) { return QFileInfo(path).lastModified(); }

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

TFSFTPSync::TFSFTPSync(QObject* parent) : TFSFTPSync(QCoreApplication::applicationPid(), parent) {}

TFSFTPSync::TFSFTPSync(qint64 ProcessId, QObject* parent) : QObject(parent), Timer1(new QTimer(this)), processId_(ProcessId) {
    setObjectName(QStringLiteral("TFSFTPSync"));
    Timer1->setInterval(IntervalMs);
    // A pass never overlaps the next tick: a pass that waits for the user delays the later ones.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        try {
            CheckFiles();
        } catch (...) {
        }
        if (!stopped_ && !folder_.isEmpty()) Timer1->start();
    });
}

QString TFSFTPSync::WorkFolderFor(int SessionId, qint64 ProcessId) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("Documents/Docs_%1_%2").arg(SessionId).arg(ProcessId));
}

void TFSFTPSync::init() {
    if (!first_) return;
    first_ = false;
    // A folder the common procedures already placed copies in (made for this process the same
    // way) stays the one; otherwise this session's.
    const QString set = TFCvsComProc::LocalWorkFolder();
    folder_ = QDir(set) != QDir(QDir::tempPath()) ? set : WorkFolderFor(FSessie ? FSessie->SesionId() : 0, processId_);
    if (!QDir().mkpath(QDir(folder_).filePath(QStringLiteral("ToSave")))) {
        Log(1, QStringLiteral("<TFSFTPSync.init>: cannot create ") + folder_);
    }
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TFCvsComProc::SetLocalWorkFolder(folder_);
    Timer1->start();
}

void TFSFTPSync::SyncFiles(const QString& FileName, const QString& FTPName) {
    try {
        init();
        if (FileName.isEmpty() || FTPName.isEmpty() || !QFileInfo::exists(FileName)) return;
        TSyncRec rec;
        rec.FTPName = FTPName;
        rec.FileName = QFileInfo(FileName).absoluteFilePath();
        rec.TimeStamp = FileTime(FileName);
        SyncDocs_.append(rec);
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TFSFTPSync.SyncFiles>: ") + What(e));
        Log(4, QStringLiteral("<TFSFTPSync.SyncFiles> File: ") + FTPName);
    }
}

void TFSFTPSync::CheckFiles() { Pass(false); }

void TFSFTPSync::Pass(bool last) {
    // An upload question runs a message loop; a tick or a logout inside it waits for this pass.
    if (inPass_ || folder_.isEmpty()) return;
    inPass_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{inPass_};
    for (int i = 0; i < SyncDocs_.size();) {
        if (!QFileInfo::exists(SyncDocs_[i].FileName)) {
            SyncDocs_.removeAt(i);
            continue;
        }
        const QString ftpName = SyncDocs_[i].FTPName;
        try {
            const QString file = SyncDocs_[i].FileName;
            const QDateTime now = FileTime(file);
            const bool changed = now != SyncDocs_[i].TimeStamp;
            if (!changed) {
                ++i;
                continue;
            }
            // A version whose upload failed before is retried without asking again.
            const bool ask = !(SyncDocs_[i].Failed && SyncDocs_[i].FailedTime == now);
            const QString staging = QDir(folder_).filePath(QStringLiteral("ToSave/") + QFileInfo(file).fileName());
            QDir().mkpath(QFileInfo(staging).absolutePath());
            bool ok = TFCvsComProc::CopyFileInUse(file, staging);
            if (!ok) Log(1, QStringLiteral("<TFSFTPSync.CheckFiles>: cannot copy ") + file + QStringLiteral(" to ") + staging);
            ok = ok && TFCvsComProc::CopyFtpDoc(staging, ftpName, ask && !last);
            // The list may have changed while a question was open: find the entry again.
            const int at = i < SyncDocs_.size() && SyncDocs_[i].FileName == file ? i : -1;
            if (at >= 0) {
                TSyncRec& rec = SyncDocs_[at];
                if (ok) {
                    rec.TimeStamp = now;
                    rec.Failed = false;
                } else {
                    rec.Failed = true;
                    rec.FailedTime = now;
                }
            }
        } catch (const std::exception& e) {
            Log(1, QStringLiteral("<TFSFTPSync.CheckFiles>: ") + What(e));
            Log(4, QStringLiteral("<TFSFTPSync.CheckFiles> File: ") + ftpName);
        }
        ++i;
    }
}

QStringList TFSFTPSync::Stop() {
    Timer1->stop();
    stopped_ = true;
    if (folder_.isEmpty()) return {};
    Pass(true);
    if (SyncDocs_.size() > MaxOpenFiles)
        Log(4, QStringLiteral("SFTPSync.Stop; orvat is gestopt met meer dan ") + QString::number(MaxOpenFiles) +
                   QStringLiteral(" files open: ") + QString::number(SyncDocs_.size()) + QStringLiteral(" open files."));
    QStringList kept;
    for (const TSyncRec& rec : SyncDocs_)
        if (rec.Failed && QFileInfo::exists(rec.FileName) && !kept.contains(rec.FileName)) kept << rec.FileName;
    if (kept.isEmpty()) {
        QDir(folder_).removeRecursively();
    } else {
        // Everything but the edits that never reached the server.
        const QSet<QString> keep(kept.begin(), kept.end());
        QDirIterator it(folder_, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QFileInfo(it.next()).absoluteFilePath();
            if (!keep.contains(path)) QFile::remove(path);
        }
        QDir(QDir(folder_).filePath(QStringLiteral("ToSave"))).removeRecursively();
        Log(1, QStringLiteral("<TFSFTPSync.Stop>: kept unsaved copies: ") + kept.join(QStringLiteral(", ")));
        QStringList names;
        for (const QString& k : kept) names << QFileInfo(k).fileName();
        if (FMess)
            FMess->Message(QStringLiteral("De wijzigingen in de volgende documenten konden niet op de server worden "
                                          "opgeslagen:\n") +
                               names.join(u'\n') +
                               QStringLiteral("\n\nDe bestanden zijn bewaard in de map ") + QDir::toNativeSeparators(folder_) +
                               QStringLiteral(". Voeg ze later opnieuw toe aan het dossier."),
                           0);
    }
    SyncDocs_.clear();
    if (TFCvsComProc::LocalWorkFolder() == folder_) TFCvsComProc::SetLocalWorkFolder(QString());
    return kept;
}

void TFSFTPSync::ShowOpenFiles(QStringList& Strings) {
    init();
    if (SyncDocs_.isEmpty()) Strings << QStringLiteral("No open files.");
    for (const TSyncRec& rec : SyncDocs_) Strings << rec.FileName;
}
