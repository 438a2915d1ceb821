// Test helpers of the VECOZO client: control of the peer and certificates made with OpenSSL.
#include "messaging/tests/vecozo_peer.h"

#include "tests/support/test_env.h"

#include <QFile>

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace vecozotest {
namespace {

// Sets up the VECOZO client for tests against a local peer. Control() exchanges JSON with the
// peer's control port, and MakeCertificate() issues client certificates under a given CA.
// InstallClient() joins the two: it copies the CA, extends the ini file, issues a certificate and
// resets the peer. Host, ports and CA paths come from the test environment through EnvValue().
// Control() and MakeCertificate() report failures by exception, while InstallClient() returns
// false when the CA copy or the ini file fails.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

QString EnvValue(const char* key) { return testsupport::TestEnv::Get().Value(QString::fromLatin1(key)); }

// Makes an OpenSSL free function part of the deleter's type, so a unique_ptr needs no function
// pointer at run time. F must return void, which is why BIO_free_all fits here and BIO_free,
// returning int, would not.
template <class T, void (*F)(T*)>
struct Del {
    void operator()(T* p) const { F(p); }
};

// The caller owns the result. A file that cannot be opened throws; one without a readable
// certificate gives null, which MakeCertificate() checks.
X509* ReadCert(const QString& file) {
    std::unique_ptr<BIO, Del<BIO, BIO_free_all>> bio(BIO_new_file(file.toLocal8Bit().constData(), "r"));
    if (!bio) throw std::runtime_error("cannot read " + file.toStdString());
    return PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
}

// Same contract as ReadCert(). No passphrase callback is given, so the key file should be
// unencrypted: OpenSSL would otherwise ask for the passphrase on the terminal.
EVP_PKEY* ReadKey(const QString& file) {
    std::unique_ptr<BIO, Del<BIO, BIO_free_all>> bio(BIO_new_file(file.toLocal8Bit().constData(), "r"));
    if (!bio) throw std::runtime_error("cannot read " + file.toStdString());
    return PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
}

}  // namespace

QString Peer::Host() { return EnvValue("ORVAT_VECOZO_HOST"); }
// 0 when the value is empty or not a number.
int Peer::Port() { return EnvValue("ORVAT_VECOZO_PORT").toInt(); }

bool Peer::Up() {
    // Without a control port there is no address to try, so the answer comes without a network
    // call.
    if (EnvValue("ORVAT_VECOZO_CONTROL_PORT").isEmpty()) return false;
    try {
        // A reply that is not JSON parses to a null document, which is no object, so it counts as
        // down just like a failed connection.
        return State().isObject();
    } catch (const std::exception&) {
        return false;
    }
}

QJsonDocument Peer::Control(const QString& path, const QJsonObject& body, bool post) {
    const QByteArray url =
        QStringLiteral("http://127.0.0.1:%1%2").arg(EnvValue("ORVAT_VECOZO_CONTROL_PORT"), path).toUtf8();
    CURL* h = curl_easy_init();
    QByteArray reply;
    // libcurl keeps the pointer given as CURLOPT_POSTFIELDS and does not copy the data, so url
    // aside, this array has to outlive curl_easy_perform().
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    if (post) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, payload.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
    }
    const CURLcode rc = curl_easy_perform(h);
    curl_easy_cleanup(h);
    // Covers transport failures. An HTTP error status still gives CURLE_OK, and its body is parsed
    // like any other.
    if (rc != CURLE_OK) throw std::runtime_error(std::string("peer control: ") + curl_easy_strerror(rc));
    return QJsonDocument::fromJson(reply);
}

void MakeCertificate(const QString& file, const QString& commonName, int fromDays, int untilDays, CertFormat format,
                     const QByteArray& passphrase, const QString& caCertFile, const QString& caKeyFile) {
    std::unique_ptr<X509, Del<X509, X509_free>> ca(ReadCert(caCertFile));
    std::unique_ptr<EVP_PKEY, Del<EVP_PKEY, EVP_PKEY_free>> caKey(ReadKey(caKeyFile));
    if (!ca || !caKey) throw std::runtime_error("cannot load the test CA");
    std::unique_ptr<EVP_PKEY, Del<EVP_PKEY, EVP_PKEY_free>> key(EVP_RSA_gen(2048));
    std::unique_ptr<X509, Del<X509, X509_free>> cert(X509_new());
    // Versions count from zero: 2 means X.509 v3, which the extensions below require.
    X509_set_version(cert.get(), 2);
    static long serial = 1000;
    // Mixes a counter per process with the clock, so certificates of one run and of later runs get
    // different numbers. With a clock ending in 12345 the first serial is 1001 + 1234500 =
    // 1235501.
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), ++serial + static_cast<long>(QDateTime::currentSecsSinceEpoch() % 100000) * 100);
    X509_time_adj_ex(X509_getm_notBefore(cert.get()), fromDays, 0, nullptr);
    X509_time_adj_ex(X509_getm_notAfter(cert.get()), untilDays, 0, nullptr);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    // The issuer must equal the CA's subject, or verification cannot link the two.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()));
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, ca.get(), cert.get(), nullptr, nullptr, 0);
    for (const char* ext : {"basicConstraints=CA:FALSE", "extendedKeyUsage=clientAuth"}) {
        const QByteArray e(ext);
        // Splits at the first '=': "basicConstraints" and "CA:FALSE".
        const int eq = e.indexOf('=');
        X509_EXTENSION* x = X509V3_EXT_conf(nullptr, &ctx, e.left(eq).constData(), e.mid(eq + 1).constData());
        X509_add_ext(cert.get(), x, -1);
        // X509_add_ext() stored a copy, so this one is still ours to free.
        X509_EXTENSION_free(x);
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    if (!X509_sign(cert.get(), caKey.get(), EVP_sha256())) throw std::runtime_error("cannot sign");

    std::unique_ptr<BIO, Del<BIO, BIO_free_all>> out(BIO_new(BIO_s_mem()));
    if (format == CertFormat::Pkcs12) {
        QByteArray pass = passphrase + '\0';
        // The zeros leave ciphers and iteration counts to OpenSSL's defaults.
        PKCS12* p12 = PKCS12_create(pass.constData(), cn.constData(), key.get(), cert.get(), nullptr, 0, 0, 0, 0, 0);
        if (!p12) throw std::runtime_error("cannot make PKCS#12");
        i2d_PKCS12_bio(out.get(), p12);
        PKCS12_free(p12);
    } else {
        // Certificate and key share one PEM file, certificate first.
        PEM_write_bio_X509(out.get(), cert.get());
        if (format == CertFormat::EncryptedPem)
            PEM_write_bio_PrivateKey(out.get(), key.get(), EVP_aes_256_cbc(),
                                     reinterpret_cast<const unsigned char*>(passphrase.constData()),
                                     static_cast<int>(passphrase.size()), nullptr, nullptr);
        else
            PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    }
    char* data = nullptr;
    // data points into the memory BIO, so out must live until the write below.
    const long n = BIO_get_mem_data(out.get(), &data);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write " + file.toStdString());
    f.write(data, n);
}

bool InstallClient(const QString& iniFile, const QString& caFile, const QString& certFile, const QString& commonName,
                   const QByteArray& passphrase) {
    // QFile::copy() refuses to overwrite an existing file.
    QFile::remove(caFile);
    if (!QFile::copy(EnvValue("ORVAT_VECOZO_CA"), caFile)) return false;
    QFile ini(iniFile);
    if (!ini.open(QIODevice::Append)) return false;
    // The leading newline starts the section on a line of its own even if the file lacks a final
    // one. The passphrase is filled in last, so a "%1" inside it stays as it is.
    ini.write(QStringLiteral("\n[Vecozo]\nHost=%1:%2\nPassphrase=%3\nCaFile=certificates/vecozo-ca.pem\n"
                             "Resolve=%1:%2:127.0.0.1\nConnectTimeout=3\nTimeout=5\n")
                  .arg(Peer::Host())
                  .arg(Peer::Port())
                  .arg(QString::fromUtf8(passphrase))
                  .toUtf8());
    ini.close();
    if (!certFile.isEmpty())
        MakeCertificate(certFile, commonName, -30, 700, CertFormat::EncryptedPem, passphrase,
                        EnvValue("ORVAT_VECOZO_CA"), EnvValue("ORVAT_VECOZO_CA_KEY"));
    // Throws when the peer does not answer.
    Peer::Reset();
    return true;
}

}  // namespace vecozotest
