#include "dsp/Compress.h"
#include "dsp/ParameterRamp.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Stereo band of constant value, processed in place; returns the left output.
std::vector<float> constantThrough(Compress& c, float value, int n)
{
    std::vector<float> l(n, value), r(n, value);
    float* io[2] = {l.data(), r.data()};
    c.process(io, io, n);
    return l;
}

Compress makeCompressor(float rate = 44100.0f) { return Compress(2, rate, 1.0f, 100.0f, 30, 0.8f); }

// A stereo band of the given levels (none 0) through the compressor, in place;
// the gain each output sample shows: the output over the input it delays.
std::vector<double> gainsHeard(Compress& c, const std::vector<float>& level)
{
    std::vector<float> l = level, r = level;
    float* io[2] = {l.data(), r.data()};
    c.process(io, io, static_cast<int>(level.size()));
    const int d = c.getDelay();
    std::vector<double> g(level.size(), 1.0);
    for (std::size_t i = static_cast<std::size_t>(d); i < level.size(); ++i)
        g[i] = static_cast<double>(l[i]) / level[i - static_cast<std::size_t>(d)];
    return g;
}

// The time constant, in ms, of gains moving exponentially towards `goal`
// from sample a to sample b.
double timeConstantMs(const std::vector<double>& g, double goal, int a, int b, float rate)
{
    return (b - a) * 1000.0 / rate / std::log((g[a] - goal) / (g[b] - goal));
}

} // namespace

TEST(CompressTest, DelaysAndHoldsFollowTheSampleRate)
{
    struct Case {
        float rate;
        int delay;
        int hold;
    };
    for (Case c : {Case{44100, 87, 132}, Case{48000, 95, 144}, Case{96000, 191, 288}}) {
        Compress k = makeCompressor(c.rate);
        EXPECT_EQ(k.getDelay(), c.delay) << c.rate;
        EXPECT_EQ(k.getHoldLength(), c.hold) << c.rate;
    }
}

// After a step up the gain falls to its settled value, after a step down and
// the hold it rises back to unity, each exponentially with the attack and
// release time set (in the constructor or later), at any rate; a release
// asked for beyond a minute takes a minute (to within the rounding of a
// single-precision gain that moves so little per sample).
TEST(CompressTest, GainFollowsItsAttackAndReleaseTimes)
{
    struct Case {
        float rate;
        float attackMs, releaseMs;
        bool bySetters;
        double releaseHeardMs;
        double tolerance; // relative
    };
    for (Case c : {Case{44100, 10, 100, false, 100, 0.01}, Case{48000, 5, 300, true, 300, 0.01},
                   Case{96000, 40, 50, true, 50, 0.01}, Case{22050, 100, 1000, false, 1000, 0.01},
                   Case{44100, 20, 1e6f, true, 60000, 0.1}}) {
        Compress k =
            c.bySetters ? makeCompressor(c.rate) : Compress(2, c.rate, c.attackMs, c.releaseMs, 30, 0.8f);
        if (c.bySetters) {
            k.setAttack(c.attackMs);
            k.setRelease(c.releaseMs);
        }
        k.setThreshold(-40.0f);
        k.setRatio(4.0f);
        k.snapParameters();
        auto frames = [&](double ms) { return static_cast<int>(ms * c.rate / 1000.0); };
        // Quiet (below the threshold), loud, quiet; each measure starts once
        // the detector has followed the step and the hold is over.
        const int up = frames(50);
        const int attackFrom = up + frames(5), attackTo = attackFrom + frames(1.5 * c.attackMs);
        const int down = attackTo + frames(12 * c.attackMs + 10);
        const int releaseFrom = down + frames(10);
        const int releaseTo = releaseFrom + frames(std::min(1.5 * c.releaseHeardMs, 1000.0));
        std::vector<float> level(static_cast<std::size_t>(releaseTo + 1), 0.005f);
        std::fill(level.begin() + up, level.begin() + down, 0.5f);
        const std::vector<double> g = gainsHeard(k, level);
        const double settled = g[down - 1];
        ASSERT_LT(settled, 0.1) << "the loud part is hardly compressed";
        EXPECT_NEAR(timeConstantMs(g, settled, attackFrom, attackTo, c.rate), c.attackMs,
                    c.tolerance * c.attackMs)
            << "attack at " << c.rate << " Hz";
        EXPECT_NEAR(timeConstantMs(g, 1.0, releaseFrom, releaseTo, c.rate), c.releaseHeardMs,
                    c.tolerance * c.releaseHeardMs)
            << "release at " << c.rate << " Hz";
    }
}

TEST(CompressTest, SettledGainFollowsTheStaticCurve)
{
    struct Case {
        float in;
        float threshold;
        double gainDb;
    };
    // 0.5 (-6.02 dB) over -20 dB at 2:1: -6.99 dB; 2.0 (+6.02 dB) stops at the
    // 0 dB value, -10 dB; a 0 dB threshold never compresses.
    for (Case c : {Case{0.5f, -20.0f, -6.99}, Case{2.0f, -20.0f, -10.0}, Case{2.0f, 0.0f, 0.0},
                   Case{0.05f, -20.0f, 0.0}}) {
        Compress k = makeCompressor();
        k.setThreshold(c.threshold);
        k.snapParameters();
        const auto out = constantThrough(k, c.in, 20000);
        EXPECT_NEAR(testsig::db(out.back() / c.in), c.gainDb, 0.01)
            << "input " << c.in << " threshold " << c.threshold;
        EXPECT_NEAR(k.readGainReductionDb(), c.gainDb, 0.01);
    }
    Compress k = makeCompressor();
    EXPECT_NEAR(constantThrough(k, 0.5f, 20000).back(), 0.2238f, 2e-4f);
}

TEST(CompressTest, FirstGainComputationAtSample31AndLookAheadZeros)
{
    Compress k = makeCompressor();
    const auto first = constantThrough(k, 1.0f, 30);
    EXPECT_EQ(k.getCurrentGain(), 1.0f) << "no gain computed in the first 30 samples";
    EXPECT_EQ(k.getTargetGain(), 1.0f);
    constantThrough(k, 1.0f, 1);
    EXPECT_LT(k.getTargetGain(), 1.0f) << "target computed at sample 31";
    EXPECT_LT(k.getCurrentGain(), 1.0f);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(first[i], 0.0f) << i;

    k.reset();
    const auto out = constantThrough(k, 0.01f, 200);
    for (int i = 0; i < 87; ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(out[87], 0.01f);
}

TEST(CompressTest, HoldsThenReleasesAfterABurst)
{
    Compress k = makeCompressor();
    std::vector<float> gains;
    float frame[2];
    float* io[2] = {&frame[0], &frame[1]};
    int lastDown = -1;
    float previous = k.getCurrentGain();
    const int burst = 300; // ends while the attack is still moving
    for (int i = 0; i < burst + 2000; ++i) {
        frame[0] = frame[1] = i < burst ? 1.0f : 0.0f;
        k.process(io, io, 1);
        const float g = k.getCurrentGain();
        if (g < previous)
            lastDown = i;
        if (lastDown >= 0 && i > lastDown + k.getHoldLength() && gains.size() < 2 && g != previous) {
            // The first step after the hold: up, the release.
            EXPECT_EQ(i, lastDown + k.getHoldLength() + 1) << "release starts after the hold";
            EXPECT_GT(g, previous) << "the first step after the hold";
            gains.push_back(g);
            break;
        }
        if (lastDown >= 0 && i > lastDown && i <= lastDown + k.getHoldLength()) {
            ASSERT_EQ(g, previous) << "held at " << i;
        }
        previous = g;
    }
    EXPECT_GE(lastDown, burst - 1) << "the gain moves down until the burst has ended";
    EXPECT_EQ(gains.size(), 1u);
}

// The bank runs its three compressors side by side; each band must come out
// as from its own compressor, whatever the settings, levels and block lengths
// (an odd one leaves a last single frame).
TEST(CompressTest, ThreeBandsTogetherMatchOneByOne)
{
    for (const int block : {250, 77}) {
        SCOPED_TRACE(block);
        const int n = 1000;
        std::unique_ptr<Compress> alone[3], together[3];
        std::vector<float> a[3], b[3];
        for (int k = 0; k < 3; ++k) {
            for (auto* c : {&alone[k], &together[k]}) {
                *c = std::make_unique<Compress>(2, 44100.0f, 0.3f + k, 20.0f + 50.0f * k, 30, 0.8f);
                (*c)->setThreshold(-10.0f - 15.0f * k);
                (*c)->setRatio(1.5f + 3.0f * k);
                (*c)->setMakeUp(k);
            }
            auto l = testsig::noise(n, 1.0f / (k + 1), 30 + k), r = testsig::noise(n, 0.3f, 40 + k);
            for (int i = 0; i < n; ++i) // bursts and gaps: attack, hold and release
                if ((i / 200) % 2 == 1)
                    l[i] = r[i] = 0.001f * l[i];
            a[k].resize(2 * n);
            for (int i = 0; i < n; ++i) {
                a[k][2 * i] = l[i];
                a[k][2 * i + 1] = r[i];
            }
            b[k] = a[k];
        }
        for (int start = 0; start < n; start += block) {
            const int count = std::min(block, n - start);
            Compress* c[3] = {together[0].get(), together[1].get(), together[2].get()};
            ASSERT_TRUE(Compress::canRunTogether(*c[0], *c[1], *c[2]));
            float* f[3] = {b[0].data() + 2 * start, b[1].data() + 2 * start, b[2].data() + 2 * start};
            Compress::processTogether(c, f, count);
            for (int k = 0; k < 3; ++k)
                alone[k]->processFrames(a[k].data() + 2 * start, count);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(a[k], b[k]) << "band " << k;
            EXPECT_EQ(alone[k]->getCurrentGain(), together[k]->getCurrentGain()) << "band " << k;
        }
        together[1]->reset();
        EXPECT_FALSE(Compress::canRunTogether(*together[0], *together[1], *together[2]));
    }
}

// The meter reads, in dB, the gain the last output sample shows, also while
// the gain moves: blocks through the attack, at the settled gain, in the hold
// and through the release.
TEST(CompressTest, MeterReadsTheGainOfTheLastOutputSample)
{
    Compress k = makeCompressor();
    k.setAttack(20.0f);
    EXPECT_EQ(k.readGainReductionDb(), 0.0f);
    ASSERT_LT(k.getDelay(), 150);
    for (const auto& [level, blocks] : {std::pair{0.5f, 40}, std::pair{0.01f, 40}}) {
        for (int b = 0; b < blocks; ++b) {
            const std::vector<float> out = constantThrough(k, level, 150);
            const float meter = k.readGainReductionDb();
            EXPECT_NEAR(meter, testsig::db(out.back() / level), 1e-4) << "level " << level << ", block " << b;
            EXPECT_EQ(meter, k.readGainReductionDb()) << "two reads without processing agree";
        }
    }
}

TEST(CompressTest, LowThresholdCompressesSilence)
{
    Compress k = makeCompressor();
    k.setThreshold(-70.0f);
    constantThrough(k, 0.0f, 88200); // the reset state starts loud; 2 s of release
    // The detector floor is 2e-7 (-67 dB): 3 dB over the threshold at 2:1.
    EXPECT_NEAR(k.readGainReductionDb(), -1.5f, 0.02f);
}

TEST(CompressTest, MakeUpUsesItsOwnLn10)
{
    Compress k = makeCompressor();
    k.setThreshold(0.0f);
    k.setMakeUp(6.0f);
    k.snapParameters();
    const auto out = constantThrough(k, 0.1f, 200);
    EXPECT_EQ(out.back(), 0.1f * static_cast<float>(std::exp(6.0f * 0.05 * 2.30258509299)));
}

// New settings glide: the make-up moves its gain in a straight line over the
// glide time, sample by sample; a threshold moves the static curve over the
// same time, at each gain computation.
TEST(CompressTest, SettingsGlideOverTheGlideTime)
{
    const float rate = 44100.0f;
    const int glide = static_cast<int>(ParameterRamp::kGlideSeconds * rate);
    Compress k = makeCompressor(rate);
    k.setThreshold(0.0f);
    k.snapParameters();
    constantThrough(k, 0.1f, 500);
    k.setMakeUp(6.0206f); // twice the gain
    const auto out = constantThrough(k, 0.1f, glide + 200);
    const int d = k.getDelay();
    EXPECT_NEAR(out[0], 0.1f, 0.1f / glide * 1.01f) << "a glide starts at once";
    EXPECT_NEAR(out[glide / 2], 0.15f, 2e-4f) << "half way";
    EXPECT_NEAR(out.back(), 0.2f, 1e-5f) << "there";
    for (int i = 1; i < glide + d; ++i)
        ASSERT_LE(out[i] - out[i - 1], 0.1f / glide * 1.01f) << "a step at " << i;

    Compress t = makeCompressor(rate);
    t.setThreshold(0.0f);
    t.snapParameters();
    constantThrough(t, 0.5f, 2000);
    EXPECT_EQ(t.getTargetGain(), 1.0f);
    t.setThreshold(-40.0f);
    constantThrough(t, 0.5f, glide / 2);
    const float halfway = t.getTargetGain();
    constantThrough(t, 0.5f, glide);
    // A -6 dB level at 2:1: -7 dB under the -20 dB threshold of half way,
    // -17 dB under -40 dB.
    EXPECT_NEAR(testsig::db(halfway), -7.0, 0.5);
    EXPECT_NEAR(testsig::db(t.getTargetGain()), -17.0, 0.1);
}

// Values far outside any parameter range keep the output finite.
TEST(CompressTest, ExtremeParametersKeepTheOutputFinite)
{
    const std::pair<const char*, void (Compress::*)(float)> setters[] = {
        {"threshold", &Compress::setThreshold}, {"ratio", &Compress::setRatio},
        {"attack", &Compress::setAttack},       {"release", &Compress::setRelease},
        {"make-up", &Compress::setMakeUp},
    };
    const float values[] = {0.0f, -1.0f, -1e30f, 1e30f, 1e-30f, NAN, INFINITY};
    for (const auto& [name, set] : setters) {
        for (float v : values) {
            Compress k = makeCompressor();
            (k.*set)(v);
            if (set != &Compress::setThreshold)
                k.setThreshold(-100.0f); // every sample over the threshold
            auto l = testsig::noise(4000, 1.0f, 3), r = testsig::noise(4000, 1.0f, 4);
            float* io[2] = {l.data(), r.data()};
            k.process(io, io, 4000);
            for (int i = 0; i < 4000; ++i)
                ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << name << " " << v;
        }
    }
}
