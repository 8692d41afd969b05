/*
 * Turns tooltip text into terminated UTF-8 that fits the caller's buffer. tooltipToUtf8 copies the
 * text unchanged only if the description claims UTF-8 and isValidUtf8 agrees; otherwise it encodes
 * each byte as the code point of the same number. Both paths stop at a whole character when space
 * runs out.
 */
#include "editor/EditorText.h"

#include <cstring>

namespace editortext {

bool isValidUtf8(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned char c = *p;
        int follow = 0;
        unsigned long code = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            // The terminating zero fails this test too, so a sequence cut short by the end of the
            // text is rejected before anything beyond it is read.
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF.
        static const unsigned long least[] = {0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, and are refused.
        if (code < least[follow] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        p += follow + 1;
    }
    return true;
}

int tooltipToUtf8(const char* text, bool descriptionIsUtf8, char* out, std::size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    out[0] = '\0';
    if (!text)
        return 0;
    std::size_t n = 0;
    if (descriptionIsUtf8 && isValidUtf8(text)) {
        const std::size_t length = std::strlen(text);
        // One byte is kept back for the terminator.
        n = length < capacity - 1 ? length : capacity - 1;
        // Never cut inside a character.
        while (n > 0 && n < length && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(out, text, n);
    } else {
        for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            const unsigned char c = *p;
            const std::size_t need = c < 0x80 ? 1 : 2;
            if (n + need > capacity - 1)
                break;
            if (c < 0x80) {
                out[n++] = static_cast<char>(c);
            } else {
                // Byte E9 becomes C3 A9.
                out[n++] = static_cast<char>(0xC0 | (c >> 6));
                out[n++] = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    out[n] = '\0';
    return static_cast<int>(n);
}

} // namespace editortext
