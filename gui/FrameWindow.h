// The window system under a frame: a child window in the host's window,
// presenting the frame's back buffer and feeding the frame its events. One
// implementation per window system (X11FrameWindow.cpp, Win32FrameWindow.cpp);
// the frame sees only this.
#pragma once

#include "gui/CRect.h"
#include "gui/CView.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CFrame;

class FrameWindow {
public:
    virtual ~FrameWindow() = default;

    // The child window's id (as void*), null when it could not be made.
    virtual void* getSystemWindow() const = 0;
    virtual bool isOpen() const = 0;
    virtual void setSize(CCoord width, CCoord height) = 0;
    // Copies rect (frame coordinates) of the back buffer to the screen.
    virtual void present(cairo_surface_t* backBuffer, const CRect& rect) = 0;
    // Takes every pending event without waiting and routes it to the frame.
    virtual void pumpEvents() = 0;
    // Asks for the keyboard focus (true) or gives it back to the parent (false).
    virtual void setKeyboardFocus(bool state) = 0;
    virtual void setCursor(CCursorType type) = 0;
    // The window system's scale of the window (its DPI / 96 on Windows): 1
    // where the system says nothing.
    virtual double getScaleFactor() const { return 1.0; }
};

// The window system's implementation: a child of parentWindow of the given
// size, or null when no window can be made there (no display).
std::unique_ptr<FrameWindow> createFrameWindow(CFrame* frame, void* parentWindow, CCoord width,
                                               CCoord height);

} // namespace VSTGUI
