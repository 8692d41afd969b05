#pragma once

#include "dsp/IirDesign.h"
#include "dsp/IirSection.h"

#include <memory>
#include <vector>

// Runs a design as a cascade of second-order sections on one channel.
class IirFilter {
public:
    explicit IirFilter(const IirCoefficients& result);

    // Takes a new design; the section histories survive. May allocate when the
    // new design has more sections than any before.
    void setCoefficients(const IirCoefficients& result);
    // In place allowed.
    void filter(const float* in, float* out, int count);
    void clear();

    int getSectionCount() const { return sectionCount; }
    double getGain() const { return gain; }
    IirSection& section(int i) { return *sections[i]; }
    const IirSection& section(int i) const { return *sections[i]; }

private:
    double gain = 1.0;
    int sectionCount = 0;
    std::vector<std::unique_ptr<IirSection>> sections;
};
