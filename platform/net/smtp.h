// SMTP client over libcurl: a MIME message builder (plain text, optional HTML alternative,
// attachments, RFC 2047/2231 encoded non-ASCII texts) and a sender that insists on TLS with a
// verified server certificate.
//
// CR/LF and control characters are refused in headers, address lists parsed; STARTTLS or implicit
// TLS always, TLS 1.2 or newer, server certificate and host name verified.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <stdexcept>

namespace net {

// Every failure of message building and sending. Messages are Dutch, name the server where
// useful, and never contain the password.
class SmtpError : public std::runtime_error {
public:
    enum class Kind {
        Message,   // the message is refused before anything is sent (CR/LF in a header, bad address, ...)
        Local,     // an attachment file cannot be read
        Connect,   // host not found, unreachable, connection lost
        Tls,       // no TLS offered, handshake failed, or the server certificate is not trusted
        Auth,      // user name or password refused
        Rejected,  // the server refused the sender, a recipient or the message
        Timeout,
        Other,
    };

    SmtpError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind_(kind) {}
    Kind GetKind() const { return kind_; }
    QString Message() const { return QString::fromStdString(what()); }

private:
    Kind kind_;
};

// An e-mail address with an optional display name. Addresses are plain ASCII
// ("local@domain"); the name may hold any text.
struct MailAddress {
    QString address;
    QString name;
};

// The addresses of a list as the program keeps them (database fields, typed text): entries
// separated by ";" or ",", each "local@domain" or "Name <local@domain>" (a quoted name may hold
// ";" or ","). Blanks around entries and empty entries are skipped, so "" gives no address.
// Throws SmtpError(Kind::Message) with the entry's text when an entry does not parse.
QVector<MailAddress> ParseAddressList(const QString& text);

// An attachment: either the bytes themselves or a file read when the message is built.
// An empty name takes the file's name; an empty MIME type is guessed from the name.
struct MailAttachment {
    QString name;
    QString mimeType;
    QByteArray data;
    QString filePath;  // when set, data is ignored and the file is read

    static MailAttachment FromFile(const QString& path, const QString& name = {}, const QString& mimeType = {});
    static MailAttachment FromBytes(const QByteArray& bytes, const QString& name, const QString& mimeType = {});
};

// One message. With only text (or nothing) the body is a single text/plain part; with HTML it
// is multipart/alternative (text first); attachments wrap that in multipart/mixed. Texts are
// UTF-8 quoted-printable, attachments base64. Bcc addresses are delivered but never written
// into the headers.
struct MailMessage {
    MailAddress from;
    QVector<MailAddress> to;
    QVector<MailAddress> cc;
    QVector<MailAddress> bcc;
    std::optional<MailAddress> replyTo;
    QString subject;
    QString text;
    QString html;  // empty: no HTML part
    QVector<MailAttachment> attachments;
    QDateTime date;     // invalid: the time of building
    QString messageId;  // without angle brackets; empty: a random id at the sender's domain
};

// The message as sent (CRLF line ends, no line longer than 998 bytes). Throws
// SmtpError(Kind::Message) for a missing sender or recipient, an invalid address, or CR, LF or
// another control character in any header value, and SmtpError(Kind::Local) for an unreadable
// attachment file.
QByteArray BuildMime(const MailMessage& message);

// The envelope recipients: to, cc and bcc addresses in that order, duplicates removed.
QStringList EnvelopeRecipients(const MailMessage& message);

enum class SmtpTls {
    StartTls,  // plain connection switched to TLS by STARTTLS; refused when the server does not offer it
    Implicit,  // TLS from the first byte (usually port 465)
};

struct SmtpConfig {
    QString host;
    int port = 587;
    QString user;      // empty: no authentication
    QString password;
    SmtpTls tls = SmtpTls::StartTls;
    bool tls12Only = false;  // true: exactly TLS 1.2; false: TLS 1.2 or newer
    QString caFile;          // PEM file of trusted CAs; empty: the system store
    int connectTimeoutMs = 15000;
    int timeoutMs = 120000;  // whole transfer, including large attachments
};

// Sends messages with one libcurl handle per Send. Always TLS with the server certificate and
// host name verified. A client holds no connection between sends; use one client per thread.
class SmtpClient {
public:
    explicit SmtpClient(SmtpConfig config);

    const SmtpConfig& Config() const { return config_; }

    // Builds the message and sends it to every envelope recipient; any refused recipient fails
    // the whole message. Throws SmtpError.
    void Send(const MailMessage& message) const;

private:
    SmtpConfig config_;
};

// Sends messages one after another over one connection, opened by the first Send and kept open
// between sends (a worker that mails many recipients pays TLS and login once). A failed send
// closes it, so the next starts afresh. Not shared between threads.
class SmtpSession {
public:
    explicit SmtpSession(SmtpConfig config);
    ~SmtpSession();
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    const SmtpConfig& Config() const { return config_; }
    // As SmtpClient::Send. Throws SmtpError.
    void Send(const MailMessage& message);
    void Close();

private:
    SmtpConfig config_;
    void* handle_ = nullptr;  // the libcurl handle that holds the connection
};

}  // namespace net
