// The desktop's standard colours, fixed Windows-like values.
#pragma once

#include <cstdint>

namespace platform {

struct Rgba {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha; // 255 opaque
};

enum class SystemColor {
    ButtonFace,    // face of buttons and 3-D elements: light grey (240, 240, 240)
    ButtonShadow,  // (160, 160, 160)
    ButtonHilight, // (255, 255, 255)
    ButtonText,    // (0, 0, 0)
    Window,        // (255, 255, 255)
    WindowText,    // (0, 0, 0)
    Highlight,     // selection background (0, 120, 215)
    HighlightText, // (255, 255, 255)
    GrayText,      // disabled text (109, 109, 109)
};

Rgba systemColor(SystemColor which);

} // namespace platform
