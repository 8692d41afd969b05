// trisect validate: each fault of the probe fails exactly the families that
// should catch it, and Trisect passes every family.
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// The validator's run; environment holds "NAME=value" entries for it ("NAME="
// removes one).
Outcome validate(std::vector<std::string> args, std::vector<std::string> environment = {})
{
    args.insert(args.begin(), {TRISECT_EXE, "validate"});
    // Under the sanitizers a crash, and a fault they find in a child, must
    // reach the parent as a signal; their reports go to standard error.
    auto extended = [](const char* name, const char* more) {
        const char* old = std::getenv(name);
        return std::string(name) + "=" + (old ? old : "") + more;
    };
    environment.push_back(extended("ASAN_OPTIONS", ":handle_segv=0:handle_sigbus=0:abort_on_error=1"));
    environment.push_back(extended("UBSAN_OPTIONS", ":abort_on_error=1:print_stacktrace=1"));
    const testsupport::ProgramResult run = testsupport::runProgram(args, environment, true);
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
        const char* line; // the start of a report line that names the fault
        std::string says; // in its reason
    };
    const Case cases[] = {
        {"none", {}, nullptr, ""},
        {"text_overflow", {"info"}, "FAIL info.texts_within_buffers", "parameter display 0 writes 80 bytes"},
        {"nan_output", {"audio", "signals"}, "FAIL audio.output_finite", "output nan"},
        {"garbage_chunk_crash",
         {"state"},
         "FAIL state.garbage_chunks_survive",
         std::string("the module crashed (") + kCrash + ") on 0 bytes of garbage as a bank chunk"},
        {"wrong_latency", {"audio"}, "FAIL audio.latency_matches_impulse", "reported latency 64"},
        {"dispatcher_hang",
         {"dispatcher"},
         "FAIL dispatcher.random_opcodes",
         "the module hung (family not done within 5 s) on opcode SetEditKnobMode (61)"},
        {"unchecked_values",
         {"automation"},
         "FAIL automation.set_between_blocks",
         "nan at channel 0 frame 0 after setting parameter 0 to"},
        {"leaked_instances",
         {"instances"},
         "FAIL instances.memory_returns",
#ifdef _WIN32
         // Wine counts no private commit: the working set tells.
         "more resident after 32 instances closed"},
#else
         "of heap still held after 32 instances closed (1.00 MiB each"},
#endif
        {"shared_state",
         {"instances"},
         "FAIL instances.parallel_processing",
         "differs from one processing alone at channel "},
#ifndef _WIN32 // the probe's editor is an X11 one
        {"editor_window_left",
         {"editor"},
         "FAIL editor.open_close_cycles",
         "the editor's window stays in the host's parent 1 s after effEditClose (time 1)"},
#endif
        {"automate_echo",
         {"automation"},
         "FAIL automation.host_sets_not_sent_back",
         "106 audioMasterAutomate or gesture calls sent back for 106 host sets, naming parameters 0, 1; the "
         "first: audioMasterAutomate for parameter 0 after setting parameter 0 to 0.5 (hosts record these as "
         "the user's automation)"},
    };
    std::string notRun;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        if (c.families.count("editor") && !std::getenv("DISPLAY")) {
            notRun += std::string(notRun.empty() ? "" : ", ") + c.fault;
            continue;
        }
        const Outcome r = validate({probe(c.fault), "--strictness", "2", "--seconds", "5", "--seed", "3"});
        EXPECT_EQ(r.failedFamilies, c.families) << r.out;
        EXPECT_EQ(r.exitCode, c.families.empty() ? 0 : 1) << r.out;
        EXPECT_GT(r.passed, 20) << r.out; // the run went on past the failure
        if (c.line) {
            EXPECT_NE(r.out.find(std::string("\n") + c.line + ": "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        }
        const std::regex closing("\n[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?\n$");
        EXPECT_TRUE(std::regex_search(r.out, closing)) << r.out;
        EXPECT_NE(r.out.find("strictness 2, seed 3\n"), std::string::npos) << r.out;
    }
    if (!notRun.empty())
        GTEST_SKIP() << notRun << " not run: no X display (DISPLAY is unset)";
}

// Automation playback, a generic control, a script: whatever the host sets,
// and however many random sets the strictness adds, a module that answers
// with audioMasterAutomate fails, and Trisect sends nothing back.
TEST(TrisectValidate, HostSetsSentBackFailAtEveryStrictness)
{
    for (const char* strictness : {"1", "5", "10"}) {
        SCOPED_TRACE(std::string("strictness ") + strictness);
        const Outcome echo = validate({probe("automate_echo"), "--only", "automation.host_sets_not_sent_back",
                                       "--strictness", strictness, "--seed", "7"});
        EXPECT_EQ(echo.failed, (std::set<std::string>{"automation.host_sets_not_sent_back"})) << echo.out;
        EXPECT_EQ(echo.exitCode, 1) << echo.out;
#ifdef TRISECT_MODULE
        const Outcome trisect = validate({TRISECT_MODULE, "--only", "automation.host_sets_not_sent_back",
                                          "--strictness", strictness, "--seed", "7"});
        EXPECT_EQ(trisect.exitCode, 0) << trisect.out;
        EXPECT_NE(
            trisect.out.find("\nPASS automation.host_sets_not_sent_back: no audioMasterAutomate or gesture "
                             "sent back for "),
            std::string::npos)
            << trisect.out;
#endif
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

// A crash or an exit fails the check it happened in; the family's other
// checks still run and report, in a new child.
TEST(TrisectValidate, ACrashFailsOnlyItsCheck)
{
    struct Case {
        const char* module; // FaultyModule builds
        const char* family;
        std::set<std::string> failed;
        std::string says;
        int passed;
    };
    const Case cases[] = {
        {"faulty_process_crash",
         "open",
         {"open.resume_suspend_cycles", "open.calls_before_resume"},
         std::string("the module crashed (") + kCrash + ")",
         3},
        {"faulty_process_exit",
         "audio",
         {"audio.output_finite", "audio.sound_passes", "audio.latency_matches_impulse"},
         "the module called exit(3)",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        const Outcome r = validate({std::string(FAULTY_DIR) + "/" + c.module + MODULE_SUFFIX, "--only",
                                    c.family, "--strictness", "1", "--seed", "3"});
        EXPECT_EQ(r.failed, c.failed) << r.out;
        EXPECT_EQ(r.passed, c.passed) << r.out;
        for (const auto& check : c.failed)
            EXPECT_NE(r.out.find("\nFAIL " + check + ": " + c.says + "\n"), std::string::npos) << r.out;
    }
}

// Debian's zam-plugins and lsp-plugins-vst: the run completes with a line for
// every check whatever the module does (they may fail checks of their own).
TEST(TrisectValidate, PeersGetAFullReport)
{
    struct Peer {
        const char* module;
        const char* package; // Debian's
        const char* setting; // the build's cache entry that names it
    };
    const Peer peers[] = {{ZAM_MODULE, "zam-plugins", "TRISECT_ZAM_MODULE"},
                          {LSP_LIMITER, "lsp-plugins-vst", "TRISECT_LSP_LIMITER"}};
    std::string missing;
    for (const Peer& peer : peers) {
        const char* module = peer.module;
        SCOPED_TRACE(module);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(module, ec)) {
            missing +=
                std::string(missing.empty() ? "" : "; ") +
                (*module ? std::string(module) + " is not installed (Debian package " + peer.package + ")"
                         : std::string("this build names no module in ") + peer.setting);
            continue;
        }
        const Outcome r = validate({module, "--strictness", "1", "--seed", "1", "--seconds", "4"});
        EXPECT_NE(r.exitCode, -1) << r.out;
        EXPECT_GT(r.passed, 15) << r.out;
        const std::regex closing("\n[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?\n$");
        EXPECT_TRUE(std::regex_search(r.out, closing)) << r.out;
    }
    if (!missing.empty())
        GTEST_SKIP() << missing;
}

// A module without an editor, or no display to show one on: the editor's
// checks are skipped, each with the reason.
TEST(TrisectValidate, EditorChecksSkipWithTheReason)
{
    struct Case {
        std::string module;
        std::vector<std::string> environment;
        const char* reason;
    };
    std::vector<Case> cases = {{probe("none"), {}, "no effFlagsHasEditor"}};
#if defined(TRISECT_MODULE) && !defined(_WIN32)
    if (TRISECT_MODULE_HAS_EDITOR)
        cases.push_back({TRISECT_MODULE, {"DISPLAY="}, "no X display (DISPLAY is not set)"});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        const Outcome r = validate({c.module, "--only", "editor", "--strictness", "1"}, c.environment);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        for (const char* check :
             {"open_close_cycles", "idle_calls", "open_while_processing", "close_while_processing"})
            EXPECT_NE(r.out.find(std::string("\nSKIP editor.") + check + ": " + c.reason + "\n"),
                      std::string::npos)
                << r.out;
        EXPECT_NE(r.out.find("\n0 passed, 0 failed, 4 skipped\n"), std::string::npos) << r.out;
    }
}

#ifdef TRISECT_MODULE
TEST(TrisectValidate, TrisectPassesEveryFamilyAtStrictnessTen)
{
    const Outcome r = validate({TRISECT_MODULE, "--strictness", "10", "--seed", "10"});
    EXPECT_TRUE(r.failed.empty()) << r.out;
    // Every family ran; the editor's where there is one to show.
    const bool editor = TRISECT_MODULE_HAS_EDITOR && std::getenv("DISPLAY");
    for (const std::string family :
         {"open", "info", "audio", "state", "automation", "instances", "signals", "editor", "dispatcher"}) {
        const bool runs = family != "editor" || editor;
        EXPECT_NE(r.out.find((runs ? "\nPASS " : "\nSKIP ") + family + "."), std::string::npos)
            << family << "\n"
            << r.out;
    }
}
#endif

} // namespace
