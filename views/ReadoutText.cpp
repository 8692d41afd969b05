#include "views/ReadoutText.h"

#include <cmath>
#include <cstdio>

namespace readouttext {

void frequency(float octaves, char* text, std::size_t capacity)
{
    // Octaves are floats: 1000 Hz comes back as 999.9999 Hz; a thousandth of
    // a hertz is below anything the texts show.
    const double hz = std::round(std::exp2(static_cast<double>(octaves)) * 1000.0) / 1000.0;
    if (hz < 999.5)
        std::snprintf(text, capacity, "%.0f Hz", hz);
    else
        std::snprintf(text, capacity, "%.2f kHz", hz / 1000.0);
}

void gain(float dB, char* text, std::size_t capacity)
{
    std::snprintf(text, capacity, "%.2f dB", static_cast<double>(dB));
}

} // namespace readouttext
