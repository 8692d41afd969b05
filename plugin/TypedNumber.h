// Reading a number the user typed, as "%f" reads it in the C locale whatever
// the process's locale: leading blanks, an optional sign, digits with '.',
// exponent, "inf" and "nan"; anything after the number is ignored.
#pragma once

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// True and the number in out when text starts with one; out is left alone
// otherwise.
inline bool readTypedNumber(const char* text, float& out)
{
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    if (*text == '+' && text[1] != '-')
        ++text;
    float v = 0.0f;
    const auto r = std::from_chars(text, text + std::strlen(text), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow reads as an infinity, underflow as zero, as strtof does.
        double d = 0.0;
        const auto rd = std::from_chars(text, text + std::strlen(text), d);
        const bool tiny = rd.ec == std::errc() && std::fabs(d) < 1.0;
        const float sign = *text == '-' ? -1.0f : 1.0f;
        out = tiny ? 0.0f * sign : sign * std::numeric_limits<float>::infinity();
        return true;
    }
    if (r.ec != std::errc())
        return false;
    out = v;
    return true;
}
