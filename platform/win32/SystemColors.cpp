/*
 * Translates the program's colour names into the user's current Windows colours, asking the system
 * anew on each call, so a changed scheme shows at the next call.
 */
#include "platform/SystemColors.h"

#include <windows.h>

namespace platform {

Rgba systemColor(SystemColor which)
{
    // Stays in effect for a value that matches no case below.
    int index = COLOR_BTNFACE;
    switch (which) {
    case SystemColor::ButtonFace:
        index = COLOR_BTNFACE;
        break;
    case SystemColor::ButtonShadow:
        index = COLOR_BTNSHADOW;
        break;
    case SystemColor::ButtonHilight:
        index = COLOR_BTNHIGHLIGHT;
        break;
    case SystemColor::ButtonText:
        index = COLOR_BTNTEXT;
        break;
    case SystemColor::Window:
        index = COLOR_WINDOW;
        break;
    case SystemColor::WindowText:
        index = COLOR_WINDOWTEXT;
        break;
    case SystemColor::Highlight:
        index = COLOR_HIGHLIGHT;
        break;
    case SystemColor::HighlightText:
        index = COLOR_HIGHLIGHTTEXT;
        break;
    case SystemColor::GrayText:
        index = COLOR_GRAYTEXT;
        break;
    }
    const COLORREF c = GetSysColor(index);
    // A COLORREF carries no alpha, so the colour is made opaque here.
    return {GetRValue(c), GetGValue(c), GetBValue(c), 255};
}

} // namespace platform
