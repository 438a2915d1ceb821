// Tests of the online state: which interface addresses count, and the forced state.
#include "platform/sys/online.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Tests which interface flags and addresses count as a connection, and that a forced online state
// holds until it is cleared. Address turns text into a socket address, trying IPv4 first and then
// IPv6, and the table passes it on with the flags. No network is needed, since the real state is
// only compared with itself.
sockaddr_storage Address(const char* text) {
    sockaddr_storage s;
    std::memset(&s, 0, sizeof s);
    auto* in = reinterpret_cast<sockaddr_in*>(&s);
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&s);
    if (inet_pton(AF_INET, text, &in->sin_addr) == 1) {
        in->sin_family = AF_INET;
    } else if (inet_pton(AF_INET6, text, &in6->sin6_addr) == 1) {
        in6->sin6_family = AF_INET6;
    } else {
        ADD_FAILURE() << "bad address " << text;
    }
    return s;
}

TEST(Online, WhichInterfaceAddressesCount) {
    const unsigned up = IFF_UP | IFF_RUNNING;
    struct Case {
        const char* what;
        unsigned flags;
        const char* address;
        bool counts;
    };
    const Case cases[] = {
        {"wired IPv4", up, "192.168.1.20", true},
        {"global IPv6", up, "2001:db8::1", true},
        {"loopback interface", up | IFF_LOOPBACK, "10.0.0.1", false},
        {"loopback address", up, "127.0.0.1", false},
        {"IPv6 loopback", up, "::1", false},
        {"up without carrier", IFF_UP, "192.168.1.20", false},
        {"down", IFF_RUNNING, "192.168.1.20", false},
        {"IPv4 link-local (no DHCP)", up, "169.254.10.1", false},
        {"IPv6 link-local", up, "fe80::1", false},
        {"no address", up, "0.0.0.0", false},
    };
    for (const Case& c : cases) {
        const sockaddr_storage s = Address(c.address);
        EXPECT_EQ(sys::CountsAsConnection(c.flags, reinterpret_cast<const sockaddr*>(&s)), c.counts) << c.what;
    }
    sockaddr packet;
    std::memset(&packet, 0, sizeof packet);
    packet.sa_family = AF_PACKET;  // the link-layer entry every interface has
    EXPECT_FALSE(sys::CountsAsConnection(up, &packet));
    // The system's interface list can hold entries without an address, so null must be accepted
    // and not count.
    EXPECT_FALSE(sys::CountsAsConnection(up, nullptr));
}

TEST(Online, ForcedStateWinsUntilCleared) {
    // Either answer will do here. Both states are forced below, so one of them differs from the
    // real one, and clearing must bring that back.
    const bool real = sys::IsOnline();
    sys::SetOnlineOverride(false);
    EXPECT_FALSE(sys::IsOnline());
    sys::SetOnlineOverride(true);
    EXPECT_TRUE(sys::IsOnline());
    sys::SetOnlineOverride(std::nullopt);
    EXPECT_EQ(sys::IsOnline(), real);
}

}  // namespace
