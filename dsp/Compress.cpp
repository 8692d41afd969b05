#include "dsp/Compress.h"

#include "dsp/StereoVector.h"
#include "dsp/VexEncoding.h"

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
    const int glide = std::max(1, static_cast<int>(ParameterRamp::kGlideSeconds * sampleRate));
    thresholdGlide = ParameterRamp(glide, -20.0);
    ratioGlide = ParameterRamp(glide, 2.0);
    makeUpGlide = ParameterRamp(glide, 1.0);
    snapParameters();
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
    if (std::isfinite(db))
        thresholdGlide.setTarget(std::clamp(db, kMinThresholdDb, kMaxThresholdDb));
}

void Compress::setRatio(float r)
{
    if (std::isfinite(r))
        ratioGlide.setTarget(std::clamp(r, kMinRatio, kMaxRatio));
}

void Compress::snapParameters()
{
    thresholdGlide.snap();
    ratioGlide.snap();
    makeUpGlide.snap();
    threshold = static_cast<float>(thresholdGlide.value());
    ratio = static_cast<float>(ratioGlide.value());
    gainAtFullScale = (1.0f - 1.0f / ratio) * threshold;
    resetCurve();
    makeUpGain = static_cast<float>(makeUpGlide.value());
}

void Compress::glideCurve()
{
    if (!thresholdGlide.moving() && !ratioGlide.moving())
        return;
    const int n = std::max(interval, 1);
    threshold = static_cast<float>(thresholdGlide.advance(n));
    ratio = static_cast<float>(ratioGlide.advance(n));
    gainAtFullScale = (1.0f - 1.0f / ratio) * threshold;
    resetCurve();
}

float Compress::glideMakeUp(float* gain, int n, int stride)
{
    if (!makeUpGlide.moving())
        return makeUpGain;
    for (int i = 0; i < n; ++i)
        gain[stride * i] *= static_cast<float>(makeUpGlide.advance(1));
    makeUpGain = static_cast<float>(makeUpGlide.value());
    return 1.0f;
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
        makeUpGlide.setTarget(
            static_cast<float>(std::exp(std::clamp(db, kMinGainDb, kMaxGainDb) * 0.05 * kLn10)));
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
    snapParameters();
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
    glideCurve();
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

    applyGain<1, 0>(x, n, gain, glideMakeUp(gain, n, 1));
}

// Look-ahead: the frame of L - 1 samples ago times (gain times make-up); the gain
// of frame k is gain[Stride * k + Lane]. With Stride 4 the gains are the
// bands of processTogether(), four to a frame in 16-byte aligned storage.
template <int Stride, int Lane>
void Compress::applyGain(float* x, int n, const float* gain, float makeUp)
{
    constexpr int stride = Stride;
    using stereo::F2;
    using stereo::v4f;
    const int d = delayLength - 1;
    const float mk = makeUp;
    const v4f mk4 = stereo::splat4(mk);
    const F2 mk2 = stereo::pairF2(mk, mk);
    float* ring = delayLine.data();
    int i = 0;
    while (i < n) {
        const int run = d > 0 ? std::min(n - i, d - writeIndex) : n - i;
        float* r = d > 0 ? ring + 2 * writeIndex : nullptr;
        float* io = x + 2 * i;
        const float* frameGains = gain + stride * i;
        const float* g = frameGains + Lane;
        int k = 0;
        if (r) {
            for (; k + 2 <= run; k += 2) {
                const v4f in = stereo::load4(io + 2 * k);
                const v4f delayed = stereo::load4(r + 2 * k);
                stereo::store4(r + 2 * k, in);
                v4f g4;
#if defined(__SSE2__)
                if constexpr (Stride == 4) {
                    const __m128 a = _mm_load_ps(frameGains + 4 * k);
                    const __m128 b = _mm_load_ps(frameGains + 4 * k + 4);
                    g4 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
                } else
#endif
                {
                    const float g0 = g[stride * k], g1 = g[stride * (k + 1)];
                    g4 = v4f{g0, g0, g1, g1};
                }
                stereo::store4(io + 2 * k, delayed * (g4 * mk4));
            }
            for (; k < run; ++k) {
                const F2 in = stereo::loadF2(io + 2 * k);
                const F2 delayed = stereo::loadF2(r + 2 * k);
                stereo::storeF2(r + 2 * k, in);
                stereo::storeF2(io + 2 * k, delayed * (stereo::pairF2(g[stride * k], g[stride * k]) * mk2));
            }
            writeIndex += run;
            if (writeIndex == d)
                writeIndex = 0;
        } else {
            for (; k < run; ++k)
                stereo::storeF2(io + 2 * k, stereo::loadF2(io + 2 * k) *
                                                (stereo::pairF2(g[stride * k], g[stride * k]) * mk2));
        }
        i += run;
    }
}

bool Compress::canRunTogether(const Compress& a, const Compress& b, const Compress& c)
{
    for (const Compress* k : {&b, &c})
        if (k->sampleCounter != a.sampleCounter || k->interval != a.interval || k->holdLength != a.holdLength)
            return false;
    return true;
}

#if defined(__SSE2__)
namespace {

// Frame power as framePower() of the three bands' frames x[b], side by side:
// power[4 * i + b] for frame i, 1e-6 in the spare lane 3.
inline void framePower3(const float* const x[3], float* power, int n)
{
    const __m128 floor = _mm_set1_ps(1e-6f);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    auto pairPower = [&](const float* f) {
        const __m128 a = _mm_and_ps(_mm_loadu_ps(f), magnitude);
        const __m128 m = _mm_max_ps(_mm_max_ps(_mm_shuffle_ps(a, a, 0xb1), a), floor);
        return _mm_mul_ps(m, m); // p(i), p(i), p(i + 1), p(i + 1)
    };
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128 p0 = pairPower(x[0] + 2 * i);
        const __m128 p1 = pairPower(x[1] + 2 * i);
        const __m128 p2 = pairPower(x[2] + 2 * i);
        _mm_store_ps(power + 4 * i, _mm_movelh_ps(_mm_unpacklo_ps(p0, p1), _mm_unpacklo_ps(p2, floor)));
        _mm_store_ps(power + 4 * i + 4, _mm_movelh_ps(_mm_unpackhi_ps(p0, p1), _mm_unpackhi_ps(p2, floor)));
    }
    for (; i < n; ++i) {
        for (int b = 0; b < 3; ++b) {
            const float m = std::max(std::max(1e-6f, std::fabs(x[b][2 * i])), std::fabs(x[b][2 * i + 1]));
            power[4 * i + b] = m * m;
        }
        power[4 * i + 3] = 1e-6f;
    }
}

inline __m128 select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// One frame of the three bands' ballistics (lane b for band b), the law of chunk().
struct Ballistics3 {
    __m128 cur;
    __m128i hold;
    __m128i holdLen;

    inline __m128 step(__m128 tgt, __m128 ac, __m128 rc, __m128 attackStep, __m128 releaseStep)
    {
        const __m128 attack = _mm_cmpgt_ps(cur, tgt);
        const __m128i heldI = _mm_cmplt_epi32(hold, holdLen);
        const __m128 moving = _mm_andnot_ps(_mm_castsi128_ps(heldI), _mm_castsi128_ps(_mm_set1_epi32(-1)));
        const __m128 release = _mm_andnot_ps(attack, moving);
        const __m128 coef = select(attack, ac, select(release, rc, _mm_set1_ps(1.0f)));
        const __m128 step = select(attack, attackStep, _mm_and_ps(release, releaseStep));
        cur = _mm_add_ps(_mm_mul_ps(coef, cur), step);
        hold = _mm_andnot_si128(_mm_castps_si128(attack), _mm_sub_epi32(hold, heldI));
        return cur;
    }
};

} // namespace
#endif

void Compress::processTogether(Compress* const c[3], float* const frames[3], int count)
{
    if (vex::enabled())
        togetherVex(c, frames, count);
    else
        togetherPortable(c, frames, count);
}

TRISECT_VEX_CLONE void Compress::togetherVex(Compress* const c[3], float* const frames[3], int count)
{
    togetherPortable(c, frames, count);
}

void Compress::togetherPortable(Compress* const c[3], float* const frames[3], int count)
{
#if defined(__SSE2__)
    alignas(16) float power[4 * kChunk];
    alignas(16) float gain[4 * kChunk];
    alignas(16) float lane[4];
    auto gather = [&](float Compress::*member, float spare) {
        return _mm_setr_ps(c[0]->*member, c[1]->*member, c[2]->*member, spare);
    };
    auto scatter = [&](float Compress::*member, __m128 v) {
        _mm_store_ps(lane, v);
        for (int b = 0; b < 3; ++b)
            c[b]->*member = lane[b];
    };
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 dc = gather(&Compress::detectorCoef, 0.0f);
    const __m128 dcIn = _mm_sub_ps(one, dc);
    const int interval = c[0]->interval;
    for (int start = 0; start < count; start += kChunk) {
        const int n = std::min(kChunk, count - start);
        const float* const x[3] = {frames[0] + 2 * start, frames[1] + 2 * start, frames[2] + 2 * start};
        framePower3(x, power, n);

        __m128 sp = gather(&Compress::smoothedPower, 1e-6f);
        __m128 ip = gather(&Compress::intervalPeak, 1e-6f);
        Ballistics3 g{gather(&Compress::currentGain, 1.0f),
                      _mm_setr_epi32(c[0]->holdCounter, c[1]->holdCounter, c[2]->holdCounter, 0),
                      _mm_setr_epi32(c[0]->holdLength, c[1]->holdLength, c[2]->holdLength, 1)};
        int counter = c[0]->sampleCounter;
        int i = 0;
        while (i < n) {
            const int end = i + std::min(n - i, std::max(0, interval - counter));
            counter += end - i;
            const __m128 tgt = gather(&Compress::targetGain, 1.0f);
            const __m128 ac = gather(&Compress::attackCoef, 0.0f);
            const __m128 rc = gather(&Compress::releaseCoef, 0.0f);
            const __m128 attackStep = _mm_mul_ps(_mm_sub_ps(one, ac), tgt);
            const __m128 releaseStep = _mm_mul_ps(_mm_sub_ps(one, rc), tgt);
            for (; i < end; ++i) {
                const __m128 p = _mm_load_ps(power + 4 * i);
                sp = _mm_add_ps(_mm_mul_ps(dcIn, p), _mm_mul_ps(dc, sp));
                ip = _mm_max_ps(p, ip);
                _mm_store_ps(gain + 4 * i, g.step(tgt, ac, rc, attackStep, releaseStep));
            }
            if (i < n) {
                // Gain computation for the three bands, then the ballistics
                // towards the new targets.
                const __m128 p = _mm_load_ps(power + 4 * i);
                scatter(&Compress::smoothedPower, _mm_add_ps(_mm_mul_ps(dcIn, p), _mm_mul_ps(dc, sp)));
                scatter(&Compress::intervalPeak, _mm_max_ps(p, ip));
                for (int b = 0; b < 3; ++b)
                    c[b]->computeGain();
                sp = gather(&Compress::smoothedPower, 1e-6f);
                ip = gather(&Compress::intervalPeak, 1e-6f);
                counter = 1;
                const __m128 t = gather(&Compress::targetGain, 1.0f);
                _mm_store_ps(gain + 4 * i, g.step(t, ac, rc, _mm_mul_ps(_mm_sub_ps(one, ac), t),
                                                  _mm_mul_ps(_mm_sub_ps(one, rc), t)));
                ++i;
            }
        }
        scatter(&Compress::smoothedPower, sp);
        scatter(&Compress::intervalPeak, ip);
        scatter(&Compress::currentGain, g.cur);
        alignas(16) int holds[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(holds), g.hold);
        for (int b = 0; b < 3; ++b) {
            c[b]->holdCounter = holds[b];
            c[b]->sampleCounter = counter;
        }
        c[0]->applyGain<4, 0>(frames[0] + 2 * start, n, gain, c[0]->glideMakeUp(gain, n, 4));
        c[1]->applyGain<4, 1>(frames[1] + 2 * start, n, gain, c[1]->glideMakeUp(gain + 1, n, 4));
        c[2]->applyGain<4, 2>(frames[2] + 2 * start, n, gain, c[2]->glideMakeUp(gain + 2, n, 4));
    }
#else
    for (int b = 0; b < 3; ++b)
        c[b]->processFrames(frames[b], count);
#endif
}
