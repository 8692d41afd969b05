// A process of the test's own, for tests of what happens once a process has
// ended (one twin per system, in this header).
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <string>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testsupport {

// A process of our own, running until end() has ended it: a suspended copy
// of this executable on Windows, a fork waiting for a signal elsewhere. After
// end() its id names an ended process, reaped or not as asked.
class OtherProcess {
public:
    OtherProcess()
    {
#ifdef _WIN32
        std::wstring exe(MAX_PATH, L'\0');
        exe.resize(GetModuleFileNameW(nullptr, exe.data(), MAX_PATH));
        std::wstring line = L"\"" + exe + L"\" --gtest_list_tests";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                           nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
            process_ = pi.hProcess;
            pid_ = pi.dwProcessId;
        }
#else
        pid_ = ::fork();
        if (pid_ == 0) {
            ::pause();
            ::_exit(0);
        }
#endif
    }
    ~OtherProcess() { end(true); }
    long long pid() const { return pid_; }
    // Ended; `reaped`: its exit status collected (Windows: the last handle closed).
    void end(bool reaped)
    {
#ifdef _WIN32
        if (!process_)
            return;
        TerminateProcess(process_, 0);
        WaitForSingleObject(process_, INFINITE);
        if (reaped) {
            CloseHandle(process_);
            process_ = nullptr;
        }
#else
        if (pid_ <= 0 || reaped_)
            return;
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
        siginfo_t info{};
        // Waits for the end and leaves the zombie unless reaped.
        ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | (reaped ? 0 : WNOWAIT));
        reaped_ = reaped;
#endif
    }

private:
    long long pid_ = -1;
#ifdef _WIN32
    HANDLE process_ = nullptr;
#else
    bool reaped_ = false;
#endif
};

} // namespace testsupport
