/*
 * Loads real modules through host::Plugin and checks what the host reports about them. The load
 * error tests feed it bad files, the probe tests compare exact answers from a small module with
 * known behaviour, and the ZamTest cases run an installed plug-in and are skipped without it.
 * Sound is processed after resume, and the recorded events and latency are read back from the same
 * Plugin object.
 */
#include "host/Plugin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using host::HostError;
using host::HostEvent;
using host::Plugin;

// A file that lives as long as the object. The name holds the process id, so test processes
// running side by side do not share it, but two objects alive in one process would.
class TempFile {
public:
    explicit TempFile(const std::string& content)
    {
        path_ = (fs::temp_directory_path() / ("host-test-" + std::to_string(::getpid()) + ".so")).string();
        // The unnamed stream is closed at the end of this statement, so the content is on disk
        // before a test loads the path.
        std::ofstream(path_) << content;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Returns the kind of the HostError that loading throws, and checks on the way that its message
// names the file. If loading succeeds, ADD_FAILURE has already failed the test and the returned
// kind only completes the function.
HostError::Kind loadErrorKind(const std::string& path, const host::HostConfig& config = {})
{
    try {
        Plugin p(path, config);
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find(fs::path(path).filename().string()), std::string::npos)
            << "message should name the file: " << e.what();
        return e.kind();
    }
    ADD_FAILURE() << "loading " << path << " should have failed";
    return HostError::Kind::FileMissing;
}

TEST(HostLoadErrors, EachKindOfBadModuleGivesItsError)
{
    TempFile text("this is a text file, not a module\n");

    struct Case {
        std::string path;
        HostError::Kind kind;
    };
    // A directory exists but is no file to load, so it counts as FileMissing; the text file gets
    // as far as the check of its format.
    const Case cases[] = {
        {"no-such-module.so", HostError::Kind::FileMissing},
        {fs::temp_directory_path().string(), HostError::Kind::FileMissing},
        {text.path(), HostError::Kind::NotSharedObject},
        {NOENTRY_MODULE, HostError::Kind::NoEntryPoint},
        {PROBE_BADMAGIC_MODULE, HostError::Kind::BadMagic},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(loadErrorKind(c.path)), static_cast<int>(c.kind)) << c.path;
}

TEST(HostLoadErrors, EntryReturningNullWhenHostAnswersNoVersion)
{
    host::HostConfig config;
    // The probe's entry asks the host for its version and returns null when the answer is 0.
    config.versionAnswer = 0;
    EXPECT_EQ(static_cast<int>(loadErrorKind(PROBE_MODULE, config)),
              static_cast<int>(HostError::Kind::EntryReturnedNull));
}

TEST(HostProbe, IdentityTextsProgramsAndChunks)
{
    Plugin p(PROBE_MODULE);
    EXPECT_EQ(p.effectName(), "Probe");
    EXPECT_EQ(p.vendorString(), "Test Vendor");
    EXPECT_EQ(p.uniqueIdText(), "Prb1");
    EXPECT_EQ(p.initialDelay(), 7);
    EXPECT_TRUE(p.hasEditor());
    // The probe calls parameter 1 "Touch", so the search ignores case and the blanks around the
    // name.
    EXPECT_EQ(p.findParameter("  touch "), 1);
    EXPECT_EQ(p.findParameter("nothing"), -1);
    // The probe itself would answer "Touch" for index 5, so an empty name shows that the host
    // checked the range.
    EXPECT_EQ(p.parameterName(5), "") << "out-of-range index must not reach the plug-in";

    // No effGetProgramNameIndexed: names come from switching, and the current program stays.
    EXPECT_EQ(p.programNameIndexed(2), "Third");
    EXPECT_EQ(p.program(), 0);
    EXPECT_EQ(p.findProgram("THIRD"), 2);

    EXPECT_TRUE(p.string2parameter(0, "half"));
    EXPECT_FLOAT_EQ(p.getParameter(0), 0.5f);
    EXPECT_FALSE(p.string2parameter(0, "bogus"));

    auto chunk = p.getChunk();
    // Stops the test on a wrong size, since the write to chunk[7] below needs eight bytes.
    ASSERT_EQ(chunk.size(), 8u);
    chunk[7] = '9';
    EXPECT_TRUE(p.setChunk(chunk));
    EXPECT_EQ(p.getChunk(), chunk);
    // The probe takes a chunk of exactly eight bytes and answers 0 to this one.
    EXPECT_FALSE(p.setChunk({1, 2, 3}));

    int w = 0, h = 0;
    ASSERT_TRUE(p.editGetRect(w, h));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 120);
}

TEST(HostProbe, CallbacksFromThePlugInAreRecordedInOrder)
{
    Plugin p(PROBE_MODULE);
    // Parameter 1 is the one for which the probe calls back, and it does so inside this call, so
    // the events are there on return.
    p.setParameter(1, 0.75f);
    const auto ev = p.events();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].kind, HostEvent::Kind::BeginEdit);
    EXPECT_EQ(ev[1].kind, HostEvent::Kind::Automate);
    EXPECT_EQ(ev[1].index, 1);
    EXPECT_FLOAT_EQ(ev[1].value, 0.75f);
    EXPECT_EQ(ev[2].kind, HostEvent::Kind::EndEdit);
    p.clearEvents();
    EXPECT_TRUE(p.events().empty());
}

TEST(HostProbe, ProcessBlocksCutsAnyLengthIntoBlocks)
{
    struct Case {
        std::size_t frames;
        int block;
        int expectMax;
        int expectCalls;
    };
    // 1000 frames in blocks of 256 make 256, 256, 256 and 232: four calls, the largest 256. No
    // frames make no call. A block of 0 falls back to 512 here, so 700 frames make 512 and 188.
    const Case cases[] = {
        {1000, 256, 256, 4}, {256, 256, 256, 1}, {1, 64, 1, 1}, {0, 64, 0, 0}, {700, 0, 512, 2}};
    for (const auto& c : cases) {
        // A new probe for each case starts with its counters at zero.
        Plugin p(PROBE_MODULE);
        p.resume();
        // The expected outputs are even numbers, so a frame left at -1 was never written.
        std::vector<float> inL(c.frames), inR(c.frames), outL(c.frames, -1.0f), outR(c.frames, -1.0f);
        for (std::size_t i = 0; i < c.frames; ++i) {
            // The ramp gives each frame its own value, so a block read or written at the wrong
            // offset shows.
            inL[i] = static_cast<float>(i);
            inR[i] = -static_cast<float>(i);
        }
        const float* in[] = {inL.data(), inR.data()};
        float* out[] = {outL.data(), outR.data()};
        p.processBlocks(in, out, c.frames, c.block);
        EXPECT_EQ(p.dispatch(vst::effVendorSpecific, 1), c.expectMax)
            << c.frames << " frames, block " << c.block;
        EXPECT_EQ(p.dispatch(vst::effVendorSpecific, 2), c.expectCalls)
            << c.frames << " frames, block " << c.block;
        for (std::size_t i = 0; i < c.frames; ++i) {
            ASSERT_EQ(outL[i], 2.0f * inL[i]) << "frame " << i;
            ASSERT_EQ(outR[i], 2.0f * inR[i]) << "frame " << i;
        }
    }
}

TEST(HostProbe, AccumulatingProcessAddsToTheOutput)
{
    Plugin p(PROBE_MODULE);
    p.resume();
    std::vector<float> in(100, 1.0f), outL(100, 3.0f), outR(100, 3.0f);
    const float* ins[] = {in.data(), in.data()};
    float* outs[] = {outL.data(), outR.data()};
    // Each output becomes 3 + 2 * 1 = 5. Frame 99 falls in the last, short block of 32, 32, 32 and
    // 4.
    p.processBlocks(ins, outs, 100, 32, true);
    EXPECT_EQ(outL[99], 5.0f);
    EXPECT_EQ(outR[0], 5.0f);
}

// A skip in SetUp also keeps the test body from running, so the tests below can take the module as
// present.
class ZamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(ZAM_MODULE))
            GTEST_SKIP() << ZAM_MODULE << " is not installed (zam-plugins)";
    }
};

TEST_F(ZamTest, IdentityAndParameters)
{
    Plugin p(ZAM_MODULE);
    EXPECT_EQ(p.effectName(), "ZaMultiCompX2");
    EXPECT_EQ(p.uniqueIdText(), "ZMM2");
    EXPECT_EQ(p.numInputs(), 2);
    EXPECT_EQ(p.numOutputs(), 2);
    EXPECT_TRUE(p.canReplacing());
    ASSERT_GT(p.numParams(), 20);
    for (int i = 0; i < p.numParams(); ++i)
        EXPECT_FALSE(p.parameterName(i).empty()) << "parameter " << i;

    const int ratio = p.findParameter("ratio1");
    ASSERT_GE(ratio, 0);
    const std::string before = p.parameterDisplay(ratio);
    p.setParameter(ratio, 0.9f);
    EXPECT_NEAR(p.getParameter(ratio), 0.9f, 1e-3);
    EXPECT_NE(p.parameterDisplay(ratio), before);
}

TEST_F(ZamTest, ProcessesNoiseWithItsBandsOnToFiniteOutput)
{
    Plugin p(ZAM_MODULE, {48000.0f, 512});
    for (const char* name : {"ZamComp 1 ON", "ZamComp 2 ON", "ZamComp 3 ON"}) {
        const int i = p.findParameter(name);
        ASSERT_GE(i, 0) << name;
        p.setParameter(i, 1.0f);
    }
    p.resume();
    const std::size_t n = 48000;
    std::vector<float> inL(n), inR(n), outL(n), outR(n);
    // The fixed seed makes the noise repeat from run to run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        inL[i] = u(rng);
        inR[i] = u(rng);
    }
    const float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    p.processBlocks(in, out, n, 300);
    double energy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Checked before the sum, because one NaN would spoil the energy and hide which frame it
        // came from.
        ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << "frame " << i;
        energy += outL[i] * outL[i] + outR[i] * outR[i];
    }
    EXPECT_GT(energy, 1.0) << "the compressor should pass a signal";
}

TEST_F(ZamTest, ChunksRoundTripWhenSupported)
{
    Plugin p(ZAM_MODULE);
    // Without chunk support getChunk must give an empty result, not an error.
    if (!p.programChunks()) {
        EXPECT_TRUE(p.getChunk().empty());
        GTEST_SKIP() << "this build keeps its state in parameters, not chunks";
    }
    const auto chunk = p.getChunk();
    ASSERT_FALSE(chunk.empty());
    // Only the acceptance of the plug-in's own chunk is checked here, not the state after it.
    EXPECT_TRUE(p.setChunk(chunk));
}

TEST_F(ZamTest, ParameterChangesFromASecondThreadDuringProcessing)
{
    Plugin p(ZAM_MODULE);
    p.resume();
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        // Walks round the parameters with values from 0.0 to 1.0 in steps of 0.1 until told to
        // stop.
        for (int k = 0; !stop.load(); ++k)
            p.setParameter(k % p.numParams(), static_cast<float>(k % 11) / 10.0f);
    });
    std::vector<float> buf(512, 0.1f), outL(512), outR(512);
    const float* in[] = {buf.data(), buf.data()};
    float* out[] = {outL.data(), outR.data()};
    for (int i = 0; i < 200; ++i)
        p.processBlocks(in, out, 512);
    // The flag must be set before join, or the loop in the other thread would never end.
    stop = true;
    changer.join();
    // Each round overwrites the buffers, so this looks at the left output of the last block.
    for (float v : outL)
        ASSERT_TRUE(std::isfinite(v));
}

} // namespace

// audioMasterIOChanged makes the host read the record's initialDelay again;
// only a different value counts as a change.
TEST(HostProbe, IOChangedRereadsTheLatency)
{
    Plugin p(PROBE_MODULE);
    p.resume();
    EXPECT_EQ(p.latency(), 7);
    vst::AEffect* e = p.effect();
    e->initialDelay = 300;
    EXPECT_EQ(p.latency(), 7) << "no IOChanged yet: the latency in force stays";
    // The callback is called directly, as the plug-in would do it, and 1 means that the host
    // handled it.
    EXPECT_EQ(Plugin::callback(e, vst::audioMasterIOChanged, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(p.latency(), 300);
    EXPECT_EQ(p.latencyChanges(), 1u);
    Plugin::callback(e, vst::audioMasterIOChanged, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(p.latencyChanges(), 1u) << "an unchanged delay counted as a change";
    // Changed without a callback this time, so that the new value can only come in through resume.
    e->initialDelay = 7;
    p.suspend();
    p.resume();
    EXPECT_EQ(p.latency(), 7) << "resume reads the record again";
}
