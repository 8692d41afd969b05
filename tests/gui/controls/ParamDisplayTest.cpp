/*
 * Draws parameter displays into images and judges them by single pixels, by counts of pixels that
 * differ from the background, and by the text their converter writes. The display is added to a
 * panel, its converter, colours and style are set, and renderImage is called again after a change
 * to see its effect. Text conversion is also called directly, which separates a wrong string from
 * wrong drawing.
 */
#include "ControlsTestSupport.h"

#include "gui/CParamDisplay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace VSTGUI;
using controlstest::Panel;

struct ConvertLog {
    float value = -1.0f;
    void* userData = nullptr;
    int calls = 0;
};

// Records what it was handed before it writes the text, so a test can tell how often, with which
// value and with which pointer it was called. userData must point to a live ConvertLog.
void dbText(float value, char* text, void* userData)
{
    auto* log = static_cast<ConvertLog*>(userData);
    log->value = value;
    log->userData = userData;
    ++log->calls;
    std::snprintf(text, CParamDisplay::kTextSize, "%.1f dB", value);
}

void emptyText(float, char* text) { text[0] = 0; }

// Pixels of the display's rectangle that are neither background nor frame.
long textPixels(const PixelImage& image, const CRect& r, const CColor& back)
{
    // The inset of one pixel on each side leaves the frame out: for a rectangle 10 to 110 by 10 to
    // 30, x runs from 11 to 108 and y from 11 to 28.
    long n = 0;
    for (CCoord y = r.top + 1; y < r.bottom - 1; ++y)
        for (CCoord x = r.left + 1; x < r.right - 1; ++x)
            if (image.pixel(x, y) != back)
                ++n;
    return n;
}

TEST(ParamDisplay, ShowsTheValueToTextResultWithItsUserData)
{
    Panel p;
    const CRect r(10, 10, 110, 30);
    auto* display = new CParamDisplay(r);
    ConvertLog log;
    display->setStringConvert(dbText, &log);
    display->setValue(-12.5f);
    display->setTransparency(false);
    display->setBackColor(kBlackCColor);
    display->setFontColor(kWhiteCColor);
    p->addView(display);

    char text[CParamDisplay::kTextSize];
    display->valueToText(-12.5f, text);
    EXPECT_STREQ(text, "-12.5 dB");
    EXPECT_EQ(log.userData, &log);

    // The direct call above already counted once. Cleared here, the counter shows that one render
    // converts the value exactly once.
    log.calls = 0;
    const PixelImage image = p->renderImage();
    EXPECT_EQ(log.calls, 1);
    EXPECT_FLOAT_EQ(log.value, -12.5f);
    EXPECT_GT(textPixels(image, r, kBlackCColor), 40) << "the text is drawn";

    // The same display with an empty text shows nothing but the background.
    display->setStringConvert(emptyText);
    EXPECT_EQ(textPixels(p->renderImage(), r, kBlackCColor), 0);
}

TEST(ParamDisplay, DefaultTextIsTwoDecimals)
{
    CParamDisplay display(CRect(0, 0, 50, 20));
    char text[CParamDisplay::kTextSize];
    // 0.256 tells rounding from truncation, which would give 0.25.
    display.valueToText(0.256f, text);
    EXPECT_STREQ(text, "0.26");
}

TEST(ParamDisplay, BackgroundFrameAndAlignment)
{
    Panel p(120, 40);
    const CRect r(10, 10, 110, 30);
    auto* display = new CParamDisplay(r);
    display->setStringConvert([](float, char* t) { std::strcpy(t, "8888"); });
    display->setTransparency(false);
    display->setBackColor(kBlueCColor);
    display->setFrameColor(kRedCColor);
    display->setFontColor(kWhiteCColor);
    p->addView(display);

    // Scans column by column from the left, so first is set once and last ends at the rightmost
    // column with text. Both stay -1 if nothing was drawn.
    auto columns = [&](const PixelImage& image) {
        CCoord first = -1, last = -1;
        for (CCoord x = r.left + 1; x < r.right - 1; ++x)
            for (CCoord y = r.top + 1; y < r.bottom - 1; ++y)
                if (image.pixel(x, y) != kBlueCColor) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        return std::pair{first, last};
    };

    PixelImage image = p->renderImage();
    EXPECT_EQ(image.pixel(10, 20), kRedCColor) << "frame";
    EXPECT_EQ(image.pixel(109, 29), kRedCColor) << "frame";
    EXPECT_EQ(image.pixel(12, 12), kBlueCColor) << "back colour";
    const auto centred = columns(image);
    // 60 is the middle of 10 to 110; the tolerance allows for uneven space around the glyphs.
    EXPECT_NEAR((centred.first + centred.second) / 2.0, 60.0, 3.0);

    display->setHoriAlign(kLeftText);
    const auto left = columns(p->renderImage());
    EXPECT_LT(left.first, 16);
    display->setHoriAlign(kRightText);
    const auto right = columns(p->renderImage());
    EXPECT_GT(right.second, 103);

    display->setStyle(kNoFrame);
    EXPECT_EQ(p->renderImage().pixel(10, 20), kBlueCColor) << "no frame";
    display->setStyle(kNoDrawStyle);
    EXPECT_EQ(p->renderImage().pixel(12, 12), kBlackCColor) << "nothing drawn over the frame's back";
}

TEST(ParamDisplay, TransparentDisplayDrawsTheBackgroundBitmapFromItsOffset)
{
    Panel p(60, 40);
    CBitmap* back = controlstest::paintedBitmap(60, 40, [](CDrawContext* c) {
        c->setFillColor(kGreenCColor);
        c->drawRect(CRect(0, 0, 60, 40), kDrawFilled);
        c->setFillColor(kMagentaCColor);
        c->drawRect(CRect(20, 10, 30, 20), kDrawFilled);
    });
    auto* display = new CParamDisplay(CRect(20, 10, 50, 30), back);
    back->forget();
    // The offset equals the display's own corner, so window pixel (25, 15) shows bitmap pixel (25,
    // 15), which is magenta. With a zero offset it would show (5, 5), which is green.
    display->setBackOffset(CPoint(20, 10));
    display->setStyle(kNoTextStyle);
    p->addView(display);
    EXPECT_EQ(p->renderImage().pixel(25, 15), kMagentaCColor);
    EXPECT_EQ(p->renderImage().pixel(35, 25), kGreenCColor);
}

} // namespace
