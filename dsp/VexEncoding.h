#pragma once

// The hot loops are compiled twice: for the baseline instruction set (SSE2
// on x86-64) and in the VEX encoding of the same operations (AVX's
// three-operand forms spare the register copies; no fused multiply-add, so
// both give the same bits). vex::enabled() says which one runs: the VEX one
// when the processor has it, unless a test or benchmark turned it off.
namespace vex {

bool available();
bool enabled();
// For comparing the two encodings.
void allow(bool allowed);

} // namespace vex

// Put before a function whose body calls the portable kernel: the kernel is
// inlined into it and compiled in the VEX encoding.
#if defined(__x86_64__)
#define TRISECT_VEX_CLONE __attribute__((target("avx"), flatten))
#else
#define TRISECT_VEX_CLONE
#endif
