// trisect info and trisect bench through the executable.
#include "tests/tools/CliTestSupport.h"
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace clitest;

// Runs info and bench as processes and searches their text output for names, counts and latency
// figures. The latency test also runs render, and compares the figure it prints with the one info
// gives at the same sample rate.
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
    // The three rounds are not listed one by one: one header and two modules make three lines.
    EXPECT_EQ(std::count(bench.out.begin(), bench.out.end(), '\n'), 3)
        << "a header and one line per module:\n"
        << bench.out;
    // Timings vary from machine to machine, but a ratio of a module to itself does not, so this
    // text can be matched exactly.
    EXPECT_NE(bench.out.find("1.000"), std::string::npos) << "the first module's ratio to itself:\n"
                                                          << bench.out;
}

#ifdef TRISECT_MODULE
// Trisect's latency depends on the sample rate, not on the block size; info
// reports it with the rate alone, and render compensates the same figure.
TEST_F(TrisectCli, TrisectInfoReportsLatencyAtTheGivenRate)
{
    // Skips the 8 characters of "latency " and lets atoi pass over the padding: "latency     37
    // samples" gives 37. Output without that word gives -1. EXPECT is used because ASSERT cannot
    // return from a lambda that yields a value.
    auto latencyOf = [&](const std::vector<std::string>& args) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, 0) << describe(r);
        const auto at = r.out.find("latency ");
        return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + 8);
    };
    const int at44 = latencyOf({"info", TRISECT_MODULE});
    const int at96 = latencyOf({"info", TRISECT_MODULE, "--sr", "96000"});
    EXPECT_GT(at44, 0);
    EXPECT_NE(at96, at44) << "the latency depends on the rate";
    for (const char* block : {"1", "256", "4096"})
        EXPECT_EQ(latencyOf({"info", TRISECT_MODULE, "--sr", "96000", "--block", block}), at96)
            << "the latency does not depend on the block size (block " << block << ")";
    const RunResult info = run({"info", TRISECT_MODULE, "--sr", "96000", "--block", "256"});
    EXPECT_NE(info.out.find("latency     " + std::to_string(at96) + " samples at 96000 Hz\n"),
              std::string::npos)
        << info.out;
    // The render below is given no --sr, so the file itself is written at 96000 for its latency to
    // be comparable with at96.
    writeAudio(file("in.wav"), makeSignal(96000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4000));
    const int rendered =
        latencyOf({"render", file("in.wav"), file("out.wav"), "--module", TRISECT_MODULE, "--block", "256"});
    EXPECT_EQ(rendered, at96) << "render and info agree at the same rate";
}
#endif

} // namespace
