#include "platform/sys/lazy_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace sys {

namespace {

const char* FileName(const LibraryFile& file) {
    const char* instead = file.environment ? std::getenv(file.environment) : nullptr;
    return instead && *instead ? instead : file.soname;
}

const char* VersionOf(const LibraryFile& file, const char* name) {
    for (const SymbolVersion& v : file.versions)
        if (std::strcmp(v.name, name) == 0) return v.version;
    return nullptr;
}

}  // namespace

void* OpenLibrary(const LibraryFile& file, const char* what) {
    const char* name = FileName(file);
    // Local: the program reaches the library only through its table, and nothing else loaded
    // later should bind to it by accident.
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        throw LibraryMissing(std::string(what) + " kan niet worden gebruikt: de bibliotheek " + name +
                             " ontbreekt (" + (why ? why : "onbekende oorzaak") + ").");
    }
    return library;
}

void* LibrarySymbol(void* library, const LibraryFile& file, const char* what, const char* name) {
    dlerror();
    const char* version = VersionOf(file, name);
    void* symbol = version ? dlvsym(library, name, version) : dlsym(library, name);
    if (!symbol) {
        // The library stays open; a later call tries again and fails the same way.
        std::string function = name;
        if (version) function += std::string(" (versie ") + version + ")";
        throw LibraryMissing(std::string(what) + " kan niet worden gebruikt: de bibliotheek " + FileName(file) +
                             " mist de functie " + function + "; installeer de versie waarmee het programma"
                             " is gebouwd.");
    }
    return symbol;
}

}  // namespace sys
