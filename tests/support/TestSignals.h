#pragma once
// Signals for the dsp tests and the benchmarks: repeatable noise, sines and
// their levels.

#include <cmath>
#include <cstdint>
#include <vector>

namespace testsig {

// Repeatable white noise in [-amplitude, amplitude).
inline std::vector<float> noise(int n, float amplitude, uint32_t seed)
{
    std::vector<float> v(n);
    uint32_t s = seed * 2654435761u + 1u;
    for (auto& x : v) {
        s = s * 1664525u + 1013904223u;
        x = amplitude * (static_cast<float>(s >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

inline std::vector<float> sine(int n, double hz, double rate, float amplitude)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979 * hz * i / rate));
    return v;
}

inline double rms(const std::vector<float>& v, int from, int to)
{
    double s = 0;
    for (int i = from; i < to; ++i)
        s += static_cast<double>(v[i]) * v[i];
    return std::sqrt(s / (to - from));
}

inline double db(double x) { return 20.0 * std::log10(x); }

} // namespace testsig
