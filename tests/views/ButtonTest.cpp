// Desktop buttons as controls (modes, shown state, clicks as edits, showing
// with the control) and the about box (hits, showing and hiding the picture).
#include "views/CAboutBox.h"
#include "views/CVstWButton.h"

#include "ControlsTestSupport.h"

#include "gui/CNativeButtonHost.h"
#include "gui/CNativeButtonView.h"

#include <gtest/gtest.h>

#include <string>

using namespace VSTGUI;
using Kind = platform::NativeButton::Kind;

namespace {

// Each test gets its own fixture, so the editor's event list and the listener's values start
// empty. Frame and listener record different things: frame.editor.events holds the calls as text
// in order, listener.values the value at each change.
class ButtonInFrame : public ::testing::Test {
protected:
    // Without this link the listener would have no editor to pass its calls to, and the event
    // lists the tests compare would stay empty.
    void SetUp() override { listener.editor = &frame.editor; }

    // The frame holds the button from here on, so no test deletes it. The default rectangle
    // contains (20, 20), the point most tests click, and the default tag is the 5 seen in the
    // expected events.
    CVstWButton* addButton(int mode, long tag = 5, const CRect& r = CRect(10, 10, 90, 30))
    {
        auto* b = new CVstWButton(r, &listener, frame.get(), tag, "Solo", mode, "Solo the band");
        frame.get()->addView(b);
        return b;
    }
    // Press and release go through the frame, not to the button, so its place, visibility and
    // enabled state decide whether the click counts. The release passes 0 because no mouse button
    // is held by then.
    void clickAt(CPoint p)
    {
        frame.get()->onMouseDown(p, kLButton);
        frame.get()->onMouseUp(p, 0);
    }

    OffscreenFrame frame{200, 100};
    RecordingListener listener;
};

} // namespace

TEST_F(ButtonInFrame, ModesChooseKindAndShownState)
{
    struct Case {
        int mode;
        Kind kind;
        bool showsState, showsCheck;
    };
    // Mode 9 stands for a number outside 0 to 3, which falls back to a push button. The kick
    // button shows neither a pressed nor a checked state, whatever its value.
    const Case cases[] = {
        {0, Kind::PushButton, true, false},  {1, Kind::CheckBox, false, true},
        {2, Kind::RadioButton, false, true}, {3, Kind::KickButton, false, false},
        {9, Kind::PushButton, true, false},
    };
    for (const Case& c : cases) {
        CVstWButton* b = addButton(c.mode);
        EXPECT_EQ(b->getButton()->kind(), c.kind) << "mode " << c.mode;
        EXPECT_EQ(b->getShowsState(), c.showsState) << "mode " << c.mode;
        EXPECT_EQ(b->getShowsCheck(), c.showsCheck) << "mode " << c.mode;
        EXPECT_EQ(b->getButton()->text(), "Solo");
        EXPECT_EQ(b->getButton()->tooltip(), "Solo the band");
        EXPECT_EQ(b->getButton()->id(), 5);
        EXPECT_TRUE(b->getButton()->visible()) << "attached, so shown";

        // 1.7 has the integer part 1 and so shows as on: pressed for modes 0 and 9, checked for 1
        // and 2, nothing for 3.
        b->setValue(1.7f);
        EXPECT_EQ(b->getButton()->pressed(), c.showsState) << "mode " << c.mode;
        EXPECT_EQ(b->getButton()->checked(), c.showsCheck ? 1 : 0) << "mode " << c.mode;
        // Setting the value has already updated the native button, so the control is not left
        // waiting for a redraw.
        EXPECT_FALSE(b->isDirty());
        b->setValue(0.4f); // integer part 0
        EXPECT_FALSE(b->getButton()->pressed());
        EXPECT_EQ(b->getButton()->checked(), 0);
        frame.get()->removeView(b, true);
    }
}

TEST_F(ButtonInFrame, ClickTogglesAndBracketsTheChangeWithAnEdit)
{
    CVstWButton* box = addButton(CVstWButton::kCheckBox);
    clickAt(CPoint(20, 20));
    EXPECT_EQ(box->getValue(), 1.0f);
    EXPECT_EQ(box->getButton()->checked(), 1);
    // The order matters: a host needs the begin before the change and the end after it to take the
    // click as one gesture.
    EXPECT_EQ(frame.editor.events, (std::vector<std::string>{"begin 5", "changed 5", "end 5"}));
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_EQ(listener.values[0], 1.0f);

    clickAt(CPoint(20, 20));
    EXPECT_EQ(box->getValue(), 0.0f);
    EXPECT_EQ(box->getButton()->checked(), 0);
    EXPECT_EQ(listener.values.size(), 2u);

    // Any value other than 0 toggles to 0.
    box->setValue(0.5f);
    clickAt(CPoint(20, 20));
    EXPECT_EQ(box->getValue(), 0.0f);
}

// A radio button's click turns it on; one that is on already stays on, shown
// checked, with no edit (the editor's band button already on sends nothing).
TEST_F(ButtonInFrame, ARadioButtonThatIsOnStaysOnAndTellsNobody)
{
    struct Case {
        float before;
        float after;
        std::vector<std::string> events;
    };
    // The third case shows that a click on a radio button that is on does not round its value: 0.7
    // stays 0.7 and does not become 1.
    const Case cases[] = {
        {0.0f, 1.0f, {"begin 5", "changed 5", "end 5"}}, {1.0f, 1.0f, {}}, {0.7f, 0.7f, {}}, // on from 0.5 up
    };
    for (const Case& c : cases) {
        CVstWButton* radio = addButton(CVstWButton::kRadioButton);
        radio->setValue(c.before);
        // The lists keep growing over the loop. Without clearing, the second case, which expects
        // no events, would still find the three of the first.
        frame.editor.events.clear();
        listener.values.clear();
        clickAt(CPoint(20, 20));
        EXPECT_EQ(radio->getValue(), c.after) << "from " << c.before;
        EXPECT_EQ(radio->getButton()->checked(), 1) << "from " << c.before;
        EXPECT_EQ(frame.editor.events, c.events) << "from " << c.before;
        EXPECT_EQ(listener.values.size(), c.events.empty() ? 0u : 1u) << "from " << c.before;
        // The next case puts its button in the same rectangle, so this one must go or two would
        // lie under the click.
        frame.get()->removeView(radio, true);
    }
}

TEST_F(ButtonInFrame, CommandsForOthersOrOtherCodesChangeNothing)
{
    CVstWButton* b = addButton(CVstWButton::kPushButton, 5);
    // The result tells whether the command was for this control: 1 for another id, 0 for its own,
    // even when the code is not a click and nothing changes.
    EXPECT_EQ(b->onCommand(6, platform::NativeButton::kClicked), 1) << "not this control";
    EXPECT_EQ(b->onCommand(5, 1), 0) << "this control, not a click";
    EXPECT_EQ(b->getValue(), 0.0f);
    EXPECT_TRUE(frame.editor.events.empty());
    EXPECT_EQ(b->onCommand(5, platform::NativeButton::kClicked), 0);
    EXPECT_EQ(b->getValue(), 1.0f);
    EXPECT_TRUE(b->getButton()->pressed());
}

TEST_F(ButtonInFrame, TwoButtonsEachTakeTheirOwnClicks)
{
    CVstWButton* a = addButton(CVstWButton::kCheckBox, 1, CRect(10, 10, 90, 30));
    CVstWButton* b = addButton(CVstWButton::kCheckBox, 2, CRect(10, 40, 90, 60));
    // y = 50 lies in the second button's 40 to 60 and outside the first's 10 to 30.
    clickAt(CPoint(20, 50));
    EXPECT_EQ(a->getValue(), 0.0f);
    EXPECT_EQ(b->getValue(), 1.0f);
    EXPECT_EQ(frame.editor.events, (std::vector<std::string>{"begin 2", "changed 2", "end 2"}));
}

TEST_F(ButtonInFrame, ShownWhileInTheFrame)
{
    // Made without addButton, so that its state can be seen before it joins the frame. The null
    // tooltip is allowed.
    auto* b = new CVstWButton(CRect(10, 10, 90, 30), &listener, frame.get(), 3, "Reset",
                              CVstWButton::kRadioButton, nullptr);
    EXPECT_FALSE(b->getButton()->visible()) << "a radio button is made hidden";
    frame.get()->addView(b);
    EXPECT_TRUE(b->getButton()->visible());
    // Without the second argument the button outlives its removal, which the calls after it and
    // the second addView rely on.
    frame.get()->removeView(b); // as the editor hides a control
    EXPECT_FALSE(b->getButton()->visible());
    clickAt(CPoint(20, 20));
    EXPECT_EQ(b->getValue(), 0.0f) << "a hidden button takes no clicks";
    frame.get()->addView(b);
    EXPECT_TRUE(b->getButton()->visible());
    clickAt(CPoint(20, 20));
    EXPECT_EQ(b->getValue(), 1.0f);
}

TEST_F(ButtonInFrame, FontEnabledTooltipAndCopies)
{
    CVstWButton* b = addButton(CVstWButton::kPushButton);
    b->setFont(L"Tahoma", 12, 0);
    EXPECT_EQ(b->getButton()->fontFace(), "Tahoma");
    EXPECT_EQ(b->getButton()->fontHeight(), 12);
    b->setEnabled(false);
    EXPECT_FALSE(b->getButton()->enabled());
    clickAt(CPoint(20, 20));
    EXPECT_EQ(b->getValue(), 0.0f) << "a disabled button takes no clicks";

    for (const char* type : {"CVstWButton", "CControl", "CView"})
        EXPECT_TRUE(b->isTypeOf(type)) << type;
    CView* copy = b->newCopy();
    EXPECT_EQ(static_cast<CVstWButton*>(copy)->getButton(), b->getButton()) << "copies share the button";
    // Dropping the copy must not take the shared native button away from the original.
    copy->forget();
    EXPECT_EQ(b->getButton()->text(), "Solo") << "the original keeps it";

    // Tooltips keep at most 512 characters (UTF-8 counted by character).
    std::string longTip;
    for (int i = 0; i < 600; ++i)
        longTip += "\xc3\xa9"; // é
    // Each é is two bytes, so 600 of them are cut to 512 characters, 1024 bytes. A limit counted
    // in bytes would keep only 256. This button is never added to the frame and has no listener.
    CVstWButton tip(CRect(0, 0, 10, 10), nullptr, frame.get(), 9, "x", 0, longTip.c_str());
    EXPECT_EQ(tip.getButton()->tooltip().size(), 512u * 2);
}

TEST_F(ButtonInFrame, LooksLikeButtons)
{
    frame.get()->setBackgroundColor(CColor{44, 48, 56, 255});
    addButton(CVstWButton::kPushButton, 1, CRect(10, 10, 110, 34))->setValue(1.0f);
    CVstWButton* kick = addButton(CVstWButton::kKickButton, 2, CRect(10, 44, 110, 68));
    kick->setFont(L"Tahoma", 12, 0);
    addButton(CVstWButton::kCheckBox, 3, CRect(120, 10, 200, 34))->setValue(1.0f);
    addButton(CVstWButton::kRadioButton, 4, CRect(120, 44, 200, 68))->setValue(1.0f);
    const PixelImage image = frame.get()->renderImage();
    ASSERT_TRUE(image.savePng(snapshotPath("views_buttons")));
    // Something is drawn at each button.
    for (const CPoint p : {CPoint(60, 22), CPoint(60, 56), CPoint(130, 22), CPoint(130, 56)})
        EXPECT_NE(image.pixel(p.x, p.y), (CColor{44, 48, 56, 255})) << p.x << ", " << p.y;
}

namespace {

class AboutBoxInFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener.editor = &frame.editor;
        picture = solidBitmap(200, 100, CColor{20, 90, 160, 255});
        // The small rectangle is the click area. The picture's rectangle has the size of the whole
        // frame, so once shown it covers every point.
        box = new CAboutBox(CRect(150, 80, 190, 95), &listener, -1, picture, CRect(0, 0, 200, 100),
                            CPoint(0, 0));
        frame.get()->addView(box);
    }
    // Runs before the members are destroyed, so the frame and the box still exist when the fixture
    // gives up its reference to the picture.
    void TearDown() override { picture->forget(); }

    void clickAt(CPoint p)
    {
        frame.get()->onMouseDown(p, kLButton);
        frame.get()->onMouseUp(p, 0);
    }

    OffscreenFrame frame{200, 100};
    RecordingListener listener;
    CBitmap* picture = nullptr;
    CAboutBox* box = nullptr;
};

} // namespace

TEST_F(AboutBoxInFrame, HitsWhileHiddenAndShown)
{
    EXPECT_TRUE(box->hitTest(CPoint(160, 85), kLButton));
    EXPECT_TRUE(box->hitTest(CPoint(160, 85)));
    // While hidden, the box refuses the right button even inside its area; a call that names no
    // button counts as a hit.
    EXPECT_FALSE(box->hitTest(CPoint(160, 85), kRButton));
    EXPECT_FALSE(box->hitTest(CPoint(10, 10), kLButton));
    clickAt(CPoint(160, 85));
    ASSERT_EQ(box->getValue(), 1.0f);
    EXPECT_TRUE(box->hitTest(CPoint(10, 10), kRButton)) << "shown, it takes every click";
}

TEST_F(AboutBoxInFrame, ClickShowsThePictureAndAClickOnItHidesIt)
{
    clickAt(CPoint(160, 85));
    EXPECT_EQ(box->getValue(), 1.0f);
    EXPECT_EQ(frame.get()->getModalView(), box->getSplashView());
    EXPECT_EQ(listener.values.size(), 1u);
    PixelImage image = frame.get()->renderImage();
    EXPECT_EQ(image.pixel(10, 10), (CColor{20, 90, 160, 255})) << "the picture covers the window";

    // (10, 10) is far outside the click area, so this click reaches the box only because the
    // picture is the frame's modal view.
    clickAt(CPoint(10, 10));
    EXPECT_EQ(box->getValue(), 0.0f);
    EXPECT_EQ(frame.get()->getModalView(), nullptr);
    EXPECT_EQ(box->getViewSize(), CRect(150, 80, 190, 95)) << "the click area is back";
    // Showing and hiding each report one value.
    EXPECT_EQ(listener.values.size(), 2u);
    image = frame.get()->renderImage();
    EXPECT_NE(image.pixel(10, 10), (CColor{20, 90, 160, 255}));
}

TEST_F(AboutBoxInFrame, NoParameterNoHostGesture)
{
    clickAt(CPoint(160, 85));
    clickAt(CPoint(10, 10));
    // Unlike the buttons with tag 5, no begin or end surrounds the change.
    EXPECT_EQ(frame.editor.events, (std::vector<std::string>{"changed -1", "changed -1"}))
        << "the listener hears of the clicks, the host of no edit on index -1";
}
