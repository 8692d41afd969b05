/*
 * Runs a function in a forked child and lets the parent read its reports through a pipe, learn how
 * it ended and stop it. The constructor leaves the parent with the child's pid and the pipe's
 * reading end. finished() and wait() share one cached result, since a child can be reaped only
 * once. InterruptWatch stands apart: while it lives, SIGINT, SIGTERM and SIGHUP are recorded in a
 * flag instead of taking their earlier action.
 */
#include "platform/ChildProcess.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

volatile std::sig_atomic_t gSignal = 0;
extern "C" void onSignal(int sig) { gSignal = sig; }

std::string signalText(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "segmentation fault";
    case SIGBUS:
        return "bus error";
    case SIGABRT:
        return "abort";
    case SIGFPE:
        return "floating-point exception";
    case SIGILL:
        return "illegal instruction";
    default: {
        const char* s = strsignal(sig);
        return s ? s : "signal " + std::to_string(sig);
    }
    }
}

} // namespace

// gone means reaped: from then on the system may give the pid to another process, so it must not
// be signalled or waited for again.
struct ChildProcess::State {
    pid_t pid = -1;
    int readFd = -1;
    bool gone = false;
    bool killed = false;
    Exit exit;
};

ChildProcess::ChildProcess(const char*, Body body, void* user) : state_(new State)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        delete state_;
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    // Output still buffered here would be copied into the child by fork and could come out twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        delete state_;
        throw std::runtime_error(std::string("cannot start a child process: ") + std::strerror(errno));
    }
    if (pid == 0) {
        ::close(fds[0]);
        const int code = body(fds[1], user);
        std::fflush(nullptr);
        // _exit: the module's own exit handlers are not the parent's business.
        ::_exit(code);
    }
    ::close(fds[1]);
    // The parent has closed its writing end by now; while it stayed open, read() would not see the
    // end of the pipe.
    state_->pid = pid;
    state_->readFd = fds[0];
}

ChildProcess::~ChildProcess()
{
    if (!state_->gone) {
        kill();
        wait();
    }
    if (state_->readFd >= 0)
        ::close(state_->readFd);
    delete state_;
}

// Returns the number of bytes, 0 when nothing came in time or a signal broke in, and -1 once the
// pipe has ended or failed. A negative timeoutMs waits without limit.
int ChildProcess::read(char* buffer, int size, int timeoutMs)
{
    if (state_->readFd < 0)
        return -1;
    pollfd pfd{state_->readFd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, timeoutMs < 0 ? -1 : timeoutMs);
    if (ready < 0 && errno == EINTR)
        return 0;
    if (ready <= 0)
        return ready == 0 ? 0 : -1;
    const ssize_t got = ::read(state_->readFd, buffer, static_cast<std::size_t>(size));
    if (got > 0)
        return static_cast<int>(got);
    if (got < 0 && errno == EINTR)
        return 0;
    ::close(state_->readFd);
    state_->readFd = -1;
    return -1;
}

namespace {

// A normal exit wins over killed: a child that finished before the signal reached it is reported
// as Exited with its own code.
ChildProcess::Exit exitOf(int status, bool killed)
{
    ChildProcess::Exit e;
    if (WIFEXITED(status)) {
        e.kind = ChildProcess::Exit::Kind::Exited;
        e.code = WEXITSTATUS(status);
    } else if (killed) {
        e.kind = ChildProcess::Exit::Kind::Killed;
    } else {
        e.kind = ChildProcess::Exit::Kind::Crashed;
        e.crash = signalText(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        e.code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return e;
}

} // namespace

bool ChildProcess::finished(Exit& exit)
{
    if (!state_->gone) {
        int status = 0;
        if (::waitpid(state_->pid, &status, WNOHANG) != state_->pid)
            return false;
        state_->gone = true;
        state_->exit = exitOf(status, state_->killed);
    }
    exit = state_->exit;
    return true;
}

ChildProcess::Exit ChildProcess::wait()
{
    if (!state_->gone) {
        int status = 0;
        while (::waitpid(state_->pid, &status, 0) < 0 && errno == EINTR) {
        }
        state_->gone = true;
        state_->exit = exitOf(status, state_->killed);
    }
    return state_->exit;
}

void ChildProcess::kill()
{
    if (state_->gone)
        return;
    state_->killed = true;
    ::kill(state_->pid, SIGKILL);
}

void ChildProcess::interrupt(int signal)
{
    if (!state_->gone)
        ::kill(state_->pid, signal);
}

// The child runs body straight after the fork, so no role or descriptor has to be handed over.
std::string childRole() { return {}; }

int childReportFd(const char*) { return -1; }

namespace {

// One set for the whole program, so watches must not overlap: an inner one would save onSignal as
// the action to restore.
struct sigaction gOldInt {
}, gOldTerm{}, gOldHup{};

} // namespace

InterruptWatch::InterruptWatch()
{
    gSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &gOldInt);
    sigaction(SIGTERM, &sa, &gOldTerm);
    sigaction(SIGHUP, &sa, &gOldHup);
}

InterruptWatch::~InterruptWatch()
{
    sigaction(SIGINT, &gOldInt, nullptr);
    sigaction(SIGTERM, &gOldTerm, nullptr);
    sigaction(SIGHUP, &gOldHup, nullptr);
}

int InterruptWatch::caught() { return gSignal; }

} // namespace platform
