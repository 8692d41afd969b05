// screenScale() on Windows, built with the GUI kit: the system's DPI over 96
// (the DPI of the window the editor opens in may differ per monitor; the
// window backend asks the window first and follows WM_DPICHANGED).
#include "platform/ScreenScale.h"

#include <windows.h>

namespace platform {

double screenScale()
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return 1.0;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

} // namespace platform
