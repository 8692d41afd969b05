/*
 * Maps each system colour to a fixed opaque value, without asking the desktop.
 */
#include "platform/SystemColors.h"

namespace platform {

Rgba systemColor(SystemColor which)
{
    switch (which) {
    case SystemColor::ButtonFace:
        return {240, 240, 240, 255};
    case SystemColor::ButtonShadow:
        return {160, 160, 160, 255};
    case SystemColor::ButtonHilight:
        return {255, 255, 255, 255};
    case SystemColor::ButtonText:
        return {0, 0, 0, 255};
    case SystemColor::Window:
        return {255, 255, 255, 255};
    case SystemColor::WindowText:
        return {0, 0, 0, 255};
    case SystemColor::Highlight:
        return {0, 120, 215, 255};
    case SystemColor::HighlightText:
        return {255, 255, 255, 255};
    case SystemColor::GrayText:
        return {109, 109, 109, 255};
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator lacks its case.
    return {240, 240, 240, 255};
}

} // namespace platform
