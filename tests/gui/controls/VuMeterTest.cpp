/*
 * Renders CVuMeter in a test panel and reads back pixels or the shown value. One test counts green
 * pixels for many values in both directions, one follows the falling value draw by draw, and one
 * covers a meter without bitmaps. In each, the meter joins the panel before its value is set, and
 * a draw comes before the result is read.
 */
#include "ControlsTestSupport.h"

#include "gui/CVuMeter.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using controlstest::Panel;

// Lit pixels along the meter's axis: the on bitmap is green, the off one red.
CCoord litExtent(const PixelImage& image, const CRect& r, bool horizontal)
{
    CCoord n = 0;
    if (horizontal) {
        // Each comparison adds 0 or 1, so the sum is a count and does not tell where the lit
        // pixels are.
        for (CCoord x = r.left; x < r.right; ++x)
            n += image.pixel(x, r.top + 1) == kGreenCColor;
    } else {
        for (CCoord y = r.top; y < r.bottom; ++y)
            n += image.pixel(r.left + 1, y) == kGreenCColor;
    }
    return n;
}

TEST(VuMeter, LitPartIsQuantisedToWholeLeds)
{
    struct Case {
        long style;
        long leds;
        float value;
        CCoord lit; // pixels of 100
    };
    // Lit LEDs are the value times the LED count, rounded to nearest: 0.34 of 10 gives 3 LEDs or
    // 30 pixels, 0.35 gives 4, and 0.5 of 3 gives 2 LEDs, cut to 66 pixels. Values outside 0 to 1
    // show as the nearer end.
    const Case cases[] = {
        {kHorizontal, 10, 0.0f, 0},   {kHorizontal, 10, 0.34f, 30}, {kHorizontal, 10, 0.35f, 40},
        {kHorizontal, 10, 1.0f, 100}, {kHorizontal, 3, 0.5f, 66},   {kHorizontal, 100, 0.421f, 42},
        {kVertical, 10, 0.34f, 30},   {kVertical, 4, 0.6f, 50},     {kVertical, 10, 1.0f, 100},
        {kHorizontal, 10, 1.7f, 100}, {kVertical, 10, -0.2f, 0},
    };
    for (const Case& c : cases) {
        const bool h = c.style == kHorizontal;
        const CRect r = h ? CRect(0, 0, 100, 8) : CRect(0, 0, 8, 100);
        Panel p(100, 100);
        CBitmap* on = controlstest::solidBitmap(r.width(), r.height(), kGreenCColor);
        CBitmap* off = controlstest::solidBitmap(r.width(), r.height(), kRedCColor);
        auto* meter = new CVuMeter(r, on, off, c.leds, c.style);
        on->forget();
        off->forget();
        p->addView(meter);
        meter->setValue(c.value);
        const PixelImage image = p->renderImage();
        const CCoord lit = litExtent(image, r, h);
        EXPECT_EQ(lit, c.lit) << (h ? "horizontal" : "vertical") << ", " << c.leds << " LEDs at " << c.value;
        // The rest shows the off bitmap.
        if (h) {
            // Pixel c.lit is the first past the lit part: with 30 lit, pixel 30 is red. A full
            // meter has no such pixel, so 99 is read.
            EXPECT_EQ(image.pixel(c.lit < 100 ? c.lit : 99, 1), c.lit < 100 ? kRedCColor : kGreenCColor);
        } else if (c.lit > 0) {
            EXPECT_EQ(image.pixel(1, 99), kGreenCColor) << "vertical meters grow from the bottom";
        }
    }
}

TEST(VuMeter, FallsByTheDecreaseStepPerDrawAndRisesAtOnce)
{
    Panel p(100, 100);
    CBitmap* on = controlstest::solidBitmap(100, 8, kGreenCColor);
    auto* meter = new CVuMeter(CRect(0, 0, 100, 8), on, nullptr, 100, kHorizontal);
    on->forget();
    meter->setDecreaseStepValue(0.25f);
    p->addView(meter);
    meter->setValue(1.0f);
    p->renderImage();
    EXPECT_FLOAT_EQ(meter->getShownValue(), 1.0f);
    meter->setValue(0.0f);
    std::vector<float> shown;
    for (int i = 0; i < 5; ++i) {
        // Draws 0 to 3 bring the value from 1 to 0, so the meter must be dirty before each; before
        // draw 4 either state passes.
        EXPECT_TRUE(meter->isDirty() || i == 4) << "still falling after draw " << i;
        p->updateNow();
        shown.push_back(meter->getShownValue());
    }
    EXPECT_EQ(shown, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
    EXPECT_FALSE(meter->isDirty()) << "at rest: no more redraws";
    meter->setValue(0.9f);
    p->updateNow();
    EXPECT_FLOAT_EQ(meter->getShownValue(), 0.9f);
}

TEST(VuMeter, DrawnLedsWithoutBitmaps)
{
    Panel p(20, 100);
    auto* meter = new CVuMeter(CRect(0, 0, 20, 100), nullptr, nullptr, 10, kVertical);
    p->addView(meter);
    meter->setValue(0.5f);
    const PixelImage image = p->renderImage();
    // The bottom LED is lit green, the top one dark.
    const CColor bottom = image.pixel(10, 95);
    const CColor top = image.pixel(10, 5);
    EXPECT_GT(bottom.green, 150) << controlstest::describe(bottom);
    EXPECT_LT(top.red + top.green + top.blue, 200) << controlstest::describe(top);
}

} // namespace
