/*
 * Applies the design's overall gain once while copying input to output, then runs the active
 * sections over that output in place, which is why in and out may be the same buffer.
 */
#include "dsp/IirFilter.h"

#include <algorithm>

IirFilter::IirFilter(const IirCoefficients& result) { setCoefficients(result); }

void IirFilter::setCoefficients(const IirCoefficients& result)
{
    gain = result.gain();
    // Sections beyond the new count keep their old coefficients and history; filter() skips them.
    sectionCount = std::clamp(result.sectionCount(), 0, kMaxIirSections);
    for (int i = 0; i < sectionCount; ++i) {
        const double num[3] = {1.0, result.b1(i), result.b2(i)};
        const double den[2] = {result.a1(i), result.a2(i)};
        sections[i].setNumerator(num);
        sections[i].setDenominator(den);
    }
}

void IirFilter::filter(const float* in, float* out, int count)
{
    const float g = static_cast<float>(gain);
    for (int i = 0; i < count; ++i)
        out[i] = g * in[i];
    for (int s = 0; s < sectionCount; ++s)
        sections[s].process(out, out, count);
}

void IirFilter::clear()
{
    for (IirSection& s : sections)
        s.clear();
}
