// Plain scalar versions of the compressor and of the band bank, written
// sample by sample and channel by channel in the order the algorithm is
// defined. The compressor keeps its precision rules (single-precision
// detector and logarithms, ln 10 as 2.30258509299): the vectorised code must
// give the same samples bit for bit. The bank's crossovers are written as
// their definition, a direct convolution with the design's response reversed
// and cut after W samples and then the design forwards, in double: the
// bank's stable recursions give the same to within float rounding.
#include "dsp/CompSpec.h"
#include "dsp/Compress.h"
#include "dsp/IirDesign.h"
#include "dsp/LinearPhaseIIR.h"
#include "dsp/ParameterRamp.h"
#include "tests/support/TestSignals.h"

#include "DelayedInput.h"
#include "DesignResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The dB conversions below use exp(db * 0.05 * kLn10), which is 10^(db / 20). Another number of
// digits could change the last bit of a gain and fail the exact comparisons.
constexpr double kLn10 = 2.30258509299;

// One band compressor, one sample at a time.
struct RefCompress {
    std::vector<float> lines[2];
    float sampleRate;
    float attackCoef, releaseCoef;
    // Members are initialised in the order they are declared, whatever the constructor's list
    // says: detectorTimeMs has to stand before detectorCoef, and delayLength before holdLength,
    // because the later ones are computed from the earlier.
    float detectorTimeMs = 0.8f;
    float sampleCounter = 0;
    // intervalPeak and smoothedPower hold squared magnitudes, framePeak a plain one that process()
    // squares.
    float intervalPeak = 0, smoothedPower = 0, framePeak = 0;
    float detectorCoef;
    // Share of smoothedPower in the level; the remaining 1 - peakWeight goes to intervalPeak. With
    // the tests' 0.8 that is 0.8 of the smoothed power and 0.2 of the peak.
    float peakWeight;
    float level = 0, targetGain = 1, currentGain = 1;
    double gainDb = 0;
    float threshold = -20, ratio = 2, gainAtFullScale = 0, makeUpGain = 1, meterGain = 1;
    int channels, interval, delayLength, writeIndex = 0, holdCounter = 0, holdLength;
    double curveX0 = 0, curveY0 = 0, curveSlope = 1;
    // Threshold, ratio and make-up move to a new value in a straight line
    // over the glide time: the first two at each gain computation, the
    // make-up at every sample.
    ParameterRamp thresholdGlide, ratioGlide, makeUpGlide;

    // One-pole smoothing factor: after ms milliseconds the distance to the target has shrunk to
    // 1/e. 1 ms at 48000 Hz gives exp(-1/48), about 0.979.
    static float coefficient(float ms, float rate)
    {
        return static_cast<float>(std::exp(-1000.0 / (ms * rate)));
    }

    // The delay is 2 ms and the hold 1.5 times that, both cut to whole samples: 96 and 144 at
    // 48000 Hz, 88 and 132 at 44100 Hz.
    RefCompress(int ch, float rate, float attackMs, float releaseMs, int gainInterval, float weight)
        : sampleRate(rate), attackCoef(coefficient(attackMs, rate)),
          releaseCoef(coefficient(releaseMs, rate)), detectorCoef(coefficient(detectorTimeMs, rate)),
          peakWeight(weight), channels(ch), interval(gainInterval),
          delayLength(static_cast<int>(rate * 0.002f)), holdLength(static_cast<int>(delayLength * 1.5f)),
          thresholdGlide(glideSamples(rate), -20.0), ratioGlide(glideSamples(rate), 2.0),
          makeUpGlide(glideSamples(rate), 1.0)
    {
        applyCurve();
        for (auto& l : lines)
            l.assign(delayLength, 0.0f);
        reset();
    }
    static int glideSamples(float rate) { return static_cast<int>(ParameterRamp::kGlideSeconds * rate); }
    // Takes the glides' present values into the curve. gainAtFullScale is the gain in dB at a
    // level of 0 dB: threshold -20 and ratio 2 give (1 - 1/2) * -20 = -10, while ratio 0.5 gives
    // +20, a boost. The ratio must not be 0.
    void applyCurve()
    {
        threshold = static_cast<float>(thresholdGlide.value());
        ratio = static_cast<float>(ratioGlide.value());
        gainAtFullScale = (1 - 1 / ratio) * threshold;
        resetCurve();
    }
    void resetCurve()
    {
        // Linear map of (threshold, 0) onto (threshold, gainAtFullScale).
        const double x0 = threshold, x1 = 0.0, y0 = threshold, y1 = gainAtFullScale;
        curveX0 = x0;
        curveY0 = y0;
        // For threshold -20 and ratio 2 the slope is (-10 + 20) / 20 = 0.5. A threshold of exactly
        // 0 puts both points at the same x, and the fixed slope of 1 avoids the division by zero.
        curveSlope = x1 == x0 ? 1.0 : (y1 - y0) / (x1 - x0);
    }
    double curve(double x) const { return (x - curveX0) * curveSlope + curveY0; }
    // Only the target changes here; the curve follows in process(), at the next gain computation.
    void setThreshold(float db) { thresholdGlide.setTarget(db); }
    void setRatio(float r) { ratioGlide.setTarget(r); }
    // Attack and release do not glide: the new coefficient counts from the next sample.
    void setAttack(float ms) { attackCoef = coefficient(ms, sampleRate); }
    void setRelease(float ms) { releaseCoef = coefficient(ms, sampleRate); }
    // Converted to a linear factor before the glide, so the straight line runs in gain and not in
    // dB. 6 dB becomes about 1.995.
    void setMakeUp(float db) { makeUpGlide.setTarget(static_cast<float>(std::exp(db * 0.05 * kLn10))); }
    void reset()
    {
        currentGain = targetGain = 1;
        // A power of 1e-6, or -60 dB, instead of 0 keeps the logarithm in process() finite on
        // silence.
        intervalPeak = smoothedPower = 1e-6f;
        gainDb = 0;
        sampleCounter = 0;
        for (auto& l : lines)
            std::fill(l.begin(), l.end(), 0.0f);
        writeIndex = 0;
        holdCounter = 0;
        meterGain = 1;
        // The ramps are snapped before the curve and the make-up are read from them; in the other
        // order both could keep a value from the middle of a glide.
        thresholdGlide.snap();
        ratioGlide.snap();
        makeUpGlide.snap();
        applyCurve();
        makeUpGain = static_cast<float>(makeUpGlide.value());
    }
    // The value is capped at a gain of 1: a gain of 0.5 reads about -6.02 dB, while a boost reads
    // 0.
    float readGainReductionDb()
    {
        meterGain = std::min(meterGain, currentGain);
        const float remembered = meterGain;
        meterGain = 1;
        return 20.0f * std::log10(remembered);
    }
    // Detector, gain computation when due, gain smoothing and delay line follow one another for
    // each sample. in and out may be the same buffers, since a frame is read for the peak and
    // stored in the lines before its outputs are written.
    void process(float** in, float** out, int count)
    {
        for (int i = 0; i < count; ++i) {
            // The channels share one peak and so one gain, which keeps the stereo balance
            // unchanged.
            framePeak = 1e-6f;
            for (int c = 0; c < channels; ++c)
                framePeak = std::max(framePeak, std::fabs(in[c][i]));
            const float p = framePeak * framePeak;
            smoothedPower = (1 - detectorCoef) * p + detectorCoef * smoothedPower;
            if (p > intervalPeak)
                intervalPeak = p;
            // With an interval of 30 the gain is computed at sample index 30 after reset(), then
            // at 60 and so on. The current sample is already part of both detector values by then.
            if (sampleCounter >= interval) {
                if (thresholdGlide.moving() || ratioGlide.moving()) {
                    // One gain computation stands for a whole interval, so the glides move by that
                    // many samples at once. The curve has to be rebuilt before the level is
                    // compared with the threshold.
                    thresholdGlide.advance(interval);
                    ratioGlide.advance(interval);
                    applyCurve();
                }
                level = peakWeight * smoothedPower + (1 - peakWeight) * intervalPeak;
                sampleCounter = 0;
                // The next peak search starts from the floor, so with a weight of 0.8 even silence
                // leaves the level at 0.2 * 1e-6 or more, about -67 dB.
                intervalPeak = 1e-6f;
                const float levelDb = 10 * std::log10(level);
                // No gain change up to the threshold, the curve from there to 0 dB, and a constant
                // gain above. For threshold -20, ratio 2 and a level of -6 the curve gives -13, so
                // the gain is -7 dB. The last two pieces meet because curve(0) is gainAtFullScale.
                if (levelDb > threshold)
                    gainDb = levelDb > 0 ? gainAtFullScale : curve(levelDb) - levelDb;
                else
                    gainDb = 0;
                targetGain = static_cast<float>(std::exp(gainDb * 0.05 * kLn10));
            }
            sampleCounter += 1;
            // A falling gain follows the attack at once and restarts the hold. Otherwise the gain
            // stands still for holdLength samples, 144 at 48000 Hz, before the release begins;
            // another fall in that time starts the count again.
            if (currentGain > targetGain) {
                currentGain = attackCoef * currentGain + (1 - attackCoef) * targetGain;
                holdCounter = 0;
            } else if (holdCounter >= holdLength) {
                currentGain = releaseCoef * currentGain + (1 - releaseCoef) * targetGain;
            } else {
                holdCounter += 1;
            }
            if (makeUpGlide.moving())
                makeUpGain = static_cast<float>(makeUpGlide.advance(1));
            // r is the oldest slot. It is read after the new sample has gone into writeIndex, so
            // the delay is delayLength - 1 samples, 95 at 48000 Hz, and the gain starts to move
            // before the peak that caused it comes out.
            int r = writeIndex + 1;
            if (r == delayLength)
                r = 0;
            for (int c = 0; c < channels; ++c) {
                lines[c][writeIndex] = in[c][i];
                // The two gains are multiplied first: float products depend on their grouping, and
                // another one could differ in the last bit.
                out[c][i] = lines[c][r] * (currentGain * makeUpGain);
            }
            writeIndex = r;
        }
    }
};

// One crossover's zero-phase low-pass as defined: out[n] = F(b)[n] with
// b[n] = sum over k < W of h[k] x[n - W + k] and F the design run forwards.
std::vector<float> zeroPhase(const std::vector<float>& x, int rate, double hz, int w)
{
    // Kept as a named local so that it lives as long as d, which may refer to something the
    // designer holds.
    IirDesign designer;
    const IirCoefficients& d =
        designer.design(rate, LinearPhaseIIR::kPassRippleDb, LinearPhaseIIR::kStopAttenDb, hz,
                        hz + LinearPhaseIIR::kTransitionHz, 4);
    const std::vector<double> h = testsig::impulseResponse(d, w);
    const int n = static_cast<int>(x.size());
    std::vector<double> b(n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < w; ++k) {
            // b[i] takes x[i - w] to x[i - 1], weighted by h[0] to h[w - 1]; input before the
            // start counts as zero. An impulse at x[0] gives b[i] = h[w - i] for i from 1 to w,
            // and the forward run then centres the result on sample w.
            const int at = i - w + k;
            if (at >= 0)
                b[i] += h[k] * x[at];
        }
    const std::vector<double> y = testsig::runDesign(d, b);
    return std::vector<float>(y.begin(), y.end());
}

using testsig::delayed;
using testsig::Stereo;

// Bursts of noise, some above full scale, with quiet gaps, so that attack,
// hold and release all run and the curve is read on both sides of 0 dB.
Stereo bursts(int n, uint32_t seed)
{
    // The right channel has its own seed, so the louder side varies and the shared peak is put to
    // use.
    Stereo s{testsig::noise(n, 0.9f, seed), testsig::noise(n, 0.6f, seed + 1)};
    for (int i = 0; i < n; ++i) {
        // Parts of 1500 samples repeat every 6000: plain, three times louder, plain, nearly
        // silent.
        const int part = (i / 1500) % 4;
        const float scale = part == 1 ? 3.0f : (part == 3 ? 0.002f : 1.0f);
        s.l[i] *= scale;
        s.r[i] *= part == 3 ? 0.001f : scale;
    }
    return s;
}

} // namespace

// The compressor's three entry points against the sample-by-sample definition,
// over parameter changes, chunk lengths around the gain interval and the
// internal chunk, sample rates, mono and stereo.
TEST(ScalarReferenceTest, CompressorMatchesTheSampleBySampleDefinition)
{
    struct Case {
        float rate;
        int channels;
        int chunk;
    };
    for (Case c :
         {Case{44100, 2, 1}, Case{44100, 2, 29}, Case{48000, 2, 30}, Case{48000, 2, 31}, Case{96000, 2, 128},
          Case{96000, 2, 129}, Case{8000, 2, 1000}, Case{22050, 1, 77}, Case{44100, 1, 512}}) {
        const int total = 24000;
        // The seed depends on the case alone, so a failure repeats with the same input.
        const Stereo in = bursts(total, static_cast<uint32_t>(c.rate) + c.chunk);
        RefCompress ref(c.channels, c.rate, 1.0f, 100.0f, 30, 0.8f);
        Compress planar(c.channels, c.rate, 1.0f, 100.0f, 30, 0.8f);
        Compress framed(c.channels, c.rate, 1.0f, 100.0f, 30, 0.8f);
        Stereo a = in, b = in;
        std::vector<float> frames(2 * total);
        for (int i = 0; i < total; ++i) {
            frames[2 * i] = in.l[i];
            // Frames have two slots in mono too, with the second fed zeros.
            frames[2 * i + 1] = c.channels > 1 ? in.r[i] : 0.0f;
        }
        for (int pos = 0, k = 0; pos < total; pos += c.chunk, ++k) {
            // The first change, at k = 7, sets threshold -54, ratio 3.5, attack 7.1 ms, release 87
            // ms and make-up -2 dB. With chunks of 512 or 1000 it is the only one in the run.
            if (k % 40 == 7) { // a parameter change now and then, as the host sends them
                const float threshold = -5.0f - static_cast<float>((k * 7) % 50);
                const float ratio = 0.5f + static_cast<float>((k * 3) % 9); // below 1: upwards
                const float attack = 0.1f + static_cast<float>(k % 13);
                const float release = 10.0f + static_cast<float>((k * 11) % 400);
                const float makeUp = static_cast<float>(k % 7) - 2.0f;
                ref.setThreshold(threshold), planar.setThreshold(threshold), framed.setThreshold(threshold);
                ref.setRatio(ratio), planar.setRatio(ratio), framed.setRatio(ratio);
                ref.setAttack(attack), planar.setAttack(attack), framed.setAttack(attack);
                ref.setRelease(release), planar.setRelease(release), framed.setRelease(release);
                ref.setMakeUp(makeUp), planar.setMakeUp(makeUp), framed.setMakeUp(makeUp);
            }
            // The last chunk takes what is left, for example 17 samples with chunks of 29.
            const int n = std::min(c.chunk, total - pos);
            float* ra[2] = {a.l.data() + pos, a.r.data() + pos};
            float* pb[2] = {b.l.data() + pos, b.r.data() + pos};
            ref.process(ra, ra, n);
            planar.process(pb, pb, n);
            framed.processFrames(frames.data() + 2 * pos, n);
            // Both meters are read after the same chunks, because a read sets the reference's
            // meter back.
            if (k % 5 == 0) {
                ASSERT_EQ(planar.readGainReductionDb(), ref.readGainReductionDb())
                    << c.rate << " Hz, chunk " << c.chunk << " at " << pos;
            }
            // Comparing the gain after each chunk shows a deviation near its start; the samples
            // are compared only after the run.
            ASSERT_EQ(framed.getCurrentGain(), ref.currentGain)
                << c.rate << " Hz, chunk " << c.chunk << " at " << pos;
        }
        for (int i = 0; i < total; ++i) {
            ASSERT_EQ(b.l[i], a.l[i])
                << c.rate << " Hz, chunk " << c.chunk << ", " << c.channels << " channels, at " << i;
            ASSERT_EQ(frames[2 * i], a.l[i])
                << c.rate << " Hz, chunk " << c.chunk << ", interleaved, at " << i;
            if (c.channels > 1) {
                ASSERT_EQ(b.r[i], a.r[i]) << c.rate << " Hz, chunk " << c.chunk << " right, at " << i;
                ASSERT_EQ(frames[2 * i + 1], a.r[i])
                    << c.rate << " Hz, chunk " << c.chunk << " right, interleaved, at " << i;
            }
        }
    }
}

// The whole bank (both crossovers in series with their delays, the three
// compressors run side by side, the mix with the solo and the global gain,
// all gliding) against the plain chain, across compressor and mix settings
// and host block lengths.
TEST(ScalarReferenceTest, BankMatchesThePlainChain)
{
    struct Case {
        int rate;
        int host;
        float low, high; // crossovers, Hz
    };
    for (Case c : {Case{44100, 512, 206.6f, 2134.0f}, Case{48000, 100, 90.0f, 5000.0f},
                   Case{96000, 333, 400.0f, 12000.0f}, Case{32000, 1, 1000.0f, 2000.0f},
                   Case{22050, 3, 60.0f, 8000.0f}}) {
        const int total = 20000;
        const int w = SplittSpecLinearPhase::windowFor(c.rate);
        const Stereo in = bursts(total, c.rate + c.host);

        // The plain chain, channel by channel: the split, then the rest in time order.
        std::vector<float> bands[3][2];
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<float>& x = ch == 0 ? in.l : in.r;
            // Cut to whole hertz: 206.6 is designed as 206.
            const std::vector<float> low1 = zeroPhase(x, c.rate, std::trunc(c.low), w);
            // low1 comes out w samples late, so the input has to wait as long before the
            // subtraction leaves what lies above the crossover.
            std::vector<float> rest = delayed(x, w);
            for (int i = 0; i < total; ++i)
                rest[i] -= low1[i];
            const std::vector<float> low2 = zeroPhase(rest, c.rate, std::trunc(c.high), w);
            // low1 is w samples late and low2 is 2 * w late, so the first and last bands wait
            // another w. The three then line up and, apart from rounding, add up to x delayed by 2
            // * w.
            bands[0][ch] = delayed(low1, w);
            bands[1][ch] = low2;
            bands[2][ch] = delayed(rest, w);
            for (int i = 0; i < total; ++i)
                bands[2][ch][i] -= low2[i];
        }
        std::vector<std::unique_ptr<RefCompress>> ref;
        for (int b = 0; b < 3; ++b)
            ref.push_back(
                std::make_unique<RefCompress>(2, static_cast<float>(c.rate), 1.0f, 100.0f, 30, 0.8f));
        const int fade = static_cast<int>(SplittSpecLinearPhase::kSoloSeconds * c.rate);
        std::vector<ParameterRamp> weights(3, ParameterRamp(fade, 1.0));
        ParameterRamp gain(static_cast<int>(ParameterRamp::kGlideSeconds * c.rate), 1.0);
        Stereo expected{std::vector<float>(total), std::vector<float>(total)};

        CompSpec bank(c.rate, 2, 3, 4);
        // Set before the first block, since the split above uses one pair of frequencies for the
        // whole run. Crossovers are numbered from 1, bands from 0.
        bank.setCrossover(c.low, 1);
        bank.setCrossover(c.high, 2);
        Stereo b = in;
        for (int pos = 0, k = 0; pos < total; pos += c.host, ++k) {
            // Settings change between blocks, so the bank and the reference take each one before
            // the same sample.
            if (k % 9 == 3) {
                const int band = k % 3;
                const float threshold = -10.0f - static_cast<float>((k * 5) % 40);
                const float ratio = 1.5f + static_cast<float>(k % 6);
                bank.setThreshold(threshold, band), ref[band]->setThreshold(threshold);
                bank.setRatio(ratio, band), ref[band]->setRatio(ratio);
                bank.setAttack(0.5f + k % 4, band), ref[band]->setAttack(0.5f + k % 4);
                bank.setRelease(30.0f + k % 90, band), ref[band]->setRelease(30.0f + k % 90);
                bank.setMakeUp(static_cast<float>(k % 4), band),
                    ref[band]->setMakeUp(static_cast<float>(k % 4));
            }
            if (k % 31 == 17) {
                // The target is the value setGlobalGainDb() returns, which spares the test a dB
                // conversion of its own that might round differently.
                gain.setTarget(bank.setGlobalGainDb(static_cast<float>(k % 5) - 2.5f));
                // -1 means no solo and gives each band the weight 1. As far as the run has enough
                // blocks, k = 17, 48, 79 and 110 solo band 1, band 0, none and band 2.
                const int solo = k % 4 == 3 ? -1 : k % 4;
                bank.setSoloBand(solo);
                for (int band = 0; band < 3; ++band)
                    weights[band].setTarget(solo < 0 || solo == band ? 1.0 : 0.0);
            }
            const int n = std::min(c.host, total - pos);
            float* pb[2] = {b.l.data() + pos, b.r.data() + pos};
            bank.entry(pb, pb, n);
            // The compressors overwrite their slice of bands in place, so this has to run before
            // the mix below reads it.
            for (int band = 0; band < 3; ++band) {
                float* io[2] = {bands[band][0].data() + pos, bands[band][1].data() + pos};
                ref[band]->process(io, io, n);
            }
            for (int i = pos; i < pos + n; ++i) {
                // The ramps advance once per frame, outside the channel loop, so left and right
                // get the same gain and weights.
                const float g = static_cast<float>(gain.advance(1));
                float wt[3];
                for (int band = 0; band < 3; ++band)
                    wt[band] = static_cast<float>(weights[band].advance(1));
                for (int ch = 0; ch < 2; ++ch) {
                    float sum = 0.0f;
                    for (int band = 0; band < 3; ++band)
                        sum += wt[band] * bands[band][ch][i];
                    (ch == 0 ? expected.l : expected.r)[i] = sum * g;
                }
            }
        }
        for (int i = 0; i < total; ++i) {
            ASSERT_NEAR(b.l[i], expected.l[i], 1e-5f)
                << c.rate << " Hz, host block " << c.host << ", at " << i;
            ASSERT_NEAR(b.r[i], expected.r[i], 1e-5f)
                << c.rate << " Hz, host block " << c.host << " right, at " << i;
        }
        // 1e-3 dB is a gain difference of about 0.012 percent.
        for (int band = 0; band < 3; ++band)
            EXPECT_NEAR(bank.readGainReductionDb(band), ref[band]->readGainReductionDb(), 1e-3)
                << "band " << band;
    }
}
