// A look at a module file's header before loading it, so that a module built
// for another machine is reported as such rather than by the loader's
// misleading "No such file or directory", "wrong ELF class" or "%1 is not a
// valid Win32 application". ELF headers here, PE headers on Windows.
#pragma once

#include <string>

namespace host {

// Empty when the file is not a module of this system's format or is one for
// this machine; otherwise the reason, e.g. "built for ARM 64-bit (aarch64),
// this host is x86-64".
std::string foreignModuleReason(const std::string& path);

} // namespace host
