// Counts heap allocations made while the algorithm processes. The counter
// replaces the global allocation functions, so this is an executable of its own.
#include "dsp/APTrisectAlgo.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::AllocationCounter;

// Processing, parameter changes, silence, bypass and accumulation allocate
// nothing.
TEST(AllocationTest, ProcessingAndParameterChangesDoNotAllocate)
{
    const int block = 512;
    APTrisectAlgo a(2, 48000, 2, block);
    a.resume();
    auto l = testsig::noise(48000, 0.8f, 1), r = testsig::noise(48000, 0.8f, 2);
    std::vector<float> outL(48000), outR(48000);
    std::vector<float> silence(block, 0.0f);
    long during = 0;
    {
        AllocationCounter c;
        for (int pos = 0, k = 0; pos + block <= 48000; pos += block, ++k) {
            a.setBandThreshold(-10.0f - k % 20, k % 3);
            a.setBandRatio(1.0f + k % 7, k % 3);
            a.setBandAttack(0.5f + k, k % 3);
            a.setBandRelease(20.0f + k, k % 3);
            a.setBandMakeUp(k % 5, k % 3);
            a.setMakeUpDb(-(k % 4));
            a.setSolo(k % 2);
            a.setSelectedBand(k % 3);
            a.setBypass(k % 11 == 0);
            float* ip[2] = {l.data() + pos, r.data() + pos};
            float* op[2] = {outL.data() + pos, outR.data() + pos};
            a.process(ip, op, block, k % 3 == 0);
            a.getGainReductionDb(k % 3);
        }
        float* sp[2] = {silence.data(), silence.data()};
        float* op[2] = {outL.data(), outR.data()};
        for (int k = 0; k < 20; ++k)
            a.process(sp, op, block, false); // suspends for silence
        float* ip[2] = {l.data(), r.data()};
        a.process(ip, op, 300, false); // resumes
        during = c.count();
    }
    EXPECT_EQ(during, 0) << "allocations while processing";

    long building = 0;
    {
        AllocationCounter c;
        APTrisectAlgo other(2, 48000, 2, block);
        building = c.count();
    }
    EXPECT_GT(building, 0) << "the counter sees the allocations of a construction";
}

// Both crossovers move every block across their range and beyond it (the
// clamps included, 22.05 and 32 kHz with their own upper limits), through
// designs of one and two sections, while the algorithm processes: no
// allocation and no release.
TEST(AllocationTest, CrossoverSweepWhileProcessingAllocatesNothing)
{
    struct Case {
        int rate;
        int block;
    };
    for (Case c :
         {Case{48000, 512}, Case{44100, 64}, Case{32000, 256}, Case{22050, 128}, Case{96000, 1024}}) {
        APTrisectAlgo a(2, c.rate, 2, c.block);
        a.resume();
        const int length = 40 * c.block;
        auto l = testsig::noise(length, 0.8f, 3), r = testsig::noise(length, 0.8f, 4);
        std::vector<float> outL(length), outR(length);
        long allocations = 0, releases = 0;
        {
            AllocationCounter counter;
            for (int pos = 0, k = 0; pos + c.block <= length; pos += c.block, ++k) {
                // log2 Hz: 3 (8 Hz) .. 15 (32768 Hz), the two crossovers in opposite directions.
                const float t = static_cast<float>(k % 20) / 19.0f;
                a.setCrossoverLog2(3.0f + 12.0f * t, 1);
                a.setCrossoverLog2(15.0f - 12.0f * t, 2);
                float* ip[2] = {l.data() + pos, r.data() + pos};
                float* op[2] = {outL.data() + pos, outR.data() + pos};
                a.process(ip, op, c.block, k % 5 == 0);
            }
            allocations = counter.count();
            releases = counter.releases();
        }
        EXPECT_EQ(allocations, 0) << c.rate << " Hz, block " << c.block;
        EXPECT_EQ(releases, 0) << c.rate << " Hz, block " << c.block;
    }
}
