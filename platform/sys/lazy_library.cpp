#include "platform/sys/lazy_library.h"

#include <dlfcn.h>

namespace sys {

void* OpenLibrary(const char* file) {
    // Local: the program reaches the library only through its table, and nothing else loaded
    // later should bind to it by accident.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        throw LibraryMissing(std::string("De bibliotheek ") + file +
                             " kon niet worden geladen: " + (why ? why : "onbekende oorzaak"));
    }
    return library;
}

void* LibrarySymbol(void* library, const char* file, const char* name) {
    dlerror();
    void* symbol = dlsym(library, name);
    if (!symbol) {
        // The library stays open; a later call tries again and fails the same way.
        throw LibraryMissing(std::string("De bibliotheek ") + file + " mist de functie " + name +
                             "; installeer de juiste versie.");
    }
    return symbol;
}

}  // namespace sys
