/*
 * Win32 side of the window that a module's editor is opened in: a plain top-level window whose
 * handle is kept as an integer, and a message pump for the thread that made it.
 */
#include "tools/trisect/validate/ParentWindow.h"

#include <windows.h>

namespace cli::validate {

namespace {

HWND hwnd(std::uintptr_t window) { return reinterpret_cast<HWND>(window); }

} // namespace

// Win32 needs no connection.
struct WindowSystem::Connection {};

WindowSystem::WindowSystem() : connection_(std::make_unique<Connection>()) {}

WindowSystem::~WindowSystem() = default;

std::string WindowSystem::unavailable() { return {}; }

std::string WindowSystem::errorsNote() const { return {}; }

void WindowSystem::pumpEvents()
{
    MSG msg;
    // Takes what is queued and returns without waiting. The null window means any window of this
    // thread, so child windows created on it get their messages here too.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

ParentWindow::ParentWindow(WindowSystem& system, int width, int height) : system_(system)
{
    RECT r{0, 0, width, height};
    // Adds the frame and title bar, so that width and height are those of the client area.
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"trisect validate", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    // Shown without taking the focus from the window the user is in.
    if (window)
        ShowWindow(window, SW_SHOWNOACTIVATE);
    window_ = reinterpret_cast<std::uintptr_t>(window);
}

ParentWindow::~ParentWindow()
{
    if (window_)
        DestroyWindow(hwnd(window_));
}

// Answers 1 for one child or many: it tells whether there are any, not how many.
unsigned ParentWindow::children() const { return window_ && GetWindow(hwnd(window_), GW_CHILD) ? 1u : 0u; }

void ParentWindow::resize(int width, int height) const
{
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // The zeros for the position are ignored because of SWP_NOMOVE; only the size changes.
    SetWindowPos(hwnd(window_), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace cli::validate
