// SntpClient: the time of a network time server over SNTP (RFC 4330), with a fall-back to the local clock.
#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace net {

class SntpError : public std::runtime_error {
public:
    explicit SntpError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

class SntpClient {
public:
    static constexpr quint16 DefaultPort = 123;
    static constexpr int DefaultTimeoutMs = 2000;

    struct Endpoint {
        QString host;  // empty when no server is set
        quint16 port = DefaultPort;
    };

    // hostSetting is the installation's setting: "host", "host:port", "[v6-address]:port" or a
    // bare IPv6 address. timeoutMs bounds the wait for the answer after the request is sent.
    explicit SntpClient(const QString& hostSetting, int timeoutMs = DefaultTimeoutMs);

    // Throws SntpError for a port that is not 1..65535 or a '[' without its ']'.
    static Endpoint ParseHostSetting(const QString& setting);

    // The server's current time as a local date and time: the local clock corrected by the
    // offset measured from one request (half the round trip is allowed for). Throws SntpError
    // when no server is set, the name does not resolve, the port refuses, no valid answer comes
    // within the time-out, or the server answers that it is unsynchronised or refuses service.
    // Blocks the calling thread for at most the time-out after the name is resolved.
    QDateTime ServerTime() const;

    // ServerTime(), or the local clock when the server gives no valid answer; never throws.
    QDateTime ServerTimeOrLocal() const;

private:
    QString hostSetting_;
    int timeoutMs_;
};

}  // namespace net
