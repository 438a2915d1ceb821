// The libcurl functions the program calls, loaded from the library at their first use.
//
// libcurl brings some twenty-five libraries of its own (GnuTLS, Kerberos, LDAP, HTTP/2, ...).
// Linked at start-up they cost every start of the program several milliseconds of loading and
// symbol look-ups, while most sessions send no HTTPS request or e-mail at all. The program is
// therefore not linked against libcurl: these definitions carry libcurl's own names, so the
// callers stay plain libcurl code, and each one forwards to the library, opened the first time
// one of them is called. When the library cannot be opened, every call fails as libcurl fails
// (`CURLE_FAILED_INIT`, no handle) and `curl_easy_strerror` tells why.
//
// The names are written in parentheses so that curl.h's type-checking macros of the same names
// do not expand here.
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <string>

namespace {

// The library's name; the failure-path test builds this file with a name that does not exist.
constexpr char kCurlLibrary[] =
#ifdef ORVAT_LIBCURL_SONAME
    ORVAT_LIBCURL_SONAME;
#else
    "libcurl.so.4";
#endif

struct CurlApi {
    bool loaded = false;
    std::string error;
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    void (*easy_reset)(CURL*) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    CURLcode (*easy_recv)(CURL*, void*, size_t, size_t*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
};

template <class F>
bool CurlResolve(void* lib, const char* name, F& into, std::string& error) {
    into = reinterpret_cast<F>(dlsym(lib, name));
    if (!into && error.empty()) error = std::string("libcurl mist ") + name;
    return into != nullptr;
}

const CurlApi& Curl() {
    static CurlApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            api.error = std::string(kCurlLibrary) + " kon niet worden geladen: " + (why ? why : "onbekend");
            return;
        }
        bool ok = true;
        ok &= CurlResolve(lib, "curl_global_init", api.global_init, api.error);
        ok &= CurlResolve(lib, "curl_easy_init", api.easy_init, api.error);
        ok &= CurlResolve(lib, "curl_easy_cleanup", api.easy_cleanup, api.error);
        ok &= CurlResolve(lib, "curl_easy_reset", api.easy_reset, api.error);
        ok &= CurlResolve(lib, "curl_easy_perform", api.easy_perform, api.error);
        ok &= CurlResolve(lib, "curl_easy_setopt", api.easy_setopt, api.error);
        ok &= CurlResolve(lib, "curl_easy_getinfo", api.easy_getinfo, api.error);
        ok &= CurlResolve(lib, "curl_easy_recv", api.easy_recv, api.error);
        ok &= CurlResolve(lib, "curl_easy_strerror", api.easy_strerror, api.error);
        ok &= CurlResolve(lib, "curl_slist_append", api.slist_append, api.error);
        ok &= CurlResolve(lib, "curl_slist_free_all", api.slist_free_all, api.error);
        api.loaded = ok;
        // A library without one of the functions is left open but never called.
    });
    return api;
}

}  // namespace

extern "C" {

CURLcode(curl_global_init)(long flags) {
    const CurlApi& c = Curl();
    return c.loaded ? c.global_init(flags) : CURLE_FAILED_INIT;
}

CURL*(curl_easy_init)(void) {
    const CurlApi& c = Curl();
    return c.loaded ? c.easy_init() : nullptr;
}

void(curl_easy_cleanup)(CURL* handle) {
    if (handle) Curl().easy_cleanup(handle);  // a handle exists only when the library is loaded
}

void(curl_easy_reset)(CURL* handle) {
    if (handle) Curl().easy_reset(handle);
}

CURLcode(curl_easy_perform)(CURL* handle) {
    const CurlApi& c = Curl();
    return c.loaded && handle ? c.easy_perform(handle) : CURLE_FAILED_INIT;
}

// One value follows the option; libcurl reads it by the option's kind, so it is read here the same
// way and passed on as that kind.
CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
    const CurlApi& c = Curl();
    if (!c.loaded || !handle) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode rc;
    const int kind = static_cast<int>(option);
    if (kind >= CURLOPTTYPE_BLOB) {
        rc = c.easy_setopt(handle, option, va_arg(args, void*));
    } else if (kind >= CURLOPTTYPE_OFF_T) {
        rc = c.easy_setopt(handle, option, va_arg(args, curl_off_t));
    } else if (kind >= CURLOPTTYPE_FUNCTIONPOINT) {
        using AnyFunction = void (*)();
        rc = c.easy_setopt(handle, option, va_arg(args, AnyFunction));
    } else if (kind >= CURLOPTTYPE_OBJECTPOINT) {
        rc = c.easy_setopt(handle, option, va_arg(args, void*));
    } else {
        rc = c.easy_setopt(handle, option, va_arg(args, long));
    }
    va_end(args);
    return rc;
}

// Every information's argument is a pointer to where the value goes.
CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...) {
    const CurlApi& c = Curl();
    if (!c.loaded || !handle) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* into = va_arg(args, void*);
    va_end(args);
    return c.easy_getinfo(handle, info, into);
}

CURLcode(curl_easy_recv)(CURL* handle, void* buffer, size_t length, size_t* received) {
    const CurlApi& c = Curl();
    return c.loaded && handle ? c.easy_recv(handle, buffer, length, received) : CURLE_FAILED_INIT;
}

const char*(curl_easy_strerror)(CURLcode code) {
    const CurlApi& c = Curl();
    if (c.loaded) return c.easy_strerror(code);
    return c.error.empty() ? "libcurl ontbreekt" : c.error.c_str();
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text) {
    const CurlApi& c = Curl();
    return c.loaded ? c.slist_append(list, text) : nullptr;
}

void(curl_slist_free_all)(curl_slist* list) {
    if (list) Curl().slist_free_all(list);  // a list exists only when the library is loaded
}

}  // extern "C"
