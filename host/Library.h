// Loading a module file and finding its entry points: dlopen where there is
// one, LoadLibraryW on Windows.
#pragma once

#include <string>

namespace host {

// The loaded module, or null with the loader's reason in error. Paths are
// UTF-8. Symbols stay local to the module (RTLD_LOCAL) and are all resolved
// while loading (RTLD_NOW).
void* openLibrary(const std::string& path, std::string& error);

// The address of an exported symbol, or null.
void* librarySymbol(void* library, const char* name);

// Lets the module go (it may stay mapped if the loader or module insists).
void closeLibrary(void* library);

} // namespace host
