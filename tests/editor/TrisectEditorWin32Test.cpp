// The built module's editor in real Win32 windows: a window of the test's is
// the host's, PrintWindow shows every control of the description, and mouse
// and keyboard messages posted to the editor's window reach the host as
// parameter changes, as on X11 (TrisectEditorX11Test.cpp).
#include "host/Plugin.h"
#include "tools/trisect/win32/ClientBitmap.h"

#include "EditorImageSupport.h"
#include "EditorWindowSteps.h"

#include <windows.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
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
using editortest::sawEvent;

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level window standing for the host's, of the editor's size.
class HostWindow {
public:
    HostWindow(int width, int height)
    {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = hostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TrisectTestHost";
        RegisterClassExW(&wc);
        RECT r{0, 0, width, height};
        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        AdjustWindowRect(&r, style, FALSE);
        window = CreateWindowExW(0, L"TrisectTestHost", L"host", style, 0, 0, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
        if (window)
            ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    ~HostWindow()
    {
        if (window)
            DestroyWindow(window);
    }
    HWND window = nullptr;
};

// The editor's window as PrintWindow draws it.
Image printWindow(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    Image image;
    image.width = client.right;
    image.height = client.bottom;
    const win32capture::ClientBitmap bitmap(image.width, image.height);
    if (!bitmap.ok()) {
        ADD_FAILURE() << "no bitmap for the capture";
        return image;
    }
    EXPECT_TRUE(PrintWindow(window, bitmap.dc(), PW_CLIENTONLY));
    image.rgb = bitmap.rgb();
    return image;
}

// The module in this process, its editor in a window of ours.
class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugin = std::make_unique<host::Plugin>(TRISECT_MODULE);
        int w = 0, h = 0;
        ASSERT_TRUE(plugin->editGetRect(w, h));
        width = w;
        height = h;
        host = std::make_unique<HostWindow>(w, h);
        ASSERT_NE(host->window, nullptr);
        ASSERT_TRUE(plugin->editOpen(static_cast<void*>(host->window)));
        editor = GetWindow(host->window, GW_CHILD);
        ASSERT_NE(editor, nullptr) << "the editor made no child window";
        pump(300);
        plugin->clearEvents();
    }
    void TearDown() override
    {
        if (plugin && plugin->editorOpen())
            plugin->editClose();
        host.reset();
        plugin.reset();
    }
    // The host's part: its message loop and idle calls.
    void pump(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            plugin->editIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < end);
    }
    void post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        ASSERT_TRUE(PostMessageW(editor, message, wParam, lParam));
        pump(40);
    }
    static LPARAM at(int x, int y) { return MAKELPARAM(x, y); }
    void move(int x, int y, WPARAM buttons = 0) { post(WM_MOUSEMOVE, buttons, at(x, y)); }
    void click(int x, int y)
    {
        move(x, y);
        post(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
        post(WM_LBUTTONUP, 0, at(x, y));
    }
    void drag(int x0, int y0, int x1, int y1)
    {
        move(x0, y0);
        post(WM_LBUTTONDOWN, MK_LBUTTON, at(x0, y0));
        for (int step = 1; step <= 4; ++step)
            move(x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4, MK_LBUTTON);
        post(WM_LBUTTONUP, 0, at(x1, y1));
    }
    void key(WPARAM vk)
    {
        const UINT scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
        post(WM_KEYDOWN, vk, static_cast<LPARAM>(1 | scan << 16));
        post(WM_KEYUP, vk, static_cast<LPARAM>(1 | scan << 16 | 3u << 30));
    }

    std::unique_ptr<host::Plugin> plugin;
    std::unique_ptr<HostWindow> host;
    HWND editor = nullptr;
    int width = 0;
    int height = 0;
};

TEST_F(EditorWindow, IsAChildOfTheHostsWindowAtTheEditorsSize)
{
    EXPECT_EQ(GetParent(editor), host->window);
    EXPECT_TRUE(GetWindowLongPtrW(editor, GWL_STYLE) & WS_CHILD);
    RECT r{};
    GetClientRect(editor, &r);
    EXPECT_EQ(r.right, width);
    EXPECT_EQ(r.bottom, height);
    plugin->editClose();
    EXPECT_FALSE(IsWindow(editor)) << "closing the editor destroys its window";
}

TEST_F(EditorWindow, PrintWindowShowsEveryControl)
{
    pump(200);
    const Image image = printWindow(editor);
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    ASSERT_NO_FATAL_FAILURE(expectEveryControlDrawn(image));
    const Record crossover = record("FilterDisplay");
    EXPECT_GT(pixelsNear(image, crossover, 78, 59, 20, 12), 200) << "grid of the crossover display";
    EXPECT_GT(pixelsNear(image, record("KnobThreshold2"), 232, 178, 58, 30), 20);
}

TEST_F(EditorWindow, DragOnTheCrossoverDisplayMovesTheCrossoverTheHostReadsBack)
{
    const int entry = plugin->findParameter("CrossoverFreq1");
    ASSERT_GE(entry, 0);
    const float before = plugin->getParameter(entry);
    int x = 0, y = 0;
    crossoverHandle(*plugin, x, y);

    move(x, y);
    post(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
    for (int dx : {2, 40, 80})
        move(x + dx, y, MK_LBUTTON);
    post(WM_LBUTTONUP, 0, at(x + 80, y));
    pump(100);

    const float after = plugin->getParameter(entry);
    EXPECT_GT(after, before + 0.05f) << "crossover 1 from " << before << " to " << after;
    expectGestureOnlyOn(plugin->events(), entry, plugin->findParameter("CrossoverFreq2"));
}

TEST_F(EditorWindow, TypingIntoAnEditFieldSetsItsParameter)
{
    ASSERT_GE(plugin->findParameter("LowThreshold"), 0);
    const Record r = record("EditThresh1");
    click(r.cx(), r.cy());
    key(VK_OEM_MINUS);
    key('3');
    key('0');
    key(VK_RETURN);
    pump(100);
    expectTypedThreshold(*plugin);
}

TEST_F(EditorWindow, KnobsButtonsAndTheWheelReachTheHost)
{
    const int ratio = plugin->findParameter("LowRatio");
    const int band = plugin->findParameter("BandSelect");
    const int threshold = plugin->findParameter("LowThreshold");
    ASSERT_GE(ratio, 0);
    ASSERT_GE(band, 0);
    ASSERT_GE(threshold, 0);
    const float ratioBefore = plugin->getParameter(ratio);

    const Record knob = record("KnobRatio1");
    drag(knob.cx(), knob.cy(), knob.cx(), knob.cy() - 60);
    EXPECT_GT(plugin->getParameter(ratio), ratioBefore + 0.1f) << "dragging up raises a knob";

    const Record mid = record("BandSelectMid");
    click(mid.x + 8, mid.cy());
    EXPECT_FLOAT_EQ(plugin->getParameter(band), 0.5f);

    // One wheel notch up on a knob: one step, one gesture (screen coordinates).
    float min = 0, max = 0;
    parameterRange("LowThreshold", min, max);
    const float before = min + plugin->getParameter(threshold) * (max - min);
    const Record thresholdKnob = record("KnobThreshold1");
    move(thresholdKnob.cx(), thresholdKnob.cy());
    POINT p{thresholdKnob.cx(), thresholdKnob.cy()};
    ClientToScreen(editor, &p);
    plugin->clearEvents();
    post(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(p.x, p.y));
    EXPECT_NEAR(min + plugin->getParameter(threshold) * (max - min), before + 1.0f, 1e-3f);
    EXPECT_TRUE(sawEvent(plugin->events(), host::HostEvent::Kind::BeginEdit, threshold));
    EXPECT_TRUE(sawEvent(plugin->events(), host::HostEvent::Kind::EndEdit, threshold));
}

} // namespace
