// Tests of the SNTP client against a small SNTP server of our own on loopback.
#include "platform/net/sntp.h"
#include "tests/support/test_env.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

using net::SntpClient;
using net::SntpError;

// Short time-outs keep the silent-server cases quick; the default is the program's 2000 ms.
constexpr int kShortTimeoutMs = 300;
// Seconds from the start of NTP time in 1900 to the start of Unix time in 1970.
constexpr qint64 kNtpToUnix = 2208988800LL;

// The upper 32 bits hold whole seconds, the lower 32 a binary fraction: 250 ms becomes 250 * 2^32
// / 1000 = 0x40000000. The mask makes the seconds wrap to 0 in February 2036, as they do on the
// wire. Expects a time from 1970 on, since % of a negative value would spoil the fraction.
quint64 NtpStamp(qint64 unixMs) {
    const quint64 seconds = static_cast<quint64>(unixMs / 1000 + kNtpToUnix) & 0xffffffffULL;
    return (seconds << 32) | ((static_cast<quint64>(unixMs % 1000) << 32) / 1000);
}

// The answer a well-behaved server gives: our request's transmit stamp echoed as originate,
// and the given time as receive and transmit stamps.
QByteArray Answer(const QByteArray& request, qint64 serverUnixMs, int leap = 0, int version = 4, int mode = 4,
                  int stratum = 2) {
    QByteArray reply(48, '\0');
    auto* p = reinterpret_cast<uchar*>(reply.data());
    // Leap takes the top two bits, version the next three, mode the lowest three. The defaults
    // give 0 | 32 | 4 = 0x24; a leap of 3 gives 0xe4.
    p[0] = static_cast<uchar>((leap << 6) | (version << 3) | mode);
    p[1] = static_cast<uchar>(stratum);
    p[2] = 6;
    // The precision is a signed power of two in seconds, so -20 means about a microsecond and
    // travels as the byte 236.
    p[3] = static_cast<uchar>(-20);
    std::memcpy(p + 12, "GPS\0", 4);
    qToBigEndian<quint64>(NtpStamp(serverUnixMs), p + 16);  // reference
    // Reads bytes 40 to 47 of the request, so the request must be a full 48 bytes. The client
    // recognises its answer by this echo.
    std::memcpy(p + 24, request.constData() + 40, 8);        // originate := client's transmit
    qToBigEndian<quint64>(NtpStamp(serverUnixMs), p + 32);  // receive
    qToBigEndian<quint64>(NtpStamp(serverUnixMs), p + 40);  // transmit
    return reply;
}

// A UDP server on a loopback port that answers each request with what the handler returns
// (no datagram, one, or several in turn).
class LoopbackSntpServer {
public:
    using Handler = std::function<QList<QByteArray>(const QByteArray& request)>;

    // If the socket, bind or getsockname fails, fd_ ends as -1 and no thread is started. The
    // constructor does not throw, so a test has to check Up() before it uses the port.
    explicit LoopbackSntpServer(Handler handler, int family = AF_INET) : handler_(std::move(handler)) {
        fd_ = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        // Zeroed, so the port asked for is 0 and the system picks a free one. That keeps parallel
        // tests from colliding; getsockname below then reads back which port it became.
        sockaddr_storage addr{};
        socklen_t length = 0;
        if (family == AF_INET) {
            auto* a = reinterpret_cast<sockaddr_in*>(&addr);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            length = sizeof *a;
        }
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), length) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        port_ = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&addr)->sin_port
                                        : reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
        // Comes last, when the socket is bound and port_ is set. The members declared after
        // thread_ are already constructed by now, so Serve can use the mutex and the list at once.
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: set the flag, wait for the thread, then close. Closing first would let
    // Serve poll a descriptor number that may already belong to another file.
    ~LoopbackSntpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }

    bool Up() const { return fd_ >= 0; }
    quint16 Port() const { return port_; }
    // Returns a copy made under the lock, because the server thread may add a request while the
    // test reads the list.
    QList<QByteArray> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        while (!stop_) {
            // The wait of 20 ms limits how long the destructor is held up. A time-out or an
            // interrupted poll goes back to the loop condition, which looks at the stop flag
            // again.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[512];
            sockaddr_storage from{};
            // Set anew for each datagram, because recvfrom overwrites it with the length of the
            // sender's address.
            socklen_t fromLength = sizeof from;
            const ssize_t size = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (size < 0) continue;
            const QByteArray request(buffer, static_cast<int>(size));
            {
                // The request is recorded before the answer goes out. A client that has its answer
                // can therefore rely on finding its request in Requests().
                std::lock_guard<std::mutex> lock(mutex_);
                requests_ << request;
            }
            // The handler runs on this thread, outside the lock, and its datagrams are sent in
            // list order. The test with a stale answer depends on that order.
            for (const QByteArray& reply : handler_(request))
                ::sendto(fd_, reply.constData(), static_cast<size_t>(reply.size()), 0,
                         reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    }

    Handler handler_;
    int fd_ = -1;
    quint16 port_ = 0;
    // Set by the destructor on the test's thread and read by Serve on its own, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QList<QByteArray> requests_;
};

// Uses the numeric address, because "localhost" may resolve to ::1, where the IPv4 socket does not
// listen.
QString Local(quint16 port) { return "127.0.0.1:" + QString::number(port); }

// 2024-05-17 10:00:00.250 UTC, far enough from any test machine's clock to tell the two apart.
const qint64 kServerMs = QDateTime(QDate(2024, 5, 17), QTime(10, 0, 0, 250), Qt::UTC).toMSecsSinceEpoch();

TEST(Sntp, ReturnsTheServersTimeAndSendsAProperRequest) {
    LoopbackSntpServer server([](const QByteArray& r) { return QList<QByteArray>{Answer(r, kServerMs)}; });
    ASSERT_TRUE(server.Up());
    const QDateTime time = SntpClient(Local(server.Port()), 2000).ServerTime();
    // The server's time plus half a loopback round trip.
    EXPECT_GE(time.toMSecsSinceEpoch(), kServerMs);
    // One second is ample for a loopback round trip, yet far too narrow for the machine's own
    // clock to pass as the server's time.
    EXPECT_LT(time.toMSecsSinceEpoch(), kServerMs + 1000);
    EXPECT_EQ(time.timeSpec(), Qt::LocalTime);

    const QList<QByteArray> requests = server.Requests();
    // A single request: once an answer is accepted, the client does not ask again.
    ASSERT_EQ(requests.size(), 1);
    const auto* p = reinterpret_cast<const uchar*>(requests[0].constData());
    ASSERT_EQ(requests[0].size(), 48);
    // The lowest three bits are the mode and the next three the version. For example 0x23 gives
    // 0x23 & 7 = 3 and (0x23 >> 3) & 7 = 4.
    EXPECT_EQ(p[0] & 7, 3) << "client mode";
    EXPECT_EQ((p[0] >> 3) & 7, 4) << "version 4";
    EXPECT_NE(qFromBigEndian<quint64>(p + 40), 0u) << "a transmit stamp to be echoed";
}

TEST(Sntp, MapsServerTimesOnBothSidesOfThe2036EraChange) {
    // The 32-bit seconds wrap on 7 February 2036 at 06:28:16 UTC. The second time lies 4 seconds
    // later, so the wire carries the value 4, which the client must not read as 1900. The other
    // two lie years before and after the wrap.
    for (const QDateTime& at : {QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC),
                                QDateTime(QDate(2036, 2, 7), QTime(6, 28, 20), Qt::UTC),
                                QDateTime(QDate(2040, 7, 1), QTime(12, 0), Qt::UTC)}) {
        const qint64 ms = at.toMSecsSinceEpoch();
        LoopbackSntpServer server([ms](const QByteArray& r) { return QList<QByteArray>{Answer(r, ms)}; });
        ASSERT_TRUE(server.Up());
        const qint64 got = SntpClient(Local(server.Port()), 2000).ServerTime().toMSecsSinceEpoch();
        EXPECT_GE(got, ms) << at.toString(Qt::ISODate).toStdString();
        EXPECT_LT(got, ms + 1000) << at.toString(Qt::ISODate).toStdString();
    }
}

TEST(Sntp, IgnoresDatagramsThatDoNotAnswerOurRequest) {
    // First a stale answer (another originate stamp) and a runt, then the real one.
    LoopbackSntpServer server([](const QByteArray& r) {
        // Changing one byte of the transmit stamp makes Answer echo a stamp the client never sent.
        // Its time is an hour early, so a client that took it would fail the lower bound below.
        // The runt starts with 0x24, a proper version and mode, and is wrong only in its length.
        QByteArray other = r;
        other[41] = static_cast<char>(other.at(41) ^ 0x55);
        return QList<QByteArray>{Answer(other, kServerMs - 3600000), QByteArray(20, '\x24'), Answer(r, kServerMs)};
    });
    ASSERT_TRUE(server.Up());
    const qint64 got = SntpClient(Local(server.Port()), 2000).ServerTime().toMSecsSinceEpoch();
    EXPECT_GE(got, kServerMs);
    EXPECT_LT(got, kServerMs + 1000);
}

TEST(Sntp, RefusesAnswersThatCarryNoUsableTime) {
    struct Case {
        const char* what;
        std::function<QByteArray(const QByteArray&)> answer;
        const char* inMessage;
    };
    // Each answer is right except for one thing, so the text in the last column shows which check
    // refused it. The "RATE" row has stratum 0, where bytes 12 to 15 hold a code instead of a
    // reference name, and that code has to appear in the error.
    const Case cases[] = {
        {"unsynchronised (leap 3)", [](const QByteArray& r) { return Answer(r, kServerMs, 3); }, "not synchronised"},
        {"stratum above 15", [](const QByteArray& r) { return Answer(r, kServerMs, 0, 4, 4, 16); }, "not synchronised"},
        {"kiss-o'-death", [](const QByteArray& r) {
             QByteArray a = Answer(r, kServerMs, 0, 4, 4, 0);
             std::memcpy(a.data() + 12, "RATE", 4);
             return a;
         }, "RATE"},
        {"client mode", [](const QByteArray& r) { return Answer(r, kServerMs, 0, 4, 3); }, "not a server answer"},
        {"version 0", [](const QByteArray& r) { return Answer(r, kServerMs, 0, 0, 4); }, "not a server answer"},
        {"no transmit time", [](const QByteArray& r) {
             QByteArray a = Answer(r, kServerMs);
             std::memset(a.data() + 40, 0, 8);
             return a;
         }, "without a time"},
    };
    for (const Case& c : cases) {
        // Capturing c by reference holds because the server is destroyed, and its thread joined,
        // at the end of each round.
        LoopbackSntpServer server([&c](const QByteArray& r) { return QList<QByteArray>{c.answer(r)}; });
        ASSERT_TRUE(server.Up());
        const SntpClient client(Local(server.Port()), 2000);
        try {
            client.ServerTime();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SntpError& e) {
            EXPECT_TRUE(e.Message().contains(c.inMessage)) << c.what << ": " << e.what();
        }
        // The program then goes on with its own clock.
        const qint64 fallback = client.ServerTimeOrLocal().toMSecsSinceEpoch();
        // The refused answers carry a time in 2024 or none at all, so a result within five seconds
        // of the local clock cannot come from them.
        EXPECT_LT(std::abs(fallback - QDateTime::currentMSecsSinceEpoch()), 5000) << c.what;
    }
}

TEST(Sntp, SilentServerTimesOutAndFallsBackToTheLocalClock) {
    LoopbackSntpServer server([](const QByteArray&) { return QList<QByteArray>{}; });
    ASSERT_TRUE(server.Up());
    const SntpClient client(Local(server.Port()), kShortTimeoutMs);
    try {
        client.ServerTime();
        ADD_FAILURE() << "a silent server gave a time";
    } catch (const SntpError& e) {
        EXPECT_TRUE(e.Message().contains("no answer within 300 ms")) << e.what();
    }
    // The local clock is read before and after the call, and the fallback has to lie between the
    // two. That needs no guess about how long the time-out takes.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 fallback = client.ServerTimeOrLocal().toMSecsSinceEpoch();
    EXPECT_GE(fallback, before);
    EXPECT_LE(fallback, QDateTime::currentMSecsSinceEpoch());
    // ServerTime and ServerTimeOrLocal each send a request of their own: the second does not
    // remember that the first went unanswered. More than two is allowed.
    EXPECT_GE(server.Requests().size(), 2);
}

TEST(Sntp, ClosedPortAndUnsetHostFallBackToTheLocalClock) {
    // A port that was just free: nothing listens there.
    quint16 closedPort = 0;
    {
        // Exists only to learn a free port number. Its destructor closes the socket at the end of
        // the block, so the port is closed again when the loop below uses it.
        LoopbackSntpServer probe([](const QByteArray&) { return QList<QByteArray>{}; });
        ASSERT_TRUE(probe.Up());
        closedPort = probe.Port();
    }
    for (const QString& setting : {Local(closedPort), QString(), QString("   ")}) {
        const SntpClient client(setting, kShortTimeoutMs);
        // The same setting gives an error here and the local time from ServerTimeOrLocal below, so
        // a caller chooses how to treat a missing server by the method it calls.
        EXPECT_THROW(client.ServerTime(), SntpError) << setting.toStdString();
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const qint64 fallback = client.ServerTimeOrLocal().toMSecsSinceEpoch();
        EXPECT_GE(fallback, before) << setting.toStdString();
        EXPECT_LE(fallback, QDateTime::currentMSecsSinceEpoch()) << setting.toStdString();
    }
}

TEST(Sntp, ReachesAServerOnIpv6Loopback) {
    LoopbackSntpServer server([](const QByteArray& r) { return QList<QByteArray>{Answer(r, kServerMs)}; }, AF_INET6);
    if (!server.Up()) ORVAT_MISSING() << "no IPv6 loopback (::1) on this machine";
    // The brackets are needed to tell the port from the address, which has colons of its own.
    const qint64 got = SntpClient("[::1]:" + QString::number(server.Port()), 2000).ServerTime().toMSecsSinceEpoch();
    EXPECT_GE(got, kServerMs);
    EXPECT_LT(got, kServerMs + 1000);
}

TEST(Sntp, ReadsHostAndPortFromTheSetting) {
    struct Case {
        const char* setting;
        const char* host;
        quint16 port;
    };
    // Port 123 applies when none is given. Outside brackets, "2001:db8::1" is read as a host
    // alone: its last colon does not start a port. An empty setting parses without an error here;
    // it is ServerTime that refuses to work without a host.
    const Case cases[] = {
        {"pool.ntp.org", "pool.ntp.org", 123}, {" time.example.nl:1123 ", "time.example.nl", 1123},
        {"10.0.0.5", "10.0.0.5", 123},         {"[2001:db8::1]:5123", "2001:db8::1", 5123},
        {"[::1]", "::1", 123},                 {"2001:db8::1", "2001:db8::1", 123},
        {"", "", 123},
    };
    for (const Case& c : cases) {
        const SntpClient::Endpoint e = SntpClient::ParseHostSetting(c.setting);
        EXPECT_EQ(e.host, c.host) << c.setting;
        EXPECT_EQ(e.port, c.port) << c.setting;
    }
    // A colon promises a port, which must be digits only and within 1 to 65535; 65536 is the first
    // value too high. An opening bracket must be closed, with nothing after it but a colon and a
    // port.
    for (const char* bad : {"host:", "host:0", "host:65536", "host:12a", "[::1", "[::1]x", "[::1]:"})
        EXPECT_THROW(SntpClient::ParseHostSetting(bad), SntpError) << bad;
}

}  // namespace
