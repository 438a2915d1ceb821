/*
 * Turns a MailMessage into MIME text and hands it to an SMTP server through libcurl. BuildMime
 * validates the headers and addresses and nests the text, HTML and attachment parts. PerformSend
 * calls it before touching the network, derives the envelope from the same message, and maps a
 * curl failure to an SmtpError kind with a Dutch headline. SmtpClient uses a new curl handle for
 * each message. SmtpSession keeps one handle between messages and decides from the error kind
 * whether to drop it, so the kinds thrown here steer control flow as well as the text shown.
 */
#include "platform/net/smtp.h"
#include "platform/net/curl_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace net {

namespace {

using SmtpKind = SmtpError::Kind;

// Kind::Message means that nothing went out for this message. SmtpSession::Send keeps its
// connection open on that kind, so call this only before curl_easy_perform.
[[noreturn]] void Refuse(const QString& message) { throw SmtpError(SmtpKind::Message, message); }

// CR and LF would start a new header line; the other controls have no business in a header.
void CheckHeaderText(const QString& value, const QString& what) {
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == '\r' || u == '\n') Refuse(QStringLiteral("Regeleinde in %1 van de e-mail is niet toegestaan.").arg(what));
        // Tab passes here, but IsAscii rejects it, so a subject or display name with a tab inside
        // ends up as encoded words.
        if (u < 0x20 && u != '\t') Refuse(QStringLiteral("Stuurteken in %1 van de e-mail is niet toegestaan.").arg(what));
        if (u == 0x7f) Refuse(QStringLiteral("Stuurteken in %1 van de e-mail is niet toegestaan.").arg(what));
    }
}

// Printable ASCII only: a tab or DEL gives false, an empty string gives true. A true result also
// means that toLatin1 loses nothing.
bool IsAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0x7e || c.unicode() < 0x20) return false;
    return true;
}

// local@domain, printable ASCII without spaces and the characters that delimit addresses.
void CheckAddress(const QString& address, const QString& what) {
    CheckHeaderText(address, what);
    const qsizetype at = address.lastIndexOf(u'@');
    // An "@" at the very start or end fails, so both the local part and the domain hold at least
    // one character.
    bool ok = at > 0 && at < address.size() - 1 && address.size() <= 254;
    // Because everything above 0x7e is refused, later code can convert a checked address with
    // toLatin1 without loss, and because "<" and ">" are refused it can wrap the address in angle
    // brackets.
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u > 0x7e || u == '<' || u == '>' || u == ',' || u == ';' || u == '"' || u == '(' ||
            u == ')' || u == '[' || u == ']' || u == '\\')
            ok = false;
    }
    if (!ok) Refuse(QStringLiteral("Ongeldig e-mailadres in %1: \"%2\".").arg(what, address));
}

// RFC 2047 encoded words (UTF-8, base64), lines of at most 76 characters, never splitting a
// character. firstUsed: characters already on the first line (e.g. "Subject: ").
QByteArray EncodedWords(const QString& text, qsizetype firstUsed = 1) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    qsizetype pos = 0;
    qsizetype used = firstUsed;
    while (pos < utf8.size()) {
        // 12 characters of "=?UTF-8?B?" and "?="; base64 gives 4 characters per 3 bytes
        const qsizetype maxBytes = qMax<qsizetype>(6, (76 - used - 12) / 4 * 3);
        // With "Subject: " before it, used is 9: (76 - 9 - 12) / 4 * 3 gives 39 bytes, or 52
        // base64 characters. Later lines have used = 1 and take 45 bytes, or 60 characters. If the
        // cut lands on a UTF-8 continuation byte, the loop below steps back to the start of that
        // character. The floor of 6 bytes exceeds the longest UTF-8 character, so each round makes
        // progress.
        qsizetype end = qMin(pos + maxBytes, utf8.size());
        while (end < utf8.size() && end > pos && (static_cast<uchar>(utf8[end]) & 0xc0) == 0x80) --end;
        // The space after the line break marks a folded header line; without it the next encoded
        // word would be read as a new header.
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(pos, end - pos).toBase64() + "?=";
        pos = end;
        used = 1;
    }
    return out;
}

// The dot is not in the list, so "J. Jansen" gives false and Phrase quotes it, while "Jan Jansen"
// stays bare.
bool IsAtomText(const QString& s) {
    static const QString kSpecials = QStringLiteral("!#$%&'*+/=?^_`{|}~- ");
    for (const QChar c : s)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && !kSpecials.contains(c)) return false;
    return true;
}

// Callers pass text that IsAscii accepted, so toLatin1 is lossless. A quote or backslash gets a
// backslash before it: a"b becomes "a\"b".
QByteArray QuotedString(const QString& s) {
    QByteArray out = "\"";
    for (const char c : s.toLatin1()) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

// A display name as a phrase: atoms as they are, other ASCII quoted, anything else encoded.
QByteArray Phrase(const QString& name) {
    if (!IsAscii(name)) return EncodedWords(name);
    if (IsAtomText(name) && !name.startsWith(u' ') && !name.endsWith(u' ')) return name.toLatin1();
    return QuotedString(name);
}

// The address is checked before the name, and both before anything is formatted. A name that is
// blank after trimming gives the bare address without angle brackets.
QByteArray FormatAddress(const MailAddress& a, const QString& what) {
    CheckAddress(a.address, what);
    CheckHeaderText(a.name, what);
    const QString name = a.name.trimmed();
    if (name.isEmpty()) return a.address.toLatin1();
    return Phrase(name) + " <" + a.address.toLatin1() + ">";
}

QByteArray AddressList(const QVector<MailAddress>& list, const QString& what) {
    QByteArray out;
    for (const MailAddress& a : list) {
        // Each address after the first goes on a folded line of its own, which keeps a long
        // recipient list from becoming one very long header line.
        if (!out.isEmpty()) out += ",\r\n ";
        out += FormatAddress(a, what);
    }
    return out;
}

QByteArray Unstructured(const QString& text) {
    // Long ASCII lines are encoded too: encoded words fold safely, a bare long line may not.
    if (IsAscii(text) && text.size() <= 900) return text.toLatin1();
    return EncodedWords(text, 9);  // after "Subject: "
}

// CRLF pairs are replaced before lone CRs; in the other order one CRLF would turn into two line
// breaks.
QByteArray WithLfOnly(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    utf8.replace("\r\n", "\n");
    utf8.replace('\r', '\n');
    return utf8;  // quoted-printable writes the CRLF line ends
}

// Quoted-printable (RFC 2045) of UTF-8 text: lines of at most 76 characters, CRLF line ends,
// trailing spaces encoded. A leading "." is encoded so nothing depends on the SMTP dot-stuffing,
// and so is "From " at a line start, which some mail stores mangle.
QByteArray QuotedPrintable(const QString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray in = WithLfOnly(text);
    QByteArray out;
    QByteArray line;
    // A trailing "=" is a soft break: the reader removes it together with the CRLF, so the wrapped
    // text joins up again.
    auto flushSoft = [&] {
        out += line + "=\r\n";
        line.clear();
    };
    for (qsizetype i = 0; i < in.size(); ++i) {
        const uchar c = static_cast<uchar>(in[i]);
        if (c == '\n') {
            out += line + "\r\n";
            line.clear();
            continue;
        }
        // A blank at the end of a line may be stripped in transit, so "a " before a newline is
        // written as "a=20". The end of the input counts as a line end too.
        const bool lineEndNext = i + 1 == in.size() || in[i + 1] == '\n';
        bool encode = c == '=' || c > 126 || (c < 32 && c != '\t');
        if ((c == ' ' || c == '\t') && lineEndNext) encode = true;
        if (c == '.' && line.isEmpty()) encode = true;
        if (c == 'F' && line.isEmpty() && in.mid(i, 5) == "From ") encode = true;
        QByteArray chunk;
        // The byte becomes two upper-case hex digits: "=" (0x3D) gives "=3D", and "é", two bytes
        // in UTF-8, gives "=C3=A9".
        if (encode) {
            chunk += '=';
            chunk += kHex[c >> 4];
            chunk += kHex[c & 15];
        } else {
            chunk += static_cast<char>(c);
        }
        // keep room for the soft break "=" unless this chunk ends the line
        const qsizetype limit = lineEndNext ? 76 : 75;
        // With 75 characters on the line, one more plain character fits only if it ends the line
        // (76); otherwise the line is flushed first and its "=" becomes character 76. A chunk is
        // added whole, so a break cannot fall inside "=C3".
        if (line.size() + chunk.size() > limit) flushSoft();
        line += chunk;
    }
    // The last line gets no CRLF here; TextPart adds it.
    out += line;
    return out;
}

QByteArray Base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Room for the text plus two bytes per line end: 100 bytes give 136 characters on lines of 76
    // and 60, so 136 + 2 + 2 = 140.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
    return out;
}

// Each call draws 128 random bits, so a "mixed" body and the "alternative" body nested in it get
// different boundaries.
QByteArray Boundary() {
    // "=_" cannot occur in quoted-printable or base64 text, so the boundary never clashes with a body.
    return "=_orvat_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

bool IsTokenChar(QChar c) {
    const char16_t u = c.unicode();
    return u > 0x20 && u < 0x7f && !QStringLiteral("()<>@,;:\\\"/[]?=").contains(c);
}

QByteArray CheckedMimeType(const QString& type) {
    const qsizetype slash = type.indexOf(u'/');
    bool ok = slash > 0 && slash < type.size() - 1;
    // The slash found first is skipped and IsTokenChar refuses a second one. Parameters are
    // refused as well: "text/plain; charset=x" fails on the semicolon.
    for (qsizetype i = 0; ok && i < type.size(); ++i)
        if (i != slash && !IsTokenChar(type[i])) ok = false;
    if (!ok) Refuse(QStringLiteral("Ongeldig bestandstype van een bijlage: \"%1\".").arg(type));
    return type.toLatin1();
}

// RFC 2231 extended value: UTF-8''percent-encoded.
QByteArray ExtendedValue(const QString& s) {
    // Bytes outside the allowed set become %XX, so "é.pdf" gives UTF-8''%C3%A9.pdf.
    return "UTF-8''" + s.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
}

// The result starts with its own header lines. BuildMime relies on this when it appends the body
// directly to the message headers, and Multipart when it writes a part after a boundary line. The
// final CRLF puts a following boundary at the start of a line.
QByteArray TextPart(const QByteArray& subtype, const QString& text) {
    return "Content-Type: text/" + subtype + "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
           QuotedPrintable(text) + "\r\n";
}

QByteArray AttachmentPart(const MailAttachment& a) {
    QString name = a.name;
    QByteArray data = a.data;
    // A file path takes precedence over bytes in data. The file is read only now, while the
    // message is built, so it must still exist at sending time, and its content is held in memory
    // whole.
    if (!a.filePath.isEmpty()) {
        QFile file(a.filePath);
        if (!file.open(QIODevice::ReadOnly))
            throw SmtpError(SmtpKind::Local, QStringLiteral("Bijlage \"%1\" kan niet worden gelezen: %2")
                                             .arg(a.filePath, file.errorString()));
        data = file.readAll();
        // readAll returns what it got without reporting a failure, so the error state is checked
        // separately; otherwise a partly read file would be sent as if complete.
        if (file.error() != QFileDevice::NoError)
            throw SmtpError(SmtpKind::Local, QStringLiteral("Bijlage \"%1\" kan niet worden gelezen: %2")
                                             .arg(a.filePath, file.errorString()));
        if (name.isEmpty()) name = QFileInfo(a.filePath).fileName();
    }
    CheckHeaderText(name, QStringLiteral("de naam van een bijlage"));
    CheckHeaderText(a.mimeType, QStringLiteral("het bestandstype van een bijlage"));
    if (name.trimmed().isEmpty()) Refuse(QStringLiteral("Een bijlage heeft geen naam."));
    QString type = a.mimeType;
    // The type is derived from the extension of the attachment name alone, not from the content or
    // the source path, so a caller's display name decides it.
    if (type.isEmpty()) type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
    if (type.isEmpty()) type = QStringLiteral("application/octet-stream");

    QByteArray head = "Content-Type: " + CheckedMimeType(type);
    QByteArray disposition = "Content-Disposition: attachment";
    if (IsAscii(name) && name.size() <= 200) {
        head += ";\r\n name=" + QuotedString(name);
        disposition += ";\r\n filename=" + QuotedString(name);
    } else {
        // Both forms: RFC 2231 for conforming readers, an encoded word for the many that only know that.
        const QByteArray words = EncodedWords(name).replace("\r\n ", "");
        head += ";\r\n name=\"" + words + "\"";
        disposition += ";\r\n filename*=" + ExtendedValue(name) + ";\r\n filename=\"" + words + "\"";
    }
    return head + "\r\n" + disposition + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + Base64Lines(data);
}

// Each part must bring its own headers and end in CRLF, since the next boundary is written
// straight after it and has to begin a line. The closing boundary carries an extra "--".
QByteArray Multipart(const QByteArray& subtype, const QVector<QByteArray>& parts) {
    const QByteArray boundary = Boundary();
    QByteArray out = "Content-Type: multipart/" + subtype + ";\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    for (const QByteArray& p : parts) out += "--" + boundary + "\r\n" + p;
    return out + "--" + boundary + "--\r\n";
}

QByteArray RfcDate(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    // The offset is in minutes and the sign is written separately: 7200 seconds gives 120 and
    // "+0200", -12600 seconds gives -210 and "-0330".
    const int offset = local.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(QChar(offset < 0 ? u'-' : u'+'))
                             .arg(qAbs(offset) / 60, 2, 10, QChar(u'0'))
                             .arg(qAbs(offset) % 60, 2, 10, QChar(u'0'));
    // The C locale keeps day and month names in English, as mail headers require, whatever the
    // user's language.
    return (QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

// libcurl wants one global initialisation before any handle, and it is not safe to race it.
void EnsureCurlInit() {
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    // Without the library nothing can be sent; the next attempt tries to open it again.
    if (const QString missing = CurlMissing(); !missing.isEmpty()) throw SmtpError(SmtpKind::Other, missing);
    // The library check comes before this line, so a failed load does not use up the once flag.
    // The outcome of the initialisation itself is kept: if it fails, every later call throws the
    // same error.
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK)
        throw SmtpError(SmtpKind::Other, QStringLiteral("De e-mailbibliotheek kan niet worden gestart: %1")
                                         .arg(QString::fromUtf8(curl_easy_strerror(result))));
}

// Read position in a message that it does not own; the bytes must outlive the transfer.
struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
};

// curl calls this repeatedly until it returns 0, which marks the end of the data. For 100000 bytes
// and a 65536-byte buffer the calls return 65536, 34464 and then 0.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype n = qMin(room, up->data->size() - up->pos);
    memcpy(buffer, up->data->constData() + up->pos, static_cast<size_t>(n));
    up->pos += n;
    return static_cast<size_t>(n);
}

// Two overloads let one deleter serve both the easy handle and the recipient list.
struct CurlFree {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Codes not listed become Other. The result picks the headline and, through the thrown kind, what
// SmtpSession does with its connection.
SmtpKind KindOf(CURLcode code) {
    switch (code) {
    case CURLE_LOGIN_DENIED:
        return SmtpKind::Auth;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
        return SmtpKind::Tls;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return SmtpKind::Connect;
    case CURLE_SEND_ERROR:  // libcurl's answer to a refused MAIL FROM, RCPT TO or DATA
        return SmtpKind::Rejected;
    case CURLE_OPERATION_TIMEDOUT:
        return SmtpKind::Timeout;
    default:
        return SmtpKind::Other;
    }
}

QString SmtpHeadline(SmtpKind kind) {
    switch (kind) {
    case SmtpKind::Auth:
        return QStringLiteral("De mailserver heeft de gebruikersnaam of het wachtwoord geweigerd");
    case SmtpKind::Tls:
        return QStringLiteral("Geen beveiligde verbinding met de mailserver (TLS)");
    case SmtpKind::Connect:
        return QStringLiteral("Geen verbinding met de mailserver");
    case SmtpKind::Rejected:
        return QStringLiteral("De mailserver heeft de afzender, een ontvanger of het bericht geweigerd");
    case SmtpKind::Timeout:
        return QStringLiteral("De mailserver reageert niet op tijd");
    default:
        return QStringLiteral("Het verzenden van de e-mail is mislukt");
    }
}

}  // namespace

QVector<MailAddress> ParseAddressList(const QString& text) {
    // Split on separators outside quotes and angle brackets.
    QStringList entries;
    QString current;
    bool quoted = false;
    bool angle = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The backslash stays in the entry together with the character it escapes, so an escaped
        // quote does not end the quoted part. The escape is resolved further down, when the name
        // is unquoted.
        if (quoted && c == u'\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == u'"' && !angle) quoted = !quoted;
        else if (c == u'<' && !quoted) angle = true;
        else if (c == u'>' && !quoted) angle = false;
        if ((c == u';' || c == u',') && !quoted && !angle) {
            entries << current;
            current.clear();
            continue;
        }
        current += c;
    }
    entries << current;

    QVector<MailAddress> out;
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        // Doubled or trailing separators leave blank entries, which are skipped; blank text
        // therefore gives an empty list, not an error.
        if (entry.isEmpty()) continue;
        // The entry as the user may see it in the error: controls shown as blanks.
        QString shown = entry;
        for (QChar& c : shown)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u' ';
        const QString bad = QStringLiteral("Ongeldig e-mailadres: \"%1\".").arg(shown);
        MailAddress a;
        // The last "<" is taken because a quoted name may contain one itself. The matching ">"
        // must be the final character, so text after the address is refused.
        const qsizetype open = entry.lastIndexOf(u'<');
        if (open >= 0) {
            const qsizetype close = entry.indexOf(u'>', open);
            if (close < 0 || close != entry.size() - 1) Refuse(bad);
            a.address = entry.mid(open + 1, close - open - 1).trimmed();
            QString name = entry.left(open).trimmed();
            if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) {
                QString unquoted;
                for (qsizetype i = 1; i < name.size() - 1; ++i) {
                    // Drops the backslash and keeps the character after it. The bound leaves out
                    // the closing quote, so a backslash directly before it is kept as text.
                    if (name[i] == u'\\' && i + 1 < name.size() - 1) ++i;
                    unquoted += name[i];
                }
                name = unquoted;
            } else if (name.contains(u'"') || name.contains(u'<') || name.contains(u'>')) {
                Refuse(bad);
            }
            a.name = name;
        } else {
            a.address = entry;
        }
        try {
            CheckAddress(a.address, QStringLiteral("de adreslijst"));
            CheckHeaderText(a.name, QStringLiteral("de adreslijst"));
        } catch (const SmtpError&) {
            // Replaces the specific message with one that shows the whole entry, so the user can
            // find it in a long list.
            Refuse(bad);
        }
        out << a;
    }
    return out;
}

// Only stores the path; a missing file shows up as Kind::Local when the message is built.
MailAttachment MailAttachment::FromFile(const QString& path, const QString& name, const QString& mimeType) {
    MailAttachment a;
    a.filePath = path;
    a.name = name;
    a.mimeType = mimeType;
    return a;
}

MailAttachment MailAttachment::FromBytes(const QByteArray& bytes, const QString& name, const QString& mimeType) {
    MailAttachment a;
    a.data = bytes;
    a.name = name;
    a.mimeType = mimeType;
    return a;
}

QStringList EnvelopeRecipients(const MailMessage& message) {
    QStringList out;
    QSet<QString> seen;
    for (const auto* list : {&message.to, &message.cc, &message.bcc})
        for (const MailAddress& a : *list)
            if (!seen.contains(a.address.toLower())) {
                seen.insert(a.address.toLower());
                out << a.address;
            }
    return out;
}

QByteArray BuildMime(const MailMessage& m) {
    if (m.from.address.isEmpty()) Refuse(QStringLiteral("De e-mail heeft geen afzender."));
    if (m.to.isEmpty() && m.cc.isEmpty() && m.bcc.isEmpty()) Refuse(QStringLiteral("De e-mail heeft geen ontvanger."));
    CheckHeaderText(m.subject, QStringLiteral("het onderwerp"));
    CheckHeaderText(m.messageId, QStringLiteral("de Message-ID"));

    const QByteArray from = FormatAddress(m.from, QStringLiteral("de afzender"));
    QByteArray head;
    head += "Date: " + RfcDate(m.date.isValid() ? m.date : QDateTime::currentDateTime()) + "\r\n";
    head += "From: " + from + "\r\n";
    if (m.replyTo) head += "Reply-To: " + FormatAddress(*m.replyTo, QStringLiteral("het antwoordadres")) + "\r\n";
    if (!m.to.isEmpty()) head += "To: " + AddressList(m.to, QStringLiteral("de ontvangers")) + "\r\n";
    if (!m.cc.isEmpty()) head += "Cc: " + AddressList(m.cc, QStringLiteral("de kopie-ontvangers")) + "\r\n";
    // Blind recipients are checked but written to no header; they reach the server only through
    // the envelope that PerformSend builds.
    for (const MailAddress& a : m.bcc) CheckAddress(a.address, QStringLiteral("de blinde kopie-ontvangers"));
    if (m.to.isEmpty() && m.cc.isEmpty()) head += "To: undisclosed-recipients:;\r\n";
    head += "Subject: " + Unstructured(m.subject) + "\r\n";

    QString id = m.messageId;
    // A generated id is a random UUID plus the sender's domain. Generated and supplied ids pass
    // the same check, and the angle brackets are added afterwards, so a supplied id must come
    // without them.
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@' + m.from.address.mid(m.from.address.lastIndexOf(u'@') + 1);
    const qsizetype at = id.indexOf(u'@');
    if (!IsAscii(id) || id.contains(u' ') || id.contains(u'<') || id.contains(u'>') || at <= 0 || at == id.size() - 1)
        Refuse(QStringLiteral("Ongeldige Message-ID: \"%1\".").arg(id));
    head += "Message-ID: <" + id.toLatin1() + ">\r\n";
    head += "MIME-Version: 1.0\r\n";

    QByteArray body = TextPart("plain", m.text);
    // Plain text goes first because readers pick the last alternative they can show, here the
    // HTML.
    if (!m.html.isEmpty()) body = Multipart("alternative", {body, TextPart("html", m.html)});
    if (!m.attachments.isEmpty()) {
        // The finished text body, possibly a multipart itself, becomes the first part and the
        // attachments follow in their given order.
        QVector<QByteArray> parts{body};
        for (const MailAttachment& a : m.attachments) parts << AttachmentPart(a);
        body = Multipart("mixed", parts);
    }
    return head + body;
}

namespace {

// One message on the handle h: a fresh handle connects, a handle that sent before reuses its
// open connection when the server kept it.
void PerformSend(CURL* h, const SmtpConfig& c, const MailMessage& message) {
    // Building first means that a bad address or unreadable attachment throws before any traffic.
    // It also validates the addresses that are converted with toLatin1 below.
    const QByteArray mime = BuildMime(message);
    const QStringList recipients = EnvelopeRecipients(message);
    if (c.host.isEmpty() || c.port <= 0 || c.port > 65535)
        Refuse(QStringLiteral("De mailserver (host en poort) is niet ingesteld."));
    CheckHeaderText(c.host, QStringLiteral("de naam van de mailserver"));
    CheckHeaderText(c.user, QStringLiteral("de gebruikersnaam"));

    // An IPv6 address needs brackets to keep its colons apart from the port: "::1" with port 25
    // becomes "[::1]:25".
    const QString hostPart = c.host.contains(u':') ? u'[' + c.host + u']' : c.host;
    const QByteArray url = (c.tls == SmtpTls::Implicit ? QStringLiteral("smtps://") : QStringLiteral("smtp://")).toLatin1() +
                           hostPart.toUtf8() + ':' + QByteArray::number(c.port);
    const QByteArray mailFrom = "<" + message.from.address.toLatin1() + ">";
    std::unique_ptr<curl_slist, CurlFree> rcpt;
    for (const QString& r : recipients) {
        curl_slist* next = curl_slist_append(rcpt.get(), ("<" + r.toLatin1() + ">").constData());
        if (!next) throw SmtpError(SmtpKind::Other, QStringLiteral("Onvoldoende geheugen voor de ontvangers."));
        // The append returns the head of the same list, so ownership is released before the reset;
        // resetting directly would free the nodes just extended. If the append fails, rcpt still
        // owns the old list and frees it.
        rcpt.release();
        rcpt.reset(next);
    }
    const QByteArray user = c.user.toUtf8();
    const QByteArray password = c.password.toUtf8();
    const QByteArray caFile = c.caFile.toLocal8Bit();
    // curl keeps plain pointers to this struct, the recipient list and the error buffer, so all
    // three must live until the transfer ends.
    Upload upload{&mime};
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM games: the mail runs on its own thread
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The plain value sets TLS 1.2 as the minimum; combined with the MAX flag it allows exactly
    // 1.2.
    curl_easy_setopt(h, CURLOPT_SSLVERSION,
                     c.tls12Only ? static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2)
                                 : static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!caFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(c.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(c.timeoutMs));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode rc = curl_easy_perform(h);
    // Nothing of this call may stay reachable from a handle that is kept for the next message.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
    if (rc == CURLE_OK) return;

    // libcurl's text names the failed step ("RCPT failed: 550", certificate problems); it never
    // holds the password, but strip it anyway in case a server echoes it back.
    QString detail = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)).trimmed();
    // The check for an empty password matters: an empty search string would match between
    // characters and fill the text with asterisks.
    if (!c.password.isEmpty()) detail.replace(c.password, QStringLiteral("***"));
    const SmtpKind kind = KindOf(rc);
    // The detail is inserted last, so a "%1" in a server's reply is not taken for a placeholder.
    throw SmtpError(kind, QStringLiteral("%1 (%2:%3): %4").arg(SmtpHeadline(kind), c.host).arg(c.port).arg(detail));
}

// The caller owns the returned handle, which is never null.
CURL* NewHandle() {
    EnsureCurlInit();
    CURL* h = curl_easy_init();
    if (!h) throw SmtpError(SmtpKind::Other, QStringLiteral("De e-mailbibliotheek kan geen verbinding aanmaken."));
    return h;
}

}  // namespace

SmtpClient::SmtpClient(SmtpConfig config) : config_(std::move(config)) {}

void SmtpClient::Send(const MailMessage& message) const {
    std::unique_ptr<CURL, CurlFree> curl(NewHandle());
    PerformSend(curl.get(), config_, message);
}

SmtpSession::SmtpSession(SmtpConfig config) : config_(std::move(config)) {}

SmtpSession::~SmtpSession() { Close(); }

// May be called repeatedly. Cleaning up the handle also closes its connection, and the null
// pointer makes the next Send create a new one.
void SmtpSession::Close() {
    if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
    handle_ = nullptr;
}

void SmtpSession::Send(const MailMessage& message) {
    // The handle is created on first use and outside the try block; if that throws, handle_ stays
    // null and a later Send tries again.
    if (!handle_) handle_ = NewHandle();
    try {
        PerformSend(static_cast<CURL*>(handle_), config_, message);
    } catch (const SmtpError& e) {
        // A message refused before sending leaves the connection as it was; after anything
        // else its state is unknown, so the next message starts on a new one.
        if (e.GetKind() != SmtpKind::Message) Close();
        throw;
    }
}

}  // namespace net
