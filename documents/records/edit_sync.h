// TFSFTPSync: the local working folder of this program instance and the upload of working
// copies opened for editing whenever their file changes.
//
// The working folder of one program instance ("Documents/Docs_" + session + "_" + process id under
// the user's data folder) and the upload of working copies opened for editing (DownloadDocRW
// registers them). The file time advances only after a successful upload; failed versions are
// retried quietly on later passes; at logout the folder goes except the copies whose content never
// reached the server, which the user is shown. A copy must be missing on two passes before its
// entry goes (editors that save by rename), and the folder is watched so such a save is uploaded at
// once.
//
// "sync.json" lists the copies with the writing process id and the SHA-256 of the server version
// each is based on. init looks at the folders of earlier runs whose process is gone and uploads
// their changed copies (unlisted writable files move to "Documents/Bewaard"), then removes the
// folder. Before every upload the server file is fetched quietly and compared with that hash; a
// file changed by another workstation is kept, and this copy becomes a new document of the same
// dossier named "... (gelijktijdige wijziging ...)". A final document delete commits the row (and
// its shares) first and removes the server file after; a file that stays is logged.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

struct TSyncRec {
    QString FTPName;      // the document's name in the account's document folder
    QString FileName;     // full local path of the working copy
    QDateTime TimeStamp;  // file time when registered or last uploaded successfully
    // The upload of the copy as it was at FailedTime did not succeed; later passes retry it.
    bool Failed = false;
    QDateTime FailedTime;
    // SHA-256 of the server file this copy is based on (downloaded or last uploaded): an upload
    // over a server file that changed meanwhile would overwrite another workstation's edit.
    QByteArray ServerHash;
    // The document was removed elsewhere: the edits of this copy are kept in this local file
    // instead of the server's ("Documents/Bewaard").
    QString KeptAs;
};

// Every 3 seconds each registered copy whose file time differs from its TimeStamp is copied to
// "ToSave/" and uploaded; the time only advances once the upload succeeded, so a failed upload
// is tried again on every later pass (the first attempt of a change may ask the user to try
// again, the quiet retries of that same version do not).
// A copy stays listed while its file is missing (an editor saving by rename may take seconds):
// when it comes back it is picked up again.
// The working folder, "Documents/Docs_" + session + "_" + process id under the user's data
// folder, belongs to this instance alone; a list of its copies ("sync.json") is kept in it, so
// that a later start can upload what a killed run left behind. At logout (Stop) the folder is
// deleted except for the copies whose upload still fails, which are kept and listed to the user;
// files saved in it beside the copies (a "save as", of a kind the user edited here) are moved to
// "Documents/Bewaard" and named; what the program itself left there goes with the folder.
class TFSFTPSync : public QObject {
    Q_OBJECT
public:
    explicit TFSFTPSync(QObject* parent = nullptr);
    // ProcessId names the folder in place of this process's id (two instances in one test).
    TFSFTPSync(qint64 ProcessId, QObject* parent);

    static constexpr int IntervalMs = 3000;
    static constexpr int MaxOpenFiles = 50;

    // Once per run: the working folder with "ToSave/" (for this user alone), made the common
    // procedures' local folder unless they already have one of this process; the timer started.
    void init();
    // Registers a working copy (after init); logged, never shown, when it fails.
    void SyncFiles(const QString& FileName, const QString& FTPName);
    // Timer off, a last pass, the folder removed; returns the copies kept because their upload
    // failed (the user is told which and where).
    QStringList Stop();
    void ShowOpenFiles(QStringList& Strings);
    // One pass over the registered copies.
    void CheckFiles();

    QString WorkFolder() const { return folder_; }
    const QList<TSyncRec>& SyncDocs() const { return SyncDocs_; }
    static QString WorkFolderFor(int SessionId, qint64 ProcessId);
    // The working folders of earlier runs of this user on this workstation whose program no
    // longer runs: their changed copies are uploaded (unmatched ones moved to "Documents/Bewaard"
    // and shown with name and time), then the folder is removed. A folder whose upload fails, or
    // that belongs to another account, stays for a later start. Called by init.
    void RecoverEarlierRuns();

    QTimer* Timer1;

private:
    void Pass(bool last);
    // Uploads the staged copy of rec unless the server file changed since rec's version; then the
    // copy becomes a new document of the same dossier and the user is told. True when stored.
    bool Upload(TSyncRec& rec, const QString& staging, bool ask);
    // The document of rec was removed elsewhere: the staged edit goes to "Documents/Bewaard" and
    // the user is told where (once per copy). True when it is there.
    bool KeepAside(TSyncRec& rec, const QString& staging);
    // The files of dir that no list names, moved to "Documents/Bewaard"; their names with times
    // added to saved. With kinds, only files of those suffixes or, with stems, of those names
    // without their suffix (both lower case). Returns the paths of those that could not be moved.
    QStringList MoveUnlisted(const QDir& dir, const QSet<QString>& listed, QStringList& saved,
                             const QSet<QString>* kinds = nullptr, const QSet<QString>* stems = nullptr) const;
    QString BewaardFolder() const;
    void WriteManifest() const;
    void Watch();

    qint64 processId_;
    bool first_ = true;
    bool stopped_ = false;
    bool inPass_ = false;
    QString folder_;
    QList<TSyncRec> SyncDocs_;
    class QFileSystemWatcher* watcher_ = nullptr;
    QTimer* soon_ = nullptr;  // a pass shortly after the folder changed
};

extern TFSFTPSync* FSFTPSync;
