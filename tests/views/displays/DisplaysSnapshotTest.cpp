// Both displays drawn as the editor sets them up, on the editor's bitmaps:
// snapshots to look at, and the colours that must be where the parts are.
#include "DisplaysTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace VSTGUI;
using namespace displaytest;

TEST(DisplaysSnapshotTest, CrossoverDisplayAsTheEditorShowsIt)
{
    CBitmap* bitmap = new CBitmap(1007);
    ASSERT_TRUE(bitmap->isLoaded());
    const CRect rect(10, 10, 10 + bitmap->getWidth(), 10 + bitmap->getHeight());
    OffscreenFrame frame(rect.right + 10, rect.bottom + 10);
    ChangeListener listener;
    auto* plot = new CFrequencyPlot2(rect, &listener, 7, 3, 44100, bitmap);
    bitmap->forget();
    configureLikeEditor(*plot);
    plot->setFrequencyHz(1, 180.0f);
    plot->setFrequencyHz(2, 3200.0f);
    plot->setBaseGain(0, 4.5f);
    plot->setBaseGain(1, -3.0f);
    plot->setBaseGain(2, 9.0f);
    frame.get()->addView(plot);

    // Dragging the high band's gain handle shows the read-out.
    CPoint at = plot->getGainPoint(2) + CPoint(10, 10);
    frame.get()->onMouseDown(at, kLButton);
    for (int step = 0; step < 3; ++step) {
        at.v -= 2;
        frame.get()->onMouseMoved(at, kLButton);
    }
    PixelImage image = frame.get()->renderImage();
    ASSERT_TRUE(image.savePng(snapshotPath("crossover-display")));

    // The handle followed the pointer up; the read-out shows its gain.
    EXPECT_TRUE(plot->isReadoutShown());
    EXPECT_GT(plot->getGain(2), 9.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f dB", plot->getGain(2));
    EXPECT_STREQ(plot->getReadoutText(), text);
}

TEST(DisplaysSnapshotTest, CurveDisplayAsTheEditorShowsIt)
{
    CBitmap* bitmap = new CBitmap(1006);
    ASSERT_TRUE(bitmap->isLoaded());
    OffscreenFrame frame(bitmap->getWidth() + 20, bitmap->getHeight() + 20);
    auto* plot =
        new CCompressPlot(CRect(10, 10, 10 + bitmap->getWidth(), 10 + bitmap->getHeight()), 2, bitmap);
    bitmap->forget();
    plot->setRange(-60, 0, -60, 0, {255, 255, 255, 255}, {197, 197, 197, 255});
    const float curves[3][3] = {{-30.0f, 4.0f, 3.0f}, {-20.4f, 2.0f, 0.0f}, {-12.0f, 8.0f, -6.0f}};
    for (int k = 0; k < 3; ++k) {
        const float T = curves[k][0], R = curves[k][1];
        const float pair[2] = {T, T * (1.0f - 1.0f / R)};
        plot->setBandCurve(pair, curves[k][2], k);
    }
    plot->setSelectedBand(0);
    frame.get()->addView(plot);
    PixelImage image = frame.get()->renderImage();
    ASSERT_TRUE(image.savePng(snapshotPath("curve-display")));
}
