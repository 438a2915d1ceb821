// CryptoError and SignatureError: what the crypto layer throws when it cannot do its work.
#pragma once

#include <QString>

#include <stdexcept>

namespace crypto {

class CryptoError : public std::runtime_error {
public:
    explicit CryptoError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// A file whose signature does not hold. The reason lets a caller tell an unsigned file from an
// altered one without parsing the message.
class SignatureError : public CryptoError {
public:
    enum class Reason {
        FileMissing,       // the file to check cannot be read
        Unsigned,          // no signature file, or an empty one
        Mismatch,          // the signature does not fit: file altered, or signed with another key
        BadKey,            // the public key cannot be read or is of a kind we do not accept
    };
    SignatureError(Reason reason, const QString& message) : CryptoError(message), reason_(reason) {}
    Reason GetReason() const { return reason_; }

private:
    Reason reason_;
};

}  // namespace crypto
