// TcpProxy: a loopback TCP relay for tests.
#include "core/tests/tcp_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace coretest {

namespace {

// Passes bytes both ways between clients on a loopback port and a target server, so that a test
// can cut the link and restore it. The constructor calls Start, which opens the listener, notes
// its port and hands the listener to Run on a new thread. Run owns all sockets: it accepts
// clients, opens a server link for each, copies data and closes everything when it ends. Stop sets
// the shared flag and waits for the thread, so the links are gone when it returns.
sockaddr_in Address(const QString& host, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, (host == "localhost" ? QStringLiteral("127.0.0.1") : host).toLatin1().constData(), &a.sin_addr);
    return a;
}

}  // namespace

TcpProxy::TcpProxy(const QString& targetHost, int targetPort) : host_(targetHost), targetPort_(targetPort) {
    // A write into a link the proxy just closed must fail with EPIPE, not end the test binary.
    ::signal(SIGPIPE, SIG_IGN);
    Start();
}

TcpProxy::~TcpProxy() { Stop(); }

void TcpProxy::Start() {
    // A joinable thread means the proxy is already running, so a second Start does nothing.
    if (thread_.joinable()) return;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) throw std::runtime_error("socket");
    int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // port_ is 0 the first time, which lets the system pick a free port; after a Stop it holds the
    // earlier port, which is bound again.
    sockaddr_in a = Address(QStringLiteral("127.0.0.1"), port_);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 16) != 0) {
        ::close(listener);
        throw std::runtime_error("proxy cannot listen");
    }
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Must be cleared before the thread starts: after a Stop it is still true and Run would end at
    // once.
    stop_ = false;
    thread_ = std::thread([this, listener] { Run(listener); });
}

void TcpProxy::Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
}

void TcpProxy::Run(int listener) {
    struct Pair {
        int client, server;
    };
    std::vector<Pair> pairs;
    char buffer[65536];
    while (!stop_) {
        // Rebuilt each round: the listener is entry 0, and pair i has its client at 1 + 2i and its
        // server at 2 + 2i, so pair 1 uses entries 3 and 4.
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (const Pair& p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        // The 20 ms limit lets the loop see stop_ when no data comes in.
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        const size_t polled = pairs.size();  // a pair accepted now is polled from the next round
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client >= 0) {
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in t = Address(host_, targetPort_);
                if (::connect(server, reinterpret_cast<sockaddr*>(&t), sizeof t) == 0) {
                    pairs.push_back({client, server});
                } else {
                    ::close(server);
                    ::close(client);
                }
            }
        }
        // Pairs accepted this round have no entry in fds, so they are carried over unread.
        std::vector<Pair> alive(pairs.begin() + static_cast<std::ptrdiff_t>(polled), pairs.end());
        for (size_t i = 0; i < polled; ++i) {
            bool open = true;
            for (int side = 0; side < 2 && open; ++side) {
                const pollfd& f = fds[1 + 2 * i + side];
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const int from = side == 0 ? pairs[i].client : pairs[i].server;
                const int to = side == 0 ? pairs[i].server : pairs[i].client;
                const ssize_t n = ::read(from, buffer, sizeof buffer);
                // Zero means that this side has closed, below zero an error; either way both
                // sockets of the pair are closed.
                if (n <= 0) {
                    open = false;
                    break;
                }
                // A write may take only part of the data: of 100 bytes, 60 may go first and the
                // other 40 in the next turn.
                for (ssize_t done = 0; done < n;) {
                    const ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
                    if (w <= 0) {
                        open = false;
                        break;
                    }
                    done += w;
                }
            }
            if (open) {
                alive.push_back(pairs[i]);
            } else {
                ::close(pairs[i].client);
                ::close(pairs[i].server);
            }
        }
        pairs = std::move(alive);
    }
    for (const Pair& p : pairs) {
        ::close(p.client);
        ::close(p.server);
    }
    ::close(listener);
}

}  // namespace coretest
