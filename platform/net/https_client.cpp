// HTTPS client over libcurl with a client certificate.
#include "platform/net/https_client.h"
#include "platform/net/curl_loader.h"

#include <QUrl>

#include <curl/curl.h>
#include <poll.h>

#include <chrono>
#include <mutex>

namespace net {
namespace {

using HttpsClientKind = HttpsError::Kind;

// Runs at the start of each client's construction. The library check comes before the once-only
// initialisation on purpose: with the library absent, curl_global_init would return
// CURLE_FAILED_INIT, and call_once would keep that result for the rest of the process even if the
// library could be opened later.
void EnsureCurl() {
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    // Without the library nothing can be sent; the next attempt tries to open it again.
    if (const QString missing = CurlMissing(); !missing.isEmpty()) throw HttpsError(HttpsClientKind::Other, missing);
    // The result is static, so an initialisation that failed once makes each later client throw
    // the same error; it is not tried again.
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK)
        throw HttpsError(HttpsClientKind::Other, QStringLiteral("De HTTPS-bibliotheek kan niet worden gestart: %1")
                                          .arg(QString::fromUtf8(curl_easy_strerror(result))));
}

// Sorts libcurl's codes into the kinds a caller can act on. A write error is taken as an oversized
// reply, because WriteBody provokes that code itself when the cap is passed; Fail turns it back
// into Other when tooLarge_ shows the cap was not the cause.
HttpsClientKind HttpsClientKindOf(CURLcode rc) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return HttpsClientKind::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpsClientKind::Timeout;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
        return HttpsClientKind::Certificate;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return HttpsClientKind::Tls;
    case CURLE_WRITE_ERROR:
        return HttpsClientKind::TooLarge;
    default:
        return HttpsClientKind::Other;
    }
}

// Each text ends in a preposition because Fail and Handshake put the host right after it, as in
// "Geen tijdig antwoord van example.nl:8443: ...".
QString Headline(HttpsClientKind kind) {
    switch (kind) {
    case HttpsClientKind::Connect: return QStringLiteral("Geen verbinding met");
    case HttpsClientKind::Tls: return QStringLiteral("Beveiligde verbinding mislukt met");
    case HttpsClientKind::Certificate: return QStringLiteral("Het certificaat kan niet worden geladen voor");
    case HttpsClientKind::Timeout: return QStringLiteral("Geen tijdig antwoord van");
    case HttpsClientKind::TooLarge: return QStringLiteral("Het antwoord is te groot van");
    case HttpsClientKind::Other: break;
    }
    return QStringLiteral("Fout bij de verbinding met");
}

// What WriteBody needs during one transfer. It owns nothing: the pointers lead to Perform's local
// reply and to the client's tooLarge_, so it is valid only while Perform runs.
struct Sink {
    QByteArray* body;
    qint64 cap;
    bool* tooLarge;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Sink*>(user);
    const qint64 n = static_cast<qint64>(size * count);
    // Checked before appending, so the body never grows past the cap; a reply of exactly the cap
    // is accepted. With the default of 67108864 bytes, 67100000 received plus a chunk of 16384
    // makes 67116384 and ends the transfer.
    if (s->body->size() + n > s->cap) {
        *s->tooLarge = true;
        return 0;  // libcurl ends the transfer with CURLE_WRITE_ERROR
    }
    s->body->append(data, static_cast<qsizetype>(n));
    return size * count;
}

QString HostOf(const QString& url) {
    const QUrl u(url);
    return u.port() > 0 ? QStringLiteral("%1:%2").arg(u.host()).arg(u.port()) : u.host();
}

}  // namespace

// The header declares errorBuffer_ with a literal 256 because it does not include curl.h; libcurl
// may write up to CURL_ERROR_SIZE bytes into it.
static_assert(CURL_ERROR_SIZE <= 256);

// The list's deleter is supplied here because the header's default is a null function pointer,
// which could not free a list. Global initialisation has to precede curl_easy_init.
HttpsClient::HttpsClient(HttpsOptions options)
    : options_(std::move(options)), resolve_(nullptr, &curl_slist_free_all) {
    EnsureCurl();
    handle_ = curl_easy_init();
    if (!handle_) throw HttpsError(HttpsClientKind::Other, QStringLiteral("De HTTPS-bibliotheek kan geen verbinding aanmaken."));
}

// The handle is cleaned up in the body, before the members are destroyed, so the buffers and the
// resolve list it was given still exist at that moment.
HttpsClient::~HttpsClient() {
    if (cert_) cert_->passphrase.fill('\0');
    curl_easy_cleanup(static_cast<CURL*>(handle_));
}

void HttpsClient::SetClientCertificate(std::optional<ClientCertificate> cert) {
    // The old passphrase is overwritten first; after the assignment its buffer can no longer be
    // reached from here.
    if (cert_) cert_->passphrase.fill('\0');
    cert_ = std::move(cert);
    // A cached connection was made with the previous certificate.
    freshConnect_ = true;
}

// Builds the options every request shares and returns the handle; the callers add their method and
// then perform. It starts from a reset each time, so nothing set by an earlier request, such as
// Handshake's CONNECT_ONLY or Post's body pointer, carries over.
void* HttpsClient::Prepare(const QString& url) {
    const QUrl u(url);
    if (!u.isValid() || u.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0 || u.host().isEmpty())
        throw HttpsError(HttpsClientKind::Other, QStringLiteral("Geen geldig https-adres: %1").arg(url));
    CURL* h = static_cast<CURL*>(handle_);
    curl_easy_reset(h);  // keeps the connection cache, so the handle's connections are reused
    urlBytes_ = u.toEncoded();
    curl_easy_setopt(h, CURLOPT_URL, urlBytes_.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect therefore comes back as an ordinary reply with its 3xx status, for which Ok() is
    // false.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the server's certificate matches the host name; VERIFYPEER alone
    // checks only the chain.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // This sets the lowest version accepted; a newer one such as TLS 1.3 can still be negotiated.
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!options_.caFile.isEmpty()) {
        caBytes_ = options_.caFile.toLocal8Bit();
        curl_easy_setopt(h, CURLOPT_CAINFO, caBytes_.constData());
    }
    // The reset above dropped the handle's pointer to the previous list.
    resolve_.reset();
    // The list stays a raw pointer while it is built, as an append may return a new head. When an
    // append fails the list so far is still ours, so it is freed by hand before the throw.
    curl_slist* list = nullptr;
    for (const QString& entry : options_.resolve) {
        curl_slist* next = curl_slist_append(list, entry.toUtf8().constData());
        if (!next) {
            curl_slist_free_all(list);
            throw HttpsError(HttpsClientKind::Other, QStringLiteral("Onvoldoende geheugen."));
        }
        list = next;
    }
    // libcurl does not copy the list, so the member has to hold it until the transfer is over.
    resolve_.reset(list);
    if (list) curl_easy_setopt(h, CURLOPT_RESOLVE, list);
    if (cert_) {
        certBytes_ = cert_->file.toLocal8Bit();
        curl_easy_setopt(h, CURLOPT_SSLCERT, certBytes_.constData());
        if (cert_->type == ClientCertificate::Type::Pkcs12) {
            curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, "P12");
        } else {
            curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, "PEM");
            // The PEM file holds both certificate and key, so the same path is given for each; a
            // PKCS#12 file needs no separate key option.
            curl_easy_setopt(h, CURLOPT_SSLKEY, certBytes_.constData());
            curl_easy_setopt(h, CURLOPT_SSLKEYTYPE, "PEM");
        }
        // libcurl copies the text; our copy is wiped when the certificate changes.
        if (!cert_->passphrase.isEmpty()) curl_easy_setopt(h, CURLOPT_KEYPASSWD, cert_->passphrase.constData());
    }
    // The flag serves one request: it is cleared here, after which connections may be reused
    // again. Handshake sets it anew on its way out for that reason.
    if (freshConnect_) {
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
        freshConnect_ = false;
    }
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeoutMs));
    // Emptied so that Fail can tell whether libcurl wrote a message for this request or left the
    // buffer alone.
    errorBuffer_[0] = '\0';
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer_);
    return h;
}

// Turns a libcurl code into an HttpsError and never returns. It prefers the detailed text in
// errorBuffer_ and falls back on libcurl's general text for the code when the buffer is empty.
void HttpsClient::Fail(int code, const QString& url) {
    const auto rc = static_cast<CURLcode>(code);
    HttpsClientKind kind = HttpsClientKindOf(rc);
    QString detail = QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(rc)).trimmed();
    if (rc == CURLE_WRITE_ERROR && tooLarge_)
        detail = QStringLiteral("meer dan %1 bytes").arg(options_.maxReplyBytes);
    else if (rc == CURLE_WRITE_ERROR)
        kind = HttpsClientKind::Other;
    // The detail is text from the library, so the passphrase is masked in case it appears there;
    // an empty one is skipped because replacing an empty string would insert the stars everywhere.
    if (cert_ && !cert_->passphrase.isEmpty()) detail.replace(QString::fromUtf8(cert_->passphrase), QStringLiteral("***"));
    throw HttpsError(kind, QStringLiteral("%1 %2: %3").arg(Headline(kind), HostOf(url), detail));
}

// Runs a transfer that Prepare and the caller have set up. Only transport failures throw: a 404 or
// 500 is a completed transfer and comes back with its status and body.
HttpsReply HttpsClient::Perform(void* handle, const QString& url) {
    CURL* h = static_cast<CURL*>(handle);
    HttpsReply reply;
    tooLarge_ = false;
    Sink sink{&reply.body, options_.maxReplyBytes, &tooLarge_};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) Fail(rc, url);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    char* type = nullptr;
    // The pointer belongs to the handle and goes stale with the next request, so the text is
    // copied into the reply; without the header it stays null.
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) reply.contentType = type;
    return reply;
}

HttpsReply HttpsClient::Get(const QString& url) {
    CURL* h = static_cast<CURL*>(Prepare(url));
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    return Perform(h, url);
}

HttpsReply HttpsClient::Post(const QString& url, const QByteArray& body, const QByteArray& contentType) {
    CURL* h = static_cast<CURL*>(Prepare(url));
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, &curl_slist_free_all);
    const QByteArray typeHeader = "Content-Type: " + contentType;
    headers.reset(curl_slist_append(nullptr, typeHeader.constData()));
    curl_slist* more = curl_slist_append(headers.get(), "Expect:");  // no 100-continue round trip
    if (!more) throw HttpsError(HttpsClientKind::Other, QStringLiteral("Onvoldoende geheugen."));
    // Appending to a non-empty list returns the same head, which the pointer already owns. Without
    // the release, reset would free the very list it is about to keep.
    headers.release();
    headers.reset(more);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so the caller's body must stay unchanged until
    // Perform returns. The size is given separately, which lets the body contain NUL bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    HttpsReply reply = Perform(h, url);
    // The header list is freed when this function returns, so the handle must not go on pointing
    // to it.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    return reply;
}

HttpsReply HttpsClient::PostSoap(const QString& url, const QByteArray& envelope, const QString& action) {
    QString clean = action;
    // The action is placed between quotes in a header: a quote would end it early, and a line
    // break would start a new header line.
    clean.remove(QChar(u'"')).remove(QChar(u'\r')).remove(QChar(u'\n'));
    return Post(url, envelope, "application/soap+xml; charset=utf-8; action=\"" + clean.toUtf8() + "\"");
}

// Connects without sending a request, then watches the socket for up to settleMs. Silence until
// the deadline counts as acceptance; an error or a close counts as refusal.
void HttpsClient::Handshake(const QString& url, int settleMs) {
    CURL* h = static_cast<CURL*>(Prepare(url));
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    // A cached connection would skip the handshake this method is meant to try.
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        freshConnect_ = true;
        Fail(rc, url);
    }
    // Under TLS 1.3 the server checks our certificate after our side of the handshake is done
    // and answers a refusal with an alert or by closing: wait briefly for either.
    curl_socket_t sock = CURL_SOCKET_BAD;
    curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &sock);
    if (sock == CURL_SOCKET_BAD) {
        freshConnect_ = true;
        throw HttpsError(HttpsClientKind::Connect, QStringLiteral("%1 %2: de verbinding is verbroken").arg(Headline(HttpsClientKind::Connect), HostOf(url)));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(settleMs);
    QString refused;
    while (sock != CURL_SOCKET_BAD) {
        // The deadline is fixed, so records that carry no data do not extend the wait: with 700 ms
        // and a session ticket after 120 ms, the next poll waits at most 580 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{sock, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[256];
        size_t got = 0;
        const CURLcode r = curl_easy_recv(h, buf, sizeof buf, &got);
        if (r == CURLE_AGAIN) continue;  // a session ticket or other TLS record, no data
        if (r != CURLE_OK) {
            refused = QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(r)).trimmed();
            break;
        }
        // A successful read of zero bytes is an orderly close by the server, which gives no error
        // text of its own.
        if (got == 0) {
            refused = QStringLiteral("de server heeft de verbinding gesloten");
            break;
        }
        // The server spoke first: it took the connection.
        break;
    }
    // The connection-only link is never used for a request; the next one opens its own.
    freshConnect_ = true;
    if (!refused.isEmpty())
        throw HttpsError(HttpsClientKind::Tls, QStringLiteral("%1 %2: %3").arg(Headline(HttpsClientKind::Tls), HostOf(url), refused));
}

}  // namespace net
