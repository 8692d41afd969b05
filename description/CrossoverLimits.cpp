/*
 * Limits one crossover frequency against its neighbour and the ceilings, in normalized units or,
 * for typed hertz, in octaves (log2 of the frequency).
 */
#include "description/CrossoverLimits.h"

#include <algorithm>
#include <cmath>

float CrossoverLimits::highestOctaves(float sampleRate) { return std::log2(highestHz(sampleRate)); }

float CrossoverLimits::upperMaxOctaves() { return std::log2(kUpperMaxHz); }

float CrossoverLimits::lowestUpperOctaves() { return std::log2(kLowestUpperHz); }

float CrossoverLimits::clampNormalized(int which, float value, float other, float ceiling, float upperFloor)
{
    if (which == 1)
        return std::min(std::min(value, other - kSpacingNormalized), ceiling);
    // The floor is applied last, so it wins over both spacing and ceiling.
    return std::max(std::min(std::max(value, other + kSpacingNormalized), ceiling), upperFloor);
}

float CrossoverLimits::clampTyped(int which, float hz, float other, float sampleRate)
{
    if (which == 1)
        return std::min(std::log2(std::min(hz, highestHz(sampleRate))), other - kSpacingOctaves);
    // Spacing is added last, so a high neighbour can lift the result above the hertz caps.
    return std::max(std::log2(std::min({hz, highestHz(sampleRate), kUpperMaxHz})), other + kSpacingOctaves);
}
