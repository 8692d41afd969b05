#pragma once

#if defined(__SSE2__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

// Sets flush-to-zero and denormals-are-zero for the lifetime of the object and
// restores the caller's mode afterwards, so that decaying signals never reach
// the slow denormal path. Audio thread; costs two register moves.
class FloatEnvironment {
public:
#if defined(__SSE2__) || defined(__x86_64__)
    FloatEnvironment() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040u); }
    ~FloatEnvironment() { _mm_setcsr(saved); }

private:
    unsigned saved;
#else
    FloatEnvironment() = default;
#endif

public:
    FloatEnvironment(const FloatEnvironment&) = delete;
    FloatEnvironment& operator=(const FloatEnvironment&) = delete;
};
