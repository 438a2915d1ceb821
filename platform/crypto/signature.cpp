// File signatures: detached signatures of downloaded program files, RSA with SHA-256 or Ed25519.
#include "platform/crypto/signature.h"

#include "platform/crypto/crypto_error.h"

#include <QFile>
#include <QSaveFile>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace crypto {

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Applies to generated keys as well as to those read for signing or checking.
constexpr int kMinRsaBits = 2048;

// OpenSSL keeps failures in a per-thread queue; one left behind would confuse the next TLS user
// of the thread (the database connection, libcurl), so every entry point empties it on return.
struct ClearOpenSslErrors {
    // Declared first in each entry point, so it is destroyed last: errors queued while keys and
    // contexts are used or freed are cleared too, also when an exception leaves the function.
    ~ClearOpenSslErrors() { ERR_clear_error(); }
};
// Files are read in pieces of 65536 bytes for RSA, so memory use does not grow with the file.
constexpr qint64 kChunk = 1 << 16;

// The BIO reads straight from data without copying it, so the byte array must outlive the BIO.
// Both callers keep it in a local declared before the BIO.
Bio MemoryBio(const QByteArray& data) {
    return Bio(BIO_new_mem_buf(data.constData(), static_cast<int>(data.size())), BIO_free);
}

// The pointer leads into the BIO's own buffer, which has no terminating NUL, so the size must be
// passed along. The QString is a copy and stays valid after the BIO is freed.
QString BioText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QString::fromLatin1(data, static_cast<int>(size));
}

// Only RSA of a sane size and Ed25519: anything else is a key we did not issue.
bool Accepted(EVP_PKEY* key) {
    if (EVP_PKEY_is_a(key, "ED25519")) return true;
    return EVP_PKEY_is_a(key, "RSA") && EVP_PKEY_get_bits(key) >= kMinRsaBits;
}

// Decides between the two ways of working: Ed25519 takes the whole message in one call and no
// digest, RSA is fed in chunks through SHA-256.
bool IsEd25519(EVP_PKEY* key) { return EVP_PKEY_is_a(key, "ED25519"); }

// Accepts a PEM block or its bare base64 body, told apart by the "-----BEGIN" marker. Text that
// cannot be read and a key of another type or size both end as BadKey, so the returned key is
// never null.
PKey ReadPublicKey(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    PKey key(nullptr, EVP_PKEY_free);
    if (bytes.contains("-----BEGIN")) {
        Bio bio = MemoryBio(bytes);
        if (bio) key.reset(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    } else {
        QByteArray compact = bytes;
        // Decoding is strict and would stop at a blank or line break, so a body copied with its
        // line breaks is joined first.
        compact.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
        const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && !decoded.decoded.isEmpty()) {
            // d2i_PUBKEY moves the pointer it is given past the bytes it has read, so it gets a
            // separate variable.
            const unsigned char* p = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
            key.reset(d2i_PUBKEY(nullptr, &p, decoded.decoded.size()));
        }
    }
    if (!key) throw SignatureError(SignatureError::Reason::BadKey, "the public key for signatures cannot be read");
    if (!Accepted(key.get()))
        throw SignatureError(SignatureError::Reason::BadKey,
                             "the public key for signatures is not RSA (2048 bits or more) or Ed25519");
    return key;
}

// Failures here are plain CryptoError, not SignatureError: a bad private key is a problem of the
// signing side, not a verdict on a file.
PKey ReadPrivateKey(const QString& pem) {
    const QByteArray bytes = pem.toLatin1();
    Bio bio = MemoryBio(bytes);
    PKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
    if (!key) throw CryptoError("the private key cannot be read");
    if (!Accepted(key.get())) throw CryptoError("the private key is not RSA (2048 bits or more) or Ed25519");
    return key;
}

// The signature file's bytes: raw when they have the key's signature size, else base64 text.
QByteArray SignatureBytes(const QByteArray& content, EVP_PKEY* key) {
    // For RSA this is the modulus size, 256 bytes at 2048 bits; for Ed25519 it is 64.
    const int expected = EVP_PKEY_get_size(key);
    // Base64 text is always longer than the bytes it stands for (88 characters for 64 bytes, 344
    // for 256), so text of a signature of the right size is not mistaken for a raw one.
    if (content.size() == expected) return content;
    QByteArray compact = content;
    compact.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == expected) return decoded.decoded;
    // Content of neither shape is passed on unchanged; the check then fails on it and the caller
    // reports Mismatch.
    return content;
}

}  // namespace

KeyPair GenerateSigningKey(KeyType type, int rsaBits) {
    const ClearOpenSslErrors clear;
    // This must come before the cast to unsigned below, where a negative size would turn into a
    // huge one. For Ed25519 rsaBits is ignored.
    if (type == KeyType::Rsa && rsaBits < kMinRsaBits)
        throw CryptoError(QString("RSA keys of %1 bits are too weak").arg(rsaBits));
    PKey key(type == KeyType::Rsa ? EVP_RSA_gen(static_cast<unsigned int>(rsaBits))
                                  : EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
             EVP_PKEY_free);
    if (!key) throw CryptoError("key generation failed");
    Bio priv(BIO_new(BIO_s_mem()), BIO_free);
    Bio pub(BIO_new(BIO_s_mem()), BIO_free);
    // The null cipher is what leaves the private key unencrypted in its PEM text.
    if (!priv || !pub || !PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ||
        !PEM_write_bio_PUBKEY(pub.get(), key.get()))
        throw CryptoError("key export failed");
    return {BioText(priv.get()), BioText(pub.get())};
}

// The key is read first and the signature is complete in memory before the output is opened, so a
// failure up to then leaves an existing signature file as it was.
void SignFile(const QString& file, const QString& signatureFile, const QString& privateKeyPem) {
    const ClearOpenSslErrors clear;
    PKey key = ReadPrivateKey(privateKeyPem);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) throw CryptoError("cannot read " + file + ": " + in.errorString());
    MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const bool ed = IsEd25519(key.get());
    const EVP_MD* md = ed ? nullptr : EVP_sha256();  // Ed25519 hashes by itself
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, key.get()) != 1)
        throw CryptoError("signing failed");
    QByteArray signature;
    size_t length = 0;
    if (ed) {
        // Pure Ed25519 has no streaming interface: it signs the whole message at once.
        const QByteArray data = in.readAll();
        // readAll returns what it got even when reading breaks off, so without this check a
        // signature of only part of the file could be written.
        if (in.error() != QFileDevice::NoError) throw CryptoError("cannot read " + file + ": " + in.errorString());
        const auto* msg = reinterpret_cast<const unsigned char*>(data.constData());
        // The first call, with no buffer, only reports the size needed; the second one signs.
        if (EVP_DigestSign(ctx.get(), nullptr, &length, msg, static_cast<size_t>(data.size())) != 1)
            throw CryptoError("signing failed");
        signature.resize(static_cast<int>(length));
        if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, msg,
                           static_cast<size_t>(data.size())) != 1)
            throw CryptoError("signing failed");
    } else {
        QByteArray chunk;
        // An empty chunk means either the end of the file or a read error; the check after the
        // loop tells them apart.
        while (!(chunk = in.read(kChunk)).isEmpty())
            if (EVP_DigestSignUpdate(ctx.get(), chunk.constData(), static_cast<size_t>(chunk.size())) != 1)
                throw CryptoError("signing failed");
        if (in.error() != QFileDevice::NoError) throw CryptoError("cannot read " + file + ": " + in.errorString());
        // Same two steps as above: ask for the size, then write the signature.
        if (EVP_DigestSignFinal(ctx.get(), nullptr, &length) != 1) throw CryptoError("signing failed");
        signature.resize(static_cast<int>(length));
        if (EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length) != 1)
            throw CryptoError("signing failed");
    }
    // The size asked for is an upper limit, and the signing call sets length to the bytes really
    // written, so the array is cut to that.
    signature.resize(static_cast<int>(length));
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // write leaves no half signature behind.
    QSaveFile out(signatureFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size() || !out.commit())
        throw CryptoError("cannot write " + signatureFile + ": " + out.errorString());
}

// The order of the checks fixes the reason given: an unreadable file is FileMissing even when its
// signature is missing too, a missing or empty signature is Unsigned before the key is looked at,
// and a bad key is reported before any mismatch.
void VerifyFileSignature(const QString& file, const QString& signatureFile, const QString& publicKey) {
    const ClearOpenSslErrors clear;
    using Reason = SignatureError::Reason;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw SignatureError(Reason::FileMissing, "cannot read " + file + ": " + in.errorString());
    QFile sig(signatureFile);
    if (!sig.exists()) throw SignatureError(Reason::Unsigned, file + " is not signed: " + signatureFile + " is missing");
    if (!sig.open(QIODevice::ReadOnly))
        throw SignatureError(Reason::Unsigned, "cannot read the signature " + signatureFile + ": " + sig.errorString());
    const QByteArray content = sig.readAll();
    // Trimming serves only this test. The content itself stays whole, because a raw signature may
    // begin or end with bytes that look like white space.
    if (content.trimmed().isEmpty()) throw SignatureError(Reason::Unsigned, file + " is not signed: " + signatureFile + " is empty");

    PKey key = ReadPublicKey(publicKey);
    // The key has to be read first, since its signature size decides how the content is
    // understood.
    const QByteArray signature = SignatureBytes(content, key.get());
    const auto* sigBytes = reinterpret_cast<const unsigned char*>(signature.constData());
    const bool ed = IsEd25519(key.get());
    MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Must be the same choice as in SignFile, or signatures made there would not verify.
    const EVP_MD* md = ed ? nullptr : EVP_sha256();
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, key.get()) != 1)
        throw SignatureError(Reason::BadKey, "the public key for signatures cannot be used");
    int verdict = 0;
    if (ed) {
        const QByteArray data = in.readAll();
        if (in.error() != QFileDevice::NoError)
            throw SignatureError(Reason::FileMissing, "cannot read " + file + ": " + in.errorString());
        verdict = EVP_DigestVerify(ctx.get(), sigBytes, static_cast<size_t>(signature.size()),
                                   reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()));
    } else {
        QByteArray chunk;
        while (!(chunk = in.read(kChunk)).isEmpty())
            if (EVP_DigestVerifyUpdate(ctx.get(), chunk.constData(), static_cast<size_t>(chunk.size())) != 1)
                throw SignatureError(Reason::BadKey, "the public key for signatures cannot be used");
        // Tested before the final step, so that a file read only in part is reported as unreadable
        // and not as altered.
        if (in.error() != QFileDevice::NoError)
            throw SignatureError(Reason::FileMissing, "cannot read " + file + ": " + in.errorString());
        verdict = EVP_DigestVerifyFinal(ctx.get(), sigBytes, static_cast<size_t>(signature.size()));
    }
    // OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative value for other
    // errors. Only the comparison with 1 is right; as a truth value a negative result would pass.
    if (verdict != 1)
        throw SignatureError(Reason::Mismatch,
                             "the signature of " + file + " does not match: the file was altered or signed with another key");
}

}  // namespace crypto
