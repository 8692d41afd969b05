// One render of the command-line host, shared by `render` and its batch mode.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

struct RenderSettings {
    std::string modulePath;
    int block = 512;
    int subtype = 0;     // 0: chosen from the input and OUT's file type
    std::string program; // empty: none given
    std::vector<std::string> sets;
    double tailSeconds = 0.0;
    bool progress = true;
    bool allowNonFinite = false; // write NaN and infinite output (0 in PCM) instead of failing
};

struct RenderSummary {
    std::string outPath;
    double seconds = 0.0; // of the input
    double tailSeconds = 0.0;
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    std::string effectName;
    std::string programText; // ", program N \"NAME\"" or empty
    std::size_t latency = 0; // compensated: the one in force after the silent pre-roll
    int resumeLatency = 0;   // the one reported after resume
    bool dualMono = false;
    double inPeak = 0.0, inRms = 0.0, outPeak = 0.0, outRms = 0.0;
    std::size_t clipped = 0;
    std::string reduction;             // "NAME -6.0 dB, ..." or empty
    std::vector<std::string> warnings; // for standard error
};

// Renders IN ("-": standard input; empty: the demo signal) into OUT ("-":
// standard output). Throws CliError; OUT is then left as it was.
RenderSummary renderFile(const RenderSettings& settings, const std::string& inPath,
                         const std::string& outPath);

// `trisect render IN... --out-dir DIR [--jobs N]`.
int runBatch(const RenderSettings& settings, const std::vector<std::string>& inputs,
             const std::string& outDir, int jobs);

} // namespace cli
