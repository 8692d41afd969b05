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
