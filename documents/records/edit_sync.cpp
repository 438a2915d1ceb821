// TFSFTPSync: the local working folder of this program instance and the upload of working
// copies opened for editing whenever their file changes.
#include "documents/records/edit_sync.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/data/mess.h"
#include "core/data/session.h"
#include "core/data/sftp_unit.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <exception>

#include <cerrno>
#include <csignal>

TFSFTPSync* FSFTPSync = nullptr;

namespace {

void EditSyncLog(int cat, const QString& text) {
    if (FData) FData->SysLog(cat, text);
}

QDateTime FileTime(const QString& path) { return QFileInfo(path).lastModified(); }

QString EditSyncWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

const QString kManifest = QStringLiteral("sync.json");

QByteArray HashOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) return {};
    return h.result();
}

// The account a folder's copies belong to: its document folder in its database.
QString AccountKey() {
    if (!FData) return {};
    return FData->Params.Value(QStringLiteral("Database")) + u'|' + FData->AccountDocFolder();
}

bool ProcessRuns(qint64 pid) {
    if (pid <= 0) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The server name of a copy kept beside the one it would have overwritten.
QString ConflictName(const QString& FTPName) {
    const int slash = FTPName.lastIndexOf(u'/');
    const int dot = FTPName.lastIndexOf(u'.');
    const bool ext = dot > slash + 1;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    return (ext ? FTPName.left(dot) : FTPName) + QStringLiteral("_W") + stamp + (ext ? FTPName.mid(dot) : QString());
}

// An editor's lock file beside an open document: it holds no edit.
bool IsLockFile(const QString& name) {
    return name.startsWith(QStringLiteral("~$")) || name.startsWith(QStringLiteral(".~lock."));
}

// A name in folder for the file info names, with a time stamp when that name is taken.
QString FreeName(const QString& folder, const QFileInfo& info) {
    const QString plain = QDir(folder).filePath(info.fileName());
    if (!QFileInfo::exists(plain)) return plain;
    return QDir(folder).filePath(info.completeBaseName() + u'_' + TFCvsComProc::GetTimeStamp() +
                                 (info.suffix().isEmpty() ? QString() : u'.' + info.suffix()));
}

// Whether the document row of a server name exists: 1, 0, or -1 when the look-up failed.
int DocumentRows(const QString& FTPName) {
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    const int fails = FData->FailCount();
    const bool found = FData->SetSQL(q, QStringLiteral("Select Ident from documenten where Bestand=:Bestand limit 1"),
                                     {{QStringLiteral("Bestand"), FTPName}});
    if (FData->FailCount() != fails) return -1;
    return found && !q.IsEmpty() ? 1 : 0;
}

QString ConflictDocName(const QString& DocName) {
    const int dot = DocName.lastIndexOf(u'.');
    const bool ext = dot > 0;
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy hh.mm"));
    return (ext ? DocName.left(dot) : DocName) + QStringLiteral(" (gelijktijdige wijziging ") + when + u')' +
           (ext ? DocName.mid(dot) : QString());
}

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
    return TFCvsComProc::WorkFolderFor(SessionId, ProcessId);
}

void TFSFTPSync::init() {
    if (!first_) return;
    first_ = false;
    // A folder the common procedures already placed copies in (made for this process the same
    // way) stays the one; otherwise this session's.
    const QString set = TFCvsComProc::LocalWorkFolder();
    folder_ = QDir(set) != QDir(QDir::tempPath()) ? set : WorkFolderFor(FSessie ? FSessie->SesionId() : 0, processId_);
    if (!QDir().mkpath(QDir(folder_).filePath(QStringLiteral("ToSave")))) {
        EditSyncLog(1, QStringLiteral("<TFSFTPSync.init>: cannot create ") + folder_);
    }
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TFCvsComProc::SetLocalWorkFolder(folder_);
    WriteManifest();
    Watch();
    try {
        RecoverEarlierRuns();
    } catch (const std::exception& e) {
        EditSyncLog(1, QStringLiteral("<TFSFTPSync.RecoverEarlierRuns>: ") + EditSyncWhat(e));
    }
    Timer1->start();
}

void TFSFTPSync::Watch() {
    if (watcher_) return;
    watcher_ = new QFileSystemWatcher(this);
    soon_ = new QTimer(this);
    soon_->setSingleShot(true);
    soon_->setInterval(500);
    connect(soon_, &QTimer::timeout, this, [this] {
        if (stopped_) return;
        try {
            CheckFiles();
        } catch (...) {
        }
    });
    // A copy saved by rename shows up in its folder before the next tick would see it.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!stopped_) soon_->start();
    });
    watcher_->addPath(folder_);
}

void TFSFTPSync::WriteManifest() const {
    if (folder_.isEmpty() || !QFileInfo::exists(folder_)) return;
    QJsonArray list;
    for (const TSyncRec& rec : SyncDocs_) {
        QJsonObject o;
        o.insert(QStringLiteral("ftp"), rec.FTPName);
        o.insert(QStringLiteral("file"), QFileInfo(rec.FileName).fileName());
        o.insert(QStringLiteral("time"), rec.TimeStamp.toMSecsSinceEpoch());
        o.insert(QStringLiteral("hash"), QString::fromLatin1(rec.ServerHash.toHex()));
        if (!rec.KeptAs.isEmpty()) o.insert(QStringLiteral("kept"), rec.KeptAs);
        list.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("account"), AccountKey());
    root.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    root.insert(QStringLiteral("copies"), list);
    QSaveFile f(QDir(folder_).filePath(kManifest));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(root).toJson()) < 0 || !f.commit())
        EditSyncLog(1, QStringLiteral("<TFSFTPSync.WriteManifest>: cannot write ") + f.fileName());
}

void TFSFTPSync::RecoverEarlierRuns() {
    const QDir parent = QFileInfo(folder_).dir();
    const QString own = QFileInfo(folder_).fileName();
    const QStringList folders = parent.entryList({QStringLiteral("Docs_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList uploaded, failed, saved;
    for (const QString& name : folders) {
        if (name == own) continue;
        const QDir dir(parent.filePath(name));
        QFile mf(dir.filePath(kManifest));
        QJsonObject root;
        if (mf.open(QIODevice::ReadOnly)) root = QJsonDocument::fromJson(mf.readAll()).object();
        mf.close();
        // The program that wrote the list, else the one the folder is named after.
        bool ok = false;
        const qint64 pid = root.contains(QStringLiteral("pid")) ? qint64(root.value(QStringLiteral("pid")).toDouble())
                                                                 : name.section(u'_', -1).toLongLong(&ok);
        if ((!ok && !root.contains(QStringLiteral("pid"))) || ProcessRuns(pid)) continue;
        // Another account's copies wait for a start of that account.
        if (root.contains(QStringLiteral("account")) && root.value(QStringLiteral("account")).toString() != AccountKey())
            continue;
        QSet<QString> matched;
        bool keepFolder = false;
        for (const QJsonValue& v : root.value(QStringLiteral("copies")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString file = dir.filePath(o.value(QStringLiteral("file")).toString());
            matched.insert(QFileInfo(file).fileName());
            if (!QFileInfo::exists(file)) continue;
            TSyncRec rec;
            rec.FTPName = o.value(QStringLiteral("ftp")).toString();
            rec.FileName = file;
            rec.TimeStamp = QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("time")).toDouble()));
            rec.ServerHash = QByteArray::fromHex(o.value(QStringLiteral("hash")).toString().toLatin1());
            rec.KeptAs = o.value(QStringLiteral("kept")).toString();
            if (FileTime(file) == rec.TimeStamp) continue;
            const QString staging = QDir(folder_).filePath(QStringLiteral("ToSave/") + QFileInfo(file).fileName());
            QDir().mkpath(QFileInfo(staging).absolutePath());
            if (TFCvsComProc::CopyFileInUse(file, staging) && Upload(rec, staging, false)) {
                uploaded << QFileInfo(file).fileName();
                EditSyncLog(1, QStringLiteral("<TFSFTPSync.RecoverEarlierRuns>: uploaded ") + file + QStringLiteral(" => ") +
                           rec.FTPName);
            } else {
                failed << QFileInfo(file).fileName();
                keepFolder = true;
            }
            QFile::remove(staging);
        }
        // Copies no list names: moved where the user finds them.
        if (!MoveUnlisted(dir, matched, saved).isEmpty()) keepFolder = true;
        if (!keepFolder) QDir(dir.path()).removeRecursively();
    }
    if (!FMess) return;
    if (!uploaded.isEmpty())
        FMess->Message(QStringLiteral("De volgende documenten waren bij het vorige gebruik van orvat gewijzigd maar nog "
                                      "niet opgeslagen. Ze zijn nu op de server opgeslagen:\n") +
                           uploaded.join(u'\n'),
                       0);
    if (!failed.isEmpty())
        FMess->Message(QStringLiteral("De volgende gewijzigde documenten van het vorige gebruik van orvat konden niet "
                                      "op de server worden opgeslagen; dat wordt bij de volgende start opnieuw "
                                      "geprobeerd:\n") +
                           failed.join(u'\n'),
                       1);
    if (!saved.isEmpty())
        FMess->Message(QStringLiteral("Bij het vorige gebruik van orvat zijn bestanden achtergebleven die niet bij een "
                                      "document horen. Ze zijn bewaard in de map ") +
                           QDir::toNativeSeparators(BewaardFolder()) + QStringLiteral(":\n") +
                           saved.join(u'\n'),
                       0);
}

QString TFSFTPSync::BewaardFolder() const { return QFileInfo(folder_).dir().filePath(QStringLiteral("Bewaard")); }

QStringList TFSFTPSync::MoveUnlisted(const QDir& dir, const QSet<QString>& listed, QStringList& saved,
                                     const QSet<QString>* kinds, const QSet<QString>* stems) const {
    QStringList left;
    QDirIterator it(dir.path(), QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.fileName() == kManifest || listed.contains(info.fileName()) || IsLockFile(info.fileName())) continue;
        if (kinds && !kinds->contains(info.suffix().toLower()) &&
            !(stems && stems->contains(info.completeBaseName().toLower())))
            continue;
        // Read-only copies were never edits.
        if (!(info.permissions() & QFileDevice::WriteOwner)) continue;
        const QString target = FreeName(BewaardFolder(), info);
        if (QDir().mkpath(BewaardFolder()) && QFile::rename(info.absoluteFilePath(), target))
            saved << info.fileName() + QStringLiteral(" (") + info.lastModified().toString(QStringLiteral("dd-MM-yyyy hh:mm")) +
                         u')';
        else
            left << info.absoluteFilePath();
    }
    return left;
}

bool TFSFTPSync::KeepAside(TSyncRec& rec, const QString& staging) {
    const bool first = rec.KeptAs.isEmpty();
    const QString target = first ? FreeName(BewaardFolder(), QFileInfo(rec.FileName)) : rec.KeptAs;
    if (!QDir().mkpath(BewaardFolder())) return false;
    if (!first) QFile::remove(target);
    if (!QFile::copy(staging, target)) {
        EditSyncLog(1, QStringLiteral("<TFSFTPSync.KeepAside>: cannot copy ") + staging + QStringLiteral(" to ") + target);
        return false;
    }
    rec.KeptAs = target;
    if (!first) return true;
    EditSyncLog(1, QStringLiteral("<TFSFTPSync.Upload>: the document was removed elsewhere, the edit is kept in ") + target +
               QStringLiteral(": ") + rec.FTPName);
    if (FMess)
        FMess->Message(QStringLiteral("Het document \"%1\" is intussen op een andere werkplek verwijderd. Uw wijzigingen "
                                      "zijn daarom niet in het dossier opgeslagen, maar bewaard in de map %2 als \"%3\".")
                           .arg(QFileInfo(rec.FileName).fileName(), QDir::toNativeSeparators(BewaardFolder()),
                                QFileInfo(target).fileName()),
                       1);
    return true;
}

bool TFSFTPSync::Upload(TSyncRec& rec, const QString& staging, bool ask) {
    // The document went elsewhere before: its later edits go where the first one went.
    if (!rec.KeptAs.isEmpty()) return KeepAside(rec, staging);
    if (!rec.ServerHash.isEmpty() && FSFtpUnit && FData) {
        const QString name = TFCvsComProc::SafeServerName(rec.FTPName);
        const QString server = staging + QStringLiteral(".server");
        QFile::remove(server);
        // A server file that cannot be fetched for want of a link is left to the upload to report.
        const bool fetched = !name.isEmpty() && FSFtpUnit->FetchFile(FData->AccountDocFolder() + name, server);
        const QByteArray now = fetched ? HashOf(server) : QByteArray();
        QFile::remove(server);
        const bool gone = !fetched && !name.isEmpty() && !FSFtpUnit->FileOnServer(FData->AccountDocFolder() + name) &&
                          FSFtpUnit->LastError.isEmpty();
        if (gone || (fetched && !now.isEmpty() && now != rec.ServerHash)) {
            // Without the document's row an upload would leave a file that no dossier shows. A file
            // gone while its row stays is put back by the upload.
            const int rows = DocumentRows(rec.FTPName);
            if (rows < 0) return false;
            if (rows == 0) return KeepAside(rec, staging);
        }
        if (fetched && !now.isEmpty() && now != rec.ServerHash) {
            // Another workstation stored its edit meanwhile: both stay, this one as a new document.
            const QString other = ConflictName(rec.FTPName);
            if (!TFCvsComProc::CopyFtpDoc(staging, other, ask)) return false;
            db::Query q;
            q.SetConnection(&FData->DBConnection);
            QString docName = QFileInfo(rec.FileName).fileName();
            if (FData->SetSQL(q, QStringLiteral("Select DocName from documenten where Bestand=:Bestand order by Ident limit 1"),
                              {{QStringLiteral("Bestand"), rec.FTPName}}) &&
                !q.IsEmpty())
                docName = q.FieldByName(QStringLiteral("DocName")).AsString();
            const QString newName = ConflictDocName(docName);
            qint64 key = 0;
            try {
                key = TFSettings::TakeDocKey(*FData);
            } catch (const std::exception& e) {
                EditSyncLog(1, QStringLiteral("<TFSFTPSync.Upload>: ") + QString::fromUtf8(e.what()));
            }
            const bool inserted = key > 0 && FData->WriteQuery(
                QStringLiteral("Insert into documenten (Ident, Client_Id, Datum, RevDatum, Medw_Id, MasterType, "
                               "MasterId, Source_Id, Source, Detail, FormType, Cat, DocName, Bestand) "
                               "Select :Ident, Client_Id, CURDATE(), RevDatum, Medw_Id, MasterType, MasterId, "
                               "Source_Id, Source, Detail, FormType, Cat, :DocName, :Other from documenten where "
                               "Bestand=:Bestand order by Ident limit 1"),
                {{QStringLiteral("Ident"), key}, {QStringLiteral("DocName"), newName}, {QStringLiteral("Other"), other},
                 {QStringLiteral("Bestand"), rec.FTPName}});
            // The insert copies the original row: when that went meanwhile it inserted nothing.
            if (!inserted || FData->UpdQuery->RowsAffected() != 1) {
                FSFtpUnit->FileDelete(FData->AccountDocFolder() + TFCvsComProc::SafeServerName(other));
                return KeepAside(rec, staging);
            }
            EditSyncLog(1, QStringLiteral("<TFSFTPSync.Upload>: changed on the server meanwhile, kept as ") + other +
                       QStringLiteral(": ") + rec.FTPName);
            if (FMess)
                FMess->Message(QStringLiteral("Het document \"%1\" is intussen op een andere werkplek gewijzigd. Beide "
                                              "versies zijn bewaard: uw wijzigingen staan in het dossier als \"%2\".")
                                   .arg(docName, newName),
                               1);
            // Later saves of this copy go to its own document.
            rec.FTPName = other;
            rec.ServerHash = HashOf(staging);
            return true;
        }
    }
    if (!TFCvsComProc::CopyFtpDoc(staging, rec.FTPName, ask)) return false;
    rec.ServerHash = HashOf(staging);
    return true;
}

void TFSFTPSync::SyncFiles(const QString& FileName, const QString& FTPName) {
    try {
        init();
        if (FileName.isEmpty() || FTPName.isEmpty() || !QFileInfo::exists(FileName)) return;
        TSyncRec rec;
        rec.FTPName = FTPName;
        rec.FileName = QFileInfo(FileName).absoluteFilePath();
        rec.TimeStamp = FileTime(FileName);
        rec.ServerHash = HashOf(FileName);  // just downloaded: the server's version
        SyncDocs_.append(rec);
        WriteManifest();
    } catch (const std::exception& e) {
        EditSyncLog(1, QStringLiteral("<TFSFTPSync.SyncFiles>: ") + EditSyncWhat(e));
        EditSyncLog(4, QStringLiteral("<TFSFTPSync.SyncFiles> File: ") + FTPName);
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
    bool listChanged = false;
    for (int i = 0; i < SyncDocs_.size();) {
        if (!QFileInfo::exists(SyncDocs_[i].FileName) && last) {
            // A save by rename may be under way: look again before the folder goes.
            for (int wait = 0; wait < 10 && !QFileInfo::exists(SyncDocs_[i].FileName); ++wait) {
                QEventLoop loop;
                QTimer::singleShot(100, &loop, &QEventLoop::quit);
                loop.exec();
            }
        }
        // A missing copy stays listed: an editor saving by rename puts it back, maybe seconds later.
        if (!QFileInfo::exists(SyncDocs_[i].FileName)) {
            ++i;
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
            if (!ok) EditSyncLog(1, QStringLiteral("<TFSFTPSync.CheckFiles>: cannot copy ") + file + QStringLiteral(" to ") + staging);
            TSyncRec copy = SyncDocs_[i];
            ok = ok && Upload(copy, staging, ask && !last);
            // The list may have changed while a question was open: find the entry again.
            const int at = i < SyncDocs_.size() && SyncDocs_[i].FileName == file ? i : -1;
            if (at >= 0) {
                TSyncRec& rec = SyncDocs_[at];
                if (ok) {
                    rec.TimeStamp = now;
                    rec.Failed = false;
                    rec.FTPName = copy.FTPName;
                    rec.ServerHash = copy.ServerHash;
                    rec.KeptAs = copy.KeptAs;
                    listChanged = true;
                } else {
                    rec.Failed = true;
                    rec.FailedTime = now;
                }
            }
        } catch (const std::exception& e) {
            EditSyncLog(1, QStringLiteral("<TFSFTPSync.CheckFiles>: ") + EditSyncWhat(e));
            EditSyncLog(4, QStringLiteral("<TFSFTPSync.CheckFiles> File: ") + ftpName);
        }
        ++i;
    }
    if (listChanged) WriteManifest();
}

QStringList TFSFTPSync::Stop() {
    Timer1->stop();
    stopped_ = true;
    if (folder_.isEmpty()) return {};
    Pass(true);
    if (SyncDocs_.size() > MaxOpenFiles)
        EditSyncLog(4, QStringLiteral("SFTPSync.Stop; orvat is gestopt met meer dan ") + QString::number(MaxOpenFiles) +
                   QStringLiteral(" files open: ") + QString::number(SyncDocs_.size()) + QStringLiteral(" open files."));
    QStringList kept;
    // Every copy whose present content never reached the server stays. A copy still missing
    // after the last pass has its last version stored; what an editor may still be writing is
    // one of the files below.
    QSet<QString> listed, kinds, stems;
    for (const TSyncRec& rec : SyncDocs_) {
        listed.insert(QFileInfo(rec.FileName).fileName());
        kinds.insert(QFileInfo(rec.FileName).suffix().toLower());
        stems.insert(QFileInfo(rec.FileName).completeBaseName().toLower());
        if ((rec.Failed || FileTime(rec.FileName) != rec.TimeStamp) && QFileInfo::exists(rec.FileName) &&
            !kept.contains(rec.FileName))
            kept << rec.FileName;
    }
    // Files saved beside the copies (a "save as" in this folder, of a kind edited here) are moved
    // where the user finds them, as after a killed run; one that cannot be moved stays with the
    // folder. The program's own files (messages, downloads) go with the folder.
    // The copies opened read-only count as well: a file saved beside one of them, of its kind,
    // or in another format under a copy's name (Verslag.pdf beside Verslag.docx) is the user's.
    for (QDirIterator ro(folder_, QDir::Files | QDir::NoDotAndDotDot); ro.hasNext();) {
        const QFileInfo info(ro.next());
        if (info.permissions() & QFileDevice::WriteOwner) continue;
        kinds.insert(info.suffix().toLower());
        stems.insert(info.completeBaseName().toLower());
    }
    QStringList saved;
    for (const QString& left : MoveUnlisted(QDir(folder_), listed, saved, &kinds, &stems))
        if (!kept.contains(left)) kept << left;
    if (!saved.isEmpty()) {
        EditSyncLog(1, QStringLiteral("<TFSFTPSync.Stop>: moved to ") + BewaardFolder() + QStringLiteral(": ") +
                   saved.join(QStringLiteral(", ")));
        if (FMess)
            FMess->Message(QStringLiteral("In de werkmap van orvat stonden bestanden die niet bij een document horen. Ze "
                                          "zijn bewaard in de map ") +
                               QDir::toNativeSeparators(BewaardFolder()) + QStringLiteral(":\n") + saved.join(u'\n'),
                           0);
    }
    if (kept.isEmpty()) {
        QDir(folder_).removeRecursively();
    } else {
        // Everything but the edits that never reached the server and their list, so that a later
        // start uploads them.
        WriteManifest();
        QSet<QString> keep(kept.begin(), kept.end());
        keep.insert(QFileInfo(QDir(folder_).filePath(kManifest)).absoluteFilePath());
        QDirIterator it(folder_, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QFileInfo(it.next()).absoluteFilePath();
            if (!keep.contains(path)) QFile::remove(path);
        }
        QDir(QDir(folder_).filePath(QStringLiteral("ToSave"))).removeRecursively();
        EditSyncLog(1, QStringLiteral("<TFSFTPSync.Stop>: kept unsaved copies: ") + kept.join(QStringLiteral(", ")));
        QStringList names;
        for (const QString& k : kept) names << QFileInfo(k).fileName();
        if (FMess)
            FMess->Message(QStringLiteral("De wijzigingen in de volgende documenten konden niet op de server worden "
                                          "opgeslagen:\n") +
                               names.join(u'\n') +
                               QStringLiteral("\n\nDe bestanden zijn bewaard in de map ") + QDir::toNativeSeparators(folder_) +
                               QStringLiteral(". Ze worden bij de volgende start opnieuw opgeslagen."),
                           0);
    }
    SyncDocs_.clear();
    if (watcher_) watcher_->removePaths(watcher_->directories());
    if (TFCvsComProc::LocalWorkFolder() == folder_) TFCvsComProc::SetLocalWorkFolder(QString());
    return kept;
}

void TFSFTPSync::ShowOpenFiles(QStringList& Strings) {
    init();
    if (SyncDocs_.isEmpty()) Strings << QStringLiteral("No open files.");
    for (const TSyncRec& rec : SyncDocs_) Strings << rec.FileName;
}
