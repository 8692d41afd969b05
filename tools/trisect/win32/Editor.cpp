// trisect editor on Windows: the plug-in's editor in a top-level window of
// its own, driven as a DAW drives it (get-rect, open with the window, idle at
// about 30 Hz, close when the window is closed), with the demo signal playing
// through the plug-in on a second thread so that meters move. Screenshots
// come from PrintWindow.
#include "platform/win32/WideText.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/EditorSupport.h"
#include "tools/trisect/win32/ClientBitmap.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace cli {

namespace {

using platform::win32::widen;

constexpr wchar_t kClassName[] = L"TrisectEditorHost";

bool gClosed = false;

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        gClosed = true;
        return 0;
    case WM_ERASEBKGND:
        return 1; // the editor covers the client area
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The outer size of a window whose client area is width x height.
SIZE outerSize(int width, int height, DWORD style)
{
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    return {r.right - r.left, r.bottom - r.top};
}

// The client area as the window (and its children) would paint it now.
WindowImage capture(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    if (w <= 0 || h <= 0)
        throw CliError("cannot read the editor window");
    const win32capture::ClientBitmap bitmap(w, h);
    if (!bitmap.ok())
        throw CliError("cannot read the editor window's content");
    HDC dc = bitmap.dc();
    bool printed = PrintWindow(window, dc, PW_CLIENTONLY) != 0;
    // The children (the plug-in's windows) each at its place: not every
    // system's PrintWindow draws them with their parent.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        POINT origin{};
        SetViewportOrgEx(dc, r.left, r.top, &origin);
        printed = PrintWindow(child, dc, PW_CLIENTONLY) != 0 || printed;
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    }
    if (!printed)
        throw CliError("cannot read the editor window's content");
    return WindowImage{w, h, bitmap.rgb()};
}

bool hasVisibleChild(HWND window)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child))
            return true;
    return false;
}

} // namespace

int runEditor(int argc, char** argv, int first)
{
    EditorOptions options = parseEditorOptions(argc, argv, first);
    auto plugin = loadEditorPlugin(options);
    host::Plugin& p = *plugin;

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = hostWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc); // a second session in one process finds it registered

    int w = 0, h = 0;
    editorSizeBeforeOpen(p, w, h);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    const std::string title = editorTitle(p);
    SIZE outer = outerSize(w, h, style);
    HWND window = CreateWindowExW(0, kClassName, widen(title).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  outer.cx, outer.cy, nullptr, nullptr, instance, nullptr);
    if (!window)
        throw CliError("cannot open a window (error " + std::to_string(GetLastError()) + ")");
    gClosed = false;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    p.resume();
    p.editOpen(static_cast<void*>(window));
    if (verbosity() != Verbosity::Quiet)
        std::printf("editor window 0x%llx \"%s\" %d x %d\n",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)), title.c_str(),
                    w, h);
    std::fflush(stdout);
    auto resize = [&](int width, int height) {
        outer = outerSize(width, height, style);
        SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    if (editorSizeAfterOpen(p, w, h))
        resize(w, h);

    {
        AudioFeed feed(p);
        bool quit = false;
        for (IdleRounds rounds(options); !quit; rounds.next()) {
            if (rounds.timeUp())
                break;
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT)
                    gClosed = true;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (gClosed || !IsWindow(window))
                break;
            p.editIdle();
            handleHostEvents(p, resize);
            if (rounds.screenshotDue([&] { return hasVisibleChild(window); }))
                quit = rounds.saveScreenshot(capture(window), title, w, h);
        }
    }
    p.editClose();
    p.suspend();
    DestroyWindow(window);
    saveEditorState(p, options);
    return 0;
}

} // namespace cli
