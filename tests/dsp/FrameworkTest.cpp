/*
 * Checks the delay, bypass, chunking, smoothing, peak-hold and buffer classes against outputs
 * worked out by hand. Tests of CDelay share runBlocks, whose ramp input makes each output value
 * tell which input sample it came from; the others build short inputs of their own. Most tests
 * drive one object through several calls in a row, so the expected numbers depend on the state
 * left by the calls before them, and moving or adding a call shifts what follows.
 */
#include "dsp/CBuffer2D.h"
#include "dsp/CBypass.h"
#include "dsp/CDelay.h"
#include "dsp/CLimitSamples.h"
#include "dsp/DelayClass.h"
#include "dsp/ParameterRamp.h"
#include "dsp/Peakhold.h"
#include "dsp/SmoothLog.h"
#include "dsp/SmoothParameter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace standardLib;

namespace {

// Feeds a stereo ramp through process() in blocks of `block` samples and
// returns the left output.
template <class Proc>
std::vector<float> runBlocks(Proc& p, int total, int block, bool inPlace)
{
    std::vector<float> l(total), r(total), outL(total), outR(total);
    // The ramp starts at 1, not 0, so a real first sample can't be mistaken for the zeros that
    // come out before the delay has filled. The right channel is the negated ramp, so a mix-up of
    // channels would show as a wrong sign on the left.
    for (int i = 0; i < total; ++i) {
        l[i] = static_cast<float>(i + 1);
        r[i] = -static_cast<float>(i + 1);
    }
    for (int s = 0; s < total; s += block) {
        // The last block takes what is left: 500 samples in blocks of 37 end with one of 19.
        const int n = std::min(block, total - s);
        float* in[2] = {l.data() + s, r.data() + s};
        float* out[2] = {outL.data() + s, outR.data() + s};
        p.process(in, inPlace ? in : out, n);
    }
    // In place, process() has written its result over l, and outL is still all zeros.
    return inPlace ? l : outL;
}

} // namespace

TEST(CDelayTest, DelaysByExactlyDelayForAnyBlockLength)
{
    const int delay = 37;
    // The lengths lie around the delay of 37: far below it, equal to it, one above it and well
    // beyond it.
    for (int block : {1, 10, 37, 38, 100}) {
        for (bool inPlace : {false, true}) {
            CDelay<float> d(2, 64);
            d.setDelay(delay);
            const auto out = runBlocks(d, 500, block, inPlace);
            for (int i = 0; i < 500; ++i) {
                const float expected = i < delay ? 0.0f : static_cast<float>(i + 1 - delay);
                ASSERT_EQ(out[i], expected) << "block " << block << " in place " << inPlace << " at " << i;
            }
        }
    }
}

TEST(CDelayTest, FrameByFrameMatchesBlocksAndSetDelaySilences)
{
    CDelay<float> d(2, 16);
    d.setDelay(5);
    for (int i = 0; i < 30; ++i) {
        const float in[2] = {static_cast<float>(i + 1), 0.0f};
        float out[2];
        d.processFrame(in, out);
        EXPECT_EQ(out[0], i < 5 ? 0.0f : static_cast<float>(i + 1 - 5)) << i;
    }
    // The last three inputs were 28, 29 and 30, so a line that kept its content would give 28 as
    // the first output at the new delay of 3. Zeros up to index 2 and then the new ramp's 1 show
    // that nothing old is left.
    d.setDelay(3);
    const auto out = runBlocks(d, 10, 4, false);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 1.0f);
}

// A new delay silences the delayed path wherever the ring's indices stand.
TEST(CDelayTest, SetDelaySilencesAfterAnyHistory)
{
    for (int history = 0; history < 40; history += 3) {
        for (int next : {0, 1, 7, 16}) {
            CDelay<float> d(1, 16);
            d.setDelay(9);
            std::vector<float> x(history + 40);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] = static_cast<float>(i + 1);
            float* p[1] = {x.data()};
            std::vector<float> y(x.size());
            float* q[1] = {y.data()};
            d.process(p, q, history);
            d.setDelay(next);
            // The input goes on counting where the history stopped, so every old sample is nonzero
            // and a leftover would fail the zero check. With i >= next, the expected index never
            // reaches back before the delay change.
            float* p2[1] = {x.data() + history};
            float* q2[1] = {y.data() + history};
            d.process(p2, q2, 40);
            for (int i = 0; i < 40; ++i)
                ASSERT_EQ(y[history + i], i < next ? 0.0f : x[history + i - next])
                    << "history " << history << " delay " << next << " at " << i;
        }
    }
}

TEST(CBypassTest, OffLeavesOutputUntouchedOnGivesDelayedInput)
{
    CBypass<float> b(2, 100, 16);
    b.setDelay(7);
    std::vector<float> in(16), outL(16, 42.0f), outR(16, 43.0f);
    for (int i = 0; i < 16; ++i)
        in[i] = static_cast<float>(i + 1);
    float* ip[2] = {in.data(), in.data()};
    float* op[2] = {outL.data(), outR.data()};
    b.process(ip, op, 16);
    for (float v : outL)
        ASSERT_EQ(v, 42.0f);
    b.setBypass(true);
    // The same 16 samples go in a second time. Output 0 is 16 - 7 + 0 + 1 = 10 and output 6 is 16,
    // both from the first pass; output 7 is 1, the start of the second.
    b.process(ip, op, 16);
    // The line kept running while off: the first 7 outputs are the end of the last block.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(outL[i], i < 7 ? static_cast<float>(16 - 7 + i + 1) : static_cast<float>(i + 1 - 7)) << i;
    EXPECT_EQ(b.getDelay(), 7);
}

TEST(CLimitSamplesTest, CutsIntoChunksAtTheRightOffsets)
{
    struct Recorder : CLimitSamples<float> {
        Recorder() : CLimitSamples<float>(1, 8, 1) {}
        std::vector<std::pair<long, int>> calls;
        float* base = nullptr;
        void processLimited(float** in, float**, int count) override
        {
            // Subtracting base turns the chunk's pointer into its offset in samples, so base has
            // to be set before process() is called.
            calls.emplace_back(in[0] - base, count);
        }
    } r;
    std::vector<float> x(20);
    r.base = x.data();
    float* p[1] = {x.data()};
    r.process(p, p, 20);
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0], std::make_pair(0L, 8));
    EXPECT_EQ(r.calls[1], std::make_pair(8L, 8));
    EXPECT_EQ(r.calls[2], std::make_pair(16L, 4));
    // Without clearing, the three earlier calls would hide whether a count of zero reaches
    // processLimited.
    r.calls.clear();
    r.process(p, p, 0);
    EXPECT_TRUE(r.calls.empty());
}

TEST(DelayClassTest, InPlaceAndOutOfPlaceGiveTheSameStream)
{
    const int delay = 24, chunk = 16, total = 400;
    const auto input = testsig::noise(total, 1.0f, 3);
    auto run = [&](int block, bool inPlace) {
        DelayClass d(1, delay, chunk);
        // Each run works on its own copy, because an in-place run overwrites its input.
        std::vector<float> x = input, y(total);
        for (int s = 0; s < total; s += block) {
            const int n = std::min(block, total - s);
            // The pointers stay at the start of the buffers; the position goes in as the separate
            // offset s.
            float* in[1] = {x.data()};
            float* out[1] = {inPlace ? x.data() : y.data()};
            d.process(in, s, out, s, n);
        }
        return inPlace ? x : y;
    };
    // This run is checked against the input itself first, so the other runs need only equal it.
    const auto reference = run(30, false); // count >= delay, out of place
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(reference[i], i < delay ? 0.0f : input[i - delay]) << i;
    EXPECT_EQ(run(10, true), reference); // in place, count < chunk
    EXPECT_EQ(run(50, true), reference); // in place, count > chunk
    EXPECT_EQ(run(7, false), reference); // count < delay
}

TEST(SmoothParameterTest, LinearRampStopsAfterWholeSteps)
{
    SmoothParameter<float> p(0.3f);
    p.reset(0.0f);
    p.setTarget(1.0f);
    // A distance of 1.0 holds three whole steps of 0.3. The ramp therefore rests at 0.9 however
    // often next() is called, and doesn't jump the remaining 0.1.
    EXPECT_EQ(p.getSteps(), 3);
    for (int i = 0; i < 10; ++i)
        p.next();
    EXPECT_NEAR(p.getCurrent(), 0.9f, 1e-6f);
    p.setTarget(0.0f);
    EXPECT_NEAR(p.advance(100), 0.0f, 1e-6f);
    // A step size of zero must still yield a step count, and a very large one.
    p.setStepSize(0.0f);
    p.setTarget(1.0f);
    EXPECT_GT(p.getSteps(), 1000000);
}

TEST(SmoothLogTest, TwentyOneDecibelStepsApplyNineteenFactors)
{
    SmoothLog<float> p(1.0f);
    p.setTarget(10.0f);
    // From 1 to 10 is 20 dB, counted as 20 steps of 1 dB, yet the value comes to rest at 19 dB,
    // one step short of the target.
    EXPECT_EQ(p.getSteps(), 20);
    for (int i = 0; i < 40; ++i)
        p.next();
    EXPECT_NEAR(testsig::db(p.getCurrent()), 19.0, 1e-3);
    SmoothLog<float> q(1.0f);
    q.setTarget(10.0f);
    EXPECT_NEAR(testsig::db(q.advance(5)), 5.0, 1e-3);
}

// A host's automation arrives as a staircase, one value per block: the ramp
// turns it into a steady slope, the automation's own, after the first steps;
// and it always ends on its target.
TEST(ParameterRampTest, AStaircaseOfTargetsBecomesASteadySlope)
{
    // Every block is shorter than the ramp's 480 samples, so a new target arrives while the ramp
    // is still moving. Only the very last sample's slope is checked: for blocks of 100 it is 0.01
    // / 100 = 0.0001.
    for (int block : {16, 100, 300}) {
        ParameterRamp ramp(480, 0.0);
        const double step = 0.01; // per block
        double previous = 0.0, slope = 0.0;
        for (int k = 1; k <= 1000; ++k) {
            ramp.setTarget(k * step);
            for (int i = 0; i < block; ++i) {
                const double v = ramp.advance(1);
                slope = v - previous;
                previous = v;
            }
        }
        EXPECT_NEAR(slope, step / block, 1e-9 * step / block) << "block " << block;
    }
    ParameterRamp ramp(100, 1.0);
    ramp.setTarget(3.0);
    EXPECT_DOUBLE_EQ(ramp.advance(50), 2.0);
    EXPECT_TRUE(ramp.moving());
    // Advancing far past the end must land on the target exactly, hence the exact comparison.
    EXPECT_EQ(ramp.advance(1000), 3.0);
    EXPECT_FALSE(ramp.moving());
    ramp.setTarget(-1.0);
    ramp.snap();
    EXPECT_EQ(ramp.value(), -1.0);
}

TEST(PeakholdTest, SlewRisesByStepUntilWithinStep)
{
    Peakhold h(1, 0.1f, 402, 1);
    const float one = 1.0f;
    float last = 0.0f;
    for (int i = 0; i < 9; ++i) {
        last = h.process(&one)[0];
        EXPECT_NEAR(last, 0.1f * (i + 1), 1e-5f) << i;
    }
    // Rounding in the summed 0.1 steps can decide whether a tenth step is taken, so the bound of
    // just over one step accepts 0.9 as well as 1.0. The two calls after the loop then require a
    // value that no longer changes.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(h.process(&one)[0], last, 0.1001f);
    const float stop = h.process(&one)[0];
    EXPECT_EQ(h.process(&one)[0], stop);
}

TEST(PeakholdTest, HoldThenFallWaitsHoldCycles)
{
    // A step of 0.25 is exact in binary, which lets the falling values be compared for equality.
    Peakhold h(1, 0.25f, 0, 2);
    const float high = 1.0f, low = 0.0f;
    EXPECT_EQ(h.process(&high)[0], 1.0f);
    EXPECT_EQ(h.process(&low)[0], 1.0f); // counter 0 -> 1
    EXPECT_EQ(h.process(&low)[0], 1.0f); // 1 -> 2
    EXPECT_EQ(h.process(&low)[0], 0.75f);
    EXPECT_EQ(h.process(&low)[0], 0.5f);
}

// Mode 401 holds the lowest value and then rises; a value a step below the
// held one is taken at once.
TEST(PeakholdTest, HoldThenRiseWaitsHoldCyclesAndFollowsDrops)
{
    // The drop from 0.5 to 0 is taken at once and starts a full wait of two calls before the next
    // rise. In the last call the input 0.1 lies below the held 0.25 by only 0.15, less than a
    // step, so it isn't taken as a drop and the rise goes on to 0.5.
    Peakhold h(1, 0.25f, 401, 2);
    struct Step {
        float in;
        float held;
    };
    // The counter starts at 1: one call of waiting, then rising.
    const Step steps[] = {{1.0f, 0.0f}, {1.0f, 0.25f}, {1.0f, 0.5f},  {0.0f, 0.0f},
                          {1.0f, 0.0f}, {1.0f, 0.0f},  {1.0f, 0.25f}, {0.1f, 0.5f}};
    int i = 0;
    for (Step s : steps) {
        EXPECT_EQ(h.process(&s.in)[0], s.held) << "call " << i;
        ++i;
    }
}

TEST(PeakholdTest, HoldCountBelowOneIsReportedAndStored)
{
    testing::internal::CaptureStdout();
    Peakhold h(1, 0.5f, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "holdCycles must be >= 1 !");
    // Reading the captured text ended the first capture, so a second one is needed. It holds the
    // message only once: -3 is reported, 2 is not.
    testing::internal::CaptureStdout();
    h.setHoldCycles(-3);
    h.setHoldCycles(2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "holdCycles must be >= 1 !");
}

TEST(CBufferTest, IndicesOutsideTheBufferYieldNull)
{
    CBuffer2D<float> b(2, 5);
    void* p = nullptr;
    EXPECT_TRUE(b.getBuffer(1, &p));
    EXPECT_EQ(p, b.rowData[1]);
    // p still holds row 1 from the call before, so the null found next shows that a failed call
    // overwrites it.
    EXPECT_FALSE(b.getBuffer(2, &p));
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(b.getBuffer(-1, &p));
    int count = 0;
    EXPECT_TRUE(b.getCount(&count));
    // The count is that of the rows, 2, not of the 5 samples in each.
    EXPECT_EQ(count, 2);
    b.fill(3.0f);
    EXPECT_EQ(b[1][4], 3.0f);
    CBuffer<float*> ptrs(3);
    EXPECT_EQ(ptrs[2], nullptr);
    // Index 1 is within range here, yet the call reports failure for this new buffer of pointers.
    EXPECT_FALSE(ptrs.getBuffer(1, &p));
}
