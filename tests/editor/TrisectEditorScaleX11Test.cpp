// The built module's editor at a scale, on an X server of the test's own
// (Xvfb, started here with a screen large enough for 200 %): the default
// scale follows the server's Xft.dpi, the command-line host's --scale
// screenshot is that size and shows every control where the scaled layout
// puts it, a click at a control's scaled place reaches the host, knobs,
// buttons and the wheel work where they are drawn at the sizes a host asks
// (the steps the Win32 tests take too), and at 125 % the picture has no
// stray line and a whole tooltip. Skipped without Xvfb.
#include "host/Plugin.h"
#include "platform/ScreenScale.h"
#include "tests/support/ScopedEnvironment.h"

// gtest before Xlib, whose macros clash with gtest's names.
#include "../gui/WindowTestSupport.h"
#include "EditorWindowSteps.h"

#include <X11/Xatom.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Environment = testsupport::ScopedEnvironment;
using testsupport::PrivateSettings;

// An Xvfb of our own; it picks a free display number and tells it through a
// pipe. resources, when given, becomes the root window's RESOURCE_MANAGER
// (what xrdb sets and XResourceManagerString reads).
class PrivateXServer {
public:
    explicit PrivateXServer(const std::string& resources = {})
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2600x1400x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return;
        name = ":" + number;
        Display* d = XOpenDisplay(name.c_str());
        if (!d) {
            name.clear();
            return;
        }
        if (!resources.empty())
            XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(resources.data()),
                            static_cast<int>(resources.size()));
        XSync(d, False);
        XCloseDisplay(d);
    }
    ~PrivateXServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    bool running() const { return !name.empty(); }
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};

#define PRIVATE_X_SERVER(server, resources)                                                                  \
    PrivateXServer server(resources);                                                                        \
    if (!server.running())                                                                                   \
    GTEST_SKIP() << "no Xvfb to start"

// Idle calls every 10 ms for ms milliseconds, as a host's timer makes them.
void idleFor(host::Plugin& plugin, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        plugin.editIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The editor opened in a host window of its size, which must be width wide,
// and given time to settle.
void openEditor(host::Plugin& plugin, int width, std::unique_ptr<guitest::HostWindow>& window)
{
    int w = 0, h = 0;
    ASSERT_TRUE(plugin.editGetRect(w, h));
    ASSERT_EQ(w, width);
    window = std::make_unique<guitest::HostWindow>(w, h, 0, 0);
    ASSERT_NE(window->display, nullptr);
    ASSERT_TRUE(plugin.editOpen(static_cast<unsigned long>(window->window)));
    idleFor(plugin, 300);
}

// A click by xdotool at (x, y) of the window, then idle calls for settleMs.
void clickAt(host::Plugin& plugin, const guitest::HostWindow& window, int x, int y, int settleMs)
{
    int sx = 0, sy = 0;
    window.toScreen(window.window, x, y, sx, sy);
    ASSERT_TRUE(guitest::xdotool("mousemove " + std::to_string(sx) + " " + std::to_string(sy)));
    idleFor(plugin, 60);
    ASSERT_TRUE(guitest::xdotool("click 1"));
    idleFor(plugin, settleMs);
}

struct Record {
    std::string name;
    int x, y, w, h;
};

std::vector<Record> records()
{
    std::ifstream in(UI_XML, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string xml = all.str();
    const std::string body = xml.substr(std::min(xml.size(), xml.find("<template")));
    const std::regex element(R"re(<\w+ name="([^"]*)" size="(-?\d+),(-?\d+),(-?\d+),(-?\d+)")re");
    std::vector<Record> out;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), element); it != std::sregex_iterator();
         ++it)
        out.push_back(
            {(*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5])});
    return out;
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

bool readPng(const std::string& path, Image& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

// Distinct colours inside a rectangle of the image.
int colours(const Image& image, int x0, int y0, int x1, int y1)
{
    std::vector<unsigned> seen;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            const unsigned char* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            const unsigned c = (p[0] << 16) | (p[1] << 8) | p[2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end())
                seen.push_back(c);
            if (seen.size() > 8)
                return static_cast<int>(seen.size());
        }
    return static_cast<int>(seen.size());
}

long blackPixels(const Image& image, int x0, int y0, int x1, int y1)
{
    long n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            const unsigned char* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            n += p[0] == 0 && p[1] == 0 && p[2] == 0;
        }
    return n;
}

TEST(TrisectEditorScaleX11, TheDefaultFollowsTheServersXftDpi)
{
    struct Case {
        const char* resources;
        double factor;
        int width, height; // the editor rectangle
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 2.0, 2400, 1208},
        {"Xft.antialias:\t1\nXft.dpi:\t144\n", 1.5, 1800, 906},
        {"Xft.dpi:\t120\n", 1.25, 1500, 755},
        {"Xft.dpi:\t96\n", 1.0, 1200, 604},
        // Between offered sizes: the nearest.
        {"Xft.dpi:\t160\n", 160.0 / 96.0, 2100, 1057},
        {"", 1.0, 1200, 604},
    };
    PrivateSettings settings;
    Environment gdk("GDK_SCALE", std::nullopt);
    Environment qt("QT_SCALE_FACTOR", std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        PRIVATE_X_SERVER(server, c.resources);
        Environment display("DISPLAY", server.display());
        EXPECT_DOUBLE_EQ(platform::screenScale(), c.factor);
        host::Plugin plugin(TRISECT_MODULE);
        int w = 0, h = 0;
        ASSERT_TRUE(plugin.editGetRect(w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(TrisectEditorScaleX11, WithoutXftDpiGdkScaleDecides)
{
    PrivateSettings settings;
    PRIVATE_X_SERVER(server, "");
    Environment display("DISPLAY", server.display());
    Environment gdk("GDK_SCALE", "2");
    EXPECT_DOUBLE_EQ(platform::screenScale(), 2.0);
    host::Plugin plugin(TRISECT_MODULE);
    int w = 0, h = 0;
    ASSERT_TRUE(plugin.editGetRect(w, h));
    EXPECT_EQ(w, 2400);
}

TEST(TrisectEditorScaleX11, ScreenshotAtAScaleIsThatSizeWithEveryControlInPlace)
{
    PrivateSettings settings;
    PRIVATE_X_SERVER(server, "");
    for (const int percent : {150, 200}) {
        SCOPED_TRACE(percent);
        const std::string shot =
            ::testing::TempDir() + "trisect_scaled_" + std::to_string(::getpid()) + ".png";
        const std::string command = "DISPLAY=" + server.display() + " \"" + TRISECT_EXE + "\" editor \"" +
                                    TRISECT_MODULE + "\" --scale " + std::to_string(percent) +
                                    " --screenshot \"" + shot + "\" --seconds 2 >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        Image image;
        ASSERT_TRUE(readPng(shot, image)) << shot;
        const double f = percent / 100.0;
        EXPECT_EQ(image.width, std::lround(1200 * f));
        EXPECT_EQ(image.height, std::lround(604 * f));
        const std::vector<Record> all = records();
        ASSERT_GT(all.size(), 40u);
        for (const Record& r : all) {
            SCOPED_TRACE(r.name);
            EXPECT_GE(colours(image, static_cast<int>(r.x * f), static_cast<int>(r.y * f),
                              static_cast<int>((r.x + r.w) * f), static_cast<int>((r.y + r.h) * f)),
                      3)
                << "blank at its scaled place";
        }
        // Drawn to the right and bottom edges: none of the host window's
        // black shows there (the artwork has no pure black).
        EXPECT_EQ(blackPixels(image, image.width - 4, 0, image.width, image.height), 0);
        EXPECT_EQ(blackPixels(image, 0, image.height - 4, image.width, image.height), 0);
        std::remove(shot.c_str());
    }
}

TEST(TrisectEditorScaleX11, AClickAtAButtonsScaledPlaceReachesTheHost)
{
    PrivateSettings settings;
    PRIVATE_X_SERVER(server, "Xft.dpi:\t192\n");
    Environment display("DISPLAY", server.display());
    host::Plugin plugin(TRISECT_MODULE);
    std::unique_ptr<guitest::HostWindow> window;
    ASSERT_NO_FATAL_FAILURE(openEditor(plugin, 2400, window));
    const int entry = plugin.findParameter("BandSelect");
    ASSERT_GE(entry, 0);
    Record low{};
    for (const Record& r : records())
        if (r.name == "BandSelectLow")
            low = r;
    ASSERT_GT(low.w, 0);
    // The low band's button, in window pixels: twice its place.
    ASSERT_NO_FATAL_FAILURE(clickAt(plugin, *window, (low.x + low.w / 2) * 2, (low.y + low.h / 2) * 2, 200));
    EXPECT_FLOAT_EQ(plugin.getParameter(entry), 0.0f) << "the low band selected";
    plugin.editClose();
}

// xdotool on the private server, in pixels of the host window at the
// screen's origin; idle calls after each input let the editor take it.
class XdotoolPointer : public editortest::WindowPointer {
public:
    explicit XdotoolPointer(host::Plugin& plugin) : plugin(plugin) {}
    void moveTo(int x, int y, bool) override
    {
        input("mousemove " + std::to_string(x) + " " + std::to_string(y));
    }
    void press(int, int) override { input("mousedown 1"); }
    void release(int, int) override { input("mouseup 1"); }
    void wheelUp(int, int) override { input("click 4"); }

private:
    void input(const std::string& args)
    {
        ASSERT_TRUE(guitest::xdotool(args)) << "xdotool " << args;
        idleFor(plugin, 60);
    }
    host::Plugin& plugin;
};

// The editor at the size a host asks, in a host window at the screen's origin.
void openEditorAt(host::Plugin& plugin, int percent, std::unique_ptr<guitest::HostWindow>& window)
{
    editortest::askScale(plugin, percent);
    ASSERT_NO_FATAL_FAILURE(
        openEditor(plugin, static_cast<int>(std::lround(1200 * percent / 100.0)), window));
}

// The host window's picture (the editor fills it).
editortest::Image capture(const guitest::HostWindow& window, int width, int height)
{
    editortest::Image image;
    XImage* x = XGetImage(window.display, window.window, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!x) {
        ADD_FAILURE() << "cannot read the window";
        return image;
    }
    image.width = width;
    image.height = height;
    image.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int px = 0; px < width; ++px) {
            const unsigned long p = XGetPixel(x, px, y);
            image.rgb.insert(image.rgb.end(),
                             {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                              static_cast<unsigned char>(p)});
        }
    XDestroyImage(x);
    return image;
}

class TrisectEditorAtHostScaleX11 : public ::testing::TestWithParam<int> {};

TEST_P(TrisectEditorAtHostScaleX11, KnobsButtonsAndTheWheelReachTheHostWhereTheyAreDrawn)
{
    PrivateSettings settings;
    PRIVATE_X_SERVER(server, "");
    Environment display("DISPLAY", server.display());
    host::Plugin plugin(TRISECT_MODULE);
    std::unique_ptr<guitest::HostWindow> window;
    ASSERT_NO_FATAL_FAILURE(openEditorAt(plugin, GetParam(), window));
    plugin.clearEvents();
    XdotoolPointer pointer(plugin);
    editortest::expectKnobClickAndWheelAt(plugin, pointer, GetParam() / 100.0);
    plugin.editClose();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrisectEditorAtHostScaleX11, ::testing::Values(150, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Percent";
                         });

// At 125 %, where editor pixels fall on fractions of window pixels: the
// panels' edges are clean, and the Reset button's tooltip, pushed against
// the editor's right edge, shows whole.
TEST(TrisectEditorScaleX11, At125PercentThePictureHasNoStrayLineAndAWholeTooltip)
{
    PrivateSettings settings;
    PRIVATE_X_SERVER(server, "");
    Environment display("DISPLAY", server.display());
    host::Plugin plugin(TRISECT_MODULE);
    std::unique_ptr<guitest::HostWindow> window;
    ASSERT_NO_FATAL_FAILURE(openEditorAt(plugin, 125, window));
    ASSERT_NO_FATAL_FAILURE(editortest::expectNoAmberAboveUnlitBands(capture(*window, 1500, 755), 1.25));

    const editortest::Record reset = editortest::record("ButtonGlobalReset");
    XdotoolPointer pointer(plugin);
    pointer.moveTo(editortest::windowPixel(reset.cx(), 1.25), editortest::windowPixel(reset.cy(), 1.25),
                   false);
    idleFor(plugin, 800);
    editortest::expectWholeTooltip(capture(*window, 1500, 755), 1.25,
                                   editortest::tooltip("ButtonGlobalReset"));
    plugin.editClose();
}

// The size of the one child window of parent, or 0 x 0.
std::pair<int, int> childSize(Display* display, Window parent)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::pair<int, int> size{0, 0};
    if (XQueryTree(display, parent, &root, &up, &children, &count) && count == 1) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[0], &a))
            size = {a.width, a.height};
    }
    if (children)
        XFree(children);
    return size;
}

TEST(TrisectEditorScaleX11, TheScaleButtonResizesTheWindowThroughTheHost)
{
    PrivateSettings settings;
    PRIVATE_X_SERVER(server, "");
    Environment display("DISPLAY", server.display());
    Environment gdk("GDK_SCALE", std::nullopt);
    Environment qt("QT_SCALE_FACTOR", std::nullopt);
    host::Plugin plugin(TRISECT_MODULE);
    std::unique_ptr<guitest::HostWindow> window;
    ASSERT_NO_FATAL_FAILURE(openEditor(plugin, 1200, window));
    EXPECT_EQ(childSize(window->display, window->window), std::make_pair(1200, 604));
    plugin.clearEvents();
    // The button in the title strip, left of the brand line.
    ASSERT_NO_FATAL_FAILURE(clickAt(plugin, *window, 1068, 31, 300));
    bool asked = false;
    for (const auto& e : plugin.events())
        asked = asked || (e.kind == host::HostEvent::Kind::SizeWindow && e.index == 1500 && e.height == 755);
    EXPECT_TRUE(asked) << "the host is asked for 1500 x 755";
    int w = 0, h = 0;
    ASSERT_TRUE(plugin.editGetRect(w, h));
    EXPECT_EQ(w, 1500);
    EXPECT_EQ(h, 755);
    EXPECT_EQ(childSize(window->display, window->window), std::make_pair(1500, 755));

    // The new window takes input: the low band's button at its place at 125 %.
    const int entry = plugin.findParameter("BandSelect");
    for (const Record& r : records())
        if (r.name == "BandSelectLow") {
            ASSERT_NO_FATAL_FAILURE(clickAt(plugin, *window, static_cast<int>((r.x + r.w / 2) * 1.25),
                                            static_cast<int>((r.y + r.h / 2) * 1.25), 200));
        }
    EXPECT_FLOAT_EQ(plugin.getParameter(entry), 0.0f) << "the low band selected";
    plugin.editClose();
}

} // namespace
