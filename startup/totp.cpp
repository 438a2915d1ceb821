/*
 * Calculates and checks time-based one-time codes on top of crypto::Totp, using the clock that
 * NetTime supplies. ValidateTOPT fetches that time and hands it to the static ValidateAt, so a
 * check against a given moment needs neither an object nor the network. A CryptoError stops here
 * and becomes code 0 or a failed check.
 */
#include "startup/totp.h"

#include "core/data/data_module.h"
#include "core/data/install_settings.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hash.h"
#include "platform/crypto/totp.h"
#include "platform/net/sntp.h"

#include <algorithm>

TFTOTP* FTOTP = nullptr;

TFTOTP::TFTOTP(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("TFTOTP")); }

int TFTOTP::CalculateOTP(const QString& Secret, qint64 Counter) {
    try {
        if (Counter == -1) return crypto::Totp::CodeAt(Secret, NetTime());
        // A step number becomes the first second of that step: with 30-second steps, counter 2
        // means second 60.
        return crypto::Totp::CodeAt(Secret, QDateTime::fromSecsSinceEpoch(Counter * crypto::Totp::StepSeconds, Qt::UTC));
    } catch (const crypto::CryptoError&) {
        return 0;
    }
}

bool TFTOTP::ValidateTOPT(const QString& Secret, int Token, int WindowSize) {
    return ValidateAt(Secret, Token, WindowSize, NetTime());
}

bool TFTOTP::ValidateAt(const QString& Secret, int Token, int WindowSize, const QDateTime& Time) {
    if (WindowSize < 0) return false;
    try {
        return crypto::Totp::VerifyAt(Secret, Token, WindowSize, Time);
    } catch (const crypto::CryptoError&) {
        return false;
    }
}

QString TFTOTP::GenerateOTPSecret(int len) { return crypto::Totp::GenerateSecret(len); }

QDateTime TFTOTP::NetTime() {
    // A clock that has been set wins before any server is asked.
    if (Clock) return Clock();
    const QString host = FData ? FData->Install().SntpHost() : QString();
    return net::SntpClient(host, net::SntpClient::DefaultTimeoutMs).ServerTimeOrLocal();
}

QByteArray TFTOTP::HMACSHA1(const QByteArray& Key, const QByteArray& Data) { return crypto::HmacSha1(Key, Data); }

QByteArray TFTOTP::ReverseBytes(const QByteArray& Data) {
    QByteArray r = Data;
    std::reverse(r.begin(), r.end());
    return r;
}

QByteArray TFTOTP::StrToBytes(const QString& Text) { return Text.toLatin1(); }
