#pragma once

#include "dsp/APTrisectAlgo.h"
#include "tests/support/TestSignals.h"

#include <cmath>

namespace benchsig {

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

// The lower crossover before block k: one sweep between 100 and 800 Hz, up
// and down, every 2 s (across one of the designer's jumps).
inline void dragLowerCrossover(APTrisectAlgo& a, long k, int block, int rate)
{
    a.setCrossoverLog2(
        static_cast<float>(std::log2(100.0) + 1.5 + 1.5 * std::sin(3.14159265 * k * block / rate)), 1);
}

} // namespace benchsig
