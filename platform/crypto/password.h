// Password hashes: PBKDF2-HMAC-SHA256 with a random salt per password, in a self-describing text.
#pragma once

#include <QString>

namespace crypto {

// The stored form is "pbkdf2-sha256$<iterations>$<salt>$<hash>", salt (16 bytes) and hash
// (32 bytes) in base64 without padding: 88 characters at the default count. The iteration count
// travels with each value, so raising the default later leaves older values readable.
class PasswordHash {
public:
    static constexpr int DefaultIterations = 310000;
    static constexpr int SaltBytes = 16;
    static constexpr int HashBytes = 32;

    // A new stored value for password (new random salt each time). CryptoError when OpenSSL fails
    // or iterations is below 1.
    static QString Make(const QString& password, int iterations = DefaultIterations);
    // True when stored is in this form and was made from password; compared in constant time.
    // A value in another form, malformed, or with an unreasonable count, is false.
    static bool Verify(const QString& password, const QString& stored);
    // The value is in this form (well formed).
    static bool IsCurrentForm(const QString& stored);
    // The value should be made again: another form, or fewer iterations than the default.
    static bool NeedsRehash(const QString& stored);

    // The former form: lower-case hex SHA-256 of the UTF-8 text password + salt, one salt for the
    // whole installation. Only checked, never made for a new password; constant-time compare.
    static bool VerifyLegacy(const QString& password, const QString& salt, const QString& stored);

    // The PBKDF2 iterations this process has worked through so far: what the checks cost, to be
    // compared between checks without a clock.
    static quint64 IterationsDone();
    // The iteration count of a value in this form; 0 for another form.
    static int IterationsOf(const QString& stored);
};

}  // namespace crypto
