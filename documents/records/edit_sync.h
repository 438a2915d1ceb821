// TFSFTPSync: the local working folder of this program instance and the upload of working
// copies opened for editing whenever their file changes.
#pragma once

#include <QDateTime>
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
};

// Every 3 seconds each registered copy whose file time differs from its TimeStamp is copied to
// "ToSave/" and uploaded; the time only advances once the upload succeeded, so a failed upload
// is tried again on every later pass (the first attempt of a change may ask the user to try
// again, the quiet retries of that same version do not).
// The working folder, "Documents/Docs_" + session + "_" + process id under the user's data
// folder, belongs to this instance alone; at logout (Stop) it is deleted except for the copies
// whose upload still fails, which are kept and listed to the user.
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

    QTimer* Timer1;

private:
    void Pass(bool last);

    qint64 processId_;
    bool first_ = true;
    bool stopped_ = false;
    bool inPass_ = false;
    QString folder_;
    QList<TSyncRec> SyncDocs_;
};

extern TFSFTPSync* FSFTPSync;
