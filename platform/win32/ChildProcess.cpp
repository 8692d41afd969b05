/*
 * Starts the running executable again as a child with the same command line and reads its reports
 * through an inherited pipe. An environment variable carries the role and the pipe's handle: the
 * constructor sets it around CreateProcessW, and in the child childRole() and childReportFd() take
 * it apart. In the parent, finished() or wait() turns the exit code into an Exit and caches it.
 * InterruptWatch stands apart and records console events in a flag.
 */
#include "platform/ChildProcess.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

using win32::widen;

// TRISECT_CHILD=<role>|<handle of the pipe's writing end>, for the child only.
constexpr wchar_t kChildVariable[] = L"TRISECT_CHILD";

std::string exceptionText(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        return "access violation";
    case EXCEPTION_STACK_OVERFLOW:
        return "stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
        return "illegal instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "integer division by zero";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
        return "floating-point exception";
    case EXCEPTION_BREAKPOINT:
        return "breakpoint";
    case EXCEPTION_IN_PAGE_ERROR:
        return "in-page error";
    case 0xC0000409: // STATUS_STACK_BUFFER_OVERRUN, also what fast-fail reports
        return "stack buffer overrun";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
        return text;
    }
    }
}

// The exit code alone has to tell a crash from a normal end: 0xC0000005, an access violation,
// counts as a crash, while 1 or 3 does not.
bool isCrashCode(DWORD code) { return code >= 0xC0000000u || code == EXCEPTION_BREAKPOINT; }

// In the child: an unhandled exception ends the process with its code at
// once, without the system's error report or a debugger.
LONG WINAPI endOnException(EXCEPTION_POINTERS* info)
{
    const DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0xC0000001u;
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

void makeInheritable(DWORD which)
{
    const HANDLE h = GetStdHandle(which);
    if (h && h != INVALID_HANDLE_VALUE)
        SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
}

} // namespace

struct ChildProcess::State {
    HANDLE process = nullptr;
    HANDLE readEnd = nullptr;
    bool gone = false;
    bool killed = false;
    Exit exit;
};

// Body goes unused here: the new process starts from its beginning and has to find its part
// through childRole() and childReportFd().
ChildProcess::ChildProcess(const char* role, Body, void*) : state_(new State)
{
    // A child for role that reached this point again would start children without end.
    if (!childRole().empty() && childRole() == (role ? role : "")) {
        delete state_;
        throw std::runtime_error("a child process may not start another for its own role");
    }
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
        delete state_;
        throw std::runtime_error("cannot make a pipe (error " + std::to_string(GetLastError()) + ")");
    }
    // Only the writing end is for the child. With a reading end of its own, the child would not
    // notice that the parent had closed the pipe.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        // A filled buffer means that the path was cut, so the size doubles from 260 to 520 and on
        // to 33280, where the search gives up. An empty exe then makes the start below fail.
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n > 0 && n < exe.size()) {
            exe.resize(n);
            break;
        }
        if (n == 0 || exe.size() >= 32768) {
            exe.clear();
            break;
        }
        exe.resize(exe.size() * 2);
    }
    // An inherited handle keeps its value in the child, so passing the number is enough: role
    // "scan" and handle 0x1A4 give "scan|420".
    const std::wstring value =
        widen(role ? role : "") + L"|" + std::to_wstring(reinterpret_cast<std::uintptr_t>(writeEnd));
    std::wstring commandLine = GetCommandLineW();
    // CreateProcessW may write into its command line, so it gets a copy of its own.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');

    std::fflush(stdout);
    std::fflush(stderr);
    makeInheritable(STD_INPUT_HANDLE);
    makeInheritable(STD_OUTPUT_HANDLE);
    makeInheritable(STD_ERROR_HANDLE);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    // The child receives a copy of this environment when it is created, so the variable is set
    // just before and removed right after; otherwise later children would inherit it too.
    SetEnvironmentVariableW(kChildVariable, value.c_str());
    const BOOL started = !exe.empty() && CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                                        nullptr, nullptr, &si, &pi);
    // Taken at once, before the calls below can change the last error.
    const DWORD error = started ? 0 : GetLastError();
    SetEnvironmentVariableW(kChildVariable, nullptr);
    // While the parent held a writing end, read() would not find the pipe broken after the child's
    // end.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        delete state_;
        throw std::runtime_error("cannot start a child process (error " + std::to_string(error) + ")");
    }
    CloseHandle(pi.hThread);
    state_->process = pi.hProcess;
    state_->readEnd = readEnd;
}

ChildProcess::~ChildProcess()
{
    if (!state_->gone) {
        kill();
        wait();
    }
    if (state_->readEnd)
        CloseHandle(state_->readEnd);
    if (state_->process)
        CloseHandle(state_->process);
    delete state_;
}

int ChildProcess::read(char* buffer, int size, int timeoutMs)
{
    if (!state_->readEnd)
        return -1;
    // An anonymous pipe offers no read with a timeout, so the loop peeks every 5 ms until this
    // deadline. A negative timeoutMs ignores the deadline and goes on until data comes or the pipe
    // breaks.
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(state_->readEnd, nullptr, 0, nullptr, &available, nullptr)) {
            CloseHandle(state_->readEnd); // broken: the child and its copies of the end are gone
            state_->readEnd = nullptr;
            return -1;
        }
        if (available > 0) {
            DWORD got = 0;
            // Data is known to be waiting here, so ReadFile does not block.
            const DWORD want = available < static_cast<DWORD>(size) ? available : static_cast<DWORD>(size);
            if (!ReadFile(state_->readEnd, buffer, want, &got, nullptr) || got == 0) {
                CloseHandle(state_->readEnd);
                state_->readEnd = nullptr;
                return -1;
            }
            return static_cast<int>(got);
        }
        if (timeoutMs >= 0 && GetTickCount64() >= until)
            return 0;
        Sleep(5);
    }
}

namespace {

ChildProcess::Exit exitOf(HANDLE process, bool killed)
{
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    ChildProcess::Exit e;
    // Tested first, because the code that kill() passes, 0xC000013A, would otherwise count as a
    // crash.
    if (killed) {
        e.kind = ChildProcess::Exit::Kind::Killed;
    } else if (isCrashCode(code)) {
        e.kind = ChildProcess::Exit::Kind::Crashed;
        e.crash = exceptionText(code);
        e.code = static_cast<int>(code);
    } else {
        e.kind = ChildProcess::Exit::Kind::Exited;
        e.code = static_cast<int>(code);
    }
    return e;
}

} // namespace

bool ChildProcess::finished(Exit& exit)
{
    if (!state_->gone) {
        if (WaitForSingleObject(state_->process, 0) != WAIT_OBJECT_0)
            return false;
        state_->gone = true;
        state_->exit = exitOf(state_->process, state_->killed);
    }
    exit = state_->exit;
    return true;
}

ChildProcess::Exit ChildProcess::wait()
{
    if (!state_->gone) {
        WaitForSingleObject(state_->process, INFINITE);
        state_->gone = true;
        state_->exit = exitOf(state_->process, state_->killed);
    }
    return state_->exit;
}

void ChildProcess::kill()
{
    if (state_->gone)
        return;
    state_->killed = true;
    TerminateProcess(state_->process, 0xC000013Au); // as Ctrl+C would end it
}

void ChildProcess::interrupt(int) {}

namespace {

// The variable, read once and removed at once: it is for this child only.
const std::wstring& childVariable()
{
    static const std::wstring value = [] {
        std::wstring buffer(32768, L'\0');
        const DWORD n =
            GetEnvironmentVariableW(kChildVariable, buffer.data(), static_cast<DWORD>(buffer.size()));
        SetEnvironmentVariableW(kChildVariable, nullptr);
        return n > 0 && n < buffer.size() ? buffer.substr(0, n) : std::wstring();
    }();
    return value;
}

} // namespace

std::string childRole()
{
    const std::wstring& value = childVariable();
    // Searched from the end: the handle is digits only, while a role might itself contain '|'.
    const auto bar = value.rfind(L'|');
    if (bar == std::wstring::npos)
        return {};
    return win32::narrow(std::wstring_view(value).substr(0, bar));
}

int childReportFd(const char* role)
{
    // Opened once and kept, because the descriptor takes over the handle; later calls for the role
    // return the same number, also when opening failed.
    static int fd = -2; // -2: not opened yet
    const std::wstring& value = childVariable();
    const auto bar = value.rfind(L'|');
    if (bar == std::wstring::npos || childRole() != (role ? role : ""))
        return -1;
    if (fd == -2) {
        const auto handle = static_cast<std::uintptr_t>(std::wcstoull(value.c_str() + bar + 1, nullptr, 10));
        fd = _open_osfhandle(static_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd >= 0) {
            // From here on an unhandled exception ends the child without a dialog that would keep
            // the parent waiting, and its code reaches the parent as the exit code.
            SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
            SetUnhandledExceptionFilter(endOnException);
        }
    }
    return fd;
}

namespace {

// Windows runs the console handler on a thread of its own, hence the interlocked access.
volatile LONG gSignal = 0;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        InterlockedExchange(&gSignal, SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        InterlockedExchange(&gSignal, SIGTERM);
        return TRUE;
    case CTRL_CLOSE_EVENT:
        InterlockedExchange(&gSignal, SIGTERM);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

InterruptWatch::InterruptWatch()
{
    // Cleared before the handler is installed, so that an event from an earlier watch does not
    // show up in this one.
    InterlockedExchange(&gSignal, 0);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptWatch::~InterruptWatch() { SetConsoleCtrlHandler(onConsoleEvent, FALSE); }

// Exchanging 0 for 0 changes nothing and serves as an atomic read.
int InterruptWatch::caught() { return static_cast<int>(InterlockedCompareExchange(&gSignal, 0, 0)); }

} // namespace platform
