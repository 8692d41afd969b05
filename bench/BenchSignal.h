#pragma once

#include "dsp/APTrisectAlgo.h"

#include <cstdint>
#include <vector>

namespace benchsig {

enum class Signal { loud, silent };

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

// Settings under which every band of loud noise is compressing.
inline void compressEveryBand(APTrisectAlgo& a)
{
    for (int b = 0; b < 3; ++b) {
        a.setBandThreshold(-50.0f, b);
        a.setBandRatio(4.0f, b);
        a.setBandAttack(1.0f, b);
        a.setBandRelease(100.0f, b);
    }
}

} // namespace benchsig
