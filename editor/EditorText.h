// Text conversions of the editor: tooltips from the description to the kit's
// UTF-8.
#pragma once

#include <cstddef>

namespace editortext {

// Largest tooltip handed to the kit, terminating zero included.
inline constexpr int kTooltipBytes = 512;

// Writes text as UTF-8 into out (capacity bytes, at least 1), cut at a
// character boundary; answers the length without the terminating zero. A text
// from a UTF-8 description that is valid UTF-8 is copied; anything else is
// taken as Latin-1 (what the description's escapes produce) and converted.
int tooltipToUtf8(const char* text, bool descriptionIsUtf8, char* out, std::size_t capacity);

// Whether the zero-terminated text is well-formed UTF-8.
bool isValidUtf8(const char* text);

} // namespace editortext
