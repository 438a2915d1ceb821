// Totp: time-based one-time codes of RFC 6238 and their otpauth address.
#include "platform/crypto/totp.h"

#include "platform/crypto/base32.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hash.h"

#include <QUrl>

namespace crypto {

namespace {

// An empty key is refused here, so no code is ever computed from a secret that decodes to nothing.
QByteArray KeyOf(const QString& secret) {
    const QByteArray key = Base32Decode(secret);
    if (key.isEmpty()) throw CryptoError("TOTP: empty secret");
    return key;
}

// Fits an int up to nine digits; the tenth would overflow, which is why CodeForStep stops at 9.
int Power10(int digits) {
    int p = 1;
    for (int i = 0; i < digits; ++i) p *= 10;
    return p;
}

}  // namespace

qint64 Totp::StepAt(const QDateTime& time) {
    const qint64 seconds = time.toSecsSinceEpoch();
    // Round towards minus infinity, so a moment before 1970 does not share step 0.
    qint64 step = seconds / StepSeconds;
    // Division truncates towards zero: -31 gives -1 with remainder -1, so step -2, while -30
    // leaves no remainder and stays at -1.
    if (seconds % StepSeconds < 0) --step;
    return step;
}

int Totp::CodeForStep(const QByteArray& key, qint64 step, int digits) {
    if (digits < 1 || digits > 9) throw CryptoError(QString("TOTP: %1 digits is not supported").arg(digits));
    QByteArray message(8, '\0');
    quint64 counter = static_cast<quint64>(step);
    // Fills the message from the back, so the step is stored with its highest byte first.
    for (int i = 7; i >= 0; --i) {
        message[i] = static_cast<char>(counter & 0xff);
        counter >>= 8;
    }
    const QByteArray hash = HmacSha1(key, message);
    // The low four bits give 0 to 15, so the last byte read is at most 18, within the 20 bytes of
    // SHA-1. Clearing the top bit below keeps the value in the positive range of an int.
    const int offset = static_cast<quint8>(hash.at(hash.size() - 1)) & 0x0f;
    const quint32 value = (static_cast<quint32>(static_cast<quint8>(hash.at(offset)) & 0x7f) << 24) |
                          (static_cast<quint32>(static_cast<quint8>(hash.at(offset + 1))) << 16) |
                          (static_cast<quint32>(static_cast<quint8>(hash.at(offset + 2))) << 8) |
                          static_cast<quint32>(static_cast<quint8>(hash.at(offset + 3)));
    // Leading zeros are lost in the number: 7081804 with six digits gives 81804, shown to the user
    // as 081804.
    return static_cast<int>(value % static_cast<quint32>(Power10(digits)));
}

int Totp::CodeAt(const QString& secret, const QDateTime& time, int digits) {
    return CodeForStep(KeyOf(secret), StepAt(time), digits);
}

bool Totp::VerifyAt(const QString& secret, int token, int window, const QDateTime& time) {
    if (window < 0) return false;
    const QByteArray key = KeyOf(secret);
    const qint64 now = StepAt(time);
    bool match = false;
    // Goes through the whole window even after a match; a window of 8 computes 17 codes.
    for (qint64 step = now - window; step <= now + window; ++step)
        match |= CodeForStep(key, step) == token;
    return match;
}

qint64 Totp::MatchStepAfter(const QString& secret, int token, int window, const QDateTime& time, qint64 after) {
    if (window < 0) return -1;
    const QByteArray key = KeyOf(secret);
    const qint64 now = StepAt(time);
    qint64 found = -1;
    for (qint64 step = now - window; step <= now + window; ++step)
        if (CodeForStep(key, step) == token && step > after) found = step;
    return found;
}

int Totp::ParseToken(const QString& typed) {
    QString digits;
    for (const QChar ch : typed)
        if (!ch.isSpace()) digits += ch;
    bool ok = false;
    const int value = digits.toInt(&ok);
    // Text that is not a number, or is too large for an int, becomes 0.
    return ok ? value : 0;
}

QString Totp::GenerateSecret(int length) {
    if (length <= 0) length = 20;
    // 256 is a multiple of 32, so the low five bits of a random byte pick without bias.
    const QByteArray random = RandomBytes(length);
    QByteArray chars(length, '\0');
    for (int i = 0; i < length; ++i) chars[i] = kBase32Alphabet[static_cast<quint8>(random.at(i)) & 0x1f];
    // The characters are themselves encoded as bytes: 20 of them are 160 bits, exactly 32 base32
    // characters. A greater length is cut to 32, and 5 gives 8.
    return Base32Encode(chars, Base32Padding::NoPad).left(32);
}

// Encoding each part keeps characters such as & and ? in a name from ending it or starting another
// parameter.
QString Totp::Uri(const QString& secret, const QString& label, const QString& issuer) {
    QString uri = "otpauth://totp/" + QString::fromLatin1(QUrl::toPercentEncoding(label)) +
                  "?secret=" + QString::fromLatin1(QUrl::toPercentEncoding(secret));
    if (!issuer.isEmpty()) uri += "&issuer=" + QString::fromLatin1(QUrl::toPercentEncoding(issuer));
    return uri;
}

}  // namespace crypto
