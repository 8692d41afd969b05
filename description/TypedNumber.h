// Reading a number the user typed, as "%f" reads it in the C locale whatever
// the process's locale: leading blanks, an optional sign, digits with '.',
// exponent, "inf" and "nan"; anything after the number is ignored.
#pragma once

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// Power of ten of the first significant digit of the unsigned decimal number
// in [p, end), its exponent included: below 0 when the number is below 1.
inline long long decimalMagnitude(const char* p, const char* end)
{
    long long position = 0;
    bool point = false;
    bool significant = false;
    for (; p < end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
        } else if (!significant) {
            // Zeros ahead of the first significant digit count after the point only.
            significant = *p != '0';
            if (point)
                --position;
        } else if (!point) {
            ++position;
        }
    }
    long long exponent = 0;
    bool negative = false;
    if (p < end)
        ++p; // the 'e'
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    for (; p < end && exponent < 1000000000000LL; ++p)
        exponent = 10 * exponent + (*p - '0');
    return position + (negative ? -exponent : exponent);
}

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
        // Overflow reads as an infinity, underflow as zero, as strtof does;
        // which of the two it is the text's decimal exponent tells.
        const float sign = *text == '-' ? -1.0f : 1.0f;
        const bool tiny = decimalMagnitude(sign < 0.0f ? text + 1 : text, r.ptr) < 0;
        out = tiny ? 0.0f * sign : sign * std::numeric_limits<float>::infinity();
        return true;
    }
    if (r.ec != std::errc())
        return false;
    out = v;
    return true;
}
