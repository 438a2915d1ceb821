// VecozoCertificates: reading the system certificates with OpenSSL.
#include "messaging/vecozo_cert.h"

#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace vecozo {
namespace {

// Turns the certificate files of a folder into a list of Certificate records and picks one by name
// and validity. ListCertificates passes each file's bytes to ReadPkcs12 or ReadPem, which report
// success only when a private key was read along with the certificate. NameOf and FromAsn1 then
// copy the details into Qt values, so the list holds no OpenSSL memory. ChooseCertificate works on
// that list alone and opens no files. The deleters let unique_ptr release OpenSSL objects on early
// returns.
struct BioFree { void operator()(BIO* b) const { BIO_free(b); } };
struct X509Free { void operator()(X509* x) const { X509_free(x); } };
struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
using X509Ptr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// OpenSSL takes the return value as the length of the passphrase, so no terminating zero is
// written. The copy stops at size, the room there is in buf.
int PassphraseCb(char* buf, int size, int, void* user) {
    const auto* pass = static_cast<const QByteArray*>(user);
    const int n = std::min<int>(size, static_cast<int>(pass->size()));
    std::memcpy(buf, pass->constData(), static_cast<size_t>(n));
    return n;
}

QDateTime FromAsn1(const ASN1_TIME* t) {
    std::tm tm{};
    // The null test must come first, because ASN1_TIME_to_tm reads a null time as the current
    // time. A failure gives an invalid QDateTime.
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return {};
    // A tm counts years from 1900 and months from 0: 125 and 2 become March 2025.
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec),
                     Qt::UTC);
}

QString NameOf(X509* cert) {
    X509_NAME* subject = X509_get_subject_name(cert);
    const int i = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (i >= 0) {
        unsigned char* utf8 = nullptr;
        const ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, i));
        const int n = ASN1_STRING_to_UTF8(&utf8, data);
        if (n >= 0) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
            OPENSSL_free(utf8);
            return name;
        }
    }
    char* line = X509_NAME_oneline(subject, nullptr, 0);
    const QString name = QString::fromUtf8(line);
    OPENSSL_free(line);
    return name;
}

// A PEM file with a certificate and its key; the first certificate is the one presented.
bool ReadPem(const QByteArray& bytes, const QByteArray& passphrase, X509Ptr& cert) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    cert.reset(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) return false;
    // A second BIO starts at the first byte again, so the key may stand before or after the
    // certificate.
    std::unique_ptr<BIO, BioFree> keyBio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    QByteArray pass = passphrase;
    KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, &PassphraseCb, &pass));
    pass.fill('\0');
    return key && X509_check_private_key(cert.get(), key.get()) == 1;
}

bool ReadPkcs12(const QByteArray& bytes, const QByteArray& passphrase, X509Ptr& cert) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    PKCS12* p12 = d2i_PKCS12_bio(bio.get(), nullptr);
    if (!p12) return false;
    EVP_PKEY* key = nullptr;
    X509* x = nullptr;
    STACK_OF(X509)* ca = nullptr;
    const QByteArray pass = passphrase + '\0';
    // The parse hands ownership of the key, the certificate and the extra certificates to this
    // function; the extra ones are released unused.
    const int ok = PKCS12_parse(p12, pass.constData(), &key, &x, &ca);
    PKCS12_free(p12);
    KeyPtr keyOwned(key);
    cert.reset(x);
    sk_X509_pop_free(ca, X509_free);
    return ok == 1 && key && cert;
}

}  // namespace

QList<Certificate> ListCertificates(const QString& folder, const QByteArray& passphrase) {
    QList<Certificate> out;
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("*.pem"), QStringLiteral("*.crt"), QStringLiteral("*.p12"), QStringLiteral("*.pfx")},
                      QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        if (f.size() > 1024 * 1024 || !f.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = f.readAll();
        // QDir name filters ignore case by default, so this test must too: "A.PFX" is listed and
        // has to be read as PKCS#12.
        const bool p12 = name.endsWith(QStringLiteral(".p12"), Qt::CaseInsensitive) ||
                         name.endsWith(QStringLiteral(".pfx"), Qt::CaseInsensitive);
        X509Ptr cert;
        const bool ok = p12 ? ReadPkcs12(bytes, passphrase, cert) : ReadPem(bytes, passphrase, cert);
        // OpenSSL queues errors per thread. Entries left by a skipped file could be taken for the
        // failure of a later, unrelated call.
        ERR_clear_error();
        if (!ok) continue;
        Certificate c;
        c.file = dir.filePath(name);
        c.type = p12 ? net::ClientCertificate::Type::Pkcs12 : net::ClientCertificate::Type::Pem;
        c.name = NameOf(cert.get());
        c.notBefore = FromAsn1(X509_get0_notBefore(cert.get()));
        c.expiry = FromAsn1(X509_get0_notAfter(cert.get()));
        out.append(c);
    }
    return out;
}

std::optional<Certificate> ChooseCertificate(const QList<Certificate>& certs, const QString& certName,
                                             const QDateTime& now) {
    // Without this test an empty certName would match a certificate whose own name is empty.
    if (certName.trimmed().isEmpty()) return std::nullopt;
    const QString prefix = certName.left(14);
    std::optional<Certificate> best;
    for (const Certificate& c : certs) {
        if (c.name.left(14) != prefix) continue;
        if (!best) {
            best = c;
            continue;
        }
        const bool valid = c.ValidAt(now), bestValid = best->ValidAt(now);
        // Validity outranks expiry, so a valid certificate replaces an expired or not yet valid
        // one. Between equals the later expiry wins, and on the same expiry the earlier list entry
        // stays. When none is valid the result is still a certificate, so the caller cannot read
        // validity from it.
        if ((valid && !bestValid) || (valid == bestValid && c.expiry > best->expiry)) best = c;
    }
    return best;
}

}  // namespace vecozo
