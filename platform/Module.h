// The shared object (or executable) this code is linked into.
#pragma once

#include <string>

namespace platform {

// Base address of the module holding this code (its HMODULE on Windows); the
// key under which the module's resources are found. Never null.
void* moduleHandle();

// File name of that module ("" when the loader does not know it).
std::string modulePath();

// Folder of modulePath(), without the trailing separator ("" when unknown).
std::string moduleDirectory();

// Keeps the module loaded until the process ends, however often the host
// unloads it: the static state of the libraries linked into it cannot be
// torn down safely. (ELF modules get this from the linker, -z nodelete.)
void keepModuleLoaded();

} // namespace platform
