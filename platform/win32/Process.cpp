#include "platform/Process.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <csignal>
#include <string>

namespace platform {
namespace {

// Thread times advance in scheduler ticks (about 15.6 ms; 10 ms under Wine),
// far too coarse for one block; the thread's cycle count is exact but in
// cycles. The rate is measured once against the performance counter while
// this thread spins. Zero when the system counts no cycles (Wine).
double cyclesPerSecond()
{
    static const double rate = [] {
        ULONG64 c0 = 0, c1 = 0;
        LARGE_INTEGER f{}, t0{}, t1{};
        if (!QueryPerformanceFrequency(&f) || f.QuadPart <= 0)
            return 0.0;
        if (!QueryThreadCycleTime(GetCurrentThread(), &c0))
            return 0.0;
        QueryPerformanceCounter(&t0);
        do {
            QueryPerformanceCounter(&t1);
        } while (t1.QuadPart - t0.QuadPart < f.QuadPart / 50); // 20 ms
        if (!QueryThreadCycleTime(GetCurrentThread(), &c1) || c1 <= c0)
            return 0.0;
        const double seconds =
            static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart);
        return static_cast<double>(c1 - c0) / seconds;
    }();
    return rate;
}

double performanceCounterSeconds()
{
    LARGE_INTEGER f{}, t{};
    if (!QueryPerformanceFrequency(&f) || f.QuadPart <= 0 || !QueryPerformanceCounter(&t))
        return 0.0;
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

} // namespace

std::string executablePath()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0)
            return {};
        if (n < name.size()) {
            const int bytes = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(n), nullptr, 0,
                                                  nullptr, nullptr);
            std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
            if (bytes > 0)
                WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(n), out.data(), bytes, nullptr,
                                    nullptr);
            return out;
        }
        if (name.size() >= 32768)
            return {};
        name.resize(name.size() * 2);
    }
}

long long processId() { return static_cast<long long>(GetCurrentProcessId()); }

bool processRunning(long long pid)
{
    if (pid <= 0 || pid > 0xFFFFFFFFll)
        return false;
    HANDLE process =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // another user's
    // The object outlives the process while handles to it are open.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

double threadCpuSeconds()
{
    const double rate = cyclesPerSecond();
    ULONG64 cycles = 0;
    if (rate > 0 && QueryThreadCycleTime(GetCurrentThread(), &cycles))
        return static_cast<double>(cycles) / rate;
    // No cycle count: the thread times' ticks would round a block's cost to
    // 0 or 10 ms. The performance counter is wall-clock time, which for one
    // busy thread is its CPU time less what the machine ran besides.
    return performanceCounterSeconds();
}

double physicalMemoryBytes()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? static_cast<double>(status.ullTotalPhys) : 0.0;
}

void onInterruptSignals(void (*handler)(int))
{
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
    std::signal(SIGBREAK, handler);
}

void setBinaryMode(int fd) { _setmode(fd, _O_BINARY); }

} // namespace platform
