/*
 * X11 side of the window that a module's editor is opened in. WindowSystem owns the one display
 * connection, and each ParentWindow borrows it to create, query and destroy its window.
 * unavailable() is what opens the connection, so it has to succeed before events are pumped or a
 * window is made.
 */
#include "tools/trisect/validate/ParentWindow.h"

#include "platform/X11Display.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>

namespace cli::validate {

namespace {

// Atomic because Xlib calls the handler on whichever thread meets the error.
std::atomic<int> gXErrors{0};

// Xlib's default handler ends the process on a protocol error; this one counts it and lets the run
// go on.
extern "C" int countXError(Display*, XErrorEvent*)
{
    gXErrors.fetch_add(1);
    return 0;
}

} // namespace

struct WindowSystem::Connection {
    Display* display = nullptr;
};

WindowSystem::WindowSystem() : connection_(std::make_unique<Connection>())
{
    // Before any other call into Xlib: the module's editor may use it from
    // threads of its own.
    XInitThreads();
}

WindowSystem::~WindowSystem()
{
    if (connection_->display)
        XCloseDisplay(connection_->display);
}

std::string WindowSystem::unavailable()
{
    connection_->display = platform::openX11Display();
    if (connection_->display) {
        // The handler holds for the whole process, so errors on other Xlib connections are counted
        // too.
        XSetErrorHandler(countXError);
        return {};
    }
    const char* name = std::getenv("DISPLAY");
    return name && *name ? std::string("cannot open the X display ") + name
                         : std::string("no X display (DISPLAY is not set)");
}

std::string WindowSystem::errorsNote() const { return "; " + std::to_string(gXErrors.load()) + " X errors"; }

void WindowSystem::pumpEvents()
{
    Display* d = connection_->display;
    // Events are taken off the queue and dropped; XPending keeps XNextEvent from blocking on an
    // empty one.
    while (XPending(d)) {
        XEvent ev;
        XNextEvent(d, &ev);
    }
    // Waits until the server has handled all requests, so errors they caused are counted by now.
    XSync(d, False);
}

ParentWindow::ParentWindow(WindowSystem& system, int width, int height) : system_(system)
{
    Display* d = system_.connection().display;
    const int screen = DefaultScreen(d);
    const Window window =
        XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(d, screen), BlackPixel(d, screen));
    XStoreName(d, window, "trisect validate");
    XMapWindow(d, window);
    // The window must exist on the server before its id is used over another connection.
    XSync(d, False);
    window_ = window;
}

ParentWindow::~ParentWindow()
{
    Display* d = system_.connection().display;
    XDestroyWindow(d, static_cast<Window>(window_));
    XSync(d, False);
}

unsigned ParentWindow::children() const
{
    Window root = 0, parent = 0, *list = nullptr;
    unsigned n = 0;
    if (!XQueryTree(system_.connection().display, static_cast<Window>(window_), &root, &parent, &list, &n))
        return 0;
    // Xlib allocates the list and the caller frees it; it is null when there are no children.
    if (list)
        XFree(list);
    return n;
}

void ParentWindow::resize(int width, int height) const
{
    // Only queued here; it goes out with the next flush or sync, such as the one in pumpEvents.
    XResizeWindow(system_.connection().display, static_cast<Window>(window_), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
}

} // namespace cli::validate
