// screenScale() on X11, built with the GUI kit (which links Xlib).
#include "platform/ScreenScale.h"
#include "platform/X11Display.h"

#include <X11/Xlib.h>

namespace platform {

double screenScale()
{
    double factor = 0.0;
    if (Display* display = openX11Display()) {
        factor = scaleFromResourceText(XResourceManagerString(display));
        XCloseDisplay(display);
    }
    if (factor <= 0.0)
        factor = scaleFromEnvironment();
    return factor > 0.0 ? factor : 1.0;
}

} // namespace platform
