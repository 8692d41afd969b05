// The editor's surface: the top container, tied to a window.
//
// With a host window (an X11 Window id passed as void*, as effEditOpen gives
// it) the frame opens a child window in it and draws there; with null it is an
// offscreen frame: everything works the same (views, mouse and key routing,
// idle redraw) and the result is read with getImage() or renderImage().
//
// idle() does all the work on the caller's thread: it takes the window's
// pending events (never waiting), routes them to the views, gives idle to the
// views that want it and to the tooltips, and redraws what is dirty into a
// back buffer that is then copied to the window (no flicker).
//
// Mouse routing: a press goes to the topmost mouse-enabled view under the
// pointer whose hitTest agrees (the modal view alone while there is one);
// when it answers kMouseEventHandled it gets every move and the release until
// all buttons are up (capture), wherever the pointer goes. A view that wants
// focus takes the keyboard focus when pressed; a press elsewhere takes it away.
// Keys go to the modal view, else the focus view.
//
// Scale: the frame, its views and every position they see are in editor
// coordinates; the window and the back buffer are that size times the scale
// (1 to 2), and drawing goes through the scale. The window backends hand every
// pointer event over in window pixels (onWindowPointer), which maps it to the
// editor point it shows; exposed areas come back through toFrameRect.
//
// Destroying the frame (delete or the last forget) releases every view in it,
// the tooltips and the window.
#pragma once

#include "gui/CViewContainer.h"
#include "gui/IMouseObserver.h"
#include "gui/PixelImage.h"
#include "gui/VSTGUIEditorInterface.h"

#include <chrono>
#include <memory>
#include <vector>

namespace VSTGUI {

class FrameWindow;

// A pointer event as a window system reports it: at a pixel of the frame's
// window, with the kit's button and modifier flags.
struct WindowPointerEvent {
    enum class Kind { Down, Up, Moved, Exited, Wheel };
    Kind kind;
    CPoint pixel;
    long buttons = 0;
    CMouseWheelAxis axis = kMouseWheelAxisY; // Wheel only
    float distance = 0;                      // Wheel only: notches, positive away from the user
};

class CFrame : public CViewContainer {
public:
    // size: (0, 0, width, height) in editor coordinates. pSystemWindow: the
    // host's window or null. scale: window pixels per editor pixel, clamped
    // to kMinScale ... kMaxScale.
    CFrame(const CRect& size, void* pSystemWindow, VSTGUIEditorInterface* pEditor, double scale = 1.0);
    ~CFrame() override;

    // Events, idle of views and tooltips, redraw of dirty views.
    virtual void idle();
    // Redraws what is dirty now (part of idle()).
    void updateNow();
    // Calls the editor's doIdleStuff (for long gestures).
    virtual void doIdleStuff();

    // A window was asked for and is open.
    bool isOpen() const;
    // The host's window passed at construction; the frame's own child window.
    void* getParentSystemWindow() const { return parentSystemWindow; }
    void* getSystemWindow() const;

    // Resizes the frame (editor coordinates), its window and back buffer, and
    // tells the editor the window's new size (which asks the host to follow).
    bool setSize(CCoord width, CCoord height);
    bool getSize(CRect* pRect) const;
    bool getSize(CRect& rect) const { return getSize(&rect); }
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    static constexpr double kMinScale = 1.0;
    static constexpr double kMaxScale = 2.0;
    double getScale() const { return scale; }
    // The window's (and back buffer's) size in pixels: the frame's size scaled.
    CCoord getWindowWidth() const { return toWindowLength(size.width()); }
    CCoord getWindowHeight() const { return toWindowLength(size.height()); }
    CCoord toWindowLength(CCoord length) const { return scaledLength(length, scale); }
    // An editor length in window pixels at a scale (whole pixels, rounded down).
    static CCoord scaledLength(CCoord length, double scale);
    // Window pixel to the editor point it shows.
    CPoint toFramePoint(const CPoint& windowPoint) const;
    // The window pixels that show any of rect, and the editor rectangle that
    // covers a rectangle of window pixels (both rounded outwards).
    CRect toWindowRect(const CRect& frameRect) const;
    CRect toFrameRect(const CRect& windowRect) const;

    VSTGUIEditorInterface* getEditor() const { return pEditor; }
    long getKnobMode() const;
    // Reach the editor's beginEdit/endEdit (and through it the host).
    void beginEdit(long index);
    void endEdit(long index);

    // A modal view is added on top and alone gets mouse and keys; null ends it.
    // false when another modal view is already set.
    bool setModalView(CView* pView);
    CView* getModalView() const { return pModalView; }

    void setFocusView(CView* pView);
    CView* getFocusView() const { return pFocusView; }
    // Moves the focus to the next (or previous) view that wants it.
    bool advanceNextFocusView(CView* oldFocus, bool reverse = false);

    // Pointer position in frame coordinates and the buttons held, as last seen.
    bool getCurrentMouseLocation(CPoint& where) const;
    long getCurrentMouseButtons() const { return currentButtons; }
    void setCursor(CCursorType type) override;

    // The observer is remembered by the frame and forgotten with it.
    void setMouseObserver(IMouseObserver* observer);
    IMouseObserver* getMouseObserver() const { return mouseObserver; }

    // A view drawn over everything and never hit by the mouse (the tooltip
    // box); the frame remembers it. Its size is in frame coordinates.
    void setOverlayView(CView* view);
    CView* getOverlayView() const { return overlayView; }

    // Part to redraw at the next idle (frame coordinates).
    void invalidRect(const CRect& rect) override;
    void invalidate(const CRect& rect) { invalidRect(rect); }
    void invalid() override { invalidRect(size); }

    // The window backends' one entry for the pointer: maps the event's pixel
    // to the editor point it shows (toFramePoint) and routes it as below.
    void onWindowPointer(const WindowPointerEvent& event);

    // Entries of the pointer in frame coordinates (and of offscreen tests).
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override
    {
        return onWheel(where, kMouseWheelAxisY, distance, buttons);
    }
    long onKeyDown(VstKeyCode& keyCode) override;
    long onKeyUp(VstKeyCode& keyCode) override;

    // Draws the whole frame now into the back buffer and answers it (shared);
    // window pixels, so the scaled size.
    PixelImage renderImage();
    // The back buffer as last drawn (shared).
    PixelImage getImage() const { return backBuffer; }

    // Milliseconds of a steady clock (tooltip delays, double clicks).
    static long getTicks();

    bool isTypeOf(const char* s) const override;

    // Frame and backend internals.
    void setWindowFocus(bool state) { windowHasFocus = state; }
    bool hasWindowFocus() const { return windowHasFocus; }

private:
    void redrawRects(const std::vector<CRect>& rects);
    void updateMouseView(const CPoint& where, const long& buttons);
    void forgetView(CView* view);
    // The views Tab stops at, and keep (the focus view Tab leaves) in its place.
    void collectFocusable(CViewContainer* container, const CView* keep, std::vector<CView*>& out);

    void* parentSystemWindow = nullptr;
    VSTGUIEditorInterface* pEditor = nullptr;
    std::unique_ptr<FrameWindow> window;
    PixelImage backBuffer;
    std::vector<CRect> invalidRects;
    CView* pModalView = nullptr;
    CView* pFocusView = nullptr;
    CView* mouseView = nullptr; // deepest view under the pointer (not remembered)
    IMouseObserver* mouseObserver = nullptr;
    CView* overlayView = nullptr;
    CPoint mouseLocation{-1, -1};
    long currentButtons = 0;
    bool windowHasFocus = false;
    bool inIdle = false;
    bool focusTakenByPress = false; // a view that wants the focus was pressed
    double scale = 1.0;

    friend class CViewContainer;
    friend class CView;
};

} // namespace VSTGUI
