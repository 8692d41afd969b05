// The built module as a host sees it, loaded and driven through our host
// library: entry, identity, latency, arrangements, and the calls scanners
// make before any resume.
#include "dsp/APTrisectAlgo.h"
#include "host/Library.h"
#include "host/Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kUntouched = 123.0f;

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

int latencyFor(int inputs, int rate, int outputs, int block)
{
    APTrisectAlgo algo(inputs, rate, outputs, block);
    return algo.getLatency();
}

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
    EXPECT_EQ(p.uniqueId(), ('T' << 24) | ('S' << 16) | ('C' << 8) | '2');
    EXPECT_EQ(p.numInputs(), 2);
    EXPECT_EQ(p.numOutputs(), 2);
    EXPECT_EQ(p.numPrograms(), 10);
    EXPECT_EQ(p.numParams(), 20);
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
    for (const char* what : {"receiveVstEvents", "bypass", "plugAsChannelInsert", "sendVstMidiEvent"})
        EXPECT_EQ(p.canDo(what), 0) << what;
    EXPECT_EQ(p.dispatch(vst::effSetBypass, 0, 1), 0);
    EXPECT_EQ(p.program(), 0);
    EXPECT_EQ(p.programName(), "Default");
}

TEST(PluginModule, LatencyAtFortyEightKilohertzAndBlocksOf512)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    p.setSampleRate(48000.0f);
    p.setBlockSize(512);
    p.resume();
    // Look-ahead of 95 samples, plus one block, plus twice half a block.
    EXPECT_EQ(p.initialDelay(), 1119);
    EXPECT_EQ(p.initialDelay(), latencyFor(2, 48000, 2, 512));

    // A longer block goes through in pieces: the delay the host read stays.
    Buffers b(2, 2048);
    p.processReplacing(b.inPtrs.data(), b.outPtrs.data(), 2048);
    EXPECT_EQ(p.initialDelay(), 1119) << "the delay changed under the host's feet";
    EXPECT_FALSE(b.untouched(0));
}

// Calls longer than the block size (even beyond the largest block an
// algorithm can be built for) give what calls of the block size give.
TEST(PluginModule, LongCallsAreProcessedInPiecesOfTheBlockSize)
{
    const int kBlock = 512;
    for (const int call : {kBlock + 1, 4 * kBlock, 70000}) {
        const int frames = 2 * call + 20077; // well beyond the latency
        std::vector<float> noise(static_cast<std::size_t>(frames));
        unsigned seed = 12345;
        for (float& v : noise) {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<float>(static_cast<int>(seed >> 9) - (1 << 22)) / static_cast<float>(1 << 23);
        }
        auto render = [&](int callFrames) {
            host::HostConfig config;
            config.sampleRate = 48000.0f;
            config.blockSize = kBlock;
            host::Plugin p(TRISECT_MODULE_PATH, config);
            p.resume();
            std::vector<float> left(noise.size()), right(noise.size());
            const float* in[2] = {noise.data(), noise.data()};
            float* out[2] = {left.data(), right.data()};
            p.processBlocks(in, out, noise.size(), callFrames);
            EXPECT_EQ(p.initialDelay(), latencyFor(2, 48000, 2, kBlock)) << "calls of " << callFrames;
            return left;
        };
        const std::vector<float> want = render(kBlock);
        const std::vector<float> got = render(call);
        ASSERT_EQ(got.size(), want.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            differ += got[i] != want[i] ? 1u : 0u;
        EXPECT_EQ(differ, 0u) << "calls of " << call << " frames differ from calls of " << kBlock;
        EXPECT_GT(*std::max_element(got.begin(), got.end()), 0.1f) << "calls of " << call << " gave silence";
    }
}

TEST(PluginModule, ProcessingBeforeAnyResumeGivesSilence)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    Buffers b(2, 256);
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
    for (int i = -1; i <= p.numParams(); ++i) {
        EXPECT_LT(p.parameterName(i).size(), 64u) << i;
        EXPECT_LT(p.parameterLabel(i).size(), 64u) << i;
        EXPECT_LT(p.parameterDisplay(i).size(), 64u) << i;
        const float v = p.getParameter(i);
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
    p.dispatch(vst::effSetProgram, 0, 12);
    EXPECT_EQ(p.program(), 0);
    p.suspend();
    Buffers b(2, 64);
    p.processReplacing(b.inPtrs.data(), b.outPtrs.data(), 64);
    EXPECT_EQ(std::count(b.out[0].begin(), b.out[0].end(), 0.0f), 64) << "not resumed: silence";
}

vst::VstIntPtr answersVersion(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

vst::VstIntPtr answersNothing(vst::AEffect*, vst::int32, vst::int32, vst::VstIntPtr, void*, float)
{
    return 0;
}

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
        EXPECT_EQ(e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f), 1) << name;
    }
    host::closeLibrary(module);
}

} // namespace
