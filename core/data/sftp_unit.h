// TFSFtpUnit: the one client of the account's SFTP file server (documents, templates, library,
// program updates).
//
// Host keys per host in the installation folder, or only the key that "[SFTP] HostKey" names;
// remote paths only under the account's folder.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace net {
class SftpClient;
}

// Every server name passed in is relative to the account's base folder (TFMetaData::FtpDir) and
// is checked before anything is sent: a name with "..", "." or empty segments, an absolute path,
// a drive letter or a NUL is refused (backslashes count as separators), so no name can reach
// outside the base folder. Local paths are full paths chosen by the caller.
//
// Every operation opens a new SSH session (closing the previous one) and leaves it open until
// the next operation. Server host keys are kept one file per host in KeyFolder(): the first
// contact stores the key; a different key later, or a stored key that cannot be read, refuses
// the connection (logged, never trusted silently). When the installation names the server's
// key ("[SFTP] HostKey"), only that key is accepted, also on first contact: the database
// certificates come over this link. Main thread only, apart from one background batch
// (StartBatch); operations must not overlap.
class TFSFtpUnit : public QObject {
    Q_OBJECT
public:
    // Where and as whom to connect. Port 22 unless the central syspar row says otherwise.
    struct Server {
        QString Host;
        int Port = 22;
        QString User;
        QString Password;
        QString Dir;  // base folder; "" for the account's start folder
        // The server key's fingerprint ("SHA256:..."): only that key is accepted, first contact
        // included. "" stores the key of the first contact.
        QString HostKey;
    };

    explicit TFSFtpUnit(QObject* parent = nullptr);
    ~TFSFtpUnit() override;

    // Downloads the server file FromFile to ToFile and returns the local path of the copy, ""
    // when nothing was downloaded. Without FixedFileName the first free name beside ToFile is
    // used (MakeFileUnique); with it an existing ToFile is replaced, and when it cannot be
    // removed (open elsewhere) the user is warned "Het bestand is al geopend!" and the server is
    // not contacted. A failed transfer is retried once after a reconnect; when that fails too,
    // the error "Het bestand is niet gevonden op de server!" is shown, or NotStoredLocallyText
    // when the local file could not be written (a full or read-only disk).
    QString DownloadFile(const QString& FromFile, const QString& ToFile, bool FixedFileName);
    static QString NotStoredLocallyText(const QString& localFile);
    // Quiet download for start-up and update work: FromFile (server name) to the local path
    // ToFile, replacing ToFile only once the copy is complete (a failed transfer keeps the old
    // file). No message is shown and nothing is retried; failures are logged. True when copied.
    bool FetchFile(const QString& FromFile, const QString& ToFile);
    // Uploads the local file FromFile to the server name ToFile, replacing it. Needs right 40;
    // without it (or for a refused name) the result is false and the server is not contacted.
    // A failed first attempt is retried after a reconnect; an error of that second attempt is
    // thrown (net::SftpError or std::exception) for the caller to report.
    bool UploadFile(const QString& FromFile, const QString& ToFile);
    // True when the server file can be opened for reading.
    bool FileOnServer(const QString& FileName);
    // Removes the server file. Needs right 40; false without it (no server contact) or on failure.
    bool FileDelete(const QString& FileName);
    // Deletes these files of the account's documents folder (names relative to
    // TFData::AccountDocFolder()); the hook of TFData::SetDeleteFilesHook. Failures are logged.
    void DeleteAccountFiles(const QStringList& names);

    // The first free local path: Bestand itself, then "name(2).ext", "name(3).ext", ...
    static QString MakeFileUnique(const QString& Bestand);
    // The first free local folder: Dir itself, then "Dir(1)", "Dir(2)", ...
    static QString MakeDirUnique(const QString& Dir);

    // Size of the server file in bytes; -1 when it cannot be read (missing, no connection).
    qint64 ReadFileSize(const QString& FileName);
    // True when the local file exists and the server file has the same size.
    bool EqualSize(const QString& FTPFile, const QString& LocFile);
    // Appends the names of the server folder's entries (without "." and "..") to List.
    void ReadDir(const QString& DirName, QStringList& List);
    // Total size in bytes of the server folder's entries; 0 when it cannot be read.
    qint64 GetDirSize(const QString& DirName);

    // The session. Connecting closes any open session and opens a new one; failures (also a
    // refused host key) are logged at category 1 and give false.
    bool Connecting();
    bool ReConnecting();  // disconnect, wait ReconnectPauseMs, connect
    bool DisConnecting();

    // The server path of a relative name: the base folder joined with it. Throws net::SftpError
    // (Kind::Path) for a name that could leave the base folder.
    QString ServerPath(const QString& name) const;
    // The connection values: ServerSource when set, else the account registry (FMetaData) with
    // the key fingerprint of the installation settings.
    Server CurrentServer() const;
    // Folder of the host-key files: KeyFolderOverride when set, else the installation folder
    // (the folder of orvat.ini). Key files are net::SftpClient::HostKeyFileName(host, port).
    QString KeyFolder() const;
    // The key file of the current file server, as a bare file name ("" when no host is known).
    QString CurrentKeyFileName() const;

    // Runs file-store work on a thread of its own (the start-up housekeeping), so the login
    // does not wait for the file server. The unit is the batch's alone while it runs: an
    // operation from any other thread first waits for it to end (FinishBatch). The batch sees
    // the server values of the moment it started; its log lines are written to the system log
    // by FinishBatch, on the thread that waited.
    void StartBatch(std::function<void()> work);
    // Waits for the batch (if any) and writes its log lines. Called on the main thread.
    void FinishBatch();
    // A log line at category Cat: from the batch thread kept for FinishBatch, else written now.
    void Log(int Cat, const QString& Line);

    // Outcome of the last SFTP operation; cleared before each one.
    bool SuccesFlag = false;
    // The message of the last failure ("" after a success), for callers that explain a failure.
    QString LastError;

    // Set by tests or tools that connect elsewhere than the account registry says.
    std::function<Server()> ServerSource;
    QString KeyFolderOverride;
    int ReconnectPauseMs = 3000;

private:
    bool MayChange() const;
    QString ServerDir(const QString& DirName) const;  // "" or "x/" name the folder itself
    void Fail(const QString& where, const QString& message);

    bool OnBatchThread() const { return std::this_thread::get_id() == batchId_.load(); }

    std::unique_ptr<net::SftpClient> SSHClient;
    std::thread batch_;
    std::atomic<std::thread::id> batchId_{};
    Server batchServer_;
    std::mutex logMutex_;
    QList<QPair<int, QString>> batchLog_;
};

extern TFSFtpUnit* FSFtpUnit;
