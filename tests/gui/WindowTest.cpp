// The frame in a host's X11 window, as effEditOpen gives it: drawing reaches
// the screen, pointer and keyboard input reach the views, and opening and
// closing leave nothing behind. Needs an X server; skipped without DISPLAY.
#include "GuiTestSupport.h"
#include "WindowTestSupport.h"

#include "vst/AudioEffectX.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using guitest::HostWindow;
using guitest::idleUntil;
using guitest::xdotool;

namespace {

// Follows drags: press begins an edit, moves set the value from x, release ends it.
class DragControl : public CControl {
public:
    DragControl(const CRect& size, CControlListener* listener, long tag) : CControl(size, listener, tag) {}
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override
    {
        pressButtons = buttons;
        // Opens the gesture that onMouseUp closes. The handled answer is what makes the frame send
        // the moves and the release here.
        beginEdit();
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override
    {
        // Moves without the left button must not count, or hovering would overwrite lastMove and
        // the value.
        if (!(buttons & kLButton))
            return kMouseEventHandled;
        lastMove = where;
        // The position across the width as a fraction: at x = 175 in a control from 100 to 200
        // this is 75 / 100 = 0.75. Positions outside the control give values outside 0 to 1.
        setValue(static_cast<float>(where.h - size.left) / size.width());
        // Tells the listener only when there is something new since the last draw, which resets
        // the old value.
        if (isDirty())
            valueChanged();
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override
    {
        released = true;
        endEdit();
        return kMouseEventHandled;
    }
    void draw(CDrawContext* context) override
    {
        context->setFillColor(kGreenCColor);
        context->drawRect(size, kDrawFilled);
        // Without this the value would go on differing from the old value and the control would be
        // drawn at each idle.
        setDirty(false);
    }

    long pressButtons = 0;
    // Starts at a point that no move in the test produces.
    CPoint lastMove{-1, -1};
    bool released = false;
};

class Listener : public CControlListener {
public:
    void valueChanged(CControl* control) override { values.push_back(control->getValue()); }
    std::vector<float> values;
};

class X11Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: without a display there is nothing for the host window to open.
        GUI_WINDOW_TEST_SKIP();
        host = std::make_unique<HostWindow>(kWidth, kHeight, 10, 10);
        ASSERT_NE(host->display, nullptr) << "cannot open the display";
    }

    static constexpr int kWidth = 300;
    static constexpr int kHeight = 200;
    std::unique_ptr<HostWindow> host;
    // Frames keep a pointer to it, so it lives in the fixture and outlasts the frame a test
    // creates and forgets.
    guitest::RecordingEditor editor;
};

TEST_F(X11Window, FrameDrawsInAChildOfTheHostWindow)
{
    auto* frame = new CFrame(CRect(0, 0, kWidth, kHeight), host->handle(), &editor);
    ASSERT_TRUE(frame->isOpen());
    frame->setBackgroundColor(kBlueCColor);
    frame->addView(new guitest::ProbeView(CRect(50, 50, 150, 100), "red", nullptr));
    EXPECT_EQ(host->childCount(), 1);
    // The handle comes as a pointer type but holds an X window number, hence the way through an
    // integer.
    const auto own = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(frame->getSystemWindow()));
    // Window contents arrive asynchronously, so the pixels are polled while the frame idles.
    // (60,60) is inside the red view, (5,5) on the background.
    EXPECT_TRUE(idleUntil(frame,
                          [&] {
                              return guitest::windowPixel(host->display, own, 60, 60) == 0xff0000 &&
                                     guitest::windowPixel(host->display, own, 5, 5) == 0x0000ff;
                          }))
        << "window pixels " << std::hex << guitest::windowPixel(host->display, own, 60, 60) << " and "
        << guitest::windowPixel(host->display, own, 5, 5);
    EXPECT_GE(guitest::distinctColours(host->display, own, kWidth, kHeight), 2);

    // _XEMBED_INFO says "mapped".
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom info = XInternAtom(host->display, "_XEMBED_INFO", False);
    // Reads two items from offset 0 without deleting the property; the type is taken from the
    // property itself.
    ASSERT_EQ(XGetWindowProperty(host->display, own, info, 0, 2, False, info, &type, &format, &count, &after,
                                 &data),
              Success);
    ASSERT_EQ(count, 2u);
    // Xlib hands out 32-bit properties as an array of long, even where long has 64 bits. The
    // second item holds the flags, and its lowest bit is the mapped one.
    EXPECT_EQ(reinterpret_cast<long*>(data)[1] & 1, 1);
    // Xlib allocated the data, so it must be freed by Xlib.
    XFree(data);

    frame->forget();
    EXPECT_EQ(host->childCount(), 0) << "closing destroys the window";
}

TEST_F(X11Window, ClickAndDragReachTheControlWithEditGestures)
{
    auto* frame = new CFrame(CRect(0, 0, kWidth, kHeight), host->handle(), &editor);
    ASSERT_TRUE(frame->isOpen());
    Listener listener;
    auto* control = new DragControl(CRect(100, 80, 200, 120), &listener, 9);
    frame->addView(control);
    // The condition is never true: this just runs the frame for a while, so that the window is up
    // before input is sent to it.
    idleUntil(
        frame, [] { return false; }, 100);

    const auto own = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(frame->getSystemWindow()));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    host->toScreen(own, 110, 100, x0, y0);
    // y = 140 is below the control, which ends at 120, so the move and the release arrive only
    // through capture.
    host->toScreen(own, 175, 140, x1, y1);
    // xdotool works in screen coordinates. Press, move and release go in one command, so they keep
    // their order.
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(x0) + " " + std::to_string(y0) +
                        " mousedown 1 mousemove " + std::to_string(x1) + " " + std::to_string(y1) +
                        " mouseup 1"))
        << "xdotool failed";
    ASSERT_TRUE(idleUntil(frame, [&] { return control->released; })) << "the release did not arrive";
    EXPECT_EQ(control->pressButtons & kLButton, kLButton);
    EXPECT_EQ(control->lastMove, CPoint(175, 140)) << "moves outside the control are captured";
    ASSERT_FALSE(listener.values.empty());
    // The last move was at x = 175, three quarters of the way from 100 to 200.
    EXPECT_FLOAT_EQ(listener.values.back(), 0.75f);
    EXPECT_EQ(editor.events, (std::vector<std::string>{"begin 9", "end 9"}));
    frame->forget();
}

TEST_F(X11Window, ClickedFocusViewTakesTypedKeys)
{
    auto* frame = new CFrame(CRect(0, 0, kWidth, kHeight), host->handle(), &editor);
    ASSERT_TRUE(frame->isOpen());
    std::vector<std::string> log;
    auto* keys = new guitest::ProbeView(CRect(20, 20, 80, 60), "edit", &log);
    keys->setWantsFocus(true);
    frame->addView(keys);
    idleUntil(
        frame, [] { return false; }, 100);

    const auto own = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(frame->getSystemWindow()));
    int x = 0, y = 0;
    host->toScreen(own, 30, 30, x, y);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
    // The click must have given the focus before typing starts, or the first key could be lost.
    ASSERT_TRUE(idleUntil(frame, [&] { return frame->getFocusView() == keys; }));
    ASSERT_TRUE(xdotool("type --delay 20 a5"));
    EXPECT_TRUE(idleUntil(frame,
                          [&] {
                              // Exactly one line for each key, so a key delivered twice fails as
                              // well as a lost one.
                              return std::count(log.begin(), log.end(), "edit key a") == 1 &&
                                     std::count(log.begin(), log.end(), "edit key 5") == 1;
                          }))
        << "log: " << ::testing::PrintToString(log);
    frame->forget();
}

TEST_F(X11Window, KeysArriveWithVirtualCodesCharactersAndModifiers)
{
    // Records every key as "virt/character/modifier".
    class KeyProbe : public CView {
    public:
        using CView::CView;
        long onKeyDown(VstKeyCode& key) override
        {
            // Not the order of the struct, which has the character first.
            keys.push_back(std::to_string(key.virt) + "/" + std::to_string(key.character) + "/" +
                           std::to_string(key.modifier));
            return 1;
        }
        std::vector<std::string> keys;
    };
    auto* frame = new CFrame(CRect(0, 0, kWidth, kHeight), host->handle(), &editor);
    ASSERT_TRUE(frame->isOpen());
    auto* probe = new KeyProbe(CRect(0, 0, 50, 50));
    probe->setWantsFocus(true);
    frame->addView(probe);
    idleUntil(
        frame, [] { return false; }, 100);
    const auto own = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(frame->getSystemWindow()));
    int x = 0, y = 0;
    host->toScreen(own, 10, 10, x, y);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
    ASSERT_TRUE(idleUntil(frame, [&] { return frame->getFocusView() == probe; }));
    ASSERT_TRUE(xdotool("key --delay 20 Return Escape BackSpace Left shift+A ctrl+z KP_5 F3"));
    // Named keys carry a virtual code and no character, letters the reverse, and a numpad digit
    // both. Shift is already applied to the letter, 65 for "A", and is reported too; Control
    // arrives as MODIFIER_COMMAND with the plain "z", 122.
    const std::vector<std::string> expected = {
        std::to_string(vst::VKEY_RETURN) + "/0/0",     std::to_string(vst::VKEY_ESCAPE) + "/0/0",
        std::to_string(vst::VKEY_BACK) + "/0/0",       std::to_string(vst::VKEY_LEFT) + "/0/0",
        "0/65/" + std::to_string(vst::MODIFIER_SHIFT), "0/122/" + std::to_string(vst::MODIFIER_COMMAND),
        std::to_string(vst::VKEY_NUMPAD5) + "/53/0",   std::to_string(vst::VKEY_F3) + "/0/0",
    };
    // Modifier and lock keys that xdotool presses on the way come as well: leave them out.
    auto withoutModifierKeys = [&] {
        std::vector<std::string> out;
        for (const std::string& k : probe->keys) {
            // stoi stops at the first slash and so reads the virtual code: "0/65/..." gives 0.
            const int virt = std::stoi(k);
            if (virt != vst::VKEY_SHIFT && virt != vst::VKEY_CONTROL && virt != vst::VKEY_NUMLOCK)
                out.push_back(k);
        }
        return out;
    };
    // Counts the filtered keys, so that modifier keys do not end the wait early. The comparison
    // below then also catches keys too many.
    EXPECT_TRUE(idleUntil(frame, [&] { return withoutModifierKeys().size() >= expected.size(); }));
    EXPECT_EQ(withoutModifierKeys(), expected);
    frame->forget();
}

TEST_F(X11Window, WheelButtonsReachTheViewUnderThePointer)
{
    auto* frame = new CFrame(CRect(0, 0, kWidth, kHeight), host->handle(), &editor);
    ASSERT_TRUE(frame->isOpen());
    std::vector<std::string> log;
    frame->addView(new guitest::ProbeView(CRect(100, 100, 200, 150), "wheel", &log));
    idleUntil(
        frame, [] { return false; }, 100);
    const auto own = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(frame->getSystemWindow()));
    int x = 0, y = 0;
    host->toScreen(own, 150, 120, x, y);
    // X11 reports the wheel as buttons: 4 is one step up, 5 one step down.
    ASSERT_TRUE(
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 4 click 5 click 5"));
    EXPECT_TRUE(idleUntil(frame, [&] { return log.size() == 3; }))
        << "log: " << ::testing::PrintToString(log);
    // The first word is the view's name, the second the event.
    EXPECT_EQ(log, (std::vector<std::string>{"wheel wheel 1", "wheel wheel -1", "wheel wheel -1"}));
    frame->forget();
}

TEST_F(X11Window, OpeningAndClosingAHundredTimesLeavesNothingBehind)
{
    // LeakSanitizer (sanitizer builds) checks the memory at exit; the server's
    // window tree is checked here.
    for (int i = 0; i < 100; ++i) {
        auto* frame = new CFrame(CRect(0, 0, kWidth, kHeight), host->handle(), &editor);
        ASSERT_TRUE(frame->isOpen()) << "opening " << i;
        frame->addView(new guitest::ProbeView(CRect(10, 10, 50, 50), "v", nullptr));
        // Not deleted here: the frame has to take it along when it goes.
        auto* tooltips = new CTooltipSupport(frame, 500);
        (void)tooltips;
        // One idle lets the window do some work before it is closed again.
        frame->idle();
        frame->forget();
    }
    EXPECT_EQ(host->childCount(), 0);
}

TEST_F(X11Window, HostWindowGoneBeforeTheFrameIsHarmless)
{
    auto* frame = new CFrame(CRect(0, 0, kWidth, kHeight), host->handle(), &editor);
    ASSERT_TRUE(frame->isOpen());
    frame->idle();
    // X destroys child windows with their parent, so the frame loses its window without having
    // closed it.
    host->destroy();
    // The frame learns of the loss from the X server while idling, so isOpen may turn false with
    // some delay.
    idleUntil(
        frame, [&] { return !frame->isOpen(); }, 1000);
    EXPECT_FALSE(frame->isOpen());
    // Calls on a frame whose window has gone must do no harm, and the object still has to be
    // forgotten as usual.
    frame->invalid();
    frame->idle();
    frame->forget();
}

// The editor opcodes as a host sends them, with its window in effEditOpen.
TEST_F(X11Window, EditorOpcodesOpenDrawAndCloseTheWindow)
{
    class Editor : public AEffGUIEditor {
    public:
        using AEffGUIEditor::AEffGUIEditor;
        bool open(void* ptr) override
        {
            // The base class comes first, as the frame member is overwritten on the next line.
            AEffGUIEditor::open(ptr);
            frame = new CFrame(CRect(0, 0, 120, 80), ptr, this);
            frame->setBackgroundColor(kGreenCColor);
            return frame->isOpen();
        }
    };
    vst::AudioEffectX effect(nullptr, 1, 1);
    effect.setEditor(new Editor(&effect));
    // The answer 1 passes on the true from Editor::open, that is, a window was really created.
    ASSERT_EQ(effect.dispatcher(vst::effEditOpen, 0, 0, host->handle(), 0), 1);
    EXPECT_EQ(host->childCount(), 1);
    CFrame* frame = static_cast<Editor*>(effect.getEditor())->getFrame();
    const auto own = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(frame->getSystemWindow()));
    bool drawn = false;
    // Drawing is driven by effEditIdle alone, as in a host: up to 300 turns of 10 ms, about three
    // seconds, ending early once the green shows.
    for (int i = 0; i < 300 && !drawn; ++i) {
        effect.dispatcher(vst::effEditIdle, 0, 0, nullptr, 0);
        drawn = guitest::windowPixel(host->display, own, 60, 40) == 0x00ff00;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(drawn) << "effEditIdle did not draw the window";
    // Opened again without a close: still one window.
    ASSERT_EQ(effect.dispatcher(vst::effEditOpen, 0, 0, host->handle(), 0), 1);
    // The open above replaced the frame, so the first window must have been closed on the way. The
    // frame and window read earlier are stale now and not used again.
    EXPECT_EQ(host->childCount(), 1);
    effect.dispatcher(vst::effEditClose, 0, 0, nullptr, 0);
    EXPECT_EQ(host->childCount(), 0);
}

TEST_F(X11Window, NoWindowForAnInvalidParent)
{
    // A number that names no window on the server.
    auto* frame =
        new CFrame(CRect(0, 0, 10, 10), reinterpret_cast<void*>(std::uintptr_t{0x7ffffff}), &editor);
    // Opening fails but the object stays usable: it takes views, draws into its image and must be
    // forgotten like any other frame.
    EXPECT_FALSE(frame->isOpen());
    frame->addView(new guitest::ProbeView(CRect(0, 0, 5, 5), "v", nullptr));
    EXPECT_EQ(frame->renderImage().pixel(1, 1), kRedCColor) << "it still draws offscreen";
    frame->forget();
}

} // namespace
