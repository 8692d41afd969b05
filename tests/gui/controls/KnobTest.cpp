/*
 * Mouse, wheel and key input is sent to a knob, mostly through its frame, and the resulting value
 * and event log are compared with numbers worked out by hand. The drag mode comes from the editor,
 * so tests that depend on it set it before the press. Further tests check the geometry between
 * value and handle point, the drawn handle, and how an animated knob picks a sub-image from its
 * strip. The pixel checks render the frame again after each change, because an image taken earlier
 * does not follow the knob.
 */
#include "ControlsTestSupport.h"

#include "gui/CAnimKnob.h"
#include "gui/CKnob.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace VSTGUI;
using controlstest::join;
using controlstest::Panel;

constexpr long kTag = 7;

// A 40 x 40 knob at (20, 20) in a panel, value 0.
struct KnobPanel : Panel {
    // The base Panel is built first, so its frame and listener exist when the knob is made. The
    // knob's centre is (40, 40), the point that the presses and angles in the tests refer to.
    KnobPanel()
    {
        knob = new CKnob(CRect(20, 20, 60, 60), &listener, kTag, nullptr, nullptr);
        knob->setValue(0.0f);
        frame->addView(knob);
    }
    // Not deleted here: the frame has it after addView, so the pointer is good only while the
    // frame lives.
    CKnob* knob;
};

struct DragCase {
    const char* name;
    long mode;
    // Whole drag in pixels. y grows downwards, so a negative dy is a drag up and raises the value.
    CCoord dx, dy;
    long buttons;
    float start;
    float expected;
};

// Empty on purpose: it only carries the DragCase parameter to the test body.
class KnobDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(KnobDrag, MovesTheValueByTheDrag)
{
    const DragCase& c = GetParam();
    KnobPanel p;
    p.frame.editor.knobMode = c.mode;
    p.knob->setZoomFactor(10.0f);
    p.knob->setValue(c.start);
    p.down(40, 40, c.buttons);
    // In steps, as a real drag comes.
    for (int i = 1; i <= 4; ++i)
        p.move(40 + c.dx * i / 4, 40 + c.dy * i / 4, c.buttons);
    // The last step (i = 4) has already reached this point, so the release adds no movement.
    p.up(40 + c.dx, 40 + c.dy, c.buttons);
    EXPECT_NEAR(p.knob->getValue(), c.expected, 1e-4)
        << c.name << ": drag by (" << c.dx << ", " << c.dy << ") from " << c.start;
}

// A linear drag of 200 pixels covers the whole range 0 to 1, and right and up both count as
// positive: 100 right gives 0.5, 60 up from 0.2 gives 0.2 + 0.3. Shift divides by the zoom factor
// of 10, so 100 pixels give 0.05. A drag of 400 would add 2.0 and stops at the end of the range.
INSTANTIATE_TEST_SUITE_P(
    LinearMode, KnobDrag,
    ::testing::Values(DragCase{"right", kLinearMode, 100, 0, kLButton, 0.0f, 0.5f},
                      DragCase{"up", kLinearMode, 0, -60, kLButton, 0.2f, 0.5f},
                      DragCase{"down", kLinearMode, 0, 40, kLButton, 0.5f, 0.3f},
                      DragCase{"right and down cancel", kLinearMode, 50, 50, kLButton, 0.5f, 0.5f},
                      DragCase{"shift is ten times finer", kLinearMode, 100, 0, kLButton | kShift, 0.0f,
                               0.05f},
                      DragCase{"clamped at the maximum", kLinearMode, 400, 0, kLButton, 0.5f, 1.0f},
                      DragCase{"clamped at the minimum", kLinearMode, -400, 0, kLButton, 0.5f, 0.0f},
                      // Alt turns a circular-mode knob linear.
                      DragCase{"alt in circular mode", kCircularMode, 100, 0, kLButton | kAlt, 0.0f, 0.5f}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and names
        // must be unique in the suite. "right and down cancel" becomes "right_and_down_cancel".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(Knob, LinearDragIsOneGestureThatTellsTheListener)
{
    KnobPanel p;
    p.frame.editor.knobMode = kLinearMode;
    p.down(40, 40);
    p.move(60, 40);
    p.move(60, 40); // no movement: no change
    p.move(80, 40);
    p.up(80, 40);
    // 20 of 200 pixels is 0.1 and 40 is 0.2, both measured from the press. The repeated move
    // leaves no entry.
    EXPECT_EQ(join(p.events()), "begin 7 | value 7 0.100 | value 7 0.200 | end 7");
    EXPECT_FALSE(p.knob->isEditing());
}

TEST(Knob, CircularModeFollowsTheAngleWithoutJumpingTheGap)
{
    KnobPanel p;
    p.frame.editor.knobMode = kCircularMode;
    // Straight up from the centre is the middle of the travel.
    p.down(40, 22);
    EXPECT_NEAR(p.knob->getValue(), 0.5f, 0.02f);
    // Right of the centre: three quarters of 270 degrees from the lower left.
    p.move(58, 40);
    // Angles count clockwise from the lower left end: straight up is 135 degrees and right is 225,
    // and 225 / 270 = 5/6.
    EXPECT_NEAR(p.knob->getValue(), 5.0f / 6.0f, 0.02f);
    // On round to the lower right end, then across the gap: stays at the maximum.
    p.move(52, 55);
    // This point, straight below the centre, is the middle of the gap. The next one lies just past
    // the lower left end, nearest to the minimum, so a knob that followed the angle alone would
    // jump to 0.
    p.move(40, 58);
    p.move(28, 55);
    EXPECT_FLOAT_EQ(p.knob->getValue(), 1.0f);
    p.up(28, 55);
}

TEST(Knob, RelativeCircularModeTurnsByTheAngleTurned)
{
    KnobPanel p;
    p.frame.editor.knobMode = kRelativCircularMode;
    p.knob->setValue(0.2f);
    // A press anywhere does not move the value.
    p.down(40, 22);
    EXPECT_FLOAT_EQ(p.knob->getValue(), 0.2f);
    // A quarter turn clockwise (top to right) is 90 of 270 degrees.
    p.move(58, 40);
    // Only the change of angle counts: 0.2 + 90 / 270 is about 0.533, whereas the absolute mode
    // would give 5/6 here.
    EXPECT_NEAR(p.knob->getValue(), 0.2f + 1.0f / 3.0f, 0.01f);
    p.up(58, 40);
}

TEST(Knob, ControlClickSetsTheDefaultWithoutADrag)
{
    KnobPanel p;
    p.knob->setDefaultValue(0.75f);
    p.down(40, 40, kLButton | kControl);
    p.move(90, 40, kLButton | kControl);
    p.up(90, 40, kLButton | kControl);
    EXPECT_FLOAT_EQ(p.knob->getValue(), 0.75f);
    // The single value entry shows that the move with the button still down did not start a drag.
    EXPECT_EQ(join(p.events()), "begin 7 | value 7 0.750 | end 7");
}

TEST(Knob, ModifierClicksGoToTheListenerFirst)
{
    KnobPanel p;
    p.frame.editor.knobMode = kLinearMode;
    // Not taken: the Shift drag goes on as a fine drag.
    p.down(40, 40, kLButton | kShift);
    p.move(140, 40, kLButton | kShift);
    p.up(140, 40, kLButton | kShift);
    // 100 / 200 / 10 = 0.05, with the knob's default zoom factor.
    EXPECT_NEAR(p.knob->getValue(), 0.05f, 1e-5);
    // Taken: nothing else happens.
    p.listener.takeModifierClicks = 1;
    // Removes what the first drag logged, so the check below sees only the clicks that were taken.
    p.events().clear();
    p.down(40, 40, kLButton | kShift);
    p.move(140, 40, kLButton | kShift);
    p.up(140, 40, kLButton | kShift);
    p.click(40, 40, kRButton);
    EXPECT_NEAR(p.knob->getValue(), 0.05f, 1e-5);
    // The last number is the button mask given to the listener: left with Shift, then right. With
    // no begin or end, neither click opened a gesture.
    EXPECT_EQ(join(p.events()), "modifier 7 18 | modifier 7 8");
}

TEST(Knob, WheelStepsInsideAGestureAndClamps)
{
    KnobPanel p;
    p.knob->setWheelInc(0.1f);
    p.wheel(40, 40, 2.0f);
    EXPECT_NEAR(p.knob->getValue(), 0.2f, 1e-6);
    p.wheel(40, 40, 1.0f, kShift); // zoom factor 10 finer
    // 1.0 * 0.1 / 10 adds 0.01 to the 0.2 from before.
    EXPECT_NEAR(p.knob->getValue(), 0.21f, 1e-6);
    p.wheel(40, 40, 50.0f);
    EXPECT_FLOAT_EQ(p.knob->getValue(), 1.0f);
    p.events().clear();
    p.wheel(40, 40, 1.0f); // at the end already: no change to report
    // The gesture is still opened and closed when the clamped value stays the same; only the value
    // entry is left out.
    EXPECT_EQ(join(p.events()), "begin 7 | end 7");
}

TEST(Knob, ArrowKeysStepWhenTheKnobGetsKeys)
{
    KnobPanel p;
    p.knob->setWheelInc(0.25f);
    VstKeyCode up{0, vst::VKEY_UP, 0};
    VstKeyCode left{0, vst::VKEY_LEFT, 0};
    VstKeyCode other{'x', 0, 0};
    EXPECT_EQ(p.knob->onKeyDown(up), 1);
    EXPECT_EQ(p.knob->onKeyDown(up), 1);
    EXPECT_EQ(p.knob->onKeyDown(left), 1);
    EXPECT_EQ(p.knob->onKeyDown(other), -1);
    // Two steps up give 0.5 and one step left takes 0.25 off. The 'x' is answered with -1, not
    // taken, and changes nothing.
    EXPECT_FLOAT_EQ(p.knob->getValue(), 0.25f);
}

TEST(Knob, FocusedKnobTakesArrowsDoubleClickResetsAndEscapeLetsGo)
{
    KnobPanel p;
    p.knob->setWantsFocus(true);
    p.knob->setWheelInc(0.25f);
    p.knob->setDefaultValue(0.5f);
    // Taken before the click, as the reference for the focus frame that appears and later goes
    // away.
    const CColor unfocused = p->renderImage().pixel(30, 20); // the knob's top edge
    p.click(40, 40);
    ASSERT_EQ(p->getFocusView(), p.knob);
    EXPECT_NE(p->renderImage().pixel(30, 20), unfocused) << "a frame marks the focus";
    p.events().clear();
    EXPECT_EQ(p.key(0, vst::VKEY_UP), 1);
    EXPECT_EQ(p.key(0, vst::VKEY_RIGHT, vst::MODIFIER_SHIFT), 1);
    // Up adds the full 0.25, Shift with Right a tenth of it: 0.25 + 0.025. Each key press is a
    // gesture of its own.
    EXPECT_NEAR(p.knob->getValue(), 0.275f, 1e-6f);
    EXPECT_EQ(join(p.events()), "begin 7 | value 7 0.250 | end 7 | begin 7 | value 7 0.275 | end 7");

    p.wheel(150, 150, 1.0f);
    EXPECT_NEAR(p.knob->getValue(), 0.275f, 1e-6f) << "the wheel beside the focused knob is not its";

    p.events().clear();
    p.down(40, 40, kLButton | kDoubleClick);
    p.up(40, 40, 0);
    EXPECT_FLOAT_EQ(p.knob->getValue(), 0.5f);
    EXPECT_EQ(join(p.events()), "begin 7 | value 7 0.500 | end 7");

    EXPECT_EQ(p.key(0, vst::VKEY_ESCAPE), 1);
    EXPECT_EQ(p->getFocusView(), nullptr);
    EXPECT_EQ(p->renderImage().pixel(30, 20), unfocused);
}

TEST(Knob, ValueAndHandlePointAgreeOverTheRange)
{
    CKnob knob(CRect(0, 0, 100, 100), nullptr, 0, nullptr, nullptr);
    // Without an inset the handle runs on the full radius of 50, which the end points below rely
    // on.
    knob.setInsetValue(0);
    knob.setMin(-10.0f);
    knob.setMax(30.0f);
    for (float v : {-10.0f, -5.0f, 0.0f, 10.0f, 22.5f, 30.0f}) {
        knob.setValue(v);
        CPoint p;
        knob.valueToPoint(p);
        // The range of 40 is spread over 270 degrees. One pixel at radius 50 is about 1.15 degrees
        // or 0.17 in value, so 0.6 leaves room for a point rounded to whole pixels.
        EXPECT_NEAR(knob.valueFromPoint(p), v, 0.6f) << "value " << v << " at (" << p.h << ", " << p.v << ")";
    }
    // The ends: lower left and lower right at 45 degrees.
    knob.setValue(-10.0f);
    CPoint p;
    knob.valueToPoint(p);
    // 50 * sqrt(0.5) is about 35.4, so the minimum lies near (14.6, 85.4).
    EXPECT_NEAR(p.h, 50 - 50 * std::sqrt(0.5), 1);
    EXPECT_NEAR(p.v, 50 + 50 * std::sqrt(0.5), 1);
}

TEST(Knob, DrawsTheHandleLineTowardsTheValue)
{
    Panel p(80, 80);
    auto* knob = new CKnob(CRect(0, 0, 80, 80), nullptr, 0, nullptr, nullptr);
    knob->setColorHandle(kRedCColor);
    // Hides the shadow, so that only the red line is left to be found.
    knob->setColorShadowHandle(kTransparentCColor);
    knob->setValue(0.5f); // pointing up
    p->addView(knob);
    PixelImage image = p->renderImage();
    EXPECT_TRUE(guitest::near(image.pixel(40, 10), kRedCColor, 40))
        << controlstest::describe(image.pixel(40, 10));
    EXPECT_FALSE(guitest::near(image.pixel(40, 70), kRedCColor, 40));
    knob->setValue(1.0f); // pointing to the lower right
    image = p->renderImage();
    // (62, 62) is on the diagonal about 31 pixels from the centre (40, 40). The slanted line gets
    // a wider tolerance than the upright one.
    EXPECT_TRUE(guitest::near(image.pixel(62, 62), kRedCColor, 60))
        << controlstest::describe(image.pixel(62, 62));
    EXPECT_FALSE(guitest::near(image.pixel(40, 10), kRedCColor, 40));
}

TEST(Knob, HandleBitmapIsCentredOnTheHandlePoint)
{
    Panel p(80, 80);
    CBitmap* handle = controlstest::solidBitmap(6, 6, kGreenCColor);
    auto* knob = new CKnob(CRect(0, 0, 80, 80), nullptr, 0, nullptr, handle);
    handle->forget();
    knob->setValue(0.5f);
    p->addView(knob);
    CPoint where;
    knob->valueToPoint(where);
    const PixelImage image = p->renderImage();
    EXPECT_EQ(image.pixel(where.h, where.v), kGreenCColor);
    EXPECT_EQ(image.pixel(where.h - 3, where.v - 3), kGreenCColor);
    // Six pixels centred on the point reach from -3 to +2, so +3 is the first one outside.
    EXPECT_NE(image.pixel(where.h + 3, where.v + 3), kGreenCColor);
}

// A strip of sub-images 10 pixels high, image i filled with grey level 8 i.
CBitmap* greyStrip(int count)
{
    return controlstest::paintedBitmap(10, 10 * count, [count](CDrawContext* c) {
        for (int i = 0; i < count; ++i) {
            // Fits a byte up to i = 31 (248); a longer strip would wrap round and repeat its
            // greys.
            const auto g = static_cast<unsigned char>(8 * i);
            c->setFillColor(CColor{g, g, g, 255});
            c->drawRect(CRect(0, 10 * i, 10, 10 * i + 10), kDrawFilled);
        }
    });
}

TEST(AnimKnob, ValuePicksTheSubImage)
{
    struct Case {
        float value;
        bool inverse;
        int image;
    };
    // With 31 images the index is value * 30 cut down, not rounded: 0.999 gives 29.97 and so image
    // 29, and only 1.0 reaches 30. The inverse counts from the other end, and -0.5 is clamped to
    // 0.
    const Case cases[] = {{0.0f, false, 0}, {0.5f, false, 15}, {0.999f, false, 29}, {1.0f, false, 30},
                          {0.0f, true, 30}, {1.0f, true, 0},   {-0.5f, false, 0}};
    Panel p(10, 10);
    CBitmap* strip = greyStrip(31);
    auto* knob = new CAnimKnob(CRect(0, 0, 10, 10), nullptr, 0, strip);
    strip->forget();
    p->addView(knob);
    // No count was given: the strip is 310 pixels high and the view 10.
    EXPECT_EQ(knob->getNumSubPixmaps(), 31);
    for (const Case& c : cases) {
        knob->setInverseBitmap(c.inverse);
        knob->setValue(c.value);
        const PixelImage image = p->renderImage();
        EXPECT_EQ(knob->subImageOffset(), 10 * c.image) << "value " << c.value;
        EXPECT_EQ(image.pixel(5, 5).red, 8 * c.image) << "value " << c.value << (c.inverse ? " inverse" : "");
    }
}

TEST(AnimKnob, GivenCountAndHeight)
{
    // 31 images of 40 pixels at the middle: offset 600.
    CAnimKnob knob(CRect(0, 0, 40, 40), nullptr, 0, 31, 40, nullptr);
    knob.setValue(0.5f);
    EXPECT_EQ(knob.subImageOffset(), 600);
    knob.setValue(1.0f);
    // The maximum picks the last image, 30 * 40 = 1200, not one past the end.
    EXPECT_EQ(knob.subImageOffset(), 1200);
}

} // namespace
