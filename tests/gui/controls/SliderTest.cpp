/*
 * Drives horizontal and vertical sliders with simulated mouse and wheel input and checks the
 * value, the handle's rectangle, the drawn pixels and the events told to the listener. Two helpers
 * build sliders with a fixed travel, so the expected values follow from simple arithmetic: the
 * handle's distance from its origin divided by the travel. The panel collects listener calls as
 * text such as "begin 3", and the tests join them to check that one press, drag and release makes
 * one gesture.
 */
#include "ControlsTestSupport.h"

#include "gui/CHorizontalSlider.h"
#include "gui/CVerticalSlider.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using controlstest::join;
using controlstest::Panel;

// Appears as the number in the expected event strings, as in "value 3 0.500", so those change with
// it.
constexpr long kTag = 3;

// The factory's arithmetic: a slider 100 pixels wide at x = 10 with a
// 20-pixel handle moves the handle's left edge between 10 and 90.
CHorizontalSlider* horizontal(Panel& p, long style, CBitmap* handle)
{
    // The range comes from a fixed handle width of 20, not from the bitmap, so a handle passed
    // here must be 20 pixels wide. The travel is then 80 pixels.
    auto* s = new CHorizontalSlider(CRect(10, 50, 110, 70), &p.listener, kTag, 10, 10 + 100 - 20, handle,
                                    nullptr, CPoint(0, 0), style);
    p->addView(s);
    return s;
}

CVerticalSlider* vertical(Panel& p, long style, CBitmap* handle)
{
    // The handle must be 10 pixels tall here, which leaves a travel of 90 pixels, from y = 20 to y
    // = 110.
    auto* s = new CVerticalSlider(CRect(150, 20, 170, 120), &p.listener, kTag, 20, 20 + 100 - 10, handle,
                                  nullptr, CPoint(0, 0), style);
    p->addView(s);
    return s;
}

TEST(Slider, HandleTravelsBetweenTheGivenPositionsByStyle)
{
    struct Case {
        const char* name;
        bool isHorizontal;
        long style;
        float value;
        CCoord expected; // handle's left (horizontal) or top (vertical)
    };
    // A right or bottom origin counts back from the far end: 0.25 from the right is 90 - 0.25 * 80
    // = 70. Three quarters from the top is 20 + 0.75 * 90 = 87.5, which must round to 88.
    const Case cases[] = {
        {"left origin, minimum", true, kLeft, 0.0f, 10},
        {"left origin, maximum", true, kLeft, 1.0f, 90},
        {"left origin, middle", true, kLeft, 0.5f, 50},
        {"right origin, minimum", true, kRight, 0.0f, 90},
        {"right origin, quarter", true, kRight, 0.25f, 70},
        {"bottom origin, minimum", false, kBottom, 0.0f, 110},
        {"bottom origin, maximum", false, kBottom, 1.0f, 20},
        {"top origin, minimum", false, kTop, 0.0f, 20},
        {"top origin, three quarters (rounded)", false, kTop, 0.75f, 88},
    };
    for (const Case& c : cases) {
        Panel p;
        CBitmap* handle =
            controlstest::solidBitmap(c.isHorizontal ? 20 : 20, c.isHorizontal ? 20 : 10, kRedCColor);
        CSlider* s = c.isHorizontal ? static_cast<CSlider*>(horizontal(p, c.style, handle))
                                    : static_cast<CSlider*>(vertical(p, c.style, handle));
        handle->forget();
        s->setValue(c.value);
        const CRect h = s->getHandleRect();
        EXPECT_EQ(c.isHorizontal ? h.left : h.top, c.expected) << c.name;
        // The handle bitmap lands there.
        const PixelImage image = p->renderImage();
        // Probes one pixel inside the handle along its travel, so a handle drawn even slightly too
        // far along misses the probe.
        const CPoint inside = c.isHorizontal ? CPoint(c.expected + 1, 55) : CPoint(155, c.expected + 1);
        EXPECT_EQ(image.pixel(inside.h, inside.v), kRedCColor) << c.name;
    }
}

TEST(Slider, FreeClickCentresTheHandleAndDragsInOneGesture)
{
    Panel p;
    CBitmap* handle = controlstest::solidBitmap(20, 20, kRedCColor);
    CHorizontalSlider* s = horizontal(p, kLeft, handle);
    handle->forget();
    // A press at x = 60 puts the handle's centre there: left edge 50, value 0.5.
    p.down(60, 60);
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
    // The centre at 80 puts the left edge at 70, and (70 - 10) / 80 = 0.75.
    p.move(80, 60);
    EXPECT_FLOAT_EQ(s->getValue(), 0.75f);
    p.move(200, 60); // beyond the end: clamped
    EXPECT_FLOAT_EQ(s->getValue(), 1.0f);
    // The release lies outside the slider's rectangle and must still reach it, or the closing "end
    // 3" would be missing.
    p.up(200, 60);
    EXPECT_EQ(join(p.events()), "begin 3 | value 3 0.500 | value 3 0.750 | value 3 1.000 | end 3");
}

TEST(Slider, GrabbingTheHandleKeepsTheGrabPoint)
{
    Panel p;
    CBitmap* handle = controlstest::solidBitmap(20, 20, kRedCColor);
    CHorizontalSlider* s = horizontal(p, kLeft, handle);
    handle->forget();
    s->setValue(0.5f); // handle 50 .. 70
    // Centring the handle on this press would move its left edge to 42 and the value to 0.4.
    p.down(52, 60);    // near its left edge: no jump
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
    // The grab point is 2 pixels inside the handle, so the left edge goes to 58 and the value to
    // (58 - 10) / 80 = 0.6.
    p.move(60, 60); // 8 pixels of 80
    EXPECT_FLOAT_EQ(s->getValue(), 0.6f);
    p.up(60, 60);
}

TEST(Slider, WithoutFreeClickOnlyTheHandleDrags)
{
    Panel p;
    CBitmap* handle = controlstest::solidBitmap(20, 20, kRedCColor);
    CHorizontalSlider* s = horizontal(p, kLeft, handle);
    handle->forget();
    s->setFreeClick(false);
    // With free click this press would jump to the maximum. Here the whole gesture is ignored,
    // without even an empty begin and end pair.
    p.down(100, 60); // off the handle (10 .. 30)
    p.move(105, 60);
    p.up(105, 60);
    EXPECT_FLOAT_EQ(s->getValue(), 0.0f);
    EXPECT_TRUE(p.events().empty()) << join(p.events());
}

TEST(Slider, ShiftDragIsFinerAndVerticalGrowsUpwards)
{
    Panel p;
    CBitmap* handle = controlstest::solidBitmap(20, 10, kRedCColor);
    CVerticalSlider* s = vertical(p, kBottom, handle);
    handle->forget();
    s->setValue(0.5f); // handle top at 65
    s->setZoomFactor(10.0f);
    // The press is off the handle, which covers y from 65 to 75, so an ordinary free click would
    // move it.
    p.down(160, 30, kLButton | kShift);
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f) << "a fine drag does not jump";
    p.move(160, 10, kLButton | kShift); // 20 pixels up of 90, ten times finer
    EXPECT_NEAR(s->getValue(), 0.5f + 20.0f / 90.0f / 10.0f, 1e-5);
    p.up(160, 10, kLButton | kShift);
}

TEST(Slider, WheelAndControlClick)
{
    Panel p;
    CHorizontalSlider* s = horizontal(p, kLeft, nullptr);
    s->setWheelInc(0.1f);
    // Three wheel steps of 0.1 each.
    p.wheel(60, 60, 3.0f);
    EXPECT_NEAR(s->getValue(), 0.3f, 1e-6);
    // Shift makes a step ten times smaller, so one step back takes off 0.01.
    p.wheel(60, 60, -1.0f, kShift);
    EXPECT_NEAR(s->getValue(), 0.29f, 1e-6);
    s->setDefaultValue(0.8f);
    // Drops what the wheel reported, so that the check below sees the click alone.
    p.events().clear();
    p.click(60, 60, kLButton | kControl);
    EXPECT_FLOAT_EQ(s->getValue(), 0.8f);
    EXPECT_EQ(join(p.events()), "begin 3 | value 3 0.800 | end 3");
}

TEST(Slider, DrawnGripStaysInside)
{
    // No handle bitmap and the whole width as travel: the grip keeps 10 pixels.
    Panel p;
    // A maximum of 110 would put the grip's left edge on the slider's right edge, so the position
    // is held back to 100.
    auto* s = new CHorizontalSlider(CRect(10, 50, 110, 70), nullptr, 0, 10, 110, nullptr, nullptr);
    p->addView(s);
    s->setValue(1.0f);
    EXPECT_EQ(s->getHandleRect(), CRect(100, 50, 110, 70));
    s->setValue(0.0f);
    EXPECT_EQ(s->getHandleRect(), CRect(10, 50, 20, 70));
}

TEST(Slider, BackgroundFromTheBackOffset)
{
    // The slider shows the part of a window-sized background under itself.
    Panel p;
    CBitmap* back = controlstest::paintedBitmap(200, 200, [](CDrawContext* c) {
        c->setFillColor(kBlueCColor);
        c->drawRect(CRect(0, 0, 200, 200), kDrawFilled);
        c->setFillColor(kYellowCColor);
        c->drawRect(CRect(100, 50, 110, 70), kDrawFilled);
    });
    // The last point equals the slider's corner, so window and bitmap coordinates agree: (105, 52)
    // falls in the yellow strip. A zero offset would read (95, 2), which is blue.
    auto* s = new CHorizontalSlider(CRect(10, 50, 110, 70), nullptr, 0, 10, 90, nullptr, back, CPoint(10, 50),
                                    kLeft);
    back->forget();
    // Keeps the grip at the left end, away from the probed columns 95 and 105.
    s->setValue(0.0f);
    p->addView(s);
    const PixelImage image = p->renderImage();
    EXPECT_EQ(image.pixel(105, 52), kYellowCColor);
    EXPECT_EQ(image.pixel(95, 52), kBlueCColor);
}

} // namespace
