#include "host/Library.h"

#include <dlfcn.h>

namespace host {

void* openLibrary(const std::string& path, std::string& error)
{
    dlerror();
    void* library = dlopen(path.c_str(), RTLD_LOCAL | RTLD_NOW);
    if (!library) {
        const char* why = dlerror();
        error = why ? why : "unknown reason";
    }
    return library;
}

void* librarySymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void closeLibrary(void* library)
{
    if (library)
        dlclose(library);
}

} // namespace host
