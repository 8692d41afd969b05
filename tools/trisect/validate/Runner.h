// trisect validate's runner: each family of checks in a child process of its
// own with a time limit (platform/ChildProcess.h), so that a crash, an exit
// or a hang of the module fails the check it happened in and the run goes on.
#pragma once

#include "tools/trisect/ChildReport.h"
#include "tools/trisect/validate/Checks.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace cli::validate {

struct Family {
    const char* name;
    void (*run)(Context&, Reporter&);
};

// Every family, in the order they run.
std::span<const Family> families();

// The modules and what every family's child is given.
struct Run {
    std::vector<std::string> modules;
    int strictness = 5;
    unsigned seed = 0;
    std::string only;       // --only: a family, a check, or "" for all
    double seconds = 120.0; // each family's time limit; 0: none
};

struct Result {
    ReportKind outcome; // Passed, Failed or Skipped
    std::string check, reason;
};

// Runs family f on run.modules[module] in a child; after a crash or an exit
// in one of its checks, the checks not yet reported run in a new child,
// within the family's time limit. The check a crash, exit or hang ended
// fails with what happened.
std::vector<Result> runFamily(const Run& run, const Family& f, std::size_t module);

// In a child started again for one family (where children are not forks):
// runs that family's checks, reported on the pipe, and answers true with the
// exit code; false in any other process.
bool runFamilyChild(const Run& run, int& code);

} // namespace cli::validate
