#pragma once

#include "dsp/IirDesign.h"
#include "dsp/IirSection.h"

#include <array>

// Runs a design as a cascade of second-order sections on one channel. The
// sections live in place, as many as the largest design takes: a new design
// allocates nothing.
class IirFilter {
public:
    explicit IirFilter(const IirCoefficients& result);

    // Takes a new design (at most kMaxIirSections of its sections); the
    // section histories survive.
    void setCoefficients(const IirCoefficients& result);
    // In place allowed.
    void filter(const float* in, float* out, int count);
    void clear();

    int getSectionCount() const { return sectionCount; }
    double getGain() const { return gain; }
    IirSection& section(int i) { return sections[i]; }
    const IirSection& section(int i) const { return sections[i]; }

private:
    double gain = 1.0;
    int sectionCount = 0;
    std::array<IirSection, kMaxIirSections> sections;
};
