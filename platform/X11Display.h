// Opening a connection to the X server, shared by the kit's window and the
// command-line host. Header only: users link X11 themselves.
#pragma once

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace platform {

// A busy server may refuse a connection for a moment (its queue of pending
// connections full: EAGAIN); a few quick retries get through. Null when there
// is no server.
inline Display* openX11Display()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        if (errno != EAGAIN)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

} // namespace platform
