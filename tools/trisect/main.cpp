// trisect: a command-line VST 2.4 host for Trisect and any other Linux
// VST 2.4 module.
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/Isolation.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

const char* const kIntro = "usage: trisect COMMAND [ARGS]\n"
                           "\n"
                           "A VST 2.4 host for the command line. MODULE defaults to the Trisect2.so\n"
                           "installed with trisect, or the one this build produced.\n"
                           "\n";

// Options of every command that loads a module, applied in this order.
const char* const kStateOptions =
    "      --state     a preset (.fxp) or bank (.fxb) file to load first\n"
    "      --program   program index or name (see trisect info)\n"
    "      --set       NAME=VALUE or INDEX=VALUE: a parameter by name (case-\n"
    "                  insensitive) or index; VALUE is read by the plug-in in\n"
    "                  its own units (e.g. --set Ratio=4) when it accepts text,\n"
    "                  else it is a normalized value 0..1. May repeat; applied\n"
    "                  in order, after --state and --program.\n";

struct CommandHelp {
    const char* name;
    const char* text;
    bool stateOptions;
};

const CommandHelp kCommands[] = {
    {"info",
     "  trisect info [MODULE] [--sr HZ] [--block N] [--state FILE] [--program N|NAME]\n"
     "               [--set NAME=VALUE ...] [--json] [--timeout SECONDS]\n"
     "      What a host sees: identity, channels, latency, flags, programs and\n"
     "      parameters with their labels and display texts, after the options.\n"
     "      --sr           the sample rate the latency is reported at (default 44100)\n"
     "      --block        the block size the module is told (default 512)\n"
     "      --json         one JSON document on standard output\n",
     true},
    {"render",
     "  trisect render IN.wav OUT.wav [--state FILE] [--program N|NAME]\n"
     "                 [--set NAME=VALUE ...] [--block N] [--module PATH]\n"
     "                 [--format FORMAT] [--tail SECONDS] [--allow-nonfinite]\n"
     "                 [-n|--no-clobber] [--json] [--timeout SECONDS]\n"
     "  trisect render --demo OUT.wav [options as above]\n"
     "  trisect render IN... --out-dir DIR [--jobs N] [options as above]\n"
     "      Processes IN (mono or stereo, any sample rate, any format libsndfile\n"
     "      reads) into OUT, aligned with IN (latency compensated) and of the same\n"
     "      length, and prints a summary: levels, the program and the --set\n"
     "      parameters as in force, and for Trisect the largest gain reduction\n"
     "      its meters measured per band. --demo renders a built-in demo signal\n"
     "      (drums, bass and pads, 44.1 kHz stereo). OUT's extension decides\n"
     "      its file type (.wav, .flac, .aiff, .caf, .w64, .ogg, ...); WAV past\n"
     "      4 GiB is written as RF64. IN or OUT '-' is a WAV stream on standard\n"
     "      input or output (the summary then goes to standard error). A stereo\n"
     "      file through a mono plug-in runs as dual mono, one instance per channel.\n"
     "      The latency is the one in force once the plug-in has settled on\n"
     "      silent pre-roll. Input sample rates: 1000 to 768000 Hz.\n"
     "      OUT is never IN, and an existing OUT holding audio that trisect did not\n"
     "      write is not replaced (its renders name it as their software); OUT is\n"
     "      replaced in one step, keeping its permission bits, and a symbolic link\n"
     "      as OUT has the file it names written.\n"
     "      --block     frames per processing call, 1 to 65536 (default 512)\n"
     "      --module    the module (default: Trisect2.so)\n"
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
     "                  the exit status is then non-zero\n"
     "      --jobs      files rendered at once with --out-dir (default 1)\n"
     "      --json      the summary as one JSON document on standard output (with\n"
     "                  --out-dir one for the batch)\n",
     true},
    {"bench",
     "  trisect bench [MODULE ...] [--sr HZ] [--block N] [--seconds S] [--rounds N]\n"
     "                [--state FILE] [--program N|NAME] [--set NAME=VALUE ...] [--json]\n"
     "                [--timeout SECONDS]\n"
     "      Times the modules on the same stereo noise, in alternation, and prints\n"
     "      each one's median CPU seconds per audio second (thread CPU time), its\n"
     "      real-time factor and its cost relative to the first module. --state\n"
     "      goes to the modules it was saved from, --program and --set to every\n"
     "      module that has that program or parameter.\n"
     "      Defaults: 48000 Hz, block 512, 10 s of audio, 7 rounds.\n"
     "      --module    one more module to time\n"
     "      --json      the results as one JSON document on standard output\n",
     true},
    {"editor",
     "  trisect editor [MODULE] [--state FILE] [--program N|NAME] [--set NAME=VALUE ...]\n"
     "                 [--screenshot FILE.png] [--seconds S] [--save-state FILE] [--scale N]\n"
     "      Opens the plug-in's editor in a window of its own, as a DAW would,\n"
     "      while the demo signal plays through the plug-in (not to a sound card).\n"
     "      Prints the window id, then one line per automation gesture the host\n"
     "      receives (begin-edit, automate INDEX \"NAME\" VALUE DISPLAY LABEL,\n"
     "      end-edit). A module without an editor is an error.\n"
     "      --scale       opens the editor at N percent (100 to 200), as a host\n"
     "                    that scales its plug-ins asks; the screenshot is that size\n"
     "      --screenshot  saves the window once the editor has drawn, and exits\n"
     "      --seconds     closes the window after S seconds\n"
     "      --save-state  on exit, saves the state the user made (.fxp or .fxb)\n",
     true},
    {"state",
     "  trisect state save [MODULE] OUT.fxp|OUT.fxb [--state FILE] [--program N|NAME]\n"
     "                     [--set NAME=VALUE ...] [--timeout SECONDS]\n"
     "      Saves the module's state after the options: the current program as a\n"
     "      preset (.fxp) or every program as a bank (.fxb), in the VST 2.4 file\n"
     "      formats (an opaque chunk for modules that keep chunks, parameter\n"
     "      values otherwise). Any command's --state reads them back.\n",
     true},
    {"validate",
     "  trisect validate [MODULE ...] [--strictness 1..10] [--only FAMILY|CHECK]\n"
     "                   [--seconds S] [--seed N] [--json]\n"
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
     "      --seed        the random seed (printed), to reproduce a run\n"
     "      --module      one more module to validate\n"
     "      --json        the results as one JSON document on standard output\n",
     false},
};

const char* const kEnd = "  info, render, bench and state save run the module in a child process: a\n"
                         "  crash, an exit or a hang ends the command with one line and no output.\n"
                         "      --timeout   seconds a module may go without answering before it\n"
                         "                  counts as hung (default 60; 0: no limit)\n"
                         "\n"
                         "  trisect --help | trisect COMMAND --help | trisect --version\n";

void printHelp(std::FILE* to, const CommandHelp* only)
{
    std::fputs(kIntro, to);
    for (const auto& c : kCommands) {
        if (only && only != &c)
            continue;
        std::fputs(c.text, to);
        if (c.stateOptions)
            std::fputs(kStateOptions, to);
        std::fputs("\n", to);
    }
    std::fputs(kEnd, to);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        printHelp(stderr, nullptr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--version") {
        std::printf("trisect %s\n", TRISECT_VERSION);
        return 0;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            const CommandHelp* only = nullptr;
            for (const auto& c : kCommands)
                if (command == c.name)
                    only = &c;
            printHelp(stdout, only);
            return 0;
        }
    try {
        if (command == "info")
            return cli::runIsolated(cli::runInfo, argc, argv, 2);
        if (command == "render")
            return cli::runIsolated(cli::runRender, argc, argv, 2);
        if (command == "bench")
            return cli::runIsolated(cli::runBench, argc, argv, 2);
        if (command == "editor")
            return cli::runEditor(argc, argv, 2);
        if (command == "state")
            return cli::runIsolated(cli::runState, argc, argv, 2);
        if (command == "validate")
            return cli::runValidate(argc, argv, 2);
        throw cli::usageError("unknown command '" + command + "'");
    } catch (const cli::CliError& e) {
        std::fprintf(stderr, "trisect: %s\n", e.what());
        return e.exitCode();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trisect: %s\n", e.what());
        return 1;
    }
}
