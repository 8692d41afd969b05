// The built module's editor in real Win32 windows: a window of the test's is
// the host's, PrintWindow shows every control of the description, and mouse
// and keyboard messages posted to the editor's window reach the host as
// parameter changes, at 100 % and at the sizes a host asks, as on X11
// (TrisectEditorX11Test.cpp, TrisectEditorScaleX11Test.cpp); at 125 % the
// picture has no stray line and a whole tooltip.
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
using editortest::pixelsNear;
using editortest::record;
using editortest::Record;
using editortest::windowPixel;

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

// The module in this process, its editor in a window of ours, at the size
// the host asks (percent, 0 for the editor's own choice).
class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override { open(0); }
    void open(int percent)
    {
        plugin = std::make_unique<host::Plugin>(TRISECT_MODULE);
        if (percent > 0)
            editortest::askScale(*plugin, percent);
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
    void key(WPARAM vk)
    {
        const UINT scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
        post(WM_KEYDOWN, vk, static_cast<LPARAM>(1 | scan << 16));
        post(WM_KEYUP, vk, static_cast<LPARAM>(1 | scan << 16 | 3u << 30));
    }

    // The shared steps' pointer: messages in client pixels, as Windows posts
    // them (the wheel's in screen pixels).
    class Pointer : public editortest::WindowPointer {
    public:
        explicit Pointer(EditorWindow& w) : w(w) {}
        void moveTo(int x, int y, bool pressed) override { w.move(x, y, pressed ? MK_LBUTTON : 0); }
        void press(int x, int y) override { w.post(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y)); }
        void release(int x, int y) override { w.post(WM_LBUTTONUP, 0, at(x, y)); }
        void wheelUp(int x, int y) override
        {
            POINT p{x, y};
            ClientToScreen(w.editor, &p);
            w.post(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(p.x, p.y));
        }

    private:
        EditorWindow& w;
    };

    std::unique_ptr<host::Plugin> plugin;
    std::unique_ptr<HostWindow> host;
    HWND editor = nullptr;
    int width = 0;
    int height = 0;
};

// The same at the sizes hosts ask.
class EditorWindowAtScale : public EditorWindow, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { open(GetParam()); }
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

TEST_P(EditorWindowAtScale, KnobsButtonsAndTheWheelReachTheHostWhereTheyAreDrawn)
{
    const double scale = GetParam() / 100.0;
    RECT r{};
    GetClientRect(editor, &r);
    ASSERT_EQ(r.right, std::lround(1200 * scale));
    ASSERT_EQ(r.bottom, std::lround(604 * scale));
    Pointer pointer(*this);
    editortest::expectKnobClickAndWheelAt(*plugin, pointer, scale);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorWindowAtScale, ::testing::Values(100, 150, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Percent";
                         });

// At 125 %, where editor pixels fall on fractions of window pixels: the
// panels' edges are clean, and the Reset button's tooltip, pushed against
// the editor's right edge, shows whole.
class EditorWindowAt125 : public EditorWindow {
protected:
    void SetUp() override { open(125); }
};

TEST_F(EditorWindowAt125, ThePictureHasNoStrayLineAndAWholeTooltip)
{
    ASSERT_NO_FATAL_FAILURE(editortest::expectNoAmberAboveUnlitBands(printWindow(editor), 1.25));

    // The pointer really there (the system takes a posted move back when it
    // sees the pointer elsewhere), then resting past the delay. The host's
    // window moves so that the button lies in the middle of the screen.
    const Record reset = record("ButtonGlobalReset");
    const POINT client{windowPixel(reset.cx(), 1.25), windowPixel(reset.cy(), 1.25)};
    POINT screen = client;
    ClientToScreen(editor, &screen);
    RECT outer{};
    GetWindowRect(host->window, &outer);
    const POINT middle{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
    SetWindowPos(host->window, nullptr, outer.left + middle.x - screen.x, outer.top + middle.y - screen.y, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump(100);
    POINT now = client;
    ClientToScreen(editor, &now);
    ASSERT_TRUE(SetCursorPos(now.x, now.y));
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    ASSERT_EQ(cursor.x, now.x);
    ASSERT_EQ(cursor.y, now.y);
    move(client.x, client.y);
    pump(800);
    editortest::expectWholeTooltip(printWindow(editor), 1.25, editortest::tooltip("ButtonGlobalReset"));
}

} // namespace
