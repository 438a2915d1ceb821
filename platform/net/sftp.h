// SFTP client over libssh: password login, stored host keys, and file operations that never
// leave a half-written file behind.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace net {

// Every failure of the SFTP client. Messages are Dutch, name host and path where useful, and
// never contain the password.
class SftpError : public std::runtime_error {
public:
    enum class Kind {
        NotConnected,    // an operation without an open session
        Connect,         // host unreachable, SSH handshake or SFTP start failed, session lost
        HostKeyChanged,  // the server offers another key than the stored one
        HostKeyStore,    // the stored key (or its folder) cannot be read or written
        Auth,            // user name or password refused
        Path,            // a path is refused before anything is sent
        NotFound,        // the remote file or folder does not exist
        PermissionDenied,
        Remote,          // any other failure reported by the server
        Local,           // the local file cannot be read or written
        Cancelled,       // the progress callback asked to stop
    };

    SftpError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind_(kind) {}
    Kind GetKind() const { return kind_; }
    QString Message() const { return QString::fromStdString(what()); }

private:
    Kind kind_;
};

// One entry of a remote folder, or the attributes of one remote path.
struct SftpEntry {
    QString name;       // file name only (for Stat: the last segment of the path)
    qint64 size = 0;
    QDateTime mtime;    // UTC
    bool isDir = false;
};

// Called with (0, total) before the first block and after every 32 KiB block with the bytes done
// so far; total is the file's size at the start. Returning false stops the transfer: it throws Kind::Cancelled and leaves
// the target as it was.
using SftpProgress = std::function<bool(qint64 done, qint64 total)>;

// Builds the remote path of `relative` under `base`, refusing anything that could leave base:
// ".." and "." segments, absolute paths and drive letters, empty segments (also a leading or
// trailing "/"), NUL, and an empty name. Backslashes count as separators and are checked after
// conversion. An empty base gives the relative name itself; otherwise exactly one "/" joins
// them. base itself is trusted configuration and is not checked. Throws SftpError(Kind::Path).
QString RemotePathUnder(const QString& base, const QString& relative);

// A client for one SSH session at a time. Connect builds a fresh session each time (closing any
// open one), so running it per operation is fine; the destructor closes the session. Not thread-safe: one client per thread.
//
// Host keys: the key of each server lives in knownHostsFolder as HostKeyFileName(host, port),
// one OpenSSH public-key line. The first contact stores the offered key; afterwards a different
// key, or a stored key that cannot be read or parsed, is refused before the password is sent.
// With a pinned fingerprint only the key of that fingerprint is accepted, on first contact too;
// the stored file then follows the pinned key.
// Remote paths are passed to the server as given (UTF-8); relative ones start in the account's
// start folder. Build untrusted names with RemotePathUnder.
class SftpClient {
public:
    SftpClient();
    ~SftpClient();
    SftpClient(const SftpClient&) = delete;
    SftpClient& operator=(const SftpClient&) = delete;

    // Closes any open session first. On failure nothing stays open. pinnedFingerprint: the
    // server key's SHA-256 fingerprint as OpenSSH prints it ("SHA256:" + base64, the prefix may be
    // left out); empty for trust on first use. A malformed pin refuses before any traffic.
    void Connect(const QString& host, int port, const QString& user, const QString& password,
                 const QString& knownHostsFolder, const QString& pinnedFingerprint = {});
    // The SHA-256 fingerprint of an OpenSSH public-key line ("type base64 [comment]"), as
    // "SHA256:..." the way ssh-keygen -l prints it; "" when the line is not a key.
    static QString FingerprintOfKeyLine(const QByteArray& line);
    void Disconnect() noexcept;
    bool IsConnected() const;

    // localFile -> remotePath, replacing an existing file. The data goes to a temporary name in
    // the target's folder first and is renamed over the target only when complete.
    void Upload(const QString& localFile, const QString& remotePath, const SftpProgress& progress = {});
    // remotePath -> localFile, replacing an existing file the same way on the local side. The
    // local folder must exist.
    void Download(const QString& remotePath, const QString& localFile, const SftpProgress& progress = {});

    void Remove(const QString& remotePath);     // a file
    void RemoveDir(const QString& remoteDir);   // an empty folder
    // Replaces an existing file `to`: it is moved aside, and put back when the rename fails.
    void Rename(const QString& from, const QString& to);
    // Creates the folder and any missing parents; an existing folder is fine, a file in the
    // way is an error.
    void MkDirs(const QString& remoteDir);

    bool Exists(const QString& remotePath);          // false only for "no such file"
    bool CanRead(const QString& remotePath);         // the file opens for reading
    std::optional<SftpEntry> Stat(const QString& remotePath);  // nullopt for "no such file"
    qint64 Size(const QString& remotePath);          // Kind::NotFound when missing
    // The folder's entries without "." and "..", sorted by name.
    QVector<SftpEntry> List(const QString& remoteDir);

    // File name of the stored key of host:port: the host in lower case, characters other than
    // a-z, 0-9, "." and "-" percent-escaped, "_" + port when the port is not 22, then ".key".
    // Start-up housekeeping uses it to tell which key files belong to hosts still in use.
    static QString HostKeyFileName(const QString& host, int port = 22);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace net
