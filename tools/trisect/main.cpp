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

const char* const kHelp = "usage: trisect COMMAND [ARGS]\n"
                          "\n"
                          "A VST 2.4 host for the command line. MODULE defaults to the Trisect2.so\n"
                          "this build produced.\n"
                          "\n"
                          "  trisect info [MODULE]\n"
                          "      What a host sees: identity, channels, latency, flags, programs and\n"
                          "      parameters with their labels and display texts.\n"
                          "\n"
                          "  trisect render [IN.wav] OUT.wav [--program N|NAME] [--set NAME=VALUE ...]\n"
                          "                 [--block N] [--module PATH] [--format FORMAT] [--tail SECONDS]\n"
                          "                 [--allow-nonfinite] [--timeout SECONDS]\n"
                          "  trisect render IN... --out-dir DIR [--jobs N] [options as above]\n"
                          "      Processes IN (mono or stereo, any sample rate, any format libsndfile\n"
                          "      reads) into OUT, aligned with IN (latency compensated) and of the same\n"
                          "      length, and prints a summary. Without IN, renders a built-in demo\n"
                          "      signal (drums, bass and pads, 44.1 kHz stereo). OUT's extension decides\n"
                          "      its file type (.wav, .flac, .aiff, .caf, .w64, .ogg, ...); WAV past\n"
                          "      4 GiB is written as RF64. IN or OUT '-' is a WAV stream on standard\n"
                          "      input or output (the summary then goes to standard error). A stereo\n"
                          "      file through a mono plug-in runs as dual mono, one instance per channel.\n"
                          "      --program   program index or name (see trisect info)\n"
                          "      --set       NAME is a parameter name (case-insensitive); VALUE is read\n"
                          "                  by the plug-in in its own units (e.g. --set Ratio=4) when\n"
                          "                  it accepts text, else it is a normalized value 0..1.\n"
                          "                  Applied after --program; may repeat.\n"
                          "      --block     frames per processing call, 1 to 65536 (default 512)\n"
                          "      --format    pcm16, pcm24, pcm32 or float (default: the input's format,\n"
                          "                  PCM for a lossy one, or the nearest OUT's type takes;\n"
                          "                  pcm24 for the demo)\n"
                          "      --tail      seconds rendered past the input's end (reverb or release\n"
                          "                  tails); OUT is longer by as much\n"
                          "      --out-dir   renders every IN into DIR under its own name, one line\n"
                          "                  each; failed files are reported, the rest rendered, and\n"
                          "                  the exit status is then non-zero\n"
                          "      --jobs      files rendered at once with --out-dir (default 1)\n"
                          "      --allow-nonfinite  write NaN or infinite output samples (as 0 in PCM)\n"
                          "                  instead of failing; they are counted either way\n"
                          "      The latency is the one in force once the plug-in has settled on\n"
                          "      silent pre-roll. Input sample rates: 1000 to 768000 Hz.\n"
                          "\n"
                          "  trisect bench [MODULE ...] [--sr HZ] [--block N] [--seconds S]\n"
                          "                [--rounds N] [--set NAME=VALUE ...]\n"
                          "      Times the modules on the same stereo noise, in alternation, and prints\n"
                          "      each one's median CPU seconds per audio second (thread CPU time), its\n"
                          "      real-time factor and its cost relative to the first module. --set goes\n"
                          "      to every module that has a parameter of that name.\n"
                          "      Defaults: 48000 Hz, block 512, 10 s of audio, 7 rounds.\n"
                          "\n"
                          "  trisect editor [MODULE] [--program N|NAME] [--screenshot FILE.png]\n"
                          "                 [--seconds S]\n"
                          "      Opens the plug-in's editor in a window of its own, as a DAW would,\n"
                          "      while the demo signal plays through the plug-in (not to a sound card).\n"
                          "      --program selects a program first (index or name, see trisect info).\n"
                          "      Prints the window id, then one line per automation gesture the host\n"
                          "      receives (begin-edit, automate INDEX \"NAME\" VALUE DISPLAY LABEL,\n"
                          "      end-edit). --screenshot saves the window once the editor has drawn,\n"
                          "      and exits; --seconds closes the window after S seconds.\n"
                          "\n"
                          "  info, render and bench run the module in a child process: a crash, an\n"
                          "  exit or a hang ends the command with one line and no output.\n"
                          "      --timeout   seconds a module may go without answering before it\n"
                          "                  counts as hung (default 60; 0: no limit)\n"
                          "\n"
                          "  trisect --help | trisect COMMAND --help\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const std::string command = argv[1];
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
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
        throw cli::usageError("unknown command '" + command + "'");
    } catch (const cli::CliError& e) {
        std::fprintf(stderr, "trisect: %s\n", e.what());
        return e.exitCode();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trisect: %s\n", e.what());
        return 1;
    }
}
