// SFTP client over libssh: sessions with stored host keys, transfers through temporary names.
#include "platform/net/sftp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace net {

namespace {

using Kind = SftpError::Kind;

// 32 KiB is what every SFTP server accepts in one read or write request.
constexpr qint64 kBlock = 32 * 1024;
// A key line is well under 1 KiB; anything much larger is not a key file.
constexpr qint64 kMaxKeyFile = 16 * 1024;
// Handed to libssh as the session's time-out in Connect.
constexpr long kTimeoutSeconds = 30;

// Marked noreturn so that functions and switch cases can end in it without a return or break.
[[noreturn]] void Fail(Kind kind, const QString& message) { throw SftpError(kind, message); }

// Tells the server the session ends before freeing it; a session that never connected, or has lost
// its link, is only freed.
struct SessionFree {
    void operator()(ssh_session s) const {
        if (ssh_is_connected(s)) ssh_disconnect(s);
        ssh_free(s);
    }
};
struct SftpFree { void operator()(sftp_session s) const { sftp_free(s); } };
struct KeyFree { void operator()(ssh_key k) const { ssh_key_free(k); } };
struct AttrFree { void operator()(sftp_attributes a) const { sftp_attributes_free(a); } };
// Drops the result of the close. That suits reading and unwinding, but Upload needs the result and
// therefore closes its file by hand.
struct FileClose { void operator()(sftp_file f) const { sftp_close(f); } };
struct DirClose { void operator()(sftp_dir d) const { sftp_closedir(d); } };

using SessionPtr = std::unique_ptr<ssh_session_struct, SessionFree>;
using SftpPtr = std::unique_ptr<sftp_session_struct, SftpFree>;
using KeyPtr = std::unique_ptr<ssh_key_struct, KeyFree>;
using AttrPtr = std::unique_ptr<sftp_attributes_struct, AttrFree>;
using FilePtr = std::unique_ptr<sftp_file_struct, FileClose>;
using DirPtr = std::unique_ptr<sftp_dir_struct, DirClose>;

// libssh takes C strings: an embedded NUL would silently act on a shorter name.
QByteArray Bytes(const QString& text) {
    if (text.contains(QChar(0))) Fail(Kind::Path, "Het pad of de naam bevat een ongeldig teken (NUL)");
    return text.toUtf8();
}

// The part after the last slash: "/in/a.xml" gives "a.xml", a path without a slash is returned
// whole, and "/in/" gives an empty name.
QString FileNameOf(const QString& remotePath) {
    const int slash = remotePath.lastIndexOf('/');
    return slash < 0 ? remotePath : remotePath.mid(slash + 1);
}

// Hidden name beside the target, unique per attempt so parallel uploads never share one.
QString TempNameBeside(const QString& remotePath, const char* suffix) {
    const int slash = remotePath.lastIndexOf('/');
    const QString folder = slash < 0 ? QString() : remotePath.left(slash + 1);
    // Without a slash the index is -1, so this takes the whole path as the name. "/in/order.xml"
    // with ".part" becomes something like "/in/.order.xml.3fa2b1c.part". Staying in the same
    // folder lets the later rename remain within one directory. Forty UTF-16 units take at most
    // 120 bytes in UTF-8, so with two dots, eight hex digits and a five-character suffix the name
    // is at most 135 bytes.
    const QString name = remotePath.mid(slash + 1);
    if (name.isEmpty()) Fail(Kind::Path, QString("Het pad %1 heeft geen bestandsnaam").arg(remotePath));
    // Keep the temporary name well inside the 255-byte limit of most file systems.
    return folder + "." + name.left(40) + "." +
           QString::number(QRandomGenerator::global()->generate(), 16) + suffix;
}

// A server sends only the attributes its flags announce, so size and time are copied only when
// flagged and otherwise keep the entry's defaults.
SftpEntry ToEntry(sftp_attributes a, const QString& name) {
    SftpEntry e;
    e.name = name;
    if (a->flags & SSH_FILEXFER_ATTR_SIZE) e.size = static_cast<qint64>(a->size);
    // Either the type field or the mode bits may mark a folder, since a reply need not carry both.
    e.isDir = a->type == SSH_FILEXFER_TYPE_DIRECTORY ||
              ((a->flags & SSH_FILEXFER_ATTR_PERMISSIONS) && S_ISDIR(a->permissions));
    if (a->flags & (SSH_FILEXFER_ATTR_ACMODTIME | SSH_FILEXFER_ATTR_MODIFYTIME)) {
        // The 64-bit field is used when it is filled; zero there means falling back to the 32-bit
        // one.
        const qint64 secs = a->mtime64 ? static_cast<qint64>(a->mtime64) : static_cast<qint64>(a->mtime);
        e.mtime = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
    }
    return e;
}

// "type base64 [comment]" on one line, as in an OpenSSH .pub file; null when it is not a key.
KeyPtr ParseKeyLine(const QByteArray& content) {
    QList<QByteArray> lines;
    for (const QByteArray& line : content.split('\n'))
        if (!line.trimmed().isEmpty()) lines << line;
    // Blank lines are ignored, but exactly one line with text must remain: an empty file or one
    // with two keys is refused rather than read in part.
    if (lines.size() != 1) return {};
    // Simplifying turns tabs and repeated spaces into single spaces and drops a trailing carriage
    // return. Parts after the second are the comment and are not looked at.
    const QList<QByteArray> parts = lines.first().simplified().split(' ');
    if (parts.size() < 2) return {};
    const ssh_keytypes_e type = ssh_key_type_from_name(parts[0].constData());
    if (type == SSH_KEYTYPE_UNKNOWN) return {};
    // The key data names its own type first; libssh would skip it and parse by ours.
    const QByteArray blob = QByteArray::fromBase64(parts[1], QByteArray::AbortOnBase64DecodingErrors);
    // The four length bytes have to be present before they are read, and this also keeps the
    // subtraction below from going negative.
    if (blob.size() < 4) return {};
    // The length is stored with the highest byte first. For an Ed25519 key the bytes 00 00 00 0b
    // give 11, the length of "ssh-ed25519", and the 11 bytes after them must equal the type
    // written at the start of the line.
    const quint32 typeLength = (quint32(uchar(blob[0])) << 24) | (quint32(uchar(blob[1])) << 16) |
                               (quint32(uchar(blob[2])) << 8) | quint32(uchar(blob[3]));
    if (typeLength > quint32(blob.size() - 4) || blob.mid(4, int(typeLength)) != parts[0]) return {};
    ssh_key key = nullptr;
    if (ssh_pki_import_pubkey_base64(parts[1].constData(), type, &key) != SSH_OK || !key) return {};
    // Ownership is taken before the last check, so a key of another type is freed when null is
    // returned.
    KeyPtr result(key);
    if (ssh_key_type(key) != type) return {};
    return result;
}

// Reads the key recorded for a server or throws HostKeyStore; it never returns null. An unreadable
// record must not look like an absent one, because Connect takes absence as a first contact and
// would store whatever key the server offers.
KeyPtr ReadStoredKey(const QString& path, const QString& where) {
    const QString refused =
        QString("De opgeslagen sleutel van server %1 (%2) kan niet worden gelezen of is beschadigd; "
                "de verbinding is geweigerd").arg(where, path);
    // Catches a folder of that name and a link whose target is gone.
    if (!QFileInfo(path).isFile()) Fail(Kind::HostKeyStore, refused + " (geen bestand)");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) Fail(Kind::HostKeyStore, refused + " (" + f.errorString() + ")");
    if (f.size() > kMaxKeyFile) Fail(Kind::HostKeyStore, refused);
    // The read has its own bound, so memory stays limited even if the file grows after the size
    // was checked.
    const QByteArray content = f.read(kMaxKeyFile + 1);
    KeyPtr key = ParseKeyLine(content);
    if (!key) Fail(Kind::HostKeyStore, refused);
    return key;
}

// Writes the key as one "type base64" line, the form ParseKeyLine reads back, and replaces an
// existing record.
void StoreKey(const QString& path, ssh_key key, const QString& where) {
    char* b64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &b64) != SSH_OK || !b64)
        Fail(Kind::HostKeyStore, QString("De sleutel van server %1 kan niet worden gelezen").arg(where));
    const QByteArray line = QByteArray(ssh_key_type_to_char(ssh_key_type(key))) + ' ' + b64 + '\n';
    // libssh allocated the text; the line above holds its own copy, so it is released before the
    // steps that can throw.
    ssh_string_free_char(b64);
    // Written whole or not at all: a torn key file would be refused on the next contact.
    QSaveFile f(path);
    // The conditions run in order and stop at the first failure. Without a successful commit the
    // target keeps its earlier content.
    if (!f.open(QIODevice::WriteOnly) || f.write(line) != line.size() || !f.commit())
        Fail(Kind::HostKeyStore, QString("De sleutel van server %1 kan niet worden opgeslagen in %2: %3")
                                     .arg(where, path, f.errorString()));
}

// Asks for the stored key's algorithm first, so a server with several host keys offers the one
// we know; the others follow so that a server that dropped it shows up as a changed key.
QByteArray HostKeyAlgorithms(ssh_key stored) {
    static const QList<QByteArray> all = {"ssh-ed25519", "ecdsa-sha2-nistp521", "ecdsa-sha2-nistp384",
                                          "ecdsa-sha2-nistp256", "rsa-sha2-512", "rsa-sha2-256"};
    QList<QByteArray> order;
    // An RSA key's type is called "ssh-rsa", but in the negotiation that name stands for SHA-1
    // signatures. The same key is therefore requested under its two SHA-2 signature names; for the
    // other types the key's name and the algorithm's name are the same.
    if (ssh_key_type(stored) == SSH_KEYTYPE_RSA) order = {"rsa-sha2-512", "rsa-sha2-256"};
    else order = {QByteArray(ssh_key_type_to_char(ssh_key_type(stored)))};
    // A stored ecdsa-sha2-nistp256 key gives
    // "ecdsa-sha2-nistp256,ssh-ed25519,ecdsa-sha2-nistp521," and so on, with no name twice.
    for (const QByteArray& a : all)
        if (!order.contains(a)) order << a;
    return order.join(',');
}

// "SHA256:" + unpadded base64 of the key blob's SHA-256, as OpenSSH shows it.
QString Fingerprint(ssh_key key) {
    // Returns an empty string when libssh cannot hash the key. Callers that compare the result
    // must therefore have a non-empty value to compare it with.
    unsigned char* hash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK || !hash) return {};
    // The digest is copied before libssh's buffer is freed. Its 32 bytes become 43 base64
    // characters once the padding is left off.
    const QByteArray digest(reinterpret_cast<const char*>(hash), static_cast<qsizetype>(length));
    ssh_clean_pubkey_hash(&hash);
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

// The pin in the form Fingerprint gives; "" when it is not a SHA-256 fingerprint.
QString NormalisedPin(const QString& pin) {
    // Prefix and padding are optional in the setting, and the prefix may be in any case. Both are
    // removed and the prefix put back in one form, so that Connect can compare plain strings.
    QString p = pin.trimmed();
    if (p.startsWith(QLatin1String("SHA256:"), Qt::CaseInsensitive)) p = p.mid(7);
    while (p.endsWith(QLatin1Char('='))) p.chop(1);
    const auto decoded = QByteArray::fromBase64Encoding(
        p.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // A SHA-256 digest is 32 bytes; text that decodes to another length, or is not base64, yields
    // the empty result that Connect refuses.
    if (!decoded || decoded.decoded.size() != 32) return {};
    return QStringLiteral("SHA256:") + p;
}

// Characters that may stand unescaped in a key file's name. Capitals are absent because
// HostKeyFileName lower-cases first. The underscore and the percent sign are absent because that
// method uses them for the port and for escapes.
bool IsKeyNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

}  // namespace

// Joins a relative name to a base folder and throws Kind::Path when the name could lead outside
// it. It works on the text alone and does not contact the server; the base itself is taken as
// given.
QString RemotePathUnder(const QString& base, const QString& relative) {
    // A copy for the messages, where a NUL would cut the text short or be invisible.
    QString shown = relative;
    shown.replace(QChar(0), '?');
    auto refuse = [&](const char* why) {
        Fail(Kind::Path, QString("De naam \"%1\" is niet toegestaan op de server: %2").arg(shown, why));
    };
    if (relative.isEmpty()) refuse("de naam is leeg");
    if (relative.contains(QChar(0))) refuse("de naam bevat een ongeldig teken");
    QString rel = relative;
    // Done before the checks below, so that "..\x" and "\x" are caught by the same rules as "../x"
    // and "/x".
    rel.replace('\\', '/');
    if (rel.startsWith('/')) refuse("een absoluut pad");
    if (rel.size() >= 2 && rel[1] == ':' && rel[0].isLetter()) refuse("een stationsletter");
    // Empty parts are kept by this split, so "a//b" and "a/" are refused as well. Only whole
    // segments count: "a..b" is an ordinary name and passes.
    for (const QString& segment : rel.split('/')) {
        if (segment.isEmpty()) refuse("een lege padcomponent");
        if (segment == "." || segment == "..") refuse("een verwijzing naar een andere map");
    }
    // Exactly one slash joins the two: both "/in" and "/in/" with "a/b" give "/in/a/b". Without a
    // base the name is returned with its slashes normalised.
    if (base.isEmpty()) return rel;
    return base.endsWith('/') ? base + rel : base + '/' + rel;
}

// The connection's state plus the helpers that turn libssh's error codes into SftpError. After a
// failed call, Capture has to run before any other call on the session.
struct SftpClient::Impl {
    SessionPtr session;  // declared first: the SFTP channel goes before its session
    SftpPtr sftp;
    QString where;       // host or host:port, for messages

    // The gate each operation passes first. It tests only that a channel was set up; a link that
    // has dropped since then shows in the failure of the next call.
    sftp_session Sftp() const {
        if (!sftp) Fail(Kind::NotConnected, "Er is geen verbinding met de server");
        return sftp.get();
    }

    // The error state right after a failed call; later calls would overwrite it.
    struct Failure {
        bool lost = false;
        int code = SSH_FX_OK;
        QString text;
    };
    Failure Capture() const {
        Failure f;
        ssh_session s = session.get();
        // A fatal session error counts as lost even while the socket still seems connected.
        f.lost = !ssh_is_connected(s) || ssh_get_error_code(s) == SSH_FATAL;
        // Needs an SFTP channel, so this may be called only after Sftp() has succeeded.
        f.code = sftp_get_error(sftp.get());
        f.text = QString::fromUtf8(ssh_get_error(s));
        return f;
    }
    // A lost link is excluded, because then the status code says nothing about whether the path
    // exists.
    static bool IsNotFound(const Failure& f) {
        return !f.lost && (f.code == SSH_FX_NO_SUCH_FILE || f.code == SSH_FX_NO_SUCH_PATH);
    }
    [[noreturn]] void Throw(const Failure& f, const QString& action, const QString& path) const {
        // Tested before the codes: without a connection the SFTP status is not an answer to this
        // request.
        if (f.lost)
            Fail(Kind::Connect, QString("%1 mislukt: de verbinding met server %2 is verbroken (%3)")
                                    .arg(action, where, f.text));
        switch (f.code) {
        case SSH_FX_NO_SUCH_FILE:
        case SSH_FX_NO_SUCH_PATH:
            Fail(Kind::NotFound, QString("%1 mislukt: %2 bestaat niet op server %3").arg(action, path, where));
        case SSH_FX_PERMISSION_DENIED:
        case SSH_FX_WRITE_PROTECT:
            Fail(Kind::PermissionDenied,
                 QString("%1 mislukt: geen toegang tot %2 op server %3").arg(action, path, where));
        case SSH_FX_FILE_ALREADY_EXISTS:
            Fail(Kind::Remote, QString("%1 mislukt: %2 bestaat al op server %3").arg(action, path, where));
        default:
            Fail(Kind::Remote, QString("%1 mislukt: %2 op server %3 (%4)").arg(action, path, where, f.text));
        }
    }
    // For use directly after the failed call; anything sent to the server in between would replace
    // the error it reports.
    [[noreturn]] void Raise(const QString& action, const QString& path) const {
        Throw(Capture(), action, path);
    }
    // A refused write in the server's own terms: its folder is missing, the account may not write
    // there, or the server could not store it. OpenSSH reports a full disk or quota as a plain
    // failure; newer protocol versions have codes of their own for them.
    [[noreturn]] void RaiseWrite(const QString& action, const QString& path) const {
        constexpr int kNoSpaceOnFilesystem = 14, kQuotaExceeded = 15;
        const Failure f = Capture();
        if (f.lost) Throw(f, action, path);
        const int slash = path.lastIndexOf('/');
        // The folder to name in the message: "/in/a.xml" gives "/in", "/a.xml" gives "/", and
        // "a.xml" gives ".", the folder the session works in.
        const QString folder = slash > 0 ? path.left(slash) : slash == 0 ? QStringLiteral("/") : QStringLiteral(".");
        switch (f.code) {
        case SSH_FX_NO_SUCH_FILE:
        case SSH_FX_NO_SUCH_PATH:
            Fail(Kind::NotFound,
                 QString("%1 mislukt: de map %2 bestaat niet op server %3").arg(action, folder, where));
        case SSH_FX_PERMISSION_DENIED:
        case SSH_FX_WRITE_PROTECT:
            Fail(Kind::PermissionDenied, QString("%1 mislukt: geen toegang tot %2 op server %3; er mag niet worden "
                                                 "geschreven in de map %4")
                                             .arg(action, path, where, folder));
        case kNoSpaceOnFilesystem:
            Fail(Kind::Remote, QString("%1 mislukt: de schijf van server %2 is vol; %3 is niet opgeslagen")
                                   .arg(action, where, path));
        case kQuotaExceeded:
            Fail(Kind::Remote, QString("%1 mislukt: de ruimte voor dit account op server %2 is op; %3 is niet "
                                       "opgeslagen")
                                   .arg(action, where, path));
        case SSH_FX_FAILURE:
            Fail(Kind::Remote, QString("%1 mislukt: server %2 kon %3 niet opslaan; mogelijk is de schijf vol of "
                                       "de ruimte voor dit account op")
                                   .arg(action, where, path));
        default:
            Throw(f, action, path);
        }
    }

    // Null means the stat failed. The reason is captured at once when the caller passes a place
    // for it, and a caller that only needs yes or no passes null.
    AttrPtr StatOrNull(const QByteArray& path, Failure* failure) const {
        AttrPtr a(sftp_stat(Sftp(), path.constData()));
        if (!a && failure) *failure = Capture();
        return a;
    }

    // Rename that replaces a file at `to`. SFTP's own rename refuses an existing target and
    // libssh offers no atomic alternative, so the old file is moved aside first and put back if
    // the new one cannot take its place: the target is briefly absent, but never half written
    // and never lost.
    void RenameReplacing(const QString& from, const QString& to, const QString& action) const {
        sftp_session sf = Sftp();
        const QByteArray src = Bytes(from), dst = Bytes(to);
        // The plain rename is tried first; where it succeeds no further request is needed and the
        // target is never moved aside.
        if (sftp_rename(sf, src.constData(), dst.constData()) == SSH_OK) return;
        const Failure first = Capture();
        if (first.lost) Throw(first, action, from);
        Failure ignored;
        AttrPtr source = StatOrNull(src, &ignored);
        AttrPtr target = StatOrNull(dst, &ignored);
        // Moving aside helps only when an existing file is in the way. If the source is gone, the
        // target is absent or the target is a folder, the first failure had another cause and is
        // reported as it was.
        if (!source || !target || ToEntry(target.get(), {}).isDir) Throw(first, action, from);
        const QByteArray aside = Bytes(TempNameBeside(to, ".old"));
        if (sftp_rename(sf, dst.constData(), aside.constData()) != SSH_OK) Raise(action, to);
        if (sftp_rename(sf, src.constData(), dst.constData()) != SSH_OK) {
            // Captured before the old file is put back, since that rename would overwrite the
            // reason the new file was refused.
            const Failure second = Capture();
            sftp_rename(sf, aside.constData(), dst.constData());
            Throw(second, action, from);
        }
        // The new file is already in place, so a refusal here is not reported; the old version
        // then stays behind under its ".old" name.
        sftp_unlink(sf, aside.constData());
    }
};

namespace {

// Removes a remote temporary file unless released; a failed transfer never leaves it behind
// while the session lives.
class RemoteTemp {
public:
    // Borrows the session, so the guard must not outlive the client's channel. Create it only once
    // the remote file exists.
    RemoteTemp(sftp_session sftp, QByteArray path) : sftp_(sftp), path_(std::move(path)) {}
    ~RemoteTemp() {
        // The result is ignored: a destructor that runs during unwinding must not throw, and the
        // original error is the one to report.
        if (sftp_) sftp_unlink(sftp_, path_.constData());
    }
    RemoteTemp(const RemoteTemp&) = delete;
    RemoteTemp& operator=(const RemoteTemp&) = delete;
    void Release() { sftp_ = nullptr; }

private:
    sftp_session sftp_;
    QByteArray path_;
};

// Gives the caller a chance to stop: a callback that returns false ends the transfer through an
// exception, so the guards on the stack clean up. An empty callback never cancels.
void Report(const SftpProgress& progress, qint64 done, qint64 total, const QString& what) {
    if (progress && !progress(done, total)) Fail(Kind::Cancelled, what);
}

}  // namespace

SftpClient::SftpClient() : d_(std::make_unique<Impl>()) {}
SftpClient::~SftpClient() { Disconnect(); }

// Uses the same parser as the stored keys, so it accepts exactly the lines Connect would; anything
// else gives an empty string.
QString SftpClient::FingerprintOfKeyLine(const QByteArray& line) {
    KeyPtr key = ParseKeyLine(line);
    return key ? Fingerprint(key.get()) : QString();
}

// Works in a fixed order: arguments, key store, connection, host key, and only then the password.
// The session stays in local variables until everything has succeeded, so a throw at any point
// frees it and leaves the client disconnected.
void SftpClient::Connect(const QString& host, int port, const QString& user, const QString& password,
                         const QString& knownHostsFolder, const QString& pinnedFingerprint) {
    // An existing connection is dropped even when the arguments then turn out to be invalid.
    Disconnect();
    if (host.isEmpty()) Fail(Kind::Connect, "Er is geen server opgegeven");
    const QString where = port == 22 ? host : host + ':' + QString::number(port);
    if (port < 1 || port > 65535) Fail(Kind::Connect, QString("Ongeldige poort voor server %1").arg(where));
    const QByteArray hostBytes = Bytes(host), userBytes = Bytes(user);

    // The key store is checked before any traffic: without a trustworthy answer to "which key
    // belongs to this server" we do not talk to it at all.
    if (knownHostsFolder.isEmpty() || !QFileInfo(knownHostsFolder).isDir())
        Fail(Kind::HostKeyStore, QString("De map voor serversleutels bestaat niet: %1").arg(knownHostsFolder));
    const QString keyPath = QDir(knownHostsFolder).filePath(HostKeyFileName(host, port));
    const QFileInfo keyInfo(keyPath);
    const bool pinned = !pinnedFingerprint.trimmed().isEmpty();
    const QString pin = pinned ? NormalisedPin(pinnedFingerprint) : QString();
    // An unusable pin stops the connection; falling back to the stored key would silently ignore
    // what was configured.
    if (pinned && pin.isEmpty())
        Fail(Kind::HostKeyStore, QString("De ingestelde sleutel van server %1 is geen geldige SHA256-vingerafdruk; "
                                         "de verbinding is geweigerd").arg(where));
    KeyPtr stored;
    // exists() follows links and is false for one whose target is gone. The extra test keeps such
    // a link from passing as a first contact.
    if (keyInfo.exists() || keyInfo.isSymLink()) {
        if (!pinned) {
            stored = ReadStoredKey(keyPath, where);
        } else {
            // With a pin the stored file only hints the key type; a damaged one is replaced.
            try {
                stored = ReadStoredKey(keyPath, where);
            } catch (const SftpError&) {
            }
        }
    }

    SessionPtr session(ssh_new());
    if (!session) Fail(Kind::Connect, QString("Verbinding met server %1 mislukt: geen SSH-sessie").arg(where));
    ssh_session s = session.get();
    const unsigned int portValue = static_cast<unsigned int>(port);
    const long timeout = kTimeoutSeconds;
    const bool processConfig = false;  // the user's ~/.ssh/config must not redirect us
    const int noDelay = 1;             // each write waits for its answer: Nagle would stall it
    // Empty without a stored key, in which case libssh's own order of algorithms applies.
    const QByteArray algorithms = stored ? HostKeyAlgorithms(stored.get()) : QByteArray();
    if (ssh_options_set(s, SSH_OPTIONS_HOST, hostBytes.constData()) != SSH_OK ||
        ssh_options_set(s, SSH_OPTIONS_PORT, &portValue) != SSH_OK ||
        ssh_options_set(s, SSH_OPTIONS_USER, userBytes.constData()) != SSH_OK ||
        ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeout) != SSH_OK ||
        ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &processConfig) != SSH_OK ||
        ssh_options_set(s, SSH_OPTIONS_NODELAY, &noDelay) != SSH_OK ||
        ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, "/dev/null") != SSH_OK ||
        ssh_options_set(s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null") != SSH_OK)
        Fail(Kind::Connect, QString("Verbinding met server %1 mislukt: %2").arg(where, ssh_get_error(s)));
    if (stored) ssh_options_set(s, SSH_OPTIONS_HOSTKEYS, algorithms.constData());  // a preference only

    if (ssh_connect(s) != SSH_OK)
        Fail(Kind::Connect, QString("Verbinding met server %1 mislukt: %2").arg(where, ssh_get_error(s)));

    ssh_key offeredRaw = nullptr;
    if (ssh_get_server_publickey(s, &offeredRaw) != SSH_OK || !offeredRaw)
        Fail(Kind::Connect, QString("Server %1 geeft geen sleutel: %2").arg(where, ssh_get_error(s)));
    // Takes ownership at once, so the key is freed on each way out.
    const KeyPtr offered(offeredRaw);
    if (pinned) {
        const QString offeredPrint = Fingerprint(offered.get());
        // When the hash cannot be made the offered print is empty. The pin is never empty here, so
        // that too ends in refusal.
        if (offeredPrint != pin) {
            session.reset();  // closed before the password goes out
            Fail(Kind::HostKeyChanged,
                 QString("De sleutel van server %1 (%2) is niet de sleutel die de installatie voorschrijft. "
                         "De verbinding is verbroken zonder aan te melden.")
                     .arg(where, offeredPrint));
        }
        // The key matched the pin, so the record is brought in line with it: written when absent
        // or unreadable, replaced when it holds another key, left alone when equal.
        if (!stored || ssh_key_cmp(stored.get(), offered.get(), SSH_KEY_CMP_PUBLIC) != 0)
            StoreKey(keyPath, offered.get(), where);
    } else if (stored) {
        // Without a pin the stored key decides, and a different one is never overwritten here.
        if (ssh_key_cmp(stored.get(), offered.get(), SSH_KEY_CMP_PUBLIC) != 0) {
            session.reset();  // closed before the password goes out
            Fail(Kind::HostKeyChanged,
                 QString("De sleutel van server %1 komt niet overeen met de opgeslagen sleutel (%2). "
                         "De verbinding is verbroken zonder aan te melden. Als de server echt een "
                         "nieuwe sleutel heeft, moet de beheerder de opgeslagen sleutel vervangen.")
                     .arg(where, keyPath));
        }
    } else {
        // First contact with no pin: the offered key is recorded, and later connections are held
        // to it. If it cannot be stored, this throws before the password is sent.
        StoreKey(keyPath, offered.get(), where);
    }

    QByteArray secret = password.toUtf8();
    // The null user name makes libssh use the one set in the options above.
    const int auth = ssh_userauth_password(s, nullptr, secret.constData());
    // The local copy is overwritten right after its only use, before either outcome can throw.
    std::fill(secret.begin(), secret.end(), '\0');
    if (auth != SSH_AUTH_SUCCESS) {
        // This code means the exchange itself broke down, which says nothing about the password.
        // Other results that are not success are reported as a refused login.
        if (auth == SSH_AUTH_ERROR)
            Fail(Kind::Connect, QString("Aanmelden bij server %1 mislukt: %2").arg(where, ssh_get_error(s)));
        Fail(Kind::Auth, QString("Aanmelden bij server %1 als %2 is geweigerd: gebruikersnaam of "
                                 "wachtwoord onjuist").arg(where, user));
    }

    // Declared after the session, so on a throw the channel is freed first, as it has to be.
    SftpPtr sftp(sftp_new(s));
    if (!sftp || sftp_init(sftp.get()) != SSH_OK)
        Fail(Kind::Connect, QString("De SFTP-dienst van server %1 kan niet worden gestart: %2")
                                .arg(where, ssh_get_error(s)));
    d_->session = std::move(session);
    d_->sftp = std::move(sftp);
    d_->where = where;
}

// The channel belongs to the session and goes first. Calling this without a connection, or twice,
// does nothing.
void SftpClient::Disconnect() noexcept {
    d_->sftp.reset();
    d_->session.reset();
}

bool SftpClient::IsConnected() const {
    return d_->sftp && d_->session && ssh_is_connected(d_->session.get());
}

// Writes to a temporary name beside the target and renames at the end, so a reader of remotePath
// does not see a partly written file.
void SftpClient::Upload(const QString& localFile, const QString& remotePath, const SftpProgress& progress) {
    sftp_session sf = d_->Sftp();
    const QString temp = TempNameBeside(remotePath, ".part");
    const QByteArray tempBytes = Bytes(temp);

    QFile in(localFile);
    if (QFileInfo(localFile).isDir() || !in.open(QIODevice::ReadOnly))
        Fail(Kind::Local, QString("Het lokale bestand %1 kan niet worden gelezen: %2").arg(localFile, in.errorString()));
    // Measured once and used only for progress; the loop reads until the end of the file, so done
    // can differ from total if the file changes meanwhile.
    const qint64 total = in.size();
    const QString cancelled = QString("Het uploaden van %1 is afgebroken").arg(remotePath);

    // O_EXCL makes the open fail if the temporary name already exists, so another file is never
    // overwritten.
    FilePtr out(sftp_open(sf, tempBytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644));
    if (!out) d_->RaiseWrite("Uploaden", remotePath);
    RemoteTemp guard(sf, tempBytes);  // destroyed after `out` is closed below or on unwinding

    // Reported at zero as well, so the caller can cancel before any data is sent.
    Report(progress, 0, total, cancelled);
    QByteArray buffer(kBlock, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), kBlock);
        if (n < 0)
            Fail(Kind::Local, QString("Het lokale bestand %1 kan niet worden gelezen: %2").arg(localFile, in.errorString()));
        if (n == 0) break;
        // A short write counts as a failure. A file of 70000 bytes goes out as 32768, 32768 and
        // 4464, with progress at 32768, 65536 and 70000.
        if (sftp_write(out.get(), buffer.constData(), static_cast<size_t>(n)) != n) d_->RaiseWrite("Uploaden", remotePath);
        done += n;
        Report(progress, done, total, cancelled);
    }
    // Close reports the server's last word on the written data.
    if (sftp_close(out.release()) != SSH_OK) d_->RaiseWrite("Uploaden", remotePath);
    d_->RenameReplacing(temp, remotePath, "Uploaden");
    // The temporary name is gone after the rename. Had the rename thrown, the guard would still be
    // armed and would remove the file.
    guard.Release();
}

// Copies in blocks to a QSaveFile; an existing local file keeps its content until the commit.
void SftpClient::Download(const QString& remotePath, const QString& localFile, const SftpProgress& progress) {
    sftp_session sf = d_->Sftp();
    const QByteArray source = Bytes(remotePath);
    FilePtr in(sftp_open(sf, source.constData(), O_RDONLY, 0));
    if (!in) d_->Raise("Downloaden", remotePath);
    // Asked of the open file rather than of the path, so size and type belong to the file being
    // read.
    AttrPtr attr(sftp_fstat(in.get()));
    if (!attr) d_->Raise("Downloaden", remotePath);
    const SftpEntry info = ToEntry(attr.get(), FileNameOf(remotePath));
    if (info.isDir)
        Fail(Kind::Remote, QString("Downloaden mislukt: %1 is een map op server %2").arg(remotePath, d_->where));
    const qint64 total = info.size;
    const QString cancelled = QString("Het downloaden van %1 is afgebroken").arg(remotePath);

    // QSaveFile writes beside the target and renames on commit; unwinding discards it.
    QSaveFile out(localFile);
    if (!out.open(QIODevice::WriteOnly))
        Fail(Kind::Local, QString("Het lokale bestand %1 kan niet worden geschreven: %2").arg(localFile, out.errorString()));
    Report(progress, 0, total, cancelled);
    QByteArray buffer(kBlock, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        // A read may return fewer bytes than asked; only zero marks the end, and the announced
        // size is not used to stop.
        const ssize_t n = sftp_read(in.get(), buffer.data(), static_cast<size_t>(kBlock));
        if (n < 0) d_->Raise("Downloaden", remotePath);
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n)
            Fail(Kind::Local, QString("Het lokale bestand %1 kan niet worden geschreven: %2").arg(localFile, out.errorString()));
        done += n;
        Report(progress, done, total, cancelled);
    }
    in.reset();
    if (!out.commit())
        Fail(Kind::Local, QString("Het lokale bestand %1 kan niet worden geschreven: %2").arg(localFile, out.errorString()));
}

void SftpClient::Remove(const QString& remotePath) {
    sftp_session sf = d_->Sftp();
    if (sftp_unlink(sf, Bytes(remotePath).constData()) != SSH_OK) d_->Raise("Verwijderen", remotePath);
}

// SFTP's rmdir takes only an empty folder, so the caller has to remove the contents first.
void SftpClient::RemoveDir(const QString& remoteDir) {
    sftp_session sf = d_->Sftp();
    if (sftp_rmdir(sf, Bytes(remoteDir).constData()) != SSH_OK) d_->Raise("Map verwijderen", remoteDir);
}

// A file already at the new name is replaced, a folder there is not; the details are in
// RenameReplacing.
void SftpClient::Rename(const QString& from, const QString& to) {
    d_->RenameReplacing(from, to, "Hernoemen");
}

void SftpClient::MkDirs(const QString& remoteDir) {
    sftp_session sf = d_->Sftp();
    // Called only for its check: a NUL anywhere in the path is refused before the first folder is
    // made.
    Bytes(remoteDir);
    QString prefix = remoteDir.startsWith('/') ? QStringLiteral("/") : QString();
    // Walks down one level at a time: "/a/b" tries "/a" and then "/a/b", while "a/b" stays
    // relative. Repeated or trailing slashes are skipped, and "" or "/" makes nothing. Folders
    // already made stay when a deeper one fails.
    for (const QString& segment : remoteDir.split('/', Qt::SkipEmptyParts)) {
        prefix = (prefix.isEmpty() || prefix == "/") ? prefix + segment : prefix + '/' + segment;
        const QByteArray path = prefix.toUtf8();
        Impl::Failure failure;
        if (AttrPtr a = d_->StatOrNull(path, &failure)) {
            if (ToEntry(a.get(), segment).isDir) continue;
            Fail(Kind::Remote, QString("Map aanmaken mislukt: %1 is een bestand op server %2").arg(prefix, d_->where));
        }
        // Only a clear "does not exist" leads to creating the folder; a refusal or a lost link is
        // reported as such.
        if (!Impl::IsNotFound(failure)) d_->Throw(failure, "Map aanmaken", prefix);
        if (sftp_mkdir(sf, path.constData(), 0755) == SSH_OK) continue;
        // Kept before the second stat, which would overwrite the reason.
        const Impl::Failure mkdirFailure = d_->Capture();
        // Another client may have made it in the meantime.
        AttrPtr again = d_->StatOrNull(path, nullptr);
        if (!again || !ToEntry(again.get(), segment).isDir) d_->Throw(mkdirFailure, "Map aanmaken", prefix);
    }
}

std::optional<SftpEntry> SftpClient::Stat(const QString& remotePath) {
    Impl::Failure failure;
    AttrPtr a = d_->StatOrNull(Bytes(remotePath), &failure);
    if (!a) {
        // Only absence becomes nullopt; other failures throw, so a caller never takes a broken
        // link or a refusal for a missing file.
        if (Impl::IsNotFound(failure)) return std::nullopt;
        d_->Throw(failure, "Gegevens opvragen", remotePath);
    }
    return ToEntry(a.get(), FileNameOf(remotePath));
}

bool SftpClient::Exists(const QString& remotePath) { return Stat(remotePath).has_value(); }

qint64 SftpClient::Size(const QString& remotePath) {
    const std::optional<SftpEntry> e = Stat(remotePath);
    if (!e)
        Fail(Kind::NotFound, QString("Grootte opvragen mislukt: %1 bestaat niet op server %2").arg(remotePath, d_->where));
    return e->size;
}

// Tries an actual open, since mode bits do not tell what this account may do. A missing or refused
// file gives false, as do a folder and a file whose attributes cannot be had; a lost connection
// throws, because it says nothing about the file.
bool SftpClient::CanRead(const QString& remotePath) {
    sftp_session sf = d_->Sftp();
    FilePtr f(sftp_open(sf, Bytes(remotePath).constData(), O_RDONLY, 0));
    if (!f) {
        const Impl::Failure failure = d_->Capture();
        if (failure.lost) d_->Throw(failure, "Openen", remotePath);
        return false;
    }
    AttrPtr attr(sftp_fstat(f.get()));
    return attr && !ToEntry(attr.get(), {}).isDir;
}

QVector<SftpEntry> SftpClient::List(const QString& remoteDir) {
    sftp_session sf = d_->Sftp();
    DirPtr dir(sftp_opendir(sf, Bytes(remoteDir).constData()));
    if (!dir) d_->Raise("Map lezen", remoteDir);
    QVector<SftpEntry> entries;
    for (;;) {
        AttrPtr a(sftp_readdir(sf, dir.get()));
        if (!a) {
            // Null stands for both the end and an error. Without this test, a listing that broke
            // off halfway would pass as complete.
            if (sftp_dir_eof(dir.get())) break;
            d_->Raise("Map lezen", remoteDir);
        }
        const QString name = QString::fromUtf8(a->name);
        if (name == "." || name == "..") continue;
        entries << ToEntry(a.get(), name);
    }
    // Compares UTF-16 code units, so the order is fixed but puts capitals before small letters.
    std::sort(entries.begin(), entries.end(),
              [](const SftpEntry& x, const SftpEntry& y) { return x.name < y.name; });
    return entries;
}

// Gives each host and port one file name, and Connect finds the stored key by it. A change in this
// mapping would make known servers look like first contacts.
QString SftpClient::HostKeyFileName(const QString& host, int port) {
    QString h = host.toLower();
    // "[::1]" and "::1" are the same host and have to share a file.
    if (h.startsWith('[') && h.endsWith(']')) h = h.mid(1, h.size() - 2);
    QString name;
    for (const char c : h.toUtf8()) {
        // Other bytes become a percent sign and two hex digits, so the name cannot contain a
        // slash: "::1" on port 2222 gives "%3A%3A1_2222.key". The cast matters for bytes above
        // 127, which would be negative where char is signed.
        if (IsKeyNameChar(c)) name += QLatin1Char(c);
        else name += '%' + QString::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
    }
    // The underscore cannot come from the host, where it is escaped as "%5F". So host "a" on port
    // 2222 gives "a_2222.key", and a host named "a_2222" gives "a%5F2222.key".
    if (port != 22) name += '_' + QString::number(port);
    return name + ".key";
}

}  // namespace net
