#include "dsp/VexEncoding.h"

namespace {

// Static initialisation may run before the compiler's own CPU detection.
const bool hasVex = [] {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
#else
    return false;
#endif
}();

bool allowed = true;

} // namespace

namespace vex {

bool available() { return hasVex; }
bool enabled() { return hasVex && allowed; }
void allow(bool on) { allowed = on; }

} // namespace vex
