/*
 * Finds the binary that holds this code by asking dladdr about the address of a variable defined
 * here; handle, path and directory derive from that answer.
 */
#include "platform/Module.h"

#include <dlfcn.h>

namespace platform {
namespace {

int addressInModule;

Dl_info moduleInfo()
{
    Dl_info info{};
    if (dladdr(static_cast<void*>(&addressInModule), &info) == 0)
        info = Dl_info{};
    return info;
}

} // namespace

void* moduleHandle()
{
    void* base = moduleInfo().dli_fbase;
    // Any address inside the module serves as a fallback that is not null.
    return base ? base : static_cast<void*>(&addressInModule);
}

std::string modulePath()
{
    const char* name = moduleInfo().dli_fname;
    return name ? std::string(name) : std::string();
}

std::string moduleDirectory()
{
    std::string path = modulePath();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void keepModuleLoaded() {}

} // namespace platform
