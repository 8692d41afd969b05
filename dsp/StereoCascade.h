#pragma once

#include "dsp/IirDesign.h"
#include "dsp/StereoVector.h"

// One design's cascade of sections run on a stereo pair in double precision,
// left and right in the two lanes: the gain, then per section in transposed
// direct form II (two state values, no moves between samples)
//   y = x + s1,  s1 = b1 x - a1 y + s2,  s2 = b2 x - a2 y.
// The coefficients can glide to another design of as many sections over a
// number of samples, linearly in each coefficient; every filter on the way is
// stable, since the stable region of (a1, a2) is convex. Allocates nothing.
class StereoCascade {
public:
    struct Coefficients {
        int sections = 0;
        double gain = 1.0;
        double b1[kMaxIirSections] = {}, b2[kMaxIirSections] = {};
        double a1[kMaxIirSections] = {}, a2[kMaxIirSections] = {};

        static Coefficients of(const IirCoefficients& design);
    };

    // At once; the state is kept.
    void setDesign(const IirCoefficients& design);
    // Over `samples` samples from the coefficients in force; at once when the
    // section counts differ.
    void glideTo(const IirCoefficients& design, int samples);
    void clear();
    // In place, `count` stereo pairs; or, with `frames`, the result as
    // interleaved float frames there instead.
    void process(stereo::v2d* io, int count, float* frames = nullptr);
    bool gliding() const { return glideLeft > 0; }
    const Coefficients& coefficients() const { return now; }

    // The impulse response of `c` run backwards over `frames` interleaved
    // stereo frames from rest: out[m] = sum over i >= m of h[i - m] x[i].
    static void runBackwards(const Coefficients& c, const float* frames, int count, stereo::v2d* out);

private:
    Coefficients now;
    Coefficients target; // where a glide ends
    Coefficients delta;  // per sample while gliding
    int glideLeft = 0;
    stereo::v2d s1[kMaxIirSections] = {}, s2[kMaxIirSections] = {};
};
