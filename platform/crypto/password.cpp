// Password hashes: PBKDF2-HMAC-SHA256 over OpenSSL.
#include "platform/crypto/password.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/evp.h>

#include <atomic>

namespace crypto {

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");
// A stored count above this is taken for a damaged or planted value, not worked through.
constexpr int kMaxIterations = 10000000;
// Without padding the 16-byte salt takes 22 characters instead of 24, and the 32-byte hash 43
// instead of 44. Make writes and Parse reads with these same flags.
constexpr auto kB64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

// Shared by all threads of the process, hence atomic. Derive adds the count before it starts the
// work, so a derivation that then fails is counted too.
std::atomic<quint64> iterationsDone{0};

// The caller picks the output length: Make asks for HashBytes, Verify for the size of the stored
// hash.
QByteArray Derive(const QString& password, const QByteArray& salt, int iterations, int length) {
    iterationsDone += static_cast<quint64>(iterations);
    const QByteArray pw = password.toUtf8();
    QByteArray out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), static_cast<int>(pw.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), length, reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw CryptoError("PBKDF2 failed");
    return out;
}

struct Parsed {
    int iterations = 0;
    QByteArray salt, hash;
};

// Fills p from a stored value. On false p may be partly filled (the iteration count is set before
// the range check), so callers read p only after true. "$" is not a base64 character, so a
// well-formed value splits into exactly four parts.
bool Parse(const QString& stored, Parsed& p) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kPrefix) return false;
    bool ok = false;
    p.iterations = parts[1].toInt(&ok);
    if (!ok || p.iterations < 1 || p.iterations > kMaxIterations) return false;
    // Without the abort flag Qt skips characters outside the alphabet, and a damaged value would
    // decode to other bytes instead of being refused.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), kB64 | QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), kB64 | QByteArray::AbortOnBase64DecodingErrors);
    // An empty hash would make Verify derive zero bytes and match every password; the minimum of
    // 16 bytes rules that out.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() < 16) return false;
    p.salt = salt.decoded;
    p.hash = hash.decoded;
    return true;
}

}  // namespace

QString PasswordHash::Make(const QString& password, int iterations) {
    if (iterations < 1 || iterations > kMaxIterations) throw CryptoError("invalid PBKDF2 iteration count");
    const QByteArray salt = RandomBytes(SaltBytes);
    const QByteArray hash = Derive(password, salt, iterations, HashBytes);
    return kPrefix + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64(kB64)) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64(kB64));
}

bool PasswordHash::Verify(const QString& password, const QString& stored) {
    Parsed p;
    if (!Parse(stored, p)) return false;
    // Deriving exactly as many bytes as are stored gives both sides the same length, so only the
    // content decides.
    return ConstantTimeEquals(Derive(password, p.salt, p.iterations, static_cast<int>(p.hash.size())), p.hash);
}

bool PasswordHash::IsCurrentForm(const QString& stored) {
    Parsed p;
    return Parse(stored, p);
}

bool PasswordHash::NeedsRehash(const QString& stored) {
    Parsed p;
    // The order matters: the count is looked at only when Parse succeeded.
    return !Parse(stored, p) || p.iterations < DefaultIterations;
}

quint64 PasswordHash::IterationsDone() { return iterationsDone.load(); }

int PasswordHash::IterationsOf(const QString& stored) {
    Parsed p;
    return Parse(stored, p) ? p.iterations : 0;
}

bool PasswordHash::VerifyLegacy(const QString& password, const QString& salt, const QString& stored) {
    // SHA-256 in hex is 64 characters, so any other length cannot match and is refused before
    // hashing.
    if (password.isEmpty() || stored.size() != 64) return false;
    // Hex digits in either case name the same digest.
    return ConstantTimeEquals(Sha256Hex((password + salt).toUtf8()).toLatin1(), stored.toLower().toLatin1());
}

}  // namespace crypto
