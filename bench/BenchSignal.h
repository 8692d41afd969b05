#pragma once

#include "dsp/APTrisectAlgo.h"
#include "tests/support/TestSignals.h"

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

} // namespace benchsig
