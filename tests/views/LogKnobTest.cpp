// Logarithmic knobs: the warp between value and pointer position, the
// accessors that convert, the mouse (default click, linear and circular
// drags, Shift zoom) and the animated knob's choice of sub-image.
#include "views/CAnimLogKnob.h"
#include "views/CLogKnob.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VSTGUI;

// The expected positions follow log_base((value - min) * (base^max - base^min) / (max - min) +
// base^min). With base 10 over 0 to 1, the value 0.1 gives log10(0.1 * 9 + 1) = log10(1.9). With
// base 2 over 1 to 3, the value 2 gives log2(1 * 6 / 2 + 2) = log2(5), about 2.32, so a position
// lies in the same range as the value.
TEST(LogKnobWarpTest, ValuesAndPositions)
{
    struct Case {
        float base, vmin, vmax;
        float value;    // set
        float position; // stored
        float readBack; // getValue
    };
    const Case cases[] = {
        {10.0f, 0.0f, 1.0f, 0.1f, std::log10(1.9f), 0.1f},
        {10.0f, 0.0f, 1.0f, 1.5f, 1.0f, 1.0f},  // clamped to the maximum
        {10.0f, 0.0f, 1.0f, -0.5f, 0.0f, 0.0f}, // and to the minimum
        {10.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {2.0f, 0.0f, 1.0f, 0.5f, std::log2(1.5f), 0.5f},
        {0.5f, 0.0f, 1.0f, 0.5f, std::log2(1.5f), 0.5f}, // base <= 1 is 2
        {1.0f, 0.0f, 1.0f, 0.5f, std::log2(1.5f), 0.5f},
        {2.0f, 1.0f, 3.0f, 1.0f, 1.0f, 1.0f}, // ends map onto themselves
        {2.0f, 1.0f, 3.0f, 3.0f, 3.0f, 3.0f},
        {2.0f, 1.0f, 3.0f, 2.0f, std::log2(5.0f), 2.0f}, // scale 2 / 6: log2(1 * 3 + 2)
    };
    for (const Case& c : cases) {
        CLogKnob knob(CRect(0, 0, 40, 40), nullptr, 1, nullptr, nullptr, CPoint(0, 0), c.base);
        // The range comes before the value, because setValue clamps and warps with the range in
        // force, and a later change of range would keep the position instead of the value.
        knob.setMin(c.vmin);
        knob.setMax(c.vmax);
        knob.setValue(c.value);
        // Reading back alone would also pass for a knob that stored the value unwarped, so the
        // stored position is compared too.
        EXPECT_NEAR(knob.getPosition(), c.position, 1e-5f)
            << "base " << c.base << ", range " << c.vmin << ".." << c.vmax << ", value " << c.value;
        EXPECT_NEAR(knob.getValue(), c.readBack, 1e-5f)
            << "base " << c.base << ", range " << c.vmin << ".." << c.vmax << ", value " << c.value;
    }
}

// Default and old value are given and answered as plain values. The exact comparison at the end
// needs the old value, unwarped by its getter and warped again, to land on the very position that
// setValue stores.
TEST(LogKnobWarpTest, OldAndDefaultValuesAreWarpedToo)
{
    CLogKnob knob(CRect(0, 0, 40, 40), nullptr, 1, nullptr, nullptr, CPoint(0, 0), 10.0f);
    knob.setDefaultValue(0.1f);
    knob.setOldValue(0.1f);
    EXPECT_NEAR(knob.getDefaultValue(), 0.1f, 1e-6f);
    EXPECT_NEAR(knob.getOldValue(), 0.1f, 1e-6f);
    knob.setValue(0.1f);
    EXPECT_EQ(knob.getPosition(), knob.valueToPosition(knob.getOldValue()));
}

// A new base moves the pointer and leaves the values alone. At 0.25 the position goes from
// log10(3.25), about 0.51, to log2(1.25), about 0.32. The base 1 passed here is replaced by 2,
// since log to base 1 does not exist.
TEST(LogKnobWarpTest, SetBaseKeepsValueAndDefault)
{
    CLogKnob knob(CRect(0, 0, 40, 40), nullptr, 1, nullptr, nullptr, CPoint(0, 0), 10.0f);
    knob.setValue(0.25f);
    knob.setDefaultValue(0.75f);
    knob.setBase(1.0f);
    EXPECT_EQ(knob.getBase(), 2.0f);
    EXPECT_NEAR(knob.getValue(), 0.25f, 1e-6f);
    EXPECT_NEAR(knob.getDefaultValue(), 0.75f, 1e-6f);
    EXPECT_NEAR(knob.getPosition(), std::log2(1.25f), 1e-6f);
}

// The opposite of setBase: a change of range leaves the stored position alone, so the same pointer
// position then stands for another value. Callers who want to keep the value must set it again
// after the range.
TEST(LogKnobWarpTest, NewRangeKeepsThePosition)
{
    CLogKnob knob(CRect(0, 0, 40, 40), nullptr, 1, nullptr, nullptr, CPoint(0, 0), 10.0f);
    knob.setValue(0.1f);
    const float position = knob.getPosition();
    knob.setMax(2.0f);
    EXPECT_EQ(knob.getPosition(), position);
    // Minimum and maximum now coincide, so max - min, the divisor in the warp's scale, is zero.
    // The one value left must still read back as a number.
    knob.setMin(1.0f);
    knob.setMax(1.0f);
    knob.setValue(1.0f);
    EXPECT_EQ(knob.getValue(), 1.0f) << "an empty range has one value";
}

namespace {

// A knob of range 0 to 1, base 10, at (20, 20, 60, 60) in an offscreen frame.
class LogKnobMouse : public ::testing::Test {
protected:
    // The listener writes into the editor's event list, so that "changed" entries fall in sequence
    // between "begin" and "end". The default of 0.1 differs from the starting value 0, which makes
    // a default click visible as a change.
    void SetUp() override
    {
        listener.editor = &frame.editor;
        knob = new CLogKnob(CRect(20, 20, 60, 60), &listener, 7, nullptr, nullptr, CPoint(0, 0), 10.0f);
        knob->setDefaultValue(0.1f);
        frame.get()->addView(knob);
        knob->setValue(0.0f);
        knob->setDirty(false);
    }

    // These call the knob's handlers directly, without the frame's own mouse dispatch. Points are
    // in frame coordinates, so the knob's centre is (40, 40).
    CMouseEventResult down(CPoint p, long buttons) { return knob->onMouseDown(p, buttons); }
    CMouseEventResult move(CPoint p, long buttons) { return knob->onMouseMoved(p, buttons); }
    CMouseEventResult up(CPoint p, long buttons) { return knob->onMouseUp(p, buttons); }

    OffscreenFrame frame{100, 100};
    RecordingListener listener;
    CLogKnob* knob = nullptr; // owned by the frame
};

} // namespace

TEST_F(LogKnobMouse, ControlClickPutsTheDefaultBackInOneGesture)
{
    EXPECT_EQ(down(CPoint(30, 30), kLButton | kControl), kMouseEventHandled);
    EXPECT_EQ(up(CPoint(30, 30), kLButton | kControl), kMouseEventHandled);
    EXPECT_NEAR(knob->getValue(), 0.1f, 1e-6f);
    EXPECT_EQ(frame.editor.events, (std::vector<std::string>{"begin 7", "changed 7", "end 7"}));

    // At the default already: the gesture changes nothing and tells no listener.
    frame.editor.events.clear();
    down(CPoint(30, 30), kLButton | kControl);
    up(CPoint(30, 30), kLButton | kControl);
    EXPECT_EQ(frame.editor.events, (std::vector<std::string>{"begin 7", "end 7"}));
}

// Control together with Shift is not the default click, so the knob stays at 0 although its
// default is 0.1. A press and release without movement opens and closes a gesture but reports no
// change.
TEST_F(LogKnobMouse, OtherClicksStartAGesture)
{
    const long presses[] = {kLButton, kLButton | kControl | kShift, kLButton | kShift};
    for (long buttons : presses) {
        frame.editor.events.clear();
        down(CPoint(30, 30), buttons);
        up(CPoint(30, 30), buttons);
        EXPECT_EQ(frame.editor.events, (std::vector<std::string>{"begin 7", "end 7"}))
            << "buttons 0x" << std::hex << buttons;
        EXPECT_EQ(knob->getValue(), 0.0f);
    }
}

// The full range takes 200 pixels, and right and up add together: 50 right and 30 up make 80 / 200
// = 0.4. Shift divides by the zoom factor, so 100 pixels give 0.5 / 10 = 0.05. A move of 300
// pixels would reach 1.5 and is clamped to 1.
TEST_F(LogKnobMouse, LinearDragMovesThePosition)
{
    struct Case {
        CPoint to;
        long buttons;
        float position;
    };
    const Case cases[] = {
        {CPoint(130, 30), kLButton, 0.5f},           // 100 pixels right
        {CPoint(30, -10), kLButton, 0.2f},           // 40 pixels up
        {CPoint(130, 30), kLButton | kShift, 0.05f}, // zoom factor 10
        {CPoint(80, 0), kLButton, 0.4f},             // right 50 and up 30
        {CPoint(330, 30), kLButton, 1.0f},           // clamped
        {CPoint(130, 30), 0, 0.0f},                  // no button, no drag
    };
    frame.editor.knobMode = kLinearMode;
    knob->setZoomFactor(10.0f);
    for (const Case& c : cases) {
        // All rows share one knob and a drag is relative to where it starts, so each begins again
        // at 0.
        knob->setValue(0.0f);
        down(CPoint(30, 30), kLButton);
        // The press is a plain left click in each row; Shift or the missing button first appears
        // in the move, so the knob has to look at the buttons of the move itself.
        move(c.to, c.buttons);
        up(c.to, c.buttons);
        EXPECT_NEAR(knob->getPosition(), c.position, 1e-5f)
            << "to (" << c.to.x << ", " << c.to.y << ") buttons 0x" << std::hex << c.buttons;
    }
}

// Moves of 20 and 40 pixels from the press give the positions 0.1 and 0.2. The second value heard
// is therefore (10^0.2 - 1) / 9, about 0.065, and not 0.2.
TEST_F(LogKnobMouse, DragTellsTheListenerInsideTheGesture)
{
    frame.editor.knobMode = kLinearMode;
    down(CPoint(30, 30), kLButton);
    move(CPoint(50, 30), kLButton);
    move(CPoint(50, 30), kLButton); // same point: nothing new
    move(CPoint(70, 30), kLButton);
    up(CPoint(70, 30), kLButton);
    EXPECT_EQ(frame.editor.events, (std::vector<std::string>{"begin 7", "changed 7", "changed 7", "end 7"}));
    ASSERT_EQ(listener.values.size(), 2u);
    EXPECT_NEAR(listener.values[1], knob->positionToValue(0.2f), 1e-6f)
        << "the listener reads the value, not the position";
}

TEST_F(LogKnobMouse, AltSwapsLinearAndCircular)
{
    // Circular mode with Alt drags linearly; linear mode with Alt circularly.
    frame.editor.knobMode = kCircularMode;
    down(CPoint(40, 40), kLButton | kAlt);
    move(CPoint(140, 40), kLButton | kAlt);
    up(CPoint(140, 40), kLButton | kAlt);
    EXPECT_NEAR(knob->getPosition(), 0.5f, 1e-5f);

    frame.editor.knobMode = kLinearMode;
    knob->setValue(0.0f);
    CPoint top(20, 0); // above the centre, relative to the corner
    // Despite its name, valueFromPoint answers a position, which is why it is compared with
    // getPosition. It takes a point relative to the knob's corner: (20, 0) here is (40, 20) in the
    // frame.
    const float expected = knob->valueFromPoint(top);
    down(CPoint(40, 40), kLButton);
    // A linear drag over these 20 pixels would give only 0.1, so a result near 0.5 proves that the
    // circular mode was used.
    move(CPoint(40, 20), kLButton | kAlt);
    EXPECT_NEAR(knob->getPosition(), expected, 1e-5f) << "the pointer's angle decides";
    EXPECT_NEAR(expected, 0.5f, 0.05f);
}

TEST_F(LogKnobMouse, CircularDragDoesNotJumpAcrossTheGap)
{
    frame.editor.knobMode = kCircularMode;
    // Press at the lower right end of the dial (near the maximum) and move
    // across the gap to the lower left (near the minimum): stays at the maximum.
    CPoint lowerRight(38, 38);
    CPoint lowerLeft(2, 38);
    // Both ends are checked first, because without a large jump between these two points the drag
    // below would prove nothing.
    ASSERT_GT(knob->valueFromPoint(lowerRight), 0.8f);
    ASSERT_LT(knob->valueFromPoint(lowerLeft), 0.2f);
    down(CPoint(58, 58), kLButton);
    move(CPoint(22, 58), kLButton);
    EXPECT_EQ(knob->getPosition(), 1.0f);
    up(CPoint(22, 58), kLButton);

    // The knob still stands at 1 from the drag before, yet ends at 0: the end at which it sticks
    // depends on the point of the press, not on the value it had.
    down(CPoint(22, 58), kLButton);
    move(CPoint(58, 58), kLButton);
    EXPECT_EQ(knob->getPosition(), 0.0f);
    up(CPoint(58, 58), kLButton);
}

// The type query answers for the class and its bases but not for the sibling CAnimKnob. The copy
// takes over base and value, and its one reference belongs to the test, which releases it.
TEST(LogKnobTypeTest, TypeAndCopy)
{
    CLogKnob knob(CRect(0, 0, 40, 40), nullptr, 3, nullptr, nullptr, CPoint(0, 0), 10.0f);
    for (const char* type : {"CLogKnob", "CKnob", "CControl", "CView"})
        EXPECT_TRUE(knob.isTypeOf(type)) << type;
    EXPECT_FALSE(knob.isTypeOf("CAnimKnob"));
    knob.setValue(0.3f);
    CView* copy = knob.newCopy();
    auto* k = static_cast<CLogKnob*>(copy);
    EXPECT_EQ(k->getBase(), 10.0f);
    EXPECT_NEAR(k->getValue(), 0.3f, 1e-6f);
    copy->forget();
}

// The offset is position * (images - 1) * height, cut down to a multiple of the height. With 31
// images of 40 the strip runs from 0 to 1200. Inverse takes 1 - position: 0.21 becomes 0.79, 948
// is cut to 920, the top of image 23.
TEST(AnimLogKnobTest, SubImageOffset)
{
    struct Case {
        int subPixmaps, height;
        float position;
        bool inverse;
        CCoord offset;
    };
    const Case cases[] = {
        {31, 40, 0.5f, false, 600},  {31, 40, 0.0f, false, 0},
        {31, 40, 1.0f, false, 1200}, {31, 40, 0.51f, false, 600}, // 612 rounds down to a whole image
        {31, 40, 0.21f, true, 920},                               // 0.79 of the strip: 948
        {31, 40, -0.1f, false, 0},   {1, 40, 0.7f, false, 0},     // a single image
        {31, 0, 0.7f, false, 0},                                  // no image height
    };
    for (const Case& c : cases) {
        CAnimLogKnob knob(CRect(0, 0, 40, 40), nullptr, 1, c.subPixmaps, c.height, nullptr, CPoint(0, 0),
                          10.0f);
        knob.setInverseBitmap(c.inverse);
        knob.setMin(-1.0f); // lets the raw position go below 0
        // The offset uses the raw position and not its share of the range: in -1 to 1 a position
        // of 0.5 gives 600, where its share of 0.75 would give 900.
        knob.setValue(knob.positionToValue(c.position));
        EXPECT_EQ(knob.subImageOffset(), c.offset)
            << c.subPixmaps << " images of " << c.height << ", position " << c.position
            << (c.inverse ? " inverse" : "");
    }
}

// Position 1 selects offset 1 * 2 * 10 = 20, the blue image, and position 0.5 selects offset 10,
// the green one. The pixel (10, 10) is the middle of the view. Calling draw alone also leaves the
// knob clean.
TEST(AnimLogKnobTest, DrawsTheChosenImage)
{
    // A strip of 3 images of 10 x 10: red, green, blue.
    auto* strip = new CBitmap(10, 30);
    {
        COffscreenContext c(nullptr, strip, true);
        const CColor colors[] = {kRedCColor, kGreenCColor, kBlueCColor};
        for (int i = 0; i < 3; ++i) {
            c.setFillColor(colors[i]);
            c.fillRect(CRect(0, 10 * i, 10, 10 * i + 10));
        }
    }
    OffscreenFrame frame(40, 40);
    auto* knob = new CAnimLogKnob(CRect(5, 5, 15, 15), nullptr, 1, 3, 10, strip, CPoint(0, 0), 2.0f);
    frame.get()->addView(knob);
    COffscreenContext target(frame.get(), 40, 40, kBlackCColor);
    knob->setValue(1.0f);
    knob->draw(&target);
    EXPECT_EQ(target.getImage().pixel(10, 10), kBlueCColor);
    knob->setValue(knob->positionToValue(0.5f));
    knob->draw(&target);
    EXPECT_EQ(target.getImage().pixel(10, 10), kGreenCColor);
    EXPECT_FALSE(knob->isDirty());
    strip->forget();
}
