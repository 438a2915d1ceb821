// Online state of the workstation: whether any network connection beside loopback is up.
//
// Tests can override the state.
#pragma once

#include <optional>

struct sockaddr;

namespace sys {

// True when an interface that is up and running, not loopback, has an IPv4 or IPv6 address
// that is not link-local. A forced state (SetOnlineOverride) wins.
bool IsOnline();

// Test hook: force IsOnline() to a state, or std::nullopt to read the interfaces again.
void SetOnlineOverride(std::optional<bool> state);

// Whether one entry of getifaddrs (its ifa_flags and ifa_addr) counts as a connection.
bool CountsAsConnection(unsigned flags, const sockaddr* addr);

}  // namespace sys
