// trisect render: a file (or the demo signal) through a plug-in into a file.
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/DemoSignal.h"
#include "tools/trisect/GainReductionMeter.h"
#include "tools/trisect/Json.h"
#include "tools/trisect/Report.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace cli {

namespace {

namespace fs = std::filesystem;

volatile std::sig_atomic_t gInterrupted = 0;
extern "C" void onInterrupt(int) { gInterrupted = 1; }

struct FormatName {
    int subtype;
    const char* option;
    const char* text;
};
const FormatName kFormats[] = {
    {SF_FORMAT_PCM_16, "pcm16", "16-bit PCM"},
    {SF_FORMAT_PCM_24, "pcm24", "24-bit PCM"},
    {SF_FORMAT_PCM_32, "pcm32", "32-bit PCM"},
    {SF_FORMAT_FLOAT, "float", "32-bit float"},
};

std::string formatText(int format)
{
    const int sub = format & SF_FORMAT_SUBMASK;
    for (const auto& f : kFormats)
        if (f.subtype == sub)
            return f.text;
    if (sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_S8)
        return "8-bit PCM";
    if (sub == SF_FORMAT_DOUBLE)
        return "64-bit float";
    SF_FORMAT_INFO info{};
    info.format = sub;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name)
        return info.name;
    return "format " + std::to_string(sub);
}

int parseFormat(const std::string& text)
{
    std::string t = text;
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& f : kFormats)
        if (t == f.option)
            return f.subtype;
    throw usageError("bad value '" + text + "' for --format (pcm16, pcm24, pcm32 or float)");
}

// Audio to render: a file read block by block, or the demo in memory.
class Source {
public:
    virtual ~Source() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual int format() const = 0;
    virtual std::size_t frames() const = 0;
    // Reads up to n interleaved frames; returns the number read.
    virtual std::size_t read(float* interleaved, std::size_t n) = 0;
};

class FileSource : public Source {
public:
    explicit FileSource(const std::string& path)
    {
        std::error_code ec;
        if (!fs::exists(path, ec))
            throw CliError("cannot open '" + path + "': no such file");
        if (fs::is_directory(path, ec))
            throw CliError("cannot read '" + path + "': it is a directory");
        if (::access(path.c_str(), R_OK) != 0)
            throw CliError("cannot read '" + path + "': " + std::strerror(errno));
        file_ = sf_open(path.c_str(), SFM_READ, &info_);
        if (!file_)
            throw CliError("cannot read '" + path + "': " + sf_strerror(nullptr));
        if (info_.channels < 1 || info_.channels > 2) {
            sf_close(file_);
            throw CliError("'" + path + "' has " + std::to_string(info_.channels) +
                           " channels; trisect renders mono or stereo files");
        }
    }
    ~FileSource() override { sf_close(file_); }
    int sampleRate() const override { return info_.samplerate; }
    int channels() const override { return info_.channels; }
    int format() const override { return info_.format; }
    std::size_t frames() const override
    {
        return static_cast<std::size_t>(std::max<sf_count_t>(0, info_.frames));
    }
    std::size_t read(float* interleaved, std::size_t n) override
    {
        const sf_count_t got = sf_readf_float(file_, interleaved, static_cast<sf_count_t>(n));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }

private:
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
};

class DemoSource : public Source {
public:
    DemoSource() : signal_(makeDemoSignal()) {}
    int sampleRate() const override { return signal_.sampleRate; }
    int channels() const override { return 2; }
    int format() const override { return SF_FORMAT_WAV | SF_FORMAT_PCM_24; }
    std::size_t frames() const override { return signal_.frames(); }
    std::size_t read(float* interleaved, std::size_t n) override
    {
        const std::size_t k = std::min(n, signal_.frames() - pos_);
        for (std::size_t i = 0; i < k; ++i) {
            interleaved[2 * i] = signal_.left[pos_ + i];
            interleaved[2 * i + 1] = signal_.right[pos_ + i];
        }
        pos_ += k;
        return k;
    }

private:
    StereoSignal signal_;
    std::size_t pos_ = 0;
};

// The output goes to a temporary file beside OUT, renamed over OUT only
// when everything went well; otherwise it is removed.
class PendingOutput {
public:
    PendingOutput(const std::string& path, SF_INFO info) : path_(path)
    {
        fs::path p(path);
        std::error_code ec;
        if (fs::is_directory(p, ec))
            throw CliError("cannot write '" + path + "': it is a directory");
        std::string name(1, '.');
        name += p.filename().string();
        name += ".part-";
        name += std::to_string(::getpid());
        temp_ = (p.parent_path() / name).string();
        file_ = sf_open(temp_.c_str(), SFM_WRITE, &info);
        if (!file_) {
            const std::string why = sf_strerror(nullptr);
            std::remove(temp_.c_str());
            throw CliError("cannot write '" + path + "': " + why);
        }
        if ((info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT &&
            (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_DOUBLE)
            sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
    ~PendingOutput()
    {
        if (file_)
            sf_close(file_);
        if (!committed_)
            std::remove(temp_.c_str());
    }
    void write(const float* interleaved, std::size_t frames)
    {
        if (frames == 0)
            return;
        if (sf_writef_float(file_, interleaved, static_cast<sf_count_t>(frames)) !=
            static_cast<sf_count_t>(frames))
            throw CliError("cannot write '" + path_ + "': " + sf_strerror(file_));
    }
    void commit()
    {
        const int rc = sf_close(file_);
        file_ = nullptr;
        if (rc != 0)
            throw CliError("cannot write '" + path_ + "': " + sf_error_number(rc));
        std::error_code ec;
        fs::rename(temp_, path_, ec);
        if (ec)
            throw CliError("cannot write '" + path_ + "': " + ec.message());
        committed_ = true;
    }

private:
    std::string path_;
    std::string temp_;
    SNDFILE* file_ = nullptr;
    bool committed_ = false;
};

class ProgressBar {
public:
    explicit ProgressBar(std::size_t total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressBar() { clear(); }
    void update(std::size_t done)
    {
        if (!shown_ || total_ == 0)
            return;
        const int percent = static_cast<int>(100.0 * static_cast<double>(std::min(done, total_)) /
                                             static_cast<double>(total_));
        if (percent == last_)
            return;
        last_ = percent;
        const int width = 30;
        const int filled = percent * width / 100;
        std::fprintf(stderr, "\rrendering [%s%s] %3d%%",
                     std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(width - filled), '.').c_str(), percent);
        std::fflush(stderr);
    }
    void clear()
    {
        if (shown_ && last_ >= 0) {
            std::fprintf(stderr, "\r%50s\r", "");
            std::fflush(stderr);
            last_ = -1;
        }
    }

private:
    std::size_t total_;
    bool shown_;
    int last_ = -1;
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

} // namespace

int runRender(int argc, char** argv, int first)
{
    Args args =
        parseArgs(argc, argv, first, {"program", "set", "block", "module", "format", "state"}, {"json"});
    if (args.positional.empty() || args.positional.size() > 2)
        throw usageError("render needs [IN.wav] OUT.wav");
    const bool demo = args.positional.size() == 1;
    const std::string outPath = args.positional.back();
    const int block = args.has("block") ? parseInt("block", args.get("block"), 1, 1 << 20) : 512;
    const int subtype = args.has("format") ? parseFormat(args.get("format")) : 0;
    const std::string modulePath = args.has("module") ? args.get("module") : defaultModule();

    std::unique_ptr<Source> source;
    if (demo)
        source = std::make_unique<DemoSource>();
    else
        source = std::make_unique<FileSource>(args.positional[0]);
    const int channels = source->channels();
    const std::size_t frames = source->frames();

    host::HostConfig config;
    config.sampleRate = static_cast<float>(source->sampleRate());
    config.blockSize = block;
    auto plugin = loadPlugin(modulePath, config);
    host::Plugin& p = *plugin;
    const std::vector<int> setIndices = applyStateOptions(p, args);
    p.resume();
    const std::size_t latency = static_cast<std::size_t>(std::max(0, p.initialDelay()));

    SF_INFO outInfo{};
    outInfo.samplerate = source->sampleRate();
    outInfo.channels = channels;
    outInfo.format = (source->format() & SF_FORMAT_TYPEMASK) |
                     (subtype ? subtype : (source->format() & SF_FORMAT_SUBMASK));
    if (!sf_format_check(&outInfo))
        throw CliError("cannot write '" + outPath + "' as " + formatText(outInfo.format) +
                       " in the input's file type");
    PendingOutput output(outPath, outInfo);

    const auto nIn = static_cast<std::size_t>(std::max(0, p.numInputs()));
    const auto nOut = static_cast<std::size_t>(std::max(0, p.numOutputs()));
    const auto blk = static_cast<std::size_t>(block);
    const auto ch = static_cast<std::size_t>(channels);
    std::vector<std::vector<float>> inBuf(nIn, std::vector<float>(blk)),
        outBuf(nOut, std::vector<float>(blk));
    std::vector<float*> inPtr(nIn), outPtr(nOut);
    for (std::size_t c = 0; c < nIn; ++c)
        inPtr[c] = inBuf[c].data();
    for (std::size_t c = 0; c < nOut; ++c)
        outPtr[c] = outBuf[c].data();
    std::vector<float> readBuf(blk * ch), writeBuf(blk * ch);

    const bool replacing = p.canReplacing() && p.effect()->processReplacing;
    GainReductionMeter meter(p);
    Level inLevel, outLevel;
    ProgressBar progress(frames);
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    // The plug-in delays by `latency` frames: feed latency frames of silence
    // after the input and drop as many from the start of the output.
    const std::size_t total = frames + latency;
    std::size_t written = 0;
    std::size_t clipped = 0; // output samples beyond full scale
    for (std::size_t done = 0; done < total;) {
        if (gInterrupted)
            throw CliError("interrupted; no output written", 130);
        const std::size_t n = std::min(blk, total - done);
        std::size_t got = 0;
        if (done < frames)
            got = source->read(readBuf.data(), std::min(n, frames - done));
        if (done < frames && got < std::min(n, frames - done))
            throw CliError("cannot read '" + args.positional[0] + "': the file ends early");
        std::fill(readBuf.begin() + static_cast<std::ptrdiff_t>(got * ch), readBuf.end(), 0.0f);
        for (std::size_t i = 0; i < got * ch; ++i)
            inLevel.add(readBuf[i]);
        for (std::size_t c = 0; c < nIn; ++c)
            for (std::size_t i = 0; i < n; ++i)
                inBuf[c][i] = readBuf[i * ch + c % ch];
        for (std::size_t c = 0; c < nOut; ++c)
            std::fill(outBuf[c].begin(), outBuf[c].end(), 0.0f);
        // Plug-ins without processReplacing add into the (cleared) outputs.
        if (replacing)
            p.processReplacing(inPtr.data(), outPtr.data(), static_cast<int>(n));
        else
            p.processAccumulating(inPtr.data(), outPtr.data(), static_cast<int>(n));
        meter.read();

        std::size_t k = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (done + i < latency || written + k >= frames)
                continue;
            for (std::size_t c = 0; c < ch; ++c) {
                float v = 0.0f;
                if (nOut == 0)
                    v = 0.0f;
                else if (ch == 1 && nOut >= 2)
                    v = 0.5f * (outBuf[0][i] + outBuf[1][i]);
                else
                    v = outBuf[c % nOut][i];
                writeBuf[k * ch + c] = v;
                outLevel.add(v);
                clipped += std::fabs(v) > 1.0f ? 1u : 0u;
            }
            ++k;
        }
        output.write(writeBuf.data(), k);
        written += k;
        done += n;
        progress.update(written);
    }
    p.suspend();
    output.commit();
    progress.clear();

    const double seconds = static_cast<double>(frames) / source->sampleRate();
    const int outSub = outInfo.format & SF_FORMAT_SUBMASK;
    const bool floatFile = outSub == SF_FORMAT_FLOAT || outSub == SF_FORMAT_DOUBLE;
    const std::vector<std::string> settings = settingLines(p, setIndices);
    if (args.has("json")) {
        Json j;
        j.beginObject();
        j.field("output", outPath);
        j.key("input");
        if (demo)
            j.null();
        else
            j.string(args.positional[0]);
        j.field("demo", demo);
        j.field("seconds", seconds);
        j.field("frames", frames);
        j.field("sample_rate", source->sampleRate());
        j.field("channels", channels);
        j.field("format", formatText(outInfo.format));
        j.field("plugin", p.effectName());
        j.field("module", p.modulePath());
        if (p.numPrograms() > 0) {
            j.field("program", p.program());
            j.field("program_name", p.programName());
        }
        writeSettingsJson(j, p, setIndices);
        j.field("latency", latency);
        j.key("input_level");
        writeLevelJson(j, inLevel.peak, inLevel.rms());
        j.key("output_level");
        writeLevelJson(j, outLevel.peak, outLevel.rms());
        j.field(floatFile ? "samples_above_full_scale" : "samples_clipped", clipped);
        if (meter.available()) {
            j.key("gain_reduction_db");
            j.beginObject();
            for (int b = 0; b < GainReductionMeter::kBands; ++b)
                j.field(GainReductionMeter::bandName(b), meter.largest()[static_cast<std::size_t>(b)]);
            j.endObject();
        }
        j.endObject();
        std::printf("%s\n", j.text().c_str());
        return 0;
    }
    std::printf("rendered  %.2f s, %d Hz, %s, %s -> %s\n", seconds, source->sampleRate(),
                channels == 1 ? "mono" : "stereo", formatText(outInfo.format).c_str(), outPath.c_str());
    std::string program = programText(p);
    if (!program.empty())
        program = ", " + program;
    std::printf("plug-in   %s%s, latency %zu samples (compensated)\n", p.effectName().c_str(),
                program.c_str(), latency);
    for (const auto& line : settings)
        std::printf("  set     %s\n", line.c_str());
    std::printf("           peak dBFS  RMS dBFS\n");
    std::printf("  input    %9s %9s%s\n", formatDb(inLevel.peak).c_str(), formatDb(inLevel.rms()).c_str(),
                demo ? "   (built-in demo signal)" : "");
    std::string clipText;
    if (clipped > 0)
        clipText = floatFile ? "   (" + std::to_string(clipped) + " samples above full scale)"
                             : "   (" + std::to_string(clipped) +
                                   " samples clipped to full scale; --format float keeps them)";
    std::printf("  output   %9s %9s%s\n", formatDb(outLevel.peak).c_str(), formatDb(outLevel.rms()).c_str(),
                clipText.c_str());
    if (meter.available()) {
        std::printf("gain reduction, largest measured (plug-in meters):");
        for (int b = 0; b < GainReductionMeter::kBands; ++b) {
            const double db = meter.largest()[static_cast<std::size_t>(b)];
            // No "-0.0" for less than a twentieth of a dB.
            std::printf("%s %s %.1f dB", b ? "," : "", GainReductionMeter::bandName(b),
                        db > -0.05 ? 0.0 : db);
        }
        std::printf("\n");
    }
    return 0;
}

} // namespace cli
