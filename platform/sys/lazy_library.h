// Libraries opened at their first use instead of at the program's start.
//
// Every library the program is linked against is loaded and bound before main, together with the
// libraries it brings along, whether the session uses it or not. SFTP (libssh with Kerberos), zip
// packages, XML, Excel sheets, QR codes and spell checking are used by some sessions only, and
// the database client with TLS (and libcrypto) is first needed by the link made while the login
// shows; linked they cost every start several milliseconds before the first window. So the program
// is not linked against them: each has a table of the functions the program calls, typed by the
// library's own declarations, filled in from the library the first time the table is asked for.
//
//   #define ORVAT_ZIP_FUNCTIONS(X) X(zip_open) X(zip_close) ...
//   ORVAT_LAZY_LIBRARY(ZipApi, Zip, ORVAT_ZIP_FUNCTIONS)                       // in the header
//   ORVAT_LAZY_LIBRARY_DEFINE(ZipApi, Zip, ORVAT_ZIP_FUNCTIONS, "libzip.so.4")  // in one source
//   Zip().zip_open(...)
//
// A library that cannot be opened, or lacks one of the functions, throws sys::LibraryMissing at
// that call, and again at the next (it is tried again each time).
#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

namespace sys {

// what(): a Dutch message naming the library and why it could not be used.
class LibraryMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The library `file` opened (a soname, found as the system finds libraries); throws LibraryMissing.
void* OpenLibrary(const char* file);
// The address of `name` in the library; throws LibraryMissing when it has none.
void* LibrarySymbol(void* library, const char* file, const char* name);

}  // namespace sys

#define ORVAT_LAZY_MEMBER(name) decltype(&::name) name = nullptr;
#define ORVAT_LAZY_RESOLVE(name) \
    api.name = reinterpret_cast<decltype(&::name)>(::sys::LibrarySymbol(library, file, #name));

// Declares the table `Api` of the functions LIST names and `const Api& Getter()`. Once the table
// is filled in, a call costs one load of its address before the library's own function.
#define ORVAT_LAZY_LIBRARY(Api, Getter, LIST)                             \
    struct Api {                                                          \
        LIST(ORVAT_LAZY_MEMBER)                                           \
    };                                                                    \
    const Api& Getter##Load();                                            \
    extern std::atomic<const Api*> Getter##Table;                         \
    inline const Api& Getter() {                                          \
        const Api* table = Getter##Table.load(std::memory_order_acquire); \
        return table ? *table : Getter##Load();                           \
    }

// Defines Getter(): FILE opened and the table filled in once, at the first call that succeeds.
#define ORVAT_LAZY_LIBRARY_DEFINE(Api, Getter, LIST, FILE)      \
    std::atomic<const Api*> Getter##Table{nullptr};             \
    const Api& Getter##Load() {                                 \
        static const Api table = [] {                           \
            const char* file = FILE;                            \
            void* library = ::sys::OpenLibrary(file);           \
            Api api;                                            \
            LIST(ORVAT_LAZY_RESOLVE)                            \
            return api;                                         \
        }();                                                    \
        Getter##Table.store(&table, std::memory_order_release); \
        return table;                                           \
    }
