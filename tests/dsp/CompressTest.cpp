#include "dsp/Compress.h"
#include "dsp/ParameterRamp.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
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
    Compress k = makeCompressor();
    EXPECT_FLOAT_EQ(k.getAttackCoef(), static_cast<float>(std::exp(-1000.0 / 44100.0)));
    EXPECT_FLOAT_EQ(k.getReleaseCoef(), static_cast<float>(std::exp(-1000.0 / (100.0f * 44100.0f))));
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
        const float target = k.getTargetGain(); // the one this sample moved towards
        if (g < previous)
            lastDown = i;
        if (lastDown >= 0 && i > lastDown + k.getHoldLength() && gains.size() < 2 && g != previous) {
            // First release step: one pole towards the target.
            EXPECT_EQ(i, lastDown + k.getHoldLength() + 1) << "release starts after the hold";
            EXPECT_FLOAT_EQ(g, k.getReleaseCoef() * previous + (1.0f - k.getReleaseCoef()) * target);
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

TEST(CompressTest, MeterReadsTheCurrentGain)
{
    Compress k = makeCompressor();
    EXPECT_EQ(k.readGainReductionDb(), 0.0f);
    constantThrough(k, 0.5f, 5000);
    const float a = k.readGainReductionDb();
    EXPECT_EQ(a, k.readGainReductionDb()) << "two reads without processing agree";
    EXPECT_NEAR(a, 20.0f * std::log10(k.getCurrentGain()), 1e-5f);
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
    const float values[] = {0.0f, -1.0f, -1e30f, 1e30f, 1e-30f, NAN, INFINITY};
    for (int which = 0; which < 5; ++which) {
        for (float v : values) {
            Compress k = makeCompressor();
            switch (which) {
            case 0:
                k.setThreshold(v);
                break;
            case 1:
                k.setRatio(v);
                break;
            case 2:
                k.setAttack(v);
                break;
            case 3:
                k.setRelease(v);
                break;
            case 4:
                k.setMakeUp(v);
                break;
            }
            k.setThreshold(which == 0 ? v : -100.0f);
            if (which == 1)
                k.setRatio(v);
            auto l = testsig::noise(4000, 1.0f, 3), r = testsig::noise(4000, 1.0f, 4);
            float* io[2] = {l.data(), r.data()};
            k.process(io, io, 4000);
            for (int i = 0; i < 4000; ++i)
                ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i]))
                    << "setter " << which << " value " << v;
        }
    }
}
