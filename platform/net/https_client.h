// HTTPS client over libcurl for SOAP 1.2 services and downloads that demand a TLS client
// certificate: server verification always on, time-outs, one reused handle, replies capped.
//
// The client certificate comes from a PEM or PKCS#12 file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

struct curl_slist;

namespace net {

// A transport failure. Texts are Dutch and never hold the certificate's passphrase.
class HttpsError : public std::runtime_error {
public:
    enum class Kind {
        Connect,      // host not found, refused, unreachable
        Tls,          // handshake failed: server not trusted, our certificate refused
        Certificate,  // our own certificate or key cannot be loaded
        Timeout,
        TooLarge,     // the reply is longer than the cap
        Other,
    };
    HttpsError(Kind kind, const QString& message) : std::runtime_error(message.toStdString()), kind_(kind) {}
    Kind GetKind() const { return kind_; }
    QString Message() const { return QString::fromStdString(what()); }

private:
    Kind kind_;
};

// The certificate and key this client presents.
struct ClientCertificate {
    enum class Type { Pem, Pkcs12 };
    QString file;  // a PEM file holding certificate and key, or a PKCS#12 file
    Type type = Type::Pem;
    QByteArray passphrase;
};

struct HttpsOptions {
    QString caFile;              // CAs trusted for the server; empty: the system's store
    QStringList resolve;         // "host:port:address" entries (CURLOPT_RESOLVE)
    int connectTimeoutMs = 15000;
    int timeoutMs = 120000;      // whole transfer
    qint64 maxReplyBytes = 64LL * 1024 * 1024;
};

struct HttpsReply {
    long status = 0;
    QByteArray contentType;
    QByteArray body;
    bool Ok() const { return status >= 200 && status < 300; }
};

// Only https addresses; redirects are not followed. Not thread-safe: one client per thread.
class HttpsClient {
public:
    explicit HttpsClient(HttpsOptions options = {});
    ~HttpsClient();
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

    const HttpsOptions& Options() const { return options_; }
    // None: no certificate is presented.
    void SetClientCertificate(std::optional<ClientCertificate> cert);

    // Transport failures throw HttpsError; any HTTP status comes back in the reply.
    HttpsReply Get(const QString& url);
    HttpsReply Post(const QString& url, const QByteArray& body, const QByteArray& contentType);
    // SOAP 1.2: "application/soap+xml; charset=utf-8; action=\"<action>\"".
    HttpsReply PostSoap(const QString& url, const QByteArray& envelope, const QString& action);
    // Opens a TLS connection to the url's host, presenting the certificate, and sends nothing;
    // throws HttpsError when the connection or the handshake fails or the server drops the
    // connection right after it (how a TLS 1.3 server refuses a client certificate).
    void Handshake(const QString& url, int settleMs = 700);

private:
    void* Prepare(const QString& url);
    HttpsReply Perform(void* handle, const QString& url);
    [[noreturn]] void Fail(int code, const QString& url);

    HttpsOptions options_;
    std::optional<ClientCertificate> cert_;
    void* handle_ = nullptr;
    bool tooLarge_ = false;
    bool freshConnect_ = false;
    // libcurl keeps pointers to these until the next request.
    QByteArray urlBytes_, caBytes_, certBytes_;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> resolve_{nullptr, nullptr};
    char errorBuffer_[256] = {};
};

}  // namespace net
