#include "tools/trisect/Isolation.h"

#include "tools/trisect/Cli.h"

#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace cli {

namespace {

// The child's end of the report pipe; -1 in the parent and without isolation.
int gReportFd = -1;
double gLastAlive = 0.0;

volatile std::sig_atomic_t gSignal = 0;
extern "C" void onParentSignal(int sig) { gSignal = sig; }

double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// One report: a kind letter, a text, a newline.
void report(char kind, const std::string& text)
{
    if (gReportFd < 0)
        return;
    std::string line(1, kind);
    line += text;
    line += '\n';
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(gReportFd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// What the parent learnt from the child's reports.
struct ChildState {
    std::string module;
    std::string stage = "starting";
    std::string partFile;
    bool done = false; // the command returned (its exit code is the child's)
};

void parseReports(std::string& pending, ChildState& state)
{
    std::size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        if (line.empty())
            continue;
        const std::string text = line.substr(1);
        switch (line[0]) {
        case 'M':
            state.module = text;
            break;
        case 'S':
            state.stage = text;
            break;
        case 'P':
            state.partFile = text;
            break;
        case 'D':
            state.done = true;
            break;
        default:
            break;
        }
    }
}

// Arguments without --timeout, and the limit it gave.
std::vector<char*> takeTimeout(int argc, char** argv, int first, double& timeout)
{
    std::vector<char*> kept(argv, argv + first);
    bool onlyPositional = false;
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        if (!onlyPositional && word == "--")
            onlyPositional = true;
        if (!onlyPositional && (word == "--timeout" || word.rfind("--timeout=", 0) == 0)) {
            std::string value;
            if (word == "--timeout") {
                if (i + 1 >= argc)
                    throw usageError("option '--timeout' needs a value");
                value = argv[++i];
            } else {
                value = word.substr(std::strlen("--timeout="));
            }
            timeout = parseDouble("timeout", value, 0.0, 1e6);
            continue;
        }
        kept.push_back(argv[i]);
    }
    kept.push_back(nullptr);
    return kept;
}

int runChild(Command command, std::vector<char*>& args, int first)
{
    int code = 1;
    try {
        code = command(static_cast<int>(args.size()) - 1, args.data(), first);
    } catch (const CliError& e) {
        std::fprintf(stderr, "trisect: %s\n", e.what());
        code = e.exitCode();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trisect: %s\n", e.what());
        code = 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    report('D', std::to_string(code));
    return code;
}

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

int runIsolated(Command command, int argc, char** argv, int first)
{
    double timeout = 60.0;
    std::vector<char*> args = takeTimeout(argc, argv, first, timeout);

    int fds[2];
    if (::pipe(fds) != 0)
        throw CliError(std::string("cannot start a child process: ") + std::strerror(errno));
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw CliError(std::string("cannot start a child process: ") + std::strerror(errno));
    }
    if (child == 0) {
        ::close(fds[0]);
        gReportFd = fds[1];
        // _exit: the module's own exit handlers are not the tool's business.
        ::_exit(runChild(command, args, first));
    }
    ::close(fds[1]);

    struct sigaction sa {};
    sa.sa_handler = onParentSignal;
    sigemptyset(&sa.sa_mask);
    struct sigaction oldInt {
    }, oldTerm{}, oldHup{};
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);
    sigaction(SIGHUP, &sa, &oldHup);

    ChildState state;
    std::string pending;
    int readFd = fds[0];
    double lastReport = monotonicSeconds();
    double killAt = 0.0; // after a passed-on signal: when to stop waiting
    int passedOn = 0;
    bool hung = false;
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(child, &status, WNOHANG);
        if (r == child)
            break;
        if (gSignal && !passedOn) {
            passedOn = gSignal;
            ::kill(child, passedOn);
            killAt = monotonicSeconds() + 2.0;
        }
        const double now = monotonicSeconds();
        if ((passedOn && now > killAt) || (!passedOn && timeout > 0 && now - lastReport > timeout)) {
            hung = !passedOn;
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        if (readFd >= 0) {
            pollfd pfd{readFd, POLLIN, 0};
            const int n = ::poll(&pfd, 1, 100);
            if (n > 0) {
                char buf[4096];
                const ssize_t got = ::read(readFd, buf, sizeof buf);
                if (got > 0) {
                    pending.append(buf, static_cast<std::size_t>(got));
                    parseReports(pending, state);
                    lastReport = monotonicSeconds();
                } else if (got == 0 || errno != EINTR) {
                    ::close(readFd);
                    readFd = -1;
                }
            }
        } else {
            ::usleep(20000);
        }
    }
    if (readFd >= 0) {
        // What the child wrote before it ended.
        char buf[4096];
        ssize_t got;
        while ((got = ::read(readFd, buf, sizeof buf)) > 0)
            pending.append(buf, static_cast<std::size_t>(got));
        parseReports(pending, state);
        ::close(readFd);
    }
    if (gSignal && !passedOn)
        passedOn = gSignal; // the child had the terminal's signal first
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    if (!state.partFile.empty())
        std::remove(state.partFile.c_str());

    const std::string who = state.module.empty() ? std::string("the plug-in") : "'" + state.module + "'";
    if (hung) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", timeout);
        std::fprintf(stderr, "trisect: %s did not answer within %s s while %s (hung; stopped it)\n",
                     who.c_str(), limit, state.stage.c_str());
        return 1;
    }
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        if (state.done)
            return code;
        std::fprintf(stderr, "trisect: %s called exit (status %d) while %s\n", who.c_str(), code,
                     state.stage.c_str());
        return code != 0 ? code : 1;
    }
    const int sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (passedOn) {
        std::fprintf(stderr, "trisect: interrupted; no output written\n");
        return 130;
    }
    std::fprintf(stderr, "trisect: %s crashed (%s) while %s\n", who.c_str(), signalText(sig).c_str(),
                 state.stage.c_str());
    return 1;
}

void noteModule(const std::string& path) { report('M', path); }

void noteStage(const char* stage) { report('S', stage); }

void notePartFile(const std::string& path) { report('P', path); }

void noteAlive()
{
    if (gReportFd < 0)
        return;
    const double now = monotonicSeconds();
    if (now - gLastAlive < 0.25)
        return;
    gLastAlive = now;
    report('H', {});
}

} // namespace cli
