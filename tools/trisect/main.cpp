// trisect: a command-line VST 2.4 host for Trisect and any other Linux
// VST 2.4 module.
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/Isolation.h"
#include "tools/trisect/validate/Validate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

// Picks the command named by the first argument and hands the rest of the command line to its
// runner, or prints help built from two tables, one of commands and one of options that several
// commands take. Version and help requests are answered before a runner is reached. A runner's
// return value becomes the exit status, and an exception that gets back here becomes one line on
// standard error and a non-zero status. The tables and the dispatch in main are separate lists
// that have to agree on the command names.
const char* const kIntro = "usage: trisect COMMAND [ARGS]\n"
                           "\n"
                           "A VST 2.4 host for the command line. MODULE defaults to the Trisect2.so\n"
                           "installed with trisect, or the one this build produced.\n"
                           "\n";

// One command's own section of the help. Options it has in common with others are kept in kShared,
// so that their wording exists once.
struct CommandHelp {
    // Matched exactly and case-sensitively against the command line, and as a whole word against
    // SharedOption::commands.
    const char* name;
    // Printed verbatim, so it carries its own indentation and ends in a newline; printHelp adds
    // the blank line that follows it.
    const char* text;
};

// The order here is the order of the full help. A new command needs an entry here, its name in the
// kShared lists it belongs to, and a branch in main; an entry alone would be documented but
// answered as an unknown command.
const CommandHelp kCommands[] = {
    {"info", "  trisect info [MODULE] [--sr HZ] [--block N] [state options] [--json] [--timeout S]\n"
             "      What a host sees: identity, channels, latency, flags, programs and\n"
             "      parameters with their labels and display texts, after the options.\n"
             "      --sr           the sample rate the latency is reported at (default 44100)\n"
             "      --block        the block size the module is told (default 512)\n"},
    {"render", "  trisect render IN.wav OUT.wav [--block N] [--module PATH] [--format FORMAT]\n"
               "                 [--tail SECONDS] [--allow-nonfinite] [-n|--no-clobber]\n"
               "                 [state options] [--json] [--timeout S]\n"
               "  trisect render --demo OUT.wav [options as above]\n"
               "  trisect render IN... --out-dir DIR [--jobs N] [options as above]\n"
               "      Processes IN (mono or stereo, any sample rate, any format libsndfile\n"
               "      reads) into OUT, aligned with IN (latency compensated) and of the same\n"
               "      length, and prints a summary: levels, the program and the --set\n"
               "      parameters as in force, and for Trisect the largest gain reduction\n"
               "      its meters measured per band. --demo renders a built-in demo signal\n"
               "      (drums, bass and pads, 44.1 kHz stereo). OUT's extension decides its\n"
               "      file type (.wav, .flac, .aiff, .caf, .w64, .ogg, .opus, .mp3, ...);\n"
               "      WAV past 4 GiB is written as RF64. IN or OUT '-' is a WAV stream on\n"
               "      standard input or output (the summary then goes to standard error). A\n"
               "      stereo file through a mono plug-in runs as dual mono, one instance per\n"
               "      channel. The latency is the one in force once the plug-in has settled\n"
               "      on silent pre-roll. Input sample rates: 1000 to 768000 Hz.\n"
               "      OUT is never IN, and an existing OUT holding audio that trisect did not\n"
               "      write is not replaced (its renders name it as their software); OUT is\n"
               "      replaced in one step, keeping its permission bits, and a symbolic link\n"
               "      as OUT has the file it names written.\n"
               "      --block     frames per processing call, 1 to 65536 (default 512)\n"
               "      --format    pcm16, pcm24, pcm32 or float (default: the input's format,\n"
               "                  PCM for a lossy one, or the nearest OUT's type takes;\n"
               "                  pcm24 for the demo)\n"
               "      --tail      seconds rendered past the input's end (reverb or release\n"
               "                  tails); OUT is longer by as much\n"
               "      --allow-nonfinite  write NaN or infinite output samples (as 0 in PCM)\n"
               "                  instead of failing; they are counted either way\n"
               "      --demo      renders the built-in demo signal into OUT\n"
               "      -n, --no-clobber  refuses, before any work, to replace an existing OUT\n"
               "      --out-dir   renders every IN into DIR under its own name, one line\n"
               "                  each; failed files are reported, the rest rendered, and\n"
               "                  the exit status is then non-zero (--json: one document\n"
               "                  for the batch)\n"
               "      --jobs      files rendered at once with --out-dir (default 1)\n"},
    {"bench", "  trisect bench [MODULE ...] [--sr HZ] [--block N] [--seconds S] [--rounds N]\n"
              "                [--module PATH] [state options] [--json] [--timeout S]\n"
              "      Times the modules on the same stereo noise, in alternation, and prints\n"
              "      each one's median CPU seconds per audio second (thread CPU time), its\n"
              "      real-time factor and its cost relative to the first module. --state\n"
              "      goes to the modules it was saved from, --program and --set to every\n"
              "      module that has that program or parameter.\n"
              "      Defaults: 48000 Hz, block 512, 10 s of audio, 7 rounds.\n"},
    {"editor", "  trisect editor [MODULE] [--screenshot FILE.png] [--seconds S] [--save-state FILE]\n"
               "                 [--scale N] [state options]\n"
               "      Opens the plug-in's editor in a window of its own, as a DAW would,\n"
               "      while the demo signal plays through the plug-in (not to a sound card).\n"
               "      Prints the window id, then one line per automation gesture the host\n"
               "      receives (begin-edit, automate INDEX \"NAME\" VALUE DISPLAY LABEL,\n"
               "      end-edit). A module without an editor is an error.\n"
               "      --scale       opens the editor at N percent (100 to 200), as a host\n"
               "                    that scales its plug-ins asks; the screenshot is that size\n"
               "      --screenshot  saves the window as a PNG file once the editor has drawn,\n"
               "                    and exits\n"
               "      --seconds     closes the window after S seconds\n"
               "      --save-state  on exit, saves the state the user made (.fxp or .fxb)\n"},
    {"state", "  trisect state save [MODULE] OUT.fxp|OUT.fxb [--module PATH] [state options]\n"
              "                     [--timeout S]\n"
              "      Saves the module's state after the options: the current program as a\n"
              "      preset (.fxp) or every program as a bank (.fxb), in the VST 2.4 file\n"
              "      formats (an opaque chunk for modules that keep chunks, parameter\n"
              "      values otherwise). Any command's --state reads them back.\n"},
    {"validate", "  trisect validate [MODULE ...] [--strictness 1..10] [--only FAMILY|CHECK]\n"
                 "                   [--seconds S] [--seed N] [--module PATH] [--json]\n"
                 "      Drives each module as many hosts do, one family of checks at a time in\n"
                 "      a child process (open, info, audio, state, automation, instances,\n"
                 "      signals, editor when there is a display, dispatcher), and prints\n"
                 "      PASS, FAIL or SKIP family.check: reason per check, then\n"
                 "      \"N passed, N failed\". A crash, exit or hang of the module fails the\n"
                 "      check it happened in; the run goes on. Exit status 1 when any failed.\n"
                 "      --strictness  1 to 10 (default 5): higher runs longer, more random\n"
                 "                    variants\n"
                 "      --only        one family (e.g. state) or one check (state.program_restores)\n"
                 "      --seconds     time limit per family (default 120; 0: none)\n"
                 "      --seed        the random seed (printed), to reproduce a run\n"},
};

// Options several commands take, described once; `commands` names them.
struct SharedOption {
    // Command names spelled as in kCommands, with one space between them and none at the ends.
    // printHelp counts the spaces to tell how many commands there are, so a doubled or trailing
    // space would throw the count off.
    const char* commands;
    // May describe several options at once; they are shown or left out together for a command.
    const char* text;
};

// The state options have to stay first and be four (--state, --program, --set, --clamp), because
// the heading in printHelp speaks of "the first four".
const SharedOption kShared[] = {
    {"info render bench editor state",
     "      --state     a preset (.fxp) or bank (.fxb) file to load first\n"
     "      --program   a program by index or name (see trisect info), after --state\n"
     "      --set       NAME=VALUE: a parameter by name (case-insensitive) or index,\n"
     "                  after --program; may repeat, applied in order. VALUE is in\n"
     "                  the units the plug-in shows (2k, 1.5 kHz, 250ms, 5s, -3dB,\n"
     "                  4:1, or a text it shows such as Mid), or @X for a normalized\n"
     "                  host value from 0 to 1. A value outside the range the\n"
     "                  parameter shows from @0 to @1 is an error naming it.\n"
     "      --clamp     a --set value outside the range takes its nearest end,\n"
     "                  with a warning, instead of failing\n"},
    {"info render bench editor state validate",
     "      --module    the module, as MODULE names it (bench, validate: one more)\n"},
    {"info render bench validate",
     "      --json      one JSON document on standard output instead of the text\n"},
    {"info render bench state",
     "      --timeout   the module runs in a child process: a crash, an exit or a hang\n"
     "                  ends the command with one line and no output; a hang is S\n"
     "                  seconds without an answer (default 60; 0: no limit)\n"},
    {"info render bench editor state validate",
     "  -q, --quiet     only errors and what was asked for (audio, --json, results):\n"
     "                  no summary, warnings or progress\n"
     "  -v, --verbose   also what trisect does along the way, on standard error:\n"
     "                  the state file, program and each --set as applied\n"
     "  -h, --help      this help; trisect help COMMAND for one command's\n"},
};

// Closes both the full help and the help of one command. The 1 and 2 match what main itself
// returns for a general exception and for a call without arguments.
const char* const kEnd = "Exit status: 0 done, 1 failed (validate: a check failed), 2 a bad command\n"
                         "line, 128+N ended by signal N (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP).\n"
                         "\n"
                         "  trisect --help | trisect help [COMMAND] | trisect --version\n";

// Whether the entry applies to the command, by a whole-word search in its list of names.
bool takes(const SharedOption& o, const char* command)
{
    // The spaces added at both ends let the first and last names match like those in the middle: "
    // info " is found in " info render bench state ", while a name that is merely part of a longer
    // one is not.
    const std::string list = std::string(" ") + o.commands + " ";
    return list.find(std::string(" ") + command + " ") != std::string::npos;
}

// Writes the help to `to`: all of it when `only` is null, else one command's section and the
// shared options it takes. `only` has to point into kCommands, as commandNamed's result does,
// since entries are compared by address and a copy would match none.
void printHelp(std::FILE* to, const CommandHelp* only)
{
    std::fputs(kIntro, to);
    // By reference, because &c must be the address of the table's entry and not of a loop copy.
    for (const auto& c : kCommands)
        if (!only || only == &c) {
            // fputs rather than a printf call, so a percent sign in the help text would need no
            // escaping.
            std::fputs(c.text, to);
            std::fputs("\n", to);
        }
    if (only) {
        std::fputs("  State options, applied in this order, and options of several commands:\n", to);
        // For validate this prints three of the five entries: --module, --json and the general
        // one. The state options and --timeout do not list it.
        for (const auto& o : kShared)
            if (takes(o, only->name))
                std::fputs(o.text, to);
    } else {
        std::fputs("  State options (the first four, applied in this order) and options of several\n"
                   "  commands, with the commands that take them:\n",
                   to);
        // In the full help each entry is headed by the commands that take it, as in
        // [info,render,bench,state].
        for (const auto& o : kShared) {
            std::string names = o.commands;
            // N names have N - 1 spaces between them: "info render bench editor state validate"
            // has 5, so 6 names, the size of kCommands, and is shortened to "every command". After
            // a seventh command is added to the table, the list is spelled out again until it
            // names that one too.
            if (std::count(names.begin(), names.end(), ' ') + 1 == std::ssize(kCommands))
                names = "every command";
            for (char& ch : names)
                ch = ch == ' ' ? ',' : ch;
            std::fprintf(to, "    [%s]\n", names.c_str());
            std::fputs(o.text, to);
        }
    }
    std::fputs("\n", to);
    std::fputs(kEnd, to);
}

// Finds a command's table entry, or null when there is none. The pointer stays valid for the whole
// run, the table being static, and printHelp reads the null as a request for the full help.
const CommandHelp* commandNamed(const std::string& name)
{
    for (const auto& c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

} // namespace

// The order of the steps matters: the argument count is checked before argv[1] is read, and
// version and help are settled before any command starts, so asking for help loads no module.
int main(int argc, char** argv)
{
    if (argc < 2) {
        // A call without arguments is a usage error, so the help goes to standard error and leaves
        // standard output empty for a pipe.
        printHelp(stderr, nullptr);
        return 2;
    }
    const std::string command = argv[1];
    // Recognised as the first argument alone; after a command name it is passed on to that command
    // like its other arguments.
    if (command == "--version") {
        std::printf("trisect %s\n", TRISECT_VERSION);
        return 0;
    }
    // Starts at 1, not 2, so that "trisect --help" and "trisect -h" are caught as well. Otherwise
    // the position is free: "trisect render a.wav -h" prints render's help and renders nothing.
    for (int i = 1; i < argc; ++i) {
        // Words after "--" are not options, so a file named -h can still be given there.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // When the first word is no command, as in "trisect --help", commandNamed gives null
            // and the full help is printed.
            printHelp(stdout, commandNamed(command));
            return 0;
        }
    }
    try {
        if (command == "help") {
            // argc counts the program and "help" too, so 3 means one COMMAND was given and 2 means
            // none.
            if (argc > 3)
                throw cli::usageError("help takes one COMMAND");
            const CommandHelp* only = argc == 3 ? commandNamed(argv[2]) : nullptr;
            // Null alone does not tell a misspelt name from a plain "trisect help", hence the
            // second look at argc.
            if (argc == 3 && !only)
                throw cli::usageError("unknown command '" + std::string(argv[2]) + "'");
            printHelp(stdout, only);
            return 0;
        }
        // The 2 is the index in argv of the first word after the command. runIsolated is given the
        // command's function instead of its result, so that the work can take place in the child
        // process that --timeout describes.
        if (command == "info")
            return cli::runIsolated(cli::runInfo, argc, argv, 2);
        if (command == "render")
            return cli::runIsolated(cli::runRender, argc, argv, 2);
        if (command == "bench")
            return cli::runIsolated(cli::runBench, argc, argv, 2);
        // Called directly, without runIsolated, which is why the --timeout entry of kShared does
        // not list editor.
        if (command == "editor")
            return cli::runEditor(argc, argv, 2);
        if (command == "state")
            return cli::runIsolated(cli::runState, argc, argv, 2);
        // Also called directly: validate runs each family of checks in a child of its own, with
        // --seconds as the limit per family.
        if (command == "validate")
            return cli::runValidate(argc, argv, 2);
        // Reached when no branch above returned, so a new command's branch has to stand before it.
        throw cli::usageError("unknown command '" + command + "'");
    } catch (const cli::CliError& e) {
        // Handlers are tried in order, so the one that reads the exit status from the exception
        // stands before the general one, which has nothing but 1 to return.
        std::fprintf(stderr, "trisect: %s\n", e.what());
        return e.exitCode();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trisect: %s\n", e.what());
        return 1;
    }
}
