// Totp: time-based one-time codes of RFC 6238 (HMAC-SHA-1, 30-second steps) and their otpauth address.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace crypto {

class Totp {
public:
    static constexpr int StepSeconds = 30;
    static constexpr int Digits = 6;
    // Steps accepted either side of the current one: 8 steps are 4 minutes of clock difference.
    static constexpr int DefaultWindow = 8;

    // The step of a moment: Unix seconds divided by 30, rounded down.
    static qint64 StepAt(const QDateTime& time);

    // The code of one step for a raw key (dynamic truncation of RFC 4226), as a whole number:
    // leading zeros are not part of it. digits 1..9; CryptoError otherwise.
    static int CodeForStep(const QByteArray& key, qint64 step, int digits = Digits);
    // The code at a moment for a base32 secret; CryptoError for an empty or malformed secret.
    static int CodeAt(const QString& secret, const QDateTime& time, int digits = Digits);

    // True when token is the code of one of the steps T-window .. T+window, T the step of time.
    // A negative window accepts nothing. All steps are computed, so the time taken does not
    // tell which step matched. CryptoError for an empty or malformed secret.
    static bool VerifyAt(const QString& secret, int token, int window, const QDateTime& time);
    // The latest step of T-window .. T+window whose code is token and that lies after the step
    // `after` (a code used once is not taken again); -1 when there is none. Same rules as VerifyAt.
    static qint64 MatchStepAfter(const QString& secret, int token, int window, const QDateTime& time, qint64 after);

    // A typed code with every blank removed, as a whole number; 0 when it is not one.
    static int ParseToken(const QString& typed);

    // A new secret: length characters (20 when 0 or less) drawn at random from the base32
    // alphabet, those characters base32-encoded, the first 32 characters kept. With 20 or more
    // characters that is 32 base32 characters, decoding to a 20-byte key.
    static QString GenerateSecret(int length = 20);

    // "otpauth://totp/<label>?secret=<secret>[&issuer=<issuer>]" with label and issuer
    // percent-encoded as UTF-8 (a space becomes %20), so the address is plain ASCII.
    static QString Uri(const QString& secret, const QString& label, const QString& issuer = {});
};

}  // namespace crypto
