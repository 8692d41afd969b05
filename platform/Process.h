// The running program: its executable, its process id and the CPU time of
// its threads; whether another process still runs.
#pragma once

#include <string>

namespace platform {

// Full path of the running executable (UTF-8), "" when the system does not say.
std::string executablePath();

// This process's id, as the system numbers processes.
long long processId();

// True while the process of this id runs (also one this user may not
// signal); false once it has ended (on POSIX also while it waits to be
// reaped) or when no process has the id.
bool processRunning(long long pid);

// CPU time the calling thread has used, in seconds, at the finest grain the
// system keeps (nanoseconds where it counts them, processor cycles converted
// on Windows; where Windows counts no cycles, as under Wine, the performance
// counter's wall-clock time). Only differences between two calls mean anything.
double threadCpuSeconds();

// Bytes of physical memory the machine has (0 when the system does not say).
double physicalMemoryBytes();

// Calls handler (from a signal handler: set a flag, nothing more) on SIGINT,
// SIGTERM and, where there is one, SIGHUP (SIGBREAK on Windows).
void onInterruptSignals(void (*handler)(int));

// Makes a standard stream's descriptor (0, 1 or 2) pass bytes unchanged:
// Windows' C runtime turns "\n" into "\r\n" on text-mode descriptors.
// Nothing to do elsewhere.
void setBinaryMode(int fd);

} // namespace platform
