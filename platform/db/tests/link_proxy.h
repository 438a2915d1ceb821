// LinkProxy: a loopback TCP relay in front of the test database that can break a link at a chosen
// moment, as a network that fails while the server is answering.
#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dbtest {

class LinkProxy {
public:
    // Relays every connection to 127.0.0.1:targetPort; Port() is where to connect instead.
    explicit LinkProxy(int targetPort) : target_(targetPort) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = Loopback(0);
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~LinkProxy() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
        for (auto& p : pairs_) Close(p);
    }
    LinkProxy(const LinkProxy&) = delete;
    LinkProxy& operator=(const LinkProxy&) = delete;

    int Port() const { return port_; }

    // From now on, each time the server answers, `when` is asked (on the relay's thread) before
    // the answer is passed on; once it says yes, that answer is dropped and every relayed link
    // is closed, and the trigger is spent.
    void BreakWhen(std::function<bool()> when) {
        std::lock_guard lock(mutex_);
        breakWhen_ = std::move(when);
    }
    int Breaks() const { return breaks_; }
    // Links made through the relay.
    int Accepted() const { return accepted_; }
    // Links the relay closed because one side ended its own (the server after a KILL, say).
    int Ended() const { return ended_; }

private:
    struct Pair {
        int client = -1;
        int server = -1;
    };

    static sockaddr_in Loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        return a;
    }
    static void Close(Pair& p) {
        if (p.client >= 0) ::close(p.client);
        if (p.server >= 0) ::close(p.server);
        p.client = p.server = -1;
    }
    static bool Relay(int from, int to) {
        char buf[16384];
        const ssize_t n = ::recv(from, buf, sizeof buf, 0);
        if (n <= 0) return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::send(to, buf + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
            if (w <= 0) return false;
            done += w;
        }
        return true;
    }
    bool ShouldBreak() {
        std::function<bool()> when;
        {
            std::lock_guard lock(mutex_);
            when = breakWhen_;
        }
        if (!when || !when()) return false;
        std::lock_guard lock(mutex_);
        breakWhen_ = nullptr;
        return true;
    }

    void Run() {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const Pair& p : pairs_) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            const size_t polled = pairs_.size();
            if (fds[0].revents & POLLIN) {
                Pair p;
                p.client = ::accept(listener_, nullptr, nullptr);
                p.server = ::socket(AF_INET, SOCK_STREAM, 0);
                const sockaddr_in a = Loopback(target_);
                if (p.client < 0 || ::connect(p.server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
                    Close(p);
                } else {
                    pairs_.push_back(p);
                    ++accepted_;
                }
            }
            bool breakAll = false;
            for (size_t i = 0; i < polled; ++i) {
                Pair& p = pairs_[i];
                const short fromClient = fds[1 + 2 * i].revents, fromServer = fds[2 + 2 * i].revents;
                bool ok = true;
                if (fromClient & (POLLIN | POLLHUP | POLLERR)) ok = Relay(p.client, p.server);
                if (ok && (fromServer & (POLLIN | POLLHUP | POLLERR))) {
                    if (ShouldBreak()) {
                        breakAll = true;
                        break;
                    }
                    ok = Relay(p.server, p.client);
                }
                if (!ok) {
                    Close(p);
                    ++ended_;
                }
            }
            if (breakAll) {
                ++breaks_;
                for (Pair& p : pairs_) Close(p);
            }
            std::erase_if(pairs_, [](const Pair& p) { return p.client < 0; });
        }
    }

    int target_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> breaks_{0};
    std::atomic<int> ended_{0};
    std::atomic<int> accepted_{0};
    std::mutex mutex_;
    std::function<bool()> breakWhen_;
    std::vector<Pair> pairs_;  // the relay thread's own
    std::thread thread_;
};

}  // namespace dbtest
