// The frame's window on Windows: a child of the host's window. The host's
// message loop brings its messages; pumpEvents takes any still queued for it
// when the frame idles. The back buffer reaches the window through cairo's
// Win32 surface on the window's device context. Sizes and positions here are
// client pixels: pointer events go to the frame as they are (onWindowPointer
// maps them to editor points).
#include "gui/CFrame.h"
#include "gui/FrameWindow.h"
#include "platform/Module.h"
#include "platform/ScreenScale.h"

#include <windows.h>
#include <windowsx.h>

#include <cairo-win32.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace VSTGUI {

namespace {

// The DPI that counts as scale 1: a window at 144 DPI has scale 1.5.
constexpr UINT kDefaultDpi = 96;
#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif
#ifndef WM_DPICHANGED_AFTERPARENT
constexpr UINT WM_DPICHANGED_AFTERPARENT = 0x02E3;
#endif

// Mouse messages carry Shift and Ctrl but not Alt or the Windows keys, so all are asked of the
// keyboard. GetKeyState answers as of the message being handled; its high bit (0x8000) means held,
// its low bit is only the toggle state.
long modifierFlags()
{
    long flags = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        flags |= kShift;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        flags |= kControl;
    if (GetKeyState(VK_MENU) & 0x8000)
        flags |= kAlt;
    if ((GetKeyState(VK_LWIN) | GetKeyState(VK_RWIN)) & 0x8000)
        flags |= kApple;
    return flags;
}

// Reads the low word alone, because wheel and X button messages use the high word for something
// else. In a press the mask already includes the new button; in a release the button is gone from
// it, so handle names that one itself.
long buttonFlags(WPARAM wParam)
{
    const auto keys = GET_KEYSTATE_WPARAM(wParam);
    long flags = 0;
    if (keys & MK_LBUTTON)
        flags |= kLButton;
    if (keys & MK_MBUTTON)
        flags |= kMButton;
    if (keys & MK_RBUTTON)
        flags |= kRButton;
    if (keys & MK_XBUTTON1)
        flags |= kButton4;
    if (keys & MK_XBUTTON2)
        flags |= kButton5;
    return flags;
}

// The same keys as modifierFlags, but in the bits a VstKeyCode uses: here the Windows keys become
// MODIFIER_CONTROL.
unsigned char keyModifiers()
{
    unsigned char m = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        m |= vst::MODIFIER_SHIFT;
    if (GetKeyState(VK_MENU) & 0x8000)
        m |= vst::MODIFIER_ALTERNATE;
    // The 2.4 interface's "command" modifier is Ctrl on a PC keyboard.
    if (GetKeyState(VK_CONTROL) & 0x8000)
        m |= vst::MODIFIER_COMMAND;
    if ((GetKeyState(VK_LWIN) | GetKeyState(VK_RWIN)) & 0x8000)
        m |= vst::MODIFIER_CONTROL;
    return m;
}

// Gives 0 for keys with no virtual code, such as letters; these reach the frame by their character
// alone.
unsigned char virtualKey(WPARAM vk, LPARAM lParam)
{
    // Bit 24 of a key message's lParam marks an extended key.
    const bool extended = (lParam >> 24) & 1;
    switch (vk) {
    case VK_BACK:
        return vst::VKEY_BACK;
    case VK_TAB:
        return vst::VKEY_TAB;
    case VK_CLEAR:
        return vst::VKEY_CLEAR;
    case VK_RETURN:
        return extended ? vst::VKEY_ENTER : vst::VKEY_RETURN; // the keypad's Enter is extended
    case VK_PAUSE:
        return vst::VKEY_PAUSE;
    case VK_ESCAPE:
        return vst::VKEY_ESCAPE;
    case VK_SPACE:
        return vst::VKEY_SPACE;
    case VK_END:
        return vst::VKEY_END;
    case VK_HOME:
        return vst::VKEY_HOME;
    case VK_LEFT:
        return vst::VKEY_LEFT;
    case VK_UP:
        return vst::VKEY_UP;
    case VK_RIGHT:
        return vst::VKEY_RIGHT;
    case VK_DOWN:
        return vst::VKEY_DOWN;
    case VK_PRIOR:
        return vst::VKEY_PAGEUP;
    case VK_NEXT:
        return vst::VKEY_PAGEDOWN;
    case VK_SELECT:
        return vst::VKEY_SELECT;
    case VK_PRINT:
        return vst::VKEY_PRINT;
    case VK_SNAPSHOT:
        return vst::VKEY_SNAPSHOT;
    case VK_INSERT:
        return vst::VKEY_INSERT;
    case VK_DELETE:
        return vst::VKEY_DELETE;
    case VK_HELP:
        return vst::VKEY_HELP;
    case VK_MULTIPLY:
        return vst::VKEY_MULTIPLY;
    case VK_ADD:
        return vst::VKEY_ADD;
    case VK_SEPARATOR:
        return vst::VKEY_SEPARATOR;
    case VK_SUBTRACT:
        return vst::VKEY_SUBTRACT;
    case VK_DECIMAL:
        return vst::VKEY_DECIMAL;
    case VK_DIVIDE:
        return vst::VKEY_DIVIDE;
    case VK_NUMLOCK:
        return vst::VKEY_NUMLOCK;
    case VK_SCROLL:
        return vst::VKEY_SCROLL;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        return vst::VKEY_SHIFT;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        return vst::VKEY_CONTROL;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        return vst::VKEY_ALT;
    case VK_OEM_NEC_EQUAL:
        return vst::VKEY_EQUALS;
    default:
        break;
    }
    // Both sets of codes run in sequence, so the offset carries over: VK_NUMPAD3 gives
    // VKEY_NUMPAD0 + 3.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<unsigned char>(vst::VKEY_NUMPAD0 + (vk - VK_NUMPAD0));
    if (vk >= VK_F1 && vk <= VK_F12)
        return static_cast<unsigned char>(vst::VKEY_F1 + (vk - VK_F1));
    return 0;
}

// The character the key types with the keyboard's state now, 0 for none.
// Asked without touching the state of dead keys (flag 4: no change).
vst::int32 keyCharacter(WPARAM vk, LPARAM lParam)
{
    BYTE state[256] = {};
    if (!GetKeyboardState(state))
        return 0;
    // Ctrl would turn letters into control codes: the character is the plain one.
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_RCONTROL] = 0;
    wchar_t text[4] = {};
    // Bits 16 to 23 of lParam hold the scan code.
    const UINT scan = static_cast<UINT>((lParam >> 16) & 0xFF);
    const int n = ToUnicode(static_cast<UINT>(vk), scan, state, text, 4, 4);
    // Negative means a dead key, which types nothing yet; 0 means that the key has no character.
    if (n <= 0)
        return 0;
    vst::int32 c = text[0];
    // Characters above 0xFFFF come as a surrogate pair: 0xD83D, 0xDE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && n >= 2 && text[1] >= 0xDC00 && text[1] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
    // Control codes count as no character: Return types 0x0D and is reported by its virtual code
    // only, while Space has both.
    return c >= 0x20 && c != 0x7F ? c : 0;
}

LPCWSTR cursorShape(CCursorType type)
{
    switch (type) {
    case kCursorWait:
        return IDC_WAIT;
    case kCursorHSize:
        return IDC_SIZEWE;
    case kCursorVSize:
        return IDC_SIZENS;
    case kCursorSizeAll:
        return IDC_SIZEALL;
    case kCursorNESWSize:
        return IDC_SIZENESW;
    case kCursorNWSESize:
        return IDC_SIZENWSE;
    case kCursorCopy:
        return IDC_UPARROW;
    case kCursorNotAllowed:
        return IDC_NO;
    case kCursorHand:
        return IDC_HAND;
    case kCursorIBeam:
        return IDC_IBEAM;
    case kCursorDefault:
    default:
        return IDC_ARROW;
    }
}

// The window's DPI where the system has per-window DPI (Windows 10 1607 on),
// else the screen's.
UINT windowDpi(HWND window)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up once, at run time: a direct import would keep the module from loading on a system
    // whose user32 lacks the function.
    static const auto getDpiForWindow = [] {
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        const FARPROC f = user32 ? GetProcAddress(user32, "GetDpiForWindow") : nullptr;
        GetDpiForWindowFn fn = nullptr;
        static_assert(sizeof fn == sizeof f);
        // Copies the pointer's bits, which avoids a cast between unrelated function types.
        std::memcpy(&fn, &f, sizeof fn);
        return fn;
    }();
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    // Also reached when the window's own DPI comes back as 0. A screen scale of 1.25 gives 120.
    return static_cast<UINT>(std::lround(platform::screenScale() * kDefaultDpi));
}

// One window class per loaded copy of the module: its name carries the
// module's address, so that two copies never share a window procedure.
class WindowClass {
public:
    // Registers the class for its first user and only counts the later ones. The returned name
    // stays valid, as it belongs to the static instance. When registration fails the count is
    // taken back, so the next call tries again.
    static const wchar_t* acquire(WNDPROC proc)
    {
        WindowClass& c = instance();
        if (c.users++ == 0) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            // Without this style Windows sends no double-click messages, and handle would see two
            // plain presses.
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = proc;
            wc.hInstance = static_cast<HINSTANCE>(platform::moduleHandle());
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = c.name.c_str();
            if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
                --c.users;
                return nullptr;
            }
        }
        return c.name.c_str();
    }

    // The last user unregisters the class. Windows refuses that while a window of the class
    // exists, so the window must be destroyed first, as ~Win32FrameWindow does.
    static void release()
    {
        WindowClass& c = instance();
        if (c.users > 0 && --c.users == 0)
            UnregisterClassW(c.name.c_str(), static_cast<HINSTANCE>(platform::moduleHandle()));
    }

private:
    WindowClass()
        : name(L"TrisectFrame" + std::to_wstring(reinterpret_cast<std::uintptr_t>(platform::moduleHandle())))
    {}
    static WindowClass& instance()
    {
        static WindowClass c;
        return c;
    }

    std::wstring name;
    // Changed without a lock, so acquire and release must not run on two threads at once.
    int users = 0;
};

// Messages come in through windowProc, which finds the object in the window's user data and passes
// them to handle, and from there to the frame. Pixels go the other way, from the frame's back
// buffer through paint. The frame is not owned and must outlive this object. The window can vanish
// earlier, when the host destroys its parent; window is then null and the remaining calls do
// nothing to it.
class Win32FrameWindow : public FrameWindow {
public:
    Win32FrameWindow(CFrame* frame, HWND parent, CCoord width, CCoord height)
        : frame(frame), parent(parent), width(width), height(height)
    {
        const wchar_t* className = WindowClass::acquire(&Win32FrameWindow::windowProc);
        if (!className || !IsWindow(parent))
            return;
        classHeld = true;
        // Passing this lets WM_NCCREATE tie the window to the object, so messages sent during
        // creation already reach handle while the window member is still null. The size is held to
        // at least 1 by 1.
        window = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                 0, 0, std::max(width, 1), std::max(height, 1), parent, nullptr,
                                 static_cast<HINSTANCE>(platform::moduleHandle()), this);
        if (window)
            dpi = windowDpi(window);
    }

    ~Win32FrameWindow() override
    {
        if (window) {
            // Cut before DestroyWindow, so that the messages it sends go to DefWindowProcW and not
            // into an object being destroyed. The WM_DESTROY case in handle therefore serves a
            // window destroyed from elsewhere.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            if (GetCapture() == window)
                ReleaseCapture();
            DestroyWindow(window);
        }
        if (classHeld)
            WindowClass::release();
    }

    Win32FrameWindow(const Win32FrameWindow&) = delete;
    Win32FrameWindow& operator=(const Win32FrameWindow&) = delete;

    void* getSystemWindow() const override { return window; }

    bool isOpen() const override { return window != nullptr; }

    // Keeps the size as asked, while the window gets at least 1 by 1. The flags leave its
    // position, stacking order and activation alone.
    void setSize(CCoord w, CCoord h) override
    {
        width = w;
        height = h;
        if (window)
            SetWindowPos(window, nullptr, 0, 0, std::max(w, 1), std::max(h, 1),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Draws at once, outside WM_PAINT, on a device context borrowed for this call.
    void present(cairo_surface_t* backBuffer, const CRect& rect) override
    {
        if (!window || !backBuffer || rect.isEmpty())
            return;
        HDC dc = GetDC(window);
        if (!dc)
            return;
        paint(dc, backBuffer, rect);
        ReleaseDC(window, dc);
    }

    void pumpEvents() override
    {
        if (!window)
            return;
        MSG msg;
        // window is tested again each time round, because a dispatched message may destroy it and
        // WM_DESTROY then clears the member. With a null window PeekMessageW would take the
        // messages of the thread's other windows too, the host's among them.
        while (window && PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // SetFocus sends the focus messages before it returns, so the frame's setWindowFocus runs
    // inside this call. Focus goes back to the parent only if this window has it; otherwise it
    // would be pulled away from whichever window the user moved to.
    void setKeyboardFocus(bool state) override
    {
        if (!window)
            return;
        if (state)
            SetFocus(window);
        else if (GetFocus() == window)
            SetFocus(parent);
    }

    void setCursor(CCursorType type) override
    {
        // The first type is kCursorDefault with no cursor loaded, so asking for the default at the
        // start does nothing and WM_SETCURSOR shows the arrow.
        if (type == cursorType)
            return;
        cursorType = type;
        // System cursors loaded this way are shared, so the former one is not destroyed.
        cursor = LoadCursorW(nullptr, cursorShape(type));
        POINT p{};
        // WM_SETCURSOR comes with mouse movement. A pointer resting on the window would keep its
        // old shape, so that case is set here.
        if (window && GetCursorPos(&p) && WindowFromPoint(p) == window)
            SetCursor(cursor);
    }

    double getScaleFactor() const override { return static_cast<double>(dpi) / kDefaultDpi; }

private:
    // Serves present, WM_PAINT and WM_PRINTCLIENT. The cairo surface only wraps dc: destroying it
    // leaves the device context to the caller. On failure cairo returns an error surface, which is
    // destroyed like a good one.
    static void paint(HDC dc, cairo_surface_t* backBuffer, const CRect& rect)
    {
        cairo_surface_t* target = cairo_win32_surface_create(dc);
        if (cairo_surface_status(target) == CAIRO_STATUS_SUCCESS) {
            cairo_t* cr = cairo_create(target);
            // Replaces the window's pixels instead of blending the buffer over them.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, backBuffer, 0, 0);
            cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
            cairo_fill(cr);
            cairo_destroy(cr);
            // Drawing still held by cairo must reach the device context before the caller releases
            // it.
            cairo_surface_flush(target);
        }
        cairo_surface_destroy(target);
    }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The first chance to store the object. The message then goes on through handle to
        // DefWindowProcW, whose answer lets the creation continue.
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32FrameWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // Null until WM_NCCREATE has stored the object, and again once WM_DESTROY or the
        // destructor has cleared it.
        if (!self)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        return self->handle(hwnd, message, wParam, lParam);
    }

    // Client pixels, as the messages give them: the frame maps them to editor points.
    void pointer(WindowPointerEvent::Kind kind, POINT p, long buttons,
                 CMouseWheelAxis axis = kMouseWheelAxisY, float distance = 0)
    {
        frame->onWindowPointer({kind, CPoint(p.x, p.y), buttons, axis, distance});
    }

    // The macros keep the sign. During a capture the pointer may be left of or above the window,
    // and -5 must not turn into 65531.
    static POINT clientPoint(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

    // Windows sends WM_MOUSELEAVE only on request and once per request. The first move after each
    // leave asks again; if asking fails, tracking stays false and the next move retries.
    void trackLeave(HWND hwnd)
    {
        if (tracking)
            return;
        TRACKMOUSEEVENT t{};
        t.cbSize = sizeof t;
        t.dwFlags = TME_LEAVE;
        t.hwndTrack = hwnd;
        tracking = TrackMouseEvent(&t) != 0;
    }

    // Sends the virtual code and the character together in one VstKeyCode. A key that has neither
    // is not reported.
    void key(bool down, WPARAM wParam, LPARAM lParam)
    {
        VstKeyCode code{};
        code.virt = virtualKey(wParam, lParam);
        code.character = keyCharacter(wParam, lParam);
        code.modifier = keyModifiers();
        if (code.virt == 0 && code.character == 0)
            return;
        if (down)
            frame->onKeyDown(code);
        else
            frame->onKeyUp(code);
    }

    // A case that returns has dealt with the message; one that breaks leaves it to DefWindowProcW.
    // It uses the hwnd it is given, since the window member is not set until CreateWindowExW
    // returns.
    LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_ERASEBKGND:
            return 1; // the back buffer covers everything
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint also marks the area as drawn; without it Windows would go on sending
            // WM_PAINT, even when there is no image yet.
            HDC dc = BeginPaint(hwnd, &ps);
            const CRect r(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
            if (dc && !r.isEmpty()) {
                // The local image keeps a reference to the surface while it is painted.
                const PixelImage image = frame->getImage();
                if (image.isValid())
                    paint(dc, image.getSurface(), r);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT: {
            // PrintWindow and other captures: the whole back buffer into their DC.
            const PixelImage image = frame->getImage();
            if (wParam && image.isValid())
                paint(reinterpret_cast<HDC>(wParam), image.getSurface(), CRect(0, 0, width, height));
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_XBUTTONDBLCLK: {
            // Capture keeps moves and the release coming here when a drag leaves the window.
            SetCapture(hwnd);
            ++buttonsDown;
            long buttons = buttonFlags(wParam) | modifierFlags();
            // A double-click message takes the place of the second press. It goes on as a Down
            // with an extra flag and counts in buttonsDown, because a release follows it too.
            if (message == WM_LBUTTONDBLCLK || message == WM_MBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
                message == WM_XBUTTONDBLCLK)
                buttons |= kDoubleClick;
            pointer(WindowPointerEvent::Kind::Down, clientPoint(lParam), buttons);
            return message == WM_XBUTTONDOWN || message == WM_XBUTTONDBLCLK ? TRUE : 0;
        }
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
        case WM_XBUTTONUP: {
            const long released = message == WM_LBUTTONUP                  ? kLButton
                                  : message == WM_MBUTTONUP                ? kMButton
                                  : message == WM_RBUTTONUP                ? kRButton
                                  : GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? kButton4
                                                                           : kButton5;
            pointer(WindowPointerEvent::Kind::Up, clientPoint(lParam), released | modifierFlags());
            // Capture ends when the count is back at 0. A release whose press was not counted here
            // leaves the count at 0.
            if (buttonsDown > 0 && --buttonsDown == 0 && GetCapture() == hwnd)
                ReleaseCapture();
            return message == WM_XBUTTONUP ? TRUE : 0;
        }
        case WM_CAPTURECHANGED:
            // Once another window has the capture, the releases may never arrive here, so the
            // count starts over.
            buttonsDown = 0;
            return 0;
        case WM_MOUSEMOVE: {
            trackLeave(hwnd);
            pointer(WindowPointerEvent::Kind::Moved, clientPoint(lParam),
                    buttonFlags(wParam) | modifierFlags());
            return 0;
        }
        case WM_MOUSELEAVE: {
            tracking = false;
            POINT p{};
            // The leave message carries no position, so the pointer's present one is used.
            GetCursorPos(&p);
            ScreenToClient(hwnd, &p);
            pointer(WindowPointerEvent::Kind::Exited, p, modifierFlags());
            return 0;
        }
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; // screen coordinates
            ScreenToClient(hwnd, &p);
            // One notch is WHEEL_DELTA, 120; a finer wheel sending 30 gives 0.25.
            const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
            // Vertical: away from the user is +; horizontal: tilting left is +, as on X11.
            const bool vertical = message == WM_MOUSEWHEEL;
            pointer(WindowPointerEvent::Kind::Wheel, p, buttonFlags(wParam) | modifierFlags(),
                    vertical ? kMouseWheelAxisY : kMouseWheelAxisX, vertical ? notches : -notches);
            return 0;
        }
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                // The TRUE that follows ends the processing, so no other window sets its own shape
                // over this one.
                SetCursor(cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW));
                return TRUE;
            }
            break;
        // Keys pressed while Alt is held come as the SYS messages, so both kinds take the same way
        // to the frame.
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            key(true, wParam, lParam);
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            key(false, wParam, lParam);
            return 0;
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_DEADCHAR:
            return 0; // the characters came with their key presses
        case WM_GETDLGCODE:
            // In a dialog, the dialog manager would otherwise take Tab, the arrows and Return for
            // moving between controls.
            return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
        case WM_SETFOCUS:
            frame->setWindowFocus(true);
            return 0;
        case WM_KILLFOCUS:
            frame->setWindowFocus(false);
            return 0;
        case WM_DPICHANGED: // a top-level window's own
            // The high word holds the new vertical DPI, which equals the horizontal one.
            dpi = HIWORD(wParam) ? HIWORD(wParam) : kDefaultDpi;
            frame->invalid();
            return 0;
        case WM_DPICHANGED_AFTERPARENT: // a child's, once the host's window moved to another monitor
            // This message carries no DPI, so the window is asked.
            dpi = windowDpi(hwnd);
            frame->invalid();
            return 0;
        case WM_DESTROY:
            // Someone else is destroying the window. Clearing both links makes isOpen false, ends
            // the loop in pumpEvents and keeps the destructor from destroying it again.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            window = nullptr;
            return 0;
        default:
            break;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    CFrame* frame;
    HWND parent;
    HWND window = nullptr;
    bool classHeld = false;
    HCURSOR cursor = nullptr;
    CCursorType cursorType = kCursorDefault;
    // The size last asked for, used when the whole client area is captured.
    CCoord width;
    CCoord height;
    UINT dpi = kDefaultDpi;
    int buttonsDown = 0;
    bool tracking = false;
};

} // namespace

// Returns null for a null parent or when the window could not be made; the half-built object is
// then destroyed here, so callers get an open window or nothing.
std::unique_ptr<FrameWindow> createFrameWindow(CFrame* frame, void* parentWindow, CCoord width, CCoord height)
{
    const auto parent = static_cast<HWND>(parentWindow);
    if (!parent)
        return nullptr;
    auto window = std::make_unique<Win32FrameWindow>(frame, parent, width, height);
    if (!window->isOpen())
        return nullptr;
    return window;
}

} // namespace VSTGUI
