#pragma once

// Two-lane vectors for processing a stereo pair at once: SSE2 registers on
// x86-64, plain scalar code on other CPUs (GCC and Clang vector extensions).
// Stereo frames are stored interleaved: left, right, left, right, ...

#include <cstring>

namespace stereo {

typedef float v2f __attribute__((vector_size(8)));
typedef double v2d __attribute__((vector_size(16)));
typedef float v4f __attribute__((vector_size(16)));
typedef int v4i __attribute__((vector_size(16)));

inline v2f load(const float* p)
{
    v2f v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(float* p, v2f v) { std::memcpy(p, &v, sizeof v); }
inline v4f load4(const float* p)
{
    v4f v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, v4f v) { std::memcpy(p, &v, sizeof v); }
inline v2d widen(v2f v) { return __builtin_convertvector(v, v2d); }
inline v2f narrow(v2d v) { return __builtin_convertvector(v, v2f); }
inline v2d splat(double x) { return v2d{x, x}; }
inline v4f splat4(float x) { return v4f{x, x, x, x}; }
inline v4f abs4(v4f v)
{
    v4i bits;
    std::memcpy(&bits, &v, sizeof v);
    bits &= 0x7fffffff;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace stereo

// A stereo pair in the low half of a 128-bit register: F2 holds two floats
// (the upper two lanes are zero), D2 the same pair in double precision.
#if defined(__SSE2__)
#include <emmintrin.h>
namespace stereo {
typedef __m128 F2;
typedef __m128d D2;
inline F2 loadF2(const float* p) { return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p))); }
inline void storeF2(float* p, F2 v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }
inline D2 toDouble(F2 v) { return _mm_cvtps_pd(v); }
inline F2 toFloat(D2 v) { return _mm_cvtpd_ps(v); }
inline F2 pairF2(float l, float r) { return _mm_setr_ps(l, r, 0.0f, 0.0f); }
inline D2 pairD2(double l, double r) { return _mm_setr_pd(l, r); }
inline D2 zeroD2() { return _mm_setzero_pd(); }
inline F2 zeroF2() { return _mm_setzero_ps(); }
// v with the lanes whose magnitude is below level (per lane) set to +0.
inline D2 zeroBelow(D2 v, D2 level)
{
    const D2 magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
    return _mm_andnot_pd(_mm_cmplt_pd(magnitude, level), v);
}
// Bit 0 set when the left lane is NaN, bit 1 for the right lane.
inline int nanLanes(D2 v) { return _mm_movemask_pd(_mm_cmpunord_pd(v, v)); }
} // namespace stereo
#else
#include <cmath>
namespace stereo {
typedef v4f F2;
typedef v2d D2;
inline F2 loadF2(const float* p) { return F2{p[0], p[1], 0.0f, 0.0f}; }
inline void storeF2(float* p, F2 v)
{
    p[0] = v[0];
    p[1] = v[1];
}
// Whole-vector conversions: GCC 12 drops the float rounding of an element-wise
// (double)(float)x round trip.
inline D2 toDouble(F2 v) { return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1), D2); }
inline F2 toFloat(D2 v)
{
    const v2f f = __builtin_convertvector(v, v2f);
    return __builtin_shufflevector(f, v2f{0.0f, 0.0f}, 0, 1, 2, 3);
}
inline F2 pairF2(float l, float r) { return F2{l, r, 0.0f, 0.0f}; }
inline D2 pairD2(double l, double r) { return D2{l, r}; }
inline D2 zeroD2() { return D2{0.0, 0.0}; }
inline F2 zeroF2() { return F2{0.0f, 0.0f, 0.0f, 0.0f}; }
inline D2 zeroBelow(D2 v, D2 level)
{
    for (int i = 0; i < 2; ++i)
        if (std::fabs(v[i]) < level[i])
            v[i] = 0.0;
    return v;
}
inline int nanLanes(D2 v) { return (v[0] != v[0] ? 1 : 0) | (v[1] != v[1] ? 2 : 0); }
} // namespace stereo
#endif
