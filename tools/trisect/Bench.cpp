// trisect bench: CPU cost of VST 2.4 modules, side by side.
#include "platform/Process.h"
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/DemoSignal.h"
#include "tools/trisect/Isolation.h"
#include "tools/trisect/Json.h"
#include "tools/trisect/State.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace cli {

namespace {

using platform::threadCpuSeconds;

// One module under test with its buffers and timings. It can be moved but not copied, because of
// the unique_ptr; that matters, since outPtr points into the buffers of out, which stay where they
// are in a move but would be different ones in a copy.
struct Contender {
    std::unique_ptr<host::Plugin> plugin;
    std::string path; // as the user named it
    std::string label;
    std::vector<std::vector<float>> out;
    std::vector<float*> outPtr;
    std::vector<double> seconds;       // CPU seconds per round
    std::vector<std::string> settings; // program and --set parameters as in force
};

// Takes a copy because it sorts. The list must not be empty. {3, 1, 2} gives 2 and {1, 2, 3, 10}
// gives 2.5, so a single slow round hardly shifts the result.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

} // namespace

int runBench(int argc, char** argv, int first)
{
    Args args =
        parseArgs(argc, argv, first,
                  {"sr", "block", "seconds", "rounds", "set", "module", "program", "state"}, {"json"});
    // The order matters: the first module is the one the others' cost is compared with. Positional
    // names come before --module, and the default is used only when neither is given.
    std::vector<std::string> modules = args.positional;
    if (args.has("module"))
        modules.push_back(args.get("module"));
    if (modules.empty())
        modules.push_back(defaultModule());
    const int sr = args.has("sr") ? parseInt("sr", args.get("sr"), 8000, 768000) : 48000;
    const int block = args.has("block") ? parseInt("block", args.get("block"), 1, 1 << 16) : 512;
    const double audioSeconds =
        args.has("seconds") ? parseDouble("seconds", args.get("seconds"), 0.01, 3600.0) : 10.0;
    // The lower bound of 1 guarantees at least one timed round, which median() relies on.
    const int rounds = args.has("rounds") ? parseInt("rounds", args.get("rounds"), 1, 1000) : 7;

    const auto frames = static_cast<std::size_t>(std::llround(audioSeconds * sr));
    // The noise (two channels) and each module's outputs (two assumed here)
    // are held whole: more than this machine's memory is refused up front.
    const double bytes = 4.0 * static_cast<double>(frames) * 2.0 * static_cast<double>(1 + modules.size());
    const double physical = platform::physicalMemoryBytes();
    auto tooLarge = [&] {
        char text[200];
        std::snprintf(text, sizeof text,
                      "not enough memory for %.6g s of audio at %d Hz (about %.0f MiB for the noise and the "
                      "outputs); give fewer --seconds",
                      audioSeconds, sr, bytes / (1 << 20));
        return CliError(text);
    };
    // The check is skipped when the memory size is not a positive number; the bad_alloc handlers
    // below then still give the same message.
    if (physical > 0 && bytes > physical)
        throw tooLarge();
    StereoSignal noise;
    try {
        // Loud noise (-6 dBFS peak) so that compressors have work to do.
        noise = makeNoise(sr, frames, 0.5f);
    } catch (const std::bad_alloc&) {
        throw tooLarge();
    }

    host::HostConfig config;
    config.sampleRate = static_cast<float>(sr);
    config.blockSize = block;
    std::vector<Contender> all;
    // One flag per --set option, shared by all modules: an option is in order as soon as one
    // module has taken it.
    std::vector<bool> setUsed(args.sets.size(), false);
    bool stateUsed = false, programUsed = false;
    std::string programError;
    for (const auto& path : modules) {
        Contender c;
        c.plugin = loadPlugin(path, config);
        c.path = path;
        // --state and --program go to the modules they fit, as --set does.
        if (args.has("state") && stateFileIsFor(*c.plugin, args.get("state"))) {
            loadStateFile(*c.plugin, args.get("state"));
            stateUsed = true;
        }
        if (args.has("program")) {
            try {
                selectProgram(*c.plugin, args.get("program"));
                programUsed = true;
            } catch (const CliError& e) {
                // A module that refuses the program is still measured. The message is kept for the
                // case that no module accepts it, and the last refusal wins.
                programError = e.what();
            }
        }
        // Applied after the state and the program, so that single parameters are changed on top of
        // them and not overwritten by them.
        std::vector<int> setIndices;
        SetOptions setOptions;
        setOptions.ignoreUnknown = true;
        setOptions.clamp = args.has("clamp");
        for (std::size_t s = 0; s < args.sets.size(); ++s) {
            setIndices.push_back(applySet(*c.plugin, args.sets[s], setOptions));
            if (setIndices.back() >= 0)
                setUsed[s] = true;
        }
        if (args.has("program") || args.has("state"))
            c.settings.push_back(programText(*c.plugin));
        for (const auto& line : settingLines(*c.plugin, setIndices))
            c.settings.push_back("set " + line);
        // Resumed once the settings are in place, as a VST 2.4 plug-in is switched on before it is
        // given audio.
        c.plugin->resume();
        c.label = c.plugin->effectName();
        if (c.label.empty())
            c.label = path;
        // A negative count would turn into a huge size in the cast, so it is raised to 0 first.
        const auto nOut = static_cast<std::size_t>(std::max(0, c.plugin->numOutputs()));
        try {
            // Can still run out of memory after the estimate above, for instance when a module has
            // more than the two outputs assumed there.
            c.out.assign(nOut, std::vector<float>(frames));
        } catch (const std::bad_alloc&) {
            throw tooLarge();
        }
        // The pointers are taken only when out has its final size; resizing it or its buffers
        // later would leave them dangling.
        for (auto& o : c.out)
            c.outPtr.push_back(o.data());
        all.push_back(std::move(c));
    }
    // Can be judged only after every module is loaded, since a name unknown to one may belong to
    // the next.
    for (std::size_t s = 0; s < args.sets.size(); ++s)
        if (!setUsed[s])
            throw CliError("unknown parameter in --set '" + args.sets[s] + "' (no module has it)");
    if (args.has("state") && !stateUsed)
        throw CliError("the state in '" + args.get("state") + "' is for none of the modules");
    if (args.has("program") && !programUsed)
        throw CliError(programError);

    // Each module reads the same two noise channels; more inputs repeat them.
    auto inputsFor = [&](const host::Plugin& p) {
        std::vector<const float*> in;
        for (int c = 0; c < p.numInputs(); ++c)
            in.push_back(c % 2 ? noise.right.data() : noise.left.data());
        return in;
    };

    // Goes to stderr, which leaves stdout to the table or the JSON document.
    if (verbosity() != Verbosity::Quiet) {
        std::fprintf(
            stderr, "bench: %zu module(s), %d Hz, block %d, %.2f s of stereo noise, %d rounds (+1 warm-up)\n",
            all.size(), sr, block, audioSeconds, rounds);
        for (const auto& c : all)
            for (const auto& line : c.settings)
                if (!line.empty())
                    std::fprintf(stderr, "  %s: %s\n", c.label.c_str(), line.c_str());
    }
    noteStage("processing");
    // The modules take turns within each round, so a slow drift of the machine's speed falls on
    // all of them alike. Counting from 0 to rounds makes 8 passes for 7 timed ones.
    for (int r = 0; r <= rounds; ++r)
        for (auto& c : all) {
            noteModule(c.path);
            noteAlive();
            // The pointer list and the notes above are done before the clock is read, so they do
            // not count as the module's cost.
            const auto in = inputsFor(*c.plugin);
            const double t0 = threadCpuSeconds();
            c.plugin->processBlocks(in.data(), c.outPtr.data(), frames, block);
            const double t1 = threadCpuSeconds();
            if (r > 0) // round 0 warms caches and lets plug-ins settle
                c.seconds.push_back(t1 - t0);
        }

    // CPU seconds per second of audio: a median of 0.05 s for 10 s of audio gives 0.005, which is
    // 200 times real time.
    const double base = median(all.front().seconds) / audioSeconds;
    if (args.has("json")) {
        Json j;
        j.beginObject();
        j.field("sample_rate", sr);
        j.field("block", block);
        j.field("seconds", audioSeconds);
        j.field("rounds", rounds);
        j.key("modules");
        j.beginArray();
        for (std::size_t m = 0; m < all.size(); ++m) {
            const double perSecond = median(all[m].seconds) / audioSeconds;
            j.beginObject();
            j.field("module", all[m].plugin->modulePath());
            j.field("name", all[m].label);
            j.field("cpu_seconds_per_audio_second", perSecond);
            // A very short run can measure as 0 seconds; the tests here and on the next line avoid
            // dividing by it.
            j.field("realtime_factor", perSecond > 0 ? 1.0 / perSecond : INFINITY);
            j.field("cost_relative_to_first", base > 0 ? perSecond / base : NAN);
            j.endObject();
        }
        j.endArray();
        j.endObject();
        std::printf("%s\n", j.text().c_str());
        // Leaves before the table, so stdout holds the JSON document alone.
        return 0;
    }
    std::printf("%-28s %14s %12s %12s\n", "module", "CPU s/audio s", "realtime x", "cost/first");
    for (const auto& c : all) {
        const double perSecond = median(c.seconds) / audioSeconds;
        const double rtf = perSecond > 0 ? 1.0 / perSecond : INFINITY;
        // The first row compares the first module with itself and shows 1.000, unless its measured
        // time is 0.
        const double ratio = base > 0 ? perSecond / base : NAN;
        std::printf("%-28s %14.6f %12.1f %12.3f\n", c.label.c_str(), perSecond, rtf, ratio);
    }
    return 0;
}

} // namespace cli
