/*
 * Runs a family of checks in a child process and rebuilds its results from the reports the child
 * sends. runFamily calls runChild again after a death inside a check, handing over the names
 * already reported, until a child ends some other way. The child's work is in runFamilyHere,
 * reached either through ChildProcess or, in a process started again from the command line,
 * through runFamilyChild, which decodes the role string that familyRole wrote. Parent and child
 * share no other state than that string or the FamilyRun.
 */
#include "tools/trisect/validate/Runner.h"

#include "platform/ChildProcess.h"
#include "tools/trisect/Cli.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string_view>

namespace cli::validate {

namespace {

// The names are also a word of the role string and the part of --only before the dot, so they can
// hold neither a space nor a dot.
const Family kFamilies[] = {{"open", familyOpen},
                            {"info", familyInfo},
                            {"audio", familyAudio},
                            {"state", familyState},
                            {"automation", familyAutomation},
                            {"instances", familyInstances},
                            {"signals", familySignals},
                            {"editor", familyEditor},
                            {"dispatcher", familyDispatcher}};

// Used for a child that ended without reporting Done, so even an exit with code 0 is described as
// a failure: "the module called exit(0)".
std::string describeDeath(const platform::ChildProcess::Exit& exit)
{
    using Kind = platform::ChildProcess::Exit::Kind;
    if (exit.kind == Kind::Crashed)
        return "the module crashed (" + exit.crash + ")";
    if (exit.kind == Kind::Exited)
        return "the module called exit(" + std::to_string(exit.code) + ")";
    return "the module died";
}

using Clock = std::chrono::steady_clock;

struct FamilyRun {
    const Family* family;
    std::string module;
    int strictness;
    unsigned seed;
    std::string only;
    std::set<std::string> doneChecks; // reported by an earlier child of the family
};

// The child's part: the family's checks but those done, reported on fd.
int runFamilyHere(int fd, void* user)
{
    const auto* run = static_cast<const FamilyRun*>(user);
    ::dup2(2, 1); // what the module prints stays off the report
    // The reporter keeps a reference to c.rng and seeds it anew at each begin, so the context has
    // to be declared first and outlive it.
    Context c{run->module, run->strictness, std::mt19937(run->seed)};
    Reporter rep(fd, run->only, c.rng, run->seed, run->doneChecks);
    try {
        run->family->run(c, rep);
    } catch (const std::exception& e) {
        // No check is current before the first begin; an exception thrown that early is reported
        // under a made-up name such as "state.setup".
        rep.fail(rep.current().empty() ? std::string(run->family->name) + ".setup" : rep.current(), e.what());
    }
    // Sent after an exception too: the parent then sees a finished family and starts no further
    // child, so the checks after the throwing one do not run.
    rep.end();
    std::fflush(nullptr);
    return 0;
}

// The role of the child running one family on one module: what a child
// started again from the command line needs besides the arguments
// ("validate FAMILY MODULE SEED DONE", DONE the checks already reported,
// comma-separated, or "-").
std::string familyRole(const Family& f, std::size_t moduleIndex, unsigned seed,
                       const std::set<std::string>& done)
{
    std::string list;
    for (const std::string& check : done)
        list += (list.empty() ? "" : ",") + check;
    // For module 0, seed 7 and two finished checks this gives "validate state 0 7
    // state.a,state.b". The module goes in as an index, so a path with spaces cannot upset the
    // parsing, and check names must not contain a comma.
    return std::string("validate ") + f.name + " " + std::to_string(moduleIndex) + " " +
           std::to_string(seed) + " " + (list.empty() ? "-" : list);
}

// Runs one family's checks but those done in a child; its results, and a
// failure for the check a crash, exit or hang (past `deadline`, when
// `seconds` > 0) ended. `died` tells whether the child ended early.
std::vector<Result> runChild(const Run& run, const Family& f, std::size_t moduleIndex,
                             const std::set<std::string>& doneChecks, Clock::time_point deadline, bool& died)
{
    FamilyRun family{&f, run.modules[moduleIndex], run.strictness, run.seed, run.only, doneChecks};
    std::unique_ptr<platform::ChildProcess> child;
    try {
        child = std::make_unique<platform::ChildProcess>(
            familyRole(f, moduleIndex, run.seed, doneChecks).c_str(), runFamilyHere, &family);
    } catch (const std::exception& e) {
        // A child that cannot be started is an error of the whole run, not a failed check.
        throw CliError(e.what());
    }
    std::vector<Result> results;
    // The check begun but not yet ended, and its latest note; both are empty until reported.
    std::string running, doing;
    bool done = false, hung = false;
    ReportReader reports(*child, [&](ReportKind kind, const std::string& text) {
        switch (kind) {
        case ReportKind::Done:
            done = true;
            break;
        case ReportKind::Begin:
            running = text;
            doing.clear();
            break;
        case ReportKind::Doing:
            doing = text;
            break;
        case ReportKind::Passed:
        case ReportKind::Failed:
        case ReportKind::Skipped: {
            // The name ends at the first tab, so later tabs stay in the reason. Without a tab the
            // whole text is the name and the reason is empty.
            const auto tab = text.find('\t');
            results.push_back(
                {kind, text.substr(0, tab), tab == std::string::npos ? "" : text.substr(tab + 1)});
            // A death between two checks must not be blamed on the one that just ended.
            running.clear();
            break;
        }
        default:
            break;
        }
    });
    const double seconds = run.seconds;
    for (;;) {
        // Worked out again on each turn, so a steady flow of reports cannot stretch the limit.
        // Less than a millisecond left rounds to 0 and counts as hung.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (seconds > 0 && left.count() <= 0) {
            hung = true;
            break;
        }
        if (reports.read(seconds > 0 ? static_cast<int>(left.count()) : -1) < 0)
            break;
    }
    // The kill has to come before the wait, which would otherwise wait on a child that does not
    // end.
    if (hung)
        child->kill();
    const platform::ChildProcess::Exit exit = child->wait();
    if (!done || hung) {
        char limit[64];
        std::snprintf(limit, sizeof limit, "%g", seconds);
        const std::string what = hung
                                     ? std::string("the module hung (family not done within ") + limit + " s)"
                                     : describeDeath(exit);
        results.push_back({ReportKind::Failed, running.empty() ? std::string(f.name) + ".setup" : running,
                           doing.empty() ? what : what + " on " + doing});
    }
    // Only a death inside a check asks for another child. That check now has a failed result, so
    // the next child leaves it out; after a death outside a check the next child would have
    // nothing new to leave out and could die the same way without end.
    died = !done && !hung && !running.empty();
    return results;
}

} // namespace

std::span<const Family> families() { return kFamilies; }

std::vector<Result> runFamily(const Run& run, const Family& f, std::size_t module)
{
    // Taken once, so all children of the family share one limit. With seconds at 0 the deadline is
    // already past, but runChild then ignores it.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(run.seconds));
    std::vector<Result> results;
    std::set<std::string> done;
    // Each repeat adds at least the check that died to `done`, which is what brings the loop to an
    // end.
    for (bool died = true; died;) {
        for (auto& res : runChild(run, f, module, done, deadline, died)) {
            done.insert(res.check);
            results.push_back(std::move(res));
        }
    }
    return results;
}

bool runFamilyChild(const Run& run, int& code)
{
    const std::string role = platform::childRole();
    if (role.rfind("validate ", 0) != 0)
        return false;
    for (const auto& f : kFamilies) {
        for (std::size_t m = 0; m < run.modules.size(); ++m) {
            // The closing space keeps module 1 from matching the role of module 12.
            const std::string prefix = std::string("validate ") + f.name + " " + std::to_string(m) + " ";
            if (role.rfind(prefix, 0) != 0)
                continue;
            char* end = nullptr;
            // The seed comes from the role, not from run.seed: without --seed this process has
            // drawn a random one of its own, which would not repeat the parent's.
            const unsigned seed = static_cast<unsigned>(std::strtoul(role.c_str() + prefix.size(), &end, 10));
            std::set<std::string> done;
            if (end && *end == ' ' && std::string_view(end + 1) != "-") {
                std::string_view list(end + 1);
                while (!list.empty()) {
                    // The last name has no comma after it, so npos is cut down to the length left;
                    // the second min keeps remove_prefix within the view.
                    const std::size_t comma = std::min(list.find(','), list.size());
                    done.emplace(list.substr(0, comma));
                    list.remove_prefix(std::min(comma + 1, list.size()));
                }
            }
            const int fd = platform::childReportFd(role.c_str());
            if (fd < 0)
                return false;
            FamilyRun family{&f, run.modules[m], run.strictness, seed, run.only, done};
            code = runFamilyHere(fd, &family);
            return true;
        }
    }
    return false;
}

} // namespace cli::validate
