// trisect editor: the plug-in's editor in a top-level X11 window of its own,
// driven as a DAW drives it (get-rect, open with the window, idle at about
// 30 Hz, close when the window is closed), with the demo signal playing
// through the plug-in on a second thread so that meters move.
#include "platform/X11Display.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/EditorSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace cli {

namespace {

namespace fs = std::filesystem;

int gXErrors = 0;
// Replaces Xlib's default handler, which ends the process on an error. Xlib ignores the value
// returned here; the failing call reports through its own result.
extern "C" int onXError(Display* display, XErrorEvent* e)
{
    char text[128] = {};
    XGetErrorText(display, e->error_code, text, sizeof text);
    if (gXErrors++ < 5)
        std::fprintf(stderr, "trisect: X error: %s (request %d)\n", text, e->request_code);
    return 0;
}

// Counts the zero bits below the mask: 0xff00 gives 8. Testing for a nonzero mask ends the loop
// for an empty mask, which gives 0.
int maskShift(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Counts the run of one bits after shifting the mask down: 0xf800 becomes 0x1f and gives 5.
int maskBits(unsigned long mask)
{
    mask >>= maskShift(mask);
    int b = 0;
    while (mask & 1) {
        mask >>= 1;
        ++b;
    }
    return b;
}

// Stretches a colour field to the range 0 to 255: in a 5-bit field 31 gives 255 and 16 gives 131.
// An empty mask returns 0 early, as the divisor would be 0.
unsigned char channel(unsigned long pixel, unsigned long mask)
{
    const int bits = maskBits(mask);
    if (bits == 0)
        return 0;
    const unsigned long v = (pixel & mask) >> maskShift(mask);
    return static_cast<unsigned char>(v * 255 / ((1ul << bits) - 1));
}

WindowImage capture(Display* d, Window win)
{
    XWindowAttributes attr{};
    if (!XGetWindowAttributes(d, win, &attr))
        throw CliError("cannot read the editor window");
    // X reads only what is on the screen; a window larger than it cannot be saved whole.
    if (attr.width > WidthOfScreen(attr.screen) || attr.height > HeightOfScreen(attr.screen))
        throw CliError(
            "the editor window (" + std::to_string(attr.width) + " x " + std::to_string(attr.height) +
            ") is larger than the screen (" + std::to_string(WidthOfScreen(attr.screen)) + " x " +
            std::to_string(HeightOfScreen(attr.screen)) + "); use a smaller --scale or a larger screen");
    // XGetImage fails unless the window is viewable and the area lies on the screen; the installed
    // error handler lets that come back as null instead of ending the program.
    XImage* image = XGetImage(d, win, 0, 0, static_cast<unsigned>(attr.width),
                              static_cast<unsigned>(attr.height), AllPlanes, ZPixmap);
    if (!image)
        throw CliError("cannot read the editor window's content");
    WindowImage shot{attr.width, attr.height, {}};
    shot.rgb.resize(static_cast<std::size_t>(attr.width) * static_cast<std::size_t>(attr.height) * 3);
    std::size_t k = 0;
    for (int y = 0; y < attr.height; ++y)
        for (int x = 0; x < attr.width; ++x) {
            const unsigned long px = XGetPixel(image, x, y);
            shot.rgb[k++] = channel(px, image->red_mask);
            shot.rgb[k++] = channel(px, image->green_mask);
            shot.rgb[k++] = channel(px, image->blue_mask);
        }
    XDestroyImage(image);
    return shot;
}

// Looks at direct children only and stops at the first viewable one. IsViewable also requires the
// ancestors to be mapped, so this stays false while win itself is unmapped.
bool hasMappedChild(Display* d, Window win)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    bool mapped = false;
    if (XQueryTree(d, win, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !mapped; ++i) {
            XWindowAttributes a{};
            mapped = XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable;
        }
        if (children)
            XFree(children);
    }
    return mapped;
}

} // namespace

int runEditor(int argc, char** argv, int first)
{
    EditorOptions options = parseEditorOptions(argc, argv, first);

    // Has to run before any other Xlib call in the process, so it also precedes loading the
    // plug-in.
    XInitThreads();
    // The module first: one without an editor needs no display to say so.
    auto plugin = loadEditorPlugin(options);
    host::Plugin& p = *plugin;
    Display* d = platform::openX11Display();
    if (!d) {
        const char* name = std::getenv("DISPLAY");
        throw CliError(name && *name ? std::string("cannot open the X display '") + name + "'"
                                     : std::string("cannot open an X display (DISPLAY is not set)"));
    }
    // The instance (and its editor) goes before the display it was shown on.
    struct DisplayCloser {
        Display* d;
        // A reference, so reset() empties the local pointer itself and its own destructor later
        // finds nothing to delete. closer is declared after plugin and so is destroyed first, also
        // when an exception leaves the function.
        std::unique_ptr<host::Plugin>& plugin;
        ~DisplayCloser()
        {
            plugin.reset();
            XCloseDisplay(d);
        }
    } closer{d, plugin};
    XSetErrorHandler(onXError);

    int w = 0, h = 0;
    editorSizeBeforeOpen(p, w, h);
    const int screen = DefaultScreen(d);
    Window win =
        XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), 0, BlackPixel(d, screen), BlackPixel(d, screen));
    const std::string title = editorTitle(p);
    XStoreName(d, win, title.c_str());
    XClassHint cls{const_cast<char*>("trisect"), const_cast<char*>("trisect")};
    XSetClassHint(d, win, &cls);
    // Announcing this protocol makes the window manager send a ClientMessage on close, which the
    // loop below turns into quit; otherwise it may cut the connection.
    Atom wmDelete = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, win, &wmDelete, 1);
    // Equal minimum and maximum sizes ask the window manager to refuse resizing by the user.
    // resize() updates them before the window, or the old limits could hold the new size back.
    auto fixSize = [&](int width, int height) {
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(d, win, hints);
        XFree(hints);
    };
    fixSize(w, h);
    XSelectInput(d, win, StructureNotifyMask | ExposureMask);
    XMapWindow(d, win);
    // Makes the server create the window before its id goes to the plug-in, which may talk to the
    // server over a connection of its own.
    XSync(d, False);

    p.resume();
    p.editOpen(win);
    XSync(d, False);
    if (verbosity() != Verbosity::Quiet)
        std::printf("editor window 0x%lx \"%s\" %d x %d\n", static_cast<unsigned long>(win), title.c_str(), w,
                    h);
    std::fflush(stdout);
    auto resize = [&](int width, int height) {
        fixSize(width, height);
        XResizeWindow(d, win, static_cast<unsigned>(width), static_cast<unsigned>(height));
    };
    if (editorSizeAfterOpen(p, w, h))
        resize(w, h);

    {
        // Scoped to this block so that the feed is gone before editClose() and suspend() run.
        AudioFeed feed(p);
        bool quit = false;
        for (IdleRounds rounds(options); !quit; rounds.next()) {
            if (rounds.timeUp())
                break;
            // Empties the queue before each idle call; events other than a close request or the
            // destruction of win are discarded.
            while (XPending(d)) {
                XEvent ev;
                XNextEvent(d, &ev);
                if (ev.type == ClientMessage && static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete)
                    quit = true;
                if (ev.type == DestroyNotify && ev.xdestroywindow.window == win)
                    quit = true;
            }
            if (quit)
                break;
            p.editIdle();
            handleHostEvents(p, resize);
            XFlush(d);
            if (rounds.screenshotDue([&] { return hasMappedChild(d, win); })) {
                // Waits until the server has handled the requests this connection sent earlier,
                // before the pixels are read.
                XSync(d, False);
                quit = rounds.saveScreenshot(capture(d, win), title, w, h);
            }
        }
    }
    p.editClose();
    p.suspend();
    XDestroyWindow(d, win);
    XSync(d, False);
    saveEditorState(p, options);
    return 0;
}

} // namespace cli
