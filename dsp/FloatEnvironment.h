#pragma once

#if defined(__SSE2__) || defined(__x86_64__)
#include <xmmintrin.h>
#define TRISECT_FLOAT_ENVIRONMENT_X86 1
#endif

// Sets the processing's own floating-point mode for the lifetime of the
// object, whatever mode the caller runs in: flush-to-zero and
// denormals-are-zero (decaying signals never reach the slow denormal path),
// rounding to nearest and every exception masked (the sound does not depend
// on the host's mode, and nothing traps); and the x87 unit, on which much of
// the Windows C library's maths runs (exp, exp2, log2, pow, sin, sincos,
// ldexp), at the system's own precision and rounding. The caller's MXCSR,
// its flags included, and its x87 control word come back afterwards. Audio
// thread; a few register moves.
class FloatEnvironment {
public:
#ifdef TRISECT_FLOAT_ENVIRONMENT_X86
    // Round to nearest, all six exceptions masked, FTZ (bit 15) and DAZ (bit 6); no flags.
    static constexpr unsigned kProcessingMode = 0x9fc0u;
    // Round to nearest, all exceptions masked, and the precision the system's
    // C library expects: 53 bits on Windows, 64 elsewhere.
#ifdef _WIN32
    static constexpr unsigned short kProcessingX87 = 0x027f;
#else
    static constexpr unsigned short kProcessingX87 = 0x037f;
#endif

    FloatEnvironment() : saved(_mm_getcsr())
    {
        _mm_setcsr(kProcessingMode);
        asm volatile("fnstcw %0" : "=m"(savedX87)::"memory");
        if (savedX87 != kProcessingX87) {
            const unsigned short mode = kProcessingX87;
            asm volatile("fldcw %0" ::"m"(mode) : "memory");
        }
    }
    ~FloatEnvironment()
    {
        if (savedX87 != kProcessingX87)
            asm volatile("fldcw %0" ::"m"(savedX87) : "memory");
        _mm_setcsr(saved);
    }

private:
    unsigned saved;
    unsigned short savedX87 = 0;
#else
    FloatEnvironment() = default;
#endif

public:
    FloatEnvironment(const FloatEnvironment&) = delete;
    FloatEnvironment& operator=(const FloatEnvironment&) = delete;
};
