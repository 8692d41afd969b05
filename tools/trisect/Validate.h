// trisect validate's families of checks and what they share. Each family
// runs in a forked child and reports its checks through a Reporter.
#pragma once

#include "host/Plugin.h"
#include "tools/trisect/ChildReport.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace cli::validate {

using host::Plugin;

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

struct Context {
    std::string module;
    int strictness = 1;
    std::mt19937 rng;
};

// Stereo-or-whatever buffers for a module's channel counts.
struct Buffers {
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPtr, outPtr;
    Buffers(const Plugin& p, std::size_t frames)
        : in(static_cast<std::size_t>(std::max(p.numInputs(), 0)), std::vector<float>(frames)),
          out(static_cast<std::size_t>(std::max(p.numOutputs(), 0)), std::vector<float>(frames))
    {
        for (auto& v : in)
            inPtr.push_back(v.data());
        for (auto& v : out)
            outPtr.push_back(v.data());
    }
};

std::unique_ptr<Plugin> open(const Context& c, float rate = 44100.0f, int block = 512);

// Runs the input through in calls of `block` frames (or random lengths up to
// it when `vary`); the output stays in b.out. In place when asked and the
// channel counts allow it.
void process(Plugin& p, Buffers& b, std::size_t frames, int block, std::mt19937* vary = nullptr,
             bool inPlace = false);
// "" when every output sample is finite, else where the first one is not.
std::string nonFinite(const Buffers& b, std::size_t frames);
double peak(const Buffers& b, std::size_t frames);
void fillNoise(Buffers& b, std::mt19937& rng, float level);
bool validUtf8(const std::string& s);
// Whether a fresh instance's output for noise is finite: processing after
// abuse is judged against it (output that is never finite is audio's finding).
bool freshFinite(const Context& c);

void familyAutomation(Context& c, Reporter& r);
void familyInstances(Context& c, Reporter& r);
void familyEditor(Context& c, Reporter& r);

} // namespace cli::validate
