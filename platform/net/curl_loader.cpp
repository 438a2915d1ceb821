// The libcurl functions the program calls, loaded from the library at their first use.
//
// libcurl brings some twenty-five libraries of its own (GnuTLS, Kerberos, LDAP, HTTP/2, ...).
// Linked at start-up they cost every start of the program several milliseconds of loading and
// symbol look-ups, while most sessions send no HTTPS request or e-mail at all. The program is
// therefore not linked against libcurl: these definitions carry libcurl's own names, so the
// callers stay plain libcurl code, and each one forwards to the library's table
// (platform/sys/lazy_library.h), filled in the first time one of them is called. When the library
// cannot be opened, every call fails as libcurl fails (`CURLE_FAILED_INIT`, no handle) and
// `curl_easy_strerror` tells why.
//
// The names are written in parentheses so that curl.h's type-checking macros of the same names
// do not expand here.
#include "platform/net/curl_loader.h"

#include <curl/curl.h>

#include <cstdarg>
#include <mutex>
#include <string>

#include "orvat_lazy_libraries.h"
#include "platform/sys/lazy_library.h"

// The table's members are named after the functions; curl.h's macros of those names must not
// expand in it.
#undef curl_easy_setopt
#undef curl_easy_getinfo
#define ORVAT_CURL_FUNCTIONS(X) \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_reset) \
    X(curl_easy_perform) X(curl_easy_setopt) X(curl_easy_getinfo) X(curl_easy_recv) \
    X(curl_easy_strerror) X(curl_slist_append) X(curl_slist_free_all)

namespace {

ORVAT_LAZY_LIBRARY(CurlApi, CurlTable, ORVAT_CURL_FUNCTIONS)
ORVAT_LAZY_LIBRARY_DEFINE(CurlApi, CurlTable, ORVAT_CURL_FUNCTIONS, sys::lazy::kLibcurl,
                          "Verzenden via internet (e-mail en HTTPS)")

// Why the library cannot be used, from its last attempt.
std::mutex missingLock;
std::string missing;

// The table, or null when the library cannot be used (the reason kept for curl_easy_strerror).
const CurlApi* Curl() {
    try {
        return &CurlTable();
    } catch (const sys::LibraryMissing& e) {
        const std::lock_guard<std::mutex> lock(missingLock);
        missing = e.what();
        return nullptr;
    }
}

}  // namespace

namespace net {

QString CurlMissing() {
    if (Curl()) return {};
    const std::lock_guard<std::mutex> lock(missingLock);
    return QString::fromStdString(missing);
}

}  // namespace net

extern "C" {

CURLcode(curl_global_init)(long flags) {
    const CurlApi* c = Curl();
    return c ? c->curl_global_init(flags) : CURLE_FAILED_INIT;
}

CURL*(curl_easy_init)(void) {
    const CurlApi* c = Curl();
    return c ? c->curl_easy_init() : nullptr;
}

void(curl_easy_cleanup)(CURL* handle) {
    if (handle) Curl()->curl_easy_cleanup(handle);  // a handle exists only when the library is loaded
}

void(curl_easy_reset)(CURL* handle) {
    if (handle) Curl()->curl_easy_reset(handle);
}

CURLcode(curl_easy_perform)(CURL* handle) {
    const CurlApi* c = Curl();
    return c && handle ? c->curl_easy_perform(handle) : CURLE_FAILED_INIT;
}

// One value follows the option; libcurl reads it by the option's kind, so it is read here the same
// way and passed on as that kind.
CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
    const CurlApi* c = Curl();
    if (!c || !handle) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode rc;
    const int kind = static_cast<int>(option);
    if (kind >= CURLOPTTYPE_BLOB) {
        rc = c->curl_easy_setopt(handle, option, va_arg(args, void*));
    } else if (kind >= CURLOPTTYPE_OFF_T) {
        rc = c->curl_easy_setopt(handle, option, va_arg(args, curl_off_t));
    } else if (kind >= CURLOPTTYPE_FUNCTIONPOINT) {
        using AnyFunction = void (*)();
        rc = c->curl_easy_setopt(handle, option, va_arg(args, AnyFunction));
    } else if (kind >= CURLOPTTYPE_OBJECTPOINT) {
        rc = c->curl_easy_setopt(handle, option, va_arg(args, void*));
    } else {
        rc = c->curl_easy_setopt(handle, option, va_arg(args, long));
    }
    va_end(args);
    return rc;
}

// Every information's argument is a pointer to where the value goes.
CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...) {
    const CurlApi* c = Curl();
    if (!c || !handle) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* into = va_arg(args, void*);
    va_end(args);
    return c->curl_easy_getinfo(handle, info, into);
}

CURLcode(curl_easy_recv)(CURL* handle, void* buffer, size_t length, size_t* received) {
    const CurlApi* c = Curl();
    return c && handle ? c->curl_easy_recv(handle, buffer, length, received) : CURLE_FAILED_INIT;
}

const char*(curl_easy_strerror)(CURLcode code) {
    const CurlApi* c = Curl();
    if (c) return c->curl_easy_strerror(code);
    // Valid until this thread's next call, as a caller reads it.
    static thread_local std::string why;
    const std::lock_guard<std::mutex> lock(missingLock);
    why = missing;
    return why.c_str();
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text) {
    const CurlApi* c = Curl();
    return c ? c->curl_slist_append(list, text) : nullptr;
}

void(curl_slist_free_all)(curl_slist* list) {
    if (list) Curl()->curl_slist_free_all(list);  // a list exists only when the library is loaded
}

}  // extern "C"

#undef ORVAT_CURL_FUNCTIONS
