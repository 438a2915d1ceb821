// Hashes, HMACs, random bytes and a constant-time comparison, over OpenSSL.
#include "platform/crypto/hash.h"

#include "platform/crypto/crypto_error.h"

#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>

namespace crypto {

namespace {

// Computes digests, HMACs and random bytes with OpenSSL on Qt types, and turns a failed OpenSSL
// call into CryptoError so that callers have no return codes to check. Digests come out as raw
// bytes or as lower-case hex; data in memory is hashed in one call, a file piece by piece through
// a context.
const unsigned char* Bytes(const QByteArray& data) {
    // constData() of an empty array is "" and never null, which OpenSSL wants for empty input.
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// OpenSSL reports through length how much of the oversized buffer it filled, and only that part is
// copied: 20 bytes for SHA-1, 32 for SHA-256.
QByteArray Hmac(const EVP_MD* md, const QByteArray& key, const QByteArray& message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(md, key.constData(), key.size(), Bytes(message), static_cast<size_t>(message.size()), out,
              &length))
        throw CryptoError("HMAC failed");
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(length));
}

}  // namespace

QByteArray Sha256(const QByteArray& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data.constData(), static_cast<size_t>(data.size()), out, &length, EVP_sha256(), nullptr))
        throw CryptoError("SHA-256 failed");
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(length));
}

QString Sha256Hex(const QByteArray& data) {
    return QString::fromLatin1(Sha256(data).toHex());
}

QString Sha256FileHex(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw CryptoError("cannot read " + path + ": " + file.errorString());
    // Owned by a unique_ptr because several throws follow, and the context has to be freed on
    // those paths too.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                              EVP_MD_CTX_free);
    if (!ctx || !EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr)) throw CryptoError("SHA-256 failed");
    QByteArray chunk;
    // Reads 64 KiB at a time, so memory use does not grow with the file. An empty file skips the
    // loop and yields the digest of empty input.
    while (!(chunk = file.read(1 << 16)).isEmpty()) {
        if (!EVP_DigestUpdate(ctx.get(), chunk.constData(), static_cast<size_t>(chunk.size())))
            throw CryptoError("SHA-256 failed");
    }
    // read() returns an empty array on an error as well as at the end; without this check a partly
    // read file would get a digest of its first part.
    if (file.error() != QFileDevice::NoError) throw CryptoError("cannot read " + path + ": " + file.errorString());
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_DigestFinal_ex(ctx.get(), out, &length)) throw CryptoError("SHA-256 failed");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(length)).toHex());
}

QByteArray HmacSha1(const QByteArray& key, const QByteArray& message) {
    return Hmac(EVP_sha1(), key, message);
}

QByteArray HmacSha256(const QByteArray& key, const QByteArray& message) {
    return Hmac(EVP_sha256(), key, message);
}

QByteArray RandomBytes(int count) {
    if (count < 0) throw CryptoError("negative count of random bytes");
    QByteArray out(count, '\0');
    // RAND_bytes reports success only as 1; its failure values include -1, so a plain truth test
    // would not do.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        throw CryptoError("no random bytes available");
    return out;
}

bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the size check has to come
    // first.
    return CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

}  // namespace crypto
