// The bounded copy of a terminated text into a fixed buffer, for the plug-in
// side, its editor and the host library alike.
#pragma once

#include <cstddef>
#include <cstring>

namespace vst {

// Where copyText cuts a text longer than its buffer.
enum class TextCut {
    AnyByte,        // after bytes - 1 bytes
    WholeCodePoint, // at most bytes - 1 bytes, never inside a UTF-8 sequence
};

// Copies src into dst (bytes long) as terminated text, cutting it when needed.
// Null src writes ""; bytes 0 (or null dst) writes nothing.
inline void copyText(char* dst, const char* src, std::size_t bytes, TextCut cut = TextCut::AnyByte)
{
    if (!dst || bytes == 0)
        return;
    std::size_t n = 0;
    if (src) {
        while (n + 1 < bytes && src[n] != 0)
            ++n;
        // Cut before a continuation byte: back to the start of its sequence.
        if (cut == TextCut::WholeCodePoint && src[n] != 0)
            while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80)
                --n;
    }
    if (n > 0)
        std::memcpy(dst, src, n);
    dst[n] = 0;
}

// Length of the well-formed UTF-8 sequence at s (at most n bytes), 0 when
// it is not one: no overlong forms, surrogates or code points past 0x10FFFF.
inline std::size_t utf8SequenceLength(const unsigned char* s, std::size_t n)
{
    if (n == 0)
        return 0;
    const unsigned char c = s[0];
    if (c < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (length > n || s[1] < low || s[1] > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((s[k] & 0xC0) != 0x80)
            return 0;
    return length;
}

// Whether the n bytes at s are well-formed UTF-8 throughout.
inline bool isValidUtf8(const char* s, std::size_t n)
{
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    for (std::size_t i = 0; i < n;) {
        const std::size_t length = utf8SequenceLength(u + i, n - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The same into a whole fixed field.
template <std::size_t N>
void copyText(char (&field)[N], const char* src, TextCut cut = TextCut::AnyByte)
{
    copyText(static_cast<char*>(field), src, N, cut);
}

} // namespace vst
