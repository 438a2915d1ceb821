// Libraries opened at their first use instead of at the program's start.
//
// Every library the program is linked against is loaded and bound before main, together with the
// libraries it brings along. libcurl (with some twenty-five libraries of its own), libzip and
// libxlsxwriter serve some sessions only (mail and HTTPS, Word documents and zip packages, Excel
// sheets), so the program is not linked against them: each has a table of the functions the
// program calls, typed by the library's own declarations, filled in from the library the first
// time the table is asked for. Everything the login needs anyway is linked normally.
//
// Each function is asked for at the symbol version the build saw (`dlvsym`; the versions are in
// the generated orvat_lazy_libraries.h, see cmake/OrvatLazyLibraries.cmake): a library rebuilt
// under the same soname with a new default version of a function cannot hand the program a
// function of another ABI.
//
//   #define ORVAT_ZIP_FUNCTIONS(X) X(zip_open) X(zip_close) ...
//   ORVAT_LAZY_LIBRARY(ZipApi, Zip, ORVAT_ZIP_FUNCTIONS)                      // in the header
//   ORVAT_LAZY_LIBRARY_DEFINE(ZipApi, Zip, ORVAT_ZIP_FUNCTIONS, sys::lazy::kLibzip,
//                             "De Word- en zip-functie")                       // in one source
//   Zip().zip_open(...)
//
// A library that cannot be opened, or lacks one of the functions at its version, throws
// sys::LibraryMissing at that call, and again at the next (it is tried again each time); its
// text tells the user, in Dutch, what cannot be used and which library is missing.
#pragma once

#include <atomic>
#include <span>
#include <stdexcept>
#include <string>

namespace sys {

// what(): a Dutch message naming what cannot be used and the library that is missing.
class LibraryMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A function of a library and the symbol version the build found it at.
struct SymbolVersion {
    const char* name;
    const char* version;
};

// A library as the build found it.
struct LibraryFile {
    const char* soname;
    // An environment variable that, when set, names the file opened instead (a test points it at
    // one that does not exist).
    const char* environment;
    // Empty when the library versions none of its functions: they are looked up by name.
    std::span<const SymbolVersion> versions;
};

// The library opened (found as the system finds libraries); throws LibraryMissing, whose text
// starts with `what` ("De Excel-export").
void* OpenLibrary(const LibraryFile& file, const char* what);
// The address of `name` at the version the build saw; throws LibraryMissing when it has none.
void* LibrarySymbol(void* library, const LibraryFile& file, const char* what, const char* name);

}  // namespace sys

#define ORVAT_LAZY_MEMBER(name) decltype(&::name) name = nullptr;
#define ORVAT_LAZY_RESOLVE(name) \
    api.name = reinterpret_cast<decltype(&::name)>(::sys::LibrarySymbol(library, file, what, #name));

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

// Defines Getter(): FILE (a sys::LibraryFile) opened and the table filled in once, at the first
// call that succeeds; WHAT names, in Dutch, what cannot be used without it.
#define ORVAT_LAZY_LIBRARY_DEFINE(Api, Getter, LIST, FILE, WHAT) \
    std::atomic<const Api*> Getter##Table{nullptr};              \
    const Api& Getter##Load() {                                  \
        static const Api table = [] {                            \
            const ::sys::LibraryFile& file = FILE;               \
            const char* what = WHAT;                             \
            void* library = ::sys::OpenLibrary(file, what);      \
            Api api;                                             \
            LIST(ORVAT_LAZY_RESOLVE)                             \
            return api;                                          \
        }();                                                     \
        Getter##Table.store(&table, std::memory_order_release);  \
        return table;                                            \
    }
