// The built module as a host sees it, loaded and driven through our host
// library: entry, identity, latency, arrangements, and the calls scanners
// make before any resume.
#include "host/Library.h"
#include "host/Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Loads the built module from TRISECT_MODULE_PATH and checks what a host can observe: the answers
// of the entry points, the identity fields, the latency and the rendered audio. Most cases create
// a host::Plugin, with a HostConfig where the rate or block size matters, then resume it and
// process. Outputs start at the sentinel below, so an unwritten channel can be told from written
// silence. The last case goes around host::Plugin and calls the exported entry functions directly.
constexpr float kUntouched = 123.0f;

// The pointer lists refer to the vectors' storage, so a copy would still point at the original's
// samples. Frame counts passed along with them must not exceed the constructed length.
struct Buffers {
    Buffers(int channels, int frames)
        : in(channels, std::vector<float>(frames, 0.25f)),
          out(channels, std::vector<float>(frames, kUntouched))
    {
        for (int c = 0; c < channels; ++c) {
            inPtrs.push_back(in[c].data());
            outPtrs.push_back(out[c].data());
        }
    }
    // Zeros count as touched, so this tells whether a channel was written, not whether it is
    // audible.
    bool untouched(int c) const
    {
        for (float v : out[c])
            if (v != kUntouched)
                return false;
        return true;
    }
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPtrs, outPtrs;
};

// The entry returns null for such a host, and the host library reports that as a HostError.
// Comparing the kind keeps other failures, such as a module that does not load, from passing as
// the expected refusal.
TEST(PluginModule, NoInstanceWhenTheHostAnswersVersionZero)
{
    host::HostConfig config;
    config.versionAnswer = 0;
    try {
        host::Plugin p(TRISECT_MODULE_PATH, config);
        FAIL() << "an instance was made for a host that reports version 0";
    } catch (const host::HostError& e) {
        EXPECT_EQ(e.kind(), host::HostError::Kind::EntryReturnedNull) << e.what();
    }
}

TEST(PluginModule, FreshInstanceReportsItsIdentity)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    EXPECT_EQ(p.uniqueIdText(), "TSC2");
    // The identifier packs four characters with the first in the highest byte, which gives
    // 0x54534332.
    EXPECT_EQ(p.uniqueId(), ('T' << 24) | ('S' << 16) | ('C' << 8) | '2');
    EXPECT_EQ(p.numInputs(), 2);
    EXPECT_EQ(p.numOutputs(), 2);
    EXPECT_EQ(p.numPrograms(), 10);
    EXPECT_EQ(p.numParams(), 20);
    // Nothing has been built yet, so there is no latency to report before the first resume.
    EXPECT_EQ(p.initialDelay(), 0);
    EXPECT_EQ(p.version(), 1);
    EXPECT_EQ(p.hasEditor(), TRISECT_MODULE_HAS_EDITOR != 0);
    EXPECT_TRUE(p.canReplacing());
    EXPECT_TRUE(p.programChunks());
    EXPECT_FALSE(p.flags() & vst::effFlagsCanDoubleReplacing);
    EXPECT_EQ(p.effectName(), "TrisectCompressor");
    EXPECT_EQ(p.vendorString(), "Velmora International");
    EXPECT_EQ(p.productString(), "");
    EXPECT_EQ(p.vendorVersion(), 0);
    EXPECT_EQ(p.plugCategory(), vst::kPlugCategEffect);
    EXPECT_EQ(p.vstVersion(), 2400);
    EXPECT_EQ(p.tailSize(), 0);
    // In VST 2 a canDo answer of 0 means not known, while -1 would be a definite no.
    for (const char* what : {"receiveVstEvents", "bypass", "plugAsChannelInsert", "sendVstMidiEvent"})
        EXPECT_EQ(p.canDo(what), 0) << what;
    EXPECT_EQ(p.dispatch(vst::effSetBypass, 0, 1), 0);
    EXPECT_EQ(p.program(), 0);
    EXPECT_EQ(p.programName(), "Default");
}

// The latency is twice the crossovers' tail plus the look-ahead (2 ms less
// one sample), about 23.3 ms at any rate. It depends on the rate alone: no
// block size the host announces, before or after the first resume, and no
// call length changes it.
TEST(PluginModule, LatencyDependsOnTheSampleRateOnly)
{
    struct Case {
        float rate;
        int latency;
    };
    // At 48000 Hz, 2 ms is 96 samples, so the look-ahead is 95 and the remaining 1024 is twice a
    // tail of 512. At 44100 Hz the parts are 87 and 2 * 472, at 96000 Hz 191 and 2 * 1024.
    const Case cases[] = {{44100, 1031}, {48000, 1119}, {96000, 2239}};
    for (const Case& c : cases) {
        for (const int block : {32, 512, 4096}) {
            const std::string what =
                std::to_string(static_cast<int>(c.rate)) + " Hz, block size " + std::to_string(block);
            host::HostConfig config;
            config.sampleRate = c.rate;
            config.blockSize = block;
            host::Plugin p(TRISECT_MODULE_PATH, config);
            p.resume();
            EXPECT_EQ(p.initialDelay(), c.latency) << what;
            // Longer than the announced size and not a multiple of it: 103 frames for a block size
            // of 32. That is shorter than the latency, so the check below asks only that something
            // was written.
            Buffers b(2, 3 * block + 7);
            p.processReplacing(b.inPtrs.data(), b.outPtrs.data(), 3 * block + 7);
            EXPECT_FALSE(b.untouched(0)) << what;
            EXPECT_EQ(p.initialDelay(), c.latency) << what << ", after a call longer than the block size";
            p.suspend();
            // Picks a size that differs from the current one in each case: 512 becomes 64, the
            // others become 512.
            p.setBlockSize(block == 512 ? 64 : 512);
            p.resume();
            EXPECT_EQ(p.initialDelay(), c.latency) << what << ", then block size " << p.blockSize();
        }
    }
}

// The output is the same sample for sample whatever block size the host
// announced, whether it announced another one after the first resume, and
// however it cuts the stream into calls (shorter or longer than the block
// size, even beyond the longest block an algorithm is built for).
TEST(PluginModule, OutputIsTheSameForAnyBlockSizeAndCallLength)
{
    struct Case {
        int firstBlock; // announced before the first resume
        int block;      // announced before the second, which renders
        int call;       // frames per processing call
    };
    const Case cases[] = {
        {512, 512, 1},  {512, 32, 32},      {512, 512, 173},   {512, 512, 513},
        {64, 64, 2048}, {4096, 4096, 4096}, {32, 8192, 70000}, {512, 1, 4097},
    };
    // This makes 160077 frames, so calls of 70000 give two full ones and a rest of 20077.
    const int frames = 2 * 70000 + 20077; // well beyond the latency and the longest call
    std::vector<float> noise(static_cast<std::size_t>(frames));
    // The fixed seed gives the same noise in each run, and the unsigned arithmetic wraps by
    // definition.
    unsigned seed = 12345;
    for (float& v : noise) {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 23 bits, 0 to 8388607. Subtracting 4194304 and dividing by 8388608
        // gives values from -0.5 to just under 0.5, each of which a float holds exactly.
        v = static_cast<float>(static_cast<int>(seed >> 9) - (1 << 22)) / static_cast<float>(1 << 23);
    }
    auto render = [&](const Case& c) {
        host::HostConfig config;
        config.sampleRate = 48000.0f;
        config.blockSize = c.firstBlock;
        host::Plugin p(TRISECT_MODULE_PATH, config);
        // Resuming and suspending once puts the first block size into use, so the second arrives
        // as a later change.
        p.resume();
        p.suspend();
        p.setBlockSize(c.block);
        p.resume();
        EXPECT_EQ(p.initialDelay(), 1119) << "block sizes " << c.firstBlock << " then " << c.block;
        std::vector<float> left(noise.size()), right(noise.size());
        const float* in[2] = {noise.data(), noise.data()};
        float* out[2] = {left.data(), right.data()};
        p.processBlocks(in, out, noise.size(), c.call);
        return left;
    };
    const std::vector<float> want = render({512, 512, 512});
    // Renders that are all silent would match each other and prove nothing.
    ASSERT_GT(*std::max_element(want.begin(), want.end()), 0.1f) << "the reference is silent";
    for (const Case& c : cases) {
        const std::vector<float> got = render(c);
        // Starting at the length lets the minimum below settle on the first differing frame.
        // Samples are compared exactly, with no tolerance.
        std::size_t differ = 0, first = got.size();
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i]) {
                ++differ;
                first = std::min(first, i);
            }
        EXPECT_EQ(differ, 0u) << "block sizes " << c.firstBlock << " then " << c.block << ", calls of "
                              << c.call << ": differs from block size 512 and calls of 512 from frame "
                              << first;
    }
}

TEST(PluginModule, ProcessingBeforeAnyResumeGivesSilence)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    Buffers b(2, 256);
    // Accumulating has to come first, while the outputs still hold the sentinel; the replacing
    // call then overwrites them with zeros.
    p.processAccumulating(b.inPtrs.data(), b.outPtrs.data(), 256);
    EXPECT_TRUE(b.untouched(0) && b.untouched(1)) << "accumulating added something";
    p.processReplacing(b.inPtrs.data(), b.outPtrs.data(), 256);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(std::count(b.out[c].begin(), b.out[c].end(), 0.0f), 256) << "channel " << c;

    p.resume();
    p.processReplacing(b.inPtrs.data(), b.outPtrs.data(), 256);
    EXPECT_FALSE(b.untouched(0) || b.untouched(1)) << "a resumed instance wrote nothing";
}

TEST(PluginModule, MonoArrangementProcessesOneChannelStereoMonoIsRefused)
{
    {
        host::Plugin p(TRISECT_MODULE_PATH);
        EXPECT_TRUE(p.setSpeakerArrangement(1, 1));
        p.resume();
        Buffers b(2, 128);
        p.processReplacing(b.inPtrs.data(), b.outPtrs.data(), 128);
        EXPECT_FALSE(b.untouched(0));
        EXPECT_TRUE(b.untouched(1)) << "a mono instance wrote the second output";
    }
    {
        host::Plugin p(TRISECT_MODULE_PATH);
        // The offer is refused but not without effect: the two inputs are kept and the output
        // follows them, so both channels are written.
        EXPECT_FALSE(p.setSpeakerArrangement(2, 1));
        p.resume();
        Buffers b(2, 128);
        p.processReplacing(b.inPtrs.data(), b.outPtrs.data(), 128);
        EXPECT_FALSE(b.untouched(0) || b.untouched(1)) << "the refused mono output should have become stereo";
    }
}

// What Ardour's and qtractor's scanners do: everything before any resume.
TEST(PluginModule, ScannerCallsBeforeAnyResumeAreSafe)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    // Runs from -1 to numParams inclusive, so one index on either side of the valid range is tried
    // as well.
    for (int i = -1; i <= p.numParams(); ++i) {
        EXPECT_LT(p.parameterName(i).size(), 64u) << i;
        EXPECT_LT(p.parameterLabel(i).size(), 64u) << i;
        EXPECT_LT(p.parameterDisplay(i).size(), 64u) << i;
        const float v = p.getParameter(i);
        // Writing back the value just read exercises the setter without picking a new setting.
        p.setParameter(i, v);
        p.canBeAutomated(i);
    }
    for (int i = 0; i < p.numPrograms(); ++i)
        EXPECT_FALSE(p.programNameIndexed(i).empty()) << "program " << i;
    EXPECT_FALSE(p.getChunk(false).empty());
    EXPECT_FALSE(p.getChunk(true).empty());
    int w = 0, h = 0;
    p.editGetRect(w, h);
    // Idle and close without an open window.
    p.dispatch(vst::effEditIdle);
    p.dispatch(vst::effEditClose);
    p.dispatch(vst::effGetProgram);
    // With 10 programs the valid numbers are 0 to 9, so 12 is ignored and program 0 stays
    // selected.
    p.dispatch(vst::effSetProgram, 0, 12);
    EXPECT_EQ(p.program(), 0);
    // A suspend with no resume before it must be harmless too.
    p.suspend();
    Buffers b(2, 64);
    p.processReplacing(b.inPtrs.data(), b.outPtrs.data(), 64);
    EXPECT_EQ(std::count(b.out[0].begin(), b.out[0].end(), 0.0f), 64) << "not resumed: silence";
}

// Reports version 2400 and answers 0 to any other request, which is enough for the entries to
// create an instance.
vst::VstIntPtr answersVersion(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// Answers 0 to the version request as well, so to the module this is a host of version 0.
vst::VstIntPtr answersNothing(vst::AEffect*, vst::int32, vst::int32, vst::VstIntPtr, void*, float)
{
    return 0;
}

// Both exported names must behave alike: null for a host that answers nothing, null for no
// callback, and an instance for one that reports a version.
TEST(PluginModule, BothEntriesCreateInstancesForAHostAndNoneWithoutOne)
{
    std::string why;
    void* module = host::openLibrary(TRISECT_MODULE_PATH, why);
    ASSERT_NE(module, nullptr) << why;
    using Entry = vst::AEffect* (*)(vst::audioMasterCallback);
    for (const char* name : {"VSTPluginMain", "MAIN"}) {
        auto entry = reinterpret_cast<Entry>(host::librarySymbol(module, name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry(answersNothing), nullptr) << name;
        EXPECT_EQ(entry(nullptr), nullptr) << name;
        vst::AEffect* e = entry(answersVersion);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->magic, vst::kEffectMagic) << name;
        // Closing ends the instance, so its record is not used afterwards. It has to happen before
        // closeLibrary, because the dispatcher's code lives in the module.
        EXPECT_EQ(e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f), 1) << name;
    }
    host::closeLibrary(module);
}

} // namespace
