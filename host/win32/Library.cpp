#include "host/Library.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <string>

namespace host {
namespace {

using platform::win32::narrow;
using platform::win32::widen;

std::string systemMessage(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::string text;
    if (n > 0 && buffer)
        text = narrow(std::wstring_view(buffer, n));
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : text + " (error " + std::to_string(code) + ")";
}

} // namespace

void* openLibrary(const std::string& path, std::string& error)
{
    // The module's own folder first for the DLLs it imports; no error boxes.
    DWORD previous = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
    HMODULE library = LoadLibraryExW(widen(path).c_str(), nullptr,
                                     LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!library && GetLastError() == ERROR_INVALID_PARAMETER) // loaders without the search flags
        library = LoadLibraryW(widen(path).c_str());
    const DWORD code = library ? 0 : GetLastError();
    SetThreadErrorMode(previous, nullptr);
    if (!library)
        error = systemMessage(code);
    return library;
}

void* librarySymbol(void* library, const char* name)
{
    if (!library)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library)
{
    if (library)
        FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace host
