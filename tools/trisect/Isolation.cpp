/*
 * Runs a command in a child process and turns the way the child ended into an exit code for the
 * caller. The parent loops over the child's end, caught signals, the silence limit and the report
 * pipe, while ChildState keeps the latest module, stage and part file. In the child the note
 * functions write to the shared gReport, which has to be set before the command runs. After the
 * loop the parent drains the pipe, removes the part file and chooses its message from what it
 * learnt.
 */
#include "tools/trisect/Isolation.h"

#include "platform/ChildProcess.h"
#include "tools/trisect/ChildReport.h"
#include "tools/trisect/Cli.h"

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

// The child's end of the report pipe; none in the parent and without isolation.
ReportWriter gReport;
double gLastAlive = 0.0;

// Used both to start the child and to recognise it when the program is started again, so the two
// places must agree.
constexpr char kRole[] = "isolated";

// Seconds on the steady clock, so that setting the wall clock can neither trigger nor delay a
// timeout.
double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the parent learnt from the child's reports.
struct ChildState {
    std::string module;
    std::string stage = "starting";
    std::string partFile;
    bool done = false; // the command returned (its exit code is the child's)

    void take(ReportKind kind, const std::string& text)
    {
        switch (kind) {
        case ReportKind::Module:
            module = text;
            break;
        case ReportKind::Doing:
            stage = text;
            break;
        case ReportKind::PartFile:
            partFile = text;
            break;
        case ReportKind::Done:
            done = true;
            break;
        // Alive carries nothing to keep; its arrival alone renews the time limit in runIsolated.
        default:
            break;
        }
    }
};

// Arguments without --timeout, and the limit it gave.
std::vector<char*> takeTimeout(int argc, char** argv, int first, double& timeout)
{
    // The words before `first` are copied as they are, so `first` is still the right index in the
    // new list.
    std::vector<char*> kept(argv, argv + first);
    bool onlyPositional = false;
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        if (!onlyPositional && word == "--")
            onlyPositional = true;
        // After "--" a word that looks like the option is an operand and is kept. A repeated
        // option overwrites the earlier limit.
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
    // Ends the list with a null pointer, as main's argv ends; runChild takes it off the count
    // again.
    kept.push_back(nullptr);
    return kept;
}

// Turns exceptions into a message and a code here, and reports Done last. Without that report the
// parent takes the end of the process for a call to exit inside the module.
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
    gReport.send(ReportKind::Done, std::to_string(code));
    return code;
}

} // namespace

// Carries runIsolated's arguments through the untyped user pointer; `args` points at the vector
// there and does not own it.
struct ChildStart {
    Command command;
    std::vector<char*>* args;
    int first;
};

int childBody(int reportFd, void* user)
{
    const auto* start = static_cast<ChildStart*>(user);
    gReport = ReportWriter(reportFd);
    return runChild(start->command, *start->args, start->first);
}

int runIsolated(Command command, int argc, char** argv, int first)
{
    double timeout = 60.0;
    // Done before the child is told from the parent, so that a restarted child strips the option
    // from its command line too.
    std::vector<char*> args = takeTimeout(argc, argv, first, timeout);

    // The child, where it is this program started again: run the command here.
    if (const int fd = platform::childReportFd(kRole); fd >= 0) {
        gReport = ReportWriter(fd);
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
    ReportReader reports(*child,
                         [&state](ReportKind kind, const std::string& text) { state.take(kind, text); });
    double lastReport = monotonicSeconds();
    double killAt = 0.0; // after a passed-on signal: when to stop waiting
    int passedOn = 0;
    bool hung = false;
    bool pipeOpen = true;
    platform::ChildProcess::Exit exit;
    // The child's end is looked at first, so one that has finished is not also judged hung or sent
    // a signal.
    for (;;) {
        if (child->finished(exit))
            break;
        // The first signal caught is passed on and starts two seconds of grace; later ones are not
        // passed on.
        if (const int sig = platform::InterruptWatch::caught(); sig && !passedOn) {
            passedOn = sig;
            child->interrupt(passedOn);
            killAt = monotonicSeconds() + 2.0;
        }
        const double now = monotonicSeconds();
        // After a signal only the grace period counts, and a timeout of 0 switches the silence
        // limit off. With the default 60, a child last heard at second 100 is killed once the
        // clock is past 160.
        if ((passedOn && now > killAt) || (!passedOn && timeout > 0 && now - lastReport > timeout)) {
            hung = !passedOn;
            child->kill();
            exit = child->wait();
            break;
        }
        if (pipeOpen) {
            const int got = reports.read(100);
            if (got > 0) {
                lastReport = monotonicSeconds();
            } else if (got < 0) {
                // A closed pipe does not mean that the child has ended, so the loop goes on
                // polling, now with a short sleep in place of the read.
                pipeOpen = false;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // What the child wrote before it ended.
    if (pipeOpen)
        while (reports.read(0) > 0) {
        }
    if (const int sig = platform::InterruptWatch::caught(); sig && !passedOn)
        passedOn = sig; // the child had the terminal's signal first
    // `reports` was built on the child, so nothing may be read from here on.
    child.reset();
    // After a successful render the part file has already been renamed, and the failed removal is
    // ignored.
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
        // Only a reported Done makes the status the command's own: a module calling exit(0)
        // halfway through still gives 1.
        if (state.done)
            return code;
        // The module's status is not trisect's: a failure is 1, whatever the module chose.
        std::fprintf(stderr, "trisect: %s called exit (status %d) while %s\n", who.c_str(), code,
                     state.stage.c_str());
        return 1;
    }
    // Reached only when the child did not exit by itself, so a command that finished in spite of
    // the signal keeps its code. SIGINT, number 2, gives 130.
    if (passedOn) {
        std::fprintf(stderr, "trisect: interrupted; no output written\n");
        return 128 + passedOn; // as a shell reports a program the signal ended
    }
    std::fprintf(stderr, "trisect: %s crashed (%s) while %s\n", who.c_str(), exit.crash.c_str(),
                 state.stage.c_str());
    return 1;
}

void noteModule(const std::string& path) { gReport.send(ReportKind::Module, path); }

void noteStage(const char* stage) { gReport.send(ReportKind::Doing, stage); }

void notePartFile(const std::string& path) { gReport.send(ReportKind::PartFile, path); }

void noteAlive()
{
    if (!gReport.connected())
        return;
    const double now = monotonicSeconds();
    // Lets through at most one report in a quarter of a second, so that callers may call this in a
    // tight loop without filling the pipe.
    if (now - gLastAlive < 0.25)
        return;
    gLastAlive = now;
    gReport.send(ReportKind::Alive);
}

} // namespace cli
