// trisect render IN... --out-dir DIR: many files, each through its own
// plug-in instance, several at a time with --jobs.
#include "tools/trisect/AudioFile.h"
#include "tools/trisect/Cli.h"
#include "tools/trisect/Render.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace cli {

namespace fs = std::filesystem;

int runBatch(const RenderSettings& given, const std::vector<std::string>& inputs, const std::string& outDir,
             int jobs)
{
    RenderSettings settings = given;
    settings.progress = false;

    // Every output name is settled before anything is rendered.
    std::error_code ec;
    if (fs::exists(outDir, ec) && !fs::is_directory(outDir, ec))
        throw CliError("cannot write into '" + outDir + "': it is not a directory");
    std::vector<std::string> outputs;
    std::set<std::string> names;
    for (const auto& in : inputs) {
        if (in == "-")
            throw usageError("--out-dir takes files, not '-' (standard input)");
        const std::string name = fs::path(in).filename().string();
        if (!names.insert(name).second)
            throw usageError("two inputs named '" + name + "' would write the same file in '" + outDir + "'");
        const fs::path out = fs::path(outDir) / name;
        if (fs::exists(out, ec) && fs::equivalent(out, in, ec))
            throw usageError("'" + in + "' would be replaced by its own render (choose another --out-dir)");
        outputs.push_back(out.string());
    }
    fs::create_directories(outDir, ec);
    if (ec)
        throw CliError("cannot create '" + outDir + "': " + systemReason(ec));

    std::mutex printMutex;
    std::atomic<std::size_t> next{0};
    std::atomic<int> failed{0};
    std::atomic<int> interrupted{0};
    auto worker = [&] {
        // After Ctrl-C no further file is started.
        for (std::size_t i = next++; i < inputs.size() && !interrupted; i = next++) {
            try {
                const RenderSummary s = renderFile(settings, inputs[i], outputs[i]);
                std::lock_guard<std::mutex> lock(printMutex);
                for (const auto& w : s.warnings)
                    warn(w);
                if (verbosity() == Verbosity::Quiet)
                    continue;
                char tail[48] = "";
                if (s.tailSeconds > 0)
                    std::snprintf(tail, sizeof tail, " + %.2f s tail", s.tailSeconds);
                std::printf("%s -> %s: %.2f s%s, %d Hz, %s, %s, peak %s dBFS, latency %zu%s\n",
                            inputs[i].c_str(), outputs[i].c_str(), s.seconds, tail, s.sampleRate,
                            s.channels == 1 ? "mono" : "stereo", formatText(s.format).c_str(),
                            formatDb(s.outPeak).c_str(), s.latency, s.dualMono ? ", dual mono" : "");
                std::fflush(stdout);
            } catch (const CliError& e) {
                std::lock_guard<std::mutex> lock(printMutex);
                std::fprintf(stderr, "trisect: %s: %s\n", inputs[i].c_str(), e.what());
                ++failed;
                if (e.exitCode() > 128) // a signal's status
                    interrupted = e.exitCode();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(printMutex);
                std::fprintf(stderr, "trisect: %s: %s\n", inputs[i].c_str(), e.what());
                ++failed;
            }
        }
    };
    const auto n = static_cast<std::size_t>(std::max(1, jobs));
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < std::min(n, inputs.size()); ++t)
        threads.emplace_back(worker);
    worker();
    for (auto& t : threads)
        t.join();
    if (interrupted)
        return interrupted;
    if (failed > 0) {
        std::fprintf(stderr, "trisect: %d of %zu files failed\n", failed.load(), inputs.size());
        return 1;
    }
    return 0;
}

} // namespace cli
