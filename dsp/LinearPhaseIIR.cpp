#include "dsp/LinearPhaseIIR.h"

#include "dsp/StereoVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Cascade of S sections for both lanes at once, the same arithmetic as
// IirFilter::filter: float gain, then per section
//   y = x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (b0 is always 1)
// in double, rounded to float between sections.
template <int S>
struct StereoCascade {
    stereo::F2 gain;
    stereo::D2 b1[S ? S : 1], b2[S ? S : 1], a1[S ? S : 1], a2[S ? S : 1];
    stereo::D2 x1[S ? S : 1], x2[S ? S : 1], y1[S ? S : 1], y2[S ? S : 1];

    StereoCascade(IirFilter& left, IirFilter* right)
    {
        const float g = static_cast<float>(left.getGain());
        gain = stereo::pairF2(g, g);
        for (int s = 0; s < S; ++s) {
            const double* b = left.section(s).numerator();
            const double* a = left.section(s).denominator();
            b1[s] = stereo::pairD2(b[1], b[1]);
            b2[s] = stereo::pairD2(b[2], b[2]);
            a1[s] = stereo::pairD2(a[0], a[0]);
            a2[s] = stereo::pairD2(a[1], a[1]);
            double l[4], r[4] = {0, 0, 0, 0};
            left.section(s).getState(l);
            if (right)
                right->section(s).getState(r);
            x1[s] = stereo::pairD2(l[0], r[0]);
            x2[s] = stereo::pairD2(l[1], r[1]);
            y1[s] = stereo::pairD2(l[2], r[2]);
            y2[s] = stereo::pairD2(l[3], r[3]);
        }
    }

    // Stores the state back with the end-of-call flush of the feedback values.
    void save(IirFilter& left, IirFilter* right)
    {
        for (int s = 0; s < S; ++s) {
            double xa[2], xb[2], ya[2], yb[2];
            std::memcpy(xa, &x1[s], sizeof xa);
            std::memcpy(xb, &x2[s], sizeof xb);
            std::memcpy(ya, &y1[s], sizeof ya);
            std::memcpy(yb, &y2[s], sizeof yb);
            for (double* v : {ya, yb})
                for (int c = 0; c < 2; ++c)
                    if (std::fabs(v[c]) < IirSection::kFlushLevel)
                        v[c] = 0.0;
            const double l[4] = {xa[0], xb[0], ya[0], yb[0]};
            const double r[4] = {xa[1], xb[1], ya[1], yb[1]};
            left.section(s).setState(l);
            if (right)
                right->section(s).setState(r);
        }
    }

    inline stereo::F2 step(stereo::F2 in)
    {
        if constexpr (S == 0) {
            return in * gain;
        } else {
            stereo::D2 x = stereo::toDouble(in * gain);
            stereo::D2 y = x;
            for (int s = 0; s < S; ++s) {
                y = x + b1[s] * x1[s] + b2[s] * x2[s] - a1[s] * y1[s] - a2[s] * y2[s];
                x2[s] = x1[s];
                x1[s] = x;
                y2[s] = y1[s];
                y1[s] = y;
                if (s + 1 < S)
                    x = stereo::toDouble(stereo::toFloat(y));
            }
            return stereo::toFloat(y);
        }
    }

    // Two consecutive samples, section by section: the state rotation needs
    // no register moves. The arithmetic of two step() calls.
    inline void step2(stereo::F2 in0, stereo::F2 in1, stereo::F2& out0, stereo::F2& out1)
    {
        if constexpr (S == 0) {
            out0 = in0 * gain;
            out1 = in1 * gain;
        } else {
            stereo::D2 u = stereo::toDouble(in0 * gain);
            stereo::D2 v = stereo::toDouble(in1 * gain);
            for (int s = 0; s < S; ++s) {
                const stereo::D2 yu = u + b1[s] * x1[s] + b2[s] * x2[s] - a1[s] * y1[s] - a2[s] * y2[s];
                const stereo::D2 yv = v + b1[s] * u + b2[s] * x1[s] - a1[s] * yu - a2[s] * y1[s];
                x2[s] = u;
                x1[s] = v;
                y2[s] = yu;
                y1[s] = yv;
                if (s + 1 < S) {
                    u = stereo::toDouble(stereo::toFloat(yu));
                    v = stereo::toDouble(stereo::toFloat(yv));
                } else {
                    out0 = stereo::toFloat(yu);
                    out1 = stereo::toFloat(yv);
                }
            }
        }
    }
};

struct SplitJob {
    const float* x;
    float* low;
    float* lowTail;
    float* rest;
    const float* restTail;
    float* frames;
    const float* tailSave;
    float* tailNext;
    int n;
    int m;
    int d;
};

// Backward pass over the reversed block and M zeros, results in forward time
// order: the first M belong to this block's end and wait for the next block,
// the zero-input part completes the previous block's end. Then the forward
// pass, fused with the delay of the low band and the subtraction from the
// delayed input.
template <int S>
inline void splitKernel(StereoCascade<S>& backward, StereoCascade<S>& forward, const SplitJob& job)
{
    using stereo::F2;
    using stereo::loadF2;
    using stereo::storeF2;
    // Local copies stay in registers: the sample stores cannot alias them.
    StereoCascade<S> bw = backward;
    StereoCascade<S> fw = forward;
    const int n = job.n, m = job.m, d = job.d;
    const float* __restrict x = job.x;
    float* __restrict f = job.frames;
    float* __restrict tailNext = job.tailNext;
    const float* __restrict tailSave = job.tailSave;
    F2 y0, y1;

    // Backward pass over the reversed block (input index n - 1 - k) and m zeros.
    int k = 0;
    for (; k + 2 <= m; k += 2) {
        bw.step2(loadF2(x + 2 * (n - 1 - k)), loadF2(x + 2 * (n - 2 - k)), y0, y1);
        storeF2(tailNext + 2 * k, y0);
        storeF2(tailNext + 2 * k + 2, y1);
    }
    for (; k < m; ++k)
        storeF2(tailNext + 2 * k, bw.step(loadF2(x + 2 * (n - 1 - k))));
    for (; k + 2 <= n; k += 2) {
        bw.step2(loadF2(x + 2 * (n - 1 - k)), loadF2(x + 2 * (n - 2 - k)), y0, y1);
        storeF2(f + 2 * (n + m - 1 - k), y0);
        storeF2(f + 2 * (n + m - 2 - k), y1);
    }
    for (; k < n; ++k)
        storeF2(f + 2 * (n + m - 1 - k), bw.step(loadF2(x + 2 * (n - 1 - k))));
    const F2 zero = stereo::zeroF2();
    k = 0;
    for (; k + 2 <= m; k += 2) {
        bw.step2(zero, zero, y0, y1);
        storeF2(f + 2 * (m - 1 - k), y0 + loadF2(tailSave + 2 * k));
        storeF2(f + 2 * (m - 2 - k), y1 + loadF2(tailSave + 2 * k + 2));
    }
    for (; k < m; ++k)
        storeF2(f + 2 * (m - 1 - k), bw.step(zero) + loadF2(tailSave + 2 * k));

    // Forward pass, fused with the delay of the low band and the subtraction
    // from the delayed input.
    float* __restrict low = job.low;
    float* __restrict lowTail = job.lowTail;
    float* __restrict rest = job.rest;
    const float* __restrict restTail = job.restTail;
    int j = 0;
    for (; j < m; ++j) {
        const F2 y = fw.step(loadF2(f + 2 * j));
        storeF2(rest + 2 * j, loadF2(restTail + 2 * j) - y);
        if (j < n - d)
            storeF2(low + 2 * (j + d), y);
        else
            storeF2(lowTail + 2 * (j - (n - d)), y);
    }
    const int split = std::max(m, n - d);
    for (; j + 2 <= split; j += 2) {
        fw.step2(loadF2(f + 2 * j), loadF2(f + 2 * j + 2), y0, y1);
        storeF2(rest + 2 * j, loadF2(x + 2 * (j - m)) - y0);
        storeF2(rest + 2 * j + 2, loadF2(x + 2 * (j - m) + 2) - y1);
        storeF2(low + 2 * (j + d), y0);
        storeF2(low + 2 * (j + d) + 2, y1);
    }
    for (; j < split; ++j) {
        const F2 y = fw.step(loadF2(f + 2 * j));
        storeF2(rest + 2 * j, loadF2(x + 2 * (j - m)) - y);
        storeF2(low + 2 * (j + d), y);
    }
    for (; j + 2 <= n; j += 2) {
        fw.step2(loadF2(f + 2 * j), loadF2(f + 2 * j + 2), y0, y1);
        storeF2(rest + 2 * j, loadF2(x + 2 * (j - m)) - y0);
        storeF2(rest + 2 * j + 2, loadF2(x + 2 * (j - m) + 2) - y1);
        storeF2(lowTail + 2 * (j - (n - d)), y0);
        storeF2(lowTail + 2 * (j - (n - d)) + 2, y1);
    }
    for (; j < n; ++j) {
        const F2 y = fw.step(loadF2(f + 2 * j));
        storeF2(rest + 2 * j, loadF2(x + 2 * (j - m)) - y);
        storeF2(lowTail + 2 * (j - (n - d)), y);
    }
    backward = bw;
    forward = fw;
}

template <int S>
void splitPortable(StereoCascade<S>& bw, StereoCascade<S>& fw, const SplitJob& job)
{
    splitKernel<S>(bw, fw, job);
}

#if defined(__x86_64__)
// The same code in VEX encoding (three-operand forms, no FMA: the rounding
// stays that of the SSE2 and portable paths).
template <int S>
__attribute__((target("avx"), flatten)) void splitAvx(StereoCascade<S>& bw, StereoCascade<S>& fw,
                                                      const SplitJob& job)
{
    splitKernel<S>(bw, fw, job);
}

// Static initialisation may run before the compiler's own CPU detection.
const bool hasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

#endif

bool avxAllowed = true;

} // namespace

LinearPhaseIIR::LinearPhaseIIR(int numChannels, int rate, int n, int m, float hz, int maxOrder)
    : channels(std::clamp(numChannels, 1, 2)), order(maxOrder), blockLength(n > 0 ? n : 1), sampleRate(rate),
      designer(std::make_unique<IirDesign>())
{
    tailLength = std::clamp(m == -1 ? static_cast<int>(blockLength * 0.5) : m, 0, blockLength);
    reversedIn.assign(blockLength + tailLength, 0.0f);
    backwardOut.assign(blockLength + tailLength, 0.0f);
    frames.assign(2 * blockLength, 0.0f);
    tailSave.assign(2 * tailLength + 1, 0.0f);
    tailNext.assign(2 * tailLength + 1, 0.0f);
    const IirCoefficients& result =
        designer->design(sampleRate, kPassRippleDb, kStopAttenDb, hz, hz + kTransitionHz, order);
    for (int c = 0; c < channels; ++c) {
        backwardFilters[c] = std::make_unique<IirFilter>(result);
        forwardFilters[c] = std::make_unique<IirFilter>(result);
    }
    clear();
}

LinearPhaseIIR::~LinearPhaseIIR() = default;

void LinearPhaseIIR::useAvx(bool on) { avxAllowed = on; }

void LinearPhaseIIR::clear()
{
    std::fill(reversedIn.begin(), reversedIn.end(), 0.0f);
    std::fill(backwardOut.begin(), backwardOut.end(), 0.0f);
    std::fill(frames.begin(), frames.end(), 0.0f);
    std::fill(tailSave.begin(), tailSave.end(), 0.0f);
    std::fill(tailNext.begin(), tailNext.end(), 0.0f);
    for (int c = 0; c < channels; ++c) {
        backwardFilters[c]->clear();
        forwardFilters[c]->clear();
    }
}

void LinearPhaseIIR::redesign(int hz)
{
    const IirCoefficients& result =
        designer->design(sampleRate, kPassRippleDb, kStopAttenDb, hz, hz + kTransitionHz, order);
    for (int c = 0; c < channels; ++c) {
        backwardFilters[c]->setCoefficients(result);
        forwardFilters[c]->setCoefficients(result);
    }
}

bool LinearPhaseIIR::isFinite() const
{
    for (int c = 0; c < channels; ++c)
        for (const IirFilter* f : {backwardFilters[c].get(), forwardFilters[c].get()})
            for (int s = 0; s < f->getSectionCount(); ++s) {
                double st[4];
                f->section(s).getState(st);
                if (!std::isfinite(st[0] + st[1] + st[2] + st[3]))
                    return false;
            }
    return true;
}

void LinearPhaseIIR::process(float** in, float** out)
{
    const int n = blockLength;
    const int m = tailLength;
    for (int c = 0; c < channels; ++c) {
        for (int k = 0; k < n; ++k)
            reversedIn[k] = in[c][n - 1 - k];
        std::fill(reversedIn.begin() + n, reversedIn.end(), 0.0f);
        backwardFilters[c]->filter(reversedIn.data(), backwardOut.data(), n + m);
        for (int k = 0; k < m; ++k)
            backwardOut[n + k] += tailSave[2 * k + c];
        for (int k = 0; k < m; ++k)
            tailSave[2 * k + c] = backwardOut[k];
        std::reverse(backwardOut.begin(), backwardOut.end());
        forwardFilters[c]->filter(backwardOut.data(), out[c], n);
    }
}

void LinearPhaseIIR::splitFrames(const float* x, float* low, float* lowTail, int lowDelay, float* rest,
                                 float* restTail)
{
    static_assert(kMaxIirSections == 2, "a cascade instance per section count");
    switch (backwardFilters[0]->getSectionCount()) {
    case 0:
        splitWith<0>(x, low, lowTail, lowDelay, rest, restTail);
        break;
    case 1:
        splitWith<1>(x, low, lowTail, lowDelay, rest, restTail);
        break;
    default:
        splitWith<2>(x, low, lowTail, lowDelay, rest, restTail);
        break;
    }
}

template <int S>
void LinearPhaseIIR::splitWith(const float* x, float* low, float* lowTail, int lowDelay, float* rest,
                               float* restTail)
{
    IirFilter* rightBw = channels > 1 ? backwardFilters[1].get() : nullptr;
    IirFilter* rightFw = channels > 1 ? forwardFilters[1].get() : nullptr;
    StereoCascade<S> bw(*backwardFilters[0], rightBw);
    StereoCascade<S> fw(*forwardFilters[0], rightFw);
    const int d = std::clamp(lowDelay, 0, blockLength);
    if (d > 0)
        std::memcpy(low, lowTail, sizeof(float) * 2 * d);
    const SplitJob job{
        x,           low,        lowTail, rest, restTail, frames.data(), tailSave.data(), tailNext.data(),
        blockLength, tailLength, d};
#if defined(__x86_64__)
    if (hasAvx && avxAllowed) {
        splitAvx<S>(bw, fw, job);
    } else
#endif
    {
        splitPortable<S>(bw, fw, job);
    }
    bw.save(*backwardFilters[0], rightBw);
    fw.save(*forwardFilters[0], rightFw);
    tailSave.swap(tailNext);
    if (tailLength > 0)
        std::memcpy(restTail, x + 2 * (blockLength - tailLength), sizeof(float) * 2 * tailLength);
}
