/*
 * Answers questions about this process, other processes and the machine through POSIX calls and
 * Linux's /proc, and installs signal handlers.
 */
#include "platform/Process.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace platform {

std::string executablePath()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

long long processId() { return static_cast<long long>(::getpid()); }

bool processRunning(long long pid)
{
    // kill() takes 0 and negative ids for process groups, and the cast to pid_t could change a
    // larger id.
    if (pid <= 0 || pid > INT_MAX)
        return false;
    // Signal 0 sends nothing and only checks the id; EPERM still proves that the process exists.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    // A process that has ended but is not reaped yet (a zombie) still takes
    // signals; Linux names its state after the command's closing parenthesis.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may itself contain ')', so the last one counts: in "42 (a) b) S 1" the
    // state is the S two places after it. When the file cannot be read, the answer from kill()
    // stands.
    const auto paren = line.rfind(')');
    if (paren != std::string::npos && paren + 2 < line.size())
        return line[paren + 2] != 'Z' && line[paren + 2] != 'X';
    return true;
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

double physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<double>(pages) * static_cast<double>(size) : 0.0;
}

void onInterruptSignals(void (*handler)(int))
{
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
    std::signal(SIGHUP, handler);
}

void setBinaryMode(int) {}

} // namespace platform
