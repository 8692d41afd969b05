// Scales: linear, logarithmic and decibel ticks, their pixels, label
// offsets, unit anchors and the tick marks drawn; the grid; the read-out's
// placement, lines and drawing.
#include "views/CFlyingDisplay.h"
#include "views/CGridDisplay.h"
#include "views/CScale.h"

#include "gui/COffscreenContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

struct Ticks {
    std::vector<float> majors;
    std::vector<float> minors;
};

// Both lists keep the scale's index order, so a test that compares them unsorted also checks the
// order in which the scale stores its ticks. The scale must have computed its ticks first,
// normally through update().
Ticks ticksOf(const CScale& scale)
{
    Ticks t;
    for (int i = 0; i < scale.getTickCount(); ++i)
        (scale.isMajorTick(i) ? t.majors : t.minors).push_back(scale.getTickValue(i));
    return t;
}

std::string list(const std::vector<float>& values)
{
    std::string s;
    for (float v : values)
        s += std::to_string(v) + " ";
    return s;
}

void expectValues(const std::vector<float>& expected, const std::vector<float>& actual, const char* what)
{
    // The sizes must match before the loop indexes both vectors. A failed ASSERT returns from this
    // helper only, so the calling test carries on and still reaches its own clean-up, such as
    // forget().
    ASSERT_EQ(expected.size(), actual.size())
        << what << ": expected " << list(expected) << "got " << list(actual);
    // The tolerance grows with the expected value: about 0.0001 at 0.025 and 0.0021 at 20. The
    // added 1 keeps it above zero when the expected value is 0.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-4 * (1 + std::fabs(expected[i])))
            << what << " " << i << ": expected " << list(expected) << "got " << list(actual);
}

// The frequency axis as the crossover display makes it.
CScale* frequencyScale(const CRect& rect, float topKHz)
{
    // The caller owns the returned scale and must drop it with forget() when done.
    auto* s = new CScale(rect, 0.025f, topKHz);
    s->setStyle(2);
    s->setLogBase(2);
    s->setLogarithmic(true);
    s->setLabelMinorTicks(false);
    s->setTickLengths(3, 6);
    s->setLabelOffsetY(1.2f);
    s->setUnit("kHz");
    // This comes after all the setters so that the ticks are computed from the finished settings.
    s->update();
    return s;
}

} // namespace

TEST(ScaleTest, LinearTicksStepByTheRangesSpan)
{
    // The major step depends on the span: 0.2 for a span of 1, 5 for 40 and for 36, 0.05 for 0.2.
    // Majors are multiples of that step and are not counted from the minimum, so -12 .. 24 starts
    // at -10 and ends at 20.
    struct Case {
        float min, max;
        std::vector<float> majors;
        float minorStep;
    } cases[] = {
        {0.0f, 1.0f, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}, 0.05f},
        {-20.0f, 20.0f, {-20, -15, -10, -5, 0, 5, 10, 15, 20}, 1.0f},
        {-12.0f, 24.0f, {-10, -5, 0, 5, 10, 15, 20}, 1.0f},
        {-0.3f, -0.1f, {-0.3f, -0.25f, -0.2f, -0.15f, -0.1f}, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " .. " + std::to_string(c.max));
        CScale scale(CRect(0, 0, 200, 20), c.min, c.max);
        scale.update();
        const Ticks t = ticksOf(scale);
        expectValues(c.majors, t.majors, "majors");
        // Minor ticks fill every minor step of the range the majors leave.
        std::vector<float> expectedMinors;
        // The float quotient may fall just short of a whole number, so it is rounded; truncation
        // could lose the last step. For -12 .. 24 this gives 36 steps and, with both ends
        // included, 37 candidates, of which 7 are majors and 30 remain as minors.
        const int steps = static_cast<int>(std::lround((c.max - c.min) / c.minorStep));
        for (int i = 0; i <= steps; ++i) {
            const float v = c.min + i * c.minorStep;
            // The candidate is built up from the minimum and rarely equals a major bit for bit, so
            // anything within a tenth of a minor step counts as the same tick (0.005 when the step
            // is 0.05).
            bool major = false;
            for (float m : c.majors)
                major = major || std::fabs(m - v) < c.minorStep * 0.1f;
            if (!major)
                expectedMinors.push_back(v);
        }
        std::vector<float> minors = t.minors;
        // The expected values are ascending, while this test makes no demand on the order in which
        // the scale stores its minor ticks.
        std::sort(minors.begin(), minors.end());
        expectValues(expectedMinors, minors, "minors");
    }
}

TEST(ScaleTest, MinorTicksCanBeLeftOut)
{
    CScale scale(CRect(0, 0, 200, 20), -12.0f, 24.0f);
    scale.setMinorTicks(false);
    scale.update();
    EXPECT_TRUE(ticksOf(scale).minors.empty());
    // What is left are the majors -10, -5, 0, 5, 10, 15 and 20.
    EXPECT_EQ(scale.getTickCount(), 7);
}

TEST(ScaleTest, LogarithmicTicksDoubleFromTheFirstMantissa)
{
    CScale* scale = frequencyScale(CRect(0, 206, 518, 224), 22.05f);
    const Ticks t = ticksOf(*scale);
    expectValues({0.025f, 0.05f, 0.1f, 0.2f, 0.4f, 0.8f, 1.6f, 3.2f, 6.4f, 12.8f}, t.majors, "majors");
    // Minors at 1.25, 1.5 and 1.75 times each major, up to the range's end.
    std::vector<float> minors;
    // The last major, 12.8, gives 16 and 19.2, but 22.4 lies beyond 22.05 and is dropped. That
    // makes 9 x 3 + 2 = 29 minors. The next doubling, 25.6, is outside the range too, which is why
    // the majors stop at 12.8.
    for (float m : t.majors)
        for (float f : {1.25f, 1.5f, 1.75f})
            if (m * f <= 22.05f)
                minors.push_back(m * f);
    expectValues(minors, t.minors, "minors");
    scale->forget();
}

TEST(ScaleTest, LogarithmicTicksOfANegativeRangeAreMirrored)
{
    CScale scale(CRect(0, 0, 200, 20), -1.0f, -0.1f);
    scale.setLogarithmic(true);
    scale.update();
    const Ticks t = ticksOf(scale);
    // 0.1 * 0.999 starts at the mantissa 1.25: 0.125 doubling up to 1, negated and reversed.
    expectValues({-1.0f, -0.5f, -0.25f, -0.125f}, t.majors, "majors");
    // An empty scale would make the index count - 1 below negative, so the test stops here in that
    // case.
    ASSERT_GT(scale.getTickCount(), 0);
    EXPECT_FLOAT_EQ(scale.getTickValue(0), -1.0f);
    // The second tick is a minor one: 0.5 x 1.75 = 0.875, negated. After the reversal the values
    // rise with the index, as they do for a positive range.
    EXPECT_FLOAT_EQ(scale.getTickValue(1), -0.875f);
    EXPECT_FLOAT_EQ(scale.getTickValue(scale.getTickCount() - 1), -0.125f);
}

TEST(ScaleTest, TickComputationStopsAtSixtyFourTicks)
{
    // The range covers 18 decades, close to 60 doublings. With three minors for each major that
    // would be well over 200 ticks, far more than the limit.
    CScale scale(CRect(0, 0, 200, 20), 1e-6f, 1e12f);
    scale.setLogarithmic(true);
    // The false result tells that the list was cut short. The ticks found up to the limit are
    // kept, and update() below ends with the same full list.
    EXPECT_FALSE(scale.computeLogTicks());
    EXPECT_EQ(scale.getTickCount(), CScale::kMaxTicks);
    scale.update();
    EXPECT_EQ(scale.getTickCount(), CScale::kMaxTicks);
}

TEST(ScaleTest, DecibelTicksAreTheFixedList)
{
    CScale scale(CRect(0, 0, 200, 20), 0.0f, 1.0f);
    scale.setDecibelTicks(true);
    scale.update();
    const Ticks t = ticksOf(scale);
    expectValues({0, -1, -2, -3, -4, -6, -9, -12, -18, -90}, t.majors, "majors");
    // Ten of these are the majors above, the other 13 are minors. The range 0 .. 1 is in
    // amplitude, not in decibels.
    EXPECT_EQ(scale.getTickCount(), 23);
    // Pixels by amplitude: 0 dB at the far end, -6 dB near half way.
    EXPECT_EQ(scale.getTickPosition(0), 5 + 189);
    // 10^(-6/20) is about 0.501, and 0.501 x 189 = 94.7 truncates to 94, so the -6 dB tick stands
    // at pixel 99.
    EXPECT_EQ(scale.getMajorPositions()[5], 5 + static_cast<int>(std::pow(10.0, -6.0 / 20) * 189));
}

TEST(ScaleTest, PixelsRunFromTheOriginAcrossOrUp)
{
    // Horizontal: from the pixel range's start, the last major at its share of the octaves.
    CScale* x = frequencyScale(CRect(0, 206, 518, 224), 22.05f);
    // Each major is one octave above the one before, so major k lies k octaves from the start.
    // There are about 9.78 octaves on 507 pixels, which puts major 9 at 5 + 466 = 471.
    const double octaves = std::log2(22.05 / 0.025);
    ASSERT_EQ(x->getMajorCount(), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(x->getMajorPositions()[k], 5 + static_cast<int>(k * (512 - 5) / octaves)) << "major " << k;
    x->forget();

    // Vertical: from the bottom of the pixel range upwards.
    CScale y(CRect(518, 0, 544, 206), -12.0f, 24.0f);
    y.setStyle(4);
    y.update();
    // The pixel range leaves 5 pixels free at either end, so the origin is row 200 and 195 pixels
    // are shared by 36 dB. Positions are relative to the scale's own top.
    const int origin = 206 - 5 - 1;
    // Pixels per dB as stored (a float: 0 dB truncates to 64 pixels up, not 65).
    const float perDb = (origin - 5) / 36.0f;
    ASSERT_EQ(y.getMajorCount(), 7);
    EXPECT_EQ(y.getMajorPositions()[2], origin - 64);
    // Major k is -10 + 5k dB, and adding 12 gives its distance from the minimum. For k = 0 that is
    // 2 dB, or 10.8 pixels, truncated to 10: row 190. Louder values have smaller row numbers.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(y.getMajorPositions()[k],
                  origin - static_cast<int>((-10 + 5 * k + 12) * static_cast<double>(perDb)))
            << "major " << k;
}

TEST(ScaleTest, LabelOffsetsAndUnitAnchorsFollowStyleAndLengths)
{
    CScale plain(CRect(0, 100, 300, 118), 0.0f, 1.0f);
    EXPECT_EQ(plain.getMajorLength(), 10);
    EXPECT_EQ(plain.getMinorLength(), 5);
    EXPECT_EQ(plain.getHorizontalLabelOffset(), 14);

    CScale* x = frequencyScale(CRect(0, 206, 518, 224), 22.05f);
    // The offset is the major tick length times the label factor, truncated: 6 x 1.2 = 7.2 gives
    // 7. The vertical scale below gets 6 x 1.4 = 8.4, so 8.
    EXPECT_EQ(x->getHorizontalLabelOffset(), 7);
    // The anchor is relative to the scale's own corner: y is 12 although the rectangle starts at
    // 206.
    EXPECT_EQ(x->getUnitAnchor(), CPoint(508, 12));
    x->forget();

    CScale y(CRect(518, 0, 544, 206), -12.0f, 24.0f);
    y.setStyle(4);
    y.setTickLengths(3, 6);
    y.setLabelOffsetX(1.4f);
    y.setUnit("dB");
    EXPECT_EQ(y.getVerticalLabelOffset(), 8);
    EXPECT_EQ(y.getUnitAnchor(), CPoint(8, 206));
    // The offset is worked out from the current style when asked for, with no update() in between.
    y.setStyle(5);
    EXPECT_EQ(y.getVerticalLabelOffset(), 0);
}

TEST(ScaleTest, TickMarksHangFromTheEdgeByTheirLength)
{
    const CColor back = {61, 61, 61, 255};
    const CColor text = {216, 216, 216, 255};
    // The style picks the edge the marks start from: 2 is the top, 3 the bottom, 4 the left and 5
    // the right.
    struct Case {
        int style;
        CRect rect;
    } cases[] = {{2, CRect(0, 0, 200, 30)},
                 {3, CRect(0, 0, 200, 30)},
                 {4, CRect(0, 0, 40, 200)},
                 {5, CRect(0, 0, 40, 200)}};
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        CScale scale(c.rect, 0.0f, 10.0f);
        scale.setStyle(c.style);
        scale.setTickLengths(3, 6);
        scale.update();
        // The bitmap starts out black, so finding the grey background colour in it shows that the
        // scale paints its own ground.
        COffscreenContext context(nullptr, c.rect.width(), c.rect.height(), kBlackCColor);
        scale.drawAt(&context, CPoint(0, 0));
        const PixelImage image = context.getImage();
        EXPECT_EQ(image.pixel(c.rect.width() / 2, c.rect.height() - 1), back);
        // The first major (0) and the first minor after it.
        const int major = scale.getTickPosition(0);
        const int minor = scale.getTickPosition(1);
        ASSERT_TRUE(scale.isMajorTick(0));
        ASSERT_FALSE(scale.isMajorTick(1));
        // Eight steps reach past the longest mark, so both ends are checked: a major is drawn at
        // distances 0 to 5 and gone at 6, a minor is drawn at 0 to 2 and gone at 3.
        for (int d = 0; d < 8; ++d) {
            // Turns a distance from the style's edge into a pixel, so that one pair of checks
            // serves all four styles.
            auto at = [&](int pos) {
                switch (c.style) {
                case 2:
                    return image.pixel(pos, d);
                case 3:
                    return image.pixel(pos, c.rect.height() - 1 - d);
                case 4:
                    return image.pixel(d, pos);
                default:
                    return image.pixel(c.rect.width() - 1 - d, pos);
                }
            };
            EXPECT_EQ(at(major) == text, d < 6) << "major tick, " << d << " pixels from the edge";
            EXPECT_EQ(at(minor) == text, d < 3) << "minor tick, " << d << " pixels from the edge";
        }
    }
}

TEST(ScaleTest, LabelsStandBelowTheTicksAndInsideTheScale)
{
    CScale* x = frequencyScale(CRect(0, 0, 518, 18), 22.05f);
    COffscreenContext context(nullptr, 518, 18, kBlackCColor);
    x->drawAt(&context, CPoint(0, 0));
    const PixelImage image = context.getImage();
    const CColor back = {61, 61, 61, 255};
    // Right and bottom are exclusive. Any colour other than the background counts, so the softened
    // edges of letters are found as well.
    auto inkIn = [&](int left, int right, int top, int bottom) {
        for (int yy = top; yy < bottom; ++yy)
            for (int xx = left; xx < right; ++xx)
                if (image.pixel(xx, yy) != back)
                    return true;
        return false;
    };
    // Labels from 7 pixels down: above that row only tick marks.
    std::vector<bool> tickColumn(518, false);
    for (int i = 0; i < x->getTickCount(); ++i)
        tickColumn[x->getTickPosition(i)] = true;
    for (int col = 0; col < 518; ++col)
        if (!tickColumn[col]) {
            EXPECT_FALSE(inkIn(col, col + 1, 0, 7)) << "column " << col;
        }
    // Major 4 is 0.4, at pixel 5 + 207 = 212. The search covers 12 pixels to either side, in the
    // rows below the tick marks.
    const int p = x->getMajorPositions()[4];
    EXPECT_TRUE(inkIn(p - 12, p + 12, 7, 17));
    // "0.025" at the left end starts at the scale's edge, whole.
    EXPECT_TRUE(inkIn(0, 4, 7, 17));
    x->forget();
}

TEST(GridDisplayTest, LinesAtThePositionsAndABorder)
{
    const CColor line = {78, 59, 20, 255};
    const CColor border = {141, 115, 35, 255};
    const int xs[] = {20, 50};
    const int ys[] = {30};
    // The positions are in the context's coordinates, not relative to the rectangle: a line at 20
    // is drawn in column 20 although the grid starts at 5.
    CGridDisplay grid(CRect(5, 6, 95, 76), 2, 1, xs, ys, line);
    grid.setGridColours(line, border);
    COffscreenContext context(nullptr, 100, 80, kBlackCColor);
    grid.drawGrid(&context);
    const PixelImage image = context.getImage();
    EXPECT_EQ(image.pixel(20, 40), line);
    EXPECT_EQ(image.pixel(50, 10), line);
    EXPECT_EQ(image.pixel(70, 30), line);
    EXPECT_EQ(image.pixel(21, 40), kBlackCColor);
    EXPECT_EQ(image.pixel(5, 40), border);
    // Right and bottom of the rectangle are exclusive, so the border's last column is 94 and its
    // last row, checked below, is 75.
    EXPECT_EQ(image.pixel(94, 40), border);
    EXPECT_EQ(image.pixel(60, 6), border);
    EXPECT_EQ(image.pixel(60, 75), border);
    EXPECT_EQ(image.pixel(4, 40), kBlackCColor);

    // New ticks replace the old ones.
    const int xs2[] = {60};
    // A count of 0 goes with a null pointer and empties that axis; the old positions are not kept.
    grid.setTicks(1, 0, xs2, nullptr);
    EXPECT_EQ(grid.getXPositions(), std::vector<int>{60});
    EXPECT_TRUE(grid.getYPositions().empty());
}

TEST(FlyingDisplayTest, PlacementKeepsTheBoxInsideItsBounds)
{
    // The crossover display's read-out: plot area bounds, 40 x 12.
    const CRect bounds(5, 6, 513, 200);
    // The box is centred on the anchor's x, with its centre 18 pixels above the anchor: for y =
    // 100 that is 82, giving 76 to 88. Flipping adds 48 to the centre, so an anchor at 11 gives 41
    // and a box from 35 to 47. At the sides the box is shifted without being narrowed: 8 - 20 =
    // -12 becomes 5.
    struct Case {
        CPoint anchor;
        CRect box;
    } cases[] = {
        {CPoint(200, 100), CRect(180, 76, 220, 88)}, // above the point
        {CPoint(200, 11), CRect(180, 35, 220, 47)},  // 5 below the top: flips below (11 - 18 + 48)
        {CPoint(8, 100), CRect(5, 76, 45, 88)},      // pushed right of the left edge
        {CPoint(512, 100), CRect(473, 76, 513, 88)}, // pushed left of the right edge
    };
    // One read-out serves all the cases, so each setText() must place the box afresh, with nothing
    // left from the previous anchor.
    CFlyingDisplay readout(bounds, 40, 12, 1, {250, 250, 0, 255}, kBlackCColor);
    for (const Case& c : cases) {
        readout.setText(" 1.0 kHz", c.anchor);
        EXPECT_EQ(readout.getBox(), c.box) << "anchor " << c.anchor.x << "," << c.anchor.y;
    }
}

TEST(FlyingDisplayTest, TextSplitsIntoAtMostSixShortLines)
{
    CFlyingDisplay readout(CRect(0, 0, 200, 200), 60, 80, 1, kWhiteCColor, kBlackCColor);
    readout.setText("a\nb\nc\nd\ne\nf\ng", CPoint(100, 150));
    ASSERT_EQ(readout.getLineCount(), 6);
    EXPECT_STREQ(readout.getLine(5), "f");
    // Lines 9 x 1.2 pixels apart from one below the box's top (5 x 10.8
    // truncates to 53 in binary floating point).
    const CRect& box = readout.getBox();
    EXPECT_EQ(readout.getLineRect(0), CRect(box.left, box.top + 1, box.right, box.top + 11));
    EXPECT_EQ(readout.getLineRect(5), CRect(box.left, box.top + 54, box.right, box.top + 65));

    readout.setText(std::string(40, 'x').c_str(), CPoint(100, 150));
    EXPECT_EQ(std::string(readout.getLine(0)), std::string(31, 'x'));
    // Null text counts as one empty line, not as no lines.
    readout.setText(nullptr, CPoint(100, 150));
    EXPECT_EQ(readout.getLineCount(), 1);
    EXPECT_STREQ(readout.getLine(0), "");
}

TEST(FlyingDisplayTest, DrawsABoxWithABorderAndTheText)
{
    const CColor text = {250, 250, 0, 255};
    const CColor border = {141, 115, 35, 255};
    const CColor ground = {30, 30, 30, 255};
    CFlyingDisplay readout(CRect(0, 0, 100, 60), 40, 12, 1, text, kBlackCColor);
    readout.setBorderColour(border);
    readout.setText(" 8.0 dB", CPoint(50, 40));
    COffscreenContext context(nullptr, 100, 60, ground);
    readout.draw(&context);
    const PixelImage image = context.getImage();
    const CRect& box = readout.getBox();
    EXPECT_EQ(image.pixel(box.left, box.top + 5), border);
    EXPECT_EQ(image.pixel(box.right - 1, box.top + 5), border);
    EXPECT_EQ(image.pixel(box.left + 2, box.top + 2), kBlackCColor);
    EXPECT_EQ(image.pixel(box.left - 1, box.top + 5), ground);
    // The border colour (red 141, blue 35) would pass this test as well, so the loops leave out
    // the box's outermost pixels. The limits accept text pixels that are partly blended with the
    // black ground.
    int yellowish = 0;
    for (int y = box.top + 1; y < box.bottom - 1; ++y)
        for (int x = box.left + 1; x < box.right - 1; ++x)
            yellowish += image.pixel(x, y).red > 120 && image.pixel(x, y).blue < 60;
    EXPECT_GT(yellowish, 10) << "the text is drawn in the text colour";
}
