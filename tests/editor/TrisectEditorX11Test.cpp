// The built module's editor in real X11 windows: a screenshot by the
// command-line host shows every control of the description; pointer and
// keyboard input by xdotool reach the host as parameter changes. Needs an X
// server (scripts/test starts Xvfb); skipped without DISPLAY.
#include "host/Plugin.h"

// gtest before Xlib, whose macros clash with gtest's names.
#include "../gui/WindowTestSupport.h"
#include "EditorImageSupport.h"
#include "EditorWindowSteps.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using editortest::crossoverHandle;
using editortest::expectEveryControlDrawn;
using editortest::expectGestureOnlyOn;
using editortest::expectTypedThreshold;
using editortest::Image;
using editortest::parameterRange;
using editortest::pixelsNear;
using editortest::record;
using editortest::Record;

// Reads a PNG into tightly packed 8-bit RGB through libpng's simplified API. The begin call reads
// only the header, so the size is known before any pixel is decoded. False means the file could
// not be opened or decoded; in the second case the image already has its width and height, so use
// it only after true.
bool readPng(const std::string& path, Image& image)
{
    png_image p{};
    p.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&p, path.c_str()))
        return false;
    // Set before PNG_IMAGE_SIZE, which works out the byte count from the format: three bytes a
    // pixel here, so a 10 by 4 picture takes 120. The row stride of 0 in the finish call means
    // rows without padding.
    p.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(p.width);
    image.height = static_cast<int>(p.height);
    image.rgb.resize(PNG_IMAGE_SIZE(p));
    return png_image_finish_read(&p, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

TEST(TrisectEditorX11, ScreenshotShowsEveryControlAtTheWindowsSize)
{
    GUI_WINDOW_TEST_SKIP();
    // The process id keeps test processes running at the same time from overwriting each other's
    // picture.
    const std::string shot = ::testing::TempDir() + "trisect_editor_" + std::to_string(::getpid()) + ".png";
    // The paths are quoted because the command goes through a shell, where a space would split
    // them.
    const std::string command = std::string("\"") + TRISECT_EXE + "\" editor \"" + TRISECT_MODULE +
                                "\" --screenshot \"" + shot + "\" --seconds 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Image image, background;
    ASSERT_TRUE(readPng(shot, image)) << shot;
    ASSERT_TRUE(readPng(std::string(RESOURCES_DIR) + "/background.png", background));
    EXPECT_EQ(image.width, background.width);
    EXPECT_EQ(image.height, background.height);

    // A fatal failure inside a helper returns only from the helper; the macro makes it end this
    // test too.
    ASSERT_NO_FATAL_FAILURE(expectEveryControlDrawn(image));
    // The displays in their palette: amber grid lines, white and grey curves
    // and band outlines.
    const Record crossover = record("FilterDisplay");
    EXPECT_GT(pixelsNear(image, crossover, 78, 59, 20, 12), 200) << "grid of the crossover display";
    EXPECT_GT(pixelsNear(image, crossover, 255, 255, 255, 30), 100) << "selected band outline";
    EXPECT_GT(pixelsNear(image, crossover, 197, 197, 197, 20), 100) << "other band outlines";
    const Record curves = record("CompressPlot");
    EXPECT_GT(pixelsNear(image, curves, 255, 255, 255, 30), 150) << "selected band's curve";
    // Knobs show their value arc in amber.
    EXPECT_GT(pixelsNear(image, record("KnobThreshold2"), 232, 178, 58, 30), 20);
    // Reached only if no ASSERT ended the test earlier; after such a failure the picture stays in
    // the temporary directory.
    std::remove(shot.c_str());
}

// The module in this process, its editor in a window of ours.
class EditorWindow : public ::testing::Test {
protected:
    // The order matters: the editor's size is asked before the window that must hold it is made,
    // and the editor opens only in an existing window. The events of opening are cleared last, so
    // a test sees just those its own input causes. A skip or failed ASSERT here keeps the test
    // body from running.
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display (DISPLAY is unset)";
        plugin = std::make_unique<host::Plugin>(TRISECT_MODULE);
        int w = 0, h = 0;
        ASSERT_TRUE(plugin->editGetRect(w, h));
        window = std::make_unique<guitest::HostWindow>(w, h, 0, 0);
        ASSERT_NE(window->display, nullptr);
        ASSERT_TRUE(plugin->editOpen(static_cast<unsigned long>(window->window)));
        pump(400);
        plugin->clearEvents();
    }
    // Runs after a skipped or failed SetUp too, hence the null check. The editor closes while its
    // parent window still exists, and the module goes last.
    void TearDown() override
    {
        if (plugin && plugin->editorOpen())
            plugin->editClose();
        window.reset();
        plugin.reset();
    }
    // The time is checked before each round and each round sleeps at least 10 ms, so pump(60)
    // makes at most six idle calls and pump(0) none.
    void pump(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            plugin->editIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // xdotool, then idle calls so that the editor takes the events.
    void input(const std::string& args)
    {
        // A failed ASSERT leaves only this function: the failure is recorded, but the calling test
        // goes on with its next step.
        ASSERT_TRUE(guitest::xdotool(args)) << "xdotool " << args;
        pump(60);
    }
    // Takes coordinates in the host's window and converts them, since xdotool's mousemove counts
    // from the screen's corner.
    void pointTo(int x, int y)
    {
        int sx = 0, sy = 0;
        window->toScreen(window->window, x, y, sx, sy);
        input("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
    }

    std::unique_ptr<host::Plugin> plugin;
    std::unique_ptr<guitest::HostWindow> window;
};

TEST_F(EditorWindow, DragOnTheCrossoverDisplayMovesTheCrossoverTheHostReadsBack)
{
    const int entry = plugin->findParameter("CrossoverFreq1");
    ASSERT_GE(entry, 0);
    const float before = plugin->getParameter(entry);
    int x = 0, y = 0;
    crossoverHandle(*plugin, x, y);

    pointTo(x, y);
    // Press and release are separate xdotool calls, so the button stays down through the moves
    // between them.
    input("mousedown 1");
    pointTo(x + 2, y);
    pointTo(x + 40, y);
    pointTo(x + 80, y);
    input("mouseup 1");
    pump(100);

    const float after = plugin->getParameter(entry);
    EXPECT_GT(after, before + 0.05f) << "crossover 1 from " << before << " to " << after;
    expectGestureOnlyOn(plugin->events(), entry, plugin->findParameter("CrossoverFreq2"));
}

TEST_F(EditorWindow, TypingIntoAnEditFieldSetsItsParameter)
{
    ASSERT_GE(plugin->findParameter("LowThreshold"), 0);
    const Record r = record("EditThresh1");
    pointTo(r.cx(), r.cy());
    input("click 1");
    input("key minus 3 0 Return");
    pump(100);
    expectTypedThreshold(*plugin);
}

// The ratio is read before any input, so it is the value of a freshly loaded module. Ratio, band
// and Solo are each moved away from the value expected after Reset, so the last three checks
// cannot pass if Reset does nothing.
TEST_F(EditorWindow, KnobsButtonsAndResetReachTheHost)
{
    const int ratio = plugin->findParameter("LowRatio");
    const int band = plugin->findParameter("BandSelect");
    const int solo = plugin->findParameter("Solo");
    ASSERT_GE(ratio, 0);
    ASSERT_GE(band, 0);
    ASSERT_GE(solo, 0);
    const float ratioBefore = plugin->getParameter(ratio);

    // A knob drags linearly: up raises it.
    const Record knob = record("KnobRatio1");
    pointTo(knob.cx(), knob.cy());
    input("mousedown 1");
    // Window y grows downwards, so subtracting moves the pointer up, 60 pixels in the end.
    pointTo(knob.cx(), knob.cy() - 2);
    pointTo(knob.cx(), knob.cy() - 30);
    pointTo(knob.cx(), knob.cy() - 60);
    input("mouseup 1");
    EXPECT_GT(plugin->getParameter(ratio), ratioBefore + 0.1f);

    const Record mid = record("BandSelectMid");
    pointTo(mid.x + 8, mid.cy());
    input("click 1");
    EXPECT_FLOAT_EQ(plugin->getParameter(band), 0.5f);

    const Record soloBox = record("Solo");
    pointTo(soloBox.x + 8, soloBox.cy());
    input("click 1");
    EXPECT_FLOAT_EQ(plugin->getParameter(solo), 1.0f);

    const Record reset = record("ButtonGlobalReset");
    pointTo(reset.cx(), reset.cy());
    input("click 1");
    pump(100);
    EXPECT_FLOAT_EQ(plugin->getParameter(ratio), ratioBefore);
    EXPECT_FLOAT_EQ(plugin->getParameter(solo), 0.0f);
    EXPECT_FLOAT_EQ(plugin->getParameter(band), 1.0f) << "default: the high band";
}

TEST_F(EditorWindow, WheelNotchesAndArrowKeysStepFinelyEachInItsGesture)
{
    const int entry = plugin->findParameter("LowThreshold");
    ASSERT_GE(entry, 0);
    float min = 0, max = 0;
    parameterRange("LowThreshold", min, max);
    // Turns the host's 0 to 1 value into dB: with a range of -60 to 0, 0.5 would give -30.
    auto threshold = [&] { return min + plugin->getParameter(entry) * (max - min); };
    const float start = threshold();
    // Per input: (xdotool arguments, the threshold's change in dB).
    struct Step {
        const char* args;
        float change;
    };
    // Buttons 4 and 5 are the wheel's up and down notches in X11. Over the three lists the
    // threshold peaks 2.1 dB above its start, after "key Up", and ends 0.1 dB below it; the start
    // needs that much room inside the range.
    const Step onKnob[] = {{"click 4", 1.0f},
                           {"click 4", 1.0f},
                           {"click 5", -1.0f},
                           {"keydown shift click 4 keyup shift", 0.1f}};
    const Step onKeys[] = {{"key Up", 1.0f}, {"key shift+Down", -0.1f}, {"key Left", -1.0f}};
    const Step onField[] = {{"click 5", -1.0f}, {"keydown shift click 5 keyup shift", -0.1f}};

    // Carried through all three runs and not read back from the plug-in, so a lost or doubled step
    // also shows in the steps after it.
    float expected = start;
    auto run = [&](const Step* steps, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            // Cleared for each step, so the counts below belong to one input alone.
            plugin->clearEvents();
            input(steps[i].args);
            expected += steps[i].change;
            EXPECT_NEAR(threshold(), expected, 1e-3f) << steps[i].args;
            int begins = 0, automations = 0, ends = 0;
            for (const auto& e : plugin->events()) {
                // Checked for every event, before those of other parameters are passed over.
                EXPECT_LT(e.index, 20) << steps[i].args;
                if (e.index != entry)
                    continue;
                begins += e.kind == host::HostEvent::Kind::BeginEdit;
                automations += e.kind == host::HostEvent::Kind::Automate;
                ends += e.kind == host::HostEvent::Kind::EndEdit;
            }
            // One of each means one closed gesture per input: a gesture left open gives no end, a
            // step sent in two gestures gives two begins. The order of the three is not checked.
            EXPECT_EQ(begins, 1) << steps[i].args;
            EXPECT_EQ(automations, 1) << steps[i].args;
            EXPECT_EQ(ends, 1) << steps[i].args;
        }
    };
    const Record knob = record("KnobThreshold1");
    // The pointer is placed once for each run, as xdotool clicks wherever it rests.
    pointTo(knob.cx(), knob.cy());
    run(onKnob, std::size(onKnob));
    input("click 1"); // the keyboard focus for the arrows
    run(onKeys, std::size(onKeys));
    input("key Escape");
    const Record field = record("EditThresh1");
    pointTo(field.cx(), field.cy());
    run(onField, std::size(onField));
}

} // namespace
