// The windows of the editor checks, made as a host makes them: a connection
// to the window system, and top-level windows given to the editor as its
// parent. One implementation per system: x11/ParentWindow.cpp and
// win32/ParentWindow.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace cli::validate {

class WindowSystem {
public:
    // Before the module is loaded: X11 is made ready for an editor that
    // calls it from threads of its own.
    WindowSystem();
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Connects: "" when windows can be made, else why not.
    std::string unavailable();
    // What a check's reason adds about the connection ("; 0 X errors"), or "".
    std::string errorsNote() const;
    // Handles the events that came in, as a host's event loop does.
    void pumpEvents();

    struct Connection;
    Connection& connection() const { return *connection_; }

private:
    std::unique_ptr<Connection> connection_;
};

class ParentWindow {
public:
    // Shown, width x height, the size the editor asks for.
    ParentWindow(WindowSystem& system, int width, int height);
    ~ParentWindow();
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;

    // The window as effEditOpen takes it.
    void* handle() const { return reinterpret_cast<void*>(window_); }
    // The windows the editor put in it.
    unsigned children() const;
    void resize(int width, int height) const;

private:
    WindowSystem& system_;
    std::uintptr_t window_ = 0;
};

} // namespace cli::validate
