#include "dsp/LinearPhaseIIR.h"

#include "dsp/StereoVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// One block's run of a cascade of S sections on both lanes, the arithmetic
// of IirFilter::filter: float gain, then per section
//   y = x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (b0 is always 1)
// in double, rounded to float between sections. The coefficients are read
// from the lanes; the state is copied here, where the compiler keeps it in
// registers (the sample stores cannot alias a local), and written back at
// the end of the block.
template <int S, class Lanes>
struct CascadeRun {
    const Lanes& c;
    typename Lanes::State st;

    explicit CascadeRun(const Lanes& lanes) : c(lanes), st(lanes.state) {}

    // The state back into the lanes with the end-of-call flush of
    // IirSection::process: feedback values below kFlushLevel become zero (a
    // NaN stays).
    void finish(Lanes& lanes)
    {
        const stereo::D2 level = stereo::pairD2(IirSection::kFlushLevel, IirSection::kFlushLevel);
        for (int s = 0; s < S; ++s) {
            st.y1[s] = stereo::zeroBelow(st.y1[s], level);
            st.y2[s] = stereo::zeroBelow(st.y2[s], level);
        }
        lanes.state = st;
    }

    inline stereo::F2 step(stereo::F2 in)
    {
        if constexpr (S == 0) {
            return in * c.gain;
        } else {
            stereo::D2 x = stereo::toDouble(in * c.gain);
            stereo::D2 y = x;
            for (int s = 0; s < S; ++s) {
                y = x + c.b1[s] * st.x1[s] + c.b2[s] * st.x2[s] - c.a1[s] * st.y1[s] - c.a2[s] * st.y2[s];
                st.x2[s] = st.x1[s];
                st.x1[s] = x;
                st.y2[s] = st.y1[s];
                st.y1[s] = y;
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
            out0 = in0 * c.gain;
            out1 = in1 * c.gain;
        } else {
            stereo::D2 u = stereo::toDouble(in0 * c.gain);
            stereo::D2 v = stereo::toDouble(in1 * c.gain);
            for (int s = 0; s < S; ++s) {
                const stereo::D2 yu =
                    u + c.b1[s] * st.x1[s] + c.b2[s] * st.x2[s] - c.a1[s] * st.y1[s] - c.a2[s] * st.y2[s];
                const stereo::D2 yv =
                    v + c.b1[s] * u + c.b2[s] * st.x1[s] - c.a1[s] * yu - c.a2[s] * st.y1[s];
                st.x2[s] = u;
                st.x1[s] = v;
                st.y2[s] = yu;
                st.y1[s] = yv;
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

// A filter pair into the lanes of a cascade: the left filter's coefficients,
// both filters' state (zero in the right lane without a right filter).
template <class Lanes>
void loadCascade(Lanes& lanes, const IirFilter& left, const IirFilter* right)
{
    const float g = static_cast<float>(left.getGain());
    lanes.gain = stereo::pairF2(g, g);
    for (int s = 0; s < left.getSectionCount(); ++s) {
        const double* b = left.section(s).numerator();
        const double* a = left.section(s).denominator();
        lanes.b1[s] = stereo::pairD2(b[1], b[1]);
        lanes.b2[s] = stereo::pairD2(b[2], b[2]);
        lanes.a1[s] = stereo::pairD2(a[0], a[0]);
        lanes.a2[s] = stereo::pairD2(a[1], a[1]);
        double l[4], r[4] = {0, 0, 0, 0};
        left.section(s).getState(l);
        if (right)
            right->section(s).getState(r);
        lanes.state.x1[s] = stereo::pairD2(l[0], r[0]);
        lanes.state.x2[s] = stereo::pairD2(l[1], r[1]);
        lanes.state.y1[s] = stereo::pairD2(l[2], r[2]);
        lanes.state.y2[s] = stereo::pairD2(l[3], r[3]);
    }
}

// The lanes' state back into the filter pair.
template <class Lanes>
void storeCascade(const Lanes& lanes, IirFilter& left, IirFilter* right)
{
    for (int s = 0; s < left.getSectionCount(); ++s) {
        double x1[2], x2[2], y1[2], y2[2];
        std::memcpy(x1, &lanes.state.x1[s], sizeof x1);
        std::memcpy(x2, &lanes.state.x2[s], sizeof x2);
        std::memcpy(y1, &lanes.state.y1[s], sizeof y1);
        std::memcpy(y2, &lanes.state.y2[s], sizeof y2);
        const double l[4] = {x1[0], x2[0], y1[0], y2[0]};
        left.section(s).setState(l);
        if (right) {
            const double r[4] = {x1[1], x2[1], y1[1], y2[1]};
            right->section(s).setState(r);
        }
    }
}

// Per lane the sum isFinite() takes of each section's state: NaN in a lane
// exactly when one of its sums is not finite.
template <int S, class Lanes>
inline stereo::D2 stateCheck(const Lanes& lanes)
{
    stereo::D2 any = stereo::zeroD2();
    for (int s = 0; s < S; ++s) {
        const stereo::D2 sum = lanes.state.x1[s] + lanes.state.x2[s] + lanes.state.y1[s] + lanes.state.y2[s];
        // sum - sum is 0 for a finite sum and NaN otherwise.
        any = any + (sum - sum);
    }
    return any;
}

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
// the zero-input part completes the previous block's end.
template <int S, class Lanes>
inline void backwardPass(Lanes& lanes, const SplitJob& job)
{
    using stereo::F2;
    using stereo::loadF2;
    using stereo::storeF2;
    CascadeRun<S, Lanes> bw(lanes);
    const int n = job.n, m = job.m;
    const float* __restrict x = job.x;
    float* __restrict f = job.frames;
    float* __restrict tailNext = job.tailNext;
    const float* __restrict tailSave = job.tailSave;
    F2 y0, y1;
    // Input index n - 1 - k.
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
    bw.finish(lanes);
}

// Forward pass over the backward results, fused with the delay of the low
// band and the subtraction from the delayed input.
template <int S, class Lanes>
inline void forwardPass(Lanes& lanes, const SplitJob& job)
{
    using stereo::F2;
    using stereo::loadF2;
    using stereo::storeF2;
    CascadeRun<S, Lanes> fw(lanes);
    const int n = job.n, m = job.m, d = job.d;
    const float* __restrict x = job.x;
    const float* __restrict f = job.frames;
    float* __restrict low = job.low;
    float* __restrict lowTail = job.lowTail;
    float* __restrict rest = job.rest;
    const float* __restrict restTail = job.restTail;
    F2 y0, y1;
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
    fw.finish(lanes);
}

template <int S, class Lanes>
inline void splitKernel(Lanes& backward, Lanes& forward, const SplitJob& job)
{
    backwardPass<S>(backward, job);
    forwardPass<S>(forward, job);
}

template <int S, class Lanes>
void splitPortable(Lanes& bw, Lanes& fw, const SplitJob& job)
{
    splitKernel<S>(bw, fw, job);
}

#if defined(__x86_64__)
// The same code in VEX encoding (three-operand forms, no FMA: the rounding
// stays that of the SSE2 and portable paths).
template <int S, class Lanes>
__attribute__((target("avx"), flatten)) void splitAvx(Lanes& bw, Lanes& fw, const SplitJob& job)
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
    lanesCurrent = false;
}

void LinearPhaseIIR::redesign(int hz)
{
    settleFilters();
    const IirCoefficients& result =
        designer->design(sampleRate, kPassRippleDb, kStopAttenDb, hz, hz + kTransitionHz, order);
    for (int c = 0; c < channels; ++c) {
        backwardFilters[c]->setCoefficients(result);
        forwardFilters[c]->setCoefficients(result);
    }
}

IirFilter& LinearPhaseIIR::backwardFilter(int c)
{
    settleFilters();
    return *backwardFilters[c];
}

IirFilter& LinearPhaseIIR::forwardFilter(int c)
{
    settleFilters();
    return *forwardFilters[c];
}

bool LinearPhaseIIR::isFinite() const
{
    if (lanesCurrent) {
        stereo::D2 any;
        switch (backwardFilters[0]->getSectionCount()) {
        case 0:
            return true;
        case 1:
            any = stateCheck<1>(backwardLanes) + stateCheck<1>(forwardLanes);
            break;
        default:
            any = stateCheck<2>(backwardLanes) + stateCheck<2>(forwardLanes);
            break;
        }
        return (stereo::nanLanes(any) & (channels > 1 ? 3 : 1)) == 0;
    }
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

void LinearPhaseIIR::loadLanes()
{
    IirFilter* const rightBw = channels > 1 ? backwardFilters[1].get() : nullptr;
    IirFilter* const rightFw = channels > 1 ? forwardFilters[1].get() : nullptr;
    loadCascade(backwardLanes, *backwardFilters[0], rightBw);
    loadCascade(forwardLanes, *forwardFilters[0], rightFw);
    lanesCurrent = true;
}

void LinearPhaseIIR::settleFilters()
{
    if (!lanesCurrent)
        return;
    IirFilter* const rightBw = channels > 1 ? backwardFilters[1].get() : nullptr;
    IirFilter* const rightFw = channels > 1 ? forwardFilters[1].get() : nullptr;
    storeCascade(backwardLanes, *backwardFilters[0], rightBw);
    storeCascade(forwardLanes, *forwardFilters[0], rightFw);
    lanesCurrent = false;
}

void LinearPhaseIIR::process(float** in, float** out)
{
    settleFilters();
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
    if (!lanesCurrent)
        loadLanes();
    const int d = std::clamp(lowDelay, 0, blockLength);
    if (d > 0)
        std::memcpy(low, lowTail, sizeof(float) * 2 * d);
    const SplitJob job{
        x,           low,        lowTail, rest, restTail, frames.data(), tailSave.data(), tailNext.data(),
        blockLength, tailLength, d};
#if defined(__x86_64__)
    if (hasAvx && avxAllowed) {
        splitAvx<S>(backwardLanes, forwardLanes, job);
    } else
#endif
    {
        splitPortable<S>(backwardLanes, forwardLanes, job);
    }
    tailSave.swap(tailNext);
    if (tailLength > 0)
        std::memcpy(restTail, x + 2 * (blockLength - tailLength), sizeof(float) * 2 * tailLength);
}
