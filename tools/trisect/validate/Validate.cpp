/*
 * Turns the command line into a Run, then plays one of two parts. A child started again for one
 * family runs it and returns at once; any other process goes through modules and families in
 * order, passing each result on to Results, whose finish gives the exit status.
 */
#include "tools/trisect/validate/Validate.h"

#include "tools/trisect/Cli.h"
#include "tools/trisect/validate/Results.h"
#include "tools/trisect/validate/Runner.h"

#include <random>
#include <string>

namespace cli {

int runValidate(int argc, char** argv, int first)
{
    using namespace validate;
    const Args args =
        parseArgs(argc, argv, first, {"strictness", "only", "seconds", "seed", "module"}, {"json"});
    Run run;
    run.strictness = args.has("strictness") ? parseInt("strictness", args.get("strictness"), 1, 10) : 5;
    run.seconds = args.has("seconds") ? parseDouble("seconds", args.get("seconds"), 0, 86400) : 120;
    // The mask keeps a drawn seed within the range --seed accepts, so the printed seed can be
    // given back to repeat the run.
    run.seed = args.has("seed") ? static_cast<unsigned>(parseInt("seed", args.get("seed"), 0, 2147483647))
                                : static_cast<unsigned>(std::random_device{}() & 0x7fffffff);
    run.only = args.get("only");
    // "signals.dc_finite" gives "signals"; without a dot npos takes the whole string.
    const std::string onlyFamily = run.only.substr(0, run.only.find('.'));
    if (!run.only.empty()) {
        bool known = false;
        for (const auto& f : families())
            known = known || onlyFamily == f.name;
        if (!known)
            throw usageError("--only: no family '" + onlyFamily + "'");
    }
    run.modules = args.positional;
    if (args.has("module"))
        run.modules.push_back(args.get("module"));
    if (run.modules.empty())
        run.modules.push_back(defaultModule());
    // Comes after the module list is complete, as the role names a module by its index, and before
    // Results, so that a child prints no heading or count.
    if (int code = 0; runFamilyChild(run, code))
        return code;
    Results results(args.has("json"), run.strictness, run.seed);
    for (std::size_t m = 0; m < run.modules.size(); ++m) {
        results.beginModule(run.modules[m]);
        for (const auto& f : families())
            if (run.only.empty() || onlyFamily == f.name)
                for (const auto& result : runFamily(run, f, m))
                    results.add(result);
        results.endModule();
    }
    return results.finish();
}

} // namespace cli
