// SntpClient: the time of a network time server over SNTP (RFC 4330).
#include "platform/net/sntp.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>

namespace net {

namespace {

constexpr int kPacketSize = 48;
// Seconds from 1900-01-01 (NTP's epoch) to 1970-01-01.
constexpr qint64 kNtpToUnix = 2208988800LL;
constexpr qint64 kEra = 1LL << 32;

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// An NTP timestamp (32.32 fixed point from 1900) of a Unix time in milliseconds.
quint64 ToNtp(qint64 unixMs) {
    const qint64 seconds = unixMs / 1000 + kNtpToUnix;
    const qint64 ms = unixMs % 1000;
    const quint64 fraction = (static_cast<quint64>(ms) << 32) / 1000;
    return (static_cast<quint64>(seconds) << 32) | fraction;
}

// The Unix time in milliseconds of an NTP timestamp. A clear top bit means the era after
// 2036-02-07 (RFC 4330, section 3), which keeps the mapping right until 2104.
qint64 FromNtp(quint64 ntp) {
    qint64 seconds = static_cast<qint64>(ntp >> 32);
    if (!(seconds & 0x80000000LL)) seconds += kEra;
    const qint64 ms = static_cast<qint64>(((ntp & 0xffffffffULL) * 1000) >> 32);
    return (seconds - kNtpToUnix) * 1000 + ms;
}

quint64 ReadStamp(const unsigned char* packet, int offset) {
    return qFromBigEndian<quint64>(packet + offset);
}

}  // namespace

SntpClient::SntpClient(const QString& hostSetting, int timeoutMs)
    : hostSetting_(hostSetting.trimmed()), timeoutMs_(timeoutMs) {}

SntpClient::Endpoint SntpClient::ParseHostSetting(const QString& setting) {
    const QString text = setting.trimmed();
    Endpoint endpoint;
    QString portText;
    if (text.startsWith('[')) {
        const int close = text.indexOf(']');
        if (close < 0) throw SntpError("time server \"" + text + "\": '[' without ']'");
        endpoint.host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(':')) throw SntpError("time server \"" + text + "\": text after ']'");
            portText = rest.mid(1);
        }
    } else if (text.count(':') == 1) {
        const int colon = text.indexOf(':');
        endpoint.host = text.left(colon);
        portText = text.mid(colon + 1);
    } else {
        endpoint.host = text;  // a name, an IPv4 address or a bare IPv6 address
    }
    if (!portText.isNull()) {
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535) throw SntpError("time server \"" + text + "\": invalid port");
        endpoint.port = static_cast<quint16>(port);
    }
    return endpoint;
}

QDateTime SntpClient::ServerTime() const {
    const Endpoint endpoint = ParseHostSetting(hostSetting_);
    if (endpoint.host.isEmpty()) throw SntpError("no time server set");
    const QString where = endpoint.host + ":" + QString::number(endpoint.port);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    const QByteArray host = endpoint.host.toUtf8();
    const QByteArray port = QByteArray::number(endpoint.port);
    if (const int rc = ::getaddrinfo(host.constData(), port.constData(), &hints, &found); rc != 0)
        throw SntpError("time server " + where + ": " + QString::fromLocal8Bit(::gai_strerror(rc)));
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);

    // A connected socket takes datagrams from the server's address only and reports a closed
    // port (ICMP) as ECONNREFUSED instead of letting us wait out the time-out.
    int fd = -1;
    for (const addrinfo* a = addresses.get(); a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) throw SntpError("time server " + where + ": no usable address");
    const Socket socket(fd);

    unsigned char request[kPacketSize] = {};
    request[0] = (0 << 6) | (4 << 3) | 3;  // no leap warning, version 4, mode 3 (client)
    const qint64 sentMs = QDateTime::currentMSecsSinceEpoch();
    // The server echoes our transmit stamp as its originate stamp: that ties an answer to this
    // request, so a late answer to an earlier one or a stray datagram is not taken.
    // Random low bits below the millisecond make that stamp hard to guess for a forger.
    const quint64 sentStamp = ToNtp(sentMs) | (std::random_device{}() & 0xfffffU);
    qToBigEndian<quint64>(sentStamp, request + 40);
    if (::send(fd, request, sizeof request, 0) != static_cast<ssize_t>(sizeof request))
        throw SntpError("time server " + where + ": " + QString::fromLocal8Bit(std::strerror(errno)));

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs_));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        const int ready = left > 0 ? ::poll(&p, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw SntpError("time server " + where + ": " + QString::fromLocal8Bit(std::strerror(errno)));
        if (ready == 0) throw SntpError(QString("time server %1: no answer within %2 ms").arg(where).arg(timeoutMs_));

        unsigned char reply[512];
        const ssize_t size = ::recv(fd, reply, sizeof reply, 0);
        const qint64 receivedMs = QDateTime::currentMSecsSinceEpoch();
        if (size < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            throw SntpError("time server " + where + ": " + QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (size < kPacketSize || ReadStamp(reply, 24) != sentStamp) continue;  // not an answer to us

        const int leap = reply[0] >> 6;
        const int version = (reply[0] >> 3) & 7;
        const int mode = reply[0] & 7;
        const int stratum = reply[1];
        if (mode != 4 || version < 1 || version > 4)
            throw SntpError(QString("time server %1: not a server answer (mode %2, version %3)").arg(where).arg(mode).arg(version));
        if (stratum == 0) {
            // A "kiss-o'-death": the reference identifier holds a four-letter reason such as RATE.
            const QString code = QString::fromLatin1(reinterpret_cast<const char*>(reply + 12), 4).trimmed();
            throw SntpError("time server " + where + " refuses service (" + code + ")");
        }
        if (leap == 3 || stratum > 15) throw SntpError("time server " + where + ": not synchronised");
        const quint64 receiveStamp = ReadStamp(reply, 32);
        const quint64 transmitStamp = ReadStamp(reply, 40);
        if (transmitStamp == 0 || receiveStamp == 0) throw SntpError("time server " + where + ": answer without a time");

        // Clock offset of RFC 4330: ((T2 - T1) + (T3 - T4)) / 2.
        const qint64 offset = ((FromNtp(receiveStamp) - sentMs) + (FromNtp(transmitStamp) - receivedMs)) / 2;
        return QDateTime::fromMSecsSinceEpoch(receivedMs + offset);
    }
}

QDateTime SntpClient::ServerTimeOrLocal() const {
    try {
        return ServerTime();
    } catch (const SntpError&) {
        return QDateTime::currentDateTime();
    }
}

}  // namespace net
