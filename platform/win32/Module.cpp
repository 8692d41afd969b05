/*
 * Finds the module this code is linked into, whether executable or DLL, by asking the loader which
 * module contains a static variable's address. Handle, path, directory and pinning all rest on
 * that address, and lookup failures come back as empty strings.
 */
#include "platform/Module.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <string>

namespace platform {
namespace {

int addressInModule;

HMODULE thisModule()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&addressInModule), &module))
        return nullptr;
    return module;
}

} // namespace

void* moduleHandle()
{
    HMODULE module = thisModule();
    // Never null: if the lookup fails, the variable's own address stands in, which is not a handle
    // the loader knows.
    return module ? static_cast<void*>(module) : static_cast<void*>(&addressInModule);
}

std::string modulePath()
{
    HMODULE module = thisModule();
    if (!module)
        return {};
    // Long paths: grow the buffer until the name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0)
            return {};
        // A truncated name returns the full buffer size, so only a smaller count is complete.
        // Sizes run 260, 520 and so on up to 33280, the last one tried.
        if (n < name.size())
            return win32::narrow(std::wstring_view(name).substr(0, n));
        if (name.size() >= 32768)
            return {};
        name.resize(name.size() * 2);
    }
}

std::string moduleDirectory()
{
    std::string path = modulePath();
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void keepModuleLoaded()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&addressInModule), &module);
}

} // namespace platform
