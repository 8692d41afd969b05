// The split as a listener meets it: bands at different gains add nothing to a
// tone, whatever the host's blocks and however quiet; the output does not
// depend on the blocks or on silence before the sound; moving a crossover or
// a make-up leaves the tone clean; the solo fades.
#include "dsp/APTrisectAlgo.h"
#include "dsp/ParameterRamp.h"
#include "dsp/SplittSpecLinearPhase.h"
#include "tests/support/TestSignals.h"

#include "DelayedInput.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using testsig::Stereo;

Stereo sine(int n, double hz, int rate, double dbfs)
{
    const float a = static_cast<float>(std::pow(10.0, dbfs / 20.0));
    Stereo s{std::vector<float>(n), std::vector<float>(n)};
    for (int i = 0; i < n; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * i / rate;
        s.l[i] = a * static_cast<float>(std::sin(phase));
        s.r[i] = 0.5f * a * static_cast<float>(std::sin(phase + 1.0));
    }
    return s;
}

// Noise in bursts of changing level: every band compresses, releases and holds.
Stereo music(int n, uint32_t seed)
{
    Stereo s{testsig::noise(n, 0.7f, seed), testsig::noise(n, 0.5f, seed + 1)};
    for (int i = 0; i < n; ++i) {
        const float level = std::array<float, 4>{1.0f, 0.05f, 0.4f, 0.002f}[(i / 2900) % 4];
        s.l[i] *= level;
        s.r[i] *= level;
    }
    return s;
}

// Host blocks cycling through `pattern`; before each block `automate` may set
// parameters, given the block's first frame.
Stereo run(APTrisectAlgo& a, const Stereo& in, const std::vector<int>& pattern,
           const std::function<void(int)>& automate = {})
{
    Stereo src = in;
    Stereo out{std::vector<float>(in.size()), std::vector<float>(in.size())};
    for (int pos = 0, k = 0; pos < in.size(); ++k) {
        const int n = std::min(pattern[k % pattern.size()], in.size() - pos);
        if (automate)
            automate(pos);
        float* ip[2] = {src.l.data() + pos, src.r.data() + pos};
        float* op[2] = {out.l.data() + pos, out.r.data() + pos};
        a.process(ip, op, n, false);
        pos += n;
    }
    return out;
}

std::vector<double> span(const std::vector<float>& v, int from, int to)
{
    return std::vector<double>(v.begin() + from, v.begin() + to);
}

// Every band compressing, each its own way: what a mastering program does.
void compressLikeAProgram(APTrisectAlgo& a)
{
    const float threshold[3] = {-30.0f, -26.0f, -34.0f}, ratio[3] = {3.0f, 2.0f, 4.0f};
    const float attack[3] = {20.0f, 8.0f, 2.0f}, release[3] = {250.0f, 120.0f, 60.0f};
    const float makeUp[3] = {2.0f, 0.0f, 3.5f};
    for (int b = 0; b < 3; ++b) {
        a.setBandThreshold(threshold[b], b);
        a.setBandRatio(ratio[b], b);
        a.setBandAttack(attack[b], b);
        a.setBandRelease(release[b], b);
        a.setBandMakeUp(makeUp[b], b);
    }
    a.setCrossoverLog2(std::log2(180.0f), 1);
    a.setCrossoverLog2(std::log2(2500.0f), 2);
    a.setMakeUpDb(1.5f);
}

} // namespace

// A tone through bands up to 24 dB apart, ratios 1:1: the output is a linear
// filter of the input, so anything but the tone (and its harmonics) is a
// fault: block-rate products of a split that changes at block boundaries,
// or a gate on quiet signals. The tones sit in bands, near and on the
// crossovers (150 Hz and 3 kHz).
TEST(CleanBandsTest, BandsAtDifferentGainsAddNothingToATone)
{
    struct Case {
        int rate;
        int block;
        double hz;
        double dbfs;
        float makeUp[3];
    };
    const Case cases[] = {
        {44100, 32, 60, -12, {12, 0, -12}},     {44100, 64, 3000, -12, {-12, 0, 12}},
        {44100, 512, 150, -100, {12, -12, 0}},  {44100, 1024, 200, -100, {12, 0, -12}},
        {44100, 4096, 9000, -12, {-12, 12, 0}}, {48000, 64, 60, -100, {-12, 12, 0}},
        {48000, 256, 200, -12, {12, -12, 0}},   {48000, 512, 400, -100, {-12, 0, 12}},
        {48000, 1024, 1000, -12, {12, -12, 0}}, {48000, 4096, 3000, -100, {12, 0, -12}},
        {96000, 32, 150, -12, {-12, 12, 0}},    {96000, 256, 9000, -100, {12, 0, -12}},
        {96000, 1024, 400, -12, {0, -12, 12}},  {96000, 4096, 60, -100, {-12, 0, 12}},
    };
    for (const Case& c : cases) {
        APTrisectAlgo a(2, c.rate, 2, 4096);
        a.resume();
        for (int b = 0; b < 3; ++b) {
            a.setBandRatio(1.0f, b);
            a.setBandMakeUp(c.makeUp[b], b);
        }
        a.setCrossoverLog2(std::log2(150.0f), 1);
        a.setCrossoverLog2(std::log2(3000.0f), 2);
        const int n = c.rate * 3 / 4;
        const Stereo out = run(a, sine(n, c.hz, c.rate, c.dbfs), {c.block});
        const int from = c.rate / 4; // past the onset of the tone and the latency
        for (const auto* channel : {&out.l, &out.r})
            EXPECT_LT(tone::residueDb(span(*channel, from, n), c.hz, c.rate), -100.0)
                << c.hz << " Hz at " << c.dbfs << " dBFS, " << c.rate << " Hz, host block " << c.block
                << ", make-ups " << c.makeUp[0] << "/" << c.makeUp[1] << "/" << c.makeUp[2] << " dB";
    }

    // The measure sees what it is for: a gain that steps by 0.01 dB every 512
    // frames leaves products about 80 dB under the tone.
    const int rate = 48000;
    const Stereo in = sine(rate / 2, 200.0, rate, -12.0);
    std::vector<double> stepped(in.l.begin(), in.l.end());
    for (std::size_t i = 0; i < stepped.size(); ++i)
        stepped[i] *= std::pow(10.0, 0.0005 * static_cast<double>((i / 512) % 2));
    EXPECT_GT(tone::residueDb(stepped, 200.0, rate), -100.0);
}

// A program that compresses every band, on music-like noise: blocks of any
// length, fixed or changing, give the same stream bit for bit.
TEST(CleanBandsTest, HostBlockPatternsGiveOneStream)
{
    const int rate = 44100;
    const Stereo in = music(rate * 3 / 2, 5);
    auto through = [&](const std::vector<int>& pattern) {
        APTrisectAlgo a(2, rate, 2, 4096);
        a.resume();
        compressLikeAProgram(a);
        return run(a, in, pattern);
    };
    const Stereo expected = through({512});
    for (const std::vector<int>& pattern :
         {std::vector<int>{32}, {4096}, {1}, {333}, {3, 200, 1, 777, 64}, {65536}}) {
        const Stereo out = through(pattern);
        ASSERT_EQ(out.l, expected.l) << "first host block " << pattern[0];
        ASSERT_EQ(out.r, expected.r) << "first host block " << pattern[0];
    }
}

// The same music after silence of any length comes out the same, only later:
// nothing (the compressors' gain computations, the crossovers' blocks) keeps
// time while there is nothing to hear.
TEST(CleanBandsTest, SilenceBeforeTheMusicOnlyDelaysIt)
{
    const int rate = 44100, block = 512;
    const Stereo tune = music(rate, 8);
    auto after = [&](int silence) {
        Stereo in{std::vector<float>(silence, 0.0f), std::vector<float>(silence, 0.0f)};
        in.l.insert(in.l.end(), tune.l.begin(), tune.l.end());
        in.r.insert(in.r.end(), tune.r.begin(), tune.r.end());
        APTrisectAlgo a(2, rate, 2, block);
        a.resume();
        compressLikeAProgram(a);
        Stereo out = run(a, in, {block});
        out.l.erase(out.l.begin(), out.l.begin() + silence);
        out.r.erase(out.r.begin(), out.r.begin() + silence);
        return out;
    };
    const Stereo expected = after(0);
    for (int silence : {1, 29, block, 3 * block + 7, 8 * block, 16 * block, rate}) {
        const Stereo out = after(silence);
        ASSERT_EQ(out.l, expected.l) << silence << " frames of silence first";
        ASSERT_EQ(out.r, expected.r) << silence << " frames of silence first";
    }
}

// Host automation comes as one value per block. A crossover dragged over a
// tone (100 Hz to 800 Hz in 1.5 s, the low band 6 dB up: the tone goes from
// the mid band to the low one, through two of the designer's jumps), and a
// make-up ramp of 0 to +6 dB over 1.5 s: beside the tone, whose level follows,
// less than -70 dB and -80 dB, at every block size. (A new value in every
// block of 1024 at 48 kHz, each in one step, leaves about -41 dB.)
TEST(CleanBandsTest, DraggedCrossoverAndRampedMakeUpLeaveTheToneClean)
{
    const int rate = 48000;
    const double hz = 300.0, start = 0.4, length = 1.5;
    const int n = static_cast<int>((start + length + 0.4) * rate);
    const Stereo in = sine(n, hz, rate, -6.0);
    const auto from = static_cast<std::size_t>((start - 0.1) * rate);
    const auto to = static_cast<std::size_t>((start + length + 0.2) * rate);
    auto position = [&](int frame) { return std::clamp((frame / double(rate) - start) / length, 0.0, 1.0); };
    for (int block : {64, 256, 1024}) {
        APTrisectAlgo drag(2, rate, 2, 4096);
        drag.resume();
        for (int b = 0; b < 3; ++b)
            drag.setBandRatio(1.0f, b);
        drag.setBandMakeUp(6.0f, 0);
        drag.setCrossoverLog2(std::log2(5000.0f), 2);
        const Stereo dragged = run(drag, in, {block}, [&](int frame) {
            drag.setCrossoverLog2(static_cast<float>(std::log2(100.0) + 3.0 * position(frame)), 1);
        });
        EXPECT_LT(tone::besideToneDb(span(dragged.l, 0, n), hz, rate, from, to), -70.0)
            << "crossover drag, host block " << block;

        APTrisectAlgo ramp(2, rate, 2, 4096);
        ramp.resume();
        for (int b = 0; b < 3; ++b)
            ramp.setBandRatio(1.0f, b);
        const Stereo ramped = run(ramp, in, {block}, [&](int frame) {
            ramp.setMakeUpDb(static_cast<float>(6.0 * position(frame)));
        });
        EXPECT_LT(tone::besideToneDb(span(ramped.l, 0, n), hz, rate, from, to), -80.0)
            << "make-up ramp, host block " << block;
    }
}

// Switching the solo on fades the other bands out over a few milliseconds:
// no step in the output.
TEST(CleanBandsTest, SoloSwitchFadesTheOtherBands)
{
    const int rate = 48000, block = 64;
    const Stereo in = sine(rate / 2, 10000.0, rate, -6.0); // in the high band
    APTrisectAlgo a(2, rate, 2, block);
    a.resume();
    for (int b = 0; b < 3; ++b)
        a.setBandRatio(1.0f, b);
    const int at = rate / 4 / block * block;
    const Stereo out = run(a, in, {block}, [&](int frame) {
        if (frame == at) {
            a.setSelectedBand(0);
            a.setSolo(1.0f);
        }
    });
    // The envelope of the tone (its peak over each millisecond) after the
    // switch: still most of it after 1 ms, none after the fade (the low band
    // holds it 60 dB down).
    auto peakAfter = [&](double ms) {
        const int begin = at + static_cast<int>(ms * rate / 1000.0);
        float peak = 0.0f;
        for (int i = begin; i < begin + rate / 1000; ++i)
            peak = std::max(peak, std::fabs(out.l[i]));
        return peak;
    };
    const float before = peakAfter(-20.0);
    EXPECT_GT(peakAfter(0.0), 0.7f * before);
    EXPECT_GT(peakAfter(1.0), 0.5f * before);
    EXPECT_LT(peakAfter(SplittSpecLinearPhase::kSoloSeconds * 1000.0 + 3.0), 1e-3f * before);
}
