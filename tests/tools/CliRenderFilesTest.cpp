// trisect render and the user's files: batches into a folder, OUT never
// replacing audio by accident, and the part files of renders that ended.
#include "platform/Process.h"
#include "tests/support/OtherProcess.h"
#include "tests/tools/CliTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Runs render in the fixture's folder and checks which files it writes, replaces, refuses or
// removes, together with its exit status and messages. The batch test covers failures, JSON order
// and clashing names. The table test takes a snapshot of the folder before and after each command
// line and compares the two. The last test spawns the executable directly, because it must kill a
// render midway, and then lets an ordinary run clean up. Expected statuses differ by cause: 2 for
// a command line refused before rendering, 1 for a failed file or for --no-clobber.
extern char** environ;

namespace {

using namespace clitest;

TEST_F(TrisectCli, BatchRendersEveryFileAndReportsFailures)
{
    // Sample format, channel count and length vary with the index (in0 is 16-bit with 3000, in1 is
    // 24-bit with 3100), so an output stored under another input's name would not match.
    const int subtypes[] = {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_FLOAT, SF_FORMAT_PCM_16};
    std::vector<std::string> inputs;
    for (int i = 0; i < 4; ++i) {
        inputs.push_back(file("in" + std::to_string(i) + ".wav"));
        writeAudio(inputs.back(), makeSignal(44100, 1 + i % 2, SF_FORMAT_WAV | subtypes[i], 3000 + 100 * i));
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before trisect reads it.
    std::ofstream(file("bad.wav")) << "not audio\n";
    // Placed in the middle, giving in0, in1, bad, in2, in3: the files after the failure must still
    // be rendered.
    inputs.insert(inputs.begin() + 2, file("bad.wav"));
    // The same expectations hold for one job and for several at once.
    for (const char* jobs : {"1", "3"}) {
        std::vector<std::string> args = {"render"};
        args.insert(args.end(), inputs.begin(), inputs.end());
        args.insert(args.end(),
                    {"--out-dir", file("out").string(), "--jobs", jobs, "--module", DELAY_MODULE});
        const RunResult r = run(args);
        EXPECT_NE(r.exitCode, 0) << "--jobs " << jobs << ": a failed file fails the batch";
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << "one line per rendered file:\n"
                                                                   << r.out;
        EXPECT_NE(r.err.find("bad.wav: cannot read"), std::string::npos) << r.err;
        for (int i = 0; i < 4; ++i) {
            const std::string name = "in" + std::to_string(i) + ".wav";
            EXPECT_NE(r.out.find(name), std::string::npos) << r.out;
            expectSameAudio(readAudio(file(name)), readAudio(file("out") / name), 1.0, 0.0, name);
        }
        EXPECT_FALSE(fs::exists(file("out") / "bad.wav"));
        // The next pass must create the folder and its files anew; leftovers would let a render
        // that wrote nothing pass.
        fs::remove_all(file("out"));
    }
    // --json: one document, the failure in it with its message.
    {
        std::vector<std::string> args = {"render"};
        args.insert(args.end(), inputs.begin(), inputs.end());
        args.insert(args.end(),
                    {"--out-dir", file("out").string(), "--jobs", "2", "--module", DELAY_MODULE, "--json"});
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, 1) << describe(r);
        EXPECT_TRUE(JsonCheck(r.out).document()) << r.out;
        // The only newline is the one that ends the document, so the JSON stays on a single line
        // even with a failure in it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_NE(r.out.find("\"files\":5,\"rendered\":4,\"failed\":1,"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"failures\":[{\"input\":\"" + file("bad.wav").string() + "\",\"output\":\"" +
                             (file("out") / "bad.wav").string() + "\",\"error\":\"cannot read"),
                  std::string::npos)
            << r.out;
        // In the order of the inputs, whichever job finished first.
        std::size_t at = 0;
        for (int i = 0; i < 4; ++i) {
            // The index steps over bad.wav at position 2, so i = 2 reads inputs[3]. Each search
            // starts at the previous hit, so an input listed too early is not found and the check
            // fails.
            at = r.out.find("\"input\":\"" + inputs[i < 2 ? i : i + 1] + "\"", at);
            EXPECT_NE(at, std::string::npos) << "input " << i << " in order: " << r.out;
        }
        fs::remove_all(file("out"));
    }
    // Names settled before anything is rendered: two inputs of one name, and
    // an input that would be replaced by its own render.
    fs::create_directories(file("sub"));
    // Shares its file name with inputs[0], so both would be rendered to o/in0.wav.
    writeAudio(file("sub") / "in0.wav", makeSignal(44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 10));
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"render", inputs[0], file("sub") / "in0.wav", "--out-dir", file("o"), "--module", DELAY_MODULE},
             {"render", inputs[0], "--out-dir", dir_, "--module", DELAY_MODULE}}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, 2) << describe(r);
        // The refusal comes before the output folder is made.
        EXPECT_FALSE(fs::exists(file("o")));
    }
}

namespace files {

// A folder's files and links, by path inside it: the bytes, the mode and, for
// a symbolic link, what it names.
struct Entry {
    std::string bytes;
    fs::perms mode = fs::perms::none;
    std::string link;
};
// Links are recorded as links and not entered: the iterator does not follow folder links by
// default, so a link to "." cannot make it loop. Folders get no entry, so one that is newly
// created does not count as a change.
std::map<std::string, Entry> snapshot(const fs::path& dir)
{
    std::map<std::string, Entry> all;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(dir).string();
        Entry e;
        // Must be tested first, because is_regular_file() follows links and would record a link to
        // a WAV as the file it names.
        if (it->is_symlink()) {
            e.link = fs::read_symlink(it->path()).string();
        } else if (it->is_regular_file()) {
            e.bytes = slurp(it->path());
            e.mode = it->status().permissions();
        } else {
            continue;
        }
        all[name] = e;
    }
    return all;
}

} // namespace files

// What a render may write, and what it leaves: each command line with its
// exit status and message, and the files afterwards. Every file the case
// does not name as written stays byte for byte (the inputs, links and
// outputs that are refused), and no part file is left; a replaced file
// keeps its mode.
TEST_F(TrisectCli, RenderNeverReplacesTheUsersAudioByAccident)
{
    // A render of trisect's own, for the cases that replace one.
    writeAudio(file("take.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000));
    ASSERT_EQ(
        run({"render", file("take.wav"), file("render.wav").string(), "--module", DELAY_MODULE}).exitCode, 0);
    // Kept in memory because the folder is emptied before each case; writing these bytes back
    // gives a file that trisect accepts as its own earlier render.
    const std::string rendered = slurp(file("render.wav").string());
    // A part file whose writer has ended, and one of a process that runs (this one).
    testsupport::OtherProcess ended;
    ended.end(true);
    // The number in a part file's name is the process id of its writer, which is how a later run
    // can tell an ended render from a running one.
    const std::string stalePart = ".trisect-" + std::to_string(ended.pid()) + "-0.part";
    const std::string livePart = ".trisect-" + std::to_string(platform::processId()) + "-0.part";

    const std::string song = "song.wav", take2 = "take2.wav", take3 = "take3.wav";
    // One command line with what it must leave behind. Paths in written and removed are relative
    // to the folder, as snapshot() names them; when OUT is a link, written holds the file it
    // points to, not the link.
    struct Case {
        std::string what;
        std::vector<std::string>
            args; // names of the folder's files (*.wav, its folders) in it; "--module" follows
        std::function<void()> setUp; // files beyond the takes and the earlier render
        int exit;
        std::string message;           // part of standard error; "" for none at all
        std::set<std::string> written; // new or changed files
        std::set<std::string> removed;
    };
    const auto none = [] {};
    // Makes a link called from that names to, the reverse of the argument order of create_symlink.
    const auto link = [&](const std::string& from, const std::string& to) {
        // Captures copies, because the returned function runs long after the arguments, often
        // temporaries, are gone.
        return [=, this] { fs::create_symlink(to, file(from)); };
    };
    // Puts one file in the batch's output folder beforehand. The bytes decide the outcome: those
    // of an earlier render may be replaced, those of a take may not.
    const auto inMastered = [&](const std::string& name, const std::string& bytes) {
        return [=, this] {
            fs::create_directory(file("mastered"));
            std::ofstream(file("mastered") / name, std::ios::binary) << bytes;
        };
    };
    // Audio written by the test itself and not by trisect, so it stands for a user's own
    // recording.
    const std::string takeBytes = slurp(file("take.wav"));
    const Case cases[] = {
        {"OUT forgotten: no demo over the input",
         {"render", song, "--program", "1"},
         none,
         2,
         "no output named for '" + file(song).string() + "': give OUT after it",
         {},
         {}},
        {"a glob of two takes: the second is no OUT",
         {"render", song, take2},
         none,
         2,
         "'" + file(take2).string() +
             "' holds audio that trisect did not write; it is not replaced by the render of '" +
             file(song).string() + "' (to render each of them: --out-dir DIR",
         {},
         {}},
        {"a glob of three takes",
         {"render", song, take2, take3},
         none,
         2,
         "3 files are named: to render each of them, add --out-dir DIR",
         {},
         {}},
        {"IN as OUT",
         {"render", song, song},
         none,
         2,
         "'" + file(song).string() + "' would be replaced by its own render (name another OUT)",
         {},
         {}},
        {"IN as OUT through a symbolic link",
         {"render", song, "link.wav"},
         link("link.wav", song),
         2,
         "would be replaced by its own render (name another OUT)",
         {},
         {}},
        {"IN as OUT through a hard link",
         {"render", song, "hard.wav"},
         [&, this] { fs::create_hard_link(file(song).string(), file("hard.wav")); },
         2,
         "would be replaced by its own render (name another OUT)",
         {},
         {}},
        {"IN as OUT in a batch",
         {"render", take2, song, "--out-dir", "."},
         none,
         2,
         "'" + file(take2).string() + "' would be replaced by its own render (choose another --out-dir)",
         {},
         {}},
        {"IN as OUT in a batch, through a linked folder",
         {"render", song, "--out-dir", "here"},
         link("here", "."),
         2,
         "would be replaced by its own render (choose another --out-dir)",
         {},
         {}},
        {"an earlier render is replaced and keeps its mode",
         {"render", song, "render.wav"},
         none,
         0,
         "",
         {"render.wav"},
         {}},
        {"a link as OUT stays; the file it names is written",
         {"render", song, "out.wav"},
         [&, this] {
             fs::create_directory(file("sub"));
             // The link's target holds an earlier render, so replacing it is allowed. The link
             // text is relative and resolves from the folder that contains the link.
             std::ofstream(file("sub") / "old.wav", std::ios::binary) << rendered;
             fs::create_symlink("sub/old.wav", file("out.wav"));
         },
         0,
         "",
         {"sub/old.wav"},
         {}},
        {"a dangling link as OUT: the file it names is made",
         {"render", song, "out.wav"},
         [&, this] {
             // Only the folder exists, so out.wav points to a file that is not there yet and the
             // render has to create it at the target.
             fs::create_directory(file("sub"));
             fs::create_symlink("sub/new.wav", file("out.wav"));
         },
         0,
         "",
         {"sub/new.wav"},
         {}},
        {"-n with an existing OUT",
         {"render", "-n", song, "render.wav"},
         none,
         1,
         "'" + file("render.wav").string() + "' exists; not replaced (--no-clobber)",
         {},
         {}},
        {"--no-clobber with a new OUT",
         {"render", song, "new.wav", "--no-clobber"},
         none,
         0,
         "",
         {"new.wav"},
         {}},
        {"-n in a batch: nothing rendered",
         {"render", song, take2, "--out-dir", "mastered", "-n"},
         inMastered(take2, rendered),
         1,
         "'" + (file("mastered") / take2).string() + "' exists; nothing rendered (--no-clobber)",
         {},
         {}},
        {"others' audio in the batch's folder: nothing rendered",
         {"render", song, take2, "--out-dir", "mastered"},
         inMastered(song, takeBytes),
         2,
         "'" + (file("mastered") / song).string() +
             "' holds audio that trisect did not write; it is not replaced, nothing rendered",
         {},
         {}},
        {"a batch replaces earlier renders",
         {"render", song, take2, "--out-dir", "mastered"},
         inMastered(song, rendered),
         0,
         "",
         {"mastered/" + song, "mastered/" + take2},
         {}},
        {"the demo signal by name", {"render", "--demo", "demo.wav"}, none, 0, "", {"demo.wav"}, {}},
        {"the demo signal is no IN",
         {"render", "--demo", song, "demo.wav"},
         none,
         2,
         "render --demo takes OUT alone",
         {},
         {}},
        {"the demo signal over a take",
         {"render", "--demo", song},
         none,
         2,
         "'" + file(song).string() +
             "' holds audio that trisect did not write; it is not replaced (name another OUT",
         {},
         {}},
        {"part files of ended renders go, others stay",
         {"render", song, "new.wav"},
         [&, this] {
             // Two part files that differ only in whether their writer still runs; the one named
             // for this test process must survive.
             std::ofstream(file(stalePart)) << "killed";
             std::ofstream(file(livePart)) << "running";
         },
         0,
         "",
         {"new.wav"},
         {stalePart}},
    };
    for (const auto& c : cases) {
        // Each case starts from the same three takes and one earlier render, so no case depends on
        // what another left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& name : {song, take2, take3})
            writeAudio(file(name), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2000));
        std::ofstream(file("render.wav"), std::ios::binary) << rendered;
        // Mode 0640, unlike the 0644 a new file gets under the common umask 022, so a replacement
        // that took the default mode would be noticed.
        fs::permissions(file("render.wav"),
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                        fs::perm_options::replace);
        c.setUp();
        // Taken after setUp, so files the case prepares count as existing and are checked for
        // changes as well.
        const auto before = files::snapshot(dir_);

        std::vector<std::string> args;
        for (const auto& a : c.args) {
            // Turns the table's short names into paths inside the folder: "song.wav" becomes the
            // path of that file, while "--program" and "1" pass unchanged. A case that uses
            // another folder name needs it added here.
            const bool name =
                a.find(".wav") != std::string::npos || a == "." || a == "here" || a == "mastered";
            args.push_back(name ? file(a).string() : a);
        }
        args.insert(args.end(), {"--module", DELAY_MODULE});
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, c.exit) << c.what << ": " << describe(r);
        // An empty message demands a silent standard error; otherwise the text must appear, and in
        // exactly one line.
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "") << c.what;
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos)
                << c.what << ": expected '" << c.message << "' in: " << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        }

        const auto after = files::snapshot(dir_);
        for (const auto& [name, was] : before) {
            const auto now = after.find(name);
            if (c.removed.count(name)) {
                EXPECT_EQ(now, after.end()) << c.what << ": " << name << " must be removed";
                continue;
            }
            // Must be an ASSERT, since now is dereferenced below and would be the end iterator for
            // a missing file.
            ASSERT_NE(now, after.end()) << c.what << ": " << name << " is gone";
            EXPECT_EQ(now->second.link, was.link) << c.what << ": " << name;
            EXPECT_EQ(now->second.mode, was.mode) << c.what << ": " << name << " must keep its mode";
            // A replaced render is sure to differ: the earlier one was made from a signal of 1000,
            // while the takes are made with 2000.
            if (c.written.count(name))
                EXPECT_TRUE(now->second.bytes != was.bytes) << c.what << ": " << name << " must be written";
            else
                EXPECT_TRUE(now->second.bytes == was.bytes)
                    << c.what << ": " << name << " must stay as it was";
        }
        // A file that was not there before must be declared by the case, which catches part files
        // left behind, and it must read as audio with at least one frame.
        for (const auto& [name, entry] : after)
            if (!before.count(name)) {
                EXPECT_TRUE(c.written.count(name)) << c.what << ": left behind " << name;
                EXPECT_GT(readAudio(file(name)).frames(), 0u) << c.what << ": " << name;
            }
        // Catches a declared output that was never created, which neither loop above would meet.
        for (const auto& name : c.written)
            EXPECT_TRUE(after.count(name)) << c.what << ": " << name << " not written";
    }
}

// A render killed outright (SIGKILL to trisect and its child) can remove
// nothing: its part file stays, and the next run in that folder removes it.
TEST_F(TrisectCli, PartFileOfAKilledRenderIsRemovedByTheNextRun)
{
    writeAudio(file("in.wav"), makeSignal(44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5000));
    const std::string module = faulty("process_hang");
    std::vector<std::string> words = {TRISECT_EXE, "render", file("in.wav"), file("out.wav"),
                                      "--module",  module,   "--timeout",    "0"};
    // The pointers refer to the strings in words, so words must not change or go away before the
    // spawn. The list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t trisect = -1;
    // Spawned directly, not through run(), because the test needs the process id and must go on
    // while the render hangs.
    ASSERT_EQ(posix_spawn(&trisect, TRISECT_EXE, &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);

    // The child writes the part file, then hangs in the module.
    std::string part;
    // Polls for up to about 10 seconds (200 times 50 ms) and stops at the first name with the part
    // file prefix.
    for (int i = 0; i < 200 && part.empty(); ++i) {
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(".trisect-", 0) == 0)
                part = e.path().filename().string();
        if (part.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(part.empty()) << "no part file appeared";
    // The child's id is read from the file name: for ".trisect-4242-0.part" atoll starts after the
    // prefix and stops at the next dash, giving 4242.
    const long long child = std::atoll(part.c_str() + std::strlen(".trisect-"));
    // Has to hold before the kill below, since an id of 0 would signal this test's whole process
    // group and a negative one a group or more.
    ASSERT_GT(child, 0) << part;
    ::kill(trisect, SIGKILL);
    ::waitpid(trisect, nullptr, 0);
    ::kill(static_cast<pid_t>(child), SIGKILL);
    // The child belongs to trisect, so waitpid cannot be used on it; its end is polled for up to
    // about 2 seconds. The next run must find the writer gone, or it would keep the part file as a
    // live one.
    for (int i = 0; i < 200 && platform::processRunning(child); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(file(part))) << "SIGKILL leaves the part file";

    const RunResult r = run({"render", file("in.wav"), file("out.wav"), "--module", DELAY_MODULE});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_FALSE(fs::exists(file(part))) << part;
    // Looks at the whole folder, so a part file left by the second render would show up as well.
    const auto stray = strayFiles({"in.wav", "out.wav"});
    EXPECT_TRUE(stray.empty()) << "left behind " << (stray.empty() ? "" : stray[0]);
}

} // namespace
