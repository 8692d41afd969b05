// What keeps the user's files safe from a render, in process and on every
// system (the executable's tests, TrisectCliTest.cpp, need a POSIX shell):
// the checks of OUT, the part files of ended renders and the commit.
#include "tools/trisect/OutputFile.h"
#include "platform/Process.h"
#include "tests/support/OtherProcess.h"
#include "tools/trisect/AudioFile.h"
#include "tools/trisect/Cli.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the bytes compare as they are on disk on every system. A file that
// cannot be opened gives an empty string, not an error, so a missing file shows up as different
// content.
std::string slurp(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Each test runs on its own fixture object, and so in its own new folder under the system's
// temporary directory; nothing carries over from one test to the next.
class OutputFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock and the process ID together seed the folder's name, so that test processes
        // running side by side get different ones. create_directory returns false for a folder
        // that is already there, and the assertion then stops the test rather than share it.
        std::mt19937_64 random(static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count() + platform::processId()));
        dir_ = fs::temp_directory_path() / ("trisect-output-" + std::to_string(random()));
        ASSERT_TRUE(fs::create_directory(dir_));
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not turn the cleanup into a failure of the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    // A second of stereo audio: written by another program (libsndfile
    // alone), or by trisect's own sink (a render).
    void writeAudio(const std::string& name, bool asRender) const
    {
        // Both branches write the same 88200 interleaved values, one second of two channels. The
        // only difference is who writes the file, which is what OutIsCheckedBeforeAnyWork needs: a
        // file from the sink may be replaced, one from libsndfile alone may not.
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        const std::vector<float> samples(2 * 44100, 0.25f);
        if (asRender) {
            auto sink = cli::openSink(file(name), info, 44100);
            sink->write(samples.data(), 44100);
            sink->commit();
            return;
        }
        SNDFILE* f = sf_open(file(name).c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        sf_writef_float(f, samples.data(), 44100);
        sf_close(f);
    }
    // Lists the folder itself without descending, and includes subfolders by name, so a kept
    // folder counts as well as a kept file.
    std::set<std::string> names() const
    {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(dir_))
            n.insert(e.path().filename().string());
        return n;
    }

    fs::path dir_;
};

TEST_F(OutputFile, PartFilesOfEndedProcessesAreRemovedAndNothingElse)
{
    // One process runs through the whole test and the other is ended before the files are made,
    // which gives a process ID in use and one that is not. pid() must still return the old ID
    // after end().
    testsupport::OtherProcess running, ended;
    ASSERT_GT(running.pid(), 0);
    ASSERT_GT(ended.pid(), 0);
    ended.end(true);
    const std::string gone = std::to_string(ended.pid());
    const std::string live = std::to_string(running.pid());
    const std::string self = std::to_string(platform::processId());
    struct Case {
        std::string name;
        bool removed;
    };
    // To be removed, a name has to match `.trisect-<pid>-<number>.part` in full and its process
    // must have ended. The rows kept for their name each break one piece of that pattern: a suffix
    // too many, no leading dot, no number, no ID, a letter before the ID.
    const Case cases[] = {
        {".trisect-" + gone + "-0.part", true},
        {".trisect-" + gone + "-17.part", true},
        {".trisect-" + live + "-0.part", false}, // its writer still runs
        {".trisect-" + self + "-0.part", false},
        {".trisect-" + gone + "-0.part.wav", false},
        {"trisect-" + gone + "-0.part", false},
        {".trisect-" + gone + ".part", false},
        {".trisect-" + gone + "-.part", false},
        {".trisect--0.part", false},
        {".trisect-x" + gone + "-0.part", false},
        {".trisect-" + gone + "-0.part~", false},
        {"song.wav", false},
    };
    std::set<std::string> expectRemoved, expectKept;
    for (const auto& c : cases) {
        std::ofstream(file(c.name)) << "part";
        (c.removed ? expectRemoved : expectKept).insert(c.name);
    }
    // A folder of that name is no part file.
    const std::string folder = ".trisect-" + gone + "-9.part";
    fs::create_directory(file(folder));
    expectKept.insert(folder);

    // The returned list and the folder are checked separately: the first shows what is reported,
    // the second what was really deleted. The names are compared as a set, so their order is free.
    const std::vector<std::string> removed = cli::removeStalePartFiles(dir_.string());
    EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), expectRemoved);
    EXPECT_EQ(names(), expectKept);
}

TEST_F(OutputFile, OutIsCheckedBeforeAnyWork)
{
    writeAudio("take.wav", false);
    writeAudio("other.wav", false);
    writeAudio("render.wav", true);
    std::ofstream(file("notes.txt")) << "not audio";
    std::ofstream(file("empty.wav")).flush();
    fs::create_directory(file("folder.wav"));
    // A hard link is a second name for the same file, so comparing paths would miss it. The rows
    // with hard.wav require the check to recognize the file itself.
    fs::create_hard_link(file("take.wav"), file("hard.wav"));
    using cli::OutputRefusal;
    struct Case {
        std::string in, out;
        bool noClobber;
        OutputRefusal expected;
    };
    // The order of the checks shows in the third row: with noClobber set and OUT present,
    // SameAsInput still wins over Exists. A file that is not audio, or is empty, may be replaced
    // unless noClobber is set.
    std::vector<Case> cases = {
        {"take.wav", "take.wav", false, OutputRefusal::SameAsInput},
        {"take.wav", "hard.wav", false, OutputRefusal::SameAsInput},
        {"hard.wav", "take.wav", true, OutputRefusal::SameAsInput},
        {"take.wav", "other.wav", false, OutputRefusal::OthersAudio},
        {"", "other.wav", false, OutputRefusal::OthersAudio}, // the demo signal
        {"-", "other.wav", false, OutputRefusal::OthersAudio},
        {"take.wav", "render.wav", false, OutputRefusal::None}, // a render of trisect's own
        {"take.wav", "render.wav", true, OutputRefusal::Exists},
        {"take.wav", "notes.txt", false, OutputRefusal::None},
        {"take.wav", "notes.txt", true, OutputRefusal::Exists},
        {"take.wav", "empty.wav", false, OutputRefusal::None},
        {"take.wav", "new.wav", true, OutputRefusal::None},
        {"take.wav", "folder.wav", true, OutputRefusal::None}, // the writing says it is a folder
        {"take.wav", "-", true, OutputRefusal::None},
    };
#ifndef _WIN32
    // The link's target is relative, so it is resolved from the folder that holds the link.
    // Windows is left out because making symbolic links there normally needs a special privilege.
    fs::create_symlink("take.wav", file("link.wav"));
    fs::create_symlink("render.wav", file("link-render.wav"));
    cases.push_back({"take.wav", "link.wav", false, OutputRefusal::SameAsInput});
    cases.push_back({"link.wav", "take.wav", false, OutputRefusal::SameAsInput});
    cases.push_back({"take.wav", "link-render.wav", false, OutputRefusal::None});
#endif
    for (const auto& c : cases) {
        // An empty IN and "-" are not file names and must reach checkOutput unchanged; joined to
        // the folder they would name files in it.
        const std::string in = c.in.empty() || c.in == "-" ? c.in : file(c.in);
        const std::string out = c.out == "-" ? c.out : file(c.out);
        EXPECT_EQ(cli::checkOutput(in, out, c.noClobber), c.expected)
            << "IN " << c.in << ", OUT " << c.out << (c.noClobber ? ", --no-clobber" : "");
    }
}

TEST_F(OutputFile, CommitWithoutReplacingRefusesAFileMadeMeanwhile)
{
    struct Case {
        bool targetExists;
        bool replace;
        bool committed;
    };
    // Without a file in the way the commit goes through even when replacing is not allowed; with
    // one, `replace` decides.
    const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        const std::string what = std::string(c.targetExists ? "an existing" : "no") + " OUT, " +
                                 (c.replace ? "replacing" : "without replacing");
        const std::string part = cli::newPartFile(dir_.string());
        const std::string target = file("out.wav");
        std::ofstream(part) << "render";
        if (c.targetExists)
            std::ofstream(target) << "earlier";
        bool threw = false;
        try {
            cli::commitPartFile(part, target, c.replace, "out.wav");
        } catch (const cli::CliError& e) {
            threw = true;
            EXPECT_EQ(std::string(e.what()), "'out.wav' exists; not replaced (--no-clobber)") << what;
            EXPECT_EQ(e.exitCode(), 1) << what;
        }
        EXPECT_EQ(threw, !c.committed) << what;
        EXPECT_EQ(slurp(target), c.committed ? "render" : "earlier") << what;
        // A refused commit leaves the part file to its caller, so it is still there to be removed
        // below. fs::remove returns false for a file that is already gone, so the cleanup works
        // for both outcomes.
        EXPECT_EQ(fs::exists(part), !c.committed) << what << ": the part file goes with the commit";
        fs::remove(part);
        fs::remove(target);
    }
}

} // namespace
