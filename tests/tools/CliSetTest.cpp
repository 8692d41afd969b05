// The options that set a plug-in up for any command: --set in the units the
// plug-in shows and within its range, by name or index, and --program.
#include "tests/tools/CliTestSupport.h"
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace clitest;

// --set: values in the units the plug-in shows, @X for a normalized host
// value, the range the display shows at @0 and @1, --clamp, and names
// several parameters share. ValueProbe reads no text, DelayProbe reads
// "0.5x" only, Trisect reads numbers.
TEST_F(TrisectCli, SetValuesInTheirUnitsWithinTheirRange)
{
    // Only the render rows read this file; the info rows take a module and no audio. It is made
    // once, before the table is run, and checkCase leaves it in place because the loop below names
    // it as an input.
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000));
    const std::string value = VALUE_MODULE, delay = DELAY_MODULE;
    // The render rows share this one output path. That works because checkCase removes the files a
    // row lists before the next row runs, so an out.wav found later was made by the row being
    // checked.
    const std::string out = file("out.wav");
    // A typed value is converted to the unit on display before it is checked: Decay shows ms, so
    // 0.2s becomes 200.00 ms and is taken, while 2s becomes 2000 ms and is refused, being above
    // 1001.00. A value between two steps is refused, not rounded: Steps=2.5 names its neighbours
    // 2.0 and 3.0. The render row with Gain=2.5x lists no file, so a refused value must not leave
    // an out.wav behind. The table is not const because rows for other modules are appended below.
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
    // TRISECT_MODULE is a compile-time setting: without it these rows are not built at all, and
    // the test still runs the probe rows above.
    const std::string trisect = TRISECT_MODULE;
    // The order of the options matters in the first row. The low crossover may reach the upper one
    // divided by the square root of two: with the upper at 1247 Hz that is 882 Hz, so 2k would be
    // refused if it came first. Once the upper stands at 5000 Hz the limit is about 3535 Hz and 2k
    // fits. For LowRatio, @0.5 is the middle of 1.00 to 8.00, 1 + 0.5 * 7 = 4.50, whereas a plain
    // 0.5 is a shown value below the range and fails.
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
    // Appended to the same table, so that these rows go through the same loop and the same checks
    // as the probe rows.
    cases.insert(cases.end(), trisectCases.begin(), trisectCases.end());
#endif
    // Holds the reason for a skip until the loop is done. Skipping at the point where the module
    // is found absent would return from the test before any row had run.
    std::string skipped;
    // Looked up when the test runs, not when it is built, since the module belongs to a system
    // package that a machine may lack.
    if (fs::exists(ZAM_MODULE)) {
        // Debian's ZaMultiCompX2 reads no text and has two "Crossover freq".
        cases.push_back({{"info", ZAM_MODULE, "--set", "Crossover freq=2k"},
                         1,
                         "parameter name 'Crossover freq' is ambiguous: parameters 18 and 19 have it"});
        // The index picks one of the two parameters that share a name, which the row above shows
        // the name alone cannot do. The expected text spans the line break between the two
        // settings, so it also pins that they are shown in the order given, 19 before 9.
        cases.push_back({{"info", ZAM_MODULE, "--set", "19=2k", "--set", "Ratio1=4:1"},
                         0,
                         "",
                         "= 2000.000000 Hz\nset         9 Ratio1 = 4.000000"});
    } else {
        skipped = std::string(ZAM_MODULE) + " is not installed (Debian package zam-plugins)";
    }
    // Rows run one at a time in the same directory, each checked before the next starts. Only
    // in.wav is exempt from the check for files left behind; any other file has to be listed by
    // its row.
    for (const auto& c : cases)
        checkCase(c, run(c.args), dir_, {"in.wav"});
    // GTEST_SKIP returns from the test, so it has to come last. A failure recorded by an earlier
    // row still counts: googletest reports a test as skipped only when nothing in it failed.
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

// Checks each setting twice: by the sound, as the output must be the input times the expected
// gain, and by the summary text, so a value that is shown but not applied fails, and so does the
// reverse.
TEST_F(TrisectCli, SetByNameOrIndexInOrderWithTheValuesInForceShown)
{
    // Float samples reach the file unrounded. A 16-bit step is about 3e-5, far more than the 1e-6
    // allowed below, so a PCM input would fail the comparison by its own rounding.
    const Audio in = makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3000);
    writeAudio(file("in.wav"), in);
    struct Case {
        // Needs at least two entries: the first tells the loop whether the row is a --set row, the
        // second labels its failure messages.
        std::vector<std::string> options;
        double gain;
        std::string shown; // the summary's line for the parameter
    };
    // Gain runs from 0 to 2, so @0.25 is a gain of 0.25 * 2 = 0.5, while 0.25x is the gain itself.
    // The blanks in " 0 ", " 1" and " 512" are deliberate: they must not stop an index or a number
    // from being read.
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
        // Fatal, because after a failed run out.wav may be absent or still be the one from the row
        // before, and comparing it would mislead.
        ASSERT_EQ(r.exitCode, 0) << c.options[1] << ": " << describe(r);
        expectSameAudio(in, readAudio(file("out.wav")), c.gain, 1e-6, c.options[1]);
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << "expected '" << c.shown << "' in:\n" << r.out;
        // Each parameter line in the summary holds one '=', so counting them counts the lines. The
        // row that sets Gain to 2x and then 0.5x must give 1, not 2, and the --program row must
        // give 0.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '='), c.options[0] == "--set" ? 1 : 0) << r.out;
    }
}

#ifdef TRISECT_MODULE
TEST_F(TrisectCli, TrisectSetsAreCheckedAndShownAsInForce)
{
    struct Bad {
        std::string set;
        std::string message;
    };
    // The word nan needs its own row because C's strtod accepts it as a number, yet it must be
    // refused here. An index past the last parameter, 25 with 0 to 19 present, gets a message that
    // states the valid range.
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
        // One newline means one line of error text: a refused value must not bring further
        // messages or a usage text with it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(b.message), std::string::npos) << "expected '" << b.message << "' in: " << r.err;
    }
    // By name and index, in order; the summary shows what is in force after
    // all of them.
    const RunResult r = run({"info", TRISECT_MODULE, "--set", "BandSelect=Mid", "--set", "11=5", "--set",
                             "Solo=on", "--set", "MidRatio=2.5"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    // Index 11 and MidRatio are the same parameter, set to 5 and then to 2.5. This text would
    // match a line for the replaced value, such as "MidRatio = 5.00", but not the final 2.50.
    EXPECT_EQ(r.out.find("MidRatio = 5"), std::string::npos) << "only the value in force:\n" << r.out;
    // Each line is looked for on its own, so their order is not checked here. Solo=on is expected
    // back as On: the case of the typed text does not matter.
    for (const char* line :
         {"set         2 BandSelect = Mid", "set         11 MidRatio = 2.50", "set         0 Solo = On"})
        EXPECT_NE(r.out.find(line), std::string::npos) << "expected '" << line << "' in:\n" << r.out;
}
#endif

} // namespace
