// A child process that reports to its parent through a pipe, so that a crash,
// an exit or a hang of the code it runs takes only the child with it.
//
// Where there is fork, the child is a copy of this process and runs the body
// at once. On Windows the executable is started again with the same command
// line and, in its environment, the role and the pipe; its main reaches the
// same code again, which asks childReportFd(role) and runs the body there
// instead of starting another child. Either way the body writes its reports
// on the descriptor it is given; the parent reads them with read().
#pragma once

#include <string>

namespace platform {

class ChildProcess {
public:
    struct Exit {
        enum class Kind { Exited, Crashed, Killed };
        Kind kind = Kind::Exited;
        int code = 0;      // the exit status (Exited)
        std::string crash; // what ended it (Crashed): "segmentation fault", "access violation", ...
    };
    // Runs in the child; answers its exit status.
    using Body = int (*)(int reportFd, void* user);

    // Starts the child for role. Throws std::runtime_error when it cannot.
    ChildProcess(const char* role, Body body, void* user);
    // A child still running is killed.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits up to timeoutMs (negative: without limit) for report bytes:
    // answers how many were read, 0 when none came, -1 once the pipe is closed.
    int read(char* buffer, int size, int timeoutMs);
    // True, with how it ended, once the child is gone (does not wait).
    bool finished(Exit& exit);
    // Waits for the end of the child.
    Exit wait();
    // Ends the child at once.
    void kill();
    // Passes a signal (SIGINT, SIGTERM, SIGHUP) on; on Windows, where the
    // console sends Ctrl+C to the whole group itself, this does nothing.
    void interrupt(int signal);

private:
    struct State;
    State* state_;
};

// The role this process was started for as a child, "" when it is none
// (always "" where children are forks).
std::string childRole();

// In a child started for role: the descriptor to report on; -1 otherwise
// (always -1 where children are forks).
int childReportFd(const char* role);

// While one exists, SIGINT, SIGTERM and SIGHUP (Ctrl+C, Ctrl+Break and the
// console closing on Windows) are caught instead of ending the program.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;
    // The signal caught since the watch began, 0 for none.
    static int caught();
};

} // namespace platform
