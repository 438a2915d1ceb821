// IsOnline over getifaddrs: no Qt Network needed for a yes/no about the interfaces.
#include "platform/sys/online.h"

#include <atomic>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace sys {

namespace {

// -1: no override; 0 or 1: the forced state. Atomic: a timer thread may ask.
std::atomic<int> g_override{-1};

}  // namespace

bool CountsAsConnection(unsigned flags, const sockaddr* addr) {
    if (!addr) return false;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) return false;
    if (addr->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(addr);
        const quint32 a = ntohl(in->sin_addr.s_addr);
        if ((a >> 24) == 127) return false;           // loopback net
        if ((a >> 16) == 0xA9FE) return false;        // 169.254/16: no DHCP answer
        return a != 0;
    }
    if (addr->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(addr);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) || IN6_IS_ADDR_UNSPECIFIED(&in6->sin6_addr)) return false;
        if (IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) return false;  // every cable gets one
        return true;
    }
    return false;
}

bool IsOnline() {
    const int forced = g_override.load();
    if (forced >= 0) return forced == 1;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool online = false;
    for (const ifaddrs* i = list; i && !online; i = i->ifa_next) online = CountsAsConnection(i->ifa_flags, i->ifa_addr);
    freeifaddrs(list);
    return online;
}

void SetOnlineOverride(std::optional<bool> state) {
    g_override.store(state ? (*state ? 1 : 0) : -1);
}

}  // namespace sys
