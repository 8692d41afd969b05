// One render of the command-line host, shared by `render` and its batch mode.
#pragma once

#include "tools/trisect/Cli.h"
#include "tools/trisect/OutputFile.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace cli {

struct RenderSettings {
    std::string modulePath;
    int block = 512;
    int subtype = 0;   // 0: chosen from the input and OUT's file type
    Args stateOptions; // --state, --program and the --set list, applied in that order
    double tailSeconds = 0.0;
    bool progress = true;        // the status line on a terminal
    bool allowNonFinite = false; // write NaN and infinite output (0 in PCM) instead of failing
    bool json = false;           // the summary's json member is filled
    bool noClobber = false;      // an existing OUT is refused, also one made while rendering
    // Called after each block with the output frames written so far (the
    // batch's status line).
    std::function<void(std::size_t written)> onProgress;
};

struct RenderSummary {
    std::string outPath;
    double seconds = 0.0; // of the input
    double tailSeconds = 0.0;
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    std::string effectName;
    std::string programText;               // "program N \"NAME\"" or empty
    std::vector<std::string> settingLines; // the --set parameters as in force after all of them
    std::size_t latency = 0;               // compensated: the one in force after the silent pre-roll
    int resumeLatency = 0;                 // the one reported after resume
    bool dualMono = false;
    double inPeak = 0.0, inRms = 0.0, outPeak = 0.0, outRms = 0.0;
    std::size_t clipped = 0;
    bool reductionMeasured = false;    // the plug-in's meters answered
    std::array<double, 3> reduction{}; // largest per band (low, mid, high), dB, 0 or below
    std::vector<std::string> warnings; // for standard error
    std::string json;                  // with RenderSettings::json: the summary as one JSON document
};

// Renders IN ("-": standard input; empty: the demo signal) into OUT ("-":
// standard output). Throws CliError; OUT is then left as it was. The checks
// of OUT before any work (OutputFile.h) are the caller's.
RenderSummary renderFile(const RenderSettings& settings, const std::string& inPath,
                         const std::string& outPath);

// Throws the message for a refusal of OUT before any work (OutputFile.h's
// checkOutput), as a single render or a batch (`batch`) words it: exit
// status 2 for IN itself and for others' audio, 1 for an existing OUT under
// --no-clobber. Nothing for OutputRefusal::None.
void refuseOutput(OutputRefusal why, const std::string& in, const std::string& out, bool batch);

// The file name shown for IN in progress lines.
std::string inputName(const std::string& inPath);

// "N samples clipped to full scale; HINT" or "N samples above full scale"
// (float files), "" for none.
std::string clippedText(std::size_t clipped, int format);

// `trisect render IN... --out-dir DIR [--jobs N]`.
int runBatch(const RenderSettings& settings, const std::vector<std::string>& inputs,
             const std::string& outDir, int jobs);

} // namespace cli
