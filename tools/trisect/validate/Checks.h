// trisect validate's families of checks and what they share. Each family
// runs in a child process of its own (Runner.h) and reports its checks
// through a Reporter.
#pragma once

#include "host/Plugin.h"
#include "tools/trisect/validate/Reporter.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace cli::validate {

using host::Plugin;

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

// The families, one file each, in the order they run.
void familyOpen(Context& c, Reporter& r);
void familyInfo(Context& c, Reporter& r);
void familyAudio(Context& c, Reporter& r);
void familyState(Context& c, Reporter& r);
void familyAutomation(Context& c, Reporter& r);
void familyInstances(Context& c, Reporter& r);
void familySignals(Context& c, Reporter& r);
void familyEditor(Context& c, Reporter& r);
void familyDispatcher(Context& c, Reporter& r);

} // namespace cli::validate
