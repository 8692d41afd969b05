/*
 * Buttons made through the NativeButton interface are shown as views in a frame and tested by
 * mouse input, pixels and lifetime. The host found from the frame links a button to its view. A
 * click goes through the frame to that view and comes back as a command message, which the control
 * with the matching tag writes to the panel's event list. The last tests need no frame and check
 * the conversion of wide text to UTF-8.
 */
#include "ControlsTestSupport.h"

#include "gui/CNativeButtonHost.h"
#include "gui/CNativeButtonView.h"
#include "gui/FlatDrawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace VSTGUI;
using controlstest::join;
using controlstest::Panel;
using platform::NativeButton;
using Kind = platform::NativeButton::Kind;

// A control taking the commands of the button with its tag, as a wrapper of
// a window-system button does.
class CommandTaker : public CControl {
public:
    // Has no listener, so the log receives only the commands written in notify. The list is not
    // owned and must outlive the control.
    CommandTaker(const CRect& r, long tag, std::vector<std::string>* log)
        : CControl(r, nullptr, tag), log(log)
    {}
    CMessageResult notify(CBaseObject* sender, const char* message) override
    {
        // Must come before the cast: the sender is known to be a CNativeCommand only for this
        // message.
        if (std::strcmp(message, kMsgNativeCommand) != 0)
            return kMessageUnknown;
        auto* command = static_cast<CNativeCommand*>(sender);
        // Declines commands meant for another tag, so a click on button 2 is not logged by the
        // taker of tag 1.
        if (command->id != tag)
            return kMessageUnknown;
        log->push_back("command " + std::to_string(command->id) + " " + std::to_string(command->code));
        return kMessageNotified;
    }
    std::vector<std::string>* log;
};

struct ButtonPanel : Panel {
    ButtonPanel() : Panel(200, 100)
    {
        // Only ids 1 and 2 have a taker; a command from any other id leaves nothing in the log.
        // The takers are 1 x 1 in the corner, clear of the points the tests click.
        for (long tag : {1, 2})
            frame->addView(new CommandTaker(CRect(0, 0, 1, 1), tag, &events()));
    }
    // In most tests the returned button is declared after the panel and so is destroyed before it;
    // OutlivesOrPrecedesItsFrame covers the other order.
    std::unique_ptr<NativeButton> make(Kind kind, const char* text, platform::NativeRect r, int id)
    {
        return std::make_unique<NativeButton>(CNativeButtonHost::of(frame.get()), kind, text, r, id);
    }
};

TEST(NativeButton, ClickOnTheDrawnButtonSendsItsCommand)
{
    ButtonPanel p;
    auto ok = p.make(Kind::PushButton, "OK", {10, 10, 90, 34}, 2);
    CNativeButtonView* view = CNativeButtonHost::of(p.frame.get())->viewOf(*ok);
    ASSERT_NE(view, nullptr);
    // The NativeRect is given as left, top, right, bottom, in the frame's coordinates.
    EXPECT_EQ(view->getViewSize(), CRect(10, 10, 90, 34));
    p.click(50, 20);
    EXPECT_EQ(join(p.events()), "command 2 0");

    // Pressed, moved off and released there: no click.
    p.events().clear();
    p.down(50, 20);
    EXPECT_TRUE(view->isTracking());
    p.move(150, 80);
    // Leaving the button ends its pressed look while the mouse button is still down, so the
    // release outside sends nothing.
    EXPECT_FALSE(view->isTracking());
    p.up(150, 80);
    EXPECT_TRUE(p.events().empty()) << join(p.events());

    // Disabled: no click either.
    ok->setEnabled(false);
    p.click(50, 20);
    EXPECT_TRUE(p.events().empty()) << join(p.events());
}

TEST(NativeButton, VisibilityDecidesWhetherItShows)
{
    ButtonPanel p;
    CNativeButtonHost* host = CNativeButtonHost::of(p.frame.get());
    NativeButton hidden(host, Kind::RadioButton, "Low", {10, 40, 90, 60}, 1, false);
    // A hidden button has no view at all, so ask viewOf again after each change of visibility
    // instead of keeping the pointer.
    EXPECT_EQ(host->viewOf(hidden), nullptr);
    p.click(20, 50);
    EXPECT_TRUE(p.events().empty());
    hidden.setVisible(true);
    ASSERT_NE(host->viewOf(hidden), nullptr);
    p.click(20, 50);
    EXPECT_EQ(join(p.events()), "command 1 0");
    hidden.setVisible(false);
    EXPECT_EQ(host->viewOf(hidden), nullptr);
    EXPECT_EQ(CNativeButtonHost::of(p.frame.get()), host) << "one host per frame";
}

TEST(NativeButton, StatesAreDrawn)
{
    ButtonPanel p;
    auto push = p.make(Kind::PushButton, "", {10, 10, 60, 30}, 1);
    auto check = p.make(Kind::CheckBox, "Solo", {10, 40, 90, 56}, 2);
    auto radio = p.make(Kind::RadioButton, "Mid", {100, 40, 180, 56}, 3);
    // The push button has an empty text, so no letter can cover this point.
    const CPoint pushFace(15, 20);
    const CPoint checkMark(22, 52);         // inside the box, off the tick
    // 48 is halfway between the top 40 and the bottom 56.
    const CPoint radioDot(100 + 1 + 7, 48); // the ring's centre

    // Reference picture with all states off; the same three points must change colour below.
    PixelImage image = p->renderImage();
    EXPECT_TRUE(guitest::near(image.pixel(pushFace.h, pushFace.v), flat::kFace));
    EXPECT_TRUE(guitest::near(image.pixel(checkMark.h, checkMark.v), flat::kTrack));
    EXPECT_TRUE(guitest::near(image.pixel(radioDot.h, radioDot.v), flat::kTrack));

    // These states are set by the program, not by the mouse, and must show in the next rendering.
    push->setPressed(true);
    check->setChecked(1);
    radio->setChecked(1);
    image = p->renderImage();
    EXPECT_TRUE(guitest::near(image.pixel(pushFace.h, pushFace.v), flat::kAccentDark))
        << controlstest::describe(image.pixel(pushFace.h, pushFace.v));
    EXPECT_TRUE(guitest::near(image.pixel(checkMark.h, checkMark.v), flat::kAccent))
        << controlstest::describe(image.pixel(checkMark.h, checkMark.v));
    EXPECT_TRUE(guitest::near(image.pixel(radioDot.h, radioDot.v), flat::kAccent))
        << controlstest::describe(image.pixel(radioDot.h, radioDot.v));

    // A kick button shows no pressed state it is given, only the press itself.
    auto kick = p.make(Kind::KickButton, "", {10, 70, 60, 90}, 4);
    kick->setPressed(true);
    image = p->renderImage();
    EXPECT_TRUE(guitest::near(image.pixel(15, 80), flat::kFace));
    // The same point turns dark now, so the face colour above came from ignoring setPressed and
    // not from a missed pixel.
    p.down(15, 80);
    image = p->renderImage();
    EXPECT_TRUE(guitest::near(image.pixel(15, 80), flat::kAccentDark));
    p.up(15, 80);
}

TEST(NativeButton, TextFontAndTooltip)
{
    ButtonPanel p;
    auto button = p.make(Kind::PushButton, "", {10, 10, 110, 40}, 1);
    // Pixels of the text: those off the button's face colour inside it.
    auto textPixels = [&] {
        const PixelImage image = p->renderImage();
        long n = 0;
        // Stays 4 pixels inside the button's rectangle (10, 10, 110, 40), so that its edge is not
        // counted as text.
        for (CCoord y = 14; y < 36; ++y)
            for (CCoord x = 14; x < 106; ++x)
                n += !guitest::near(image.pixel(x, y), flat::kFace, 8);
        return n;
    };
    // Measured without text; it must be 0, or the later counts would include something other than
    // letters.
    const long empty = textPixels();
    button->setText("Bypass");
    const long small = textPixels();
    button->setFont(L"Tahoma", 20, 0);
    const long big = textPixels();
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(button->fontFace(), "Tahoma");
    EXPECT_EQ(button->fontHeight(), 20);
    EXPECT_LT(empty, small);
    EXPECT_LT(small, big) << "the bigger font covers more pixels";

    button->setTooltip("Line one\nline two");
    button->setText("Bypass "); // any change updates the view
    CNativeButtonView* view = CNativeButtonHost::of(p.frame.get())->viewOf(*button);
    char text[64] = {};
    long size = 0;
    // The attribute is copied into the buffer, whose capacity is passed in; size receives the
    // length.
    ASSERT_TRUE(view->getAttribute(kCViewTooltipAttribute, sizeof text, text, size));
    EXPECT_STREQ(text, "Line one\nline two");
}

TEST(NativeButton, OutlivesOrPrecedesItsFrame)
{
    // Buttons destroyed after the frame, and buttons of a frame that dropped
    // its views; the leak checker and the address checker watch.
    auto early = std::make_unique<Panel>();
    auto* host = CNativeButtonHost::of((*early).frame.get());
    // Made while the first host is in use, so this button stays tied to that host after the frame
    // drops it.
    auto a = std::make_unique<NativeButton>(host, Kind::CheckBox, "A", platform::NativeRect{0, 0, 50, 20}, 1);
    (*early)->removeAll();
    EXPECT_EQ(host->viewOf(*a), nullptr) << "a dropped host shows nothing";
    auto* fresh = CNativeButtonHost::of((*early).frame.get());
    // The old host is still in use by its button, so a new one cannot have the same address.
    EXPECT_NE(fresh, host);
    auto b =
        std::make_unique<NativeButton>(fresh, Kind::PushButton, "B", platform::NativeRect{0, 0, 50, 20}, 2);
    EXPECT_NE(fresh->viewOf(*b), nullptr);
    // The frame goes first here. The calls after it work on buttons with nothing left to show them
    // and must neither fail nor touch freed views.
    early.reset();
    a->setChecked(1);
    b->setVisible(true);
    a.reset();
    b.reset();
}

TEST(NativeButton, WideTextToUtf8)
{
    EXPECT_EQ(platform::wideToUtf8(L"Tahoma"), "Tahoma");
    // Characters of two, three and four bytes in UTF-8. The last is a surrogate pair in the
    // literal where wchar_t is 16 bits wide.
    EXPECT_EQ(platform::wideToUtf8(L"\u00e9\u20ac\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // Null is accepted and gives an empty string.
    EXPECT_EQ(platform::wideToUtf8(nullptr), "");
}

// Code units given one by one: a surrogate pair is one character where wchar_t
// is UTF-16 and two invalid units where it is UTF-32; lone halves are marked.
TEST(NativeButton, WideTextSurrogates)
{
    // U+FFFD, the replacement character, in UTF-8; one stands for each invalid unit.
    const std::string mark = "\xEF\xBF\xBD";
    const bool utf16 = sizeof(wchar_t) == 2;
    struct Case {
        std::vector<unsigned> units;
        std::string utf8;
    };
    // The first pair joins to 0x10000 + (0x3C << 10) + 0x3B5 = U+1F3B5, and the second is the
    // highest code point, U+10FFFF. Halves in the wrong order never join. 0xFFFF and 0xE000 lie
    // outside the surrogate range and are converted as they are.
    const Case cases[] = {
        {{0xD83C, 0xDFB5}, utf16 ? "\xF0\x9F\x8E\xB5" : mark + mark},
        {{0xDBFF, 0xDFFF, 'x'}, utf16 ? "\xF4\x8F\xBF\xBFx" : mark + mark + "x"},
        {{0xD800, 'A'}, mark + "A"},
        {{'A', 0xDC00}, "A" + mark},
        {{0xDC00, 0xD800}, mark + mark},
        {{0xD800}, mark},
        {{0xFFFF, 0xE000}, "\xEF\xBF\xBF\xEE\x80\x80"},
    };
    for (const Case& c : cases) {
        std::vector<wchar_t> text;
        for (unsigned u : c.units)
            text.push_back(static_cast<wchar_t>(u));
        // The function gets a bare pointer without a length, so the text must end in a zero.
        text.push_back(0);
        EXPECT_EQ(platform::wideToUtf8(text.data()), c.utf8) << "first unit " << std::hex << c.units[0];
    }
}

} // namespace
