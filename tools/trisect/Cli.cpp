/*
 * Parses a command's words into Args, reads numbers from text, finds and loads the module, and
 * applies the state, program and parameter options to the plug-in. parseArgs comes first, because
 * it also sets the shared verbosity that warn and note consult; its Args then feed moduleArgument
 * and applyStateOptions. Bad input leaves as a CliError, with exit code 2 for usage errors. The
 * two number readers instead answer false and leave the caller's value untouched, so that each
 * caller can word its own error.
 */
#include "tools/trisect/Cli.h"

#include "platform/Process.h"

#include "tools/trisect/Isolation.h"
#include "tools/trisect/State.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace cli {

namespace fs = std::filesystem;

namespace {

// Stays Normal until parseArgs runs, so warnings before that are shown and notes are not.
Verbosity gVerbosity = Verbosity::Normal;

} // namespace

std::string Args::get(const std::string& name, const std::string& fallback) const
{
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

Verbosity verbosity() { return gVerbosity; }

void setVerbosity(Verbosity v) { gVerbosity = v; }

void warn(const std::string& text)
{
    if (gVerbosity != Verbosity::Quiet)
        std::fprintf(stderr, "trisect: warning: %s\n", text.c_str());
}

void note(const std::string& text)
{
    if (gVerbosity == Verbosity::Verbose)
        std::fprintf(stderr, "trisect: %s\n", text.c_str());
}

Args parseArgs(int argc, char** argv, int first, const std::vector<std::string>& valued,
               const std::vector<std::string>& given)
{
    Args args;
    auto known = [](const std::vector<std::string>& list, const std::string& n) {
        return std::find(list.begin(), list.end(), n) != list.end();
    };
    std::vector<std::string> flags = given;
    flags.insert(flags.end(), {"quiet", "verbose"});
    // Where --set is not taken, --clamp is refused as an unknown option.
    if (known(valued, "set"))
        flags.push_back("clamp");
    bool onlyPositional = false;
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
        // The short forms become long ones here, so the code below handles just one spelling.
        // After a bare "--" they stay positional words.
        if (!onlyPositional && (word == "-q" || word == "-v"))
            word = word == "-q" ? "--quiet" : "--verbose";
        // A lone "-" is shorter than two characters and so counts as positional. "-5" is refused
        // here unless it follows a bare "--".
        if (onlyPositional || word.size() < 2 || word.rfind("--", 0) != 0) {
            if (!onlyPositional && word.size() >= 2 && word[0] == '-' && word != "-")
                throw usageError("unknown option '" + word + "'");
            args.positional.push_back(word);
            continue;
        }
        if (word == "--") {
            onlyPositional = true;
            continue;
        }
        std::string name = word.substr(2);
        std::string value;
        bool hasValue = false;
        // Splits at the first '=' alone: --set=Gain=3 gives the name "set" and the value "Gain=3".
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        if (known(flags, name)) {
            if (hasValue)
                throw usageError("option '--" + name + "' takes no value");
            // Marks presence; has() looks for the key and not at the value.
            args.options[name] = std::string(1, '1');
            continue;
        }
        if (!known(valued, name))
            throw usageError("unknown option '--" + name + "'");
        if (!hasValue) {
            if (i + 1 >= argc)
                throw usageError("option '--" + name + "' needs a value");
            // Takes the next word whatever it looks like, so "--program -1" passes "-1" on as the
            // value instead of reading it as an option.
            value = argv[++i];
        }
        // Each --set is kept in order, while another option given twice keeps its last value.
        // Since "set" never enters options, has("set") stays false; look at sets instead.
        if (name == "set")
            args.sets.push_back(value);
        else
            args.options[name] = value;
    }
    // Tested after the loop, so the order of the two on the command line does not matter.
    if (args.has("quiet") && args.has("verbose"))
        throw usageError("--quiet and --verbose go against each other");
    setVerbosity(args.has("quiet")     ? Verbosity::Quiet
                 : args.has("verbose") ? Verbosity::Verbose
                                       : Verbosity::Normal);
    return args;
}

bool readWholeNumber(const std::string& text, long long& value)
{
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return false;
    const std::string t = text.substr(b, text.find_last_not_of(" \t") - b + 1);
    std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    // A sign alone is no number. The limit of 18 digits, leading zeros included, keeps the value
    // within long long, so stoll below cannot throw for its range.
    if (i == t.size() || t.size() - i > 18)
        return false;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9')
            return false;
    value = std::stoll(t);
    return true;
}

bool readDecimal(const std::string& text, double& value)
{
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return false;
    const std::string t = text.substr(b, text.find_last_not_of(" \t") - b + 1);
    // Plain decimals only: no hexadecimal, "inf" or "nan".
    if (t.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    // strtod never clears errno, so an old error would make a good number fail. With it cleared,
    // "1e999" is refused as out of range, and the test of end refuses leftovers such as the "-2"
    // in "1.5-2".
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0' || errno != 0 || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

int parseInt(const std::string& option, const std::string& text, int min, int max)
{
    long long v = 0;
    // The range is compared as long long, before the cast, so 4294967297 is refused instead of
    // being cut down to 1.
    if (!readWholeNumber(text, v) || v < min || v > max)
        throw usageError("bad value '" + text + "' for --" + option + " (a whole number from " +
                         std::to_string(min) + " to " + std::to_string(max) + ")");
    return static_cast<int>(v);
}

double parseDouble(const std::string& option, const std::string& text, double min, double max)
{
    double v = 0.0;
    if (!readDecimal(text, v) || v < min || v > max) {
        char range[96];
        std::snprintf(range, sizeof range, " (a number from %g to %g)", min, max);
        throw usageError("bad value '" + text + "' for --" + option + range);
    }
    return v;
}

std::string defaultModule()
{
    // Beside the executable first, so that an installed trisect
    // (PREFIX/bin) takes the module installed with it (PREFIX/lib/vst, or the
    // executable's own folder in the Windows zip) even where the build tree
    // it came from still exists; a build tree's bin/ has the module in ../vst.
    const std::string file = TRISECT_MODULE_FILE;
    std::error_code ec;
    const std::string exePath = platform::executablePath();
    if (!exePath.empty()) {
        // The path's bytes are read as UTF-8 here and written back as UTF-8 below, so a folder
        // name beyond ASCII does not depend on the system's code page.
        const fs::path exe(reinterpret_cast<const char8_t*>(exePath.c_str()));
        const fs::path bin = exe.parent_path();
        for (const fs::path& candidate :
             {bin / ".." / "lib" / "vst" / file, bin / file, bin / ".." / "vst" / file}) {
            // With an error_code, a candidate that cannot be examined counts as absent and the
            // search goes on, where the other form of exists would throw.
            if (fs::exists(candidate, ec)) {
                const std::u8string found = candidate.lexically_normal().u8string();
                return std::string(found.begin(), found.end());
            }
        }
    }
    const std::string built = TRISECT_DEFAULT_MODULE;
    if (fs::exists(built, ec))
        return built;
    throw CliError("no " + file + " found (build the module, or name one with --module)");
}

std::string moduleArgument(const Args& args, const std::string& command)
{
    if (args.positional.size() > 1)
        throw usageError(command + " takes one MODULE");
    if (!args.positional.empty())
        return args.positional[0];
    return args.has("module") ? args.get("module") : defaultModule();
}

std::unique_ptr<host::Plugin> loadPlugin(const std::string& path, const host::HostConfig& config)
{
    // Module and stage are noted before the constructor runs, so both are already given if loading
    // the plug-in ends the process.
    noteModule(path);
    noteStage("loading");
    try {
        auto plugin = std::make_unique<host::Plugin>(path, config);
        noteStage("setting up");
        note("loaded '" + path + "' (" + plugin->effectName() + ")");
        return plugin;
    } catch (const host::HostError& e) {
        throw CliError(e.what());
    }
}

void selectProgram(host::Plugin& plugin, const std::string& spec)
{
    const int count = plugin.numPrograms();
    if (count <= 0)
        throw CliError("cannot select program '" + spec + "': the plug-in has no programs");
    long long number = 0;
    int index = -1;
    // Text that reads as a whole number is taken as an index and never tried as a name, so a
    // program called "12" must be chosen by its index. With 8 programs, "7" is the last one
    // accepted.
    if (readWholeNumber(spec, number)) {
        if (number < 0 || number >= count)
            throw CliError("unknown program " + spec + " (the plug-in has " +
                           (count == 1
                                ? std::string("one program, 0")
                                : std::to_string(count) + " programs, 0 to " + std::to_string(count - 1)) +
                           ")");
        index = static_cast<int>(number);
    } else {
        index = plugin.findProgram(spec);
        if (index < 0)
            throw CliError("unknown program '" + spec + "' (trisect info lists the programs)");
    }
    plugin.setProgram(index);
}

std::vector<std::string> settingLines(const host::Plugin& plugin, const std::vector<int>& indices)
{
    std::vector<std::string> lines;
    std::vector<int> shown;
    for (int index : indices) {
        if (index < 0 || std::find(shown.begin(), shown.end(), index) != shown.end())
            continue;
        shown.push_back(index);
        std::string line = std::to_string(index) + " " + plugin.parameterName(index) + " = " +
                           plugin.parameterDisplay(index);
        const std::string label = plugin.parameterLabel(index);
        if (!label.empty())
            line += " " + label;
        lines.push_back(line);
    }
    return lines;
}

std::string programText(host::Plugin& plugin)
{
    if (plugin.numPrograms() <= 0)
        return {};
    return "program " + std::to_string(plugin.program()) + " \"" + plugin.programName() + "\"";
}

std::vector<int> applyStateOptions(host::Plugin& plugin, const Args& args)
{
    // The order matters: a loaded state or a program change can replace parameter values, so
    // either one after the --set loop could undo what the user set.
    if (args.has("state")) {
        loadStateFile(plugin, args.get("state"));
        note("loaded the state in '" + args.get("state") + "'");
    }
    if (args.has("program")) {
        selectProgram(plugin, args.get("program"));
        note("selected " + programText(plugin));
    }
    SetOptions options;
    options.clamp = args.has("clamp");
    std::vector<int> indices;
    // Applied left to right, so of two settings for one parameter the later one holds.
    for (const auto& s : args.sets)
        indices.push_back(applySet(plugin, s, options));
    return indices;
}

std::string formatDb(double linear)
{
    // Written as a negation so that NaN ends here too, as a comparison with NaN is false.
    if (!(linear > 0.0))
        return "-inf";
    char buf[32];
    // For example, 0.5 gives 20 * log10(0.5) = -6.02 and prints as "-6.0".
    std::snprintf(buf, sizeof buf, "%.1f", 20.0 * std::log10(linear));
    return buf;
}

} // namespace cli
