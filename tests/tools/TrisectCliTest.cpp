// The trisect executable, run as a user runs it, on WAV files made here.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <png.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const fs::path& p)
{
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct Audio {
    int sampleRate = 44100;
    int channels = 2;
    int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::vector<float> samples; // interleaved
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// A test signal with a distinct value at every frame (so that any shift of
// the output shows), clicks every 1000 frames, and different channels.
Audio makeSignal(int sampleRate, int channels, int format, std::size_t frames)
{
    Audio a;
    a.sampleRate = sampleRate;
    a.channels = channels;
    a.format = format;
    a.samples.resize(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double t = static_cast<double>(i) / sampleRate;
            double v =
                0.4 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) + 0.2 * std::sin(2 * M_PI * 3170.0 * t);
            if (i % 1000 == 0)
                v += 0.3;
            a.samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<float>(v);
        }
    return a;
}

void writeAudio(const fs::path& path, const Audio& a)
{
    SF_INFO info{};
    info.samplerate = a.sampleRate;
    info.channels = a.channels;
    info.format = a.format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_float(f, a.samples.data(), static_cast<sf_count_t>(a.frames())),
              static_cast<sf_count_t>(a.frames()));
    sf_close(f);
}

Audio readAudio(const fs::path& path)
{
    Audio a;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
        return a;
    }
    a.sampleRate = info.samplerate;
    a.channels = info.channels;
    a.format = info.format;
    a.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, a.samples.data(), info.frames);
    sf_close(f);
    return a;
}

class TrisectCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "trisect-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name) const { return dir_ / name; }

    // Runs trisect with these arguments; `env` is put before the command.
    RunResult run(const std::vector<std::string>& args, const std::string& env = "") const
    {
        std::string cmd = env;
        cmd += ' ';
        cmd += quote(TRISECT_EXE);
        for (const auto& a : args) {
            cmd += ' ';
            cmd += quote(a);
        }
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        cmd += " >";
        cmd += quote(out);
        cmd += " 2>";
        cmd += quote(err);
        cmd += " </dev/null";
        RunResult r;
        const int status = std::system(cmd.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = slurp(out);
        r.err = slurp(err);
        fs::remove(out);
        fs::remove(err);
        return r;
    }

    // Files in the test directory other than the given ones.
    std::vector<std::string> strayFiles(const std::set<std::string>& expected) const
    {
        std::vector<std::string> stray;
        for (const auto& e : fs::directory_iterator(dir_))
            if (!expected.count(e.path().filename().string()))
                stray.push_back(e.path().filename().string());
        return stray;
    }

    fs::path dir_;
};

std::string describe(const RunResult& r)
{
    return "exit " + std::to_string(r.exitCode) + ", stderr: " + r.err + ", stdout: " + r.out;
}

// Largest difference, in the output's own quantization steps.
void expectSameAudio(const Audio& want, const Audio& got, double gain, double tolerance,
                     const std::string& what)
{
    ASSERT_EQ(got.channels, want.channels) << what;
    ASSERT_EQ(got.sampleRate, want.sampleRate) << what;
    ASSERT_EQ(got.frames(), want.frames()) << what << ": length must be kept";
    double worst = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < want.samples.size(); ++i) {
        const double d = std::fabs(gain * want.samples[i] - got.samples[i]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    EXPECT_LE(worst, tolerance) << what << ": largest difference at frame "
                                << at / static_cast<std::size_t>(want.channels) << " (expected "
                                << gain * want.samples[at] << ", got " << got.samples[at] << ")";
}

TEST_F(TrisectCli, RenderKeepsFormatLengthAndAlignment)
{
    struct Case {
        int sampleRate;
        int channels;
        int subtype;
        int block;
        double tolerance; // one step of the format
    };
    const Case cases[] = {
        {44100, 1, SF_FORMAT_PCM_16, 512, 1.0 / 32767},
        {48000, 2, SF_FORMAT_PCM_16, 100, 1.0 / 32767},
        {96000, 2, SF_FORMAT_PCM_24, 4096, 1.0 / 8388607},
        {22050, 1, SF_FORMAT_FLOAT, 1, 0.0},
        {44100, 2, SF_FORMAT_FLOAT, 37, 0.0},
        {44100, 2, SF_FORMAT_PCM_32, 512, 1e-7},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.sampleRate) + " Hz, " + std::to_string(c.channels) +
                                 " ch, subtype " + std::to_string(c.subtype) + ", block " +
                                 std::to_string(c.block);
        const Audio in = makeSignal(c.sampleRate, c.channels, SF_FORMAT_WAV | c.subtype, 5000);
        writeAudio(file("in.wav"), in);
        const RunResult r = run({"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE,
                                 "--block", std::to_string(c.block)});
        ASSERT_EQ(r.exitCode, 0) << what << ": " << describe(r);
        const Audio out = readAudio(file("out.wav"));
        EXPECT_EQ(out.format, in.format) << what << ": output in the input's format";
        // The input file is quantized already; the delay only moves it.
        expectSameAudio(readAudio(file("in.wav")), out, 1.0, c.tolerance, what);
        EXPECT_NE(r.out.find("latency 37 samples"), std::string::npos) << r.out;
        EXPECT_TRUE(strayFiles({"in.wav", "out.wav"}).empty()) << what;
    }
}

TEST_F(TrisectCli, ProgramsSetsAndFormatOption)
{
    const Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3000);
    writeAudio(file("in.wav"), in);
    struct Case {
        std::vector<std::string> options;
        double gain;
    };
    const Case cases[] = {
        {{"--program", "Half"}, 0.5},
        {{"--program", "1"}, 0.5},
        {{"--program", "half", "--set", "gain=0.75"}, 1.5}, // normalized: the plug-in refuses "0.75"
        {{"--set", "GAIN=0.25x"}, 0.25},                    // read by the plug-in
        {{"--set=Gain=1"}, 2.0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << c.options[0] << ": " << describe(r);
        expectSameAudio(in, readAudio(file("out.wav")), c.gain, 1e-6, c.options.back());
    }

    const RunResult r = run({"render", file("in.wav"), file("out16.wav"), "--module", DELAY_MODULE,
                             "--format", "pcm16", "--program", "Half"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const Audio out = readAudio(file("out16.wav"));
    EXPECT_EQ(out.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    expectSameAudio(in, out, 0.5, 1.0 / 32767, "--format pcm16");
    // A parameter named like a meter is a setting here: the summary reports
    // measurements only, and shows the program in force.
    EXPECT_EQ(r.out.find("reduction"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("program 1 \"Half\""), std::string::npos) << r.out;
}

TEST_F(TrisectCli, FailuresGiveOneLineAndLeaveNoOutput)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2000));
    std::ofstream(file("notes.wav")) << "not audio\n";
    std::ofstream(file("text.so")) << "not a module\n";
    writeAudio(file("quad.wav"), makeSignal(44100, 4, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100));
    // The probe with its ELF header claiming another machine (e_machine, little-endian, at 18).
    fs::copy_file(DELAY_MODULE, file("arm.so"));
    {
        std::fstream f(file("arm.so"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(18);
        const char aarch64[2] = {static_cast<char>(183), 0};
        f.write(aarch64, 2);
    }

    struct Case {
        std::vector<std::string> args;
        std::string message; // part of the one-line error
    };
    const std::string in = file("in.wav"), out = file("out.wav");
    const Case cases[] = {
        {{"render", file("missing.wav"), out, "--module", DELAY_MODULE}, "no such file"},
        {{"render", file("notes.wav"), out, "--module", DELAY_MODULE}, "cannot read"},
        {{"render", file("quad.wav"), out, "--module", DELAY_MODULE}, "mono or stereo"},
        {{"render", in, out, "--module", file("text.so")}, "not a loadable VST 2.4 module"},
        {{"render", in, out, "--module", file("nothing.so")}, "no such file"},
        {{"render", in, out, "--module", DELAY_MODULE, "--program", "Loud"}, "unknown program 'Loud'"},
        {{"render", in, out, "--module", DELAY_MODULE, "--program", "2"}, "unknown program 2"},
        {{"render", in, out, "--module", DELAY_MODULE, "--set", "Drive=0.5"}, "unknown parameter 'Drive'"},
        {{"render", in, out, "--module", DELAY_MODULE, "--set", "Gain=loud"}, "bad value 'loud'"},
        {{"render", in, out, "--module", DELAY_MODULE, "--set", "Gain=1.5"}, "bad value '1.5'"},
        {{"render", in, out, "--module", DELAY_MODULE, "--set", "Gain"}, "NAME=VALUE"},
        {{"render", in, out, "--module", DELAY_MODULE, "--block", "0"}, "--block"},
        {{"render", in, out, "--module", DELAY_MODULE, "--format", "mp3"}, "--format"},
        {{"render", in, out, "--module", DELAY_MODULE, "--loud"}, "unknown option '--loud'"},
        {{"render", in, out, file("extra.wav"), "--module", DELAY_MODULE}, "render needs"},
        {{"render", in, file("no-dir") / "out.wav", "--module", DELAY_MODULE}, "cannot write"},
        {{"info", file("text.so")}, "not a loadable VST 2.4 module"},
        {{"info", ZAM_MODULE "-missing"}, "no such file"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"bench", DELAY_MODULE, "--set", "Drive=1", "--seconds", "0.1"}, "unknown parameter"},
        {{"editor", DELAY_MODULE}, "has no editor"},
        {{"info", file("arm.so")}, "built for ARM 64-bit (aarch64) (64-bit), this host is"},
        {{"render", in, out, "--module", DELAY_MODULE, "--program", "1x"}, "unknown program '1x'"},
        {{"render", in, out, "--module", DELAY_MODULE, "--set", "7=0.5"},
         "no parameter 7 (the plug-in has parameters 0 to 1)"},
        {{"render", in, out, "--module", DELAY_MODULE, "--set", "Gain=nan"},
         "bad value 'nan' for parameter 0 'Gain'"},
        {{"render", in, out, "--module", DELAY_MODULE, "--set", "0=-0.5"}, "a normalized value from 0 to 1"},
        {{"render", in, out, "--module", DELAY_MODULE, "--state", file("missing.fxp")}, "cannot load"},
        {{"render", in, out, "--module", DELAY_MODULE, "--state", file("notes.wav")}, "no 'CcnK'"},
        {{"info", DELAY_MODULE, "--sr", "10"}, "--sr"},
        {{"info", DELAY_MODULE, "--block", "64k"}, "--block"},
        {{"state", "save", DELAY_MODULE, file("out.txt")}, "neither a .fxp"},
        {{"state", "load", DELAY_MODULE}, "unknown state command 'load'"},
        {{"bench", DELAY_MODULE, DELAY_MODULE, DELAY_MODULE, "--sr", "768000", "--seconds", "3600"},
         "not enough memory"},
        {{"bench", DELAY_MODULE, "--program", "Loud", "--seconds", "0.1"}, "unknown program 'Loud'"},
        {{"editor", DELAY_MODULE, "--save-state", file("state.txt")}, "neither a .fxp"},
#if defined(TRISECT_MODULE) && TRISECT_MODULE_HAS_EDITOR
        {{"editor", TRISECT_MODULE, "--screenshot", file("no-dir") / "shot.png"},
         (file("no-dir") / "shot.png").string() + "': no directory"},
        {{"editor", TRISECT_MODULE, "--screenshot", dir_.string()}, "it is a directory"},
#endif
#if defined(TRISECT_MODULE) && TRISECT_MODULE_HAS_EDITOR
        {{"editor", TRISECT_MODULE, "--program", "Loud"}, "unknown program 'Loud'"},
#elif defined(TRISECT_MODULE)
        {{"editor", TRISECT_MODULE}, "has no editor"},
#endif
    };
    int notRun = 0;
    for (const auto& c : cases) {
        std::string what;
        for (const auto& a : c.args)
            what += a + " ";
        // The editor cases need a display to get as far as the plug-in.
        if (c.args[0] == "editor" && !std::getenv("DISPLAY")) {
            ++notRun;
            continue;
        }
        const RunResult r = run(c.args);
        EXPECT_NE(r.exitCode, 0) << what;
        EXPECT_EQ(r.err.rfind("trisect: ", 0), 0u) << what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1)
            << what << ": one line expected, got: " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos)
            << what << ": expected '" << c.message << "' in: " << r.err;
        EXPECT_FALSE(fs::exists(out)) << what << ": no output after a failure";
        const auto stray = strayFiles({"in.wav", "notes.wav", "text.so", "quad.wav", "arm.so"});
        EXPECT_TRUE(stray.empty()) << what << ": left behind " << (stray.empty() ? "" : stray[0]);
    }
    if (notRun > 0)
        GTEST_SKIP() << notRun << " editor cases not run: no X display (DISPLAY is unset)";
}

TEST_F(TrisectCli, DemoSignalWithoutInput)
{
    const RunResult r = run({"render", file("demo.wav"), "--module", DELAY_MODULE});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const Audio a = readAudio(file("demo.wav"));
    EXPECT_EQ(a.sampleRate, 44100);
    EXPECT_EQ(a.channels, 2);
    EXPECT_GE(a.frames(), static_cast<std::size_t>(3 * 44100)) << "a few seconds";
    double peak = 0;
    for (float v : a.samples)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    EXPECT_GT(peak, 0.3);
    EXPECT_LT(peak, 1.0) << "the demo must not clip";
    EXPECT_NE(r.out.find("peak dBFS"), std::string::npos) << r.out;

    // Deterministic: a second render gives the same samples.
    ASSERT_EQ(run({"render", file("demo2.wav"), "--module", DELAY_MODULE}).exitCode, 0);
    EXPECT_EQ(readAudio(file("demo2.wav")).samples, a.samples);
}

TEST_F(TrisectCli, InfoAndBenchOnTheProbe)
{
    const RunResult info = run({"info", DELAY_MODULE});
    ASSERT_EQ(info.exitCode, 0) << describe(info);
    for (const char* expected :
         {"DelayProbe", "Dly1", "2 in, 2 out", "Half", "Gain Reduction", "latency     37 samples"})
        EXPECT_NE(info.out.find(expected), std::string::npos) << "expected '" << expected << "' in:\n"
                                                              << info.out;

    const RunResult bench = run(
        {"bench", DELAY_MODULE, DELAY_MODULE, "--seconds", "0.2", "--rounds", "3", "--set", "Gain=0.25x"});
    ASSERT_EQ(bench.exitCode, 0) << describe(bench);
    EXPECT_EQ(std::count(bench.out.begin(), bench.out.end(), '\n'), 3)
        << "a header and one line per module:\n"
        << bench.out;
    EXPECT_NE(bench.out.find("1.000"), std::string::npos) << "the first module's ratio to itself:\n"
                                                          << bench.out;
}

TEST_F(TrisectCli, EditorNeedsADisplay)
{
    if (!fs::exists(ZAM_MODULE))
        GTEST_SKIP() << ZAM_MODULE << " is not installed";
    const RunResult r = run({"editor", ZAM_MODULE}, "env -u DISPLAY");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("trisect: cannot open an X display"), std::string::npos) << r.err;
}

// Distinct colours in an RGB PNG (0 when it cannot be read).
std::size_t distinctColours(const fs::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return 0;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr))
        return 0;
    std::set<unsigned> colours;
    for (std::size_t i = 0; i + 2 < px.size(); i += 3)
        colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    return colours.size();
}

TEST_F(TrisectCli, EditorScreenshotOfAThirdPartyEditor)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    if (!fs::exists(ZAM_MODULE))
        GTEST_SKIP() << ZAM_MODULE << " is not installed";
    // The third-party editor's OpenGL stack leaks at exit; leak checking stays
    // on for everything else (address and undefined-behaviour checks stay on here).
    const RunResult r = run({"editor", ZAM_MODULE, "--screenshot", file("zam.png")},
                            "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\"");
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_GT(distinctColours(file("zam.png")), 16u) << "the screenshot should show the drawn editor";
}

// Sends the window manager's close request (WM_DELETE_WINDOW) to a window.
bool requestClose(unsigned long window)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, window, False, NoEventMask, &ev) != 0;
    XSync(d, False);
    XCloseDisplay(d);
    return sent;
}

TEST_F(TrisectCli, EditorClosesWhenTheWindowManagerAsks)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    if (!fs::exists(ZAM_MODULE))
        GTEST_SKIP() << ZAM_MODULE << " is not installed";
    // --seconds only guards against a hang; the close request must end it long before.
    std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" ";
    cmd += quote(TRISECT_EXE);
    cmd += " editor ";
    cmd += quote(ZAM_MODULE);
    cmd += " --seconds 60";
    const auto start = std::chrono::steady_clock::now();
    std::FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    const bool gotLine = std::fgets(line, sizeof line, pipe) != nullptr;
    unsigned long window = 0;
    const bool parsed = gotLine && std::sscanf(line, "editor window %lx", &window) == 1;
    const bool sent = parsed && requestClose(window);
    while (std::fgets(line, sizeof line, pipe)) {
    }
    const int status = pclose(pipe);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(parsed) << "first line should name the window, got: " << line;
    ASSERT_TRUE(sent);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_LT(seconds, 30.0) << "the editor should close on the request, not at --seconds";
}

// A strict check of one JSON document (RFC 8259 grammar), so that a missing
// comma or an unescaped quote in the --json output fails a test.
class JsonCheck {
public:
    explicit JsonCheck(const std::string& text) : s_(text) {}
    bool document()
    {
        blank();
        if (!value())
            return false;
        blank();
        return i_ == s_.size();
    }

private:
    void blank()
    {
        while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_]))
            ++i_;
    }
    bool eat(char c)
    {
        blank();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool word(const char* w)
    {
        const std::size_t n = std::strlen(w);
        if (s_.compare(i_, n, w) != 0)
            return false;
        i_ += n;
        return true;
    }
    bool string()
    {
        if (!eat('"'))
            return false;
        while (i_ < s_.size() && s_[i_] != '"') {
            const auto c = static_cast<unsigned char>(s_[i_++]);
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (i_ >= s_.size() || !std::strchr("\"\\/bfnrtu", s_[i_]))
                    return false;
                if (s_[i_++] == 'u') {
                    for (int k = 0; k < 4; ++k, ++i_)
                        if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_])))
                            return false;
                }
            }
        }
        return eat('"');
    }
    bool number()
    {
        const char* start = s_.c_str() + i_;
        char* end = nullptr;
        std::strtod(start, &end);
        if (end == start || std::strchr("+.", *start) || std::isalpha(static_cast<unsigned char>(*start)))
            return false;
        i_ += static_cast<std::size_t>(end - start);
        return true;
    }
    bool value()
    {
        blank();
        if (i_ >= s_.size())
            return false;
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            if (eat('}'))
                return true;
            do {
                if (!string() || !eat(':') || !value())
                    return false;
            } while (eat(','));
            return eat('}');
        }
        if (c == '[') {
            ++i_;
            if (eat(']'))
                return true;
            do {
                if (!value())
                    return false;
            } while (eat(','));
            return eat(']');
        }
        if (c == '"')
            return string();
        return word("true") || word("false") || word("null") || number();
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

TEST_F(TrisectCli, SetByNameOrIndexInOrderWithTheValuesInForceShown)
{
    const Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3000);
    writeAudio(file("in.wav"), in);
    struct Case {
        std::vector<std::string> options;
        double gain;
        std::string shown; // the summary's line for the parameter
    };
    const Case cases[] = {
        {{"--set", "0=0.25x"}, 0.25, "set     0 Gain = 0.250 x"},
        {{"--set", " 0 =0.25"}, 0.5, "set     0 Gain = 0.500 x"},
        // Applied in order: the last value stands, shown once.
        {{"--set", "Gain=2x", "--set", "0=0.5x"}, 0.5, "set     0 Gain = 0.500 x"},
        {{"--program", " 1", "--block", " 512"}, 0.5, "program 1 \"Half\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << c.options[1] << ": " << describe(r);
        expectSameAudio(in, readAudio(file("out.wav")), c.gain, 1e-6, c.options[1]);
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << "expected '" << c.shown << "' in:\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '='), c.options[0] == "--set" ? 1 : 0) << r.out;
    }
}

TEST_F(TrisectCli, StateFilesCarryTheSettingsToEveryCommand)
{
    const Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3000);
    writeAudio(file("in.wav"), in);
    for (const char* name : {"quarter.fxp", "quarter.fxb"}) {
        const RunResult saved = run({"state", "save", DELAY_MODULE, file(name), "--set", "Gain=0.25x"});
        ASSERT_EQ(saved.exitCode, 0) << describe(saved);
        EXPECT_NE(saved.out.find("0 Gain = 0.250 x"), std::string::npos) << saved.out;

        const RunResult r =
            run({"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE, "--state", file(name)});
        ASSERT_EQ(r.exitCode, 0) << name << ": " << describe(r);
        expectSameAudio(in, readAudio(file("out.wav")), 0.25, 1e-6, name);

        // --set after --state: the file first, then the change.
        const RunResult info = run({"info", DELAY_MODULE, "--state", file(name), "--set", "Gain=0.5x"});
        ASSERT_EQ(info.exitCode, 0) << describe(info);
        EXPECT_NE(info.out.find("set         0 Gain = 0.500 x"), std::string::npos) << info.out;

        const RunResult bench =
            run({"bench", DELAY_MODULE, "--state", file(name), "--seconds", "0.05", "--rounds", "1"});
        EXPECT_EQ(bench.exitCode, 0) << describe(bench);
        EXPECT_NE(bench.err.find("DelayProbe: program 0 \"Unity\""), std::string::npos) << bench.err;
    }
}

TEST_F(TrisectCli, JsonOutputIsOneValidDocument)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3000));
    // A name with a quote, a backslash, a tab and a byte that is not UTF-8
    // must come out escaped.
    const std::string odd = file("a \"b\\c\td\xff.wav");
    const std::vector<std::vector<std::string>> commands = {
        {"render", file("in.wav"), odd, "--module", DELAY_MODULE, "--json", "--set", "Gain=0.5x"},
        {"info", DELAY_MODULE, "--json", "--program", "Half"},
        {"bench", DELAY_MODULE, "--json", "--seconds", "0.05", "--rounds", "1", "--set", "0=0.5x"},
    };
    for (const auto& args : commands) {
        const RunResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << args[0] << ": " << describe(r);
        EXPECT_TRUE(JsonCheck(r.out).document()) << args[0] << " --json gave:\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    const RunResult r = run(commands[0]);
    EXPECT_NE(r.out.find("a \\\"b\\\\c\\td\\ufffd.wav"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"latency\":37"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"display\":\"0.500\""), std::string::npos) << r.out;
}

TEST_F(TrisectCli, EveryCommandHasItsHelpAndEveryOptionIsDocumented)
{
    struct Case {
        std::string command;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"info", {"--sr", "--block", "--state", "--program", "--set", "--json"}},
        {"render", {"--state", "--program", "--set", "--block", "--module", "--format", "--json"}},
        {"bench",
         {"--sr", "--block", "--seconds", "--rounds", "--module", "--state", "--program", "--set", "--json"}},
        {"editor", {"--state", "--program", "--set", "--screenshot", "--seconds", "--save-state"}},
        {"state", {"--state", "--program", "--set"}},
    };
    const std::string readme = slurp(README_FILE);
    const RunResult all = run({"--help"});
    ASSERT_EQ(all.exitCode, 0);
    for (const auto& c : cases) {
        const RunResult help = run({c.command, "--help"});
        ASSERT_EQ(help.exitCode, 0) << c.command;
        EXPECT_NE(help.out.find("trisect " + c.command + " "), std::string::npos) << help.out;
        for (const auto& other : cases)
            if (other.command != c.command) {
                EXPECT_EQ(help.out.find("trisect " + other.command + " "), std::string::npos)
                    << c.command << " --help shows " << other.command << "'s help";
            }
        EXPECT_NE(all.out.find("trisect " + c.command + " "), std::string::npos) << all.out;
        for (const auto& o : c.options) {
            EXPECT_NE(help.out.find(o), std::string::npos) << c.command << " --help lacks " << o;
            EXPECT_NE(readme.find(o), std::string::npos) << "README lacks " << o;
            // The command takes it: no "unknown option" (a missing module
            // or value ends the run before any work).
            std::vector<std::string> args = {c.command};
            if (c.command == "state")
                args.push_back("save");
            args.insert(args.end(), {"--module", file("none.so"), o});
            const RunResult r = run(args, "env -u DISPLAY");
            EXPECT_NE(r.exitCode, 0) << c.command << " " << o;
            EXPECT_EQ(r.err.find("unknown option"), std::string::npos)
                << c.command << " " << o << ": " << r.err;
        }
    }
    const RunResult version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("trisect ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '.'), 2)
        << "MAJOR.MINOR.PATCH: " << version.out;
}

#ifdef TRISECT_MODULE
// The module this build produces, through the command-line host.
TEST_F(TrisectCli, TrisectModuleRendersAlignedAndKeepsLength)
{
    ASSERT_TRUE(fs::exists(TRISECT_MODULE))
        << "the build defines the Trisect module but " << TRISECT_MODULE << " does not exist";
    // Tones and clicks: the output's best match with the input must be at lag 0.
    Audio in = makeSignal(48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 20000);
    writeAudio(file("in.wav"), in);
    const RunResult r = run({"render", file("in.wav"), file("out.wav"), "--module", TRISECT_MODULE});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const Audio out = readAudio(file("out.wav"));
    ASSERT_EQ(out.frames(), in.frames()) << "length must be kept";
    for (float v : out.samples)
        ASSERT_TRUE(std::isfinite(v));
    int bestLag = 0;
    double best = -1;
    for (int lag = -3000; lag <= 3000; ++lag) {
        double sum = 0;
        for (std::size_t i = 5000; i + 5000 < in.frames() && i < 15000; ++i)
            sum += in.samples[2 * i] * out.samples[2 * static_cast<std::size_t>(static_cast<long>(i) + lag)];
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_EQ(bestLag, 0) << "output should be aligned with the input (latency compensated)";
}
TEST_F(TrisectCli, TrisectSetsAreCheckedAndShownAsInForce)
{
    struct Bad {
        std::string set;
        std::string message;
    };
    const Bad bad[] = {
        {"LowRatio=abc",
         "bad value 'abc' for parameter 6 'LowRatio' (the plug-in does not read it; give values like '"},
        {"LowRatio=nan", "bad value 'nan' for parameter 6 'LowRatio'"},
        {"Solo=yes",
         "bad value 'yes' for parameter 0 'Solo' (the plug-in does not read it; give values like 'Off'"},
        {"BandSelect=7", "bad value '7' for parameter 2 'BandSelect'"},
        {"25=1", "no parameter 25 (the plug-in has parameters 0 to 19)"},
    };
    for (const auto& b : bad) {
        const RunResult r = run({"info", TRISECT_MODULE, "--set", b.set});
        EXPECT_NE(r.exitCode, 0) << b.set;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(b.message), std::string::npos) << "expected '" << b.message << "' in: " << r.err;
    }
    // By name and index, in order; the summary shows what is in force after
    // all of them.
    const RunResult r = run({"info", TRISECT_MODULE, "--set", "BandSelect=Mid", "--set", "11=5", "--set",
                             "Solo=on", "--set", "MidRatio=2.5"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_EQ(r.out.find("MidRatio = 5"), std::string::npos) << "only the value in force:\n" << r.out;
    for (const char* line :
         {"set         2 BandSelect = Mid", "set         11 MidRatio = 2.50", "set         0 Solo = On"})
        EXPECT_NE(r.out.find(line), std::string::npos) << "expected '" << line << "' in:\n" << r.out;
}

TEST_F(TrisectCli, TrisectRenderReportsTheMeasuredGainReduction)
{
    writeAudio(file("in.wav"), makeSignal(48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000));
    struct Case {
        std::vector<std::string> sets;
        bool compressed;
    };
    const Case cases[] = {
        {{"--set", "LowThreshold=-30", "--set", "LowRatio=10", "--set", "MidThreshold=-30", "--set",
          "MidRatio=10"},
         true},
        {{"--set", "LowRatio=1", "--set", "MidRatio=1", "--set", "HighRatio=1"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render",   file("in.wav"), file("out.wav"),
                                         "--module", TRISECT_MODULE, "--json"};
        args.insert(args.end(), c.sets.begin(), c.sets.end());
        const RunResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << describe(r);
        ASSERT_TRUE(JsonCheck(r.out).document()) << r.out;
        const auto at = r.out.find("\"gain_reduction_db\":{\"low\":");
        ASSERT_NE(at, std::string::npos) << r.out;
        const double low = std::strtod(r.out.c_str() + at + 27, nullptr);
        if (c.compressed)
            EXPECT_LT(low, -6.0) << "a tone 20 dB over the threshold at 10:1:\n" << r.out;
        else
            EXPECT_GT(low, -0.1) << "ratio 1 reduces nothing:\n" << r.out;
    }
}

TEST_F(TrisectCli, TrisectInfoReportsLatencyAtTheGivenConfiguration)
{
    auto latencyOf = [&](const std::vector<std::string>& args) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, 0) << describe(r);
        const auto at = r.out.find("latency ");
        return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + 8);
    };
    const int at44 = latencyOf({"info", TRISECT_MODULE});
    const int at96 = latencyOf({"info", TRISECT_MODULE, "--sr", "96000", "--block", "256"});
    EXPECT_GT(at44, 0);
    EXPECT_NE(at96, at44) << "the latency depends on the rate and the block size";
    writeAudio(file("in.wav"), makeSignal(96000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4000));
    const int rendered =
        latencyOf({"render", file("in.wav"), file("out.wav"), "--module", TRISECT_MODULE, "--block", "256"});
    EXPECT_EQ(rendered, at96) << "render and info agree at the same configuration";
}
#if TRISECT_MODULE_HAS_EDITOR
TEST_F(TrisectCli, EditorSavesTheStateOnExit)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    const RunResult r = run({"editor", TRISECT_MODULE, "--set", "LowRatio=4", "--program", "Vocal",
                             "--seconds", "0.5", "--save-state", file("session.fxb")},
                            "LSAN_OPTIONS=suppressions=" + quote(LSAN_SUPPRESSIONS));
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_NE(r.out.find("state saved to"), std::string::npos) << r.out;
    const RunResult info = run({"info", TRISECT_MODULE, "--state", file("session.fxb")});
    ASSERT_EQ(info.exitCode, 0) << describe(info);
    EXPECT_NE(info.out.find(" 4* Vocal"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("LowRatio                 4.00"), std::string::npos) << info.out;
}
#endif
#endif

} // namespace
