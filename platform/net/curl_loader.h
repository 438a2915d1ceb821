// libcurl is opened at its first use (platform/sys/lazy_library.h); curl_loader.cpp defines the
// libcurl functions the program calls, each forwarding to the library.
#pragma once

#include <QString>

namespace net {

// Empty when libcurl can be used; otherwise the Dutch text that says what cannot be used and
// which library is missing. Opens the library when it is not open yet.
QString CurlMissing();

}  // namespace net
