// What every command of trisect shares: one line and one status for each
// failure, a module's crash, exit or hang taking only the child process,
// signals, --json and --help.
#include "tests/tools/CliTestSupport.h"
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace clitest;

// Runs a table of bad command lines and holds each to the same checks: a status other than 0,
// exactly one line on standard error that starts with the program's name and contains the expected
// words, no output file and nothing left behind. The exact statuses are left to
// ConditionsGiveOneWordingAndStatus.
TEST_F(TrisectCli, FailuresGiveOneLineAndLeaveNoOutput)
{
    // The inputs are made once and shared by all cases. Apart from in.wav each has one defect that
    // a case below expects to be named: text in place of audio or of a module, four channels, a
    // rate of 999 Hz.
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2000));
    std::ofstream(file("notes.wav")) << "not audio\n";
    std::ofstream(file("text.so")) << "not a module\n";
    writeAudio(file("quad.wav"), makeSignal(44100, 4, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100));
    writeAudio(file("slow.wav"), makeSignal(999, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100));
    // The probe with its ELF header claiming another machine (e_machine, little-endian, at 18).
    fs::copy_file(DELAY_MODULE, file("arm.so"));
    {
        // Opened for both reading and writing, because out alone would truncate the copy to
        // nothing. The enclosing block closes the stream, so the change is on disk before any case
        // loads the file.
        std::fstream f(file("arm.so"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(18);
        // Low byte first, so the field reads 183 + 0 * 256 = 183. The cast is needed because 183
        // does not fit a signed char, and braces refuse a narrowing conversion.
        const char aarch64[2] = {static_cast<char>(183), 0};
        f.write(aarch64, 2);
    }

    struct Case {
        std::vector<std::string> args;
        std::string message; // part of the one-line error
    };
    // Nearly all render cases share this one output path, so a file left by any of them shows up
    // in the existence check of the loop.
    const std::string in = file("in.wav"), out = file("out.wav");
    // Range cases sit just outside the limits where they can: --block takes 1 to 65536, so 0 and
    // 65537 are tried. A plain --set value is in the parameter's own unit, here 0.000 to 2.000,
    // while one after '@' is normalized from 0 to 1, which is why 2.5 and @-0.5 draw different
    // messages. The case that expects "not enough memory" asks for 768000 * 3600 = 2,764,800,000
    // sample frames.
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
    // Cases passed over are counted rather than ending the test at the first one, so that the rest
    // of the table still runs.
    int notRun = 0;
    for (const auto& c : cases) {
        // The whole command line goes into each failure message, since the checks are shared and
        // would not tell which case broke.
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
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test: 0 when the line begins with the name, npos otherwise.
        EXPECT_EQ(r.err.rfind("trisect: ", 0), 0u) << what << ": " << r.err;
        // Counting line ends catches both a second message and a line that was never finished.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1)
            << what << ": one line expected, got: " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos)
            << what << ": expected '" << c.message << "' in: " << r.err;
        EXPECT_FALSE(fs::exists(out)) << what << ": no output after a failure";
        // The names given here are the inputs made at the top of the test. A new input file has to
        // be added to this list too, or it is reported as left behind by every case that runs.
        const auto stray = strayFiles({"in.wav", "notes.wav", "text.so", "quad.wav", "slow.wav", "arm.so"});
        EXPECT_TRUE(stray.empty()) << what << ": left behind " << (stray.empty() ? "" : stray[0]);
    }
    // Reported after the loop, when the other cases have been checked. A failure recorded before
    // this still makes the test fail, because GoogleTest ranks failed above skipped.
    if (notRun > 0)
        GTEST_SKIP() << notRun << " editor cases not run: no X display (DISPLAY is unset)";
}

// The messages and exit statuses of each condition, the same whichever
// command meets it.
TEST_F(TrisectCli, ConditionsGiveOneWordingAndStatus)
{
    // Besides a good and an unreadable input there are two directories whose names end like files,
    // so that the extension passes and the refusal has to come from what the path really is.
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000));
    std::ofstream(file("notes.wav")) << "not audio\n";
    fs::create_directories(file("dir.wav"));
    fs::create_directories(file("dir.fxp"));
    const std::string in = file("in.wav"), out = file("out.wav"), delay = DELAY_MODULE;
    const std::string dir = file("dir.wav"), noDir = file("no-dir").string();
    // All that exists before the first run, the two directories included; it is handed to
    // checkCase with each result, so anything added to the set-up belongs here as well.
    const std::set<std::string> inputs = {"in.wav", "notes.wav", "dir.wav", "dir.fxp"};
    // The number after the arguments is the expected exit status: 1 where the command line was
    // understood but the work failed, 2 where the command line itself is wrong, 0 for success.
    // Most error texts are written out to their line end; those that stop earlier, such as the
    // list of file extensions, give just the part that matters. A successful case also names the
    // files it makes, as the quiet render does with out.wav.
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
    // DISPLAY is unset for each run, so the outcome does not depend on the machine's screen. The
    // editor case must therefore be refused for its file name before a display is needed.
    for (const auto& c : cases)
        checkCase(c, run(c.args, "env -u DISPLAY"), dir_, inputs);
}

// A module that crashes, exits or hangs takes only trisect's child process
// with it: one line naming the module and the stage, no output, no part file.
TEST_F(TrisectCli, ModuleThatCrashesExitsOrHangsGivesOneLine)
{
    // Each module misbehaves at a known stage, and the line on standard error must match to the
    // last character. A module's own exit status appears in the text but never becomes the status
    // of trisect.
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5000));
    // Files that may remain after a run. The truncated module joins them when it can be built,
    // since it is an input and not a leftover.
    std::set<std::string> kept = {"in.wav"};
#ifdef TRISECT_MODULE
    // A truncated copy of a real module: the loader touches pages past its end.
    {
        std::ifstream whole(TRISECT_MODULE, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        // The first half keeps the headers at the start of the file, so it is still recognized as
        // a module, while the sizes in them reach past the new end. Touching a mapped page with no
        // file behind it raises a bus error, not a segmentation fault, hence the different word in
        // the last two cases. The temporary stream closes at the end of this statement, so the
        // file is complete before it is loaded.
        std::ofstream(file("truncated.so"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        kept.insert("truncated.so");
    }
#endif
    struct Case {
        std::string command;
        std::string module;
        std::string message; // after the module's name
    };
    // The exit cases use two statuses on purpose: with 3 and with 0 alike, trisect has to report a
    // failure, so a module that exits "successfully" while loading is not taken for a finished
    // run.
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
        // The commands take the module in different places: render after --module, state after its
        // subcommand save, info and bench as the first argument. For render and state an output
        // file is named too, so that a partly written one would be found.
        std::vector<std::string> args = {c.command};
        if (c.command == "render")
            args.insert(args.end(), {file("in.wav"), file("out.wav"), "--module", c.module});
        else if (c.command == "state")
            args.insert(args.end(), {"save", c.module, file("out.fxp")});
        else
            args.push_back(c.module);
        // Keeps the benchmark short: one round of a tenth of a second is enough to reach the
        // processing stage.
        if (c.command == "bench")
            args.insert(args.end(), {"--seconds", "0.1", "--rounds", "1"});
        // Bounds the hanging modules to one second each, and supplies the "1 s" in their expected
        // message. Changing the value means changing that text too.
        args.insert(args.end(), {"--timeout", "1"});
        const std::string what = c.command + " " + c.module;
        // Under AddressSanitizer the crash must reach the parent as a signal.
        RunResult r = run(args, "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0");
        EXPECT_EQ(r.exitCode, 1) << what << ": trisect's own failure status, whatever the module's";
        // Drops the first line. Without any line end, find gives npos, and npos + 1 wraps to 0, so
        // nothing is erased and the comparison below shows the text whole.
        if (c.command == "bench") // its heading goes to standard error first
            r.err.erase(0, r.err.find('\n') + 1);
        // Compared as a whole and not searched, so an extra line from the module, the loader or
        // the child process fails the test.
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
    // The module that hangs keeps the render busy, so the signal is sure to arrive before the work
    // could finish.
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5000));
    // SIGTERM is 15 and SIGHUP is 1, which gives 128 + 15 = 143 and 128 + 1 = 129. They are kept
    // as text because they are compared with what the shell writes.
    for (const auto& [sig, status] : {std::pair<std::string, std::string>{"TERM", "143"}, {"HUP", "129"}}) {
        // One shell line does it all: it starts the render in the background, keeps its process id
        // from $!, gives it half a second to get into the module, sends the signal and waits. The
        // status that wait returns is that of the render, and echo stores it in rc.txt for the
        // test to read.
        const std::string cmd =
            quote(TRISECT_EXE) + " render " + quote(file("in.wav")) + " " + quote(file("out.wav")) +
            " --module " + quote(faulty("process_hang")) + " >/dev/null 2>" + quote(file("err.txt")) +
            " </dev/null & p=$!; sleep 0.5; kill -" + sig + " $p; wait $p; echo $? >" + quote(file("rc.txt"));
        // This status is that of the final echo, so it tells that the script ran through and says
        // nothing about the render.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << sig;
        EXPECT_EQ(slurp(file("rc.txt")), status + "\n") << sig;
        EXPECT_EQ(slurp(file("err.txt")), "trisect: interrupted; no output written\n") << sig;
        // Both files are the test's own and would count as left behind in the check below.
        // Removing them also keeps the second signal from being judged by the first one's results.
        fs::remove(file("rc.txt"));
        fs::remove(file("err.txt"));
        const auto stray = strayFiles({"in.wav"});
        EXPECT_TRUE(stray.empty()) << sig << ": left behind " << (stray.empty() ? "" : stray[0]);
    }
}

// Runs the commands with --json, checks that the output of each parses as a single document on one
// line, then looks for particular fields in the first and the last of them.
TEST_F(TrisectCli, JsonOutputIsOneValidDocument)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3000));
    // A name with a quote, a backslash, a tab and a byte that is not UTF-8
    // must come out escaped.
    const std::string odd = file("a \"b\\c\td\xff.wav");
    // The order matters: the first command writes the oddly named file, and the batch at the end
    // reads it as its second input. The checks after the loop pick commands by index, so a new one
    // should not be put before those.
    const std::vector<std::vector<std::string>> commands = {
        {"render", file("in.wav"), odd, "--module", DELAY_MODULE, "--json", "--set", "Gain=0.5x"},
        {"info", DELAY_MODULE, "--json", "--program", "Half"},
        {"bench", DELAY_MODULE, "--json", "--seconds", "0.05", "--rounds", "1", "--set", "0=0.5x"},
        // One document for the batch, the odd name among its files.
        {"render", file("in.wav"), odd, "--out-dir", file("batch"), "--module", DELAY_MODULE, "--json"},
    };
    for (const auto& args : commands) {
        const RunResult r = run(args);
        // Stops the test at the first failure, since the batch needs the file that the first
        // command makes.
        ASSERT_EQ(r.exitCode, 0) << args[0] << ": " << describe(r);
        EXPECT_TRUE(JsonCheck(r.out).document()) << args[0] << " --json gave:\n" << r.out;
        // The one line end is the final one, so a reader can take the output line by line.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    const RunResult r = run(commands[0]);
    EXPECT_NE(r.out.find("a \\\"b\\\\c\\td\\ufffd.wav"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"latency\":37"), std::string::npos) << r.out;
    // The value was given as 0.5x, with its unit; the display text comes back with three decimals
    // and without it.
    EXPECT_NE(r.out.find("\"display\":\"0.500\""), std::string::npos) << r.out;
    const RunResult batch = run(commands[3]);
    // The two files are in.wav and the oddly named one, so both must be rendered and neither may
    // fail.
    EXPECT_NE(batch.out.find("\"files\":2,\"rendered\":2,\"failed\":0,\"renders\":[{\"output\":"),
              std::string::npos)
        << batch.out;
    EXPECT_NE(batch.out.find("a \\\"b\\\\c\\td\\ufffd.wav\",\"input\":"), std::string::npos) << batch.out;
}

// Ties three things together for each command: the options listed here, the help text and the
// README. Every option is also passed to the program, so one that is documented but not accepted
// is caught as well.
TEST_F(TrisectCli, EveryCommandHasItsHelpAndEveryOptionIsDocumented)
{
    struct Case {
        std::string command;
        std::vector<std::string> options;
    };
    // The lists are written by hand and are the source of all the checks below, so a new option is
    // covered once it is added to its command here. Short forms such as -q and -v stand in for the
    // long ones in some rows.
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
    // The word and the option are two ways to ask for the same text, for the whole program here
    // and for each command in the loop below.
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
        // The space after the command's name makes this match its usage line and not a longer word
        // that starts alike.
        EXPECT_NE(help.out.find("trisect " + c.command + " "), std::string::npos) << help.out;
        // Help for one command must not bring in the usage line of another, as it would if the
        // general help were printed instead.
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
            // state takes a subcommand first; without save the run would end on that, before the
            // option is looked at.
            if (c.command == "state")
                args.push_back("save");
            // The option comes last and without a value, and none.so is never created. Flags thus
            // fail on the missing module and options that need a value on the missing value, so no
            // case does real work.
            args.insert(args.end(), {"--module", file("none.so"), o});
            // Without a display no editor window can open, even if a run should get that far.
            const RunResult r = run(args, "env -u DISPLAY");
            EXPECT_NE(r.exitCode, 0) << c.command << " " << o;
            // Which error appears is left open, since it differs between flags and options with a
            // value; it just must not be this one.
            EXPECT_EQ(r.err.find("unknown option"), std::string::npos)
                << c.command << " " << o << ": " << r.err;
        }
    }
    const RunResult version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("trisect ", 0), 0u) << version.out;
    // Three numbers have two dots between them, as in 1.2.3. The count covers the whole output, so
    // the version line can hold no other dot.
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '.'), 2)
        << "MAJOR.MINOR.PATCH: " << version.out;
}

} // namespace
