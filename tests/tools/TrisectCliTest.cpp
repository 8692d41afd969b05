// The trisect executable, run as a user runs it, on WAV files made here.
#include "platform/Process.h"
#include "tests/support/OtherProcess.h"
#include "tools/trisect/AudioFile.h"
#include "tools/trisect/Cli.h"
#include "tools/trisect/Progress.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <png.h>
#include <sndfile.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Starts the trisect executable as a child process on audio made in a fresh folder and checks its
// exit status, its two output streams, the files it leaves and the samples it renders. Many tests
// are tables of command lines: makeSignal and writeAudio prepare the input, run() returns a
// RunResult, and readAudio with expectSameAudio compares the result. Tests that need a pipe, a
// signal, a terminal or a process ID build their own command instead. The executable, the modules
// and the README come in as macros from the build; tests for modules or displays that are absent
// report themselves as skipped.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The status starts at -1, which no process can return. run() fills it with 0 to 255, using 128
// plus the signal's number for an end by a signal.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Inside single quotes the shell leaves every character alone, and only a single quote needs care:
// it closes the string, adds an escaped quote and opens it again. So it's becomes 'it'\''s'.
std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A missing file and an empty one both give an empty string. Tests that depend on the difference
// check for the file separately.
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
    // Frames count one sample of each channel: 10000 samples in two channels are 5000 frames. The
    // number of channels must not be zero.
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
    // Sized before the loops, which then write by index: the sample of channel c in frame i is at
    // i * channels + c.
    a.samples.resize(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double t = static_cast<double>(i) / sampleRate;
            // Channel 0 has its lower tone at 220 Hz and channel 1 at 330 Hz, so swapped or copied
            // channels show. The sum stays within 0.4 + 0.2 + 0.3 = 0.9, below full scale, so
            // integer formats hold it without clipping; a gain of 2 takes its peaks over.
            double v =
                0.4 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) + 0.2 * std::sin(2 * M_PI * 3170.0 * t);
            if (i % 1000 == 0)
                v += 0.3;
            a.samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<float>(v);
        }
    return a;
}

// A failed ASSERT only returns from this helper; the calling test goes on and then fails on the
// missing or short file.
void writeAudio(const fs::path& path, const Audio& a)
{
    SF_INFO info{};
    info.samplerate = a.sampleRate;
    info.channels = a.channels;
    info.format = a.format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // Both numbers count frames, not single samples, so a short write is caught here rather than
    // as a wrong length after the render.
    ASSERT_EQ(sf_writef_float(f, a.samples.data(), static_cast<sf_count_t>(a.frames())),
              static_cast<sf_count_t>(a.frames()));
    sf_close(f);
}

Audio readAudio(const fs::path& path)
{
    Audio a;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // ASSERT needs a function that returns void, so the failure is recorded and an Audio without
    // samples returned. Its length of 0 frames then also fails the caller's comparison.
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

// Each test works in its own folder, and its files are addressed through file(). What a command
// leaves there is part of what is tested, so a test's helper files have to be removed or named as
// expected.
class TrisectCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp creates the folder and writes its final name over the six X characters, so it
        // needs a buffer it may change; `templ` holds the real name only after the call.
        std::string templ = (fs::temp_directory_path() / "trisect-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name) const { return dir_ / name; }

    // Runs trisect with these arguments; `env` is put before the command.
    RunResult run(const std::vector<std::string>& args, const std::string& env = "") const
    {
        // `env` goes in unquoted, so a caller can pass a command such as `env -u DISPLAY` or let
        // the shell expand ${ASAN_OPTIONS}. The executable and its arguments are quoted, so spaces
        // and quotes in names reach trisect unchanged.
        std::string cmd = env;
        cmd += ' ';
        cmd += quote(TRISECT_EXE);
        for (const auto& a : args) {
            cmd += ' ';
            cmd += quote(a);
        }
        // The two streams are caught in files in the test's own folder and removed before
        // returning, so that strayFiles does not count them.
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        cmd += " >";
        cmd += quote(out);
        cmd += " 2>";
        cmd += quote(err);
        // Standard input is empty rather than that of the test run. A command that reads it gets
        // its end at once, which the row with `render -` in ConditionsGiveOneWordingAndStatus
        // relies on.
        cmd += " </dev/null";
        RunResult r;
        const int status = std::system(cmd.c_str());
        // The status is that of the shell, which may report a command ended by a signal as 128 + n
        // or be ended by the signal itself. Both come out the same: a segmentation fault (11)
        // gives 139.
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
        // Looks at the folder itself, not inside subfolders, and reports a subfolder by its name
        // like a file.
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
    // The formats and lengths are asserted first because the loop below uses one index for both
    // sample vectors; a shorter output would be read past its end.
    ASSERT_EQ(got.channels, want.channels) << what;
    ASSERT_EQ(got.sampleRate, want.sampleRate) << what;
    ASSERT_EQ(got.frames(), want.frames()) << what << ": length must be kept";
    // Keeps only the worst sample, so that a shifted render gives one message instead of
    // thousands.
    double worst = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < want.samples.size(); ++i) {
        const double d = std::fabs(gain * want.samples[i] - got.samples[i]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    // A tolerance of 0 asks for exact equality. `at` counts single samples, so it is divided by
    // the channels to name the frame: sample 2001 of a stereo file is in frame 1000.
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
    // The blocks range from a single frame to 4096 and include 37, the module's own delay. The
    // 5000 frames are no multiple of 512 (9 * 512 = 4608, 392 left), so a last, shorter block is
    // covered as well. Float files must come back exactly.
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
        // OUT and IN must be the only files in the folder: a part file left after a successful
        // render fails here.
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
    // The gain is twice the normalized value. "Half" sets 0.25, hence 0.5, and @0.75 gives 1.5.
    // The module accepts a text only when it ends in "x", so "0.25x" is read by it, while "0.75"
    // has to be found by searching what the display shows. Names match in any case.
    const Case cases[] = {
        {{"--program", "Half"}, 0.5},
        {{"--program", "1"}, 0.5},
        {{"--program", "half", "--set", "gain=@0.75"}, 1.5}, // a normalized host value
        {{"--set", "gain=0.75"}, 0.75},  // the plug-in refuses "0.75": found from what it shows
        {{"--set", "GAIN=0.25x"}, 0.25}, // read by the plug-in
        {{"--set=Gain=2x"}, 2.0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << c.options[0] << ": " << describe(r);
        // The input is float and so is the output, so a gain above 1 is kept rather than clipped,
        // and the tolerance only covers rounding.
        expectSameAudio(in, readAudio(file("out.wav")), c.gain, 1e-6, c.options.back());
    }

    const RunResult r = run({"render", file("in.wav"), file("out16.wav"), "--module", DELAY_MODULE,
                             "--format", "pcm16", "--program", "Half"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const Audio out = readAudio(file("out16.wav"));
    // The mask removes the container's bits, leaving the sample format alone to compare.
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
    writeAudio(file("slow.wav"), makeSignal(999, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100));
    // The probe with its ELF header claiming another machine (e_machine, little-endian, at 18).
    fs::copy_file(DELAY_MODULE, file("arm.so"));
    {
        // The block ends the life of the stream, so the changed bytes are on disk before a case
        // loads the file. 183 does not fit a signed char, hence the cast.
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
    // Each row expects one fragment of the single error line, chosen to tell its cause from the
    // others. The range 0.000 to 2.000 x is what the module displays at the normalized values 0
    // and 1. The bench row with 768000 Hz and 3600 s asks for 2,764,800,000 frames, about 22 GB as
    // stereo float, which must be refused in words.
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
        {{"render", in, out, "--module", DELAY_MODULE, "--set", "Gain=2.5"},
         "bad value '2.5' for parameter 0 'Gain': outside the range it takes now, 0.000 to 2.000 x"},
        {{"render", in, out, "--module", DELAY_MODULE, "--set", "Gain"}, "NAME=VALUE"},
        {{"render", in, out, "--module", DELAY_MODULE, "--block", "0"}, "--block"},
        {{"render", in, out, "--module", DELAY_MODULE, "--block", "65537"}, "from 1 to 65536"},
        {{"render", file("slow.wav"), out, "--module", DELAY_MODULE}, "sample rate of 999 Hz"},
        {{"render", in, out, "--module", DELAY_MODULE, "--timeout", "soon"}, "--timeout"},
        {{"render", in, out, "--module", DELAY_MODULE, "--format", "mp3"}, "--format"},
        {{"render", in, out, "--module", DELAY_MODULE, "--loud"}, "unknown option '--loud'"},
        {{"render", in, out, file("extra.wav"), "--module", DELAY_MODULE}, "add --out-dir DIR"},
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
        {{"render", in, out, "--module", DELAY_MODULE, "--set", "0=@-0.5"},
         "normalized host values go from @0 to @1"},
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
        // Before the module is loaded, and so before any window and any edit.
        {{"editor", DELAY_MODULE, "--save-state", file("no-dir") / "s.fxp"},
         "cannot write the state '" + (file("no-dir") / "s.fxp").string() + "': no directory"},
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
            // Rows that cannot run are counted and reported at the end as a skip, so that a
            // machine without a display does not look as if it had checked them.
            ++notRun;
            continue;
        }
        const RunResult r = run(c.args);
        EXPECT_NE(r.exitCode, 0) << what;
        // rfind with position 0 can match only at the very start, so this tests for the prefix
        // without searching the rest of the text.
        EXPECT_EQ(r.err.rfind("trisect: ", 0), 0u) << what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1)
            << what << ": one line expected, got: " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos)
            << what << ": expected '" << c.message << "' in: " << r.err;
        EXPECT_FALSE(fs::exists(out)) << what << ": no output after a failure";
        // The inputs are listed by name, so anything else is a leftover: a part file, but also the
        // out.txt, state.txt or shot.png that the refused commands mention.
        const auto stray = strayFiles({"in.wav", "notes.wav", "text.so", "quad.wav", "slow.wav", "arm.so"});
        EXPECT_TRUE(stray.empty()) << what << ": left behind " << (stray.empty() ? "" : stray[0]);
    }
    if (notRun > 0)
        GTEST_SKIP() << notRun << " editor cases not run: no X display (DISPLAY is unset)";
}

// Gives the path of one build of the misbehaving module; "process_hang" becomes
// FAULTY_DIR/faulty_process_hang.so.
std::string faulty(const std::string& fault) { return std::string(FAULTY_DIR) + "/faulty_" + fault + ".so"; }

// A row of the command-line tables: a command line, its exit status, what
// it says and the files it leaves in the test's directory.
struct CliCase {
    std::vector<std::string> args;
    int exit;
    // Standard error: the whole of it when this ends in a newline; else it
    // holds this (on one line when the command fails); nothing for "".
    std::string err;
    // The defaults let a row stop after `err`. As the rows fill the members in order, a new member
    // belongs at the end, or the existing rows would change their meaning.
    std::string out = {};            // in standard output ("": not looked at)
    std::set<std::string> left = {}; // besides the inputs
    // Needed because an empty `out` means that standard output is not looked at, so it cannot also
    // ask for silence.
    bool silent = false;             // nothing on standard output either
};

// For messages only: the arguments are joined without quoting, so the line is not fit to be given
// to a shell when a name holds spaces.
std::string commandLine(const std::vector<std::string>& args)
{
    std::string line = "trisect";
    for (const auto& a : args)
        line += " " + a;
    return line;
}

// Checks one row's run; `inputs` are the files made before it. The files it
// leaves are removed after.
void checkCase(const CliCase& c, const RunResult& r, const fs::path& dir, const std::set<std::string>& inputs)
{
    const std::string what = commandLine(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << what << ": " << describe(r);
    // The newline at the end of an expected text selects the comparison: "no such file" may stand
    // anywhere in the error, while "no such file\n" would have to be all of it. An empty text asks
    // for an empty standard error.
    if (c.err.empty() || c.err.back() == '\n') {
        EXPECT_EQ(r.err, c.err) << what;
    } else {
        EXPECT_NE(r.err.find(c.err), std::string::npos)
            << what << ": expected '" << c.err << "' in " << r.err;
        // Only a failing command is held to one line; a command that succeeds may say more, as
        // with -v.
        if (c.exit != 0) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": one line: " << r.err;
        }
    }
    // Searching for an empty string succeeds at position 0, so rows without an expected output
    // pass here.
    EXPECT_NE(r.out.find(c.out), std::string::npos) << what << ": expected '" << c.out << "' in " << r.out;
    if (c.silent) {
        EXPECT_EQ(r.out, "") << what;
    }
    std::set<std::string> expected = c.left;
    // The folder must hold exactly the inputs and the files in `left`: the first loop finds extra
    // files, the second missing ones. Removing them gives the next row the folder as it was, so an
    // output from one row is not met as an existing OUT by the next.
    expected.insert(inputs.begin(), inputs.end());
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(expected.count(e.path().filename().string()))
            << what << ": left behind " << e.path().filename();
    for (const auto& f : c.left) {
        EXPECT_TRUE(fs::exists(dir / f)) << what << ": no " << f;
        fs::remove(dir / f);
    }
}

// --set: values in the units the plug-in shows, @X for a normalized host
// value, the range the display shows at @0 and @1, --clamp, and names
// several parameters share. ValueProbe reads no text, DelayProbe reads
// "0.5x" only, Trisect reads numbers.
TEST_F(TrisectCli, SetValuesInTheirUnitsWithinTheirRange)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000));
    // Kept as strings to be used again in the rows; the paths convert to strings without a call.
    const std::string value = VALUE_MODULE, delay = DELAY_MODULE;
    const std::string out = file("out.wav");
    // A success row often ends its expected output in a newline, which pins the end of the line:
    // "= 2500.0 Hz\n" would not match a value followed by more text. With two settings of one
    // parameter the last one stands, as in the row that ends at 20.0 Hz. "Gain=1.5" is refused by
    // the delay module itself for want of the "x" and is found from its display, at the normalized
    // value 0.75.
    std::vector<CliCase> cases = {
        // Found from the display alone: a logarithmic scale, texts, steps, a
        // display that falls, the unit in the display itself.
        {{"info", value, "--set", "Cutoff=2.5k"}, 0, "", "set         0 Cutoff = 2500.0 Hz\n"},
        {{"info", value, "--set", "Cutoff=1.5 kHz", "--set", "Cutoff=@0"}, 0, "", "0 Cutoff = 20.0 Hz\n"},
        {{"info", value, "--set", "Shape=hard"}, 0, "", "1 Shape = Hard\n"},
        {{"info", value, "--set", "Steps=3"}, 0, "", "2 Steps = 3.0\n"},
        {{"info", value, "--set", "Decay=0.2s"}, 0, "", "3 Decay = 200.00 ms\n"},
        {{"info", value, "--set", "Level=-6dB"}, 0, "", "7 Level = -6.0 dB\n"},
        {{"info", value, "--set", "Level=-inf"}, 0, "", "7 Level = -inf dB\n"},
        {{"info", value, "--set", "5=5k"}, 0, "", "5 Band freq = 5000 Hz\n"},
        {{"info", value, "--set", "Cutoff=30k"},
         1,
         "trisect: bad value '30k' for parameter 0 'Cutoff': 30000 Hz is outside the range it takes now, "
         "20.0 "
         "to 20000.0 Hz (--clamp sets the nearest end; --set 0=@0.5 is a normalized host value)\n"},
        {{"info", value, "--set", "Decay=2s"},
         1,
         "2000 ms is outside the range it takes now, 1.00 to 1001.00 ms"},
        {{"info", value, "--set", "Level=6"}, 1, "outside the range it takes now, -inf dB to 0.0 dB"},
        {{"info", value, "--set", "Steps=2.5"},
         1,
         "bad value '2.5' for parameter 2 'Steps': no value of the parameter shows it; the nearest show 2.0 "
         "and 3.0"},
        {{"info", value, "--set", "Shape=Round"}, 1, "give Soft, Hard or Brick, or a normalized host value"},
        {{"info", value, "--set", "Filter=1k"},
         1,
         "its range cannot be known from what it shows ('Off' at @0, '20000' at @1); give a normalized host "
         "value such as --set 6=@0.5"},
        {{"info", value, "--set", "Meter=-3"}, 1, "the parameter shows 0.0 dB whatever it is set to"},
        {{"info", value, "--set", "Cutoff=2s"},
         1,
         "bad value '2s' for parameter 0 'Cutoff': a time, and the "
         "parameter shows Hz"},
        {{"info", value, "--set", "Cutoff=2 parsecs"}, 1, "'parsecs' is no unit trisect knows"},
        {{"info", value, "--set", "Band freq=300"},
         1,
         "trisect: parameter name 'Band freq' is ambiguous: parameters 4 and 5 have it (name one by index, "
         "e.g. --set 4=VALUE)\n"},
        {{"info", value, "--set", "Steps=@1.5"}, 1, "normalized host values go from @0 to @1 (--clamp"},
        {{"info", value, "--set", "Steps=@x"}, 1, "@ takes a normalized host value from 0 to 1"},
        {{"info", value, "--set", "Steps="}, 1, "bad value '' for parameter 2 'Steps': no value given"},
        // --clamp: the nearest end, one warning line per clamped value.
        {{"info", value, "--clamp", "--set", "Cutoff=30k", "--set", "Steps=@1.5", "--set", "Decay=0"},
         0,
         "trisect: warning: --set Cutoff=30k is above the range of parameter 0 'Cutoff', 20.0 to 20000.0 Hz; "
         "set 20000.0 Hz\n"
         "trisect: warning: --set Steps=@1.5 is outside @0 to @1; set @1\n"
         "trisect: warning: --set Decay=0 is below the range of parameter 3 'Decay', 1.00 to 1001.00 ms; set "
         "1.00 ms\n",
         "set         3 Decay = 1.00 ms\n"},
        // A plug-in that reads its own text: as it reads it, else found.
        {{"render", file("in.wav"), out, "--module", delay, "--set", "Gain=0.5x"},
         0,
         "",
         "0 Gain = 0.500 x\n",
         {"out.wav"}},
        {{"render", file("in.wav"), out, "--module", delay, "--set", "Gain=1.5"},
         0,
         "",
         "0 Gain = 1.500 x\n",
         {"out.wav"}},
        {{"render", file("in.wav"), out, "--module", delay, "--set", "Gain=2.5x"},
         1,
         "outside the range it takes now, 0.000 to 2.000 x"},
        {{"render", file("in.wav"), out, "--module", delay, "-v", "--set", "Gain=0.5x"},
         0,
         "trisect: set 0 Gain = 0.500 x (from '0.5x', read by the plug-in)",
         "",
         {"out.wav"}},
    };
#ifdef TRISECT_MODULE
    const std::string trisect = TRISECT_MODULE;
    // The order of settings matters in the first row: the upper crossover is raised to 5 kHz
    // first, which makes room for 2 kHz below it. From the default of 1247 Hz the limit is 1247 /
    // 1.414, about 882 Hz, so 2 kHz alone would be refused, like the 1.5 kHz of the next row.
    const std::vector<CliCase> trisectCases = {
        {{"info", trisect, "--set", "CrossoverFreq2=5k", "--set", "CrossoverFreq1=2k"},
         0,
         "",
         "set         4 CrossoverFreq2 = 5000 Hz\nset         3 CrossoverFreq1 = 2000 Hz\n"},
        // The low crossover stays half an octave below the upper one (1247 Hz).
        {{"info", trisect, "--set", "CrossoverFreq1=1.5k"},
         1,
         "1500 Hz is outside the range it takes now, 35 to 882 Hz"},
        {{"info", trisect, "--set", "LowRelease=250ms", "--set", "MidRelease=0.3s"},
         0,
         "",
         "set         8 LowRelease = 250.00 ms\nset         13 MidRelease = 300.00 ms\n"},
        {{"info", trisect, "--set", "LowRelease=5s"},
         1,
         "5000 ms is outside the range it takes now, 10.00 to 500.00 ms"},
        {{"info", trisect, "--set", "LowRatio=1000"},
         1,
         "trisect: bad value '1000' for parameter 6 'LowRatio': outside the range it takes now, 1.00 to 8.00 "
         ":1 "
         "(--clamp sets the nearest end; --set 6=@0.5 is a normalized host value)\n"},
        {{"info", trisect, "--set", "MakeUp=100"}, 1, "outside the range it takes now, -12.00 to 24.00 dB"},
        {{"info", trisect, "--set", "6=0.5"},
         1,
         "bad value '0.5' for parameter 6 'LowRatio': outside the range"},
        {{"info", trisect, "--set", "6=@0.5", "--set", "MakeUp=-3dB", "--set", "HighRatio=4:1"},
         0,
         "",
         "set         6 LowRatio = 4.50 :1\nset         1 MakeUp = -3.00 dB\nset         16 HighRatio = 4.00 "
         ":1\n"},
        {{"info", trisect, "--clamp", "--set", "LowRatio=1000", "--set", "MakeUp=100"},
         0,
         "trisect: warning: --set LowRatio=1000 is above the range of parameter 6 'LowRatio', 1.00 to 8.00 "
         ":1; "
         "set 8.00 :1\n"
         "trisect: warning: --set MakeUp=100 is above the range of parameter 1 'MakeUp', -12.00 to 24.00 dB; "
         "set 24.00 dB\n",
         "set         6 LowRatio = 8.00 :1\nset         1 MakeUp = 24.00 dB\n"},
        {{"info", trisect, "--set", "LowRelease=5Hz"}, 1, "a frequency, and the parameter shows ms"},
        {{"info", trisect, "--set", "BandSelect=7"}, 1, "give Low, Mid or High, or a normalized host value"},
        {{"info", trisect, "--set", "LowRatio=abc"},
         1,
         "give a number from 1.00 to 8.00 :1, or a normalized"},
    };
    cases.insert(cases.end(), trisectCases.begin(), trisectCases.end());
#endif
    std::string skipped;
    // This module is a package of the system, not part of the build, so its rows are added only
    // where it is installed.
    if (fs::exists(ZAM_MODULE)) {
        // Debian's ZaMultiCompX2 reads no text and has two "Crossover freq".
        cases.push_back({{"info", ZAM_MODULE, "--set", "Crossover freq=2k"},
                         1,
                         "parameter name 'Crossover freq' is ambiguous: parameters 18 and 19 have it"});
        cases.push_back({{"info", ZAM_MODULE, "--set", "19=2k", "--set", "Ratio1=4:1"},
                         0,
                         "",
                         "= 2000.000000 Hz\nset         9 Ratio1 = 4.000000"});
    } else {
        skipped = std::string(ZAM_MODULE) + " is not installed (Debian package zam-plugins)";
    }
    // Each row is a run of its own, so no setting lasts from one row to the next. The skip is
    // reported only after all rows that could run have been checked.
    for (const auto& c : cases)
        checkCase(c, run(c.args), dir_, {"in.wav"});
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

// The messages and exit statuses of each condition, the same whichever
// command meets it.
TEST_F(TrisectCli, ConditionsGiveOneWordingAndStatus)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000));
    std::ofstream(file("notes.wav")) << "not audio\n";
    // Folders with the names of an audio file and a preset show that the error comes from what is
    // on disk and not from the extension.
    fs::create_directories(file("dir.wav"));
    fs::create_directories(file("dir.fxp"));
    const std::string in = file("in.wav"), out = file("out.wav"), delay = DELAY_MODULE;
    const std::string dir = file("dir.wav"), noDir = file("no-dir").string();
    const std::set<std::string> inputs = {"in.wav", "notes.wav", "dir.wav", "dir.fxp"};
    // Rows whose text ends in a newline fix the whole message, so a change of wording has to be
    // made here too. Status 2 goes with mistakes in the options or the command's name, status 1
    // with runs that fail on a file or a module. The module that calls exit(3) must still give
    // status 1, trisect's own. The row reading "-" gets empty input from run().
    const CliCase cases[] = {
        // A directory where a file belongs.
        {{"render", dir, out, "--module", delay},
         1,
         "trisect: cannot read '" + dir + "': it is a directory\n"},
        {{"render", in, dir, "--module", delay},
         1,
         "trisect: cannot write '" + dir + "': it is a directory\n"},
        {{"info", delay, "--state", file("dir.fxp")},
         1,
         "trisect: cannot load '" + file("dir.fxp").string() + "': it is a directory\n"},
        {{"state", "save", delay, file("dir.fxp")},
         1,
         "trisect: cannot write '" + file("dir.fxp").string() + "': it is a directory\n"},
        {{"info", dir}, 1, "trisect: cannot open '" + dir + "': it is a directory\n"},
        // No such file, no such directory.
        {{"render", file("missing.wav"), out, "--module", delay},
         1,
         "trisect: cannot read '" + file("missing.wav").string() + "': no such file\n"},
        {{"info", delay, "--state", file("missing.fxp")},
         1,
         "trisect: cannot load '" + file("missing.fxp").string() + "': no such file\n"},
        {{"render", in, noDir + "/out.wav", "--module", delay},
         1,
         "trisect: cannot write '" + noDir + "/out.wav': no directory '" + noDir + "'\n"},
        // libsndfile's texts in trisect's words.
        {{"render", file("notes.wav"), out, "--module", delay},
         1,
         "trisect: cannot read '" + file("notes.wav").string() +
             "': not an audio file in a format trisect reads\n"},
        {{"render", "-", out, "--module", delay},
         1,
         "trisect: cannot read standard input: not an audio file in a format trisect reads\n"},
        {{"render", in, file("out.opus"), "--module", delay},
         1,
         "trisect: cannot write '" + file("out.opus").string() +
             "' at 44100 Hz: Opus only supports sample rates of 8000, 12000, 16000, 24000, and 48000\n"},
        // OUT names its file type.
        {{"render", in, file("out"), "--module", delay},
         1,
         "trisect: cannot write '" + file("out").string() +
             "': its name has no extension to tell the file type (.wav, .flac, .aiff, .caf, .w64"},
        {{"editor", delay, "--screenshot", file("shot.jpg")},
         2,
         "trisect: cannot write the screenshot '" + file("shot.jpg").string() +
             "': screenshots are PNG files (name it FILE.png) (see trisect --help)\n"},
        // Option errors name the option once.
        {{"validate", delay, "--strictness", "11"},
         2,
         "trisect: bad value '11' for --strictness (a whole number from 1 to 10) (see trisect --help)\n"},
        {{"validate", delay, "--seconds", "soon"}, 2, "bad value 'soon' for --seconds (a number from 0"},
        {{"render", in, out, "--module", delay, "-q", "-v"},
         2,
         "--quiet and --verbose go against each other"},
        {{"render", in, out, "--module", delay, "-x"}, 2, "unknown option '-x'"},
        // A module that exits: trisect's own status and line.
        {{"render", in, out, "--module", faulty("process_exit")},
         1,
         "trisect: '" + faulty("process_exit") + "' called exit (status 3) while processing\n"},
        // Quiet: nothing but the file.
        {{"render", in, out, "--module", delay, "--quiet"}, 0, "", "", {"out.wav"}, true},
        {{"info", delay, "-q"}, 0, "", "", {}, true},
        {{"help", "render"}, 0, "", "  trisect render IN.wav OUT.wav"},
        {{"help", "frobnicate"}, 2, "trisect: unknown command 'frobnicate' (see trisect --help)\n"},
    };
    for (const auto& c : cases)
        checkCase(c, run(c.args, "env -u DISPLAY"), dir_, inputs);
}

// A module that crashes, exits or hangs takes only trisect's child process
// with it: one line naming the module and the stage, no output, no part file.
TEST_F(TrisectCli, ModuleThatCrashesExitsOrHangsGivesOneLine)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5000));
    std::set<std::string> kept = {"in.wav"};
#ifdef TRISECT_MODULE
    // A truncated copy of a real module: the loader touches pages past its end.
    {
        // Both streams are binary and the file is cut at half its size, so the start of the module
        // is intact. The output stream is a temporary that closes at the end of its statement,
        // before the copy is loaded.
        std::ifstream whole(TRISECT_MODULE, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        std::ofstream(file("truncated.so"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        kept.insert("truncated.so");
    }
#endif
    struct Case {
        std::string command;
        std::string module;
        std::string message; // after the module's name
    };
    // The stage in each message follows from where the module misbehaves: its entry and effOpen
    // count as loading, processReplacing as processing. The same faults are tried through several
    // commands, as each has to guard its own calls into the module.
    const Case cases[] = {
        {"render", faulty("entry_crash"), "crashed (segmentation fault) while loading"},
        {"render", faulty("open_crash"), "crashed (segmentation fault) while loading"},
        {"render", faulty("process_crash"), "crashed (segmentation fault) while processing"},
        {"render", faulty("process_exit"), "called exit (status 3) while processing"},
        {"bench", faulty("process_exit"), "called exit (status 3) while processing"},
        {"render", faulty("entry_exit"), "called exit (status 0) while loading"},
        {"render", faulty("process_hang"), "did not answer within 1 s while processing (hung; stopped it)"},
        {"info", faulty("entry_crash"), "crashed (segmentation fault) while loading"},
        {"bench", faulty("process_crash"), "crashed (segmentation fault) while processing"},
        {"bench", faulty("process_hang"), "did not answer within 1 s while processing (hung; stopped it)"},
        {"state", faulty("entry_crash"), "crashed (segmentation fault) while loading"},
        {"state", faulty("open_crash"), "crashed (segmentation fault) while loading"},
        {"state", faulty("entry_exit"), "called exit (status 0) while loading"},
#ifdef TRISECT_MODULE
        {"render", file("truncated.so"), "crashed (bus error) while loading"},
        {"info", file("truncated.so"), "crashed (bus error) while loading"},
#endif
    };
    for (const auto& c : cases) {
        // The module's place differs between the commands: after --module for render, between
        // `save` and the file for state, and as the only argument for info and bench.
        std::vector<std::string> args = {c.command};
        if (c.command == "render")
            args.insert(args.end(), {file("in.wav"), file("out.wav"), "--module", c.module});
        else if (c.command == "state")
            args.insert(args.end(), {"save", c.module, file("out.fxp")});
        else
            args.push_back(c.module);
        if (c.command == "bench")
            args.insert(args.end(), {"--seconds", "0.1", "--rounds", "1"});
        // The hanging modules sleep for hours, so this limit is what ends those rows, and the
        // message must quote it as 1 s.
        args.insert(args.end(), {"--timeout", "1"});
        const std::string what = c.command + " " + c.module;
        // Under AddressSanitizer the crash must reach the parent as a signal.
        RunResult r = run(args, "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0");
        EXPECT_EQ(r.exitCode, 1) << what << ": trisect's own failure status, whatever the module's";
        // Removes the first line. Without any newline find returns npos, npos + 1 wraps to 0, and
        // nothing is erased, so the comparison below still sees the whole text.
        if (c.command == "bench") // its heading goes to standard error first
            r.err.erase(0, r.err.find('\n') + 1);
        // Compares the whole of standard error, so an extra line from the child process or the
        // loader fails the row.
        EXPECT_EQ(r.err, "trisect: '" + c.module + "' " + c.message + "\n") << what << ": " << describe(r);
        const auto stray = strayFiles(kept);
        EXPECT_TRUE(stray.empty()) << what << ": left behind " << (stray.empty() ? "" : stray[0]);
    }
}

// SIGTERM and SIGHUP end a render as Ctrl-C does, even with a module that
// does not return: no output and no part file, and 128 + the signal's number
// as the exit status, as a shell reports a program a signal ended.
TEST_F(TrisectCli, TermAndHupCleanUpAsInterruptDoes)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5000));
    // SIGTERM is 15 and SIGHUP is 1, so the statuses are 128 + 15 = 143 and 128 + 1 = 129.
    for (const auto& [sig, status] : {std::pair<std::string, std::string>{"TERM", "143"}, {"HUP", "129"}}) {
        // The shell starts trisect in the background, gives it half a second to reach the module's
        // endless sleep, sends the signal and waits for the end. The status goes to a file because
        // the shell's own status is that of the last echo.
        const std::string cmd =
            quote(TRISECT_EXE) + " render " + quote(file("in.wav")) + " " + quote(file("out.wav")) +
            " --module " + quote(faulty("process_hang")) + " >/dev/null 2>" + quote(file("err.txt")) +
            " </dev/null & p=$!; sleep 0.5; kill -" + sig + " $p; wait $p; echo $? >" + quote(file("rc.txt"));
        // Shows only that the script ran through; trisect's status is read from rc.txt, with the
        // newline that echo adds.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << sig;
        EXPECT_EQ(slurp(file("rc.txt")), status + "\n") << sig;
        EXPECT_EQ(slurp(file("err.txt")), "trisect: interrupted; no output written\n") << sig;
        // The helper files are removed before the folder is checked, so that whatever is still
        // there besides the input comes from trisect.
        fs::remove(file("rc.txt"));
        fs::remove(file("err.txt"));
        const auto stray = strayFiles({"in.wav"});
        EXPECT_TRUE(stray.empty()) << sig << ": left behind " << (stray.empty() ? "" : stray[0]);
    }
}

// NaN and infinite output: counted, the first one located, written as 0 in
// PCM; an error unless --allow-nonfinite.
TEST_F(TrisectCli, NonFiniteOutputIsCountedAndZeroedInPcm)
{
    const Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 9000);
    writeAudio(file("in.wav"), in);
    // The module's faults: -inf on the left below -0.5, NaN on the right above 0.5.
    std::size_t count = 0, firstFrame = 0, firstChannel = 0;
    // Works out from the input what the report must say. The scan goes frame by frame and left
    // before right, the order in which the first bad sample is defined. The frame counts from 0
    // and the channel from 1.
    for (std::size_t i = 0; i < in.frames(); ++i)
        for (std::size_t c = 0; c < 2; ++c) {
            const float v = in.samples[2 * i + c];
            if (c == 0 ? v < -0.5f : v > 0.5f) {
                if (count++ == 0) {
                    firstFrame = i;
                    firstChannel = c + 1;
                }
            }
        }
    // Guards the test itself: with no sample beyond 0.5 in the input the module would stay
    // harmless and the checks below would prove nothing.
    ASSERT_GT(count, 10u);
    const std::string where = std::to_string(count) +
                              " non-finite output samples (NaN or infinite), the first at frame " +
                              std::to_string(firstFrame) + ", channel " + std::to_string(firstChannel);
    struct Case {
        std::string format;
        bool allow;
        bool zeroed; // the bad samples are 0 in the file
    };
    // Without the option both formats must fail and leave no file. With it, PCM, which cannot hold
    // NaN or infinity, gets zeros, and float keeps the values as they are.
    const Case cases[] = {
        {"pcm16", false, false}, {"float", false, false}, {"pcm16", true, true}, {"float", true, false}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {
            "render", file("in.wav"), file("out.wav"), "--module", faulty("nonfinite"), "--format", c.format};
        if (c.allow)
            args.push_back("--allow-nonfinite");
        const std::string what = c.format + (c.allow ? " --allow-nonfinite" : "");
        const RunResult r = run(args);
        EXPECT_NE(r.err.find(where), std::string::npos) << what << ": " << describe(r);
        if (!c.allow) {
            EXPECT_NE(r.exitCode, 0) << what;
            EXPECT_FALSE(fs::exists(file("out.wav"))) << what;
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << what << ": " << describe(r);
        const Audio out = readAudio(file("out.wav"));
        ASSERT_EQ(out.frames(), in.frames()) << what;
        std::size_t bad = 0, zero = 0, finiteWrong = 0;
        for (std::size_t i = 0; i < in.samples.size(); ++i) {
            const float v = in.samples[i];
            // Interleaved stereo puts the left channel at even indices and the right at odd ones,
            // so the module's two conditions can be applied to a single index.
            const bool faulty = (i % 2 == 0) ? v < -0.5f : v > 0.5f;
            if (faulty) {
                bad += std::isfinite(out.samples[i]) ? 0u : 1u;
                zero += out.samples[i] == 0.0f ? 1u : 0u;
            } else {
                // The tolerance of 1e-4 is wider than a step of 16-bit audio (about 3e-5), so the
                // same check serves the PCM and the float file.
                finiteWrong += std::fabs(out.samples[i] - v) > 1e-4f ? 1u : 0u;
            }
        }
        // Each bad sample has to be exactly one of the two: all zero in PCM, all still non-finite
        // in float. The comparison with 0 is false for NaN, so the counts do not overlap.
        EXPECT_EQ(zero, c.zeroed ? count : 0u) << what;
        EXPECT_EQ(bad, c.zeroed ? 0u : count) << what;
        EXPECT_EQ(finiteWrong, 0u) << what;
        fs::remove(file("out.wav"));
    }
}

// An output that is silent while the input is not ends with a warning that
// names the likely cause.
TEST_F(TrisectCli, SilentOutputFromSoundWarns)
{
    writeAudio(file("in.wav"), makeSignal(48000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3000));
    // The module writes zeros but returns normally, so the render succeeds and only the warning
    // tells. The unusual block of 300 and the rate of 48000 Hz have to appear in it, which shows
    // that the text uses the values of this run.
    const RunResult r =
        run({"render", file("in.wav"), file("out.wav"), "--module", faulty("silent"), "--block", "300"});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_NE(r.err.find("warning: the output is entirely silent while the input is not; the plug-in "
                         "probably did not process at 48000 Hz or with blocks of 300 frames"),
              std::string::npos)
        << describe(r);
    // The counterpart: the same input through a module that passes sound must give no warning, nor
    // anything else on standard error.
    const RunResult pass = run({"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE});
    EXPECT_EQ(pass.err, "") << describe(pass);
}

// A module that reports its latency (audioMasterIOChanged) only once it
// processes: the render is aligned for the latency in force.
TEST_F(TrisectCli, LatencyReportedAfterProcessingStartsIsCompensated)
{
    // Quiet enough (peak -13 dBFS) for the limiter to leave it alone.
    Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 20000);
    // The signal stays within 0.9, so a quarter of it stays within 0.225, which is about -13 dB.
    for (float& v : in.samples)
        v *= 0.25f;
    writeAudio(file("in.wav"), in);
    struct Case {
        std::string module;
        int latency;
        double tolerance;
    };
    // The late module starts with an initial delay of 0 and changes it to 100 within its first
    // processing call. A render that trusted the value from loading would come out 100 frames
    // late; with a tolerance of 0 a single frame would show.
    std::vector<Case> cases = {{faulty("late_latency"), 100, 0.0}};
    std::string skipped;
    if (fs::exists(LSP_LIMITER))
        cases.push_back({LSP_LIMITER, 220, 1e-3});
    else
        skipped = std::string(LSP_LIMITER) + " is not installed (Debian package lsp-plugins-vst)";
    for (const auto& c : cases) {
        const RunResult r = run({"render", file("in.wav"), file("out.wav"), "--module", c.module});
        ASSERT_EQ(r.exitCode, 0) << c.module << ": " << describe(r);
        // The summary must give the latency in force at the end and the one it started from, so
        // both the figure and the change are checked.
        EXPECT_NE(
            r.out.find("latency " + std::to_string(c.latency) + " samples (compensated), changed from 0"),
            std::string::npos)
            << describe(r);
        expectSameAudio(in, readAudio(file("out.wav")), 1.0, c.tolerance, c.module);
    }
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

TEST_F(TrisectCli, DemoSignalWithDemo)
{
    const RunResult r = run({"render", "--demo", file("demo.wav"), "--module", DELAY_MODULE});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const Audio a = readAudio(file("demo.wav"));
    EXPECT_EQ(a.sampleRate, 44100);
    EXPECT_EQ(a.channels, 2);
    // Three seconds at 44100 Hz are 132300 frames.
    EXPECT_GE(a.frames(), static_cast<std::size_t>(3 * 44100)) << "a few seconds";
    double peak = 0;
    for (float v : a.samples)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    // The lower bound rules out a silent or very faint file, the upper one a file at full scale.
    EXPECT_GT(peak, 0.3);
    EXPECT_LT(peak, 1.0) << "the demo must not clip";
    EXPECT_NE(r.out.find("peak dBFS"), std::string::npos) << r.out;

    // Deterministic: a second render gives the same samples.
    ASSERT_EQ(run({"render", file("demo2.wav"), "--demo", "--module", DELAY_MODULE}).exitCode, 0);
    EXPECT_EQ(readAudio(file("demo2.wav")).samples, a.samples);
}

TEST_F(TrisectCli, InfoAndBenchOnTheProbe)
{
    const RunResult info = run({"info", DELAY_MODULE});
    ASSERT_EQ(info.exitCode, 0) << describe(info);
    // These come from the module's own answers: its name, ID, channels, second program and second
    // parameter, and the 37 frames it reports once it is switched on.
    for (const char* expected :
         {"DelayProbe", "Dly1", "2 in, 2 out", "Half", "Gain Reduction", "latency     37 samples"})
        EXPECT_NE(info.out.find(expected), std::string::npos) << "expected '" << expected << "' in:\n"
                                                              << info.out;

    // The same module is given twice, which makes the output's shape certain without knowing its
    // speed: one header and two lines. The first module is the reference for the ratios, so its
    // own is 1.000 on any machine.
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
    // libpng's simplified reading needs the version set before the first call. That call fills in
    // the width and height; the format chosen after it decides how the pixels are converted.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return 0;
    image.format = PNG_FORMAT_RGB;
    // The size depends on the format, so it can be taken only after the format is set: three bytes
    // per pixel for RGB.
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr))
        return 0;
    std::set<unsigned> colours;
    // Packs each pixel into one number to compare whole colours: red 1, green 2, blue 3 gives
    // 0x010203.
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
    // A file that cannot be read counts as 0 colours, and a window that was never drawn has very
    // few, so the bound of 16 below fails for both.
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_GT(distinctColours(file("zam.png")), 16u) << "the screenshot should show the drawn editor";
}

// Sends the window manager's close request (WM_DELETE_WINDOW) to a window.
bool requestClose(unsigned long window)
{
    // A connection of its own is enough, since window IDs hold for the whole X server and not just
    // for the program that made the window.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XEvent ev{};
    // The request is a client message of type WM_PROTOCOLS whose first value names
    // WM_DELETE_WINDOW. With format 32, Xlib takes the values as longs, whatever their size on the
    // machine.
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the editor. The result only says that the event could be sent, not that the
    // editor acted on it.
    const bool sent = XSendEvent(d, window, False, NoEventMask, &ev) != 0;
    // Waits until the server has handled the request before the connection is closed.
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
    // run() returns only after the command has ended, but this test has to act while the editor is
    // open, so it builds the command itself and reads from a pipe.
    cmd += quote(TRISECT_EXE);
    cmd += " editor ";
    cmd += quote(ZAM_MODULE);
    cmd += " --seconds 60";
    const auto start = std::chrono::steady_clock::now();
    std::FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // Blocks until the editor prints its first line, which gives the window's ID in hexadecimal.
    // If trisect ends without printing, fgets returns null and the steps that need the ID are left
    // out.
    const bool gotLine = std::fgets(line, sizeof line, pipe) != nullptr;
    unsigned long window = 0;
    const bool parsed = gotLine && std::sscanf(line, "editor window %lx", &window) == 1;
    const bool sent = parsed && requestClose(window);
    // Reads on until the editor closes its end of the pipe, so this loop is also the wait for the
    // window to go. Without it the pipe could be closed while trisect still writes.
    while (std::fgets(line, sizeof line, pipe)) {
    }
    // The assertions come after pclose, so that a failure does not leave the child process behind.
    const int status = pclose(pipe);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(parsed) << "first line should name the window, got: " << line;
    ASSERT_TRUE(sent);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // 30 s lies well between an answer to the request and the 60 s of --seconds; a run that ended
    // by the time limit cannot pass.
    EXPECT_LT(seconds, 30.0) << "the editor should close on the request, not at --seconds";
}

// A strict check of one JSON document (RFC 8259 grammar), so that a missing
// comma or an unescaped quote in the --json output fails a test.
class JsonCheck {
public:
    // Keeps a reference, so the text must outlive the object. The tests use it within one
    // expression, on a RunResult they still hold.
    explicit JsonCheck(const std::string& text) : s_(text) {}
    // Reads one value from the start and then requires the end of the text, so a second document
    // or stray output after the first is refused. An empty text fails too, as it holds no value.
    bool document()
    {
        blank();
        if (!value())
            return false;
        blank();
        return i_ == s_.size();
    }

private:
    // A newline counts as a blank here; whether the output is a single line is tested separately
    // by counting newlines.
    void blank()
    {
        while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_]))
            ++i_;
    }
    // Skips blanks and then takes one expected character. On failure only blanks have been passed,
    // so a caller can go on to try something else.
    bool eat(char c)
    {
        blank();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // Leaves the position unchanged when the word does not match. value() depends on this, as it
    // tries several words and then a number at the same place.
    bool word(const char* w)
    {
        const std::size_t n = std::strlen(w);
        if (s_.compare(i_, n, w) != 0)
            return false;
        i_ += n;
        return true;
    }
    // Walks up to the closing quote and fails at the end of the text if there is none. An escaped
    // quote does not end the string, because the escape takes both characters in one round.
    bool string()
    {
        if (!eat('"'))
            return false;
        while (i_ < s_.size() && s_[i_] != '"') {
            // Read as unsigned, so that the bytes of UTF-8 text, 0x80 and up, are not taken for
            // negative numbers and refused as control characters. A raw tab or newline inside a
            // string is refused.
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
        // strtod reads more than JSON allows, such as +1, .5 and nan. Looking at the first
        // character rules these out; nothing read at all leaves `end` at the start.
        if (end == start || std::strchr("+.", *start) || std::isalpha(static_cast<unsigned char>(*start)))
            return false;
        i_ += static_cast<std::size_t>(end - start);
        return true;
    }
    // The first character that is not blank decides the kind of value, so no step back is needed.
    // Objects and arrays call this method again for their contents.
    bool value()
    {
        blank();
        if (i_ >= s_.size())
            return false;
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            // The empty object is handled first, because the loop below requires a member. That
            // way a comma before the closing brace is an error: after the comma a string has to
            // follow.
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
            // As for objects, a value must follow each comma: [1,2] passes and [1,] fails.
            do {
                if (!value())
                    return false;
            } while (eat(','));
            return eat(']');
        }
        if (c == '"')
            return string();
        // The number comes last; the words before it leave the position alone when they do not
        // match.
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
    // Index and name reach the same parameter, and blanks around an index or a number are
    // accepted. @0.25 is the normalized value, so the gain is 2 * 0.25 = 0.5. The last row uses no
    // --set and must show the program instead.
    const Case cases[] = {
        {{"--set", "0=0.25x"}, 0.25, "set     0 Gain = 0.250 x"},
        {{"--set", " 0 =@0.25"}, 0.5, "set     0 Gain = 0.500 x"},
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
        // The summary has one equals sign per parameter set. Two settings of the same parameter
        // must give one line, and a run without --set none.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '='), c.options[0] == "--set" ? 1 : 0) << r.out;
    }
}

TEST_F(TrisectCli, StateFilesCarryTheSettingsToEveryCommand)
{
    const Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3000);
    writeAudio(file("in.wav"), in);
    // The extension chooses between a preset and a bank; both have to carry the gain.
    for (const char* name : {"quarter.fxp", "quarter.fxb"}) {
        const RunResult saved = run({"state", "save", DELAY_MODULE, file(name), "--set", "Gain=0.25x"});
        ASSERT_EQ(saved.exitCode, 0) << describe(saved);
        EXPECT_NE(saved.out.find("0 Gain = 0.250 x"), std::string::npos) << saved.out;

        // No --set is given here, so the gain of 0.25 can come only from the file.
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
        // The changed gain belongs to program 0, so bench still names "Unity". It prints this to
        // standard error, apart from its table on standard output.
        EXPECT_NE(bench.err.find("DelayProbe: program 0 \"Unity\""), std::string::npos) << bench.err;
    }
}

TEST_F(TrisectCli, JsonOutputIsOneValidDocument)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3000));
    // A name with a quote, a backslash, a tab and a byte that is not UTF-8
    // must come out escaped.
    const std::string odd = file("a \"b\\c\td\xff.wav");
    // The first and the last command are run again below by their index, so a new row belongs
    // between them only if those indices are changed as well.
    const std::vector<std::vector<std::string>> commands = {
        {"render", file("in.wav"), odd, "--module", DELAY_MODULE, "--json", "--set", "Gain=0.5x"},
        {"info", DELAY_MODULE, "--json", "--program", "Half"},
        {"bench", DELAY_MODULE, "--json", "--seconds", "0.05", "--rounds", "1", "--set", "0=0.5x"},
        // One document for the batch, the odd name among its files.
        {"render", file("in.wav"), odd, "--out-dir", file("batch"), "--module", DELAY_MODULE, "--json"},
    };
    for (const auto& args : commands) {
        const RunResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << args[0] << ": " << describe(r);
        EXPECT_TRUE(JsonCheck(r.out).document()) << args[0] << " --json gave:\n" << r.out;
        // A single newline, at the end, means that the whole document stands on one line and can
        // be read by a program line by line.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    // OUT exists by now from the run in the loop. Replacing it is allowed, because it is a render
    // of trisect's own.
    const RunResult r = run(commands[0]);
    EXPECT_NE(r.out.find("a \\\"b\\\\c\\td\\ufffd.wav"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"latency\":37"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"display\":\"0.500\""), std::string::npos) << r.out;
    // Runs the batch a second time over its own earlier renders. The counts must cover both
    // inputs, and the file with the odd name must be escaped in the list as well.
    const RunResult batch = run(commands[3]);
    EXPECT_NE(batch.out.find("\"files\":2,\"rendered\":2,\"failed\":0,\"renders\":[{\"output\":"),
              std::string::npos)
        << batch.out;
    EXPECT_NE(batch.out.find("a \\\"b\\\\c\\td\\ufffd.wav\",\"input\":"), std::string::npos) << batch.out;
}

TEST_F(TrisectCli, EveryCommandHasItsHelpAndEveryOptionIsDocumented)
{
    struct Case {
        std::string command;
        std::vector<std::string> options;
    };
    // An option listed here is checked three ways below: in the command's help, in the README and
    // by the command itself. A new option is covered once it is added to its row.
    const Case cases[] = {
        {"info",
         {"--sr", "--block", "--state", "--program", "--set", "--clamp", "--json", "--quiet", "--verbose"}},
        {"render",
         {"--state", "--program", "--set", "--clamp", "--block", "--module", "--format", "--json", "--demo",
          "--no-clobber", "--quiet"}},
        {"bench",
         {"--sr", "--block", "--seconds", "--rounds", "--module", "--state", "--program", "--set", "--clamp",
          "--json", "--verbose"}},
        {"editor",
         {"--state", "--program", "--set", "--clamp", "--screenshot", "--seconds", "--save-state", "-q"}},
        {"state", {"--state", "--program", "--set", "--clamp", "--timeout", "-v"}},
        {"validate", {"--strictness", "--only", "--seconds", "--seed", "--module", "--json", "--quiet"}},
    };
    const std::string readme = slurp(README_FILE);
    const RunResult all = run({"--help"});
    ASSERT_EQ(all.exitCode, 0);
    EXPECT_EQ(run({"help"}).out, all.out);
    // Options several commands take are described once.
    for (const char* once :
         {"a preset (.fxp) or bank (.fxb) file to load first", "--clamp     ", "--quiet  "})
        EXPECT_EQ(all.out.find(once), all.out.rfind(once)) << "'" << once << "' more than once in:\n"
                                                           << all.out;
    for (const auto& c : cases) {
        const RunResult help = run({c.command, "--help"});
        ASSERT_EQ(help.exitCode, 0) << c.command;
        EXPECT_EQ(run({"help", c.command}).out, help.out) << c.command;
        // The space after the command's name keeps a longer word that begins the same way from
        // matching.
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
            // The module does not exist and an option that needs a value gets none, so the run has
            // to fail. What counts is the reason: any error but "unknown option" shows that the
            // command knows it.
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
    // Two dots are what three numbers need.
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
    // Multiplies the left channel of the input with that of the output at each shift and keeps the
    // shift with the largest sum. The sum peaks where the two line up, even though the plug-in
    // changes the sound, so an output that is 10 frames late would give 10.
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
    // The module has 20 parameters, numbered 0 to 19, so 25 names none. For a parameter that shows
    // words the message has to list those words, not a range of numbers.
    const Bad bad[] = {
        {"LowRatio=abc",
         "bad value 'abc' for parameter 6 'LowRatio': the plug-in does not read it; give a number"},
        {"LowRatio=nan", "bad value 'nan' for parameter 6 'LowRatio'"},
        {"Solo=yes", "bad value 'yes' for parameter 0 'Solo': the plug-in does not read it; give Off or On, "
                     "or a normalized "
                     "host value such as --set 0=@0.5"},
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
    // The first row compresses hard in the low and middle bands. In the second a ratio of 1 in all
    // three bands must leave the level alone, which shows that the figure is measured and not just
    // some fixed number.
    const Case cases[] = {
        {{"--set", "LowThreshold=-30", "--set", "LowRatio=8", "--set", "MidThreshold=-30", "--set",
          "MidRatio=8"},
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
        // 27 is the length of the key searched for above, so the reading starts right at the
        // number.
        const double low = std::strtod(r.out.c_str() + at + 27, nullptr);
        // A tone 20 dB over the threshold at 8:1 would come down by 20 * (1 - 1/8) = 17.5 dB once
        // settled; the bound of 6 dB leaves room for the attack and for how the figure is
        // measured.
        if (c.compressed)
            EXPECT_LT(low, -6.0) << "a tone 20 dB over the threshold at 8:1:\n" << r.out;
        else
            EXPECT_GT(low, -0.1) << "ratio 1 reduces nothing:\n" << r.out;
    }
}

// Trisect's latency depends on the sample rate, not on the block size; info
// reports it with the rate alone, and render compensates the same figure.
TEST_F(TrisectCli, TrisectInfoReportsLatencyAtTheGivenRate)
{
    // Works for both commands: atoi skips blanks, so the columns of info ("latency     37") and
    // the summary of render ("latency 37") read the same. A missing line gives -1, which fails the
    // checks on the value.
    auto latencyOf = [&](const std::vector<std::string>& args) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, 0) << describe(r);
        const auto at = r.out.find("latency ");
        return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + 8);
    };
    const int at44 = latencyOf({"info", TRISECT_MODULE});
    const int at96 = latencyOf({"info", TRISECT_MODULE, "--sr", "96000"});
    // More than 0, so that the comparisons below are not between values that were never reported.
    EXPECT_GT(at44, 0);
    EXPECT_NE(at96, at44) << "the latency depends on the rate";
    for (const char* block : {"1", "256", "4096"})
        EXPECT_EQ(latencyOf({"info", TRISECT_MODULE, "--sr", "96000", "--block", block}), at96)
            << "the latency does not depend on the block size (block " << block << ")";
    const RunResult info = run({"info", TRISECT_MODULE, "--sr", "96000", "--block", "256"});
    EXPECT_NE(info.out.find("latency     " + std::to_string(at96) + " samples at 96000 Hz\n"),
              std::string::npos)
        << info.out;
    writeAudio(file("in.wav"), makeSignal(96000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4000));
    // render gives no rate of its own; it takes the 96000 Hz of the input file, so its latency
    // must equal what info says for that rate.
    const int rendered =
        latencyOf({"render", file("in.wav"), file("out.wav"), "--module", TRISECT_MODULE, "--block", "256"});
    EXPECT_EQ(rendered, at96) << "render and info agree at the same rate";
}
// A state saved with `state save` renders as the same settings given by
// hand, bit for bit: a preset and a bank, at the first program and at another
// (typed values between the parameters' steps included).
TEST_F(TrisectCli, TrisectStateFilesRenderAsTheSameSettingsByHand)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 30000));
    const std::vector<std::string> sets = {
        "--set", "LowThreshold=-31.2345",  "--set", "LowAttack=7.777",       "--set", "MidRatio=5.55555",
        "--set", "MidRelease=222.222",     "--set", "CrossoverFreq1=234.56", "--set", "CrossoverFreq2=3456.7",
        "--set", "HighThreshold=-40.0001", "--set", "HighMakeUp=1.2345",     "--set", "MakeUp=2.3456"};
    // Renders to float, so that rounding to an integer format cannot hide a small difference
    // between two renders.
    auto render = [&](const std::string& out, std::vector<std::string> options) {
        std::vector<std::string> args = {"render",       file("in.wav"), file(out), "--module",
                                         TRISECT_MODULE, "--format",     "float"};
        args.insert(args.end(), options.begin(), options.end());
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, 0) << describe(r);
        return readAudio(file(out));
    };
    struct Case {
        const char* name;
        std::vector<std::string> program; // the program the settings are made at
    };
    // The first two cases stay at the program the plug-in starts with. The third makes its changes
    // at another one, so the file has to bring back the program as well as the values.
    const Case cases[] = {{"preset.fxp", {}}, {"bank.fxb", {}}, {"vocal.fxb", {"--program", "Vocal"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> settings = c.program;
        settings.insert(settings.end(), sets.begin(), sets.end());
        const Audio byHand = render("by-hand.wav", settings);
        std::vector<std::string> save = {"state", "save", TRISECT_MODULE, file(c.name)};
        save.insert(save.end(), settings.begin(), settings.end());
        const RunResult saved = run(save);
        ASSERT_EQ(saved.exitCode, 0) << describe(saved);
        // Only the state file is given, without --program or --set, so whatever matches the render
        // by hand has come from the file.
        const Audio loaded = render("loaded.wav", {"--state", file(c.name)});
        ASSERT_EQ(loaded.samples.size(), byHand.samples.size());
        std::size_t differ = 0, first = 0;
        // Compares the bits rather than the values, so that 0 and -0 count as different. The
        // counter goes up at each difference, and the index is kept only for the first.
        for (std::size_t i = 0; i < byHand.samples.size(); ++i)
            if (std::memcmp(&loaded.samples[i], &byHand.samples[i], sizeof(float)) != 0 && differ++ == 0)
                first = i;
        EXPECT_EQ(differ, 0u) << "from sample " << first << ": " << loaded.samples[first] << " instead of "
                              << byHand.samples[first];
        // Renders the program without the settings. If this were the same as the render by hand,
        // the equality above would prove nothing about the saved values.
        const Audio plain = render("plain.wav", c.program);
        EXPECT_NE(plain.samples, byHand.samples) << "the settings must change the sound";
    }
}

#if TRISECT_MODULE_HAS_EDITOR
TEST_F(TrisectCli, EditorSavesTheStateOnExit)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    // The editor closes by itself after half a second and must then write the bank. The variable
    // for the leak checker names a list of known leaks to ignore.
    const RunResult r = run({"editor", TRISECT_MODULE, "--set", "LowRatio=4", "--program", "Vocal",
                             "--seconds", "0.5", "--save-state", file("session.fxb")},
                            "LSAN_OPTIONS=suppressions=" + quote(LSAN_SUPPRESSIONS));
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_NE(r.out.find("state saved to"), std::string::npos) << r.out;
    const RunResult info = run({"info", TRISECT_MODULE, "--state", file("session.fxb")});
    ASSERT_EQ(info.exitCode, 0) << describe(info);
    // The star marks the current program. Both it and the ratio must be found, so the file holds
    // the chosen program together with the change made to it.
    EXPECT_NE(info.out.find(" 4* Vocal"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("LowRatio                 4.00"), std::string::npos) << info.out;
}
#endif
#endif

} // namespace

namespace files {

// Reads at most n bytes and cuts the string to what was really read, so a shorter file gives a
// shorter string and not one filled with zeros.
std::string head(const fs::path& p, std::size_t n)
{
    std::ifstream f(p, std::ios::binary);
    std::string s(n, '\0');
    f.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(f.gcount()));
    return s;
}

// Asks libsndfile whether this combination of container and sample format can be written, as
// support for some formats depends on how the library was built.
bool canWrite(int format, int channels = 2)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = 44100;
    return sf_format_check(&info) != 0;
}

} // namespace files

TEST_F(TrisectCli, OutputExtensionDecidesTheFileType)
{
    struct Case {
        std::string name;
        int inputSubtype;
        int expected; // container and sample format read back
        bool lossless;
        // The default applies to the rows that leave it out; only the Opus row needs another rate.
        int sampleRate = 44100;
    };
    // The extension decides the container, in capitals too, and the sample format follows the
    // input where the container can hold it. Float into FLAC becomes 24-bit. `lossless` is false
    // for that row and for the compressing formats, whose samples are not compared, only their
    // length.
    const Case cases[] = {
        {"out.wav", SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
        {"out.flac", SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true},
        {"OUT.FLAC", SF_FORMAT_PCM_24, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, true},
        {"out.flac", SF_FORMAT_FLOAT, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, false}, // FLAC has no float
        {"out.aiff", SF_FORMAT_PCM_16, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, true},
        {"out.aif", SF_FORMAT_FLOAT, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, true},
        {"out.w64", SF_FORMAT_PCM_24, SF_FORMAT_W64 | SF_FORMAT_PCM_24, true},
        {"out.caf", SF_FORMAT_FLOAT, SF_FORMAT_CAF | SF_FORMAT_FLOAT, true},
        {"out.au", SF_FORMAT_PCM_16, SF_FORMAT_AU | SF_FORMAT_PCM_16, true},
        {"out.ogg", SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
        {"out.mp3", SF_FORMAT_PCM_16, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, false},
        {"out.opus", SF_FORMAT_FLOAT, SF_FORMAT_OGG | SF_FORMAT_OPUS, false,
         48000}, // Opus takes 48 kHz, not 44.1
    };
    for (const auto& c : cases) {
        // A library without one of the formats is a failure and not a skip, so that a poorer build
        // does not pass unnoticed.
        if (!files::canWrite(c.expected)) {
            ADD_FAILURE() << "this libsndfile cannot write " << c.name << "; the case needs it";
            continue;
        }
        const std::string what = c.name + " from subtype " + std::to_string(c.inputSubtype);
        const Audio in = makeSignal(c.sampleRate, 2, SF_FORMAT_WAV | c.inputSubtype, 4000);
        writeAudio(file("in.wav"), in);
        const RunResult r = run({"render", file("in.wav"), file(c.name), "--module", DELAY_MODULE});
        ASSERT_EQ(r.exitCode, 0) << what << ": " << describe(r);
        const Audio out = readAudio(file(c.name));
        EXPECT_EQ(out.format, c.expected) << what;
        EXPECT_EQ(out.frames(), in.frames()) << what << ": length must be kept";
        // 1e-9 is far below one step of 24-bit audio (about 1.2e-7), so this asks for equal
        // samples. They are compared with the input as read back, which is already rounded to its
        // own format.
        if (c.lossless)
            expectSameAudio(readAudio(file("in.wav")), out, 1.0, 1e-9, what);
        fs::remove(file(c.name));
        EXPECT_TRUE(strayFiles({"in.wav"}).empty()) << what;
    }
}

TEST_F(TrisectCli, WavOutputIsPlainRiffAndStreamsTooWhenSmall)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3000));
    ASSERT_EQ(run({"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE}).exitCode, 0);
    // The first 12 bytes of a WAV file are "RIFF", a size of four bytes and "WAVE".
    const std::string h = files::head(file("out.wav"), 12);
    EXPECT_EQ(h.substr(0, 4), "RIFF");
    EXPECT_EQ(h.substr(8, 4), "WAVE");

    // From a pipe the length is not known beforehand: the file starts as RF64
    // and is turned back into RIFF/WAVE at close (libsndfile's downgrade).
    const std::string cmd = "cat " + quote(file("in.wav")) + " | " + quote(TRISECT_EXE) + " render - " +
                            quote(file("piped.wav")) + " --module " + quote(DELAY_MODULE) +
                            " >/dev/null 2>&1";
    // A pipeline's status is that of its last command, here trisect, so a failed render is seen.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string p = files::head(file("piped.wav"), 12);
    EXPECT_EQ(p.substr(0, 4), "RIFF");
    EXPECT_EQ(p.substr(8, 4), "WAVE");
    // The input is 24-bit, and one step of that format is allowed.
    expectSameAudio(readAudio(file("in.wav")), readAudio(file("piped.wav")), 1.0, 1.0 / 8388607,
                    "from a pipe");
}

TEST_F(TrisectCli, StandardInputAndOutput)
{
    writeAudio(file("in.wav"), makeSignal(48000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6000));
    struct Case {
        std::string command; // IN and OUT as the shell sees them
        bool summaryOnStderr;
    };
    const std::string exe = quote(TRISECT_EXE), mod = " --module " + quote(DELAY_MODULE);
    const std::string inQ = quote(file("in.wav")), outQ = quote(file("out.wav"));
    // The rows cover files and pipes on both sides. Where OUT is standard output, the summary must
    // go to standard error, since it would otherwise end up in the middle of the audio.
    const Case cases[] = {
        {exe + " render - - " + mod + " <" + inQ + " >" + outQ, true},
        {"cat " + inQ + " | " + exe + " render - - " + mod + " | cat >" + outQ, true},
        {exe + " render " + inQ + " - " + mod + " | cat >" + outQ, true},
        {"cat " + inQ + " | " + exe + " render - " + outQ + mod, false},
    };
    for (const auto& c : cases) {
        // The braces join the pipeline into one command, so that the redirection of standard error
        // covers all of its parts. For a named OUT the summary is caught from standard output in a
        // file of its own.
        const std::string cmd = "{ " + c.command + (c.summaryOnStderr ? "" : " >" + quote(file("sum.txt"))) +
                                "; } 2>" + quote(file("err.txt"));
        // In the rows that end in cat this status is that of cat. A failure of trisect shows in
        // the summary and in the audio below.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << c.command << ": " << slurp(file("err.txt"));
        const std::string summary = slurp(file(c.summaryOnStderr ? "err.txt" : "sum.txt"));
        EXPECT_NE(summary.find("rendered"), std::string::npos) << c.command << ": " << summary;
        const Audio out = readAudio(file("out.wav"));
        EXPECT_EQ(out.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16) << c.command;
        expectSameAudio(readAudio(file("in.wav")), out, 1.0, 0.0, c.command);
        fs::remove(file("out.wav"));
    }

    // A stream that ends before its header's length: rendered as far as it
    // goes, with a warning. One whose header leaves the length open (all
    // ones, or sox's 0x7ffff000) is no shortfall.
    std::string bytes = slurp(file("in.wav"));
    // The data chunk is found by its name, because the position depends on what the library writes
    // before it.
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    struct Stream {
        std::uint32_t dataSize; // 0: as written
        std::size_t keepFrames;
        bool warns;
    };
    // In the first row the header promises 6000 frames and 2500 come, which needs a warning. In
    // the others the size only says that the length is unknown, so what arrives is taken as the
    // whole, cut short or not.
    for (const Stream& st :
         {Stream{0, 2500, true}, Stream{0xFFFFFFFFu, 2500, false}, Stream{0x7ffff000u, 6000, false}}) {
        // The 8 bytes are the chunk's name and size, and a frame is 4 bytes, two channels of 16
        // bits. 2500 frames are 10000 bytes after that header.
        std::string cut = bytes.substr(0, data + 8 + 4 * st.keepFrames);
        // The size is stored lowest byte first: 0x7ffff000 becomes 00 f0 ff 7f. 0 leaves the size
        // as it was written.
        if (st.dataSize != 0)
            for (int b = 0; b < 4; ++b)
                cut[data + 4 + static_cast<std::size_t>(b)] =
                    static_cast<char>((st.dataSize >> (8 * b)) & 0xff);
        std::ofstream(file("cut.wav"), std::ios::binary) << cut;
        const std::string cmd = "cat " + quote(file("cut.wav")) + " | " + exe + " render - " + outQ + mod +
                                " >/dev/null 2>" + quote(file("err.txt"));
        const std::string what =
            "data size " + std::to_string(st.dataSize) + ", " + std::to_string(st.keepFrames) + " frames";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << what << ": " << slurp(file("err.txt"));
        // Compares two truth values, so a missing warning and a needless one both fail.
        EXPECT_EQ(slurp(file("err.txt")).find("truncated") != std::string::npos, st.warns)
            << what << ": " << slurp(file("err.txt"));
        EXPECT_EQ(readAudio(file("out.wav")).frames(), st.keepFrames) << what;
    }
}

TEST_F(TrisectCli, StereoThroughAMonoPlugInIsDualMono)
{
    const Audio stereo = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4000);
    const Audio mono = makeSignal(44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4000);
    writeAudio(file("stereo.wav"), stereo);
    writeAudio(file("mono.wav"), mono);
    struct Case {
        std::string in;
        const Audio* audio;
        bool dual;
    };
    // The stereo file needs two instances of the one-channel module and the summary has to say so;
    // the mono file needs one and must not mention it. The two channels differ, so a copy of the
    // left in both would not pass the comparison.
    for (const Case& c : {Case{"stereo.wav", &stereo, true}, Case{"mono.wav", &mono, false}}) {
        const RunResult r =
            run({"render", file(c.in), file("out.wav"), "--module", MONO_DELAY_MODULE, "--program", "Half"});
        ASSERT_EQ(r.exitCode, 0) << c.in << ": " << describe(r);
        // Both channels delayed and compensated alike, each with the program's gain.
        expectSameAudio(*c.audio, readAudio(file("out.wav")), 0.5, 1e-7, c.in);
        EXPECT_EQ(r.out.find("dual mono") != std::string::npos, c.dual) << c.in << ": " << r.out;
    }
}

TEST_F(TrisectCli, StereoThroughDebiansMonoLspPlugIn)
{
    // A mono LSP module (scripts/install-deps installs lsp-plugins-vst).
    const fs::path lsp = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";
    if (!fs::exists(lsp))
        GTEST_SKIP() << lsp << " is not installed (Debian package lsp-plugins-vst)";
    const Audio in = makeSignal(48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 24000);
    writeAudio(file("in.wav"), in);
    // The module leaks at exit; leak checking stays on for everything else.
    const RunResult r = run({"render", file("in.wav"), file("out.wav"), "--module", lsp.string()},
                            "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\"");
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_NE(r.out.find("dual mono"), std::string::npos) << r.out;
    const Audio out = readAudio(file("out.wav"));
    ASSERT_EQ(out.frames(), in.frames());
    // The right channel is the right channel's own render, not a copy of the left.
    double left = 0, right = 0, rightFromLeft = 0;
    // Adds up how far each output channel is from the inputs. The plug-in may change the sound, so
    // no exact values are expected; the right output only has to be nearer to the right input than
    // to the left one.
    for (std::size_t i = 0; i < out.frames(); ++i) {
        left += std::fabs(out.samples[2 * i] - in.samples[2 * i]);
        right += std::fabs(out.samples[2 * i + 1] - in.samples[2 * i + 1]);
        rightFromLeft += std::fabs(out.samples[2 * i + 1] - in.samples[2 * i]);
    }
    EXPECT_LT(right, rightFromLeft) << "the right channel must come from the right input";
}

TEST_F(TrisectCli, SmallFileFaults)
{
    // Each row: a file made here, rendered; the exit, what stderr says, and
    // the output's length and sample format.
    struct Case {
        std::string what;
        std::string in;  // written by `make`
        std::string out; // file name of OUT
        std::function<void(const fs::path&)> make;
        bool ok;
        std::string err;    // part of standard error
        std::size_t frames; // of the output, when ok
        int subtype;        // of the output, when ok
    };
    // Returns a function that writes a file with these values. They are copied into it because it
    // is called later, in the loop, after the folder has been emptied.
    const auto pcm = [](int format, int channels, int rate, std::size_t frames) {
        return [=](const fs::path& p) { writeAudio(p, makeSignal(rate, channels, format, frames)); };
    };
    // Common Linux file systems allow 255 bytes in a name, so there are only 6 left. A temporary
    // name made by adding more than that to OUT could not be created.
    const std::string longName = std::string(245, 'n') + ".wav"; // 249 characters
    const Case cases[] = {
        {"a 0-frame input is refused", "empty.wav", "out.wav",
         pcm(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0), false, "no audio", 0, 0},
        {"a truncated WAV warns and renders what it holds", "cut.wav", "out.wav",
         [&](const fs::path& p) {
             // Writes a whole file and keeps the 44 bytes of a plain WAV header and 4000 frames of
             // 4 bytes each. The header still says 10000 frames, which is what the warning is
             // about.
             writeAudio(file("whole.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 10000));
             const std::string all = slurp(file("whole.wav"));
             std::ofstream(p, std::ios::binary) << all.substr(0, 44 + 4 * 4000);
             fs::remove(file("whole.wav"));
         },
         true, "truncated", 4000, SF_FORMAT_PCM_16},
        {"IMA ADPCM input writes PCM of the same length", "ima.wav", "out.wav",
         [&](const fs::path& p) {
             // libsndfile's IMA ADPCM writer puts a wrong length in the fact
             // chunk; other writers put the true one.
             writeAudio(p, makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 3001));
             // The count of frames follows the name and size of the fact chunk, so it stands 8
             // bytes after its start, lowest byte first. Writing 3001 there gives the reader the
             // true length.
             std::string bytes = slurp(p);
             const auto fact = bytes.find("fact");
             ASSERT_NE(fact, std::string::npos);
             const std::uint32_t frames = 3001;
             for (int b = 0; b < 4; ++b)
                 bytes[fact + 8 + static_cast<std::size_t>(b)] =
                     static_cast<char>((frames >> (8 * b)) & 0xff);
             std::ofstream(p, std::ios::binary) << bytes;
         },
         true, "", 3001, SF_FORMAT_PCM_16},
        {"MS ADPCM input writes PCM of the same length", "ms.wav", "out.wav",
         pcm(SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1, 44100, 2999), true, "", 2999, SF_FORMAT_PCM_16},
        {"GSM input writes PCM of the same length", "gsm.wav", "out.wav",
         pcm(SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000, 1234), true, "", 1234, SF_FORMAT_PCM_16},
        {"a 249-character OUT name", "in.wav", longName, pcm(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 500),
         true, "", 500, SF_FORMAT_PCM_16},
        {"an extension libsndfile cannot write", "in.wav", "out.mp4",
         pcm(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 500), false, "extension '.mp4'", 0, 0},
        {"a sample format the file type cannot take", "in.wav", "out.flac",
         pcm(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 500), false, "FLAC takes pcm16, pcm24", 0, 0},
    };
    for (const auto& c : cases) {
        // Each row starts in an empty folder, so the files of a row before it cannot be taken for
        // its own leftovers.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file(c.in));
        // An earlier OUT that a failure must leave as it was.
        std::ofstream(file(c.out)) << "earlier";
        std::vector<std::string> args = {"render", file(c.in), file(c.out), "--module", DELAY_MODULE};
        // The option is chosen by words in the row's description, so rewording that row would run
        // it without --format float and change what it tests.
        if (c.what.find("sample format") != std::string::npos)
            args.insert(args.end(), {"--format", "float"});
        const RunResult r = run(args);
        // Only success or failure is compared here, not the exact status.
        EXPECT_EQ(r.exitCode == 0, c.ok) << c.what << ": " << describe(r);
        if (!c.err.empty())
            EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
        else
            EXPECT_EQ(r.err, "") << c.what;
        if (c.ok) {
            const Audio out = readAudio(file(c.out));
            EXPECT_EQ(out.frames(), c.frames) << c.what;
            EXPECT_EQ(out.format & SF_FORMAT_SUBMASK, c.subtype) << c.what;
        } else {
            // A failed render must not touch an existing OUT, not even to empty it. The old
            // content is plain text and not audio, so the rows that succeed are allowed to replace
            // it.
            EXPECT_EQ(slurp(file(c.out)), "earlier") << c.what << ": OUT must be left as it was";
        }
        EXPECT_TRUE(strayFiles({c.in, c.out}).empty()) << c.what;
    }
}

TEST_F(TrisectCli, LengthsPastFourGiB)
{
    // Through the executable without writing gigabytes: a one-frame input and
    // a tail that makes the output 10 GiB, for file types that cannot hold it
    // (refused before rendering).
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1));
    for (const std::string out : {"out.aiff", "-"}) {
        // 30000 s at 44100 Hz are 1.323 billion frames, and at 8 bytes each about 10.6 billion
        // bytes. The refusal comes before any rendering, so the test needs neither the time nor
        // the disk space.
        const RunResult r = run({"render", file("in.wav"), out == "-" ? out : file(out).string(), "--module",
                                 DELAY_MODULE, "--tail", "30000"});
        EXPECT_NE(r.exitCode, 0) << out;
        EXPECT_NE(r.err.find("4 GiB"), std::string::npos) << out << ": " << r.err;
        EXPECT_TRUE(strayFiles({"in.wav"}).empty()) << out;
    }
    // The file format chosen for a length: WAV up to its 4 GiB, RF64 past it;
    // containers with 32-bit sizes refuse.
    struct Case {
        std::string out;
        std::size_t frames;
        int expected; // 0: refused
    };
    // A stereo float frame has 8 bytes, so this many frames, 536,870,912, fill 4 GiB exactly,
    // before any header.
    const std::size_t fourGiBStereoFloat = (std::size_t{1} << 32) / 8;
    const int in = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // The row just below the limit is 2^20 frames, or 8 MiB, short of it. 6000 s at 96000 Hz are
    // 576 million frames, about 4.6 billion bytes, and so past it. W64 and CAF have 64-bit sizes
    // and stay what they are; standard output cannot be turned into another file type afterwards
    // and is refused like AIFF.
    const Case cases[] = {
        {"a.wav", 1000, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"a.wav", fourGiBStereoFloat - (1 << 20), SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"a.wav", fourGiBStereoFloat, SF_FORMAT_RF64 | SF_FORMAT_FLOAT},
        {"a.wav", std::size_t{6000} * 96000, SF_FORMAT_RF64 | SF_FORMAT_FLOAT},
        {"a.w64", std::size_t{6000} * 96000, SF_FORMAT_W64 | SF_FORMAT_FLOAT},
        {"a.caf", std::size_t{6000} * 96000, SF_FORMAT_CAF | SF_FORMAT_FLOAT},
        {"a.aiff", 1000, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        {"a.aiff", fourGiBStereoFloat, 0},
        {"-", fourGiBStereoFloat, 0},
    };
    for (const auto& c : cases) {
        const std::string what = c.out + ", " + std::to_string(c.frames) + " frames";
        // 0 stands for a refusal: when outputFormat throws, the value is left as it is and matches
        // the rows that expect none.
        int got = 0;
        try {
            got = cli::outputFormat(c.out, in, 0, 2, 96000, c.frames);
        } catch (const cli::CliError& e) {
            EXPECT_NE(std::string(e.what()).find("4 GiB"), std::string::npos) << what << ": " << e.what();
        }
        EXPECT_EQ(got, c.expected) << what;
    }
}

TEST_F(TrisectCli, TailRendersPastTheInputsEnd)
{
    const Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2000);
    writeAudio(file("in.wav"), in);
    const RunResult r =
        run({"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE, "--tail", "0.5"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_NE(r.out.find("+ 0.50 s tail"), std::string::npos) << r.out;
    const Audio out = readAudio(file("out.wav"));
    // Half a second at 44100 Hz is 22050 frames.
    ASSERT_EQ(out.frames(), in.frames() + 22050) << "longer by the tail";
    Audio head = out;
    // Cuts the copy back to the input's length, since expectSameAudio requires equal lengths.
    head.samples.resize(in.samples.size());
    expectSameAudio(in, head, 1.0, 0.0, "before the tail: aligned as without it");
    // The module only delays, and its 37 frames are already made up for, so what follows the input
    // is silence. The index counts samples of both channels; half of it is the frame.
    for (std::size_t i = in.samples.size(); i < out.samples.size(); ++i)
        ASSERT_EQ(out.samples[i], 0.0f) << "the delay has nothing left to give at " << i / 2;
}

TEST_F(TrisectCli, BatchRendersEveryFileAndReportsFailures)
{
    const int subtypes[] = {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_FLOAT, SF_FORMAT_PCM_16};
    std::vector<std::string> inputs;
    // The inputs differ in format, in channels (1, 2, 1, 2) and in length (3000 to 3300 frames),
    // so settings carried over from one file to the next would show.
    for (int i = 0; i < 4; ++i) {
        inputs.push_back(file("in" + std::to_string(i) + ".wav"));
        writeAudio(inputs.back(), makeSignal(44100, 1 + i % 2, SF_FORMAT_WAV | subtypes[i], 3000 + 100 * i));
    }
    std::ofstream(file("bad.wav")) << "not audio\n";
    // The bad file goes in the middle, third of five, so the files after it show that the batch
    // goes on after a failure.
    inputs.insert(inputs.begin() + 2, file("bad.wav"));
    // One job and several have to give the same files and the same report.
    for (const char* jobs : {"1", "3"}) {
        std::vector<std::string> args = {"render"};
        args.insert(args.end(), inputs.begin(), inputs.end());
        args.insert(args.end(),
                    {"--out-dir", file("out").string(), "--jobs", jobs, "--module", DELAY_MODULE});
        const RunResult r = run(args);
        EXPECT_NE(r.exitCode, 0) << "--jobs " << jobs << ": a failed file fails the batch";
        // Standard output has a line for each of the four good files; the bad one is reported on
        // standard error instead.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << "one line per rendered file:\n"
                                                                   << r.out;
        EXPECT_NE(r.err.find("bad.wav: cannot read"), std::string::npos) << r.err;
        for (int i = 0; i < 4; ++i) {
            const std::string name = "in" + std::to_string(i) + ".wav";
            EXPECT_NE(r.out.find(name), std::string::npos) << r.out;
            expectSameAudio(readAudio(file(name)), readAudio(file("out") / name), 1.0, 0.0, name);
        }
        EXPECT_FALSE(fs::exists(file("out") / "bad.wav"));
        // Removed so that the next round makes its files anew and does not find the old ones.
        fs::remove_all(file("out"));
    }
    // --json: one document, the failure in it with its message.
    {
        std::vector<std::string> args = {"render"};
        args.insert(args.end(), inputs.begin(), inputs.end());
        args.insert(args.end(),
                    {"--out-dir", file("out").string(), "--jobs", "2", "--module", DELAY_MODULE, "--json"});
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, 1) << describe(r);
        EXPECT_TRUE(JsonCheck(r.out).document()) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        // The batch still gives a full document when a file fails: 4 rendered and 1 failed make
        // the 5 named.
        EXPECT_NE(r.out.find("\"files\":5,\"rendered\":4,\"failed\":1,"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"failures\":[{\"input\":\"" + file("bad.wav").string() + "\",\"output\":\"" +
                             (file("out") / "bad.wav").string() + "\",\"error\":\"cannot read"),
                  std::string::npos)
            << r.out;
        // In the order of the inputs, whichever job finished first.
        std::size_t at = 0;
        for (int i = 0; i < 4; ++i) {
            at = r.out.find("\"input\":\"" + inputs[i < 2 ? i : i + 1] + "\"", at);
            EXPECT_NE(at, std::string::npos) << "input " << i << " in order: " << r.out;
        }
        fs::remove_all(file("out"));
    }
    // Names settled before anything is rendered: two inputs of one name, and
    // an input that would be replaced by its own render.
    fs::create_directories(file("sub"));
    writeAudio(file("sub") / "in0.wav", makeSignal(44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 10));
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"render", inputs[0], file("sub") / "in0.wav", "--out-dir", file("o"), "--module", DELAY_MODULE},
             {"render", inputs[0], "--out-dir", dir_, "--module", DELAY_MODULE}}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, 2) << describe(r);
        // The output folder must not exist either, which shows that the names are checked before
        // anything is created.
        EXPECT_FALSE(fs::exists(file("o")));
    }
}

TEST_F(TrisectCli, ClippingHintNamesAFormatTheOutputTakes)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3000));
    struct Case {
        std::string out;
        std::string hint; // in the summary's output line
    };
    // The hint has to be one the user can follow: WAV and AIFF take float, but FLAC does not, so
    // there it names other extensions.
    const Case cases[] = {
        {"out.wav", "--format float keeps them"},
        {"out.aiff", "--format float keeps them"},
        {"out.flac", "FLAC has no float format; .wav or .caf with --format float keeps them"},
    };
    for (const auto& c : cases) {
        // Gain 2: the input's peaks go past full scale.
        const RunResult r =
            run({"render", file("in.wav"), file(c.out), "--module", DELAY_MODULE, "--set", "Gain=2x"});
        ASSERT_EQ(r.exitCode, 0) << c.out << ": " << describe(r);
        EXPECT_NE(r.out.find("clipped to full scale; " + c.hint), std::string::npos)
            << c.out << ": " << r.out;
    }
    // A batch reports them per file as a single render does.
    Audio quiet = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3000);
    // Within 0.9 * 0.25 * 2 = 0.45 after the gain, so this file cannot clip.
    for (float& v : quiet.samples)
        v *= 0.25f;
    writeAudio(file("quiet.wav"), quiet);
    const RunResult r = run({"render", file("in.wav"), file("quiet.wav"), "--out-dir", file("batch"),
                             "--module", DELAY_MODULE, "--set", "Gain=2x"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    // The report is read line by line, in the order of the inputs, to show that the hint stands on
    // the line of the loud file and not on that of the quiet one.
    std::istringstream lines(r.out);
    std::string loudLine, quietLine;
    std::getline(lines, loudLine);
    std::getline(lines, quietLine);
    EXPECT_NE(loudLine.find("in.wav: "), std::string::npos) << r.out;
    EXPECT_NE(loudLine.find(" samples clipped to full scale; --format float keeps them"), std::string::npos)
        << loudLine;
    EXPECT_NE(quietLine.find("quiet.wav: "), std::string::npos) << r.out;
    EXPECT_EQ(quietLine.find("clipped"), std::string::npos) << quietLine;
}

namespace files {

// A folder's files and links, by path inside it: the bytes, the mode and, for
// a symbolic link, what it names.
struct Entry {
    // For a link only `link` is filled in, while bytes and mode keep their defaults; the file it
    // names has its own entry when it lies in the folder.
    std::string bytes;
    fs::perms mode = fs::perms::none;
    std::string link;
};
std::map<std::string, Entry> snapshot(const fs::path& dir)
{
    std::map<std::string, Entry> all;
    // The iterator does not follow links to folders, so a link to the folder itself, as one of the
    // cases makes, does not lead in circles.
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(dir).string();
        Entry e;
        // Asked first, because is_regular_file follows a link and would treat one to a file as
        // that file. Folders get no entry of their own.
        if (it->is_symlink()) {
            e.link = fs::read_symlink(it->path()).string();
        } else if (it->is_regular_file()) {
            e.bytes = slurp(it->path());
            e.mode = it->status().permissions();
        } else {
            continue;
        }
        all[name] = e;
    }
    return all;
}

} // namespace files

// What a render may write, and what it leaves: each command line with its
// exit status and message, and the files afterwards. Every file the case
// does not name as written stays byte for byte (the inputs, links and
// outputs that are refused), and no part file is left; a replaced file
// keeps its mode.
TEST_F(TrisectCli, RenderNeverReplacesTheUsersAudioByAccident)
{
    // A render of trisect's own, for the cases that replace one.
    writeAudio(file("take.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000));
    ASSERT_EQ(
        run({"render", file("take.wav"), file("render.wav").string(), "--module", DELAY_MODULE}).exitCode, 0);
    // Kept in memory because each case empties the folder. Written back, the bytes alone must be
    // enough for trisect to know its own render.
    const std::string rendered = slurp(file("render.wav").string());
    // A part file whose writer has ended, and one of a process that runs (this one).
    testsupport::OtherProcess ended;
    // The process has ended before its ID is used for a part file's name. The other part file
    // carries the ID of this test, which is running for certain while trisect looks at it.
    ended.end(true);
    const std::string stalePart = ".trisect-" + std::to_string(ended.pid()) + "-0.part";
    const std::string livePart = ".trisect-" + std::to_string(platform::processId()) + "-0.part";

    const std::string song = "song.wav", take2 = "take2.wav", take3 = "take3.wav";
    struct Case {
        std::string what;
        std::vector<std::string>
            args; // names of the folder's files (*.wav, its folders) in it; "--module" follows
        std::function<void()> setUp; // files beyond the takes and the earlier render
        int exit;
        std::string message;           // part of standard error; "" for none at all
        std::set<std::string> written; // new or changed files
        std::set<std::string> removed;
    };
    const auto none = [] {};
    // `from` is the link and `to` what it names, as a relative path. The strings are copied into
    // the returned function, since it runs after this call has ended.
    const auto link = [&](const std::string& from, const std::string& to) {
        return [=, this] { fs::create_symlink(to, file(from)); };
    };
    // Makes the output folder of a batch with one file in it, either a render or someone else's
    // audio.
    const auto inMastered = [&](const std::string& name, const std::string& bytes) {
        return [=, this] {
            fs::create_directory(file("mastered"));
            std::ofstream(file("mastered") / name, std::ios::binary) << bytes;
        };
    };
    const std::string takeBytes = slurp(file("take.wav"));
    // Statuses differ by cause: 1 where --no-clobber finds an existing file, 2 for the other
    // refusals. Where `written` is empty the run must change nothing; in a batch one refused
    // output stops the whole batch, even for inputs that would have been fine.
    const Case cases[] = {
        {"OUT forgotten: no demo over the input",
         {"render", song, "--program", "1"},
         none,
         2,
         "no output named for '" + file(song).string() + "': give OUT after it",
         {},
         {}},
        {"a glob of two takes: the second is no OUT",
         {"render", song, take2},
         none,
         2,
         "'" + file(take2).string() +
             "' holds audio that trisect did not write; it is not replaced by the render of '" +
             file(song).string() + "' (to render each of them: --out-dir DIR",
         {},
         {}},
        {"a glob of three takes",
         {"render", song, take2, take3},
         none,
         2,
         "3 files are named: to render each of them, add --out-dir DIR",
         {},
         {}},
        {"IN as OUT",
         {"render", song, song},
         none,
         2,
         "'" + file(song).string() + "' would be replaced by its own render (name another OUT)",
         {},
         {}},
        {"IN as OUT through a symbolic link",
         {"render", song, "link.wav"},
         link("link.wav", song),
         2,
         "would be replaced by its own render (name another OUT)",
         {},
         {}},
        {"IN as OUT through a hard link",
         {"render", song, "hard.wav"},
         [&, this] { fs::create_hard_link(file(song).string(), file("hard.wav")); },
         2,
         "would be replaced by its own render (name another OUT)",
         {},
         {}},
        {"IN as OUT in a batch",
         {"render", take2, song, "--out-dir", "."},
         none,
         2,
         "'" + file(take2).string() + "' would be replaced by its own render (choose another --out-dir)",
         {},
         {}},
        {"IN as OUT in a batch, through a linked folder",
         {"render", song, "--out-dir", "here"},
         link("here", "."),
         2,
         "would be replaced by its own render (choose another --out-dir)",
         {},
         {}},
        {"an earlier render is replaced and keeps its mode",
         {"render", song, "render.wav"},
         none,
         0,
         "",
         {"render.wav"},
         {}},
        {"a link as OUT stays; the file it names is written",
         {"render", song, "out.wav"},
         [&, this] {
             fs::create_directory(file("sub"));
             std::ofstream(file("sub") / "old.wav", std::ios::binary) << rendered;
             fs::create_symlink("sub/old.wav", file("out.wav"));
         },
         0,
         "",
         {"sub/old.wav"},
         {}},
        {"a dangling link as OUT: the file it names is made",
         {"render", song, "out.wav"},
         [&, this] {
             fs::create_directory(file("sub"));
             fs::create_symlink("sub/new.wav", file("out.wav"));
         },
         0,
         "",
         {"sub/new.wav"},
         {}},
        {"-n with an existing OUT",
         {"render", "-n", song, "render.wav"},
         none,
         1,
         "'" + file("render.wav").string() + "' exists; not replaced (--no-clobber)",
         {},
         {}},
        {"--no-clobber with a new OUT",
         {"render", song, "new.wav", "--no-clobber"},
         none,
         0,
         "",
         {"new.wav"},
         {}},
        {"-n in a batch: nothing rendered",
         {"render", song, take2, "--out-dir", "mastered", "-n"},
         inMastered(take2, rendered),
         1,
         "'" + (file("mastered") / take2).string() + "' exists; nothing rendered (--no-clobber)",
         {},
         {}},
        {"others' audio in the batch's folder: nothing rendered",
         {"render", song, take2, "--out-dir", "mastered"},
         inMastered(song, takeBytes),
         2,
         "'" + (file("mastered") / song).string() +
             "' holds audio that trisect did not write; it is not replaced, nothing rendered",
         {},
         {}},
        {"a batch replaces earlier renders",
         {"render", song, take2, "--out-dir", "mastered"},
         inMastered(song, rendered),
         0,
         "",
         {"mastered/" + song, "mastered/" + take2},
         {}},
        {"the demo signal by name", {"render", "--demo", "demo.wav"}, none, 0, "", {"demo.wav"}, {}},
        {"the demo signal is no IN",
         {"render", "--demo", song, "demo.wav"},
         none,
         2,
         "render --demo takes OUT alone",
         {},
         {}},
        {"the demo signal over a take",
         {"render", "--demo", song},
         none,
         2,
         "'" + file(song).string() +
             "' holds audio that trisect did not write; it is not replaced (name another OUT",
         {},
         {}},
        {"part files of ended renders go, others stay",
         {"render", song, "new.wav"},
         [&, this] {
             std::ofstream(file(stalePart)) << "killed";
             std::ofstream(file(livePart)) << "running";
         },
         0,
         "",
         {"new.wav"},
         {stalePart}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& name : {song, take2, take3})
            writeAudio(file(name), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2000));
        std::ofstream(file("render.wav"), std::ios::binary) << rendered;
        // Read and write for the owner and read for the group (0640). This is unlike the usual
        // mode of a new file, so a render that loses the old mode when it replaces the file is
        // noticed.
        fs::permissions(file("render.wav"),
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                        fs::perm_options::replace);
        c.setUp();
        // Taken after setUp, so the links and folders a case adds belong to the state that must be
        // kept.
        const auto before = files::snapshot(dir_);

        std::vector<std::string> args;
        for (const auto& a : c.args) {
            // Turns the names in a row into paths in the test's folder and leaves options and
            // their values alone. A row with another folder name needs that name added here.
            const bool name =
                a.find(".wav") != std::string::npos || a == "." || a == "here" || a == "mastered";
            args.push_back(name ? file(a).string() : a);
        }
        args.insert(args.end(), {"--module", DELAY_MODULE});
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, c.exit) << c.what << ": " << describe(r);
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "") << c.what;
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos)
                << c.what << ": expected '" << c.message << "' in: " << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        }

        const auto after = files::snapshot(dir_);
        // The files there before: a removed one must be gone, the others must be there with the
        // same link and mode. The bytes must differ exactly where the case names the file as
        // written.
        for (const auto& [name, was] : before) {
            const auto now = after.find(name);
            if (c.removed.count(name)) {
                EXPECT_EQ(now, after.end()) << c.what << ": " << name << " must be removed";
                continue;
            }
            ASSERT_NE(now, after.end()) << c.what << ": " << name << " is gone";
            EXPECT_EQ(now->second.link, was.link) << c.what << ": " << name;
            EXPECT_EQ(now->second.mode, was.mode) << c.what << ": " << name << " must keep its mode";
            if (c.written.count(name))
                EXPECT_TRUE(now->second.bytes != was.bytes) << c.what << ": " << name << " must be written";
            else
                EXPECT_TRUE(now->second.bytes == was.bytes)
                    << c.what << ": " << name << " must stay as it was";
        }
        // The files that are new: each has to be named by the case and has to hold audio, so that
        // an empty or broken output does not pass for a render.
        for (const auto& [name, entry] : after)
            if (!before.count(name)) {
                EXPECT_TRUE(c.written.count(name)) << c.what << ": left behind " << name;
                EXPECT_GT(readAudio(file(name)).frames(), 0u) << c.what << ": " << name;
            }
        // Catches a file that was to be written but is missing, which neither of the loops above
        // would see.
        for (const auto& name : c.written)
            EXPECT_TRUE(after.count(name)) << c.what << ": " << name << " not written";
    }
}

// A render killed outright (SIGKILL to trisect and its child) can remove
// nothing: its part file stays, and the next run in that folder removes it.
TEST_F(TrisectCli, PartFileOfAKilledRenderIsRemovedByTheNextRun)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5000));
    const std::string module = faulty("process_hang");
    // Held as strings that stay alive and unchanged, because argv below points into them.
    std::vector<std::string> words = {TRISECT_EXE, "render", file("in.wav"), file("out.wav"),
                                      "--module",  module,   "--timeout",    "0"};
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t trisect = -1;
    // Started directly and not through a shell, so that `trisect` is the ID of the executable
    // itself and the test can go on while it runs. It gets the environment of the test.
    ASSERT_EQ(posix_spawn(&trisect, TRISECT_EXE, &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);

    // The child writes the part file, then hangs in the module.
    std::string part;
    // Looks every 50 ms, for at most 10 s. The name is what counts: the part file shows that the
    // render has begun, and it carries the writer's process ID.
    for (int i = 0; i < 200 && part.empty(); ++i) {
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(".trisect-", 0) == 0)
                part = e.path().filename().string();
        if (part.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(part.empty()) << "no part file appeared";
    // atoll stops at the first character that is no digit, so ".trisect-4711-0.part" gives 4711,
    // the child that writes the file.
    const long long child = std::atoll(part.c_str() + std::strlen(".trisect-"));
    // kill with 0 or a negative number would signal whole groups of processes, the test's own
    // among them, so the ID has to be positive. The parent is then ended before the child; left
    // alive, it could see the child end and clean up the part file.
    ASSERT_GT(child, 0) << part;
    ::kill(trisect, SIGKILL);
    ::waitpid(trisect, nullptr, 0);
    ::kill(static_cast<pid_t>(child), SIGKILL);
    // The child belongs to trisect and not to this test, so waitpid cannot be used for it. It is
    // looked for every 10 ms, for up to 2 s, because the next run removes the part file only when
    // its writer has ended.
    for (int i = 0; i < 200 && platform::processRunning(child); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(file(part))) << "SIGKILL leaves the part file";

    const RunResult r = run({"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_FALSE(fs::exists(file(part))) << part;
    const auto stray = strayFiles({"in.wav", "out.wav"});
    EXPECT_TRUE(stray.empty()) << "left behind " << (stray.empty() ? "" : stray[0]);
}

// On a terminal the status line names the file and how far the render is
// (for a batch also the files done of all); elsewhere there is none.
TEST_F(TrisectCli, ProgressOnATerminal)
{
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no script(1) to give trisect a terminal";
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5000));
    // The blank in the name tests the quoting through two shells as well as the status line.
    writeAudio(file("second take.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5000));
    struct Case {
        std::vector<std::string> args;
        std::string line; // the start of the status line
        std::string summary;
    };
    // 5000 frames at 44100 Hz last 0.113 s, shown as 0.11 s.
    const Case cases[] = {
        {{"render", file("in.wav"), file("out.wav")}, "rendering in.wav [", "rendered  0.11 s"},
        {{"render", file("in.wav"), file("second take.wav"), "--out-dir", file("batch"), "--jobs", "2"},
         "rendering 0/2 ",
         "second take.wav: 0.11 s"},
    };
    for (const auto& c : cases) {
        // Quoted twice: here for the shell that script(1) starts, and as a whole below for the
        // shell that starts script.
        std::string command = quote(TRISECT_EXE);
        for (const auto& a : c.args) {
            command += ' ';
            command += quote(a);
        }
        command += " --module ";
        command += quote(DELAY_MODULE);
        // script(1) runs the command on a terminal of its own.
        const std::string cmd =
            "script -qec " + quote(command) + " /dev/null </dev/null >" + quote(file("tty.txt"));
        ASSERT_EQ(std::system(cmd.c_str()), 0) << command << ": " << slurp(file("tty.txt"));
        const std::string tty = slurp(file("tty.txt"));
        // The carriage return before the text shows that the line is written over itself and not
        // added to the screen.
        EXPECT_NE(tty.find("\r" + c.line), std::string::npos) << command << ":\n" << tty;
        EXPECT_NE(tty.find("%"), std::string::npos) << tty;
        EXPECT_NE(tty.find(c.summary), std::string::npos) << tty;
        fs::remove(file("tty.txt"));
    }
}

TEST(RenderProgress, TimeLeftFromThePaceSoFar)
{
    struct Case {
        double elapsed; // seconds
        std::size_t done, total;
        std::string text;
    };
    // The time left is the elapsed time times what is left over what is done: 10 * 75 / 25 = 30 s,
    // and 2 * 99 / 1 = 198 s, shown as 3:18. No text is given when the estimate would be poor,
    // when all is done, or when the total is 0, where there is nothing to divide by.
    const Case cases[] = {
        {10, 25, 100, "30 s left"}, {10, 50, 100, "10 s left"},
        {2, 1, 100, "3:18 left"},   {3600, 50, 100, "1:00:00 left"},
        {0.5, 50, 100, ""}, // too early to tell
        {10, 5, 1000, ""},  // under a percent
        {10, 100, 100, ""},         {10, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // Moves the start into the past instead of waiting. The moment that passes before the call
        // is too short to change the text.
        const auto started = std::chrono::steady_clock::now() -
                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(c.elapsed));
        EXPECT_EQ(cli::Pace(c.total, started).timeLeft(c.done), c.text)
            << c.done << " of " << c.total << " after " << c.elapsed << " s";
    }
    // 45 percent of 10 places is 4.5, and only full places are drawn, so there are 4 marks and 6
    // dots.
    EXPECT_EQ(cli::progressBar(45, 10), "[####......]");
}
