#include "tools/trisect/Cli.h"

#include "tools/trisect/Isolation.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace cli {

namespace fs = std::filesystem;

std::string Args::get(const std::string& name, const std::string& fallback) const
{
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

Args parseArgs(int argc, char** argv, int first, const std::vector<std::string>& valued,
               const std::vector<std::string>& flags)
{
    Args args;
    auto known = [](const std::vector<std::string>& list, const std::string& n) {
        return std::find(list.begin(), list.end(), n) != list.end();
    };
    bool onlyPositional = false;
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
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
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        if (known(flags, name)) {
            if (hasValue)
                throw usageError("option '--" + name + "' takes no value");
            args.options[name] = std::string(1, '1');
            continue;
        }
        if (!known(valued, name))
            throw usageError("unknown option '--" + name + "'");
        if (!hasValue) {
            if (i + 1 >= argc)
                throw usageError("option '--" + name + "' needs a value");
            value = argv[++i];
        }
        if (name == "set")
            args.sets.push_back(value);
        else
            args.options[name] = value;
    }
    return args;
}

int parseInt(const std::string& option, const std::string& text, int min, int max)
{
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max)
        throw usageError("bad value '" + text + "' for --" + option + " (a whole number from " +
                         std::to_string(min) + " to " + std::to_string(max) + ")");
    return static_cast<int>(v);
}

double parseDouble(const std::string& option, const std::string& text, double min, double max)
{
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || v < min || v > max) {
        char range[96];
        std::snprintf(range, sizeof range, " (a number from %g to %g)", min, max);
        throw usageError("bad value '" + text + "' for --" + option + range);
    }
    return v;
}

std::string defaultModule()
{
    const std::string built = TRISECT_DEFAULT_MODULE;
    std::error_code ec;
    if (fs::exists(built, ec))
        return built;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / ".." / "vst" / "Trisect2.so";
        if (fs::exists(beside, ec))
            return beside.lexically_normal().string();
    }
    throw CliError("no Trisect2.so found (build the module, or name one with --module)");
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
    noteModule(path);
    noteStage("loading");
    try {
        auto plugin = std::make_unique<host::Plugin>(path, config);
        noteStage("setting up");
        return plugin;
    } catch (const host::HostError& e) {
        throw CliError(e.what());
    }
}

void selectProgram(host::Plugin& plugin, const std::string& spec)
{
    const bool number =
        !spec.empty() && std::all_of(spec.begin(), spec.end(), [](char c) { return c >= '0' && c <= '9'; });
    int index = -1;
    if (number) {
        if (spec.size() < 10)
            index = std::atoi(spec.c_str());
        if (index < 0 || index >= plugin.numPrograms())
            throw CliError("unknown program " + spec + " (the plug-in has " +
                           std::to_string(plugin.numPrograms()) + " programs, 0 to " +
                           std::to_string(std::max(0, plugin.numPrograms() - 1)) + ")");
    } else {
        index = plugin.findProgram(spec);
        if (index < 0)
            throw CliError("unknown program '" + spec + "' (trisect info lists the programs)");
    }
    plugin.setProgram(index);
}

bool applySet(host::Plugin& plugin, const std::string& assignment, bool ignoreUnknown)
{
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
        throw usageError("--set needs NAME=VALUE, got '" + assignment + "'");
    const std::string name = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    const int index = plugin.findParameter(name);
    if (index < 0) {
        if (ignoreUnknown)
            return false;
        throw CliError("unknown parameter '" + name + "' (trisect info lists the parameters)");
    }
    if (value.empty())
        throw CliError("bad value '' for parameter '" + name + "'");
    if (plugin.string2parameter(index, value))
        return true;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (*end != '\0' || errno != 0 || !(v >= 0.0 && v <= 1.0))
        throw CliError("bad value '" + value + "' for parameter '" + name +
                       "' (the plug-in does not read it; give a normalized value from 0 to 1)");
    plugin.setParameter(index, static_cast<float>(v));
    return true;
}

std::string formatDb(double linear)
{
    if (!(linear > 0.0))
        return "-inf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 20.0 * std::log10(linear));
    return buf;
}

} // namespace cli
