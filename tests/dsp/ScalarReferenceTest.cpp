// Plain scalar versions of the compressor, the filters, the zero-phase
// crossover and the band bank, written sample by sample and channel by
// channel in the order the algorithm is defined, with its precision rules
// (single-precision detector and logarithms, double filter arithmetic, ln 10
// as 2.30258509299). The vectorised, interleaved and fused code must give the
// same samples bit for bit.
#include "dsp/CompSpec.h"
#include "dsp/Compress.h"
#include "dsp/IirDesign.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kLn10 = 2.30258509299;

// One band compressor, one sample at a time.
struct RefCompress {
    std::vector<float> lines[2];
    float sampleRate;
    float attackCoef, releaseCoef;
    float detectorTimeMs = 0.8f;
    float sampleCounter = 0;
    float intervalPeak = 0, smoothedPower = 0, framePeak = 0;
    float detectorCoef;
    float peakWeight;
    float level = 0, targetGain = 1, currentGain = 1;
    double gainDb = 0;
    float threshold = -20, ratio = 2, gainAtFullScale = 0, makeUpGain = 1, meterGain = 1;
    int channels, interval, delayLength, writeIndex = 0, holdCounter = 0, holdLength;
    double curveX0 = 0, curveY0 = 0, curveSlope = 1;

    static float coefficient(float ms, float rate)
    {
        return static_cast<float>(std::exp(-1000.0 / (ms * rate)));
    }

    RefCompress(int ch, float rate, float attackMs, float releaseMs, int gainInterval, float weight)
        : sampleRate(rate), attackCoef(coefficient(attackMs, rate)),
          releaseCoef(coefficient(releaseMs, rate)), detectorCoef(coefficient(detectorTimeMs, rate)),
          peakWeight(weight), channels(ch), interval(gainInterval),
          delayLength(static_cast<int>(rate * 0.002f)), holdLength(static_cast<int>(delayLength * 1.5f))
    {
        setThreshold(-20.0f);
        for (auto& l : lines)
            l.assign(delayLength, 0.0f);
        reset();
    }
    void resetCurve()
    {
        // Linear map of (threshold, 0) onto (threshold, gainAtFullScale).
        const double x0 = threshold, x1 = 0.0, y0 = threshold, y1 = gainAtFullScale;
        curveX0 = x0;
        curveY0 = y0;
        curveSlope = x1 == x0 ? 1.0 : (y1 - y0) / (x1 - x0);
    }
    double curve(double x) const { return (x - curveX0) * curveSlope + curveY0; }
    void setThreshold(float db)
    {
        threshold = db;
        gainAtFullScale = (1 - 1 / ratio) * threshold;
        resetCurve();
    }
    void setRatio(float r)
    {
        ratio = r;
        gainAtFullScale = (1 - 1 / ratio) * threshold;
        resetCurve();
    }
    void setAttack(float ms) { attackCoef = coefficient(ms, sampleRate); }
    void setRelease(float ms) { releaseCoef = coefficient(ms, sampleRate); }
    void setMakeUp(float db) { makeUpGain = static_cast<float>(std::exp(db * 0.05 * kLn10)); }
    void reset()
    {
        currentGain = targetGain = 1;
        intervalPeak = smoothedPower = 1e-6f;
        gainDb = 0;
        sampleCounter = 0;
        for (auto& l : lines)
            std::fill(l.begin(), l.end(), 0.0f);
        writeIndex = 0;
        holdCounter = 0;
        meterGain = 1;
    }
    float readGainReductionDb()
    {
        meterGain = std::min(meterGain, currentGain);
        const float remembered = meterGain;
        meterGain = 1;
        return 20.0f * std::log10(remembered);
    }
    void process(float** in, float** out, int count)
    {
        for (int i = 0; i < count; ++i) {
            framePeak = 1e-6f;
            for (int c = 0; c < channels; ++c)
                framePeak = std::max(framePeak, std::fabs(in[c][i]));
            const float p = framePeak * framePeak;
            smoothedPower = (1 - detectorCoef) * p + detectorCoef * smoothedPower;
            if (p > intervalPeak)
                intervalPeak = p;
            if (sampleCounter >= interval) {
                level = peakWeight * smoothedPower + (1 - peakWeight) * intervalPeak;
                sampleCounter = 0;
                intervalPeak = 1e-6f;
                const float levelDb = 10 * std::log10(level);
                if (levelDb > threshold)
                    gainDb = levelDb > 0 ? gainAtFullScale : curve(levelDb) - levelDb;
                else
                    gainDb = 0;
                targetGain = static_cast<float>(std::exp(gainDb * 0.05 * kLn10));
            }
            sampleCounter += 1;
            if (currentGain > targetGain) {
                currentGain = attackCoef * currentGain + (1 - attackCoef) * targetGain;
                holdCounter = 0;
            } else if (holdCounter >= holdLength) {
                currentGain = releaseCoef * currentGain + (1 - releaseCoef) * targetGain;
            } else {
                holdCounter += 1;
            }
            int r = writeIndex + 1;
            if (r == delayLength)
                r = 0;
            for (int c = 0; c < channels; ++c) {
                lines[c][writeIndex] = in[c][i];
                out[c][i] = lines[c][r] * currentGain * makeUpGain;
            }
            writeIndex = r;
        }
    }
};

// A design run as a cascade of direct-form-I sections on one channel.
struct RefIir {
    double gain = 1;
    int count = 0;
    struct Section {
        double b1, b2, a1, a2;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    std::vector<Section> sections;

    void setCoefficients(const IirCoefficients& r)
    {
        gain = r.gain();
        count = r.sectionCount();
        for (int i = 0; i < count; ++i) {
            if (i == static_cast<int>(sections.size()))
                sections.push_back({});
            sections[i].b1 = r.b1(i);
            sections[i].b2 = r.b2(i);
            sections[i].a1 = r.a1(i);
            sections[i].a2 = r.a2(i);
        }
    }
    void filter(const float* in, float* out, int n)
    {
        const float g = static_cast<float>(gain);
        for (int i = 0; i < n; ++i)
            out[i] = g * in[i];
        for (int s = 0; s < count; ++s) {
            Section& q = sections[s];
            for (int i = 0; i < n; ++i) {
                const double x = out[i];
                const double y = 1.0 * x + q.b1 * q.x1 + q.b2 * q.x2 - q.a1 * q.y1 - q.a2 * q.y2;
                out[i] = static_cast<float>(y);
                q.x2 = q.x1;
                q.x1 = x;
                q.y2 = q.y1;
                q.y1 = y;
            }
            for (double* y : {&q.y1, &q.y2})
                if (std::fabs(*y) < 1.6666666666666667e-05)
                    *y = 0.0;
        }
    }
};

// Zero-phase low-pass: backwards over the block and M zeros, the backward
// response carried M samples into the previous block, then forwards.
struct RefLinearPhase {
    int n, m, rate;
    IirDesign designer;
    RefIir backward[2], forward[2];
    std::vector<float> tailSave[2];

    RefLinearPhase(int sampleRate, int blockLength, float hz)
        : n(blockLength), m(blockLength / 2), rate(sampleRate)
    {
        take(designer.design(rate, -0.3, -30.0, hz, hz + 300.0f, 4));
        for (auto& t : tailSave)
            t.assign(m, 0.0f);
    }
    void take(const IirCoefficients& r)
    {
        for (int c = 0; c < 2; ++c) {
            backward[c].setCoefficients(r);
            forward[c].setCoefficients(r);
        }
    }
    void redesign(int hz) { take(designer.design(rate, -0.3, -30.0, hz, hz + 300, 4)); }
    void process(const std::vector<float> in[2], std::vector<float> out[2])
    {
        for (int c = 0; c < 2; ++c) {
            std::vector<float> reversed(n + m, 0.0f), back(n + m);
            for (int k = 0; k < n; ++k)
                reversed[k] = in[c][n - 1 - k];
            backward[c].filter(reversed.data(), back.data(), n + m);
            for (int k = 0; k < m; ++k)
                back[n + k] += tailSave[c][k];
            for (int k = 0; k < m; ++k)
                tailSave[c][k] = back[k];
            std::reverse(back.begin(), back.end());
            out[c].assign(n, 0.0f);
            forward[c].filter(back.data(), out[c].data(), n);
        }
    }
};

// Sample-exact delay on two channels.
struct RefDelay {
    std::vector<float> line[2];
    int pos = 0;
    explicit RefDelay(int d)
    {
        for (auto& l : line)
            l.assign(d, 0.0f);
    }
    void process(const std::vector<float> in[2], std::vector<float> out[2])
    {
        const int d = static_cast<int>(line[0].size());
        for (int c = 0; c < 2; ++c)
            out[c] = in[c];
        if (d == 0)
            return;
        for (size_t i = 0; i < in[0].size(); ++i) {
            for (int c = 0; c < 2; ++c) {
                out[c][i] = line[c][pos];
                line[c][pos] = in[c][i];
            }
            pos = (pos + 1) % d;
        }
    }
};

// Three-band bank: re-blocking to N, two crossovers with their delays, one
// compressor per band, the mix with the global gain.
struct RefBank {
    int rate, n, m;
    std::vector<std::unique_ptr<RefLinearPhase>> crossovers;
    std::vector<RefDelay> remainderDelays, alignDelays;
    std::vector<std::unique_ptr<RefCompress>> compressors;
    std::vector<float> inBlock[2], outBlock[2];
    int fill = 0;
    float globalGain = 1.0f;
    int soloBand = -1;

    RefBank(int sampleRate, int blockLength) : rate(sampleRate), n(blockLength), m(blockLength / 2)
    {
        double edges[2];
        for (int i = 1; i < 3; ++i)
            edges[i - 1] =
                std::pow(2.0, static_cast<double>(std::log2(20.0f) +
                                                  std::log2(static_cast<float>(rate) / 40.0f) * i / 3));
        for (double e : edges)
            crossovers.push_back(std::make_unique<RefLinearPhase>(rate, n, static_cast<float>(e)));
        remainderDelays.assign(2, RefDelay(m));
        alignDelays.assign(1, RefDelay(m));
        for (int b = 0; b < 3; ++b)
            compressors.push_back(
                std::make_unique<RefCompress>(2, static_cast<float>(rate), 1.0f, 100.0f, 30, 0.8f));
        for (int c = 0; c < 2; ++c) {
            inBlock[c].assign(n, 0.0f);
            outBlock[c].assign(n, 0.0f);
        }
    }
    void setCrossover(float hz, int index)
    {
        if (index == 2 && rate == 32000 && hz > 12800.0f)
            hz = 12800.0f;
        if (index == 2 && rate == 22050 && hz > 8750.0f)
            hz = 8750.0f;
        if (index > 0 && index < 3)
            crossovers[index - 1]->redesign(static_cast<int>(hz));
    }
    void processCollected()
    {
        std::vector<float> bands[3][2];
        std::vector<float> x[2] = {inBlock[0], inBlock[1]};
        for (int i = 0; i < 2; ++i) {
            std::vector<float> delayed[2];
            remainderDelays[i].process(x, delayed);
            crossovers[i]->process(x, bands[i]);
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < n; ++s)
                    delayed[c][s] -= bands[i][c][s];
            x[0] = delayed[0];
            x[1] = delayed[1];
        }
        bands[2][0] = x[0];
        bands[2][1] = x[1];
        std::vector<float> aligned[2];
        alignDelays[0].process(bands[0], aligned);
        bands[0][0] = aligned[0];
        bands[0][1] = aligned[1];
        for (int b = 0; b < 3; ++b) {
            float* io[2] = {bands[b][0].data(), bands[b][1].data()};
            compressors[b]->process(io, io, n);
        }
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < n; ++s)
                outBlock[c][s] = soloBand >= 0 && soloBand < 3
                                     ? bands[soloBand][c][s] * globalGain
                                     : (bands[0][c][s] + bands[1][c][s] + bands[2][c][s]) * globalGain;
    }
    void entry(float** in, float** out, int count)
    {
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < 2; ++c) {
                inBlock[c][fill] = in[c][i];
                out[c][i] = outBlock[c][fill];
            }
            if (++fill == n) {
                processCollected();
                fill = 0;
            }
        }
    }
};

struct Stereo {
    std::vector<float> l, r;
};

// Bursts of noise, some above full scale, with quiet gaps, so that attack,
// hold and release all run and the curve is read on both sides of 0 dB.
Stereo bursts(int n, uint32_t seed)
{
    Stereo s{testsig::noise(n, 0.9f, seed), testsig::noise(n, 0.6f, seed + 1)};
    for (int i = 0; i < n; ++i) {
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
        const Stereo in = bursts(total, static_cast<uint32_t>(c.rate) + c.chunk);
        RefCompress ref(c.channels, c.rate, 1.0f, 100.0f, 30, 0.8f);
        Compress planar(c.channels, c.rate, 1.0f, 100.0f, 30, 0.8f);
        Compress framed(c.channels, c.rate, 1.0f, 100.0f, 30, 0.8f);
        Stereo a = in, b = in;
        std::vector<float> frames(2 * total);
        for (int i = 0; i < total; ++i) {
            frames[2 * i] = in.l[i];
            frames[2 * i + 1] = c.channels > 1 ? in.r[i] : 0.0f;
        }
        for (int pos = 0, k = 0; pos < total; pos += c.chunk, ++k) {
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
            const int n = std::min(c.chunk, total - pos);
            float* ra[2] = {a.l.data() + pos, a.r.data() + pos};
            float* pb[2] = {b.l.data() + pos, b.r.data() + pos};
            ref.process(ra, ra, n);
            planar.process(pb, pb, n);
            framed.processFrames(frames.data() + 2 * pos, n);
            if (k % 5 == 0) {
                ASSERT_EQ(planar.readGainReductionDb(), ref.readGainReductionDb())
                    << c.rate << " Hz, chunk " << c.chunk << " at " << pos;
            }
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

// The whole bank (re-blocking, both crossovers with their delays, the three
// compressors run side by side, the mix) against the plain chain, across
// crossover redesigns, compressor and mix settings and host block lengths.
TEST(ScalarReferenceTest, BankMatchesThePlainChain)
{
    struct Case {
        int rate;
        int n;
        int host;
    };
    for (Case c : {Case{44100, 512, 512}, Case{48000, 256, 100}, Case{96000, 128, 333}, Case{32000, 64, 1},
                   Case{44100, 101, 64}, Case{22050, 2, 3}}) {
        CompSpec bank(c.rate, 2, c.n, 3, 4);
        RefBank ref(c.rate, c.n);
        const int total = std::max(20 * c.n, 12000);
        const Stereo in = bursts(total, c.rate + c.n);
        Stereo a = in, b = in;
        for (int pos = 0, k = 0; pos < total; pos += c.host, ++k) {
            if (k % 9 == 3) {
                const int band = k % 3;
                const float threshold = -10.0f - static_cast<float>((k * 5) % 40);
                const float ratio = 1.5f + static_cast<float>(k % 6);
                bank.setThreshold(threshold, band), ref.compressors[band]->setThreshold(threshold);
                bank.setRatio(ratio, band), ref.compressors[band]->setRatio(ratio);
                bank.setAttack(0.5f + k % 4, band), ref.compressors[band]->setAttack(0.5f + k % 4);
                bank.setRelease(30.0f + k % 90, band), ref.compressors[band]->setRelease(30.0f + k % 90);
                bank.setMakeUp(static_cast<float>(k % 4), band),
                    ref.compressors[band]->setMakeUp(static_cast<float>(k % 4));
            }
            if (k % 23 == 11) {
                const float hz = 80.0f + static_cast<float>((k * 131) % 9000);
                const int index = 1 + k % 2;
                bank.setCrossover(hz, index);
                ref.setCrossover(hz, index);
            }
            if (k % 31 == 17) {
                ref.globalGain = bank.setGlobalGainDb(static_cast<float>(k % 5) - 2.5f);
                ref.soloBand = k % 4 == 3 ? -1 : k % 4;
                bank.setSoloBand(ref.soloBand);
            }
            const int n = std::min(c.host, total - pos);
            float* ra[2] = {a.l.data() + pos, a.r.data() + pos};
            float* pb[2] = {b.l.data() + pos, b.r.data() + pos};
            ref.entry(ra, ra, n);
            bank.entry(pb, pb, n);
        }
        for (int i = 0; i < total; ++i) {
            ASSERT_EQ(b.l[i], a.l[i])
                << c.rate << " Hz, N " << c.n << ", host block " << c.host << ", at " << i;
            ASSERT_EQ(b.r[i], a.r[i])
                << c.rate << " Hz, N " << c.n << ", host block " << c.host << " right, at " << i;
        }
        for (int band = 0; band < 3; ++band)
            EXPECT_EQ(bank.readGainReductionDb(band), ref.compressors[band]->readGainReductionDb())
                << "band " << band;
    }
}
