// The curve display: the three points of a band's curve with the rounding
// and clipping rules, the draw order of the selected band, drawing.
#include "DisplaysTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace VSTGUI;
using namespace displaytest;

namespace {

// p must point to three points. Six ints of up to 11 characters, the punctuation and the
// terminator need 78 bytes, so 96 are enough.
std::string describe(const CPoint* p)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%d,%d) (%d,%d) (%d,%d)", p[0].x, p[0].y, p[1].x, p[1].y, p[2].x,
                  p[2].y);
    return text;
}

// With the editor's ranges (-60 .. 0 dB both ways) on 240 x 240 pixels:
// 4 pixels per dB, 0 dB at the right and top edges.
class CompressPlotTest : public ::testing::Test {
protected:
    CompressPlotTest() : plot(CRect(0, 0, 240, 240), 2, nullptr)
    {
        plot.setRange(-60, 0, -60, 0, kWhiteCColor, {197, 197, 197, 255});
    }

    // The editor's pair for threshold T and ratio R.
    void setBand(int band, float T, float R, float gain)
    {
        // The second value is the output level at 0 dB input, before gain: T = -30 and R = 2 give
        // -15, and ratio 1 gives 0. R must not be 0.
        const float pair[2] = {T, T * (1.0f - 1.0f / R)};
        plot.setBandCurve(pair, gain, band);
    }

    CCompressPlot plot;
};

} // namespace

TEST_F(CompressPlotTest, CurvePointsWithRoundingAndClipping)
{
    struct Case {
        const char* what;
        float T, R, gain;
        // Start, knee and end of the curve. An input of d dB is at x = 4 * (d + 60), an output of
        // d dB at y = -4 * d. For T = -20.4 and R = 2 the knee is rounded to -20, (160,80), but
        // the end is -10.2 dB, y = 40.8, rounded to 41.
        CPoint p0, p1, p2;
    } cases[] = {
        {"ratio 1 is one straight line", -30.0f, 1.0f, 0.0f, {0, 240}, {120, 120}, {240, 0}},
        {"ratio 1 with gain, start cut at the bottom", -30.0f, 1.0f, -6.0f, {24, 240}, {120, 144}, {240, 24}},
        {"-20.4 dB: knee at -20, end from -20.4", -20.4f, 2.0f, 0.0f, {0, 240}, {160, 80}, {240, 41}},
        {"threshold 0: knee on the right edge", 0.0f, 4.0f, -10.0f, {40, 240}, {240, 40}, {240, 40}},
        {"knee above the top edge", -10.0f, 4.0f, 20.0f, {0, 160}, {160, 0}, {160, 0}},
        {"end above the top edge", -30.0f, 2.0f, 20.0f, {0, 160}, {120, 40}, {200, 0}},
        {"end below the bottom edge", -20.0f, 2.0f, -80.0f, {240, 240}, {240, 240}, {240, 240}},
        {"knee below the bottom edge", -30.0f, 2.0f, -40.0f, {200, 240}, {200, 240}, {240, 220}},
        {"start below the bottom edge", -20.0f, 2.0f, -10.0f, {40, 240}, {160, 120}, {240, 80}},
    };
    // Where a part leaves the plot, its point moves along the curve to the edge. With T = -30, R =
    // 2 and gain 20 the end would be at +5 dB; the knee is at -10 dB, and at half slope 0 dB is
    // reached 20 dB of input later, at -10 dB, x = 200. If the knee itself is outside, it falls
    // together with the start or end point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBand(0, c.T, c.R, c.gain);
        const CPoint* p = plot.getBandPoints(0);
        EXPECT_TRUE(p[0] == c.p0 && p[1] == c.p1 && p[2] == c.p2)
            << "expected (" << c.p0.x << "," << c.p0.y << ") (" << c.p1.x << "," << c.p1.y << ") (" << c.p2.x
            << "," << c.p2.y << "), got " << describe(p);
    }
}

TEST_F(CompressPlotTest, BandsAndSelectionMapOntoThreeCurves)
{
    setBand(1, -30.0f, 1.0f, 0.0f);
    setBand(5, -20.0f, 1.0f, 0.0f);
    EXPECT_EQ(plot.getBandPoints(1)[1], CPoint(120, 120));
    EXPECT_EQ(plot.getBandPoints(2)[1], CPoint(160, 80)) << "band 5 is band 2";

    EXPECT_EQ(plot.getSelectedBand(), 1) << "band 1 at first";
    // Both 5 and -1 show as 2, so a number without a curve of its own selects the last one.
    const std::pair<int, int> selections[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 2}};
    for (auto [band, shown] : selections) {
        plot.setSelectedBand(band);
        EXPECT_EQ(plot.getSelectedBand(), shown) << "selecting " << band;
    }

    // Non-finite input leaves the curve as it was and the view clean.
    plot.setDirty(false);
    // The bad threshold and the infinite gain go in separate calls, so each has to be rejected by
    // itself.
    const float bad[2] = {std::nanf(""), 0.0f};
    plot.setBandCurve(bad, 0.0f, 1);
    const float pair[2] = {-10.0f, 0.0f};
    plot.setBandCurve(pair, INFINITY, 1);
    EXPECT_EQ(plot.getBandPoints(1)[1], CPoint(120, 120));
    EXPECT_FALSE(plot.isDirty());
    // These are the values the curve already has: an accepted call marks the view dirty even
    // without a change.
    setBand(1, -30.0f, 1.0f, 0.0f);
    EXPECT_TRUE(plot.isDirty());
}

TEST(CompressPlotDrawTest, TheSelectedCurveIsDrawnLastWhiteAndWide)
{
    const CColor ground = {18, 16, 13, 255};
    const CColor grey = {197, 197, 197, 255};
    OffscreenFrame frame(260, 260);
    CBitmap* bitmap = solidBitmap(240, 240, ground);
    auto* plot = new CCompressPlot(CRect(10, 10, 250, 250), 2, bitmap);
    // The test gives up its own reference here, after the plot has been given the bitmap; earlier,
    // the bitmap could be gone before the plot got it.
    bitmap->forget();
    plot->setRange(-60, 0, -60, 0, kWhiteCColor, grey);
    // Three curves sharing the level segment y = 120 from x = 120 to 240.
    for (int band = 0; band < 3; ++band) {
        // Equal values mean the output stays at -30 dB above the threshold, which is the level
        // segment at y = 120.
        const float pair[2] = {-30.0f, -30.0f};
        plot->setBandCurve(pair, 0.0f, band);
    }
    frame.get()->addView(plot);
    for (int selected : {0, 1, 2}) {
        // The three curves cover each other on the segment, so the pixel shows whichever was drawn
        // last. Selecting each in turn proves that the order follows the selection.
        plot->setSelectedBand(selected);
        plot->setDirty(true);
        const PixelImage image = frame.get()->renderImage();
        EXPECT_EQ(image.pixel(10 + 180, 10 + 120), kWhiteCColor) << "band " << selected << " on top";
        // A line two pixels wide at y = 120 covers rows 119 and 120, so row 122 below is still
        // ground.
        EXPECT_EQ(image.pixel(10 + 180, 10 + 119), kWhiteCColor) << "two pixels wide";
        EXPECT_EQ(image.pixel(10 + 180, 10 + 122), ground);
    }
    // The other curves in the other colour, one pixel wide.
    const float low[2] = {-30.0f, -30.0f};
    // The gain lowers band 0 to -45 dB, row 180, away from the other two, so its own colour and
    // width can be read there.
    plot->setBandCurve(low, -15.0f, 0);
    plot->setSelectedBand(2);
    const PixelImage image = frame.get()->renderImage();
    EXPECT_EQ(image.pixel(10 + 180, 10 + 180), grey);
    EXPECT_EQ(image.pixel(10 + 180, 10 + 179), ground);
    EXPECT_EQ(image.pixel(10 + 180, 10 + 181), ground);
    EXPECT_EQ(image.pixel(10 + 5, 10 + 5), ground) << "the background bitmap under the curves";
}

TEST(CompressPlotDrawTest, WithoutABitmapTheGroundIsPlain)
{
    CCompressPlot plot(CRect(0, 0, 100, 100), 2, nullptr);
    // The context starts white, so a dark pixel can only come from the plot's own drawing.
    COffscreenContext context(nullptr, 100, 100, kWhiteCColor);
    plot.draw(&context);
    const CColor c = context.getImage().pixel(50, 20);
    // The cast prints the colour component as a number instead of a character.
    EXPECT_TRUE(c.red < 40 && c.green < 40 && c.blue < 40) << "a dark ground, got " << int(c.red);
}
