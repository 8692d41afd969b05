// trisect validate: each fault of the probe fails exactly the families that
// should catch it, and Trisect passes every family.
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::set<std::string> failed; // check names
    std::set<std::string> failedFamilies;
    int passed = 0;
};

Outcome validate(std::vector<std::string> args)
{
    args.insert(args.begin(), {TRISECT_EXE, "validate"});
    // Under AddressSanitizer a crash must reach the parent as a signal.
    const testsupport::ProgramResult run =
        testsupport::runProgram(args, {"ASAN_OPTIONS=handle_segv=0:handle_sigbus=0"});
    Outcome r;
    r.exitCode = run.exitCode;
    r.out = run.out;
    // Windows' C runtime writes line ends as CR LF.
    std::erase(r.out, '\r');
    std::istringstream lines(r.out);
    const std::regex result("^(PASS|FAIL|SKIP) ([a-z]+)\\.([a-z0-9_]+): .*$");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, result))
            continue;
        if (m[1] == "FAIL") {
            r.failed.insert(m[2].str() + "." + m[3].str());
            r.failedFamilies.insert(m[2]);
        } else if (m[1] == "PASS") {
            ++r.passed;
        }
    }
    return r;
}

// The probe built with this fault.
std::string probe(const std::string& fault)
{
    return std::string(FAULTY_DIR).append("/validate_").append(fault).append(MODULE_SUFFIX);
}

// What the parent sees of the probe's bad pointer.
#ifdef _WIN32
constexpr const char* kCrash = "access violation";
#else
constexpr const char* kCrash = "segmentation fault";
#endif

TEST(TrisectValidate, EachFaultFailsExactlyTheFamiliesThatCatchIt)
{
    struct Case {
        const char* fault;
        std::set<std::string> families;
        const char* check; // a failing check that names the fault
        std::string says;  // in its reason
    };
    const Case cases[] = {
        {"none", {}, nullptr, ""},
        {"text_overflow", {"info"}, "info.texts_within_buffers", "parameter display 0 writes 80 bytes"},
        {"nan_output", {"audio", "signals"}, "audio.output_finite", "output nan"},
        {"garbage_chunk_crash",
         {"state"},
         "state.garbage_chunks_survive",
         std::string("the module crashed (") + kCrash + ") on 0 bytes of garbage as a bank chunk"},
        {"wrong_latency", {"audio"}, "audio.latency_matches_impulse", "reported latency 64"},
        {"dispatcher_hang",
         {"dispatcher"},
         "dispatcher.random_opcodes",
         "the module hung (family not done within 5 s) on opcode SetEditKnobMode (61)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const Outcome r = validate({probe(c.fault), "--strictness", "2", "--seconds", "5", "--seed", "3"});
        EXPECT_EQ(r.failedFamilies, c.families) << r.out;
        EXPECT_EQ(r.exitCode, c.families.empty() ? 0 : 1) << r.out;
        EXPECT_GT(r.passed, 20) << r.out; // the run went on past the failure
        if (c.check) {
            EXPECT_NE(r.out.find(std::string("FAIL ") + c.check + ": "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        }
        const std::regex closing("\n[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?\n$");
        EXPECT_TRUE(std::regex_search(r.out, closing)) << r.out;
        EXPECT_NE(r.out.find("strictness 2, seed 3\n"), std::string::npos) << r.out;
    }
}

TEST(TrisectValidate, OnlyRunsOneFamilyOrOneCheck)
{
    const Outcome family = validate({probe("text_overflow"), "--only", "info", "--strictness", "1"});
    EXPECT_EQ(family.failed, (std::set<std::string>{"info.texts_within_buffers"})) << family.out;
    EXPECT_EQ(family.out.find("PASS open."), std::string::npos) << family.out;
    const Outcome check = validate({probe("none"), "--only", "state.program_restores", "--strictness", "1"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_NE(check.out.find("\n1 passed, 0 failed\n"), std::string::npos) << check.out;
    // A check that depends on another's pass runs it, and is blamed for a crash in it.
    const Outcome dependent =
        validate({probe("garbage_chunk_crash"), "--only", "state.garbage_chunk_names_utf8"});
    EXPECT_EQ(dependent.failed, (std::set<std::string>{"state.garbage_chunk_names_utf8"})) << dependent.out;
    const Outcome json = validate({probe("text_overflow"), "--only", "info", "--strictness", "1", "--json"});
    EXPECT_EQ(json.out.rfind("{\"strictness\":1,", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("{\"check\":\"info.texts_within_buffers\",\"result\":\"FAIL\""),
              std::string::npos)
        << json.out;
    EXPECT_EQ(validate({"--only", "nosuchfamily"}).exitCode, 2);
    EXPECT_EQ(validate({"--strictness", "11"}).exitCode, 2);
}

// Debian's zam-plugins and lsp-plugins-vst: the run completes with a line for
// every check whatever the module does (they may fail checks of their own).
TEST(TrisectValidate, PeersGetAFullReport)
{
    for (const char* module : {ZAM_MODULE, LSP_LIMITER}) {
        SCOPED_TRACE(module);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(module, ec)) {
            std::printf("skipped: %s is not installed\n", module);
            continue;
        }
        const Outcome r = validate({module, "--strictness", "1", "--seed", "1", "--seconds", "4"});
        EXPECT_NE(r.exitCode, -1) << r.out;
        EXPECT_GT(r.passed, 15) << r.out;
        const std::regex closing("\n[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?\n$");
        EXPECT_TRUE(std::regex_search(r.out, closing)) << r.out;
    }
}

#ifdef TRISECT_MODULE
TEST(TrisectValidate, TrisectPassesEveryFamilyAtStrictnessTen)
{
    const Outcome r = validate({TRISECT_MODULE, "--strictness", "10", "--seed", "10"});
    EXPECT_TRUE(r.failed.empty()) << r.out;
}
#endif

} // namespace
