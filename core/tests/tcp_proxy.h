// TcpProxy: a loopback TCP relay to the test database that a test can stop and start, as a server going away.
#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace coretest {

// Relays every connection to its port to target:port, on a thread of its own. Stop() closes the
// listener and every relayed connection; Start() listens again on the same port.
class TcpProxy {
public:
    TcpProxy(const QString& targetHost, int targetPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int Port() const { return port_; }
    void Start();
    void Stop();

private:
    void Run(int listener);

    QString host_;
    int targetPort_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace coretest
