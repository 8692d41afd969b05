// trisect state save: a module's state, after --state, --program and --set,
// into a preset (.fxp) or bank (.fxb) file.
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/State.h"

#include <cstdio>
#include <string>

namespace cli {

// Checks the command and the arguments, settles the output kind and the module, and loads the
// module last, so a wrong command or file name is reported without running any plug-in code.
int runState(int argc, char** argv, int first)
{
    // The bound is tested first, so argv[first] is read only when it exists; the message below
    // makes the same distinction.
    if (first >= argc || std::string(argv[first]) != "save")
        throw usageError(first < argc
                             ? "unknown state command '" + std::string(argv[first]) + "'"
                             : std::string("state needs a command: state save MODULE OUT.fxp|OUT.fxb"));
    Args args = parseArgs(argc, argv, first + 1, {"module", "program", "set", "state"});
    // One positional is the output file, two are the module and the output file, so the file is
    // the last one either way.
    if (args.positional.empty() || args.positional.size() > 2)
        throw usageError("state save needs [MODULE] OUT.fxp|OUT.fxb");
    const std::string out = args.positional.back();
    const StateKind kind = stateKindOf(out);
    std::string module;
    if (args.positional.size() == 2)
        module = args.positional[0];
    else
        module = args.has("module") ? args.get("module") : defaultModule();
    auto plugin = loadPlugin(module);
    host::Plugin& p = *plugin;
    // The options go in before the save, because the file records the plug-in's state as it is at
    // that moment.
    const std::vector<int> sets = applyStateOptions(p, args);
    saveStateFile(p, out);
    if (verbosity() == Verbosity::Quiet)
        return 0;
    std::string program = programText(p);
    std::printf("saved     %s of %s%s%s -> %s\n", kind == StateKind::Bank ? "bank" : "program",
                p.effectName().c_str(), program.empty() ? "" : ", ", program.c_str(), out.c_str());
    for (const auto& line : settingLines(p, sets))
        std::printf("  set     %s\n", line.c_str());
    return 0;
}

} // namespace cli
