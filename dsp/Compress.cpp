#include "dsp/Compress.h"

#include "dsp/StereoVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// ln 10 with the digits the gain formulas use.
constexpr double kLn10 = 2.30258509299;
// Frames handled per pass over the detector, gain and output stages.
constexpr int kChunk = 128;
} // namespace

Compress::Compress(int numChannels, float rate, float attackMs, float releaseMs, int gainInterval,
                   float weight)
    : sampleRate(rate), peakWeight(weight), channels(std::clamp(numChannels, 1, 2)),
      interval(std::max(gainInterval, 0))
{
    attackCoef = timeCoefficient(attackMs);
    releaseCoef = timeCoefficient(releaseMs);
    detectorCoef = static_cast<float>(std::exp(-1000.0 / (detectorTimeMs * sampleRate)));
    threshold = -20.0f;
    ratio = 2.0f;
    makeUpGain = 1.0f;
    setThreshold(-20.0f);
    delayLength = std::max(static_cast<int>(sampleRate * 0.002f), 1);
    holdLength = static_cast<int>(delayLength * 1.5f);
    delayLine.assign(2 * (delayLength - 1) + 2, 0.0f);
    reset();
}

float Compress::timeCoefficient(float ms) const
{
    ms = std::clamp(ms, kMinTimeMs, kMaxTimeMs);
    return static_cast<float>(std::exp(-1000.0 / (ms * sampleRate)));
}

void Compress::resetCurve() { curve.setRange(threshold, 0.0, threshold, gainAtFullScale); }

void Compress::setThreshold(float db)
{
    if (!std::isfinite(db))
        return;
    threshold = std::clamp(db, kMinThresholdDb, kMaxThresholdDb);
    gainAtFullScale = (1.0f - 1.0f / ratio) * threshold;
    resetCurve();
}

void Compress::setRatio(float r)
{
    if (!std::isfinite(r))
        return;
    ratio = std::clamp(r, kMinRatio, kMaxRatio);
    gainAtFullScale = (1.0f - 1.0f / ratio) * threshold;
    resetCurve();
}

void Compress::setAttack(float ms)
{
    if (std::isfinite(ms))
        attackCoef = timeCoefficient(ms);
}

void Compress::setRelease(float ms)
{
    if (std::isfinite(ms))
        releaseCoef = timeCoefficient(ms);
}

void Compress::setMakeUp(float db)
{
    if (std::isfinite(db))
        makeUpGain = static_cast<float>(std::exp(std::clamp(db, kMinGainDb, kMaxGainDb) * 0.05 * kLn10));
}

void Compress::reset()
{
    currentGain = targetGain = 1.0f;
    intervalPeak = smoothedPower = 1e-6f;
    gainDb = 0.0;
    sampleCounter = 0;
    std::fill(delayLine.begin(), delayLine.end(), 0.0f);
    writeIndex = 0;
    holdCounter = 0;
    meterGain = 1.0f;
}

bool Compress::isFinite() const
{
    return std::isfinite(smoothedPower + intervalPeak + currentGain + targetGain);
}

float Compress::readGainReductionDb()
{
    meterGain = std::min(meterGain, currentGain);
    const float remembered = meterGain;
    meterGain = 1.0f;
    return 20.0f * std::log10(remembered);
}

void Compress::computeGain()
{
    level = peakWeight * smoothedPower + (1.0f - peakWeight) * intervalPeak;
    sampleCounter = 0;
    intervalPeak = 1e-6f;
    const float levelDb = 10.0f * std::log10(level);
    if (levelDb > threshold)
        gainDb = levelDb > 0.0f ? static_cast<double>(gainAtFullScale) : curve.forward(levelDb) - levelDb;
    else
        gainDb = 0.0;
    targetGain = static_cast<float>(std::exp(gainDb * 0.05 * kLn10));
}

void Compress::process(float** in, float** out, int count)
{
    float frames[2 * kChunk];
    for (int start = 0; start < count; start += kChunk) {
        const int n = std::min(kChunk, count - start);
        for (int i = 0; i < n; ++i) {
            frames[2 * i] = in[0][start + i];
            frames[2 * i + 1] = channels > 1 ? in[1][start + i] : 0.0f;
        }
        chunk(frames, n);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                out[c][start + i] = frames[2 * i + c];
    }
}

void Compress::processFrames(float* frames, int count)
{
    for (int start = 0; start < count; start += kChunk)
        chunk(frames + 2 * start, std::min(kChunk, count - start));
}

void Compress::chunk(float* x, int n)
{
    using stereo::v2f;
    using stereo::v4f;
    alignas(16) float power[2 * kChunk];
    alignas(16) float gain[kChunk + 1];

    // Detector input: the square of the larger magnitude of each frame, at
    // least 1e-6; both lanes of a frame get the same value.
    const v4f floor = stereo::splat4(1e-6f);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const v4f a = stereo::abs4(stereo::load4(x + 2 * i));
        const v4f s = __builtin_shufflevector(a, a, 1, 0, 3, 2);
        v4f m = s > a ? s : a;
        m = m > floor ? m : floor;
        stereo::store4(power + 2 * i, m * m);
    }
    for (; i < n; ++i) {
        const float m = std::max(std::max(1e-6f, std::fabs(x[2 * i])), std::fabs(x[2 * i + 1]));
        power[2 * i] = m * m;
    }

    // Detector smoothing, gain computation every interval samples and gain
    // ballistics, one frame after the other.
    const float dc = detectorCoef;
    const float dcIn = 1.0f - detectorCoef;
    float sp = smoothedPower;
    float ip = intervalPeak;
    float cur = currentGain;
    int hold = holdCounter;
    const int holdLen = holdLength;
    i = 0;
    while (i < n) {
        const int run = std::min(n - i, std::max(0, interval - sampleCounter));
        const float tgt = targetGain;
        const float ac = attackCoef;
        const float rc = releaseCoef;
        const float attackStep = (1.0f - ac) * tgt;
        const float releaseStep = (1.0f - rc) * tgt;
        for (int k = i; k < i + run; ++k) {
            const float p = power[2 * k];
            sp = dcIn * p + dc * sp;
            ip = p > ip ? p : ip;
            const bool attack = cur > tgt;
            const bool release = hold >= holdLen;
            const float coef = attack ? ac : (release ? rc : 1.0f);
            const float step = attack ? attackStep : (release ? releaseStep : 0.0f);
            cur = coef * cur + step;
            hold = attack ? 0 : (release ? hold : hold + 1);
            gain[k] = cur;
        }
        sampleCounter += run;
        i += run;
        if (i < n) {
            const float p = power[2 * i];
            smoothedPower = dcIn * p + dc * sp;
            intervalPeak = p > ip ? p : ip;
            computeGain();
            sp = smoothedPower;
            ip = intervalPeak;
            sampleCounter += 1;
            const float t = targetGain;
            if (cur > t) {
                cur = attackCoef * cur + (1.0f - attackCoef) * t;
                hold = 0;
            } else if (hold >= holdLen) {
                cur = releaseCoef * cur + (1.0f - releaseCoef) * t;
            } else {
                hold += 1;
            }
            gain[i] = cur;
            ++i;
        }
    }
    smoothedPower = sp;
    intervalPeak = ip;
    currentGain = cur;
    holdCounter = hold;

    // Look-ahead: the frame of L - 1 samples ago times gain and make-up.
    const int d = delayLength - 1;
    const float mk = makeUpGain;
    const v4f mk4 = stereo::splat4(mk);
    float* ring = delayLine.data();
    i = 0;
    while (i < n) {
        const int run = d > 0 ? std::min(n - i, d - writeIndex) : n - i;
        float* r = d > 0 ? ring + 2 * writeIndex : nullptr;
        float* io = x + 2 * i;
        const float* g = gain + i;
        int k = 0;
        for (; k + 2 <= run; k += 2) {
            const v4f in = stereo::load4(io + 2 * k);
            v4f delayed = in;
            if (r) {
                delayed = stereo::load4(r + 2 * k);
                stereo::store4(r + 2 * k, in);
            }
            const v2f gg = stereo::load(g + k);
            const v4f g4 = __builtin_shufflevector(gg, gg, 0, 0, 1, 1);
            stereo::store4(io + 2 * k, delayed * g4 * mk4);
        }
        for (; k < run; ++k) {
            const v2f in = stereo::load(io + 2 * k);
            v2f delayed = in;
            if (r) {
                delayed = stereo::load(r + 2 * k);
                stereo::store(r + 2 * k, in);
            }
            const v2f gk = {g[k], g[k]};
            const v2f mk2 = {mk, mk};
            stereo::store(io + 2 * k, delayed * gk * mk2);
        }
        i += run;
        if (d > 0) {
            writeIndex += run;
            if (writeIndex == d)
                writeIndex = 0;
        }
    }
}
