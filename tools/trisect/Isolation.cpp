#include "tools/trisect/Isolation.h"

#include "platform/ChildProcess.h"
#include "tools/trisect/Cli.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cli {

namespace {

// The child's end of the report pipe; -1 in the parent and without isolation.
int gReportFd = -1;
double gLastAlive = 0.0;

constexpr char kRole[] = "isolated";

double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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

} // namespace

struct ChildStart {
    Command command;
    std::vector<char*>* args;
    int first;
};

int childBody(int reportFd, void* user)
{
    const auto* start = static_cast<ChildStart*>(user);
    gReportFd = reportFd;
    return runChild(start->command, *start->args, start->first);
}

int runIsolated(Command command, int argc, char** argv, int first)
{
    double timeout = 60.0;
    std::vector<char*> args = takeTimeout(argc, argv, first, timeout);

    // The child, where it is this program started again: run the command here.
    if (const int fd = platform::childReportFd(kRole); fd >= 0) {
        gReportFd = fd;
        return runChild(command, args, first);
    }

    const platform::InterruptWatch interrupts;
    ChildStart start{command, &args, first};
    std::unique_ptr<platform::ChildProcess> child;
    try {
        child = std::make_unique<platform::ChildProcess>(kRole, childBody, &start);
    } catch (const std::exception& e) {
        throw CliError(e.what());
    }

    ChildState state;
    std::string pending;
    double lastReport = monotonicSeconds();
    double killAt = 0.0; // after a passed-on signal: when to stop waiting
    int passedOn = 0;
    bool hung = false;
    bool pipeOpen = true;
    platform::ChildProcess::Exit exit;
    for (;;) {
        if (child->finished(exit))
            break;
        if (const int sig = platform::InterruptWatch::caught(); sig && !passedOn) {
            passedOn = sig;
            child->interrupt(passedOn);
            killAt = monotonicSeconds() + 2.0;
        }
        const double now = monotonicSeconds();
        if ((passedOn && now > killAt) || (!passedOn && timeout > 0 && now - lastReport > timeout)) {
            hung = !passedOn;
            child->kill();
            exit = child->wait();
            break;
        }
        if (pipeOpen) {
            char buf[4096];
            const int got = child->read(buf, sizeof buf, 100);
            if (got > 0) {
                pending.append(buf, static_cast<std::size_t>(got));
                parseReports(pending, state);
                lastReport = monotonicSeconds();
            } else if (got < 0) {
                pipeOpen = false;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // What the child wrote before it ended.
    if (pipeOpen) {
        char buf[4096];
        int got;
        while ((got = child->read(buf, sizeof buf, 0)) > 0)
            pending.append(buf, static_cast<std::size_t>(got));
        parseReports(pending, state);
    }
    if (const int sig = platform::InterruptWatch::caught(); sig && !passedOn)
        passedOn = sig; // the child had the terminal's signal first
    child.reset();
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
    using Kind = platform::ChildProcess::Exit::Kind;
    if (exit.kind == Kind::Exited) {
        const int code = exit.code;
        if (state.done)
            return code;
        // The module's status is not trisect's: a failure is 1, whatever the module chose.
        std::fprintf(stderr, "trisect: %s called exit (status %d) while %s\n", who.c_str(), code,
                     state.stage.c_str());
        return 1;
    }
    if (passedOn) {
        std::fprintf(stderr, "trisect: interrupted; no output written\n");
        return 128 + passedOn; // as a shell reports a program the signal ended
    }
    std::fprintf(stderr, "trisect: %s crashed (%s) while %s\n", who.c_str(), exit.crash.c_str(),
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
