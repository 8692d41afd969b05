// trisect render: a file (or the demo signal) through a plug-in into a file.
#include "tools/trisect/Render.h"

#include "platform/Process.h"
#include "tools/trisect/AudioFile.h"
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/GainReductionMeter.h"
#include "tools/trisect/Isolation.h"
#include "tools/trisect/Json.h"
#include "tools/trisect/OutputFile.h"
#include "tools/trisect/Progress.h"
#include "tools/trisect/Report.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cli {

namespace {

// The signal that asked the render to stop, 0 for none.
volatile std::sig_atomic_t gInterrupted = 0;
// Storing the number is all that is done inside the handler. The loop in renderFile tests it once
// per block and throws from there, with 128 plus the signal as exit code: SIGINT, 2, gives 130.
extern "C" void onInterrupt(int signal) { gInterrupted = signal; }

// The single render's status line: the file, a bar, the percent and the
// time left.
class ProgressBar {
public:
    ProgressBar(const std::string& name, std::size_t total) : name_(name), pace_(total) {}
    void update(std::size_t done)
    {
        // Without a total there is no percentage to show, so the line stays undrawn.
        if (!line_.shown() || pace_.total() == 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        const int percent = pace_.percent(done);
        // Blocks can finish far faster than the text changes. A redraw happens when the percent
        // moves or 250 ms have passed, which keeps the time left current during a slow percent.
        if (percent == last_ && now < nextDraw_)
            return;
        last_ = percent;
        nextDraw_ = now + std::chrono::milliseconds(250);
        char text[16];
        std::snprintf(text, sizeof text, " %3d%%", percent);
        std::string line = "rendering " + name_ + " " + progressBar(percent, 30) + text;
        if (const std::string left = pace_.timeLeft(done); !left.empty())
            line += ", " + left;
        line_.draw(line);
    }
    void clear() { line_.clear(); }

private:
    std::string name_;
    Pace pace_;
    StatusLine line_;
    // -1 is no possible percent, so the first update draws even at 0 percent.
    int last_ = -1;
    std::chrono::steady_clock::time_point nextDraw_{};
};

struct Level {
    double peak = 0.0;
    double sumSquares = 0.0;
    std::size_t samples = 0;
    void add(float v)
    {
        const double a = std::fabs(static_cast<double>(v));
        peak = std::max(peak, a);
        sumSquares += a * a;
        ++samples;
    }
    double rms() const { return samples ? std::sqrt(sumSquares / static_cast<double>(samples)) : 0.0; }
};

// One plug-in instance and its buffers. A mono plug-in given a stereo file
// runs as dual mono: one lane per channel, each fed its own channel.
struct Lane {
    std::unique_ptr<host::Plugin> plugin;
    std::vector<std::vector<float>> inBuf, outBuf;
    // These point into the storage of inBuf and outBuf, so the buffers must not be resized after
    // setUp.
    std::vector<float*> inPtr, outPtr;
    bool replacing = false;

    // Needs a loaded plugin, whose channel counts size the buffers; a negative count is taken as
    // 0. blk is the largest number of frames that may be passed in one process call.
    void setUp(std::size_t blk)
    {
        const auto nIn = static_cast<std::size_t>(std::max(0, plugin->numInputs()));
        const auto nOut = static_cast<std::size_t>(std::max(0, plugin->numOutputs()));
        inBuf.assign(nIn, std::vector<float>(blk));
        outBuf.assign(nOut, std::vector<float>(blk));
        inPtr.resize(nIn);
        outPtr.resize(nOut);
        for (std::size_t c = 0; c < nIn; ++c)
            inPtr[c] = inBuf[c].data();
        for (std::size_t c = 0; c < nOut; ++c)
            outPtr[c] = outBuf[c].data();
        // Both the plug-in's claim and a non-null function pointer are required; otherwise the
        // callers use processAccumulating.
        replacing = plugin->canReplacing() && plugin->effect()->processReplacing;
    }
};

// Modules are loaded and set up one at a time, even in a batch: not every
// plug-in's entry point and constructor take being run in parallel.
std::mutex gLoadMutex;

// Rates and block sizes trisect drives a plug-in with (bench uses the same
// block limit).
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;
constexpr int kMaxBlock = 1 << 16;

// NaN and infinite output samples: how many, and the first (output frame,
// channel).
struct NonFinite {
    // frame and channel mean something only when count is above 0.
    std::size_t count = 0;
    std::size_t frame = 0;
    std::size_t channel = 0;
    void add(std::size_t f, std::size_t c)
    {
        // The old count is compared, so only the first bad sample sets the position while later
        // ones are just counted.
        if (count++ == 0) {
            frame = f;
            channel = c;
        }
    }
    std::string text() const
    {
        return std::to_string(count) + " non-finite output sample" + (count == 1 ? "" : "s") +
               " (NaN or infinite), the first at frame " + std::to_string(frame) + ", channel " +
               std::to_string(channel + 1);
    }
};

// Plug-ins may report a new latency (audioMasterIOChanged) once processing
// has started. Silent blocks go through until the latency has not changed
// for a few blocks; the latency then in force is the one to compensate.
std::size_t settleLatency(Lane& lane, int block)
{
    constexpr int kStableBlocks = 4;
    // Ends the wait for a plug-in whose latency never stays put; the last value reported is then
    // used.
    constexpr int kMaxBlocks = 256;
    host::Plugin& p = *lane.plugin;
    for (auto& b : lane.inBuf)
        std::fill(b.begin(), b.end(), 0.0f);
    int last = p.latency();
    int stable = 0;
    for (int i = 0; i < kMaxBlocks && stable < kStableBlocks; ++i) {
        if (lane.replacing)
            p.processReplacing(lane.inPtr.data(), lane.outPtr.data(), block);
        else
            p.processAccumulating(lane.inPtr.data(), lane.outPtr.data(), block);
        const int now = p.latency();
        stable = now == last ? stable + 1 : 0;
        last = now;
        noteAlive();
    }
    return static_cast<std::size_t>(std::max(0, last));
}

} // namespace

// Runs the whole render in the calling thread: open the source, choose the format, load one or two
// plug-in instances, open the sink, settle the latency, process block by block, then commit and
// fill in the summary. Failures are thrown as CliError, and commit() is reached only when input
// was read and the non-finite check passed.
RenderSummary renderFile(const RenderSettings& settings, const std::string& inPath,
                         const std::string& outPath)
{
    std::unique_ptr<Source> source = inPath.empty() ? demoSource() : openSource(inPath);
    if (source->sampleRate() < kMinRate || source->sampleRate() > kMaxRate)
        throw CliError((inPath.empty() ? std::string("the input") : "'" + inPath + "'") +
                       " has a sample rate of " + std::to_string(source->sampleRate()) +
                       " Hz; trisect renders " + std::to_string(kMinRate) + " to " +
                       std::to_string(kMaxRate) + " Hz");
    const int channels = source->channels();
    // The length the source states up front, used for the format choice, the sink and the progress
    // total. The end of the loop follows framesRead instead, the count of what really arrived.
    const std::size_t claimed = source->frames();
    // Rounded to whole frames: 1.5 s at 44100 Hz is 66150.
    const std::size_t tailFrames =
        static_cast<std::size_t>(std::llround(settings.tailSeconds * source->sampleRate()));

    SF_INFO outInfo{};
    outInfo.samplerate = source->sampleRate();
    outInfo.channels = channels;
    outInfo.format = outputFormat(outPath, source->format(), settings.subtype, channels, source->sampleRate(),
                                  claimed + tailFrames);
    note("writing " + (outPath == "-" ? std::string("standard output") : "'" + outPath + "'") + " as " +
         formatText(outInfo.format) + ", " + std::to_string(source->sampleRate()) + " Hz");

    host::HostConfig config;
    config.sampleRate = static_cast<float>(source->sampleRate());
    config.blockSize = settings.block;
    std::vector<Lane> lanes(1);
    std::vector<int> setIndices;
    {
        // Held for loading, state and resume() of every lane, and released at the closing brace so
        // that parallel renders can process at the same time.
        std::lock_guard<std::mutex> lock(gLoadMutex);
        auto setUp = [&](Lane& lane) {
            lane.plugin = loadPlugin(settings.modulePath, config);
            // Both lanes get the same options. The indices kept are those of the last lane set up
            // and are later used to read the settings from the first.
            setIndices = applyStateOptions(*lane.plugin, settings.stateOptions);
        };
        setUp(lanes[0]);
        // At most one input and exactly one output: a plug-in without inputs counts as mono too.
        const bool mono = lanes[0].plugin->numInputs() <= 1 && lanes[0].plugin->numOutputs() == 1;
        if (channels == 2 && mono) {
            lanes.emplace_back();
            setUp(lanes[1]);
        }
        for (auto& lane : lanes)
            lane.plugin->resume();
    }
    // The first lane speaks for the plug-in from here on: its latency, meters, program and
    // settings are the ones reported.
    host::Plugin& p = *lanes[0].plugin;
    const bool dualMono = lanes.size() == 2;

    // When the source states no length the sink is told 0 even if there is a tail, since the tail
    // alone would be a wrong total.
    auto output = openSink(outPath, outInfo, claimed > 0 ? claimed + tailFrames : 0, !settings.noClobber);
    if (const std::string part = output->partFile(); !part.empty())
        notePartFile(part);

    const auto blk = static_cast<std::size_t>(settings.block);
    const auto ch = static_cast<std::size_t>(channels);
    for (auto& lane : lanes)
        lane.setUp(blk);
    // Interleaved, one block of frames for all file channels, whereas the lanes hold one buffer
    // per channel.
    std::vector<float> readBuf(blk * ch), writeBuf(blk * ch);

    noteStage("processing");
    // Read before any audio has gone through, so that the summary can tell whether processing
    // changed it.
    const int resumeLatency = p.latency();
    std::size_t latency = 0;
    // Each instance has to be run until its own latency holds. The value kept is that of the last
    // lane and applies to the whole file.
    for (auto& lane : lanes)
        latency = settleLatency(lane, settings.block);
    // Taken after settling, so that latency changes made during the silent blocks do not lead to
    // the warning at the end.
    const unsigned changesBefore = p.latencyChanges();
    const int latencyInForce = p.latency();
    NonFinite nonFinite;
    bool outputSilent = true;
    // Any subformat other than float and double counts as PCM here. It has no way to store NaN or
    // infinity, hence the 0 written in their place below.
    const bool pcmOut = (outInfo.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT &&
                        (outInfo.format & SF_FORMAT_SUBMASK) != SF_FORMAT_DOUBLE;

    GainReductionMeter meter(p);
    Level inLevel, outLevel;
    std::unique_ptr<ProgressBar> progress;
    if (settings.progress)
        progress = std::make_unique<ProgressBar>(inputName(inPath), claimed + tailFrames);

    // The plug-in delays by `latency` frames: feed latency frames of silence
    // (after the tail's) past the input and drop as many from the start of
    // the output. The input's length is known once it has been read to the
    // end (a stream may not say it beforehand).
    bool inputEnded = false;
    // framesRead and written count frames, while clipped counts single samples: one stereo frame
    // can add 2 to it.
    std::size_t framesRead = 0;
    std::size_t written = 0;
    std::size_t clipped = 0; // output samples beyond full scale
    // done counts frames fed to the plug-in, silence included. With blocks of 512, 1000 input
    // frames, no tail and latency 100, the passes feed 512, 512 and 76 frames, 1100 in all. The
    // first 100 output frames are dropped, so 412, 512 and 76 are written: again 1000, aligned
    // with the input.
    for (std::size_t done = 0;;) {
        // Tested between blocks, so an interrupt takes effect once the current block is finished,
        // and before commit().
        if (gInterrupted)
            throw CliError("interrupted; no output written", 128 + gInterrupted);
        std::size_t n = blk;
        if (inputEnded) {
            // Only computable after the last read. The final block is cut to what is still needed.
            const std::size_t total = framesRead + tailFrames + latency;
            if (done >= total)
                break;
            n = std::min(blk, total - done);
        }
        std::size_t got = 0;
        if (!inputEnded) {
            got = source->read(readBuf.data(), n);
            framesRead += got;
            // A short read is the sign of the end. An input that fills its last block exactly is
            // noticed one pass later by a read of 0 frames; that pass feeds silence, and limit
            // keeps any surplus out of the file.
            inputEnded = got < n;
        }
        // No cap is needed before the end is known, because the output written so far cannot
        // exceed the frames read.
        const std::size_t limit = inputEnded ? framesRead + tailFrames : SIZE_MAX;
        // Clears what the last read left in the buffer; without this the tail and the latency
        // flush would repeat old audio.
        std::fill(readBuf.begin() + static_cast<std::ptrdiff_t>(got * ch), readBuf.end(), 0.0f);
        // Only samples really read are measured, so the added silence does not lower the input
        // RMS.
        for (std::size_t i = 0; i < got * ch; ++i)
            inLevel.add(readBuf[i]);
        for (std::size_t l = 0; l < lanes.size(); ++l) {
            Lane& lane = lanes[l];
            // In dual mono each lane takes the file channel of its own index. Otherwise the file
            // channels repeat over the plug-in's inputs: a mono file feeds both inputs of a stereo
            // plug-in, and a stereo file feeds four inputs as 1, 2, 1, 2.
            for (std::size_t c = 0; c < lane.inBuf.size(); ++c)
                for (std::size_t i = 0; i < n; ++i)
                    lane.inBuf[c][i] = readBuf[i * ch + (dualMono ? l : c % ch)];
            for (auto& buf : lane.outBuf)
                std::fill(buf.begin(), buf.end(), 0.0f);
            // Plug-ins without processReplacing add into the (cleared) outputs.
            if (lane.replacing)
                lane.plugin->processReplacing(lane.inPtr.data(), lane.outPtr.data(), static_cast<int>(n));
            else
                lane.plugin->processAccumulating(lane.inPtr.data(), lane.outPtr.data(), static_cast<int>(n));
        }
        meter.read();
        noteAlive();

        const std::size_t nOut = lanes[0].outBuf.size();
        std::size_t k = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Skips the latency at the start and everything past input plus tail at the end. k
            // advances only for kept frames, so writeBuf is filled without gaps.
            if (done + i < latency || written + k >= limit)
                continue;
            for (std::size_t c = 0; c < ch; ++c) {
                float v = 0.0f;
                // Picks the sample for file channel c. No outputs gives silence; dual mono takes
                // each lane's single output; a mono file gets the mean of the first two outputs;
                // in the remaining cases the outputs repeat, so one output lands in both channels
                // of a stereo file.
                if (nOut == 0)
                    v = 0.0f;
                else if (dualMono)
                    v = lanes[c].outBuf[0][i];
                else if (ch == 1 && nOut >= 2)
                    v = 0.5f * (lanes[0].outBuf[0][i] + lanes[0].outBuf[1][i]);
                else
                    v = lanes[0].outBuf[c % nOut][i];
                // Kept out of the peak, RMS and clip count, since a single NaN in the sum of
                // squares would make the RMS NaN. The render goes on, so the final message can
                // give the full count.
                if (!std::isfinite(v)) {
                    nonFinite.add(written + k, c);
                    writeBuf[k * ch + c] = pcmOut ? 0.0f : v;
                    continue;
                }
                outputSilent = outputSilent && v == 0.0f;
                writeBuf[k * ch + c] = v;
                outLevel.add(v);
                // A sample at exactly 1.0 or -1.0 is not counted.
                clipped += std::fabs(v) > 1.0f ? 1u : 0u;
            }
            ++k;
        }
        // k is 0 for a block that lies wholly within the latency.
        output->write(writeBuf.data(), k);
        written += k;
        done += n;
        if (progress)
            progress->update(written);
        if (settings.onProgress)
            settings.onProgress(written);
    }
    noteStage("closing");
    for (auto& lane : lanes)
        lane.plugin->suspend();
    // Can only be decided after reading, since a source's stated length is not relied on.
    if (framesRead == 0)
        throw CliError((inPath == "-" ? std::string("standard input") : "'" + inPath + "'") +
                       " holds no audio (0 frames); nothing rendered");
    // Must come before commit(), because the error text promises that no output is written.
    if (nonFinite.count > 0 && !settings.allowNonFinite)
        throw CliError(nonFinite.text() + "; no output written (--allow-nonfinite writes them" +
                       (pcmOut ? ", as 0)" : ")"));
    output->commit();
    // Blanks the status line before the caller prints warnings and the summary.
    if (progress)
        progress->clear();

    RenderSummary s;
    s.outPath = outPath;
    // From the frames read rather than the length claimed, and without the tail, which has a field
    // of its own.
    s.seconds = static_cast<double>(framesRead) / source->sampleRate();
    s.tailSeconds = static_cast<double>(tailFrames) / source->sampleRate();
    s.sampleRate = source->sampleRate();
    s.channels = channels;
    s.format = outInfo.format;
    s.effectName = p.effectName();
    s.programText = programText(p);
    s.settingLines = settingLines(p, setIndices);
    s.latency = latency;
    s.resumeLatency = resumeLatency;
    s.dualMono = dualMono;
    s.inPeak = inLevel.peak;
    s.inRms = inLevel.rms();
    s.outPeak = outLevel.peak;
    s.outRms = outLevel.rms();
    s.clipped = clipped;
    s.reductionMeasured = meter.available();
    s.reduction = meter.largest();
    if (const std::string w = source->shortfall(framesRead); !w.empty())
        s.warnings.push_back(w);
    if (nonFinite.count > 0)
        s.warnings.push_back(nonFinite.text() + (pcmOut ? "; written as 0" : "; written as they are"));
    // Compares the number of changes and not the latency itself, so a change that was later undone
    // is still reported.
    if (p.latencyChanges() != changesBefore)
        s.warnings.push_back("the plug-in changed its latency during the render (now " +
                             std::to_string(p.latency()) + " samples); the output is aligned for " +
                             std::to_string(latencyInForce));
    // A silent input may well give a silent output, so the warning needs an input peak above 0.
    if (outputSilent && inLevel.peak > 0.0)
        s.warnings.push_back(
            "the output is entirely silent while the input is not; the plug-in probably did not "
            "process at " +
            std::to_string(source->sampleRate()) + " Hz or with blocks of " + std::to_string(settings.block) +
            " frames");
    // Built here and not in runRender because it reads the live plug-in and its meter, which are
    // gone once this function returns.
    if (settings.json) {
        const int outSub = s.format & SF_FORMAT_SUBMASK;
        const bool floatFile = outSub == SF_FORMAT_FLOAT || outSub == SF_FORMAT_DOUBLE;
        Json j;
        j.beginObject();
        j.field("output", outPath);
        // The demo signal has no path, so input is null and demo is true.
        j.key("input");
        if (inPath.empty())
            j.null();
        else
            j.string(inPath);
        j.field("demo", inPath.empty());
        j.field("seconds", s.seconds);
        j.field("frames", framesRead);
        j.field("tail_seconds", s.tailSeconds);
        j.field("sample_rate", s.sampleRate);
        j.field("channels", channels);
        j.field("format", formatText(s.format));
        j.field("plugin", p.effectName());
        j.field("module", p.modulePath());
        if (p.numPrograms() > 0) {
            j.field("program", p.program());
            j.field("program_name", p.programName());
        }
        writeSettingsJson(j, p, setIndices);
        j.field("latency", latency);
        j.field("dual_mono", dualMono);
        j.key("input_level");
        writeLevelJson(j, s.inPeak, s.inRms);
        j.key("output_level");
        writeLevelJson(j, s.outPeak, s.outRms);
        // Float formats keep values beyond full scale and PCM cannot, so the same count goes under
        // a different key.
        j.field(floatFile ? "samples_above_full_scale" : "samples_clipped", clipped);
        if (meter.available()) {
            j.key("gain_reduction_db");
            j.beginObject();
            for (int b = 0; b < GainReductionMeter::kBands; ++b)
                j.field(GainReductionMeter::bandName(b), meter.largest()[static_cast<std::size_t>(b)]);
            j.endObject();
        }
        j.endObject();
        s.json = j.text();
    }
    return s;
}

// The name used in the status line, without its directories.
std::string inputName(const std::string& inPath)
{
    if (inPath.empty())
        return "the demo signal";
    if (inPath == "-")
        return "standard input";
    std::string name = std::filesystem::path(inPath).filename().string();
    // The status line stays one line on a narrow terminal.
    constexpr std::size_t kLongest = 40;
    // Keeps the end of the name, and with it the extension: "..." and the last 37 bytes make 40.
    if (name.size() > kLongest)
        name = "..." + name.substr(name.size() - (kLongest - 3));
    return name;
}

// Empty when nothing exceeded full scale. For float and double files the samples are only reported
// as above it; for the others the text adds a hint from floatHint.
std::string clippedText(std::size_t clipped, int format)
{
    if (clipped == 0)
        return {};
    const int sub = format & SF_FORMAT_SUBMASK;
    if (sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE)
        return std::to_string(clipped) + " samples above full scale";
    return std::to_string(clipped) + " samples clipped to full scale; " + floatHint(format);
}

// Returns for None and throws for the other cases. SameAsInput and OthersAudio pass exit code 2,
// Exists the default of CliError. batch changes only the advice given.
void refuseOutput(OutputRefusal why, const std::string& in, const std::string& out, bool batch)
{
    switch (why) {
    case OutputRefusal::None:
        return;
    case OutputRefusal::SameAsInput:
        throw CliError("'" + in + "' would be replaced by its own render (" +
                           (batch ? "choose another --out-dir" : "name another OUT") + ")",
                       2);
    case OutputRefusal::Exists:
        throw CliError(noClobberText(out));
    // The last wording fits a command such as "render *.wav" that matched two files: the second
    // became OUT although both were meant as inputs, hence the pointer to --out-dir.
    case OutputRefusal::OthersAudio: {
        std::string text = "'" + out + "' holds audio that trisect did not write; it is not replaced";
        if (batch)
            text += ", nothing rendered (choose another --out-dir, or remove it first)";
        else if (in.empty() || in == "-")
            text += " (name another OUT, or remove it first)";
        else
            text += " by the render of '" + in +
                    "' (to render each of them: --out-dir DIR; to replace it: remove it first)";
        throw CliError(text, 2);
    }
    }
}

namespace {

// -n is --no-clobber.
std::vector<char*> expandShortOptions(int argc, char** argv)
{
    // Static because the returned vector holds a pointer to it after this function ends, and a
    // writable array because the words are char*.
    static char noClobber[] = "--no-clobber";
    std::vector<char*> words(argv, argv + argc);
    for (auto& w : words) {
        // Words after "--" are operands, so a file really called "-n" keeps its name.
        if (std::strcmp(w, "--") == 0)
            break;
        if (std::strcmp(w, "-n") == 0)
            w = noClobber;
    }
    // Keeps the null pointer that ends an argv array.
    words.push_back(nullptr);
    return words;
}

// The command line names no output: say what to write.
CliError noOutputNamed(const std::vector<std::string>& words)
{
    if (words.empty())
        return usageError("render needs IN and OUT (or IN... --out-dir DIR, or --demo OUT)");
    if (words.size() == 1) {
        const std::string& w = words[0];
        std::error_code ec;
        // A single word that exists, or "-", is taken as the input and the output is asked for;
        // any other word is taken as the output. So "render in.wav" with an existing in.wav asks
        // for OUT.
        if (w == "-" || std::filesystem::exists(w, ec))
            return usageError("no output named for '" + w + "': give OUT after it (render " + w +
                              " OUT.wav), or --out-dir DIR");
        return usageError("no input named for '" + w + "': give IN before it (render IN.wav " + w +
                          "), or --demo to render the built-in demo signal into it");
    }
    return usageError("render writes one OUT from one IN, and " + std::to_string(words.size()) +
                      " files are named: to render each of them, add --out-dir DIR");
}

} // namespace

// Turns the command line into RenderSettings, then hands over to runBatch for --out-dir or renders
// one file and prints its summary. Wrong combinations of options throw before any plug-in is
// loaded. A completed single render returns 0, warnings or not.
int runRender(int argc, char** argv, int first)
{
    // Each word is replaced by exactly one, so argc and first still fit the new array.
    std::vector<char*> words = expandShortOptions(argc, argv);
    Args args = parseArgs(argc, words.data(), first,
                          {"program", "set", "state", "block", "module", "format", "tail", "out-dir", "jobs"},
                          {"allow-nonfinite", "json", "demo", "no-clobber"});
    RenderSettings settings;
    settings.block = args.has("block") ? parseInt("block", args.get("block"), 1, kMaxBlock) : 512;
    settings.allowNonFinite = args.has("allow-nonfinite");
    // 0 stands for no --format given; outputFormat then gets the source's format to go by.
    settings.subtype = args.has("format") ? parseFormat(args.get("format")) : 0;
    settings.modulePath = args.has("module") ? args.get("module") : defaultModule();
    settings.stateOptions = args;
    settings.json = args.has("json");
    settings.noClobber = args.has("no-clobber");
    settings.tailSeconds = args.has("tail") ? parseDouble("tail", args.get("tail"), 0.0, 86400.0) : 0.0;
    // Installed ahead of the branch below, so batch renders are covered as well as single ones.
    platform::onInterruptSignals(onInterrupt);

    const bool demo = args.has("demo");
    if (args.has("out-dir")) {
        if (demo)
            throw usageError("--demo renders into one OUT, not --out-dir");
        if (args.positional.empty())
            throw usageError("render --out-dir needs IN...");
        const int jobs = args.has("jobs") ? parseInt("jobs", args.get("jobs"), 1, 256) : 1;
        return runBatch(settings, args.positional, args.get("out-dir"), jobs);
    }
    if (args.has("jobs"))
        throw usageError("--jobs goes with --out-dir");
    if (demo && args.positional.size() != 1)
        throw usageError(args.positional.empty()
                             ? "render --demo needs OUT (the file to write)"
                             : "render --demo takes OUT alone: the demo signal is its input");
    if (!demo && args.positional.size() != 2)
        throw noOutputNamed(args.positional);
    // An empty path is how renderFile and inputName are told to use the demo signal.
    const std::string inPath = demo ? std::string() : args.positional[0];
    const std::string outPath = args.positional.back();
    // Refused up front, before a render whose result could not be kept.
    refuseOutput(checkOutput(inPath, outPath, settings.noClobber), inPath, outPath, false);
    // No status line when the audio goes to standard output or --quiet style verbosity is set.
    settings.progress = outPath != "-" && verbosity() != Verbosity::Quiet;
    if (outPath != "-")
        removeStalePartFiles(std::filesystem::path(linkTarget(outPath)).parent_path().string());

    const RenderSummary s = renderFile(settings, inPath, outPath);
    // Comes before the JSON and quiet exits, so the warnings are passed on in those modes too.
    for (const auto& w : s.warnings)
        warn(w);
    if (settings.json) {
        // Standard output may be carrying the audio, and text in between would corrupt it.
        std::fprintf(outPath == "-" ? stderr : stdout, "%s\n", s.json.c_str());
        return 0;
    }
    if (verbosity() == Verbosity::Quiet)
        return 0;

    // With the audio on standard output, the summary goes to standard error.
    std::FILE* out = outPath == "-" ? stderr : stdout;
    std::string tailText;
    if (s.tailSeconds > 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " + %.2f s tail", s.tailSeconds);
        tailText = buf;
    }
    std::fprintf(out, "rendered  %.2f s%s, %d Hz, %s, %s -> %s\n", s.seconds, tailText.c_str(), s.sampleRate,
                 s.channels == 1 ? "mono" : "stereo", formatText(s.format).c_str(),
                 outPath == "-" ? "standard output" : outPath.c_str());
    std::string latencyText = std::to_string(s.latency) + " samples (compensated)";
    // Mentions the earlier value only when settling ended on another one, for instance 64 after 0.
    if (static_cast<int>(s.latency) != s.resumeLatency)
        latencyText += ", changed from " + std::to_string(s.resumeLatency) + " after processing started";
    std::fprintf(out, "plug-in   %s%s%s, latency %s%s\n", s.effectName.c_str(),
                 s.programText.empty() ? "" : ", ", s.programText.c_str(), latencyText.c_str(),
                 s.dualMono ? ", dual mono (a mono plug-in: one instance per channel)" : "");
    for (const auto& line : s.settingLines)
        std::fprintf(out, "  set     %s\n", line.c_str());
    std::fprintf(out, "           peak dBFS  RMS dBFS\n");
    std::fprintf(out, "  input    %9s %9s%s\n", formatDb(s.inPeak).c_str(), formatDb(s.inRms).c_str(),
                 demo ? "   (built-in demo signal)" : "");
    const std::string clipped = clippedText(s.clipped, s.format);
    const std::string clipText = clipped.empty() ? clipped : "   (" + clipped + ")";
    std::fprintf(out, "  output   %9s %9s%s\n", formatDb(s.outPeak).c_str(), formatDb(s.outRms).c_str(),
                 clipText.c_str());
    // Left out entirely when the meter was not available, so that missing readings are not shown
    // as 0 dB.
    if (s.reductionMeasured) {
        std::fprintf(out, "gain reduction, largest measured (plug-in meters):");
        for (int b = 0; b < GainReductionMeter::kBands; ++b) {
            const double db = s.reduction[static_cast<std::size_t>(b)];
            // No "-0.0" for less than a twentieth of a dB.
            std::fprintf(out, "%s %s %.1f dB", b ? "," : "", GainReductionMeter::bandName(b),
                         db > -0.05 ? 0.0 : db);
        }
        std::fprintf(out, "\n");
    }
    return 0;
}

} // namespace cli
