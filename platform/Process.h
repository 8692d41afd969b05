// The running program: its executable and the CPU time of its threads.
#pragma once

#include <string>

namespace platform {

// Full path of the running executable (UTF-8), "" when the system does not say.
std::string executablePath();

// CPU time the calling thread has used, in seconds, at the finest grain the
// system keeps (nanoseconds where it counts them, processor cycles converted
// on Windows). Only differences between two calls mean anything.
double threadCpuSeconds();

} // namespace platform
