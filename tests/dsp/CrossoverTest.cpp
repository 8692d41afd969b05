#include "dsp/IirDesign.h"
#include "dsp/LinearPhaseIIR.h"
#include "dsp/ParameterRamp.h"
#include "dsp/SplittSpecLinearPhase.h"
#include "dsp/VexEncoding.h"
#include "tests/support/TestSignals.h"

#include "DelayedInput.h"
#include "DesignResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Splitter whose band step optionally silences all bands but one.
class Splitter : public SplittSpecLinearPhase {
public:
    using SplittSpecLinearPhase::SplittSpecLinearPhase;
    int keepOnly = -1;

protected:
    void processBands(float** bandFrames, int count) override
    {
        if (keepOnly < 0)
            return;
        for (int b = 0; b < bands; ++b)
            if (b != keepOnly)
                std::fill(bandFrames[b], bandFrames[b] + 2 * count, 0.0f);
    }
};

using testsig::Stereo;

Stereo stereoNoise(int n, uint32_t seed)
{
    return {testsig::noise(n, 0.9f, seed), testsig::noise(n, 0.5f, seed + 100)};
}

// Runs the whole signal through entry() in host blocks following `pattern`;
// before each block `automate` may change settings, given the block's index.
template <class Automate>
Stereo run(SplittSpecLinearPhase& s, const Stereo& in, std::vector<int> pattern, Automate automate)
{
    const int total = static_cast<int>(in.l.size());
    Stereo out{std::vector<float>(total), std::vector<float>(total)};
    Stereo copy = in;
    for (int pos = 0, k = 0; pos < total; ++k) {
        const int n = std::min(pattern[k % pattern.size()], total - pos);
        automate(k);
        float* ip[2] = {copy.l.data() + pos, copy.r.data() + pos};
        float* op[2] = {out.l.data() + pos, out.r.data() + pos};
        s.entry(ip, op, n);
        pos += n;
    }
    return out;
}

Stereo run(SplittSpecLinearPhase& s, const Stereo& in, std::vector<int> pattern)
{
    return run(s, in, pattern, [](int) {});
}

struct SplitCase {
    int rate;
    float low;
    float high;
};

// Splitter that keeps every band's frames, in the time of the split: each
// band holds its part of the input delayed by 2 W.
class BandRecorder : public SplittSpecLinearPhase {
public:
    using SplittSpecLinearPhase::SplittSpecLinearPhase;
    std::vector<float> recorded[3];

protected:
    void processBands(float** bandFrames, int count) override
    {
        for (int b = 0; b < bands; ++b)
            recorded[b].insert(recorded[b].end(), bandFrames[b], bandFrames[b] + 2 * count);
    }
};

// The energy of a design's impulse response from sample w on, in dB of all of it.
double beyondDb(const IirCoefficients& d, int w)
{
    const std::vector<double> h = testsig::impulseResponse(d, 64 * w);
    double all = 0.0, beyond = 0.0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        all += h[i] * h[i];
        if (i >= static_cast<std::size_t>(w))
            beyond += h[i] * h[i];
    }
    return 10.0 * std::log10(beyond / all);
}

struct ToneCase {
    int rate;
    float low; // crossovers, Hz
    float high;
    float tones[3]; // Hz, one in each band
};

} // namespace

class CrossoverReconstruction : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CrossoverReconstruction, BandsSumToTheDelayedInput)
{
    const SplitCase c = GetParam();
    Splitter s(c.rate, 2, 3, 4);
    s.setCrossover(c.low, 1);
    s.setCrossover(c.high, 2);
    const int w = SplittSpecLinearPhase::windowFor(c.rate);
    EXPECT_EQ(s.getLatency(), 2 * w);
    const Stereo in = stereoNoise(c.rate / 2, 7);
    const Stereo out = run(s, in, {100});
    const testsig::DelayedError e = testsig::delayedError(in, out, 2 * w);
    EXPECT_LT(e.largest, 2e-6) << "crossovers " << c.low << " and " << c.high << " Hz, " << c.rate
                               << " Hz, at " << e.at;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CrossoverReconstruction,
    ::testing::Values(SplitCase{44100, 206.6f, 2134.0f}, SplitCase{44100, 20.0f, 20000.0f},
                      SplitCase{48000, 1000.0f, 1414.0f}, SplitCase{96000, 60.0f, 9000.0f},
                      SplitCase{32000, 5000.0f, 15000.0f}, SplitCase{8000, 200.0f, 2000.0f},
                      SplitCase{192000, 35.0f, 16000.0f}));

// While the crossovers move (each across the designer's jumps, fading
// between tracks), the bands still add up to the delayed input.
TEST(CrossoverTest, MovingCrossoversKeepTheSumExact)
{
    for (int rate : {44100, 96000}) {
        Splitter s(rate, 2, 3, 4);
        const Stereo in = stereoNoise(rate * 2, 3);
        const Stereo out = run(s, in, {256}, [&](int k) {
            const double t = std::sin(k * 0.021);
            s.setCrossover(static_cast<float>(std::exp2(7.0 + 2.0 * t)), 1);  // 32 .. 512 Hz
            s.setCrossover(static_cast<float>(std::exp2(11.0 - 2.5 * t)), 2); // 360 .. 11600 Hz
        });
        const testsig::DelayedError e = testsig::delayedError(in, out, s.getLatency());
        EXPECT_LT(e.largest, 2e-6) << rate << " Hz, at " << e.at;
    }
}

TEST(CrossoverTest, HostBlockLengthsGiveIdenticalStreams)
{
    const int w = SplittSpecLinearPhase::windowFor(44100);
    const Stereo in = stereoNoise(20 * w, 11);
    Splitter reference(44100, 2, 3, 4);
    reference.keepOnly = 1;
    const Stereo expected = run(reference, in, {w});
    for (std::vector<int> pattern : {std::vector<int>{1}, {w - 1}, {w + 1}, {w * 7 / 2}, {3, 200, 1, 77}}) {
        Splitter s(44100, 2, 3, 4);
        s.keepOnly = 1;
        const Stereo out = run(s, in, pattern);
        ASSERT_EQ(out.l, expected.l) << "first host block " << pattern[0];
        ASSERT_EQ(out.r, expected.r) << "first host block " << pattern[0];
    }
}

// The hot loops in both encodings (see VexEncoding.h) give the same bits, for
// a crossover at rest and one that moves.
TEST(CrossoverTest, BothEncodingsGiveTheSameSamples)
{
    if (!vex::available())
        GTEST_SKIP() << "this processor has no AVX";
    const Stereo in = stereoNoise(48000, 13);
    auto through = [&](bool useVex) {
        vex::allow(useVex);
        Splitter s(48000, 2, 3, 4);
        s.keepOnly = 0;
        return run(s, in, {300}, [&](int k) {
            if (k > 40)
                s.setCrossover(100.0f + 3.0f * static_cast<float>(k), 1);
        });
    };
    const Stereo portable = through(false);
    const Stereo encoded = through(true);
    vex::allow(true);
    EXPECT_EQ(portable.l, encoded.l);
    EXPECT_EQ(portable.r, encoded.r);
}

TEST(CrossoverTest, SoloSendsOneBandAlone)
{
    const Stereo in = stereoNoise(4000, 5);
    Splitter full(44100, 2, 3, 4);
    const Stereo mix = run(full, in, {64});
    for (int band = 0; band < 3; ++band) {
        Splitter solo(44100, 2, 3, 4);
        solo.setSoloBand(band);
        Splitter only(44100, 2, 3, 4);
        only.keepOnly = band;
        EXPECT_EQ(run(solo, in, {64}).l, run(only, in, {64}).l) << "band " << band;
    }
    for (int off : {-1, 3}) {
        Splitter s(44100, 2, 3, 4);
        s.setSoloBand(1);
        s.setSoloBand(off);
        EXPECT_EQ(run(s, in, {64}).l, mix.l) << "solo band " << off;
    }
}

TEST(CrossoverTest, GlobalGainScalesTheMix)
{
    const Stereo in = stereoNoise(4000, 9);
    Splitter s(44100, 2, 3, 4);
    EXPECT_NEAR(s.setGlobalGainDb(-6.0f), 0.501187f, 1e-6f);
    const Stereo out = run(s, in, {64});
    Stereo scaled = in;
    for (auto* channel : {&scaled.l, &scaled.r})
        for (float& x : *channel)
            x *= 0.501187f;
    const testsig::DelayedError e = testsig::delayedError(scaled, out, s.getLatency());
    EXPECT_LT(e.largest, 2e-6) << "at " << e.at;
}

// A new gain while sound plays glides there in ParameterRamp::kGlideSeconds.
TEST(CrossoverTest, GlobalGainGlidesWhileSoundPlays)
{
    const int rate = 48000;
    const Stereo in{std::vector<float>(rate / 2, 0.5f), std::vector<float>(rate / 2, 0.5f)};
    Splitter s(rate, 2, 3, 4);
    const int change = rate / 10;
    const Stereo out = run(s, in, {100}, [&](int k) {
        if (k * 100 == change)
            s.setGlobalGainDb(-6.0206f);
    });
    const int glide = static_cast<int>(ParameterRamp::kGlideSeconds * rate);
    EXPECT_NEAR(out.l[change - 1], 0.5f, 1e-6f);
    EXPECT_NEAR(out.l[change + glide / 2], 0.375f, 1e-3f) << "half way";
    EXPECT_NEAR(out.l[change + glide + 1], 0.25f, 1e-6f) << "there";
    for (int i = change; i < change + glide; ++i)
        ASSERT_LE(std::fabs(out.l[i] - out.l[i - 1]), 0.25f / glide * 1.01f) << "a step at " << i;
}

TEST(CrossoverTest, UpperCrossoverLimitsAndIgnoredIndices)
{
    struct Case {
        int rate;
        float asked;
        double designed;
    };
    for (Case c : {Case{32000, 15000.0f, 12800.0}, Case{44100, 15000.0f, 15000.0},
                   Case{22050, 9000.0f, 8750.0}, Case{48000, 30000.0f, 0.45 * 48000}}) {
        Splitter s(c.rate, 2, 3, 4);
        s.setCrossover(c.asked, 2);
        EXPECT_NEAR(s.getBandHigh(1), c.designed, 1e-3) << c.rate;
        // Set before any sound: the design is made at the first block.
        run(s, stereoNoise(64, 1), {64});
        EXPECT_EQ(s.crossover(1).designedHz(), std::trunc(c.designed)) << c.rate;
        EXPECT_NEAR(s.crossover(1).getDesigner().spec().sampleRate, c.rate, 0);
    }
    Splitter s(44100, 2, 3, 4);
    EXPECT_NEAR(s.getBandHigh(0), 206.6, 0.05);
    EXPECT_NEAR(s.getBandHigh(1), 2134.0, 0.5);
    EXPECT_EQ(s.getLatency(), 2 * 472);
    s.setCrossover(1000.0f, 0);
    s.setCrossover(1000.0f, 3);
    s.setCrossover(NAN, 1);
    EXPECT_NEAR(s.getBandHigh(0), 206.6, 0.05);
    EXPECT_NEAR(s.getBandHigh(1), 2134.0, 0.5);
    Splitter s48(48000, 2, 3, 4);
    EXPECT_NEAR(s48.getBandHigh(0), 212.5, 0.05);
    EXPECT_NEAR(s48.getBandHigh(1), 2258.5, 0.5);
    EXPECT_EQ(SplittSpecLinearPhase::windowFor(48000), 512);
    EXPECT_EQ(SplittSpecLinearPhase::windowFor(96000), 1024);
}

// A crossover that has moved ends on the design of its setting: the same
// filter as one set there from the start.
TEST(CrossoverTest, AMovedCrossoverEndsOnTheDesignOfItsSetting)
{
    const int rate = 48000;
    const Stereo in = stereoNoise(rate, 17);
    Splitter moved(rate, 2, 3, 4);
    moved.keepOnly = 0;
    run(moved, in, {128}, [&](int k) {
        if (k == 20)
            moved.setCrossover(1234.5f, 1); // from 212 Hz: across the designer's jumps
    });
    EXPECT_FALSE(moved.crossover(0).isMoving());
    EXPECT_EQ(moved.crossover(0).designedHz(), 1234.0);
    IirDesign fresh;
    const IirCoefficients& d = fresh.design(rate, LinearPhaseIIR::kPassRippleDb, LinearPhaseIIR::kStopAttenDb,
                                            1234.0, 1234.0 + LinearPhaseIIR::kTransitionHz, 4);
    EXPECT_EQ(moved.crossover(0).getDesigner().result().values, d.values);
}

TEST(CrossoverTest, ResetStartsFromSilence)
{
    const Stereo in = stereoNoise(4000, 21);
    Splitter a(44100, 2, 3, 4);
    const Stereo first = run(a, in, {64});
    a.reset();
    const Stereo again = run(a, in, {64});
    EXPECT_EQ(first.l, again.l);
}

// The band split measured, not only its sum: a tone an octave or more from the
// crossovers (and beyond the widened stop edge below it) keeps its level in
// its own band and leaves little energy in the others, and the low band's
// impulse response is symmetric about its delay.
//
// Bounds from the design each crossover asks for, 0.3 dB ripple and 30 dB
// attenuation per pass, run twice: in the stop band at most -60 dB, so a tone
// reaches a band below its own by at most -60 dB; in the pass band |H|^2 lies
// within 0.6 dB of 1, so the delayed input minus the low part keeps at most
// 1 - 10^(-0.6 / 20), -23.5 dB, of a tone, which bounds a band above, and
// the tone's own band holds it within -0.6 and 0 dB. The backward response is
// cut after W samples, which costs some dB in the stop band and a little in
// the pass band, hence the margins.
class CrossoverBandSplit : public ::testing::TestWithParam<ToneCase> {
protected:
    static constexpr double kStopBandMarginDb = 20.0;
    static constexpr double kPassBandMarginDb = 3.5;
    static constexpr double kOwnBandMarginDb = 0.2;

    static double belowBoundDb() { return 2.0 * LinearPhaseIIR::kStopAttenDb + kStopBandMarginDb; }
    static double aboveBoundDb()
    {
        const double complement = 1.0 - std::pow(10.0, 2.0 * LinearPhaseIIR::kPassRippleDb / 20.0);
        return 20.0 * std::log10(complement) + kPassBandMarginDb;
    }
};

TEST_P(CrossoverBandSplit, ToneStaysInItsBand)
{
    const ToneCase c = GetParam();
    const float amplitude[2] = {0.5f, 0.25f};
    const int length = c.rate;
    for (int band = 0; band < 3; ++band) {
        const float hz = c.tones[band];
        BandRecorder s(c.rate, 2, 3, 4);
        s.setCrossover(c.low, 1);
        s.setCrossover(c.high, 2);
        // Is the tone where the bounds hold?
        if (band > 0) {
            ASSERT_GE(hz, 2.0f * (band == 1 ? c.low : c.high))
                << hz << " Hz: an octave above the crossover below";
            ASSERT_GE(hz, s.crossover(band - 1).getDesigner().stopEdgeHz())
                << hz << " Hz: in the stop band below";
        }
        if (band < 2) {
            ASSERT_LE(hz, 0.5f * (band == 0 ? c.low : c.high))
                << hz << " Hz: an octave below the crossover above";
        }

        run(s,
            {testsig::sine(length, hz, c.rate, amplitude[0]),
             testsig::sine(length, hz, c.rate, amplitude[1])},
            {512});

        // Second half: past the onset.
        const size_t floats = s.recorded[0].size();
        const size_t from = floats / 2 & ~size_t{1};
        const double power =
            (floats - from) / 2 * 0.5 * (amplitude[0] * amplitude[0] + amplitude[1] * amplitude[1]);
        for (int b = 0; b < 3; ++b) {
            double energy = 0;
            for (size_t i = from; i < floats; ++i)
                energy += static_cast<double>(s.recorded[b][i]) * s.recorded[b][i];
            const double levelDb = 10.0 * std::log10(energy / power);
            const double lowest =
                b == band ? 2.0 * LinearPhaseIIR::kPassRippleDb - kOwnBandMarginDb : -HUGE_VAL;
            const double highest = b == band ? kOwnBandMarginDb : b < band ? belowBoundDb() : aboveBoundDb();
            EXPECT_GT(levelDb, lowest) << hz << " Hz tone in its own band " << b << " at " << c.rate
                                       << " Hz, crossovers " << c.low << " and " << c.high << " Hz";
            EXPECT_LT(levelDb, highest) << hz << " Hz tone in band " << b << " (dB of the tone) at " << c.rate
                                        << " Hz, crossovers " << c.low << " and " << c.high << " Hz";
        }
    }
}

// An impulse (of either sign, loud or 100 dB down) anywhere: the low band's
// response peaks at its delay 2 W and is symmetric about it, but for what the
// cut of the backward response after W samples leaves: the forward pass keeps
// the part of the design's response beyond W, the backward one drops it, so
// the odd part holds no more energy than that part of the response.
TEST_P(CrossoverBandSplit, LowBandImpulseIsSymmetricAboutItsDelay)
{
    const ToneCase c = GetParam();
    const int w = SplittSpecLinearPhase::windowFor(c.rate);
    for (const float height : {1.0f, 1e-5f}) {
        BandRecorder s(c.rate, 2, 3, 4);
        s.setCrossover(c.low, 1);
        s.setCrossover(c.high, 2);
        const int length = 12 * w;
        const int at = 5 * w - 77;
        Stereo in{std::vector<float>(length, 0.0f), std::vector<float>(length, 0.0f)};
        in.l[at] = height;
        in.r[at] = -height;
        run(s, in, {333});

        // The silence before the impulse is not processed: the bands start at it.
        const int skipped = length - static_cast<int>(s.recorded[0].size() / 2);
        ASSERT_EQ(skipped, at);
        const int centre = at + 2 * w;
        const double cutDb = beyondDb(s.crossover(0).getDesigner().result(), w);
        for (int ch = 0; ch < 2; ++ch) {
            std::vector<double> y(length, 0.0);
            for (int i = skipped; i < length; ++i)
                y[i] = s.recorded[0][2 * (i - skipped) + ch];
            const auto peak = std::max_element(
                y.begin(), y.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
            EXPECT_EQ(peak - y.begin(), centre) << "channel " << ch << ", " << c.rate << " Hz";
            double energy = 0, odd = 0;
            for (double v : y)
                energy += v * v;
            for (int j = 1; j <= 2 * w; ++j) {
                const double d = y[centre + j] - y[centre - j];
                odd += d * d;
            }
            EXPECT_LT(10.0 * std::log10(odd / energy), cutDb)
                << "asymmetric part (dB of the response), channel " << ch << ", " << c.rate
                << " Hz, crossover " << c.low << " Hz, impulse " << height;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, CrossoverBandSplit,
                         ::testing::Values(ToneCase{44100, 200, 3000, {100, 775, 6000}},
                                           ToneCase{48000, 300, 4000, {150, 1100, 8000}},
                                           ToneCase{96000, 150, 8000, {75, 1100, 16000}},
                                           ToneCase{32000, 500, 5000, {250, 1600, 10000}},
                                           ToneCase{22050, 250, 2500, {125, 800, 5000}},
                                           ToneCase{48000, 60, 8000, {30, 700, 16000}},
                                           ToneCase{192000, 100, 6000, {50, 1000, 20000}}));
