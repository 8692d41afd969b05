#pragma once
// Stereo signals and the check every path that only delays must pass: the
// output against the input delayed by the latency.

#include <cmath>
#include <vector>

namespace testsig {

struct Stereo {
    std::vector<float> l, r;
    int size() const { return static_cast<int>(l.size()); }
};

// x delayed by `delay` samples (zeros before), as long as x.
inline std::vector<float> delayed(const std::vector<float>& x, int delay)
{
    std::vector<float> out(x.size(), 0.0f);
    for (std::size_t i = static_cast<std::size_t>(delay); i < x.size(); ++i)
        out[i] = x[i - static_cast<std::size_t>(delay)];
    return out;
}

// The largest difference between an output and the input delayed by `delay`
// samples (zeros before), from sample `from` on, and the first sample where
// it is that large; a sample that is not a number differs by infinity.
struct DelayedError {
    double largest = 0.0;
    int at = -1; // -1: the output is the delayed input exactly
};

inline DelayedError delayedError(const std::vector<float>& in, const std::vector<float>& out, int delay,
                                 int from = 0)
{
    DelayedError e;
    for (int i = from; i < static_cast<int>(out.size()); ++i) {
        const double expected = i < delay ? 0.0 : in[static_cast<std::size_t>(i - delay)];
        const double d = out[static_cast<std::size_t>(i)] - expected;
        const double size = std::isnan(d) ? HUGE_VAL : std::fabs(d);
        if (size > e.largest) {
            e.largest = size;
            e.at = i;
        }
    }
    return e;
}

// Both channels: the larger of the two.
inline DelayedError delayedError(const Stereo& in, const Stereo& out, int delay, int from = 0)
{
    const DelayedError l = delayedError(in.l, out.l, delay, from);
    const DelayedError r = delayedError(in.r, out.r, delay, from);
    return r.largest > l.largest ? r : l;
}

} // namespace testsig
