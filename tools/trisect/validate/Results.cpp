/*
 * Feeds each check result to two outputs: a text line written as it arrives, and a JSON document
 * gathered in j_ that is printed only at the end. The constructor opens the root object and its
 * array of modules, beginModule and endModule open and close one entry in it, and add appends to
 * the open entry. Calls have to nest in that order, with finish last, or the document is
 * malformed.
 */
#include "tools/trisect/validate/Results.h"

#include "tools/trisect/Cli.h"

namespace cli::validate {

Results::Results(bool json, int strictness, unsigned seed)
    : json_(json), strictness_(strictness), seed_(seed), text_(json ? stderr : stdout)
{
    j_.beginObject();
    j_.key("strictness");
    j_.number(strictness);
    j_.key("seed");
    j_.number(seed);
    j_.key("modules");
    j_.beginArray();
}

void Results::beginModule(const std::string& module)
{
    std::fprintf(text_, "validate %s: strictness %d, seed %u\n", module.c_str(), strictness_, seed_);
    std::fflush(text_);
    j_.beginObject();
    j_.key("module");
    j_.string(module);
    j_.key("checks");
    j_.beginArray();
}

void Results::add(const Result& result)
{
    // An outcome that is neither Passed nor Failed is shown and counted as SKIP.
    const bool pass = result.outcome == ReportKind::Passed, fail = result.outcome == ReportKind::Failed;
    const char* word = pass ? "PASS" : fail ? "FAIL" : "SKIP";
    (pass ? passed_ : fail ? failed_ : skipped_)++;
    // Quiet: the failures alone (and the seed line and the count, to repeat them).
    if (fail || verbosity() != Verbosity::Quiet) {
        std::fprintf(text_, "%s %s: %s\n", word, result.check.c_str(), result.reason.c_str());
        std::fflush(text_);
    }
    j_.beginObject();
    j_.key("check");
    j_.string(result.check);
    j_.key("result");
    j_.string(word);
    j_.key("reason");
    j_.string(result.reason);
    j_.endObject();
}

void Results::endModule()
{
    j_.endArray();
    j_.endObject();
}

int Results::finish()
{
    j_.endArray();
    j_.key("passed");
    j_.number(passed_);
    j_.key("failed");
    j_.number(failed_);
    j_.key("skipped");
    j_.number(skipped_);
    j_.endObject();
    std::string closing = std::to_string(passed_) + " passed, " + std::to_string(failed_) + " failed";
    if (skipped_ > 0)
        closing += ", " + std::to_string(skipped_) + " skipped";
    std::fprintf(text_, "%s\n", closing.c_str());
    // The document is built in either mode but leaves the process only with --json.
    if (json_)
        std::puts(j_.text().c_str());
    // Skipped checks do not change the exit status.
    return failed_ > 0 ? 1 : 0;
}

} // namespace cli::validate
