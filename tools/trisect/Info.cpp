// trisect info: what a host sees of a module.
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/Json.h"
#include "tools/trisect/Report.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace cli {

namespace {

// Lists the known bits by name and appends what remains as one hex number, so no set bit goes
// unreported. Editor and chunks bits with an unlisted 0x400 give "editor chunks 0x400"; only flags
// of 0 give "none".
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
        // The cast matches %x and shows a set top bit as plain hex. A space, 0x and eight digits
        // fit the buffer easily.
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

// Collects the names, values and latency first, then prints them as JSON or as text.
int runInfo(int argc, char** argv, int first)
{
    Args args = parseArgs(argc, argv, first, {"module", "sr", "block", "program", "set", "state"}, {"json"});
    const std::string path = moduleArgument(args, "info");
    host::HostConfig config;
    // The rate is read as a whole number from 1000 to 768000, which a float holds exactly, so the
    // cast loses nothing.
    config.sampleRate =
        args.has("sr") ? static_cast<float>(parseInt("sr", args.get("sr"), 1000, 768000)) : 44100.0f;
    config.blockSize = args.has("block") ? parseInt("block", args.get("block"), 1, 1 << 16) : 512;
    auto plugin = loadPlugin(path, config);
    host::Plugin& p = *plugin;
    // Applied before anything is read, so the current program, displays and values below reflect
    // the user's options. The returned indices are kept for the settings part of both output
    // forms.
    const std::vector<int> sets = applyStateOptions(p, args);

    // Names and displays before the first resume, as scanners see them;
    // latency after a resume at the configured rate (and block size, which
    // the module is told as a host would).
    int w = 0, h = 0;
    // The size is asked without opening a window. w and h mean something only when this is true;
    // otherwise both output forms leave the editor entry out.
    const bool editorSize = p.hasEditor() && p.editGetRect(w, h);
    const int current = p.program();
    std::vector<std::string> programNames;
    for (int i = 0; i < p.numPrograms(); ++i)
        programNames.push_back(p.programNameIndexed(i));
    const std::vector<std::string> settings = settingLines(p, sets);
    struct Param {
        std::string name, display, label;
        float value;
    };
    std::vector<Param> params;
    // Copied here so that the parameter list shows the state before the resume, even if resuming
    // changes a value or display.
    for (int i = 0; i < p.numParams(); ++i)
        params.push_back({p.parameterName(i), p.parameterDisplay(i), p.parameterLabel(i), p.getParameter(i)});
    p.resume();
    // Read between resume and suspend, so the plug-in can take the configured rate and block size
    // into account.
    const int latency = p.initialDelay();
    p.suspend();

    // Tested before the quiet setting, so a quiet run with --json still prints its object.
    if (args.has("json")) {
        Json j;
        j.beginObject();
        j.field("module", p.modulePath());
        j.field("effect", p.effectName());
        j.field("vendor", p.vendorString());
        j.field("product", p.productString());
        j.field("unique_id", p.uniqueIdText());
        // Unsigned, so an id with its top bit set does not come out negative: -1 would be written
        // as 4294967295.
        j.field("unique_id_number", static_cast<std::uint32_t>(p.uniqueId()));
        j.field("version", p.version());
        j.field("vendor_version", p.vendorVersion());
        j.field("vst_version", p.vstVersion());
        j.field("category", p.plugCategory());
        j.field("inputs", p.numInputs());
        j.field("outputs", p.numOutputs());
        j.field("flags", flagNames(p.flags()));
        if (editorSize) {
            j.key("editor");
            j.beginObject();
            j.field("width", w);
            j.field("height", h);
            j.endObject();
        }
        j.field("current_program", current);
        j.key("programs");
        j.beginArray();
        for (const auto& name : programNames)
            j.string(name);
        j.endArray();
        j.key("parameters");
        j.beginArray();
        // Each object carries its index as well as its place in the array, so a reader that
        // filters or reorders the list can still address the parameter.
        for (std::size_t i = 0; i < params.size(); ++i) {
            j.beginObject();
            j.field("index", i);
            j.field("name", params[i].name);
            j.field("display", params[i].display);
            j.field("label", params[i].label);
            j.field("value", params[i].value);
            j.endObject();
        }
        j.endArray();
        writeSettingsJson(j, p, sets);
        j.field("sample_rate", config.sampleRate);
        j.field("block", config.blockSize);
        j.field("latency", latency);
        j.endObject();
        std::printf("%s\n", j.text().c_str());
        return 0;
    }

    // Quiet drops only the text: the module has been loaded, given its options and resumed by now,
    // so a script can still use the exit status as a check of those steps.
    if (verbosity() == Verbosity::Quiet)
        return 0;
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
    if (editorSize)
        std::printf("editor      %d x %d\n", w, h);

    if (programNames.empty())
        std::printf("programs    none\n");
    else
        std::printf("programs    %zu\n", programNames.size());
    // A star marks the current program, so index 0 prints as " 0*" when it is selected. The cast
    // is there because current is a signed int; if it lies outside the list, no line gets a star.
    for (std::size_t i = 0; i < programNames.size(); ++i)
        std::printf("  %2zu%s %s\n", i, static_cast<int>(i) == current ? "*" : " ", programNames[i].c_str());

    std::printf("parameters  %zu\n", params.size());
    // The widths are minimums: a name longer than 24 characters is printed whole and pushes the
    // later columns right. The number in brackets is the raw parameter value behind the display
    // text.
    for (std::size_t i = 0; i < params.size(); ++i)
        std::printf("  %2zu  %-24s %-12s %-8s (%.4f)\n", i, params[i].name.c_str(), params[i].display.c_str(),
                    params[i].label.c_str(), static_cast<double>(params[i].value));
    // These lines were built before the resume, together with the parameter list, so the two
    // agree.
    for (const auto& line : settings)
        std::printf("set         %s\n", line.c_str());

    std::printf("latency     %d samples at %d Hz\n", latency, static_cast<int>(config.sampleRate));
    return 0;
}

} // namespace cli
