// TFTOTP: time-based one-time codes of the authenticator app, checked against the network time.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class TFTOTP : public QObject {
    Q_OBJECT
public:
    explicit TFTOTP(QObject* parent = nullptr);

    // Steps either side of the current one a typed code may come from (4 minutes).
    static constexpr int Window = 8;

    // The code of a 30-second step; Counter -1 is the step of NetTime(). 0 for a malformed secret.
    int CalculateOTP(const QString& Secret, qint64 Counter = -1);
    bool ValidateTOPT(const QString& Secret, int Token, int WindowSize);
    // False at once for a negative window or a malformed secret.
    static bool ValidateAt(const QString& Secret, int Token, int WindowSize, const QDateTime& Time);
    // len characters of the base32 alphabet (20 when 0 or less), base32-encoded, first 32 kept.
    static QString GenerateOTPSecret(int len);

    // The time server's time (installation setting SntpHost, 2000 ms), else the local clock.
    QDateTime NetTime();
    // Replaces the time source; tests set a fixed clock.
    std::function<QDateTime()> Clock;

    static QByteArray HMACSHA1(const QByteArray& Key, const QByteArray& Data);
    static QByteArray ReverseBytes(const QByteArray& Data);
    static QByteArray StrToBytes(const QString& Text);
};

extern TFTOTP* FTOTP;
