// trisect validate, family editor: the module's editor opened and closed
// many times in parent windows made here (X11, or Win32 on Windows), idled as hosts idle it, and
// opened and closed while other threads process and automate.
#include "tools/trisect/validate/Checks.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/X11Display.h"

#include <X11/Xlib.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace cli::validate {
namespace {

constexpr const char* kChecks[] = {"editor.open_close_cycles", "editor.idle_calls",
                                   "editor.open_while_processing", "editor.close_while_processing"};

#ifdef _WIN32
// The window system of the editor checks: Win32 needs no connection.
class WindowSystem {
public:
    // "" when windows can be made, else why not.
    std::string unavailable() const { return {}; }
    std::string errorsNote() const { return {}; }
};

// A top-level window as a host gives the editor, sized to what it asks.
class Parent {
public:
    Parent(WindowSystem&, int width, int height)
    {
        RECT r{0, 0, width, height};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        window_ = CreateWindowExW(0, L"STATIC", L"trisect validate", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        if (window_)
            ShowWindow(window_, SW_SHOWNOACTIVATE);
    }
    ~Parent()
    {
        if (window_)
            DestroyWindow(window_);
    }
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;
    void* handle() const { return window_; }
    // Windows the editor put in it.
    unsigned children() const { return window_ && GetWindow(window_, GW_CHILD) ? 1u : 0u; }
    void resize(int width, int height) const
    {
        RECT r{0, 0, width, height};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

private:
    HWND window_ = nullptr;
};

void pumpEvents(WindowSystem&)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
#else
std::atomic<int> gXErrors{0};
extern "C" int countXError(Display*, XErrorEvent*)
{
    gXErrors.fetch_add(1);
    return 0;
}

// The X connection of the editor checks.
class WindowSystem {
public:
    WindowSystem()
    {
        // Before any other call into Xlib: the module's editor may use it
        // from threads of its own.
        XInitThreads();
    }
    ~WindowSystem()
    {
        if (d_)
            XCloseDisplay(d_);
    }
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;
    // Opens the connection: "" when it is there, else why not.
    std::string unavailable()
    {
        d_ = platform::openX11Display();
        if (d_) {
            XSetErrorHandler(countXError);
            return {};
        }
        const char* name = std::getenv("DISPLAY");
        return name && *name ? std::string("cannot open the X display ") + name
                             : std::string("no X display (DISPLAY is not set)");
    }
    std::string errorsNote() const { return "; " + std::to_string(gXErrors.load()) + " X errors"; }
    Display* display() const { return d_; }

private:
    Display* d_ = nullptr;
};

// A top-level window as a host gives the editor, sized to what it asks.
class Parent {
public:
    Parent(WindowSystem& ws, int width, int height) : d_(ws.display())
    {
        const int screen = DefaultScreen(d_);
        window_ = XCreateSimpleWindow(d_, RootWindow(d_, screen), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, BlackPixel(d_, screen),
                                      BlackPixel(d_, screen));
        XStoreName(d_, window_, "trisect validate");
        XMapWindow(d_, window_);
        XSync(d_, False);
    }
    ~Parent()
    {
        XDestroyWindow(d_, window_);
        XSync(d_, False);
    }
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;
    std::uintptr_t handle() const { return window_; }
    // Windows the editor put in it.
    unsigned children() const
    {
        Window root = 0, parent = 0, *list = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d_, window_, &root, &parent, &list, &n))
            return 0;
        if (list)
            XFree(list);
        return n;
    }
    void resize(int width, int height) const
    {
        XResizeWindow(d_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    }

private:
    Display* d_;
    Window window_;
};

void pumpEvents(WindowSystem& ws)
{
    Display* d = ws.display();
    while (XPending(d)) {
        XEvent ev;
        XNextEvent(d, &ev);
    }
    XSync(d, False);
}
#endif

// One host idle round: the editor's idle, the resizes it asked for, this
// connection's events, and a pause of `ms`.
void idle(WindowSystem& ws, Plugin& p, const Parent& parent, int ms)
{
    p.editIdle();
    for (const auto& e : p.takeEvents())
        if (e.kind == host::HostEvent::Kind::SizeWindow && e.index > 0 && e.height > 0)
            parent.resize(e.index, e.height);
    pumpEvents(ws);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Idles until the editor has a window in the parent, up to two seconds.
bool waitForWindow(WindowSystem& ws, Plugin& p, const Parent& parent)
{
    for (int k = 0; k < 200; ++k) {
        if (parent.children() > 0)
            return true;
        idle(ws, p, parent, 10);
    }
    return parent.children() > 0;
}

// Processing on one thread and random in-range automation with display
// reads on another, until stopped.
class Load {
public:
    Load(Plugin& p, unsigned seed, bool finiteBefore) : p_(p), finiteBefore_(finiteBefore)
    {
        audio_ = std::thread([this, seed] {
            Buffers b(p_, 512);
            std::mt19937 rng(seed);
            fillNoise(b, rng, 0.5f);
            while (!stop_.load(std::memory_order_relaxed)) {
                process(p_, b, 512, 512);
                if (finiteBefore_ && bad_.empty())
                    bad_ = nonFinite(b, 512);
                blocks_.fetch_add(1);
            }
        });
        control_ = std::thread([this, seed] {
            std::mt19937 rng(seed + 1);
            while (!stop_.load(std::memory_order_relaxed) && p_.numParams() > 0) {
                const int i = static_cast<int>(rng() % static_cast<unsigned>(p_.numParams()));
                p_.setParameter(i, std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
                p_.parameterDisplay(i);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        while (blocks_.load() == 0)
            std::this_thread::yield();
    }
    // Stops both threads; "" when the output stayed finite, else where not.
    std::string finish()
    {
        if (!stop_.exchange(true)) {
            audio_.join();
            control_.join();
        }
        return bad_;
    }
    ~Load() { finish(); }
    // Waits until the audio thread has processed `n` more blocks.
    void blocks(long n) const
    {
        const long until = blocks_.load() + n;
        while (blocks_.load() < until)
            std::this_thread::yield();
    }

private:
    Plugin& p_;
    bool finiteBefore_;
    std::atomic<bool> stop_{false};
    std::atomic<long> blocks_{0};
    std::string bad_; // the audio thread's, read after it ends
    std::thread audio_, control_;
};

} // namespace

void familyEditor(Context& c, Reporter& r)
{
    auto skipAll = [&](const std::string& why) {
        for (const char* name : kChecks)
            if (r.begin(name))
                r.skip(name, why);
    };
    WindowSystem ws;
    auto p = open(c);
    if (!p->hasEditor())
        return skipAll("no effFlagsHasEditor");
    if (const std::string why = ws.unavailable(); !why.empty())
        return skipAll(why);
    int width = 0, height = 0;
    if (!p->editGetRect(width, height)) {
        width = 400;
        height = 300;
    }
    const bool finiteBefore = freshFinite(c);
    const std::string judged = finiteBefore ? "output finite" : "processing survives";
    const int cycles = 2 + 2 * c.strictness;
    if (r.begin("editor.open_close_cycles")) {
        // A fresh parent each time, as a host that destroys its window on
        // closing; the editor must put a window in it, and take it away.
        std::string bad;
        for (int k = 0; k < cycles && bad.empty(); ++k) {
            r.note("opening the editor, time " + std::to_string(k + 1));
            Parent parent(ws, width, height);
            p->editOpen(parent.handle());
            if (!waitForWindow(ws, *p, parent))
                bad = "effEditOpen made no window in the host's parent within 2 s (time " +
                      std::to_string(k + 1) + ")";
            idle(ws, *p, parent, 1);
            r.note("closing the editor, time " + std::to_string(k + 1));
            p->editClose();
            for (int i = 0; i < 100 && parent.children() > 0; ++i)
                idle(ws, *p, parent, 10);
            if (bad.empty() && parent.children() > 0)
                bad = "the editor's window stays in the host's parent 1 s after effEditClose (time " +
                      std::to_string(k + 1) + ")";
        }
        r.result("editor.open_close_cycles", bad,
                 std::to_string(cycles) + " times opened in a new parent and closed" + ws.errorsNote());
    }
    if (r.begin("editor.idle_calls")) {
        const int rounds = 20 * c.strictness;
        Parent parent(ws, width, height);
        p->editOpen(parent.handle());
        r.note("effEditIdle");
        for (int k = 0; k < rounds; ++k)
            idle(ws, *p, parent, 5);
        p->editClose();
        r.pass("editor.idle_calls", std::to_string(rounds) + " effEditIdle calls, 5 ms apart");
    }
    if (r.begin("editor.open_while_processing")) {
        // One parent for every opening, as a host that keeps its window.
        Parent parent(ws, width, height);
        p->resume();
        std::string bad;
        {
            Load load(*p, c.rng(), finiteBefore);
            for (int k = 0; k < cycles / 2; ++k) {
                r.note("opening the editor while processing and automating, time " + std::to_string(k + 1));
                p->editOpen(parent.handle());
                for (int i = 0; i < 5; ++i)
                    idle(ws, *p, parent, 5);
                p->editClose();
                idle(ws, *p, parent, 1);
            }
            bad = load.finish();
        }
        p->suspend();
        r.result("editor.open_while_processing", bad,
                 judged + ": opened and closed " + std::to_string(cycles / 2) +
                     " times while one thread processes and another automates");
    }
    if (r.begin("editor.close_while_processing")) {
        std::string bad;
        p->resume();
        for (int k = 0; k < cycles / 2 && bad.empty(); ++k) {
            Parent parent(ws, width, height);
            p->editOpen(parent.handle());
            for (int i = 0; i < 5; ++i)
                idle(ws, *p, parent, 5);
            Load load(*p, c.rng(), finiteBefore);
            r.note("closing the editor while processing, time " + std::to_string(k + 1));
            p->editClose();
            load.blocks(8); // processing goes on after the close
            bad = load.finish();
        }
        p->suspend();
        r.result("editor.close_while_processing", bad,
                 judged + ": closed " + std::to_string(cycles / 2) +
                     " times while processing and automating");
    }
    p.reset();
}

} // namespace cli::validate
