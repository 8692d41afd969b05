#include "dsp/LinearPhaseIIR.h"

#include "dsp/StereoVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using stereo::v2d;
using stereo::v2f;

namespace {

// Cascade of S sections for both lanes at once, the same arithmetic as
// IirFilter::filter: float gain, then per section
//   y = x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (b0 is always 1)
// in double, rounded to float between sections.
template <int S>
struct StereoCascade {
    v2f gain;
    v2d b1[S ? S : 1], b2[S ? S : 1], a1[S ? S : 1], a2[S ? S : 1];
    v2d x1[S ? S : 1], x2[S ? S : 1], y1[S ? S : 1], y2[S ? S : 1];

    StereoCascade(IirFilter& left, IirFilter* right)
    {
        const float g = static_cast<float>(left.getGain());
        gain = v2f{g, g};
        for (int s = 0; s < S; ++s) {
            const double* b = left.section(s).numerator();
            const double* a = left.section(s).denominator();
            b1[s] = stereo::splat(b[1]);
            b2[s] = stereo::splat(b[2]);
            a1[s] = stereo::splat(a[0]);
            a2[s] = stereo::splat(a[1]);
            double l[4], r[4] = {0, 0, 0, 0};
            left.section(s).getState(l);
            if (right)
                right->section(s).getState(r);
            x1[s] = v2d{l[0], r[0]};
            x2[s] = v2d{l[1], r[1]};
            y1[s] = v2d{l[2], r[2]};
            y2[s] = v2d{l[3], r[3]};
        }
    }

    // Stores the state back with the end-of-call flush of the feedback values.
    void save(IirFilter& left, IirFilter* right)
    {
        const v2d limit = stereo::splat(IirSection::kFlushLevel);
        for (int s = 0; s < S; ++s) {
            const v2d m1 = y1[s] < 0 ? -y1[s] : y1[s];
            const v2d m2 = y2[s] < 0 ? -y2[s] : y2[s];
            const v2d f1 = m1 < limit ? v2d{0, 0} : y1[s];
            const v2d f2 = m2 < limit ? v2d{0, 0} : y2[s];
            const double l[4] = {x1[s][0], x2[s][0], f1[0], f2[0]};
            const double r[4] = {x1[s][1], x2[s][1], f1[1], f2[1]};
            left.section(s).setState(l);
            if (right)
                right->section(s).setState(r);
        }
    }

    inline v2f step(v2f in)
    {
        if constexpr (S == 0) {
            return in * gain;
        } else {
            v2d x = stereo::widen(in * gain);
            v2d y = x;
            for (int s = 0; s < S; ++s) {
                y = x + b1[s] * x1[s] + b2[s] * x2[s] - a1[s] * y1[s] - a2[s] * y2[s];
                x2[s] = x1[s];
                x1[s] = x;
                y2[s] = y1[s];
                y1[s] = y;
                if (s + 1 < S)
                    x = stereo::widen(stereo::narrow(y));
            }
            return stereo::narrow(y);
        }
    }
};

} // namespace

LinearPhaseIIR::LinearPhaseIIR(int numChannels, int rate, int n, int m, float hz, int maxOrder)
    : channels(std::clamp(numChannels, 1, 2)), order(maxOrder), blockLength(n > 0 ? n : 1),
      sampleRate(rate), designer(std::make_unique<IirDesign>())
{
    tailLength = std::clamp(m == -1 ? static_cast<int>(blockLength * 0.5) : m, 0, blockLength);
    reversedIn.assign(blockLength + tailLength, 0.0f);
    backwardOut.assign(blockLength + tailLength, 0.0f);
    frames.assign(2 * blockLength, 0.0f);
    tailSave.assign(2 * tailLength + 1, 0.0f);
    tailNext.assign(2 * tailLength + 1, 0.0f);
    const IirCoefficients& result = designer->design(sampleRate, -0.3, -30.0, hz, hz + 300.0f, order);
    for (int c = 0; c < channels; ++c) {
        backwardFilters[c] = std::make_unique<IirFilter>(result);
        forwardFilters[c] = std::make_unique<IirFilter>(result);
    }
    clear();
}

LinearPhaseIIR::~LinearPhaseIIR() = default;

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
    const IirCoefficients& result = designer->design(sampleRate, -0.3, -30.0, hz, hz + 300, order);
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
    switch (backwardFilters[0]->getSectionCount()) {
    case 0: splitWith<0>(x, low, lowTail, lowDelay, rest, restTail); break;
    case 1: splitWith<1>(x, low, lowTail, lowDelay, rest, restTail); break;
    default: splitWith<2>(x, low, lowTail, lowDelay, rest, restTail); break;
    }
}

template <int S>
void LinearPhaseIIR::splitWith(const float* x, float* low, float* lowTail, int lowDelay, float* rest,
                               float* restTail)
{
    const int n = blockLength;
    const int m = tailLength;
    IirFilter* right = channels > 1 ? backwardFilters[1].get() : nullptr;
    float* f = frames.data();

    // Backward pass over the reversed block and M zeros; the results land in
    // forward time order. The first M belong to this block's end and wait for
    // the next block; the zero-input part completes the previous block's end.
    {
        StereoCascade<S> bw(*backwardFilters[0], right);
        for (int k = 0; k < m; ++k)
            stereo::store(tailNext.data() + 2 * k, bw.step(stereo::load(x + 2 * (n - 1 - k))));
        for (int k = m; k < n; ++k)
            stereo::store(f + 2 * (n + m - 1 - k), bw.step(stereo::load(x + 2 * (n - 1 - k))));
        const v2f zero = {0.0f, 0.0f};
        for (int k = 0; k < m; ++k)
            stereo::store(f + 2 * (m - 1 - k), bw.step(zero) + stereo::load(tailSave.data() + 2 * k));
        bw.save(*backwardFilters[0], right);
        tailSave.swap(tailNext);
    }

    // Forward pass, fused with the delay of the low band and the subtraction
    // from the delayed input.
    right = channels > 1 ? forwardFilters[1].get() : nullptr;
    StereoCascade<S> fw(*forwardFilters[0], right);
    const int d = std::clamp(lowDelay, 0, n);
    if (d > 0)
        std::memcpy(low, lowTail, sizeof(float) * 2 * d);
    int j = 0;
    for (; j < m; ++j) {
        const v2f y = fw.step(stereo::load(f + 2 * j));
        stereo::store(rest + 2 * j, stereo::load(restTail + 2 * j) - y);
        if (j < n - d)
            stereo::store(low + 2 * (j + d), y);
        else
            stereo::store(lowTail + 2 * (j - (n - d)), y);
    }
    const int split = std::max(m, n - d);
    for (; j < split; ++j) {
        const v2f y = fw.step(stereo::load(f + 2 * j));
        stereo::store(rest + 2 * j, stereo::load(x + 2 * (j - m)) - y);
        stereo::store(low + 2 * (j + d), y);
    }
    for (; j < n; ++j) {
        const v2f y = fw.step(stereo::load(f + 2 * j));
        stereo::store(rest + 2 * j, stereo::load(x + 2 * (j - m)) - y);
        stereo::store(lowTail + 2 * (j - (n - d)), y);
    }
    fw.save(*forwardFilters[0], right);
    if (m > 0)
        std::memcpy(restTail, x + 2 * (n - m), sizeof(float) * 2 * m);
}
