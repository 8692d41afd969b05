// The frame's window on X11: a child of the host's window, on a display
// connection of the frame's own, so that its events never mix with the
// host's and closing the connection frees everything the window had. Sizes
// and rectangles here are window pixels: pointer events go to the frame as
// they are (onWindowPointer maps them), exposed areas through toFrameRect.
#include "gui/CFrame.h"
#include "gui/FrameWindow.h"
#include "platform/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <bit>
#include <cstdlib>

namespace VSTGUI {

namespace {

// X errors on our connection (a host that destroyed its window before
// effEditClose, a focus request on an unmapped window) must not end the
// host's process: while our calls run, errors are counted instead.
thread_local int trappedErrors = 0;

// Xlib's own handler ends the process; this one returns, and the failed request is simply skipped.
int countError(Display*, XErrorEvent*)
{
    ++trappedErrors;
    return 0;
}

// Holds countError in place for a scope. The handler belongs to the whole process, so the
// destructor puts back the one it found, and traps must end in the reverse order of their making.
// They nest: pumpEvents holds one while the frame's reactions may call present, which sets
// another. failed() compares with the count at the start, so earlier errors do not matter. Errors
// arrive late, so ask it only after a call that waits for the server, such as XSync.
class ErrorTrap {
public:
    ErrorTrap() : previous(XSetErrorHandler(countError)), before(trappedErrors) {}
    ~ErrorTrap() { XSetErrorHandler(previous); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    bool failed() const { return trappedErrors != before; }

private:
    XErrorHandler previous;
    int before;
};

// The events the server sends for the window. StructureNotifyMask brings the DestroyNotify by
// which handle learns that the window is gone.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask |
                            EnterWindowMask | LeaveWindowMask;

// Presses closer in time and place count as a double click.
constexpr Time kDoubleClickMs = 400;
// Applies to each axis by itself, and the limit counts as near enough: 4 pixels across and 4 down
// is still a double click.
constexpr int kDoubleClickPixels = 4;

// Takes the state field of an event, so the answer fits the moment of that event. Mod1 is Alt and
// Mod4 the Super key in the usual keyboard mapping.
long modifierFlags(unsigned state)
{
    long flags = 0;
    if (state & ShiftMask)
        flags |= kShift;
    if (state & ControlMask)
        flags |= kControl;
    if (state & Mod1Mask)
        flags |= kAlt;
    if (state & Mod4Mask)
        flags |= kApple;
    return flags;
}

// The state has bits for buttons 1 to 5 only, and 4 and 5 are the wheel, so buttons 8 and 9 cannot
// be seen as held here.
long buttonFlagsOfState(unsigned state)
{
    long flags = 0;
    if (state & Button1Mask)
        flags |= kLButton;
    if (state & Button2Mask)
        flags |= kMButton;
    if (state & Button3Mask)
        flags |= kRButton;
    return flags;
}

// Takes the button number of a press or release. The wheel's numbers, 4 to 7, are sorted out by
// handle beforehand; unknown buttons give 0.
long buttonFlag(unsigned button)
{
    switch (button) {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    case 8:
        return kButton4;
    case 9:
        return kButton5;
    default:
        return 0;
    }
}

// The same state bits as modifierFlags, turned into those of a VstKeyCode: here Super becomes
// MODIFIER_CONTROL.
unsigned char keyModifiers(unsigned state)
{
    unsigned char m = 0;
    if (state & ShiftMask)
        m |= vst::MODIFIER_SHIFT;
    if (state & Mod1Mask)
        m |= vst::MODIFIER_ALTERNATE;
    // The 2.4 interface's "command" modifier is Ctrl on a PC keyboard.
    if (state & ControlMask)
        m |= vst::MODIFIER_COMMAND;
    if (state & Mod4Mask)
        m |= vst::MODIFIER_CONTROL;
    return m;
}

// Gives 0 for keys that have only a character. With Num Lock off the keypad sends its own End,
// Home and arrow symbols, which get the same codes as the main keys.
unsigned char virtualKey(KeySym sym)
{
    switch (sym) {
    case XK_BackSpace:
        return vst::VKEY_BACK;
    case XK_Tab:
    // Shift+Tab usually arrives as this symbol, not as XK_Tab.
    case XK_ISO_Left_Tab:
        return vst::VKEY_TAB;
    case XK_Clear:
        return vst::VKEY_CLEAR;
    case XK_Return:
        return vst::VKEY_RETURN;
    case XK_Pause:
        return vst::VKEY_PAUSE;
    case XK_Escape:
        return vst::VKEY_ESCAPE;
    case XK_space:
        return vst::VKEY_SPACE;
    case XK_End:
    case XK_KP_End:
        return vst::VKEY_END;
    case XK_Home:
    case XK_KP_Home:
        return vst::VKEY_HOME;
    case XK_Left:
    case XK_KP_Left:
        return vst::VKEY_LEFT;
    case XK_Up:
    case XK_KP_Up:
        return vst::VKEY_UP;
    case XK_Right:
    case XK_KP_Right:
        return vst::VKEY_RIGHT;
    case XK_Down:
    case XK_KP_Down:
        return vst::VKEY_DOWN;
    case XK_Page_Up:
    case XK_KP_Page_Up:
        return vst::VKEY_PAGEUP;
    case XK_Page_Down:
    case XK_KP_Page_Down:
        return vst::VKEY_PAGEDOWN;
    case XK_Select:
        return vst::VKEY_SELECT;
    case XK_Print:
        return vst::VKEY_PRINT;
    case XK_KP_Enter:
        return vst::VKEY_ENTER;
    case XK_Insert:
    case XK_KP_Insert:
        return vst::VKEY_INSERT;
    case XK_Delete:
    case XK_KP_Delete:
        return vst::VKEY_DELETE;
    case XK_Help:
        return vst::VKEY_HELP;
    case XK_KP_0:
        return vst::VKEY_NUMPAD0;
    case XK_KP_1:
        return vst::VKEY_NUMPAD1;
    case XK_KP_2:
        return vst::VKEY_NUMPAD2;
    case XK_KP_3:
        return vst::VKEY_NUMPAD3;
    case XK_KP_4:
        return vst::VKEY_NUMPAD4;
    case XK_KP_5:
        return vst::VKEY_NUMPAD5;
    case XK_KP_6:
        return vst::VKEY_NUMPAD6;
    case XK_KP_7:
        return vst::VKEY_NUMPAD7;
    case XK_KP_8:
        return vst::VKEY_NUMPAD8;
    case XK_KP_9:
        return vst::VKEY_NUMPAD9;
    case XK_KP_Multiply:
        return vst::VKEY_MULTIPLY;
    case XK_KP_Add:
        return vst::VKEY_ADD;
    case XK_KP_Separator:
        return vst::VKEY_SEPARATOR;
    case XK_KP_Subtract:
        return vst::VKEY_SUBTRACT;
    case XK_KP_Decimal:
        return vst::VKEY_DECIMAL;
    case XK_KP_Divide:
        return vst::VKEY_DIVIDE;
    case XK_KP_Equal:
        return vst::VKEY_EQUALS;
    case XK_Num_Lock:
        return vst::VKEY_NUMLOCK;
    case XK_Scroll_Lock:
        return vst::VKEY_SCROLL;
    case XK_Shift_L:
    case XK_Shift_R:
        return vst::VKEY_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return vst::VKEY_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return vst::VKEY_ALT;
    default:
        break;
    }
    // The symbols and the codes both run in sequence: F5 gives VKEY_F1 + 4.
    if (sym >= XK_F1 && sym <= XK_F12)
        return static_cast<unsigned char>(vst::VKEY_F1 + (sym - XK_F1));
    return 0;
}

// Unicode code point typed by a key, 0 for none.
vst::int32 keyCharacter(KeySym sym)
{
    // In the Latin-1 ranges the key symbol is the code point itself: 0xe9 is é.
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff))
        return static_cast<vst::int32>(sym);
    // Other Unicode characters are 0x01000000 plus the code point: 0x010001a1 gives 0x1a1.
    if ((sym & 0xff000000) == 0x01000000)
        return static_cast<vst::int32>(sym & 0x00ffffff);
    // Keypad digits have symbols of their own: XK_KP_7 gives '0' + 7, which is '7'.
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return static_cast<vst::int32>('0' + (sym - XK_KP_0));
    switch (sym) {
    case XK_KP_Decimal:
        return '.';
    case XK_KP_Separator:
        return ',';
    case XK_KP_Add:
        return '+';
    case XK_KP_Subtract:
        return '-';
    case XK_KP_Multiply:
        return '*';
    case XK_KP_Divide:
        return '/';
    case XK_KP_Equal:
        return '=';
    case XK_KP_Space:
        return ' ';
    default:
        return 0;
    }
}

// Gives a glyph of the X cursor font, for XCreateFontCursor. Corner shapes serve as the two
// diagonal sizes.
unsigned cursorShape(CCursorType type)
{
    switch (type) {
    case kCursorWait:
        return XC_watch;
    case kCursorHSize:
        return XC_sb_h_double_arrow;
    case kCursorVSize:
        return XC_sb_v_double_arrow;
    case kCursorSizeAll:
        return XC_fleur;
    case kCursorNESWSize:
        return XC_bottom_left_corner;
    case kCursorNWSESize:
        return XC_bottom_right_corner;
    case kCursorCopy:
        return XC_plus;
    case kCursorNotAllowed:
        return XC_X_cursor;
    case kCursorHand:
        return XC_hand2;
    case kCursorIBeam:
        return XC_xterm;
    case kCursorDefault:
    default:
        return XC_left_ptr;
    }
}

// Events arrive only when pumpEvents is called; handle turns them into calls on the frame, which
// is not owned and must outlive this object. Pixels go out through present, either by putImage or
// by a cairo surface. A null display means that the window was never made; destroyed means that it
// was made and is gone, while the connection remains open for cleaning up.
class X11FrameWindow : public FrameWindow {
public:
    // Any failure closes the connection and leaves display null, so isOpen is false and
    // createFrameWindow returns null.
    X11FrameWindow(CFrame* frame, Window parent, CCoord width, CCoord height)
        : frame(frame), parent(parent), width(width), height(height)
    {
        display = platform::openX11Display();
        if (!display)
            return;
        ErrorTrap trap;
        XWindowAttributes parentAttributes;
        // Waits for the server's answer, so a parent that does not exist is noticed here, before
        // anything is made in it.
        if (!XGetWindowAttributes(display, parent, &parentAttributes) || trap.failed()) {
            closeDisplay();
            return;
        }
        XSetWindowAttributes attributes{};
        // With no background the server does not clear exposed areas first, which would flicker
        // before the frame draws.
        attributes.background_pixmap = None;
        // Keeps the present pixels at the top left when the size changes; by default the server
        // discards them.
        attributes.bit_gravity = NorthWestGravity;
        attributes.event_mask = kEventMask;
        window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(std::max(width, 1)),
                               static_cast<unsigned>(std::max(height, 1)), 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
        // XCreateWindow returns an id without waiting, so that alone proves nothing. After the
        // sync any error has been counted.
        XSync(display, False);
        if (!window || trap.failed()) {
            window = 0;
            closeDisplay();
            return;
        }
        // XEmbed hosts show a child only once it says it is mapped.
        const Atom xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
        // The protocol's version, 0, and its flags, where 1 means mapped. Xlib takes format 32
        // data as an array of long, even where long has 64 bits.
        const long info[2] = {0, 1};
        XChangeProperty(display, window, xembedInfo, xembedInfo, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(info), 2);
        XWindowAttributes own;
        // The visual and depth were copied from the parent, so the actual ones are read back.
        XGetWindowAttributes(display, window, &own);
        visual = own.visual;
        depth = own.depth;
        // The back buffer's words are 0xAARRGGBB: put straight onto 24- and
        // 32-bit true-colour windows, through cairo's Xlib surface otherwise.
        directPut = visual->c_class == TrueColor && (depth == 24 || depth == 32) &&
                    visual->red_mask == 0xff0000 && visual->green_mask == 0x00ff00 &&
                    visual->blue_mask == 0x0000ff;
        // Sets up one of the two ways of drawing: a graphics context for putImage or a cairo
        // surface. The other stays null.
        if (directPut)
            gc = XCreateGC(display, window, 0, nullptr);
        else
            surface = cairo_xlib_surface_create(display, window, own.visual, std::max(width, 1),
                                                std::max(height, 1));
        // Mapped last, when the property and the means to draw are in place.
        XMapWindow(display, window);
        XFlush(display);
    }

    ~X11FrameWindow() override
    {
        if (!display)
            return;
        // The trap covers the whole clean-up, since the host may have destroyed the window without
        // its DestroyNotify having been read.
        ErrorTrap trap;
        releaseSurface();
        if (gc)
            XFreeGC(display, gc);
        if (cursor)
            XFreeCursor(display, cursor);
        // A window already known to be gone must not be destroyed twice. Everything here is freed
        // before the connection it belongs to is closed.
        if (window && !destroyed)
            XDestroyWindow(display, window);
        XSync(display, False);
        closeDisplay();
    }

    X11FrameWindow(const X11FrameWindow&) = delete;
    X11FrameWindow& operator=(const X11FrameWindow&) = delete;

    void* getSystemWindow() const override
    {
        // An X window is a number, carried in the pointer's bits; 0 becomes null.
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
    }

    bool isOpen() const override { return display && window && !destroyed; }

    void setSize(CCoord w, CCoord h) override
    {
        width = w;
        height = h;
        if (!isOpen())
            return;
        ErrorTrap trap;
        XResizeWindow(display, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
        // Cairo does not notice that a window was resized and would go on clipping to the old
        // size.
        if (surface)
            cairo_xlib_surface_set_size(surface, w, h);
        XFlush(display);
    }

    // Copies by putImage where the pixel formats match and lets cairo convert them otherwise.
    void present(cairo_surface_t* backBuffer, const CRect& rect) override
    {
        if (!isOpen() || !backBuffer || rect.isEmpty())
            return;
        ErrorTrap trap;
        if (directPut) {
            putImage(backBuffer, rect);
            return;
        }
        if (!surface)
            return;
        cairo_t* cr = cairo_create(surface);
        // Replaces the window's pixels instead of blending the buffer over them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, backBuffer, 0, 0);
        cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        // Requests wait in Xlib's buffer until it is flushed; without this the picture could
        // appear late.
        XFlush(display);
    }

    void pumpEvents() override
    {
        if (!display)
            return;
        ErrorTrap trap;
        // XPending does not block, and XNextEvent would block only on an empty queue, so the loop
        // ends once nothing is left.
        while (display && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MotionNotify) {
                // Only the latest of a run of moves matters.
                while (XEventsQueued(display, QueuedAlready) > 0) {
                    XEvent next;
                    XPeekEvent(display, &next);
                    if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window)
                        break;
                    XNextEvent(display, &event);
                }
            }
            handle(event);
        }
    }

    void setKeyboardFocus(bool state) override
    {
        if (!isOpen())
            return;
        ErrorTrap trap;
        if (state) {
            // If the window disappears while it has the focus, the focus falls to its parent.
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
        } else {
            Window focused = 0;
            int revert = 0;
            XGetInputFocus(display, &focused, &revert);
            // Given back only if this window still has it, so that the focus is not taken from
            // another one.
            if (focused == window)
                XSetInputFocus(display, parent, RevertToParent, CurrentTime);
        }
        // A window that is not viewable cannot take the focus and causes an error; the sync brings
        // that error in while the trap is in place.
        XSync(display, False);
    }

    void setCursor(CCursorType type) override
    {
        // The first type is kCursorDefault with no cursor defined, so until another type is asked
        // for the window shows its parent's cursor.
        if (!isOpen() || type == cursorType)
            return;
        ErrorTrap trap;
        const Cursor next = XCreateFontCursor(display, cursorShape(type));
        // The new cursor is in use before the old one is freed.
        XDefineCursor(display, window, next);
        if (cursor)
            XFreeCursor(display, cursor);
        cursor = next;
        cursorType = type;
        XFlush(display);
    }

private:
    // Sends the back buffer's memory as it is, without a conversion. It relies on the check in the
    // constructor that the window's colour masks match the buffer's words.
    void putImage(cairo_surface_t* backBuffer, const CRect& rectIn)
    {
        // Cairo must finish its pending drawing before the pixels are read directly.
        cairo_surface_flush(backBuffer);
        const int w = cairo_image_surface_get_width(backBuffer);
        const int h = cairo_image_surface_get_height(backBuffer);
        CRect r(rectIn);
        // XPutImage reads from the buffer at these coordinates, so the rectangle is first held to
        // the buffer's size.
        r.bound(CRect(0, 0, w, h));
        if (r.isEmpty())
            return;
        // The image only points at the back buffer's pixels. The stride tells where each row
        // starts.
        XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                     reinterpret_cast<char*>(cairo_image_surface_get_data(backBuffer)),
                                     static_cast<unsigned>(w), static_cast<unsigned>(h), 32,
                                     cairo_image_surface_get_stride(backBuffer));
        if (!image)
            return;
        // The words' bytes as they lie in this machine's memory.
        image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        // Source and target positions are the same, since the buffer and the window share their
        // origin.
        XPutImage(display, window, gc, image, r.left, r.top, r.left, r.top, static_cast<unsigned>(r.width()),
                  static_cast<unsigned>(r.height()));
        image->data = nullptr; // the pixels belong to the back buffer
        XDestroyImage(image);
        XFlush(display);
    }

    // Does nothing the second time, so the destructor, closeDisplay and DestroyNotify can all call
    // it.
    void releaseSurface()
    {
        if (!surface)
            return;
        // Destroying the surface could drop the last reference to the device, so one is held here.
        // Finishing the device lets cairo give up what it keeps on the connection while that is
        // still open.
        cairo_device_t* device = cairo_device_reference(cairo_surface_get_device(surface));
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        surface = nullptr;
        if (device) {
            cairo_device_finish(device);
            cairo_device_destroy(device);
        }
    }

    // The surface goes first, as it needs the connection. The null display then marks the object
    // as closed.
    void closeDisplay()
    {
        releaseSurface();
        if (display)
            XCloseDisplay(display);
        display = nullptr;
    }

    void pointer(WindowPointerEvent::Kind kind, int x, int y, long buttons,
                 CMouseWheelAxis axis = kMouseWheelAxisY, float distance = 0)
    {
        frame->onWindowPointer({kind, CPoint(x, y), buttons, axis, distance});
    }

    void handle(XEvent& event)
    {
        switch (event.type) {
        case Expose:
            // Only marks the area for redrawing; nothing is put on the screen here. X gives a
            // position and a size, CRect takes edges: x 10 with width 30 becomes left 10, right
            // 40.
            frame->invalidRect(frame->toFrameRect(CRect(event.xexpose.x, event.xexpose.y,
                                                        event.xexpose.x + event.xexpose.width,
                                                        event.xexpose.y + event.xexpose.height)));
            break;
        case ButtonPress: {
            const XButtonEvent& b = event.xbutton;
            const long modifiers = modifierFlags(b.state);
            // X reports wheel steps as button presses: 4 and 5 are up and down, 6 and 7 left and
            // right. Up and left count as +1, down and right as -1.
            if (b.button >= 4 && b.button <= 7) {
                const CMouseWheelAxis axis = b.button <= 5 ? kMouseWheelAxisY : kMouseWheelAxisX;
                const float distance = (b.button == 4 || b.button == 6) ? 1.0f : -1.0f;
                pointer(WindowPointerEvent::Kind::Wheel, b.x, b.y, modifiers | buttonFlagsOfState(b.state),
                        axis, distance);
                break;
            }
            // The state describes the moment before the press, so the new button is added to it.
            long buttons = buttonFlag(b.button) | modifiers | buttonFlagsOfState(b.state);
            if (b.button == lastButton && b.time - lastPressTime <= kDoubleClickMs &&
                std::abs(b.x - lastPress.h) <= kDoubleClickPixels &&
                std::abs(b.y - lastPress.v) <= kDoubleClickPixels) {
                buttons |= kDoubleClick;
                // Forgets the button, so a third quick press starts over: presses at 1000, 1300
                // and 1500 ms in one place are plain, double, plain.
                lastButton = 0;
            } else {
                lastButton = b.button;
            }
            lastPressTime = b.time;
            lastPress = CPoint(b.x, b.y);
            // No capture is needed: X sends moves and the release to the pressed window by itself
            // until the buttons are up.
            pointer(WindowPointerEvent::Kind::Down, b.x, b.y, buttons);
            break;
        }
        case ButtonRelease: {
            const XButtonEvent& b = event.xbutton;
            // The release of a wheel step means nothing, as the press was already reported as the
            // step.
            if (b.button >= 4 && b.button <= 7)
                break;
            // Here the state still includes the released button and perhaps others, so only the
            // modifiers are taken from it.
            pointer(WindowPointerEvent::Kind::Up, b.x, b.y, buttonFlag(b.button) | modifierFlags(b.state));
            break;
        }
        case MotionNotify: {
            const XMotionEvent& m = event.xmotion;
            pointer(WindowPointerEvent::Kind::Moved, m.x, m.y,
                    buttonFlagsOfState(m.state) | modifierFlags(m.state));
            break;
        }
        case EnterNotify: {
            const XCrossingEvent& c = event.xcrossing;
            // Reported as a move, so the frame knows where the pointer is before it first moves
            // inside.
            pointer(WindowPointerEvent::Kind::Moved, c.x, c.y,
                    buttonFlagsOfState(c.state) | modifierFlags(c.state));
            break;
        }
        case LeaveNotify: {
            const XCrossingEvent& c = event.xcrossing;
            // Grabs starting and ending also cause leave events, though the pointer has not moved
            // away; those are not passed on.
            if (c.mode == NotifyNormal)
                pointer(WindowPointerEvent::Kind::Exited, c.x, c.y, modifierFlags(c.state));
            break;
        }
        case KeyPress:
        case KeyRelease: {
            char text[16];
            KeySym sym = NoSymbol;
            // Called for the key symbol, which takes Shift and the locks into account; the text is
            // not used.
            XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
            VstKeyCode key{};
            key.virt = virtualKey(sym);
            key.character = keyCharacter(sym);
            key.modifier = keyModifiers(event.xkey.state);
            if (event.type == KeyPress)
                frame->onKeyDown(key);
            else
                frame->onKeyUp(key);
            break;
        }
        case FocusIn:
            frame->setWindowFocus(true);
            break;
        case FocusOut:
            frame->setWindowFocus(false);
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == window) {
                // The id in window stays as it was, so this flag is what makes isOpen false and
                // stops further drawing. The surface is released now because its window no longer
                // exists; the graphics context and the cursor wait for the destructor.
                destroyed = true;
                releaseSurface();
            }
            break;
        default:
            break;
        }
    }

    CFrame* frame;
    Display* display = nullptr;
    Window parent;
    Window window = 0;
    cairo_surface_t* surface = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    bool directPut = false;
    GC gc = nullptr;
    Cursor cursor = 0;
    CCursorType cursorType = kCursorDefault;
    CCoord width;
    CCoord height;
    bool destroyed = false;
    // The button whose next press may make a double click; 0 when there is none.
    unsigned lastButton = 0;
    Time lastPressTime = 0;
    CPoint lastPress;
};

} // namespace

// Returns null for a null parent or when the window could not be made; the failed object is
// destroyed on the way out.
std::unique_ptr<FrameWindow> createFrameWindow(CFrame* frame, void* parentWindow, CCoord width, CCoord height)
{
    const auto parent = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parentWindow));
    if (!parent)
        return nullptr;
    auto window = std::make_unique<X11FrameWindow>(frame, parent, width, height);
    if (!window->isOpen())
        return nullptr;
    return window;
}

} // namespace VSTGUI
