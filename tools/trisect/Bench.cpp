// trisect bench: CPU cost of VST 2.4 modules, side by side.
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/DemoSignal.h"
#include "tools/trisect/Isolation.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace cli {

namespace {

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

struct Contender {
    std::unique_ptr<host::Plugin> plugin;
    std::string path; // as the user named it
    std::string label;
    std::vector<std::vector<float>> out;
    std::vector<float*> outPtr;
    std::vector<double> seconds; // CPU seconds per round
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

} // namespace

int runBench(int argc, char** argv, int first)
{
    Args args = parseArgs(argc, argv, first, {"sr", "block", "seconds", "rounds", "set", "module"});
    std::vector<std::string> modules = args.positional;
    if (args.has("module"))
        modules.push_back(args.get("module"));
    if (modules.empty())
        modules.push_back(defaultModule());
    const int sr = args.has("sr") ? parseInt("sr", args.get("sr"), 8000, 768000) : 48000;
    const int block = args.has("block") ? parseInt("block", args.get("block"), 1, 1 << 16) : 512;
    const double audioSeconds =
        args.has("seconds") ? parseDouble("seconds", args.get("seconds"), 0.01, 3600.0) : 10.0;
    const int rounds = args.has("rounds") ? parseInt("rounds", args.get("rounds"), 1, 1000) : 7;

    const auto frames = static_cast<std::size_t>(std::llround(audioSeconds * sr));
    // Loud noise (-6 dBFS peak) so that compressors have work to do.
    const StereoSignal noise = makeNoise(sr, frames, 0.5f);

    host::HostConfig config;
    config.sampleRate = static_cast<float>(sr);
    config.blockSize = block;
    std::vector<Contender> all;
    std::vector<bool> setUsed(args.sets.size(), false);
    for (const auto& path : modules) {
        Contender c;
        c.plugin = loadPlugin(path, config);
        c.path = path;
        for (std::size_t s = 0; s < args.sets.size(); ++s)
            if (applySet(*c.plugin, args.sets[s], true))
                setUsed[s] = true;
        c.plugin->resume();
        c.label = c.plugin->effectName();
        if (c.label.empty())
            c.label = path;
        const auto nOut = static_cast<std::size_t>(std::max(0, c.plugin->numOutputs()));
        c.out.assign(nOut, std::vector<float>(frames));
        for (auto& o : c.out)
            c.outPtr.push_back(o.data());
        all.push_back(std::move(c));
    }
    for (std::size_t s = 0; s < args.sets.size(); ++s)
        if (!setUsed[s])
            throw CliError("unknown parameter in --set '" + args.sets[s] + "' (no module has it)");

    // Each module reads the same two noise channels; more inputs repeat them.
    auto inputsFor = [&](const host::Plugin& p) {
        std::vector<const float*> in;
        for (int c = 0; c < p.numInputs(); ++c)
            in.push_back(c % 2 ? noise.right.data() : noise.left.data());
        return in;
    };

    std::fprintf(stderr,
                 "bench: %zu module(s), %d Hz, block %d, %.2f s of stereo noise, %d rounds (+1 warm-up)\n",
                 all.size(), sr, block, audioSeconds, rounds);
    noteStage("processing");
    for (int r = 0; r <= rounds; ++r)
        for (auto& c : all) {
            noteModule(c.path);
            noteAlive();
            const auto in = inputsFor(*c.plugin);
            const double t0 = threadCpuSeconds();
            c.plugin->processBlocks(in.data(), c.outPtr.data(), frames, block);
            const double t1 = threadCpuSeconds();
            if (r > 0) // round 0 warms caches and lets plug-ins settle
                c.seconds.push_back(t1 - t0);
        }

    std::printf("%-28s %14s %12s %12s\n", "module", "CPU s/audio s", "realtime x", "cost/first");
    const double base = median(all.front().seconds) / audioSeconds;
    for (const auto& c : all) {
        const double perSecond = median(c.seconds) / audioSeconds;
        const double rtf = perSecond > 0 ? 1.0 / perSecond : INFINITY;
        const double ratio = base > 0 ? perSecond / base : NAN;
        std::printf("%-28s %14.6f %12.1f %12.3f\n", c.label.c_str(), perSecond, rtf, ratio);
    }
    return 0;
}

} // namespace cli
