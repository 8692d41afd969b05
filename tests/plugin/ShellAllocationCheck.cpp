// Counts heap allocations made by the instance's processing calls. The counter
// replaces the global allocation functions, so this is an executable of its own.
#include "plugin/APTrisectPlugIn.h"
#include "tests/support/AllocationCounter.h"
#include "vst2/VstPlugIn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testsupport::AllocationCounter;

namespace {

vst::VstIntPtr host(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

TEST(ShellAllocation, ProcessingWithChangedBandParametersAllocatesNothing)
{
    TrisectVstPlugIn p(host);
    p.initialize();
    vst::AEffect* e = p.getAeffect();
    e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    e->dispatcher(e, vst::effSetBlockSize, 0, 512, nullptr, 0.0f);
    e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);

    constexpr int kFrames = 512;
    std::vector<std::vector<float>> in(2, std::vector<float>(kFrames));
    std::vector<std::vector<float>> out(2, std::vector<float>(kFrames));
    for (int i = 0; i < kFrames; ++i)
        in[0][i] = in[1][i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    float* inPtrs[2] = {in[0].data(), in[1].data()};
    float* outPtrs[2] = {out[0].data(), out[1].data()};

    // The first call hands every value to the new object.
    e->processReplacing(e, inPtrs, outPtrs, kFrames);

    long total = 0;
    for (int round = 0; round < 50; ++round) {
        // Control side: band entries and the global ones, no crossover.
        const int index = kLowThreshold + round % 15;
        e->setParameter(e, index, static_cast<float>(round % 10) / 10.0f);
        e->setParameter(e, kMakeUp, static_cast<float>(round % 7) / 7.0f);
        p.getOpcodes()->setMeterRequest(true);

        const AllocationCounter counter;
        e->processReplacing(e, inPtrs, outPtrs, kFrames);
        e->process(e, inPtrs, outPtrs, kFrames / 2);
        total += counter.count();
    }
    EXPECT_EQ(total, 0) << "processing calls allocated " << total << " times";
}

// A host dragging both crossovers across their whole normalized range, one
// change each per block, while it processes: the processing calls, which
// redesign the crossovers, allocate and release nothing.
TEST(ShellAllocation, CrossoverSweepWhileProcessingAllocatesNothing)
{
    for (float rate : {44100.0f, 32000.0f}) {
        TrisectVstPlugIn p(host);
        p.initialize();
        vst::AEffect* e = p.getAeffect();
        constexpr int kFrames = 256;
        e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr, rate);
        e->dispatcher(e, vst::effSetBlockSize, 0, kFrames, nullptr, 0.0f);
        e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);

        std::vector<std::vector<float>> in(2, std::vector<float>(kFrames));
        std::vector<std::vector<float>> out(2, std::vector<float>(kFrames));
        for (int i = 0; i < kFrames; ++i)
            in[0][i] = in[1][i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
        float* inPtrs[2] = {in[0].data(), in[1].data()};
        float* outPtrs[2] = {out[0].data(), out[1].data()};
        e->processReplacing(e, inPtrs, outPtrs, kFrames);

        long allocations = 0, releases = 0;
        for (int k = 0; k < 80; ++k) {
            // Control side: normalized 0 .. 1 and back, the two in opposite directions.
            const float t = static_cast<float>(k % 40) / 39.0f;
            e->setParameter(e, kCrossoverFreq1, k < 40 ? t : 1.0f - t);
            e->setParameter(e, kCrossoverFreq2, k < 40 ? 1.0f - t : t);

            const AllocationCounter counter;
            e->processReplacing(e, inPtrs, outPtrs, kFrames);
            allocations += counter.count();
            releases += counter.releases();
        }
        EXPECT_EQ(allocations, 0) << rate << " Hz";
        EXPECT_EQ(releases, 0) << rate << " Hz";
    }
}

} // namespace
