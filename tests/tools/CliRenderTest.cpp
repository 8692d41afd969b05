// trisect render through the executable: audio in every format and through
// pipes, aligned and just as long, the plug-in's faults, the demo signal,
// the tail, clipping and the status line.
#include "tests/tools/CliTestSupport.h"
#include "tools/trisect/AudioFile.h"
#include "tools/trisect/Cli.h"
#include "tools/trisect/Progress.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace clitest;

namespace files {

// Returns at most the first n bytes. A shorter file gives a shorter string and one that cannot be
// opened gives an empty one, so callers compare what is there and need no separate check for a
// missing file.
std::string head(const fs::path& p, std::size_t n)
{
    std::ifstream f(p, std::ios::binary);
    std::string s(n, '\0');
    // Reading past the end sets the stream's fail state, but gcount() still holds the number of
    // bytes that arrived. The resize below relies on that, or the result would keep its padding of
    // zero bytes.
    f.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(f.gcount()));
    return s;
}

// Asks libsndfile whether it can write this container, sample format and channel count together.
// The rate is fixed at 44100, so the answer says nothing about a format's own limits on sample
// rates.
bool canWrite(int format, int channels = 2)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = 44100;
    return sf_format_check(&info) != 0;
}

} // namespace files

// Sends a signal through a module that delays by 37 samples and expects it back unshifted, which
// holds only if the render drops the first 37 output samples and feeds 37 more at the end.
TEST_F(TrisectCli, RenderKeepsFormatLengthAndAlignment)
{
    struct Case {
        int sampleRate;
        int channels;
        int subtype;
        int block;
        // Samples are compared as floats. The float rows demand equality, while the PCM_32 row
        // allows 1e-7 because a float near full scale cannot resolve a 32-bit step.
        double tolerance; // one step of the format
    };
    // The block sizes cover different endings of a 5000-frame input: 512 leaves a last block of
    // 392 frames, 4096 one of 904, 100 divides evenly, 1 goes frame by frame, and 37 equals the
    // module's latency.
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
        // The whole format word is compared, container as well as sample format, since no --format
        // is given here.
        EXPECT_EQ(out.format, in.format) << what << ": output in the input's format";
        // The input file is quantized already; the delay only moves it.
        expectSameAudio(readAudio(file("in.wav")), out, 1.0, c.tolerance, what);
        EXPECT_NE(r.out.find("latency 37 samples"), std::string::npos) << r.out;
        EXPECT_TRUE(strayFiles({"in.wav", "out.wav"}).empty()) << what;
    }
}

// Checks how a program and parameter settings combine. Every row reads the gain back from the
// audio itself, so an option that is accepted but has no effect fails.
TEST_F(TrisectCli, ProgramsSetsAndFormatOption)
{
    const Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3000);
    writeAudio(file("in.wav"), in);
    struct Case {
        std::vector<std::string> options;
        double gain;
    };
    // A program can be named in any case or given by its number. In the third row the setting must
    // win over the program: 0.75 of the normalized range gives gain 1.5, where the program alone
    // would give 0.5. The last row also covers the --set=NAME=VALUE spelling.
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
        // The tolerance leaves room for a gain that was reached by searching the parameter's range
        // and is therefore close to the requested value, not necessarily equal to it.
        expectSameAudio(in, readAudio(file("out.wav")), c.gain, 1e-6, c.options.back());
    }

    const RunResult r = run({"render", file("in.wav"), file("out16.wav"), "--module", DELAY_MODULE,
                             "--format", "pcm16", "--program", "Half"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const Audio out = readAudio(file("out16.wav"));
    EXPECT_EQ(out.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    // The input is float and the output 16-bit, so the samples may differ by one 16-bit step.
    expectSameAudio(in, out, 0.5, 1.0 / 32767, "--format pcm16");
    // A parameter named like a meter is a setting here: the summary reports
    // measurements only, and shows the program in force.
    EXPECT_EQ(r.out.find("reduction"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("program 1 \"Half\""), std::string::npos) << r.out;
}

// NaN and infinite output: counted, the first one located, written as 0 in
// PCM; an error unless --allow-nonfinite.
TEST_F(TrisectCli, NonFiniteOutputIsCountedAndZeroedInPcm)
{
    const Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 9000);
    writeAudio(file("in.wav"), in);
    // The module's faults: -inf on the left below -0.5, NaN on the right above 0.5.
    std::size_t count = 0, firstFrame = 0, firstChannel = 0;
    // Walks the samples in file order, frame by frame and left before right, so that the first hit
    // is the one the message has to name. Frames count from 0 in that message and channels from 1.
    for (std::size_t i = 0; i < in.frames(); ++i)
        for (std::size_t c = 0; c < 2; ++c) {
            const float v = in.samples[2 * i + c];
            // Must match the faulty module's own condition. The comparisons are strict, so a
            // sample at exactly 0.5 or -0.5 counts as good.
            if (c == 0 ? v < -0.5f : v > 0.5f) {
                if (count++ == 0) {
                    firstFrame = i;
                    firstChannel = c + 1;
                }
            }
        }
    // Guards the test itself: with a signal that never passes the thresholds there would be no
    // fault to report and the checks below would prove nothing.
    ASSERT_GT(count, 10u);
    const std::string where = std::to_string(count) +
                              " non-finite output samples (NaN or infinite), the first at frame " +
                              std::to_string(firstFrame) + ", channel " + std::to_string(firstChannel);
    struct Case {
        std::string format;
        bool allow;
        bool zeroed; // the bad samples are 0 in the file
    };
    // Without the option both formats must fail, even pcm16, which could hold zeros instead. With
    // it, only the PCM file gets zeros; the float file keeps the NaN and infinite values.
    const Case cases[] = {
        {"pcm16", false, false}, {"float", false, false}, {"pcm16", true, true}, {"float", true, false}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {
            "render", file("in.wav"), file("out.wav"), "--module", faulty("nonfinite"), "--format", c.format};
        if (c.allow)
            args.push_back("--allow-nonfinite");
        const std::string what = c.format + (c.allow ? " --allow-nonfinite" : "");
        const RunResult r = run(args);
        // The message is expected in every row: --allow-nonfinite changes the exit code and keeps
        // the file, but does not silence the report.
        EXPECT_NE(r.err.find(where), std::string::npos) << what << ": " << describe(r);
        if (!c.allow) {
            EXPECT_NE(r.exitCode, 0) << what;
            // A refused render must leave no output behind, not even a partial one.
            EXPECT_FALSE(fs::exists(file("out.wav"))) << what;
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << what << ": " << describe(r);
        const Audio out = readAudio(file("out.wav"));
        ASSERT_EQ(out.frames(), in.frames()) << what;
        std::size_t bad = 0, zero = 0, finiteWrong = 0;
        for (std::size_t i = 0; i < in.samples.size(); ++i) {
            const float v = in.samples[i];
            // The samples are interleaved, so an even index is the left channel and an odd one the
            // right.
            const bool faulty = (i % 2 == 0) ? v < -0.5f : v > 0.5f;
            if (faulty) {
                bad += std::isfinite(out.samples[i]) ? 0u : 1u;
                // A faulty position held an input sample beyond 0.5 in size, so a zero found here
                // was put there by the render and cannot come from the signal.
                zero += out.samples[i] == 0.0f ? 1u : 0u;
            } else {
                // 1e-4 is about three 16-bit steps (one is about 3.05e-5), so a single limit
                // serves both the PCM and the float output.
                finiteWrong += std::fabs(out.samples[i] - v) > 1e-4f ? 1u : 0u;
            }
        }
        EXPECT_EQ(zero, c.zeroed ? count : 0u) << what;
        EXPECT_EQ(bad, c.zeroed ? 0u : count) << what;
        EXPECT_EQ(finiteWrong, 0u) << what;
        // Each row has to start without an output file, or the check that a refused render leaves
        // none would find the one from an earlier row.
        fs::remove(file("out.wav"));
    }
}

// An output that is silent while the input is not ends with a warning that
// names the likely cause.
TEST_F(TrisectCli, SilentOutputFromSoundWarns)
{
    // The rate and the block size are chosen here because the warning must quote both: 48000 Hz
    // and 300 frames.
    writeAudio(file("in.wav"), makeSignal(48000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3000));
    const RunResult r =
        run({"render", file("in.wav"), file("out.wav"), "--module", faulty("silent"), "--block", "300"});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_NE(r.err.find("warning: the output is entirely silent while the input is not; the plug-in "
                         "probably did not process at 48000 Hz or with blocks of 300 frames"),
              std::string::npos)
        << describe(r);
    // The counterpart: the same input through a working module must leave standard error
    // completely empty, so the warning depends on the output and not on the input.
    const RunResult pass = run({"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE});
    EXPECT_EQ(pass.err, "") << describe(pass);
}

// A module that reports its latency (audioMasterIOChanged) only once it
// processes: the render is aligned for the latency in force.
TEST_F(TrisectCli, LatencyReportedAfterProcessingStartsIsCompensated)
{
    // Quiet enough (peak -13 dBFS) for the limiter to leave it alone.
    Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 20000);
    // Scaling the samples before the file is written means the comparison below uses the same
    // quiet signal that the module received.
    for (float& v : in.samples)
        v *= 0.25f;
    writeAudio(file("in.wav"), in);
    struct Case {
        std::string module;
        int latency;
        double tolerance;
    };
    // The module made for this test passes samples through unchanged and must match exactly. The
    // limiter is a real plug-in and gets a tolerance of 1e-3.
    std::vector<Case> cases = {{faulty("late_latency"), 100, 0.0}};
    std::string skipped;
    // The limiter is optional. Its absence is only noted here, so that the first row still runs
    // before the test reports itself as skipped.
    if (fs::exists(LSP_LIMITER))
        cases.push_back({LSP_LIMITER, 220, 1e-3});
    else
        skipped = std::string(LSP_LIMITER) + " is not installed (Debian package lsp-plugins-vst)";
    for (const auto& c : cases) {
        const RunResult r = run({"render", file("in.wav"), file("out.wav"), "--module", c.module});
        ASSERT_EQ(r.exitCode, 0) << c.module << ": " << describe(r);
        // The summary has to show both values: the latency used for the alignment and the 0 that
        // the module reported at first.
        EXPECT_NE(
            r.out.find("latency " + std::to_string(c.latency) + " samples (compensated), changed from 0"),
            std::string::npos)
            << describe(r);
        expectSameAudio(in, readAudio(file("out.wav")), 1.0, c.tolerance, c.module);
    }
    // This has to come after the loop, because GTEST_SKIP returns from the test at once.
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

// Renders the built-in signal in place of an input file. The two runs place --demo before and
// after the output name, which shows that the option takes no value of its own.
TEST_F(TrisectCli, DemoSignalWithDemo)
{
    const RunResult r = run({"render", "--demo", file("demo.wav"), "--module", DELAY_MODULE});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const Audio a = readAudio(file("demo.wav"));
    EXPECT_EQ(a.sampleRate, 44100);
    EXPECT_EQ(a.channels, 2);
    // At least 132300 frames, which is three seconds at 44100 Hz.
    EXPECT_GE(a.frames(), static_cast<std::size_t>(3 * 44100)) << "a few seconds";
    double peak = 0;
    for (float v : a.samples)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    // The lower limit rules out a silent or barely audible demo, the upper one samples at full
    // scale.
    EXPECT_GT(peak, 0.3);
    EXPECT_LT(peak, 1.0) << "the demo must not clip";
    EXPECT_NE(r.out.find("peak dBFS"), std::string::npos) << r.out;

    // Deterministic: a second render gives the same samples.
    ASSERT_EQ(run({"render", file("demo2.wav"), "--demo", "--module", DELAY_MODULE}).exitCode, 0);
    // Whole sample vectors are compared with no tolerance, so a random seed or a time-dependent
    // start in the signal would fail here.
    EXPECT_EQ(readAudio(file("demo2.wav")).samples, a.samples);
}

// Without --format the extension picks the container, and the input's sample format is kept where
// that container can hold it. Otherwise another one is substituted, as with float into FLAC, which
// becomes 24-bit PCM.
TEST_F(TrisectCli, OutputExtensionDecidesTheFileType)
{
    struct Case {
        std::string name;
        int inputSubtype;
        int expected; // container and sample format read back
        // Decides whether the samples are compared at all. Vorbis, MP3 and Opus change them by
        // design, and float to 24 bits rounds them, so those rows check only format and length.
        bool lossless;
        int sampleRate = 44100;
    };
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
        // A codec missing from libsndfile is reported as a failure and not skipped, and the loop
        // goes on so that the other rows are still tested.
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
        // Applies to the lossy formats too. Their codecs work in fixed-size frames and may add
        // padding, which must not show up as extra length when the file is read back.
        EXPECT_EQ(out.frames(), in.frames()) << what << ": length must be kept";
        // 1e-9 is far below one step of 24-bit PCM (about 1.2e-7), so in effect the samples must
        // be equal.
        if (c.lossless)
            expectSameAudio(readAudio(file("in.wav")), out, 1.0, 1e-9, what);
        // Removing the output first leaves in.wav as the only expected file, so a leftover
        // temporary file shows up in the next check whatever the output was called.
        fs::remove(file(c.name));
        EXPECT_TRUE(strayFiles({"in.wav"}).empty()) << what;
    }
}

TEST_F(TrisectCli, WavOutputIsPlainRiffAndStreamsTooWhenSmall)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3000));
    ASSERT_EQ(run({"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE}).exitCode, 0);
    // Twelve bytes cover the opening of a RIFF file: four for the identifier, four for the size,
    // four for the form type. The size is not checked.
    const std::string h = files::head(file("out.wav"), 12);
    EXPECT_EQ(h.substr(0, 4), "RIFF");
    EXPECT_EQ(h.substr(8, 4), "WAVE");

    // From a pipe the length is not known beforehand: the file starts as RF64
    // and is turned back into RIFF/WAVE at close (libsndfile's downgrade).
    const std::string cmd = "cat " + quote(file("in.wav")) + " | " + quote(TRISECT_EXE) + " render - " +
                            quote(file("piped.wav")) + " --module " + quote(DELAY_MODULE) +
                            " >/dev/null 2>&1";
    // The shell returns the status of the last command in a pipeline, which is trisect here, so 0
    // means that the render succeeded.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string p = files::head(file("piped.wav"), 12);
    EXPECT_EQ(p.substr(0, 4), "RIFF");
    EXPECT_EQ(p.substr(8, 4), "WAVE");
    expectSameAudio(readAudio(file("in.wav")), readAudio(file("piped.wav")), 1.0, 1.0 / 8388607,
                    "from a pipe");
}

// Runs the executable through the shell with a dash for the input, the output or both. First the
// combinations of redirects and pipes, then streams whose header and content disagree about the
// length.
TEST_F(TrisectCli, StandardInputAndOutput)
{
    writeAudio(file("in.wav"), makeSignal(48000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6000));
    struct Case {
        std::string command; // IN and OUT as the shell sees them
        // When the audio goes to standard output the summary has to move to standard error, or its
        // text would end up among the samples.
        bool summaryOnStderr;
    };
    const std::string exe = quote(TRISECT_EXE), mod = " --module " + quote(DELAY_MODULE);
    const std::string inQ = quote(file("in.wav")), outQ = quote(file("out.wav"));
    const Case cases[] = {
        {exe + " render - - " + mod + " <" + inQ + " >" + outQ, true},
        {"cat " + inQ + " | " + exe + " render - - " + mod + " | cat >" + outQ, true},
        {exe + " render " + inQ + " - " + mod + " | cat >" + outQ, true},
        {"cat " + inQ + " | " + exe + " render - " + outQ + mod, false},
    };
    for (const auto& c : cases) {
        // The braces collect standard error from the whole pipeline in one file. Where the output
        // is a named file, standard output is free for the summary and goes to sum.txt.
        const std::string cmd = "{ " + c.command + (c.summaryOnStderr ? "" : " >" + quote(file("sum.txt"))) +
                                "; } 2>" + quote(file("err.txt"));
        // Two of the rows end in cat, whose status is the one the shell returns. For those the
        // summary and the audio comparison below show whether trisect did its work.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << c.command << ": " << slurp(file("err.txt"));
        const std::string summary = slurp(file(c.summaryOnStderr ? "err.txt" : "sum.txt"));
        EXPECT_NE(summary.find("rendered"), std::string::npos) << c.command << ": " << summary;
        const Audio out = readAudio(file("out.wav"));
        EXPECT_EQ(out.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16) << c.command;
        // No tolerance: 16-bit input and output, and a module at gain 1, must give back identical
        // samples.
        expectSameAudio(readAudio(file("in.wav")), out, 1.0, 0.0, c.command);
        fs::remove(file("out.wav"));
    }

    // A stream that ends before its header's length: rendered as far as it
    // goes, with a warning. One whose header leaves the length open (all
    // ones, or sox's 0x7ffff000) is no shortfall.
    std::string bytes = slurp(file("in.wav"));
    // The chunk starts with four bytes of identifier and four of size, so its size field is at
    // data + 4 and its first sample at data + 8.
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    struct Stream {
        std::uint32_t dataSize; // 0: as written
        std::size_t keepFrames;
        bool warns;
    };
    // The header written here promises 6000 frames. The first row keeps that promise but delivers
    // 2500 and must warn; the second also delivers 2500 but leaves the length open; the third
    // delivers all 6000 under an open length.
    for (const Stream& st :
         {Stream{0, 2500, true}, Stream{0xFFFFFFFFu, 2500, false}, Stream{0x7ffff000u, 6000, false}}) {
        // A frame is 4 bytes, two channels of 16 bits, so 2500 frames keep 10000 bytes after the
        // chunk header.
        std::string cut = bytes.substr(0, data + 8 + 4 * st.keepFrames);
        // WAV stores sizes with the lowest byte first: 0x7ffff000 is written as 00 f0 ff 7f.
        if (st.dataSize != 0)
            for (int b = 0; b < 4; ++b)
                cut[data + 4 + static_cast<std::size_t>(b)] =
                    static_cast<char>((st.dataSize >> (8 * b)) & 0xff);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before cat reads it.
        std::ofstream(file("cut.wav"), std::ios::binary) << cut;
        const std::string cmd = "cat " + quote(file("cut.wav")) + " | " + exe + " render - " + outQ + mod +
                                " >/dev/null 2>" + quote(file("err.txt"));
        const std::string what =
            "data size " + std::to_string(st.dataSize) + ", " + std::to_string(st.keepFrames) + " frames";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << what << ": " << slurp(file("err.txt"));
        // Compares presence with expectation, so a warning on an open-ended header fails just as a
        // missing one does.
        EXPECT_EQ(slurp(file("err.txt")).find("truncated") != std::string::npos, st.warns)
            << what << ": " << slurp(file("err.txt"));
        EXPECT_EQ(readAudio(file("out.wav")).frames(), st.keepFrames) << what;
    }
}

// A module with one channel has to serve a stereo file by handling each channel separately. The
// mono row is the counterpart: same module, same gain, but no mention of dual mono.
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
    // The comparison at the end needs left and right to differ. With identical channels both sums
    // would be equal and the test would fail.
    const Audio in = makeSignal(48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 24000);
    writeAudio(file("in.wav"), in);
    // The module leaks at exit; leak checking stays on for everything else.
    const RunResult r = run({"render", file("in.wav"), file("out.wav"), "--module", lsp.string()},
                            "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\"");
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_NE(r.out.find("dual mono"), std::string::npos) << r.out;
    const Audio out = readAudio(file("out.wav"));
    // The loop below uses one index for both files, so the lengths must match before it starts.
    ASSERT_EQ(out.frames(), in.frames());
    // The right channel is the right channel's own render, not a copy of the left.
    double left = 0, right = 0, rightFromLeft = 0;
    for (std::size_t i = 0; i < out.frames(); ++i) {
        left += std::fabs(out.samples[2 * i] - in.samples[2 * i]);
        right += std::fabs(out.samples[2 * i + 1] - in.samples[2 * i + 1]);
        // Measures how far the right output is from the left input. Had the right channel been
        // made from the left, this sum would be the smaller of the two.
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
        // Receives the path of IN. It runs before each render in a freshly emptied directory, so
        // whatever else it creates there it must also remove.
        std::function<void(const fs::path&)> make;
        bool ok;
        std::string err;    // part of standard error
        std::size_t frames; // of the output, when ok
        int subtype;        // of the output, when ok
    };
    // Builds a `make` function for a plain generated file. The format decides the encoding, so the
    // ADPCM and GSM rows use it too. The inner lambda copies its values because it runs after this
    // call has returned.
    const auto pcm = [](int format, int channels, int rate, std::size_t frames) {
        return [=](const fs::path& p) { writeAudio(p, makeSignal(rate, channels, format, frames)); };
    };
    // Common Linux file systems allow 255 bytes for a name. This one leaves only six, so a
    // temporary name formed by adding a longer suffix to OUT could not be created.
    const std::string longName = std::string(245, 'n') + ".wav"; // 249 characters
    const Case cases[] = {
        {"a 0-frame input is refused", "empty.wav", "out.wav",
         pcm(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0), false, "no audio", 0, 0},
        {"a truncated WAV warns and renders what it holds", "cut.wav", "out.wav",
         [&](const fs::path& p) {
             writeAudio(file("whole.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 10000));
             const std::string all = slurp(file("whole.wav"));
             // 44 bytes of header and 4000 frames of 4 bytes are kept, while the header still
             // announces 10000 frames.
             std::ofstream(p, std::ios::binary) << all.substr(0, 44 + 4 * 4000);
             // The helper file has to go, or the check for stray files at the end of the row would
             // count it.
             fs::remove(file("whole.wav"));
         },
         true, "truncated", 4000, SF_FORMAT_PCM_16},
        {"IMA ADPCM input writes PCM of the same length", "ima.wav", "out.wav",
         [&](const fs::path& p) {
             // libsndfile's IMA ADPCM writer puts a wrong length in the fact
             // chunk; other writers put the true one.
             writeAudio(p, makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 3001));
             std::string bytes = slurp(p);
             // ADPCM is stored in blocks of a fixed number of frames, and 3001 frames do not fill
             // the last one. The count in this chunk separates the real frames from the padding.
             const auto fact = bytes.find("fact");
             // Inside a lambda a failed ASSERT returns only from the lambda. The failure is
             // recorded and the row continues with the file as libsndfile wrote it.
             ASSERT_NE(fact, std::string::npos);
             const std::uint32_t frames = 3001;
             // The count follows the chunk's identifier and size, hence the offset of 8. It goes
             // in lowest byte first: 3001 is 0x0BB9, written as b9 0b 00 00.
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
        // Each row starts from an empty directory, so files of an earlier row can neither help a
        // render nor count as stray.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file(c.in));
        // An earlier OUT that a failure must leave as it was.
        std::ofstream(file(c.out)) << "earlier";
        std::vector<std::string> args = {"render", file(c.in), file(c.out), "--module", DELAY_MODULE};
        // The row is recognized by its description: only the text containing "sample format" gets
        // --format float. Rewording that text, or using the phrase in another row, changes what is
        // tested.
        if (c.what.find("sample format") != std::string::npos)
            args.insert(args.end(), {"--format", "float"});
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode == 0, c.ok) << c.what << ": " << describe(r);
        // An empty text in the table does not mean unchecked: standard error must then be empty as
        // well.
        if (!c.err.empty())
            EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
        else
            EXPECT_EQ(r.err, "") << c.what;
        if (c.ok) {
            const Audio out = readAudio(file(c.out));
            EXPECT_EQ(out.frames(), c.frames) << c.what;
            EXPECT_EQ(out.format & SF_FORMAT_SUBMASK, c.subtype) << c.what;
        } else {
            // A failed render must not have opened or truncated the existing file, whichever stage
            // it failed at.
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
    // A tail of 30000 s at 44100 Hz is 1323000000 frames of 8 bytes, about 10.6 billion bytes. The
    // dash is passed on as it stands, not as a path in the test directory.
    for (const std::string out : {"out.aiff", "-"}) {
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
    // A stereo float frame takes 8 bytes, so this is 536870912 frames, whose samples alone fill 4
    // GiB.
    const std::size_t fourGiBStereoFloat = (std::size_t{1} << 32) / 8;
    const int in = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // 1 << 20 frames below the limit leaves 8 MiB for headers, and the file stays plain WAV.
    // Exactly at the limit there is no room for any header, so RF64 is chosen. 6000 s at 96 kHz
    // are 576000000 frames, about 4.6 billion bytes.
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
        int got = 0;
        try {
            // Only the choice of format is called and nothing is rendered, so these lengths cost
            // neither time nor disk space.
            got = cli::outputFormat(c.out, in, 0, 2, 96000, c.frames);
        } catch (const cli::CliError& e) {
            EXPECT_NE(std::string(e.what()).find("4 GiB"), std::string::npos) << what << ": " << e.what();
        }
        // After a refusal `got` is still 0, the table's mark for refused. A row that should
        // succeed but throws fails here, and one that should be refused but returns a format does
        // too.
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
    // 0.5 s at 44100 Hz is 22050 frames.
    ASSERT_EQ(out.frames(), in.frames() + 22050) << "longer by the tail";
    // A copy cut to the input's 2000 frames, so that the part before the tail can be compared on
    // its own.
    Audio head = out;
    head.samples.resize(in.samples.size());
    expectSameAudio(in, head, 1.0, 0.0, "before the tail: aligned as without it");
    // With the latency compensated, the input's last frame lands on frame 1999 and everything
    // later is exactly zero. The index counts interleaved samples, so the message halves it to
    // give the frame. ASSERT stops at the first bad sample, where EXPECT could report up to 44100.
    for (std::size_t i = in.samples.size(); i < out.samples.size(); ++i)
        ASSERT_EQ(out.samples[i], 0.0f) << "the delay has nothing left to give at " << i / 2;
}

// Peaks past full scale are lost in a PCM file. The advice that follows must be something the user
// can do: WAV and AIFF have a float format, while for FLAC the hint has to name another file type.
TEST_F(TrisectCli, ClippingHintNamesAFormatTheOutputTakes)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3000));
    struct Case {
        std::string out;
        std::string hint; // in the summary's output line
    };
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
    // A quarter of the level times the gain of 2 is half the original, so this file cannot clip
    // while its neighbour in the batch does.
    for (float& v : quiet.samples)
        v *= 0.25f;
    writeAudio(file("quiet.wav"), quiet);
    const RunResult r = run({"render", file("in.wav"), file("quiet.wav"), "--out-dir", file("batch"),
                             "--module", DELAY_MODULE, "--set", "Gain=2x"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    // The checks expect one line per file on standard output, in the order of the arguments and
    // ahead of anything else printed there.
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

// On a terminal the status line names the file and how far the render is
// (for a batch also the files done of all); elsewhere there is none.
TEST_F(TrisectCli, ProgressOnATerminal)
{
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no script(1) to give trisect a terminal";
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5000));
    writeAudio(file("second take.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5000));
    struct Case {
        std::vector<std::string> args;
        std::string line; // the start of the status line
        std::string summary;
    };
    // 5000 frames at 44100 Hz last 0.113 s, shown as 0.11 s. The space in the second file name
    // checks that it survives quoting here and is shown whole in the summary.
    const Case cases[] = {
        {{"render", file("in.wav"), file("out.wav")}, "rendering in.wav [", "rendered  0.11 s"},
        {{"render", file("in.wav"), file("second take.wav"), "--out-dir", file("batch"), "--jobs", "2"},
         "rendering 0/2 ",
         "second take.wav: 0.11 s"},
    };
    for (const auto& c : cases) {
        // The command is quoted twice: each argument here, then the whole string again as the
        // single argument of script -c, which hands it to another shell.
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
        // The -e option makes script return the status of the command it ran, so a failed render
        // is noticed here.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << command << ": " << slurp(file("tty.txt"));
        const std::string tty = slurp(file("tty.txt"));
        // The carriage return matters: it takes the cursor back to the start of the line, so that
        // each update overwrites the one before. In the batch row a status must be shown while no
        // file is done yet.
        EXPECT_NE(tty.find("\r" + c.line), std::string::npos) << command << ":\n" << tty;
        EXPECT_NE(tty.find("%"), std::string::npos) << tty;
        EXPECT_NE(tty.find(c.summary), std::string::npos) << tty;
        fs::remove(file("tty.txt"));
    }
}

// Tests the time estimate by itself, with no render. Time left is elapsed / done * (total - done),
// and no text is given where the estimate would be meaningless.
TEST(RenderProgress, TimeLeftFromThePaceSoFar)
{
    struct Case {
        double elapsed; // seconds
        std::size_t done, total;
        std::string text;
    };
    // 10 s for 25 of 100 is 0.4 s each, so the other 75 take 30 s. 2 s for the first of 100 leaves
    // 99 * 2 = 198 s, shown as 3:18. The last two rows have nothing left to do: all done, and a
    // total of 0, which must not lead to a division by zero.
    const Case cases[] = {
        {10, 25, 100, "30 s left"}, {10, 50, 100, "10 s left"},
        {2, 1, 100, "3:18 left"},   {3600, 50, 100, "1:00:00 left"},
        {0.5, 50, 100, ""}, // too early to tell
        {10, 5, 1000, ""},  // under a percent
        {10, 100, 100, ""},         {10, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // The start is moved into the past, so the test need not wait. The cast is required
        // because a duration in double does not convert implicitly to the clock's integer one.
        const auto started = std::chrono::steady_clock::now() -
                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(c.elapsed));
        EXPECT_EQ(cli::Pace(c.total, started).timeLeft(c.done), c.text)
            << c.done << " of " << c.total << " after " << c.elapsed << " s";
    }
    // 45 percent of 10 cells is 4.5; the bar rounds down, so a cell is filled only once it has
    // been fully reached.
    EXPECT_EQ(cli::progressBar(45, 10), "[####......]");
}

#ifdef TRISECT_MODULE
// The module this build produces, through the command-line host.
TEST_F(TrisectCli, TrisectModuleRendersAlignedAndKeepsLength)
{
    // In a build that defines the module a missing file is a failure, not a reason to skip.
    ASSERT_TRUE(fs::exists(TRISECT_MODULE))
        << "the build defines the Trisect module but " << TRISECT_MODULE << " does not exist";
    // Tones and clicks: the output's best match with the input must be at lag 0.
    Audio in = makeSignal(48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 20000);
    writeAudio(file("in.wav"), in);
    const RunResult r = run({"render", file("in.wav"), file("out.wav"), "--module", TRISECT_MODULE});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const Audio out = readAudio(file("out.wav"));
    ASSERT_EQ(out.frames(), in.frames()) << "length must be kept";
    // Must come before the search: a NaN in a sum makes its comparison with the best one false,
    // and lags would drop out unnoticed.
    for (float v : out.samples)
        ASSERT_TRUE(std::isfinite(v));
    int bestLag = 0;
    // Starting below 0 matters for a silent output: every sum is then 0, the first lag tried,
    // -3000, wins and stays, and the test fails as it should.
    double best = -1;
    // Slides the output against the input and keeps the lag with the largest sum of products,
    // using the left channel only. A positive result would mean that the output comes late.
    for (int lag = -3000; lag <= 3000; ++lag) {
        double sum = 0;
        // The window runs from frame 5000 to 14999. With lags up to 3000 either way the output is
        // read from frame 2000 to 17999, inside its 20000 frames. A wider lag range needs a
        // narrower window.
        for (std::size_t i = 5000; i + 5000 < in.frames() && i < 15000; ++i)
            sum += in.samples[2 * i] * out.samples[2 * static_cast<std::size_t>(static_cast<long>(i) + lag)];
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_EQ(bestLag, 0) << "output should be aligned with the input (latency compensated)";
}

// Reads the gain reduction from the JSON summary, once with strong compression and once with all
// ratios at 1, so that a fixed or missing measurement cannot pass both rows.
TEST_F(TrisectCli, TrisectRenderReportsTheMeasuredGainReduction)
{
    writeAudio(file("in.wav"), makeSignal(48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000));
    struct Case {
        std::vector<std::string> sets;
        bool compressed;
    };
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
        // All of standard output must form one valid JSON document, so no other text may be
        // printed there with --json.
        ASSERT_TRUE(JsonCheck(r.out).document()) << r.out;
        const auto at = r.out.find("\"gain_reduction_db\":{\"low\":");
        ASSERT_NE(at, std::string::npos) << r.out;
        // 27 is the length of the text searched for above, so this points at the number right
        // after it. strtod stops at the first character that is not part of a number. A change to
        // the key needs a change here.
        const double low = std::strtod(r.out.c_str() + at + 27, nullptr);
        // 20 dB over the threshold at 8:1 comes out 2.5 dB over it, a reduction of 17.5 dB. The
        // limit of -6 leaves ample room for attack time and detector behaviour. Reduction is
        // reported as a negative number.
        if (c.compressed)
            EXPECT_LT(low, -6.0) << "a tone 20 dB over the threshold at 8:1:\n" << r.out;
        else
            EXPECT_GT(low, -0.1) << "ratio 1 reduces nothing:\n" << r.out;
    }
}
#endif

} // namespace
