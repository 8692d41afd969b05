// trisect state save, and the state files every command reads with --state.
#include "tests/tools/CliTestSupport.h"
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace clitest;

TEST_F(TrisectCli, StateFilesCarryTheSettingsToEveryCommand)
{
    const Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3000);
    writeAudio(file("in.wav"), in);
    for (const char* name : {"quarter.fxp", "quarter.fxb"}) {
        const RunResult saved = run({"state", "save", DELAY_MODULE, file(name), "--set", "Gain=0.25x"});
        // Fatal, since the runs below read the file that this one saves.
        ASSERT_EQ(saved.exitCode, 0) << describe(saved);
        EXPECT_NE(saved.out.find("0 Gain = 0.250 x"), std::string::npos) << saved.out;

        const RunResult r =
            run({"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE, "--state", file(name)});
        ASSERT_EQ(r.exitCode, 0) << name << ": " << describe(r);
        // No --set is given to this render, so the gain of 0.25 can only have come from the state
        // file.
        expectSameAudio(in, readAudio(file("out.wav")), 0.25, 1e-6, name);

        // --set after --state: the file first, then the change.
        const RunResult info = run({"info", DELAY_MODULE, "--state", file(name), "--set", "Gain=0.5x"});
        ASSERT_EQ(info.exitCode, 0) << describe(info);
        // Were the file applied last, this would show 0.250 x.
        EXPECT_NE(info.out.find("set         0 Gain = 0.500 x"), std::string::npos) << info.out;

        // Kept to one round of 0.05 seconds, because the point is that bench accepts the file, not
        // what it measures.
        const RunResult bench =
            run({"bench", DELAY_MODULE, "--state", file(name), "--seconds", "0.05", "--rounds", "1"});
        EXPECT_EQ(bench.exitCode, 0) << describe(bench);
        // The state was saved without --program, so bench must name program 0. It does so on
        // standard error, not standard output.
        EXPECT_NE(bench.err.find("DelayProbe: program 0 \"Unity\""), std::string::npos) << bench.err;
    }
}

#ifdef TRISECT_MODULE
// A state saved with `state save` renders as the same settings given by
// hand, bit for bit: a preset and a bank, at the first program and at another
// (typed values between the parameters' steps included).
TEST_F(TrisectCli, TrisectStateFilesRenderAsTheSameSettingsByHand)
{
    // 30000 frames are about 680 ms, roughly three times the 222 ms release set below, so the
    // settings have time to act on the sound.
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 30000));
    // One list serves both the render by hand and the save, so the two sides cannot drift apart.
    const std::vector<std::string> sets = {
        "--set", "LowThreshold=-31.2345",  "--set", "LowAttack=7.777",       "--set", "MidRatio=5.55555",
        "--set", "MidRelease=222.222",     "--set", "CrossoverFreq1=234.56", "--set", "CrossoverFreq2=3456.7",
        "--set", "HighThreshold=-40.0001", "--set", "HighMakeUp=1.2345",     "--set", "MakeUp=2.3456"};
    // Writes float output, so that no rounding to integer samples can hide a difference. It uses
    // EXPECT because ASSERT returns without a value, which a lambda returning Audio does not
    // allow.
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
        // Gets the file and no --program, so for vocal.fxb the values that the list above does not
        // set must come from the file too.
        const Audio loaded = render("loaded.wav", {"--state", file(c.name)});
        // Fatal, because the loop below indexes both vectors by the length of one.
        ASSERT_EQ(loaded.samples.size(), byHand.samples.size());
        std::size_t differ = 0, first = 0;
        // memcmp compares bits, so even 0.0 against -0.0 counts as a difference. The counter rises
        // only on a mismatch, and its old value of 0 marks the first one.
        for (std::size_t i = 0; i < byHand.samples.size(); ++i)
            if (std::memcmp(&loaded.samples[i], &byHand.samples[i], sizeof(float)) != 0 && differ++ == 0)
                first = i;
        EXPECT_EQ(differ, 0u) << "from sample " << first << ": " << loaded.samples[first] << " instead of "
                              << byHand.samples[first];
        // Renders the program without the settings. If the settings had no effect, the comparison
        // above would hold without proving anything.
        const Audio plain = render("plain.wav", c.program);
        EXPECT_NE(plain.samples, byHand.samples) << "the settings must change the sound";
    }
}
#endif

} // namespace
