// trisect info: what a host sees of a module.
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"

#include <cstdio>
#include <string>

namespace cli {

namespace {

std::string flagNames(vst::int32 flags)
{
    struct Flag {
        vst::int32 bit;
        const char* name;
    };
    static const Flag known[] = {
        {vst::effFlagsHasEditor, "editor"},
        {vst::effFlagsCanReplacing, "replacing"},
        {vst::effFlagsProgramChunks, "chunks"},
        {vst::effFlagsIsSynth, "synth"},
        {vst::effFlagsNoSoundInStop, "no-sound-in-stop"},
        {vst::effFlagsCanDoubleReplacing, "double-replacing"},
    };
    std::string s;
    vst::int32 rest = flags;
    for (const auto& f : known)
        if (flags & f.bit) {
            if (!s.empty())
                s.push_back(' ');
            s.append(f.name);
            rest &= ~f.bit;
        }
    if (rest) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s0x%x", s.empty() ? "" : " ", static_cast<unsigned>(rest));
        s += buf;
    }
    return s.empty() ? "none" : s;
}

std::string versionText(int v)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d", v);
    return buf;
}

} // namespace

int runInfo(int argc, char** argv, int first)
{
    Args args = parseArgs(argc, argv, first, {"module"});
    const std::string path = moduleArgument(args, "info");
    host::HostConfig config;
    config.sampleRate = 44100.0f;
    auto plugin = loadPlugin(path, config);
    host::Plugin& p = *plugin;

    // Names and displays before the first resume, as scanners see them;
    // latency after a resume at 44.1 kHz.
    std::printf("module      %s\n", p.modulePath().c_str());
    std::printf("effect      %s\n", p.effectName().c_str());
    std::printf("vendor      %s\n", p.vendorString().c_str());
    std::printf("product     %s\n", p.productString().c_str());
    std::printf("unique id   %s (0x%08x)\n", p.uniqueIdText().c_str(), static_cast<unsigned>(p.uniqueId()));
    std::printf("version     %s (vendor version %d, VST %d)\n", versionText(p.version()).c_str(),
                p.vendorVersion(), p.vstVersion());
    std::printf("category    %d\n", p.plugCategory());
    std::printf("channels    %d in, %d out\n", p.numInputs(), p.numOutputs());
    std::printf("flags       %s\n", flagNames(p.flags()).c_str());
    int w = 0, h = 0;
    if (p.hasEditor() && p.editGetRect(w, h))
        std::printf("editor      %d x %d\n", w, h);

    std::printf("programs    %d\n", p.numPrograms());
    const int current = p.program();
    for (int i = 0; i < p.numPrograms(); ++i)
        std::printf("  %2d%s %s\n", i, i == current ? "*" : " ", p.programNameIndexed(i).c_str());

    std::printf("parameters  %d\n", p.numParams());
    for (int i = 0; i < p.numParams(); ++i)
        std::printf("  %2d  %-24s %-12s %-8s (%.4f)\n", i, p.parameterName(i).c_str(),
                    p.parameterDisplay(i).c_str(), p.parameterLabel(i).c_str(),
                    static_cast<double>(p.getParameter(i)));

    p.resume();
    std::printf("latency     %d samples at 44100 Hz\n", p.initialDelay());
    p.suspend();
    return 0;
}

} // namespace cli
