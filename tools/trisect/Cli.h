// Shared pieces of the command-line host: errors, option parsing, the
// default module and the parameter/program options every command accepts.
#pragma once

#include "host/Plugin.h"
#include "tools/trisect/ParameterValue.h"
#include "tools/trisect/Reasons.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// A failure reported as one line "trisect: <message>" and a non-zero exit.
class CliError : public std::runtime_error {
public:
    explicit CliError(const std::string& message, int exitCode = 1)
        : std::runtime_error(message), exitCode_(exitCode)
    {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// A bad command line: exit code 2.
inline CliError usageError(const std::string& message)
{
    return CliError(message + " (see trisect --help)", 2);
}

// How much a command says besides its results and errors: -q/--quiet
// (nothing), -v/--verbose (also what it does along the way, on standard
// error). parseArgs sets it.
enum class Verbosity { Quiet, Normal, Verbose };
Verbosity verbosity();
void setVerbosity(Verbosity v);

// "trisect: warning: TEXT" on standard error, unless quiet.
void warn(const std::string& text);
// "trisect: TEXT" on standard error when verbose.
void note(const std::string& text);

// Parsed command line of one command: positional words and options.
// Options take "--name VALUE" or "--name=VALUE"; --set may repeat.
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    std::vector<std::string> sets; // NAME=VALUE, in order

    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::string get(const std::string& name, const std::string& fallback = {}) const;
};

// Parses argv[first..] allowing only the options named in `valued` (take a
// value) and `flags` (take none), and those of every command: -q/--quiet and
// -v/--verbose (which set verbosity()), and --clamp where --set is taken.
// Throws usageError for anything else.
Args parseArgs(int argc, char** argv, int first, const std::vector<std::string>& valued,
               const std::vector<std::string>& flags = {});

// The one reading of numbers for every option and value: surrounding blanks
// are ignored; a whole number is digits with an optional sign, a decimal a
// plain finite number (no "nan", "inf" or hexadecimal). False for anything else.
bool readWholeNumber(const std::string& text, long long& value);
bool readDecimal(const std::string& text, double& value);

// Whole numbers and decimals, with a clear error naming the option.
int parseInt(const std::string& option, const std::string& text, int min, int max);
double parseDouble(const std::string& option, const std::string& text, double min, double max);

// The module installed beside the executable (../lib/vst), the one of its
// build tree (../vst), else the one this build produced.
std::string defaultModule();

// The module of a command taking one MODULE: the positional word, else
// --module, else defaultModule(). More words are a usage error
// "<command> takes one MODULE".
std::string moduleArgument(const Args& args, const std::string& command);

// Loads a module; HostError becomes a CliError with the host's message.
std::unique_ptr<host::Plugin> loadPlugin(const std::string& path, const host::HostConfig& config = {});

// --program N|NAME: a program index or a (case-insensitive) program name.
void selectProgram(host::Plugin& plugin, const std::string& spec);

// "INDEX NAME = DISPLAY LABEL" of each parameter in indices (first
// appearance, -1 skipped), as the plug-in shows it now: the values in force.
std::vector<std::string> settingLines(const host::Plugin& plugin, const std::vector<int>& indices);

// "program N \"NAME\"" of the current program; empty without programs.
std::string programText(host::Plugin& plugin);

// The state options of a command, in this order: --state FILE (a .fxp or
// .fxb), --program, then every --set as given (applySet, clamping with
// --clamp). Returns the indices --set changed, for settingLines.
std::vector<int> applyStateOptions(host::Plugin& plugin, const Args& args);

// "-12.3" for a level in dBFS, "-inf" for silence.
std::string formatDb(double linear);

} // namespace cli
