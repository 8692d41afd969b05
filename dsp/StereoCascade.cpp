/*
 * Runs the cascade with its section count and its gliding fixed at compile time. process() splits
 * a call into a gliding part and a steady part, and each goes through run() and runAny() to a Run
 * object. That object copies coefficients and state into locals, filters the samples, and has its
 * state copied back at the end. A gliding run also writes its coefficients back to now, so the
 * next call or a new glide continues from the values reached. runBackwards() uses the same step
 * but starts from rest and keeps nothing.
 */
#include "dsp/StereoCascade.h"

#include "dsp/VexEncoding.h"

#include <algorithm>

using stereo::v2d;

namespace {

inline v2d pairAt(const float* frames, int i) { return v2d{frames[2 * i], frames[2 * i + 1]}; }

// The cascade's coefficients (in both lanes) and state held in locals over
// one run, so that they stay in registers; Glide adds delta to every
// coefficient after each sample.
template <int S, bool Glide>
struct Run {
    // Keeps the arrays at a legal length when there are no sections; their single element is then
    // never used.
    static constexpr int N = S > 0 ? S : 1;
    v2d g, b1[N], b2[N], a1[N], a2[N];
    v2d dg, db1[N], db2[N], da1[N], da2[N];
    v2d s1[N], s2[N];

    Run(const StereoCascade::Coefficients& c, const StereoCascade::Coefficients& delta)
    {
        g = stereo::splat(c.gain);
        dg = stereo::splat(delta.gain);
        for (int s = 0; s < S; ++s) {
            b1[s] = stereo::splat(c.b1[s]);
            b2[s] = stereo::splat(c.b2[s]);
            a1[s] = stereo::splat(c.a1[s]);
            a2[s] = stereo::splat(c.a2[s]);
            db1[s] = stereo::splat(delta.b1[s]);
            db2[s] = stereo::splat(delta.b2[s]);
            da1[s] = stereo::splat(delta.a1[s]);
            da2[s] = stereo::splat(delta.a2[s]);
            // Starts from rest, which backwards() relies on; runInPlace() replaces these zeros
            // with the kept state.
            s1[s] = s2[s] = v2d{0.0, 0.0};
        }
    }

    void store(StereoCascade::Coefficients& c) const
    {
        // Both lanes carry the same coefficient, so lane 0 is enough.
        c.gain = g[0];
        for (int s = 0; s < S; ++s) {
            c.b1[s] = b1[s][0];
            c.b2[s] = b2[s][0];
            c.a1[s] = a1[s][0];
            c.a2[s] = a2[s][0];
        }
    }

    inline v2d step(v2d in)
    {
        v2d x = in * g;
        for (int s = 0; s < S; ++s) {
            const v2d y = x + s1[s];
            // s1 has to be updated first, because it needs the s2 of the previous sample.
            s1[s] = b1[s] * x - a1[s] * y + s2[s];
            s2[s] = b2[s] * x - a2[s] * y;
            x = y;
        }
        // Added after the output is formed, so the first sample still uses the old coefficients. A
        // gain going from 1 to 2 over 4 samples applies 1, 1.25, 1.5 and 1.75, and reaches 2 for
        // the sample after the glide.
        if constexpr (Glide) {
            g += dg;
            for (int s = 0; s < S; ++s) {
                b1[s] += db1[s];
                b2[s] += db2[s];
                a1[s] += da1[s];
                a2[s] += da2[s];
            }
        }
        return x;
    }
};

template <int S, bool Glide>
void runInPlace(StereoCascade::Coefficients& c, const StereoCascade::Coefficients& delta, v2d* s1, v2d* s2,
                v2d* io, int count, float* frames)
{
    Run<S, Glide> r(c, delta);
    for (int s = 0; s < S; ++s) {
        r.s1[s] = s1[s];
        r.s2[s] = s2[s];
    }
    // With frames given, io is only read and the result goes out as floats; otherwise the result
    // replaces io in double precision.
    if (frames)
        for (int i = 0; i < count; ++i)
            stereo::store(frames + 2 * i, stereo::narrow(r.step(io[i])));
    else
        for (int i = 0; i < count; ++i)
            io[i] = r.step(io[i]);
    for (int s = 0; s < S; ++s) {
        s1[s] = r.s1[s];
        s2[s] = r.s2[s];
    }
    if constexpr (Glide)
        r.store(c);
}

template <int S>
void backwards(const StereoCascade::Coefficients& c, const float* frames, int count, v2d* out)
{
    // The default delta has a gain of 1, not 0, which does no harm because a run without Glide
    // never adds it.
    Run<S, false> r(c, StereoCascade::Coefficients{});
    // Going from the last frame to the first makes out[m] depend on frame m and later ones only.
    // With no sections it is simply the gain times frame m.
    for (int m = count - 1; m >= 0; --m)
        out[m] = r.step(pairAt(frames, m));
}

template <bool Glide>
void runAny(StereoCascade::Coefficients& c, const StereoCascade::Coefficients& delta, v2d* s1, v2d* s2,
            v2d* io, int count, float* frames)
{
    // Turns the run-time section count into a template argument once per run, so the sample loop
    // has fixed bounds. The default case stands for two sections, the most that Coefficients::of()
    // lets through.
    switch (c.sections) {
    case 0:
        runInPlace<0, Glide>(c, delta, s1, s2, io, count, frames);
        break;
    case 1:
        runInPlace<1, Glide>(c, delta, s1, s2, io, count, frames);
        break;
    default:
        runInPlace<2, Glide>(c, delta, s1, s2, io, count, frames);
        break;
    }
}

template <bool Glide>
TRISECT_VEX_CLONE void runVex(StereoCascade::Coefficients& c, const StereoCascade::Coefficients& delta,
                              v2d* s1, v2d* s2, v2d* io, int count, float* frames)
{
    runAny<Glide>(c, delta, s1, s2, io, count, frames);
}

template <bool Glide>
void run(StereoCascade::Coefficients& c, const StereoCascade::Coefficients& delta, v2d* s1, v2d* s2, v2d* io,
         int count, float* frames)
{
    // Decided once per run, outside the sample loop; both branches take the same arguments and end
    // in runAny().
    if (vex::enabled())
        runVex<Glide>(c, delta, s1, s2, io, count, frames);
    else
        runAny<Glide>(c, delta, s1, s2, io, count, frames);
}

void backwardsAny(const StereoCascade::Coefficients& c, const float* frames, int count, v2d* out)
{
    switch (c.sections) {
    case 0:
        backwards<0>(c, frames, count, out);
        break;
    case 1:
        backwards<1>(c, frames, count, out);
        break;
    default:
        backwards<2>(c, frames, count, out);
        break;
    }
}

TRISECT_VEX_CLONE void backwardsVex(const StereoCascade::Coefficients& c, const float* frames, int count,
                                    v2d* out)
{
    backwardsAny(c, frames, count, out);
}

} // namespace

StereoCascade::Coefficients StereoCascade::Coefficients::of(const IirCoefficients& design)
{
    Coefficients c;
    c.sections = std::clamp(design.sectionCount(), 0, kMaxIirSections);
    c.gain = design.gain();
    for (int s = 0; s < c.sections; ++s) {
        c.b1[s] = design.b1(s);
        c.b2[s] = design.b2(s);
        c.a1[s] = design.a1(s);
        c.a2[s] = design.a2(s);
    }
    return c;
}

void StereoCascade::setDesign(const IirCoefficients& design)
{
    const Coefficients c = Coefficients::of(design);
    // New sections start from rest.
    for (int s = now.sections; s < c.sections; ++s)
        s1[s] = s2[s] = v2d{0.0, 0.0};
    now = c;
    target = c;
    // Cancels a glide in progress, which would otherwise go on adding its old delta.
    glideLeft = 0;
}

void StereoCascade::glideTo(const IirCoefficients& design, int samples)
{
    const Coefficients c = Coefficients::of(design);
    // Coefficients can only be interpolated between cascades of equal length, and a length of 0 or
    // less would spoil the division below.
    if (c.sections != now.sections || samples <= 0) {
        setDesign(design);
        return;
    }
    target = c;
    glideLeft = samples;
    const double k = 1.0 / samples;
    delta.sections = c.sections;
    // Measured from now, which holds the values reached so far, so retargeting in the middle of a
    // glide causes no jump in the coefficients.
    delta.gain = (c.gain - now.gain) * k;
    for (int s = 0; s < c.sections; ++s) {
        delta.b1[s] = (c.b1[s] - now.b1[s]) * k;
        delta.b2[s] = (c.b2[s] - now.b2[s]) * k;
        delta.a1[s] = (c.a1[s] - now.a1[s]) * k;
        delta.a2[s] = (c.a2[s] - now.a2[s]) * k;
    }
}

void StereoCascade::clear()
{
    // Covers sections not in use as well; coefficients and a running glide are left alone.
    for (int s = 0; s < kMaxIirSections; ++s)
        s1[s] = s2[s] = v2d{0.0, 0.0};
}

void StereoCascade::process(v2d* io, int count, float* frames)
{
    static_assert(kMaxIirSections == 2, "a run per section count");
    if (glideLeft > 0) {
        // With 100 samples of glide left and a count of 256, 100 pairs run gliding and the other
        // 156 run steadily on the target.
        const int n = std::min(count, glideLeft);
        run<true>(now, delta, s1, s2, io, n, frames);
        glideLeft -= n;
        if (glideLeft == 0)
            now = target; // the end of the glide exactly, whatever the rounding on the way
        // Both pointers must move past the gliding part: io by pairs, frames by two floats per
        // pair.
        io += n;
        if (frames)
            frames += 2 * n;
        count -= n;
    }
    if (count > 0)
        run<false>(now, delta, s1, s2, io, count, frames);
}

void StereoCascade::runBackwards(const Coefficients& c, const float* frames, int count, v2d* out)
{
    if (vex::enabled())
        backwardsVex(c, frames, count, out);
    else
        backwardsAny(c, frames, count, out);
}
