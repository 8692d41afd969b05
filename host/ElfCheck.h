// A look at a module file's ELF header before dlopen, so that a module built
// for another machine is reported as such rather than by the loader's
// misleading "No such file or directory" or "wrong ELF class".
#pragma once

#include <string>

namespace host {

// Empty when the file is not ELF or is ELF for this machine (class, byte
// order and machine as this program's); otherwise the reason, e.g. "built
// for ARM 64-bit (aarch64), this host is x86-64".
std::string foreignElfReason(const std::string& path);

} // namespace host
