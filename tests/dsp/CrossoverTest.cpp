#include "dsp/LinearPhaseIIR.h"
#include "dsp/SplittSpecLinearPhase.h"

#include "TestSignals.h"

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
    void processBands(float** bandFrames) override
    {
        if (keepOnly < 0)
            return;
        for (int b = 0; b < bands; ++b)
            if (b != keepOnly)
                std::fill(bandFrames[b], bandFrames[b] + 2 * blockLength, 0.0f);
    }
};

struct Stereo {
    std::vector<float> l, r;
};

Stereo stereoNoise(int n, uint32_t seed)
{
    return {testsig::noise(n, 0.9f, seed), testsig::noise(n, 0.5f, seed + 100)};
}

// Runs the whole signal through entry() in host blocks following `pattern`.
Stereo run(SplittSpecLinearPhase& s, const Stereo& in, std::vector<int> pattern)
{
    const int total = static_cast<int>(in.l.size());
    Stereo out{std::vector<float>(total), std::vector<float>(total)};
    Stereo copy = in;
    for (int pos = 0, k = 0; pos < total; ++k) {
        const int n = std::min(pattern[k % pattern.size()], total - pos);
        float* ip[2] = {copy.l.data() + pos, copy.r.data() + pos};
        float* op[2] = {out.l.data() + pos, out.r.data() + pos};
        s.entry(ip, op, n);
        pos += n;
    }
    return out;
}

double maxDelayedError(const Stereo& in, const Stereo& out, int delay)
{
    double e = 0;
    for (size_t i = 0; i < in.l.size(); ++i) {
        const float l = i < static_cast<size_t>(delay) ? 0.0f : in.l[i - delay];
        const float r = i < static_cast<size_t>(delay) ? 0.0f : in.r[i - delay];
        e = std::max(
            {e, std::fabs(static_cast<double>(out.l[i]) - l), std::fabs(static_cast<double>(out.r[i]) - r)});
    }
    return e;
}

struct SplitCase {
    int rate;
    int n;
    float low;
    float high;
};

// Splitter that keeps every band's frames, in the time of the split: each
// band holds its part of the input delayed by (bands - 1) * M.
class BandRecorder : public SplittSpecLinearPhase {
public:
    using SplittSpecLinearPhase::SplittSpecLinearPhase;
    std::vector<float> recorded[3];

protected:
    void processBands(float** bandFrames) override
    {
        for (int b = 0; b < bands; ++b)
            recorded[b].insert(recorded[b].end(), bandFrames[b], bandFrames[b] + 2 * blockLength);
    }
};

struct ToneCase {
    int rate;
    int n;
    float low; // crossovers, Hz
    float high;
    float tones[3]; // Hz, one in each band
};

} // namespace

class CrossoverReconstruction : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CrossoverReconstruction, BandsSumToTheDelayedInput)
{
    const SplitCase c = GetParam();
    Splitter s(c.rate, 2, c.n, 3, 4);
    s.setCrossover(c.low, 1);
    s.setCrossover(c.high, 2);
    const int m = c.n / 2;
    EXPECT_EQ(s.getLatency(), c.n + 2 * m);
    const Stereo in = stereoNoise(6 * c.n + 1000, 7);
    const Stereo out = run(s, in, {c.n});
    const double err = maxDelayedError(in, out, c.n + 2 * m);
    EXPECT_LT(err, 2e-6) << "crossovers " << c.low << " and " << c.high << " Hz, N " << c.n;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CrossoverReconstruction,
    ::testing::Values(SplitCase{44100, 512, 206.6f, 2134.0f}, SplitCase{44100, 512, 20.0f, 20000.0f},
                      SplitCase{48000, 256, 1000.0f, 1414.0f}, SplitCase{96000, 1024, 60.0f, 9000.0f},
                      SplitCase{32000, 64, 5000.0f, 15000.0f}, SplitCase{44100, 511, 300.0f, 3000.0f},
                      SplitCase{8000, 1, 200.0f, 2000.0f}, SplitCase{44100, 3, 100.0f, 500.0f}));

TEST(CrossoverTest, HostBlockLengthsGiveIdenticalStreams)
{
    const int n = 128;
    const Stereo in = stereoNoise(20 * n, 11);
    Splitter reference(44100, 2, n, 3, 4);
    const Stereo expected = run(reference, in, {n});
    for (std::vector<int> pattern : {std::vector<int>{1}, {n - 1}, {n + 1}, {n * 7 / 2}, {3, 200, 1, 77}}) {
        Splitter s(44100, 2, n, 3, 4);
        const Stereo out = run(s, in, pattern);
        ASSERT_EQ(out.l, expected.l) << "first host block " << pattern[0];
        ASSERT_EQ(out.r, expected.r) << "first host block " << pattern[0];
    }
}

// The fused stereo path of the crossover against the plain per-channel one
// followed by the two delays, across a redesign (orders 3 and 4, then 2), for
// block lengths odd and even, with and without the low band's delay, in both
// instruction encodings.
TEST(CrossoverTest, FusedPathMatchesPlainFilteringBitExactly)
{
    struct Case {
        int n;
        bool delayLow;
    };
    for (bool avx : {true, false}) {
        LinearPhaseIIR::useAvx(avx);
        for (Case c : {Case{96, true}, Case{96, false}, Case{1, true}, Case{2, true}, Case{3, true},
                       Case{7, false}, Case{101, true}}) {
            const int n = c.n, m = n / 2, delay = c.delayLow ? m : 0;
            LinearPhaseIIR plain(2, 44100, n, m, 206.6f, 4);
            LinearPhaseIIR fused(2, 44100, n, m, 206.6f, 4);
            std::vector<float> restTail(2 * m + 1, 0.0f), lowTail(2 * delay + 1, 0.0f);
            std::vector<float> history[2] = {std::vector<float>(m, 0.0f), std::vector<float>(m, 0.0f)};
            std::vector<float> lowHistory[2] = {std::vector<float>(delay, 0.0f),
                                                std::vector<float>(delay, 0.0f)};
            for (int block = 0; block < 12; ++block) {
                const int redesign = block == 4 ? 3000 : (block == 8 ? 20 : 0);
                if (redesign) {
                    plain.redesign(redesign);
                    fused.redesign(redesign);
                }
                const Stereo x = stereoNoise(n, 50 + block);
                std::vector<float> lp[2] = {std::vector<float>(n), std::vector<float>(n)};
                float* in[2] = {const_cast<float*>(x.l.data()), const_cast<float*>(x.r.data())};
                float* out[2] = {lp[0].data(), lp[1].data()};
                plain.process(in, out);

                std::vector<float> frames(2 * n), low(2 * n), rest(2 * n);
                for (int i = 0; i < n; ++i) {
                    frames[2 * i] = x.l[i];
                    frames[2 * i + 1] = x.r[i];
                }
                fused.splitFrames(frames.data(), low.data(), lowTail.data(), delay, rest.data(),
                                  restTail.data());

                for (int ch = 0; ch < 2; ++ch) {
                    const std::vector<float>& xc = ch == 0 ? x.l : x.r;
                    for (int j = 0; j < n; ++j) {
                        const float delayed = j < m ? history[ch][j] : xc[j - m];
                        ASSERT_EQ(rest[2 * j + ch], delayed - lp[ch][j])
                            << "N " << n << " avx " << avx << " block " << block << " channel " << ch
                            << " at " << j;
                        const float lowExpected = j < delay ? lowHistory[ch][j] : lp[ch][j - delay];
                        ASSERT_EQ(low[2 * j + ch], lowExpected) << "N " << n << " avx " << avx << " block "
                                                                << block << " channel " << ch << " at " << j;
                    }
                    history[ch].assign(xc.end() - m, xc.end());
                    lowHistory[ch].assign(lp[ch].end() - delay, lp[ch].end());
                }
            }
        }
    }
    LinearPhaseIIR::useAvx(true);
}

// The stereo path keeps the filter state in its own copy between blocks. A
// non-finite sample must still leave a non-finite state that isFinite()
// reports, as the plain path's filters do, and clear() must drop that copy:
// both paths, each cleared when not finite, give the same samples before,
// during and after the bad block. Every few blocks the filters, read through
// their accessors, hold the same state as the plain path's.
TEST(CrossoverTest, StereoPathStateIsCheckedClearedAndReadLikeThePlainOne)
{
    struct Case {
        int channels;
        float bad;
        int channel; // where the bad sample enters
    };
    const int n = 32, m = n / 2, badBlock = 3;
    auto same = [](float a, float b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    for (Case c : {Case{2, NAN, 0}, Case{2, INFINITY, 1}, Case{2, -INFINITY, 0}, Case{1, NAN, 0},
                   Case{1, INFINITY, 0}}) {
        LinearPhaseIIR plain(c.channels, 48000, n, m, 212.5f, 4);
        LinearPhaseIIR fused(c.channels, 48000, n, m, 212.5f, 4);
        std::vector<float> restTail(2 * m + 1, 0.0f), lowTail(1, 0.0f);
        std::vector<float> history[2] = {std::vector<float>(m, 0.0f), std::vector<float>(m, 0.0f)};
        for (int block = 0; block < 12; ++block) {
            Stereo x = stereoNoise(n, 70 + block);
            if (c.channels == 1)
                std::fill(x.r.begin(), x.r.end(), 0.0f);
            if (block == badBlock)
                (c.channel == 0 ? x.l : x.r)[n / 3] = c.bad;
            std::vector<float> lp[2] = {std::vector<float>(n), std::vector<float>(n)};
            float* in[2] = {x.l.data(), x.r.data()};
            float* out[2] = {lp[0].data(), lp[1].data()};
            plain.process(in, out);

            std::vector<float> frames(2 * n), low(2 * n), rest(2 * n);
            for (int i = 0; i < n; ++i) {
                frames[2 * i] = x.l[i];
                frames[2 * i + 1] = x.r[i];
            }
            fused.splitFrames(frames.data(), low.data(), lowTail.data(), 0, rest.data(), restTail.data());

            for (int ch = 0; ch < c.channels; ++ch) {
                const std::vector<float>& xc = ch == 0 ? x.l : x.r;
                for (int j = 0; j < n; ++j) {
                    const float delayed = j < m ? history[ch][j] : xc[j - m];
                    ASSERT_TRUE(same(low[2 * j + ch], lp[ch][j]))
                        << "channels " << c.channels << " bad " << c.bad << " block " << block << " channel "
                        << ch << " at " << j << ": " << low[2 * j + ch] << " against " << lp[ch][j];
                    ASSERT_TRUE(same(rest[2 * j + ch], delayed - lp[ch][j]))
                        << "channels " << c.channels << " bad " << c.bad << " block " << block << " channel "
                        << ch << " at " << j << ": " << rest[2 * j + ch] << " against "
                        << delayed - lp[ch][j];
                }
                history[ch].assign(xc.end() - m, xc.end());
            }

            ASSERT_EQ(plain.isFinite(), block != badBlock) << "the bad sample must reach the state";
            ASSERT_EQ(fused.isFinite(), plain.isFinite()) << "channels " << c.channels << " block " << block;
            if (!plain.isFinite()) {
                plain.clear();
                fused.clear();
            }
            if (block % 4 != 1)
                continue;
            for (int ch = 0; ch < c.channels; ++ch)
                for (int s = 0; s < plain.backwardFilter(ch).getSectionCount(); ++s) {
                    double expected[2][4], got[2][4];
                    plain.backwardFilter(ch).section(s).getState(expected[0]);
                    plain.forwardFilter(ch).section(s).getState(expected[1]);
                    fused.backwardFilter(ch).section(s).getState(got[0]);
                    fused.forwardFilter(ch).section(s).getState(got[1]);
                    for (int f = 0; f < 2; ++f)
                        for (int k = 0; k < 4; ++k)
                            ASSERT_EQ(got[f][k], expected[f][k])
                                << (f ? "forward" : "backward") << " filter, block " << block << " channel "
                                << ch << " section " << s;
                }
        }
    }
}

TEST(CrossoverTest, SoloSendsOneBandAlone)
{
    const int n = 64;
    const Stereo in = stereoNoise(10 * n, 5);
    Splitter full(44100, 2, n, 3, 4);
    const Stereo mix = run(full, in, {n});
    for (int band = 0; band < 3; ++band) {
        Splitter solo(44100, 2, n, 3, 4);
        solo.setSoloBand(band);
        Splitter only(44100, 2, n, 3, 4);
        only.keepOnly = band;
        EXPECT_EQ(run(solo, in, {n}).l, run(only, in, {n}).l) << "band " << band;
    }
    for (int off : {-1, 3}) {
        Splitter s(44100, 2, n, 3, 4);
        s.setSoloBand(1);
        s.setSoloBand(off);
        EXPECT_EQ(run(s, in, {n}).l, mix.l) << "solo band " << off;
    }
}

TEST(CrossoverTest, GlobalGainScalesTheMix)
{
    const int n = 64;
    const Stereo in = stereoNoise(6 * n, 9);
    Splitter s(44100, 2, n, 3, 4);
    EXPECT_NEAR(s.setGlobalGainDb(-6.0f), 0.501187f, 1e-6f);
    const Stereo out = run(s, in, {n});
    const int latency = s.getLatency();
    for (size_t i = latency; i < in.l.size(); ++i)
        ASSERT_NEAR(out.l[i], in.l[i - latency] * 0.501187f, 2e-6f) << i;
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
        Splitter s(c.rate, 2, 64, 3, 4);
        s.setCrossover(c.asked, 2);
        EXPECT_NEAR(s.getBandHigh(1), c.designed, 1e-3) << c.rate;
        EXPECT_NEAR(s.crossover(1).getDesigner().spec().sampleRate, c.rate, 0);
    }
    Splitter s(44100, 2, 512, 3, 4);
    EXPECT_NEAR(s.getBandHigh(0), 206.6, 0.05);
    EXPECT_NEAR(s.getBandHigh(1), 2134.0, 0.5);
    EXPECT_EQ(s.getLatency(), 1024);
    s.setCrossover(1000.0f, 0);
    s.setCrossover(1000.0f, 3);
    s.setCrossover(NAN, 1);
    EXPECT_NEAR(s.getBandHigh(0), 206.6, 0.05);
    EXPECT_NEAR(s.getBandHigh(1), 2134.0, 0.5);
    Splitter s48(48000, 2, 512, 3, 4);
    EXPECT_NEAR(s48.getBandHigh(0), 212.5, 0.05);
    EXPECT_NEAR(s48.getBandHigh(1), 2258.5, 0.5);
}

TEST(CrossoverTest, ResetStartsFromSilence)
{
    const int n = 64;
    const Stereo in = stereoNoise(8 * n, 21);
    Splitter a(44100, 2, n, 3, 4);
    const Stereo first = run(a, in, {n});
    a.reset();
    const Stereo again = run(a, in, {n});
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
// cut after M samples: for these blocks that costs up to about 16 dB in the
// stop band and 1 dB in the pass band, hence the margins.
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
    const int length = 40 * c.n + c.rate / 2;
    for (int band = 0; band < 3; ++band) {
        const float hz = c.tones[band];
        BandRecorder s(c.rate, 2, c.n, 3, 4);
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
            {c.n});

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
            EXPECT_GT(levelDb, lowest)
                << hz << " Hz tone in its own band " << b << " at " << c.rate << " Hz, N " << c.n
                << ", crossovers " << c.low << " and " << c.high << " Hz";
            EXPECT_LT(levelDb, highest)
                << hz << " Hz tone in band " << b << " (dB of the tone) at " << c.rate << " Hz, N " << c.n
                << ", crossovers " << c.low << " and " << c.high << " Hz";
        }
    }
}

// A full-scale impulse (of either sign) on the last sample of a block, where
// the backward pass sees the whole block and M more samples of the response:
// the low band's response peaks at the delay 2M and is symmetric about it.
// (A weaker impulse meets the filters' zeroing of feedback below 1/60000
// sooner, which ends the response early on one side.)
TEST_P(CrossoverBandSplit, LowBandImpulseIsSymmetricAboutItsDelay)
{
    const ToneCase c = GetParam();
    BandRecorder s(c.rate, 2, c.n, 3, 4);
    s.setCrossover(c.low, 1);
    s.setCrossover(c.high, 2);
    const int length = 12 * c.n;
    const int at = 5 * c.n - 1;
    Stereo in{std::vector<float>(length, 0.0f), std::vector<float>(length, 0.0f)};
    in.l[at] = 1.0f;
    in.r[at] = -1.0f;
    run(s, in, {c.n});

    const int centre = at + 2 * (c.n / 2);
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<double> y(length);
        for (int i = 0; i < length; ++i)
            y[i] = s.recorded[0][2 * i + ch];
        const auto peak = std::max_element(y.begin(), y.end(),
                                           [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_EQ(peak - y.begin(), centre) << "channel " << ch << ", " << c.rate << " Hz, N " << c.n;
        double energy = 0, odd = 0;
        for (double v : y)
            energy += v * v;
        for (int j = 1; j <= c.n; ++j) {
            const double d = y[centre + j] - y[centre - j];
            odd += d * d;
        }
        // Limited by the cut of the backward response: about -42 dB and
        // lower for these blocks.
        EXPECT_LT(10.0 * std::log10(odd / energy), -35.0)
            << "asymmetric part (dB of the response), channel " << ch << ", " << c.rate << " Hz, N " << c.n
            << ", crossover " << c.low << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, CrossoverBandSplit,
                         ::testing::Values(ToneCase{44100, 512, 200, 3000, {100, 775, 6000}},
                                           ToneCase{48000, 512, 300, 4000, {150, 1100, 8000}},
                                           ToneCase{96000, 1024, 150, 8000, {75, 1100, 16000}},
                                           ToneCase{32000, 256, 500, 5000, {250, 1600, 10000}},
                                           ToneCase{22050, 512, 250, 2500, {125, 800, 5000}},
                                           ToneCase{48000, 2048, 60, 8000, {30, 700, 16000}}));
