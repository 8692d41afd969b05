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

namespace {

// Square of the larger magnitude of each frame, at least 1e-6 (both lanes of a
// frame get it): the detector input.
inline void framePower(const float* x, float* power, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128 floor = _mm_set1_ps(1e-6f);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (; i + 2 <= n; i += 2) {
        const __m128 a = _mm_and_ps(_mm_loadu_ps(x + 2 * i), magnitude);
        const __m128 m = _mm_max_ps(_mm_max_ps(_mm_shuffle_ps(a, a, 0xb1), a), floor);
        _mm_storeu_ps(power + 2 * i, _mm_mul_ps(m, m));
    }
#endif
    for (; i < n; ++i) {
        const float m = std::max(std::max(1e-6f, std::fabs(x[2 * i])), std::fabs(x[2 * i + 1]));
        power[2 * i] = m * m;
    }
}

} // namespace

void Compress::chunk(float* x, int n)
{
    alignas(16) float power[2 * kChunk];
    alignas(16) float gain[kChunk + 1];
    framePower(x, power, n);

    // Detector smoothing, gain computation every interval samples and gain
    // ballistics, frame by frame. Between two gain computations the target is
    // fixed, so the ballistics run in stretches of one law each: attack while
    // the gain is above the target, else hold, then release.
    const float dc = detectorCoef;
    const float dcIn = 1.0f - detectorCoef;
    float sp = smoothedPower;
    float ip = intervalPeak;
    float cur = currentGain;
    int hold = holdCounter;
    const int holdLen = holdLength;
    int i = 0;
    while (i < n) {
        const int end = i + std::min(n - i, std::max(0, interval - sampleCounter));
        sampleCounter += end - i;
        const float tgt = targetGain;
        const float ac = attackCoef;
        const float rc = releaseCoef;
        const float attackStep = (1.0f - ac) * tgt;
        const float releaseStep = (1.0f - rc) * tgt;
        while (i < end) {
            if (cur > tgt) {
                hold = 0;
                do {
                    const float p = power[2 * i];
                    sp = dcIn * p + dc * sp;
                    ip = p > ip ? p : ip;
                    cur = ac * cur + attackStep;
                    gain[i++] = cur;
                } while (i < end && cur > tgt);
            } else if (hold < holdLen) {
                const int stop = std::min(end, i + (holdLen - hold));
                hold += stop - i;
                for (; i < stop; ++i) {
                    const float p = power[2 * i];
                    sp = dcIn * p + dc * sp;
                    ip = p > ip ? p : ip;
                    gain[i] = cur;
                }
            } else {
                do {
                    const float p = power[2 * i];
                    sp = dcIn * p + dc * sp;
                    ip = p > ip ? p : ip;
                    cur = rc * cur + releaseStep;
                    gain[i++] = cur;
                } while (i < end && !(cur > tgt));
            }
        }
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
    using stereo::F2;
    using stereo::v2f;
    using stereo::v4f;
    const int d = delayLength - 1;
    const float mk = makeUpGain;
    const v4f mk4 = stereo::splat4(mk);
    const F2 mk2 = stereo::pairF2(mk, mk);
    float* ring = delayLine.data();
    i = 0;
    while (i < n) {
        const int run = d > 0 ? std::min(n - i, d - writeIndex) : n - i;
        float* r = d > 0 ? ring + 2 * writeIndex : nullptr;
        float* io = x + 2 * i;
        const float* g = gain + i;
        int k = 0;
        if (r) {
            for (; k + 2 <= run; k += 2) {
                const v4f in = stereo::load4(io + 2 * k);
                const v4f delayed = stereo::load4(r + 2 * k);
                stereo::store4(r + 2 * k, in);
                const v2f gg = stereo::load(g + k);
                const v4f g4 = __builtin_shufflevector(gg, gg, 0, 0, 1, 1);
                stereo::store4(io + 2 * k, delayed * g4 * mk4);
            }
            for (; k < run; ++k) {
                const F2 in = stereo::loadF2(io + 2 * k);
                const F2 delayed = stereo::loadF2(r + 2 * k);
                stereo::storeF2(r + 2 * k, in);
                stereo::storeF2(io + 2 * k, delayed * stereo::pairF2(g[k], g[k]) * mk2);
            }
            writeIndex += run;
            if (writeIndex == d)
                writeIndex = 0;
        } else {
            for (; k < run; ++k)
                stereo::storeF2(io + 2 * k, stereo::loadF2(io + 2 * k) * stereo::pairF2(g[k], g[k]) * mk2);
        }
        i += run;
    }
}
