// The scale the user's screen asks of an editor, as a factor (1 = 100 %).
//
// screenScale() is the window system's answer: on X11 the Xft.dpi of the
// server's resource database (over 96 dpi), else the GDK_SCALE or
// QT_SCALE_FACTOR environment variable, else 1. One implementation per
// window system (ScreenScaleX11.cpp, built with the GUI kit); the parsing
// below is shared and needs none.
#pragma once

namespace platform {

// Editor's thread: may open a connection to the window system.
double screenScale();

// The scale of "Xft.dpi" in an X resource database text (lines of
// "name:\tvalue"), 0 when absent or not a positive number.
double scaleFromResourceText(const char* resources);
// GDK_SCALE, else QT_SCALE_FACTOR, as a positive factor; 0 when neither
// holds one.
double scaleFromEnvironment();

} // namespace platform
