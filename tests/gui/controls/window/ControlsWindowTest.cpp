// The text edit and a drawn window-system button in a real window, driven
// with xdotool as a user would (skipped without an X display).
#include "WindowTestSupport.h"

#include "GuiTestSupport.h"
#include "gui/CNativeButtonHost.h"
#include "gui/CTextEdit.h"

#include <cstring>
#include <memory>

namespace {

using namespace VSTGUI;
using guitest::HostWindow;
using guitest::idleUntil;
using guitest::xdotool;

// Keeps the text of a CTextEdit at each valueChanged, in order, so a test can check both what was
// committed and how often. Other controls are ignored.
class Commits : public CControlListener {
public:
    void valueChanged(CControl* control) override
    {
        if (auto* edit = dynamic_cast<CTextEdit*>(control))
            texts.push_back(edit->getText());
    }
    std::vector<std::string> texts;
};

// Stands in the frame as the receiver of a button's command and counts the commands whose id
// equals its own tag.
class CommandTaker : public CControl {
public:
    explicit CommandTaker(long tag) : CControl(CRect(0, 0, 1, 1), nullptr, tag) {}
    CMessageResult notify(CBaseObject* sender, const char* message) override
    {
        if (std::strcmp(message, kMsgNativeCommand) != 0)
            return kMessageUnknown;
        // The cast relies on the message test above: kMsgNativeCommand is what marks the sender as
        // a CNativeCommand.
        if (static_cast<CNativeCommand*>(sender)->id != tag)
            return kMessageUnknown;
        ++clicks;
        return kMessageNotified;
    }
    int clicks = 0;
};

class ControlsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        GUI_WINDOW_TEST_SKIP();
        host = std::make_unique<HostWindow>(240, 120, 20, 20);
        ASSERT_NE(host->display, nullptr) << "cannot open the display";
        frame = new CFrame(CRect(0, 0, 240, 120), host->handle(), &editor);
        ASSERT_TRUE(frame->isOpen());
        // The system window arrives as a pointer-sized handle, and X names windows by integer,
        // hence the two casts.
        own = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(frame->getSystemWindow()));
    }
    void TearDown() override
    {
        // SetUp can skip or fail before the frame exists, and TearDown still runs then. The frame
        // is let go here, while the host window and the editor it was given are still alive.
        if (frame)
            frame->forget();
    }
    // Screen coordinates of a frame point, as xdotool arguments.
    std::string at(int x, int y) const
    {
        int sx = 0, sy = 0;
        host->toScreen(own, x, y, sx, sy);
        return std::to_string(sx) + " " + std::to_string(sy);
    }

    std::unique_ptr<HostWindow> host;
    guitest::RecordingEditor editor;
    CFrame* frame = nullptr;
    ::Window own = 0;
};

TEST_F(ControlsWindow, TypedTextCommitsOnEnter)
{
    Commits commits;
    auto* edit = new CTextEdit(CRect(20, 20, 140, 40), &commits, 3, "old");
    frame->addView(edit);
    // The condition is never true, so this just lets the frame idle for the given limit before the
    // pointer moves.
    idleUntil(
        frame, [] { return false; }, 100);

    ASSERT_TRUE(xdotool("mousemove " + at(60, 30) + " click 1"));
    ASSERT_TRUE(idleUntil(frame, [&] { return edit->isInlineEditing(); })) << "the click opens the field";
    EXPECT_EQ(frame->getFocusView(), edit);
    // The double dash ends xdotool's options; without it -12.5 would be read as one.
    ASSERT_TRUE(xdotool("type --delay 20 -- -12.5"));
    ASSERT_TRUE(idleUntil(frame, [&] { return edit->getEditText() == "-12.5"; }))
        << "typed: \"" << edit->getEditText() << "\"";
    // BackSpace takes the 5 off "-12.5", so the text committed by Return is "-12.", exactly as
    // typed and not tidied as a number.
    ASSERT_TRUE(xdotool("key BackSpace key Return"));
    ASSERT_TRUE(idleUntil(frame, [&] { return !edit->isInlineEditing(); }));
    EXPECT_EQ(commits.texts, (std::vector<std::string>{"-12."}));
    EXPECT_EQ(editor.events, (std::vector<std::string>{"begin 3", "end 3"}));
}

TEST_F(ControlsWindow, EscapeCancelsAndAClickElsewhereCommits)
{
    Commits commits;
    auto* edit = new CTextEdit(CRect(20, 20, 140, 40), &commits, 3, "old");
    frame->addView(edit);
    idleUntil(
        frame, [] { return false; }, 100);

    ASSERT_TRUE(xdotool("mousemove " + at(60, 30) + " click 1"));
    ASSERT_TRUE(idleUntil(frame, [&] { return edit->isInlineEditing(); }));
    ASSERT_TRUE(xdotool("type --delay 20 zz"));
    // The field held "old" when it opened, and typing leaves "zz" rather than "oldzz": the first
    // key replaces the old text.
    ASSERT_TRUE(idleUntil(frame, [&] { return edit->getEditText() == "zz"; }));
    ASSERT_TRUE(xdotool("key Escape"));
    ASSERT_TRUE(idleUntil(frame, [&] { return !edit->isInlineEditing(); }));
    EXPECT_STREQ(edit->getText(), "old");

    ASSERT_TRUE(xdotool("mousemove " + at(60, 30) + " click 1"));
    ASSERT_TRUE(idleUntil(frame, [&] { return edit->isInlineEditing(); }));
    ASSERT_TRUE(xdotool("type --delay 20 7"));
    ASSERT_TRUE(idleUntil(frame, [&] { return edit->getEditText() == "7"; }));
    // The point 200, 100 lies outside the edit's rectangle, which ends at 140, 40.
    ASSERT_TRUE(xdotool("mousemove " + at(200, 100) + " click 1"));
    ASSERT_TRUE(idleUntil(frame, [&] { return !edit->isInlineEditing(); }));
    // One entry shows that the cancelled "zz" was never reported to the listener.
    EXPECT_EQ(commits.texts, (std::vector<std::string>{"7"}));
}

TEST_F(ControlsWindow, ClickOnADrawnCheckBoxSendsItsCommand)
{
    auto* taker = new CommandTaker(5);
    frame->addView(taker);
    // The box carries command id 5, the tag the taker compares with. It is a local, so it is
    // destroyed before TearDown lets the frame go.
    platform::NativeButton box(CNativeButtonHost::of(frame), platform::NativeButton::Kind::CheckBox, "Link",
                               {20, 60, 120, 80}, 5);
    idleUntil(
        frame, [] { return false; }, 100);
    ASSERT_TRUE(xdotool("mousemove " + at(30, 70) + " click 1"));
    EXPECT_TRUE(idleUntil(frame, [&] { return taker->clicks == 1; })) << "clicks " << taker->clicks;
}

} // namespace
