// Helpers of window tests under an X server (Xvfb in scripts/test): a
// top-level window standing in for a host's editor window, reading a
// window's pixels, and pointer/keyboard input through
// xdotool. Tests skip themselves when DISPLAY is unset (GUI_WINDOW_TEST_SKIP).
#pragma once

#include "gui/CFrame.h"

#include "GuiTestSupport.h"

// gtest before Xlib, whose macros (None, Bool) clash with gtest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include <cstdint>
#include <cstdlib>
#include <string>

#define GUI_WINDOW_TEST_SKIP()                                                                               \
    do {                                                                                                     \
        const char* display = std::getenv("DISPLAY");                                                        \
        if (!display || !*display)                                                                           \
            GTEST_SKIP() << "no X display (DISPLAY is unset)";                                               \
    } while (false)

namespace guitest {

// A mapped top-level window at (x, y) on its own display connection.
class HostWindow {
public:
    HostWindow(int width, int height, int x = 0, int y = 0)
    {
        // A busy server may refuse a connection for a moment (EAGAIN).
        for (int attempt = 0; attempt < 50 && !display; ++attempt) {
            display = XOpenDisplay(nullptr);
            if (!display)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!display)
            return;
        const int screen = DefaultScreen(display);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True; // placed where asked, with or without a window manager
        attributes.background_pixel = WhitePixel(display, screen);
        attributes.event_mask = StructureNotifyMask;
        window = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(display, window);
        XSync(display, False);
        for (int i = 0; i < 200; ++i) {
            XEvent event;
            if (XCheckTypedWindowEvent(display, window, MapNotify, &event))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~HostWindow()
    {
        if (!display)
            return;
        if (window)
            XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // The id as effEditOpen passes it.
    void* handle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }
    // Destroys the window now (a host that goes before closing the editor).
    void destroy()
    {
        XDestroyWindow(display, window);
        XSync(display, False);
        window = 0;
    }
    // Number of child windows (the frame's window while it is open).
    int childCount() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return -1;
        if (children)
            XFree(children);
        return static_cast<int>(count);
    }
    // Screen position of a point of window w.
    void toScreen(Window w, int x, int y, int& sx, int& sy) const
    {
        Window child = 0;
        XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &sx, &sy, &child);
    }

    Display* display = nullptr;
    Window window = 0;
};

// RGB of one pixel of window w (0xRRGGBB), read by XGetImage.
inline unsigned long windowPixel(Display* display, Window w, int x, int y)
{
    XImage* image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xffffffffu;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

// Distinct colours in window w: 1 means blank.
inline int distinctColours(Display* display, Window w, int width, int height)
{
    XImage* image = XGetImage(display, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    std::vector<unsigned long> seen;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            const unsigned long p = XGetPixel(image, x, y) & 0xffffff;
            if (std::find(seen.begin(), seen.end(), p) == seen.end())
                seen.push_back(p);
        }
    XDestroyImage(image);
    return static_cast<int>(seen.size());
}

// Runs "xdotool ARGS"; true when it succeeded.
inline bool xdotool(const std::string& args)
{
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace guitest
