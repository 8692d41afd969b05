// trisect editor: the plug-in's editor in a top-level X11 window of its own,
// driven as a DAW drives it (get-rect, open with the window, idle at about
// 30 Hz, close when the window is closed), with the demo signal playing
// through the plug-in on a second thread so that meters move.
#include "platform/X11Display.h"
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/DemoSignal.h"
#include "tools/trisect/State.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr int kIdleHz = 30;
// Idle rounds before a screenshot, and the most to wait for the editor's window.
constexpr int kScreenshotMinRounds = 10;
// At about 33 ms a round, 10 rounds are a third of a second and 90 rounds about three seconds.
constexpr int kScreenshotMaxRounds = 90;

// Counts X errors so that just the first five are printed; an editor that causes one in each round
// would otherwise flood standard error.
int gXErrors = 0;
// Takes the place of Xlib's default handler, which ends the process. Returning lets the session go
// on after an error, such as a request for a window that has just gone.
extern "C" int onXError(Display* display, XErrorEvent* e)
{
    char text[128] = {};
    XGetErrorText(display, e->error_code, text, sizeof text);
    if (gXErrors++ < 5)
        std::fprintf(stderr, "trisect: X error: %s (request %d)\n", text, e->request_code);
    return 0;
}

// Position of the lowest set bit: 0xff0000 gives 16. A zero mask gives 0, and testing it first
// keeps the loop from running forever.
int maskShift(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Length of the run of ones that starts at the lowest set bit: 0xf800 is shifted down to 0x1f and
// gives 5.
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

// Stretches one colour channel to 0..255 whatever its width: a 5-bit 16 becomes 16 * 255 / 31 =
// 131. A zero mask returns early, which also keeps the divisor from being zero.
unsigned char channel(unsigned long pixel, unsigned long mask)
{
    const int bits = maskBits(mask);
    if (bits == 0)
        return 0;
    const unsigned long v = (pixel & mask) >> maskShift(mask);
    return static_cast<unsigned char>(v * 255 / ((1ul << bits) - 1));
}

// Writes path; errors name `shown`, the file the user asked for.
void writePng(const std::string& path, const std::string& shown, int width, int height,
              const std::vector<unsigned char>& rgb)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw CliError("cannot write the screenshot '" + shown + "': " + std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // An error in a later libpng call jumps back to this setjmp with a non-zero result, so this
    // branch cleans up for all of them as well as for a struct that could not be made. The
    // exception is thrown from here, not through libpng's C frames.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path.c_str());
        throw CliError("cannot write the screenshot '" + shown + "': PNG encoding failed");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may meet a full disk only at this point, so reaching the end of the PNG calls
    // does not yet prove that the file is whole.
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    // Copied before fclose, which may change errno.
    const int why = errno;
    if (std::fclose(f) != 0 || !flushed) {
        std::remove(path.c_str());
        throw CliError("cannot write the screenshot '" + shown + "': " + std::strerror(why ? why : EIO));
    }
}

// Three bytes a pixel, rows from top to bottom without padding, as writePng expects: pixel (x, y)
// starts at (y * width + x) * 3.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // True once the window shows more than a few colours: an editor that has
    // not drawn yet (a slow OpenGL one on a busy machine) is blank.
    bool looksDrawn() const
    {
        // The scan stops at the ninth distinct colour, so the list searched for each pixel stays
        // short. An image with exactly eight colours still counts as not drawn.
        constexpr std::size_t kFewColours = 8;
        std::vector<std::uint32_t> seen;
        for (std::size_t k = 0; k + 2 < rgb.size() && seen.size() <= kFewColours; k += 3) {
            const std::uint32_t c =
                (std::uint32_t{rgb[k]} << 16) | (std::uint32_t{rgb[k + 1]} << 8) | rgb[k + 2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end())
                seen.push_back(c);
        }
        return seen.size() > kFewColours;
    }
};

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
    XImage* image = XGetImage(d, win, 0, 0, static_cast<unsigned>(attr.width),
                              static_cast<unsigned>(attr.height), AllPlanes, ZPixmap);
    if (!image)
        throw CliError("cannot read the editor window's content");
    WindowImage shot{attr.width, attr.height, {}};
    shot.rgb.resize(static_cast<std::size_t>(attr.width) * static_cast<std::size_t>(attr.height) * 3);
    std::size_t k = 0;
    for (int y = 0; y < attr.height; ++y)
        for (int x = 0; x < attr.width; ++x) {
            // XGetPixel hides the image's byte order and depth; the masks then tell where each
            // channel lies, so the result is RGB on screens with different pixel layouts.
            const unsigned long px = XGetPixel(image, x, y);
            shot.rgb[k++] = channel(px, image->red_mask);
            shot.rgb[k++] = channel(px, image->green_mask);
            shot.rgb[k++] = channel(px, image->blue_mask);
        }
    XDestroyImage(image);
    return shot;
}

void savePng(const WindowImage& shot, const std::string& path)
{
    // Through a temporary name, so a failed write leaves no partial PNG under FILE.
    const std::string temp = path + ".part";
    writePng(temp, path, shot.width, shot.height, shot.rgb);
    // Both names lie in the same directory, so the rename swaps the finished file in at once and
    // an older FILE stays whole until then.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int why = errno;
        std::remove(temp.c_str());
        throw CliError("cannot write the screenshot '" + path + "': " + std::strerror(why));
    }
}

// True once a direct child of win is viewable, the sign that an editor has put its own window
// inside. The search ends at the first such child.
bool hasMappedChild(Display* d, Window win)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    bool mapped = false;
    if (XQueryTree(d, win, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !mapped; ++i) {
            XWindowAttributes a{};
            // A child may vanish after the query; the call then gives 0 and the child does not
            // count.
            mapped = XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable;
        }
        // The list is allocated by Xlib and belongs to the caller.
        if (children)
            XFree(children);
    }
    return mapped;
}

// Plays the demo signal through the plug-in at about real-time pace.
class AudioFeed {
public:
    explicit AudioFeed(host::Plugin& p) : plugin_(p), signal_(makeDemoSignal())
    {
        // Started in the constructor's body, when the members run() uses are already built.
        thread_ = std::thread([this] { run(); });
    }
    ~AudioFeed()
    {
        // The flag is read once per block, so the join waits for about one block: 512 / 44100 s,
        // or 11.6 ms, with runEditor's settings. The plug-in must outlive this object.
        stop_ = true;
        thread_.join();
    }

private:
    void run()
    {
        const int block = plugin_.blockSize();
        const auto nOut = static_cast<std::size_t>(std::max(0, plugin_.numOutputs()));
        std::vector<std::vector<float>> out(nOut, std::vector<float>(static_cast<std::size_t>(block)));
        std::vector<float*> outPtr;
        for (auto& o : out)
            outPtr.push_back(o.data());
        std::vector<const float*> in(static_cast<std::size_t>(std::max(0, plugin_.numInputs())));
        // Cut to whole blocks so that pos + block never passes the signal's end: 352800 frames in
        // blocks of 512 give 689 blocks or 352768 frames, and the last 32 are not played.
        const std::size_t frames = signal_.frames() - signal_.frames() % static_cast<std::size_t>(block);
        const auto period = std::chrono::duration<double>(static_cast<double>(block) / signal_.sampleRate);
        auto next = std::chrono::steady_clock::now();
        for (std::size_t pos = 0; !stop_; pos = (pos + static_cast<std::size_t>(block)) % frames) {
            // Even inputs get the left channel and odd ones the right, as pointers straight into
            // signal_, so nothing is copied per block.
            for (std::size_t c = 0; c < in.size(); ++c)
                in[c] = (c % 2 ? signal_.right.data() : signal_.left.data()) + pos;
            plugin_.processBlocks(in.data(), outPtr.data(), static_cast<std::size_t>(block), block);
            // Counts from the planned time and not from now, so delays do not add up: after a late
            // block the next sleep is shorter.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    }

    host::Plugin& plugin_;
    StereoSignal signal_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What the host saw of the user's gestures, one line each on standard
// output, so that a user (or a script driving the window) can follow them.
void reportEvent(const host::Plugin& p, const host::HostEvent& e)
{
    switch (e.kind) {
    case host::HostEvent::Kind::Automate:
        std::printf("automate %d \"%s\" %.6f %s %s\n", e.index, p.parameterName(e.index).c_str(),
                    static_cast<double>(e.value), p.parameterDisplay(e.index).c_str(),
                    p.parameterLabel(e.index).c_str());
        break;
    case host::HostEvent::Kind::BeginEdit:
        std::printf("begin-edit %d\n", e.index);
        break;
    case host::HostEvent::Kind::EndEdit:
        std::printf("end-edit %d\n", e.index);
        break;
    default:
        return;
    }
    // Standard output into a pipe is fully buffered, so without this a script would see the lines
    // long after the gesture.
    std::fflush(stdout);
}

} // namespace

int runEditor(int argc, char** argv, int first)
{
    Args args =
        parseArgs(argc, argv, first,
                  {"module", "program", "screenshot", "seconds", "state", "set", "save-state", "scale"});
    const std::string path = moduleArgument(args, "editor");
    const std::string shot = args.get("screenshot");
    // get() gives an empty string both for a missing option and for "--screenshot=", so the second
    // must be refused here or it would pass for no screenshot at all.
    if (args.has("screenshot") && shot.empty())
        throw usageError("--screenshot needs a file name");
    if (args.has("screenshot")) {
        // Checked before the session, so that a bad name does not cost one.
        std::error_code ec;
        const fs::path dir = fs::path(shot).parent_path();
        if (fs::is_directory(shot, ec))
            throw CliError("cannot write the screenshot '" + shot + "': it is a directory");
        if (!dir.empty() && !fs::is_directory(dir, ec))
            throw CliError("cannot write the screenshot '" + shot + "': no directory '" + dir.string() + "'");
        // The directory is tested, not FILE, because creating the temporary file and renaming it
        // need write permission there.
        if (::access(dir.empty() ? "." : dir.c_str(), W_OK) != 0)
            throw CliError("cannot write the screenshot '" + shot + "': " + std::strerror(errno));
    }
    const std::string saveState = args.get("save-state");
    // The result is dropped; a name that stateKindOf rejects ends the command here, before the
    // module is loaded.
    if (args.has("save-state"))
        stateKindOf(saveState);
    // Percent; the editor takes the offered size nearest to it.
    const int scale = args.has("scale") ? parseInt("scale", args.get("scale"), 100, 200) : 0;
    // Zero means no time limit, so "--seconds 0" behaves as if the option were not given.
    const double closeAfter =
        args.has("seconds") ? parseDouble("seconds", args.get("seconds"), 0.0, 1e6) : 0.0;

    // Must come before other Xlib calls in the process, since the plug-in may use Xlib from
    // threads of its own.
    XInitThreads();
    // The module first: one without an editor needs no display to say so.
    host::HostConfig config;
    config.sampleRate = 44100.0f;
    config.blockSize = 512;
    auto plugin = loadPlugin(path, config);
    host::Plugin& p = *plugin;
    if (!p.hasEditor())
        throw CliError("'" + p.effectName() + "' (" + path + ") has no editor");
    // Done before the editor opens, so that it can show these values from the start.
    applyStateOptions(p, args);
    Display* d = platform::openX11Display();
    if (!d) {
        const char* name = std::getenv("DISPLAY");
        throw CliError(name && *name ? std::string("cannot open the X display '") + name + "'"
                                     : std::string("cannot open an X display (DISPLAY is not set)"));
    }
    // The instance (and its editor) goes before the display it was shown on.
    struct DisplayCloser {
        Display* d;
        // A reference, so that the reset below empties runEditor's own pointer. Locals are
        // destroyed in reverse order, so this closer runs before that pointer's destructor, on a
        // thrown error too.
        std::unique_ptr<host::Plugin>& plugin;
        ~DisplayCloser()
        {
            plugin.reset();
            XCloseDisplay(d);
        }
    } closer{d, plugin};
    XSetErrorHandler(onXError);

    // Sent before the first size request, so that the size given can already be the scaled one.
    // --scale 150 is sent as 1.5; without the option nothing is sent.
    if (scale > 0)
        // The content-scale call of hosts that scale their plug-ins' editors.
        p.dispatch(vst::effVendorSpecific, vst::fourCC('P', 'r', 'e', 'S'), vst::fourCC('A', 'e', 'C', 's'),
                   nullptr, static_cast<float>(scale / 100.0));
    int w = 0, h = 0;
    if (!p.editGetRect(w, h)) {
        w = 400; // asked again after the open; some plug-ins know their size only then
        h = 300;
    }
    const int screen = DefaultScreen(d);
    Window win =
        XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), 0, BlackPixel(d, screen), BlackPixel(d, screen));
    const std::string title = p.effectName().empty() ? std::string("trisect editor") : p.effectName();
    XStoreName(d, win, title.c_str());
    XClassHint cls{const_cast<char*>("trisect"), const_cast<char*>("trisect")};
    XSetClassHint(d, win, &cls);
    // With this protocol set, closing the window arrives as a ClientMessage that the loop can act
    // on. Without it, the window manager may cut the connection, and the editor would not be
    // closed in order.
    Atom wmDelete = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, win, &wmDelete, 1);
    // Equal minimum and maximum sizes ask the window manager to keep the user from resizing. Call
    // it before each XResizeWindow, or the limits of the old size may stand in the way.
    auto fixSize = [&](int width, int height) {
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(d, win, hints);
        XFree(hints);
    };
    fixSize(w, h);
    // The structure mask brings the DestroyNotify that the loop below watches for.
    XSelectInput(d, win, StructureNotifyMask | ExposureMask);
    XMapWindow(d, win);
    // Waits until the server has handled the requests so far, so the window exists before its id
    // goes to the plug-in, which may use a display connection of its own.
    XSync(d, False);

    // Processing needs a resumed plug-in, so this comes before AudioFeed starts; the matching
    // suspend waits until its thread has ended.
    p.resume();
    p.editOpen(win);
    XSync(d, False);
    std::printf("editor window 0x%lx \"%s\" %d x %d\n", static_cast<unsigned long>(win), title.c_str(), w, h);
    std::fflush(stdout);
    int w2 = 0, h2 = 0;
    if (p.editGetRect(w2, h2) && (w2 != w || h2 != h)) {
        w = w2;
        h = h2;
        fixSize(w, h);
        XResizeWindow(d, win, static_cast<unsigned>(w), static_cast<unsigned>(h));
    }

    {
        // This scope sets the audio thread's lifetime: feed is joined at its end, before editClose
        // and suspend, and also when the screenshot code throws.
        AudioFeed feed(p);
        // Whole-number division: 1000 / 30 gives 33 ms.
        const auto period = std::chrono::milliseconds(1000 / kIdleHz);
        auto next = std::chrono::steady_clock::now();
        const auto started = std::chrono::steady_clock::now();
        bool quit = false;
        for (int round = 0; !quit; ++round) {
            if (closeAfter > 0 &&
                std::chrono::steady_clock::now() - started >= std::chrono::duration<double>(closeAfter))
                break;
            // Empties the queue without waiting. XNextEvent blocks when nothing is there, which
            // would hold up editIdle.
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
            for (const auto& e : p.takeEvents()) {
                // For this kind, index carries the width. Sizes of zero or less are ignored,
                // because X refuses a window without area.
                if (e.kind == host::HostEvent::Kind::SizeWindow && e.index > 0 && e.height > 0) {
                    fixSize(e.index, e.height);
                    XResizeWindow(d, win, static_cast<unsigned>(e.index), static_cast<unsigned>(e.height));
                }
                reportEvent(p, e);
            }
            XFlush(d);
            // Waits ten rounds in any case, then for a viewable child window. From round 90 on the
            // picture is tried without one, which covers an editor that draws straight into win.
            if (!shot.empty() && round >= kScreenshotMinRounds &&
                (hasMappedChild(d, win) || round >= kScreenshotMaxRounds)) {
                XSync(d, False);
                const WindowImage image = capture(d, win);
                // A blank-looking picture is dropped and taken again in the next round; at round
                // 90 it is saved as it is. The continue skips the pacing at the loop's end, so the
                // wait is repeated here.
                if (!image.looksDrawn() && round < kScreenshotMaxRounds) {
                    next += period;
                    std::this_thread::sleep_until(next);
                    continue;
                }
                savePng(image, shot);
                std::printf("screenshot of %s's editor (%d x %d) written to %s\n", title.c_str(), w, h,
                            shot.c_str());
                quit = true;
            }
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
    // Undoes the opening in reverse: the editor closes while its parent window is still there, and
    // the window goes last.
    p.editClose();
    p.suspend();
    XDestroyWindow(d, win);
    XSync(d, False);
    // Saved after the session, so the file holds what was changed in the editor, and with the
    // audio thread already ended.
    if (!saveState.empty()) {
        saveStateFile(p, saveState);
        std::printf("state saved to %s\n", saveState.c_str());
    }
    return 0;
}

} // namespace cli
