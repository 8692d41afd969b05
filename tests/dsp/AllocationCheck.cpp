// Counts heap allocations made while the algorithm processes. The counter
// replaces the global allocation functions, so this is an executable of its own.
#include "dsp/APTrisectAlgo.h"
#include "tests/support/AllocationCounter.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::AllocationCounter;

// Processing, parameter changes that do not redesign a crossover, silence,
// bypass and accumulation allocate nothing; a crossover redesign may.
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

    long redesign = 0;
    {
        AllocationCounter c;
        a.setCrossoverLog2(11.0f, 1);
        redesign = c.count();
    }
    EXPECT_GT(redesign, 0) << "the counter sees the allocations of a redesign";
}
