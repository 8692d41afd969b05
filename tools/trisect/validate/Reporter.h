// trisect validate: the checks' side of a family's child process.
#pragma once

#include "tools/trisect/ChildReport.h"

#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace cli::validate {

// One family's checks run in a child, reporting to the parent
// (ChildReport.h): Begin with a check's name when it starts, Doing with
// what it does, Passed, Failed or Skipped with "NAME\tREASON" when it ends.
class Reporter {
public:
    // Each check draws from `rng` seeded from `seed` and its name, so that
    // --only repeats what the whole run did. The checks in `done` are left
    // out (reported by a child before, that died).
    Reporter(int fd, const std::string& only, std::mt19937& rng, unsigned seed,
             std::set<std::string> done = {})
        : channel_(fd), only_(only), rng_(rng), seed_(seed), done_(std::move(done))
    {}

    // True when --only leaves this check in and it is not done yet.
    bool wants(const std::string& name) const
    {
        return (only_.empty() || only_.find('.') == std::string::npos || only_ == name) && !done_.count(name);
    }
    // True when the check is to run; then it is the one a death is blamed on.
    bool begin(const std::string& name)
    {
        if (!wants(name))
            return false;
        current_ = name;
        rng_.seed(seed_ ^ static_cast<unsigned>(std::hash<std::string>{}(name)));
        channel_.send(cli::ReportKind::Begin, name);
        return true;
    }
    // What the running check is doing now, named if the module dies in it.
    void note(const std::string& what) { channel_.send(cli::ReportKind::Doing, what); }
    const std::string& current() const { return current_; }
    void pass(const std::string& name, const std::string& why) { send(cli::ReportKind::Passed, name, why); }
    void fail(const std::string& name, const std::string& why) { send(cli::ReportKind::Failed, name, why); }
    void skip(const std::string& name, const std::string& why) { send(cli::ReportKind::Skipped, name, why); }
    void result(const std::string& name, const std::string& failure, const std::string& okay)
    {
        if (failure.empty())
            pass(name, okay);
        else
            fail(name, failure);
    }
    // The family's checks are over.
    void end() { channel_.send(cli::ReportKind::Done); }

private:
    void send(cli::ReportKind kind, const std::string& name, const std::string& why)
    {
        channel_.send(kind, name + "\t" + why);
    }
    cli::ReportWriter channel_;
    std::string only_;
    std::mt19937& rng_;
    unsigned seed_;
    std::set<std::string> done_;
    std::string current_;
};

} // namespace cli::validate
