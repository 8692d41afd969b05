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

// The same into a whole fixed field.
template <std::size_t N>
void copyText(char (&field)[N], const char* src, TextCut cut = TextCut::AnyByte)
{
    copyText(static_cast<char*>(field), src, N, cut);
}

} // namespace vst
