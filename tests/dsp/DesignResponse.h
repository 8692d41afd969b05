#pragma once

// A design run forwards from rest in double precision, direct form I: the
// plain definition the tests compare the crossovers' faster forms with.

#include "dsp/IirDesign.h"

#include <vector>

namespace testsig {

inline std::vector<double> runDesign(const IirCoefficients& d, const std::vector<double>& x)
{
    std::vector<double> y(x.size());
    double x1[kMaxIirSections] = {}, x2[kMaxIirSections] = {}, y1[kMaxIirSections] = {},
           y2[kMaxIirSections] = {};
    for (std::size_t i = 0; i < x.size(); ++i) {
        double v = x[i] * d.gain();
        for (int s = 0; s < d.sectionCount(); ++s) {
            const double out = v + d.b1(s) * x1[s] + d.b2(s) * x2[s] - d.a1(s) * y1[s] - d.a2(s) * y2[s];
            x2[s] = x1[s];
            x1[s] = v;
            y2[s] = y1[s];
            y1[s] = out;
            v = out;
        }
        y[i] = v;
    }
    return y;
}

inline std::vector<double> impulseResponse(const IirCoefficients& d, int n)
{
    std::vector<double> impulse(n, 0.0);
    impulse[0] = 1.0;
    return runDesign(d, impulse);
}

} // namespace testsig
