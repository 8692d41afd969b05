// Pixels drawn by the context's primitives on an offscreen image.
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VSTGUI;
using guitest::describe;
using guitest::litPixels;
using guitest::PixelSet;

namespace {

// Builds the set of pixels in a block with both ends included, unlike CRect, whose right and
// bottom lie outside. span(2, 7, 2, 5) is the area of CRect(2, 2, 8, 6). An end below its start
// gives an empty set.
PixelSet span(int x0, int x1, int y0, int y1)
{
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            s.insert({x, y});
    return s;
}

// One line to draw and the exact pixels it must light. The name appears only in failure messages,
// as the generated test names are plain numbers.
struct LineCase {
    const char* name;
    CPoint from;
    CPoint to;
    CCoord width;
    PixelSet expected;
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

// Compares the whole set of lit pixels, so a surplus pixel fails as surely as a missing one.
TEST_P(LineTest, CoversExactlyItsPixels)
{
    const LineCase& c = GetParam();
    COffscreenContext context(nullptr, 20, 20, kBlackCColor);
    context.setFrameColor(kWhiteCColor);
    context.setLineWidth(c.width);
    context.moveTo(c.from);
    context.lineTo(c.to);
    // On the black background a pixel counts as lit when it differs from black, so even a faint
    // edge pixel would show up in the set.
    const PixelSet lit = litPixels(context.getImage(), kBlackCColor);
    EXPECT_EQ(lit, c.expected) << c.name << ": expected " << describe(c.expected) << "\n got "
                               << describe(lit);
    // Every lit pixel is fully the line's colour: no antialiasing.
    for (const auto& p : lit)
        EXPECT_EQ(context.getImage().pixel(p.first, p.second), kWhiteCColor) << c.name;
}

// A line covers its start but not its end, whichever way it runs: from 2 to 8 lights 2..7, from 8
// to 2 lights 8..3. Even widths cannot be centred, so width 2 at row 5 takes rows 4 and 5, while
// width 3 takes 4 to 6. The tests are named by index because gtest allows only letters, digits and
// underscores in names, and the texts here hold spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(LineCase{"horizontal, end left out", {2, 5}, {8, 5}, 1, span(2, 7, 5, 5)},
                      LineCase{"right to left, start kept", {8, 5}, {2, 5}, 1, span(3, 8, 5, 5)},
                      LineCase{"vertical", {4, 1}, {4, 6}, 1, span(4, 4, 1, 5)},
                      LineCase{"bottom to top", {4, 6}, {4, 1}, 1, span(4, 4, 2, 6)},
                      LineCase{"width 2 grows up one row", {2, 5}, {6, 5}, 2, span(2, 5, 4, 5)},
                      LineCase{"width 3 centred", {2, 5}, {6, 5}, 3, span(2, 5, 4, 6)},
                      LineCase{"zero length draws nothing", {3, 3}, {3, 3}, 1, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DrawContext, DiagonalLineStaysOnTheDiagonal)
{
    COffscreenContext context(nullptr, 20, 20, kBlackCColor);
    context.setFrameColor(kWhiteCColor);
    context.moveTo(CPoint(2, 2));
    context.lineTo(CPoint(12, 12));
    const PixelSet lit = litPixels(context.getImage(), kBlackCColor);
    // Ten steps lead from (2, 2) to (12, 12) with the end left out; the bound of 9 allows one
    // pixel less at the ends.
    EXPECT_GE(lit.size(), 9u) << describe(lit);
    for (const auto& p : lit)
        EXPECT_EQ(p.first, p.second) << "off the diagonal: " << describe(lit);
}

TEST(DrawContext, JoinedSegmentsBlendTheCornerOnce)
{
    // A half-transparent poly-line: a corner drawn twice would come out brighter.
    COffscreenContext context(nullptr, 20, 20, kBlackCColor);
    context.setFrameColor(CColor{255, 255, 255, 128});
    // Two points per segment, so the count passed to drawLines is 2 segments, not 4 points. The
    // shared corner (8, 2) ends the first and starts the second.
    const CPoint pairs[] = {{2, 2}, {8, 2}, {8, 2}, {8, 8}};
    context.drawLines(pairs, 2);
    const PixelImage image = context.getImage();
    const CColor once = image.pixel(5, 2);
    // White at alpha 128 over black gives 128. A second blend on the same pixel would add 128 *
    // 127 / 255, about 64, and come out near 192.
    EXPECT_TRUE(guitest::near(once, CColor{128, 128, 128, 255})) << describe(once);
    EXPECT_EQ(image.pixel(8, 2), once) << describe(image.pixel(8, 2));
    EXPECT_EQ(image.pixel(8, 8), kBlackCColor) << "end point of the last segment";
}

TEST(DrawContext, DashedLineAlternatesThreeOnThreeOff)
{
    COffscreenContext context(nullptr, 20, 4, kBlackCColor);
    context.setFrameColor(kWhiteCColor);
    context.setLineStyle(kLineOnOffDash);
    context.moveTo(CPoint(0, 1));
    // The line covers columns 0 to 17. With a period of 6 the dashes start at 0, 6 and 12, and the
    // last gap fills 15 to 17.
    context.lineTo(CPoint(18, 1));
    PixelSet expected = span(0, 2, 1, 1);
    expected.merge(span(6, 8, 1, 1));
    expected.merge(span(12, 14, 1, 1));
    EXPECT_EQ(litPixels(context.getImage(), kBlackCColor), expected);
}

TEST(DrawContext, OwnDashPatternAndAnEmptyOneDrawSolid)
{
    COffscreenContext context(nullptr, 20, 4, kBlackCColor);
    context.setFrameColor(kWhiteCColor);
    // One pixel on and two off give a period of 3, so a line over columns 0 to 8 lights 0, 3 and
    // 6.
    const double pattern[] = {1, 2};
    context.setLineDash(pattern, 2);
    context.moveTo(CPoint(0, 1));
    context.lineTo(CPoint(9, 1));
    const double zeros[] = {0, 0};
    // A pattern whose lengths are all zero has no period to repeat. The context goes back to the
    // solid style, which also ends the pattern set before.
    context.setLineDash(zeros, 2);
    EXPECT_EQ(context.getLineStyle(), kLineSolid);
    context.moveTo(CPoint(0, 2));
    context.lineTo(CPoint(6, 2));
    PixelSet expected = {{0, 1}, {3, 1}, {6, 1}};
    expected.merge(span(0, 5, 2, 2));
    EXPECT_EQ(litPixels(context.getImage(), kBlackCColor), expected);
}

TEST(DrawContext, RectanglesFramedInsideFilledExactly)
{
    COffscreenContext framed(nullptr, 12, 10, kBlackCColor);
    framed.setFrameColor(kWhiteCColor);
    framed.drawRect(CRect(2, 2, 8, 6));
    // The frame lies inside the rectangle: columns 2 to 7 and rows 2 to 5, with the inner block of
    // columns 3 to 6 and rows 3 to 4 taken out again.
    PixelSet border = span(2, 7, 2, 5);
    for (const auto& p : span(3, 6, 3, 4))
        border.erase(p);
    EXPECT_EQ(litPixels(framed.getImage(), kBlackCColor), border);

    COffscreenContext filled(nullptr, 12, 10, kBlackCColor);
    filled.setFillColor(kWhiteCColor);
    filled.drawRect(CRect(8, 6, 2, 2), kDrawFilled); // corners given the wrong way round
    // The swapped corners must give the same area as CRect(2, 2, 8, 6), with right and bottom
    // still left out.
    EXPECT_EQ(litPixels(filled.getImage(), kBlackCColor), span(2, 7, 2, 5));
}

TEST(DrawContext, FilledPolygonInsideAndOutside)
{
    // The crossover display's gain handle around (10, 10).
    COffscreenContext context(nullptr, 20, 20, kBlackCColor);
    context.setFillColor(kGreenCColor);
    // Red is set only to be absent from the result: the filled style must not stroke the outline.
    context.setFrameColor(kRedCColor);
    // A point is inside when |x - 10| / 4 + |y - 10| / 6 is below 1. (11, 12) gives 0.25 + 0.33
    // and is inside; (13, 14) gives 0.75 + 0.67 and is outside, although it lies within the
    // diamond's bounding box.
    const CPoint diamond[] = {{6, 10}, {10, 16}, {14, 10}, {10, 4}};
    context.drawPolygon(diamond, 4, kDrawFilled);
    const PixelImage image = context.getImage();
    for (const CPoint p :
         {CPoint(10, 10), CPoint(8, 10), CPoint(12, 10), CPoint(10, 6), CPoint(10, 14), CPoint(11, 12)})
        EXPECT_EQ(image.pixel(p.h, p.v), kGreenCColor) << "inside at " << p.h << "," << p.v;
    for (const CPoint p :
         {CPoint(5, 10), CPoint(15, 10), CPoint(10, 3), CPoint(10, 17), CPoint(7, 6), CPoint(13, 14)})
        EXPECT_EQ(image.pixel(p.h, p.v), kBlackCColor) << "outside at " << p.h << "," << p.v;
    // Filled only: no red outline anywhere.
    for (const auto& p : litPixels(image, kBlackCColor))
        EXPECT_EQ(image.pixel(p.first, p.second), kGreenCColor);
}

TEST(DrawContext, FramedPolygonLeavesTheInsideEmpty)
{
    COffscreenContext context(nullptr, 20, 20, kBlackCColor);
    context.setFrameColor(kWhiteCColor);
    const CPoint triangle[] = {{2, 2}, {16, 2}, {2, 16}};
    // Three points are enough: the polygon closes itself from (2, 16) back to (2, 2). With no
    // style given it is only framed, so (5, 5) stays black.
    context.drawPolygon(triangle, 3);
    const PixelImage image = context.getImage();
    EXPECT_EQ(image.pixel(5, 5), kBlackCColor);
    EXPECT_EQ(image.pixel(9, 2), kWhiteCColor) << "top edge";
    EXPECT_EQ(image.pixel(2, 9), kWhiteCColor) << "left edge";
    // The slanted edge joins (16, 2) and (2, 16), where x + y = 18, and (9, 9) lies on it.
    EXPECT_EQ(image.pixel(9, 9), kWhiteCColor) << "closing edge";
}

TEST(DrawContext, ArcsRunClockwiseThroughTheRectangleEdges)
{
    // The rounded corners of a band outline: left arc 180..270 in (2, 2, 12, 12),
    // right arc 270..0 in (20, 2, 30, 12) (r = 5).
    COffscreenContext context(nullptr, 34, 20, kBlackCColor);
    context.setFrameColor(kWhiteCColor);
    // Angles are in degrees from 3 o'clock and grow clockwise, as y points down. Around the centre
    // (7, 7) with radius 5, 180 is (2, 7) and 270 is (7, 2).
    context.drawArc(CRect(2, 2, 12, 12), 180, 270);
    // An end angle below the start wraps past 360: 270 to 0 is a quarter turn, not three quarters
    // back. The centre is (25, 7), so the arc runs from (25, 2) to (30, 7).
    context.drawArc(CRect(20, 2, 30, 12), 270, 0);
    const PixelImage image = context.getImage();
    EXPECT_EQ(image.pixel(2, 7), kWhiteCColor) << "left arc's start on column 2";
    EXPECT_EQ(image.pixel(7, 2), kWhiteCColor) << "left arc's end on row 2";
    EXPECT_EQ(image.pixel(25, 2), kWhiteCColor) << "right arc's start on row 2";
    // Column 30 is the rectangle's right coordinate, which drawRect would leave out; an arc does
    // reach it.
    EXPECT_EQ(image.pixel(30, 7), kWhiteCColor) << "right arc's end on column 30";
    for (const auto& p : litPixels(image, kBlackCColor)) {
        // The bounds are the two arc centres, so a sweep in the wrong direction, or one that is
        // too long, lights pixels that fail here.
        const bool leftQuarter = p.first <= 7 && p.second <= 7;
        const bool rightQuarter = p.first >= 25 && p.second <= 7;
        EXPECT_TRUE(leftQuarter || rightQuarter)
            << "pixel outside both quarters: " << p.first << "," << p.second;
    }
}

TEST(DrawContext, FilledArcIsAPieSlice)
{
    // Two pixels larger than the rectangle, so that pixel (20, 20) exists and can be checked.
    COffscreenContext context(nullptr, 22, 22, kBlackCColor);
    context.setFillColor(kWhiteCColor);
    context.fillArc(CRect(0, 0, 20, 20), 0, 90); // 3 o'clock to 6 o'clock
    const PixelImage image = context.getImage();
    // The centre is (10, 10) and the radius 10. (15, 15) is about 7.1 away and (12, 18) about 8.2,
    // both in the lower right quarter. The next three black pixels lie in the other quarters, and
    // (20, 20) is about 14.1 away.
    EXPECT_EQ(image.pixel(15, 15), kWhiteCColor);
    EXPECT_EQ(image.pixel(12, 18), kWhiteCColor);
    EXPECT_EQ(image.pixel(5, 5), kBlackCColor);
    EXPECT_EQ(image.pixel(15, 5), kBlackCColor);
    EXPECT_EQ(image.pixel(5, 15), kBlackCColor);
    EXPECT_EQ(image.pixel(20, 20), kBlackCColor) << "outside the circle";
}

TEST(DrawContext, ColoursWithAlphaBlend)
{
    COffscreenContext context(nullptr, 4, 4, kBlackCColor);
    context.setFillColor(CColor{255, 0, 0, 128});
    context.drawRect(CRect(0, 0, 4, 4), kDrawFilled);
    // Red is 255 * 128 / 255 = 128 over black, and the image itself stays opaque.
    EXPECT_TRUE(guitest::near(context.getImage().pixel(1, 1), CColor{128, 0, 0, 255}))
        << describe(context.getImage().pixel(1, 1));
}

TEST(DrawContext, ClipAndOffsetApplyToEveryPrimitive)
{
    COffscreenContext context(nullptr, 20, 20, kBlackCColor);
    context.setFillColor(kWhiteCColor);
    context.setOffset(CPoint(10, 10));
    // The clip is given in the offset coordinates, like the drawing calls: -8 + 10 = 2 is the
    // first column and -5 + 10 = 5 the first one left out.
    context.setClipRect(CRect(-8, -8, -5, -5)); // (2, 2)..(4, 4) on the image
    context.drawRect(CRect(-10, -10, 10, 10), kDrawFilled);
    EXPECT_EQ(litPixels(context.getImage(), kBlackCColor), span(2, 4, 2, 4));
    CRect clip;
    // Reads back in the same offset coordinates in which it was set, not in those of the image.
    EXPECT_EQ(context.getClipRect(clip), CRect(-8, -8, -5, -5));

    // Removes the clip but keeps the offset, so the next rectangle lands at (10, 10), a place the
    // old clip would have cut away.
    context.resetClipRect();
    context.fillRect(CRect(0, 0, 2, 1));
    EXPECT_EQ(context.getImage().pixel(10, 10), kWhiteCColor);
    EXPECT_EQ(context.getImage().pixel(11, 10), kWhiteCColor);
    EXPECT_EQ(context.getImage().pixel(12, 10), kBlackCColor);
}

TEST(DrawContext, StringStaysInsideItsRectangleAndFollowsAlignment)
{
    const CRect box(10, 10, 110, 30);
    struct Case {
        CHoriTxtAlign align;
        const char* name;
    };
    for (const Case c : {Case{kLeftText, "left"}, Case{kCenterText, "centre"}, Case{kRightText, "right"}}) {
        COffscreenContext context(nullptr, 120, 40, kBlackCColor);
        context.setFont(kNormalFont);
        context.setFontColor(kWhiteCColor);
        context.drawString("Gain 12 dB", box, false, c.align);
        const PixelSet lit = litPixels(context.getImage(), kBlackCColor);
        // Without a lit pixel the extremes below would keep their starting values, so the test
        // stops here.
        ASSERT_FALSE(lit.empty()) << c.name;
        // The starting values lie outside the 120 x 40 image, so the first pixel replaces all
        // four.
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        for (const auto& p : lit) {
            EXPECT_TRUE(box.pointInside(CPoint(p.first, p.second)))
                << c.name << ": pixel outside the rectangle at " << p.first << "," << p.second;
            minX = std::min(minX, p.first);
            maxX = std::max(maxX, p.first);
            minY = std::min(minY, p.second);
            maxY = std::max(maxY, p.second);
        }
        const int width = context.getStringWidth("Gain 12 dB");
        // The measured width includes the space beside the glyphs while the lit pixels do not,
        // hence the tolerance of 3.
        EXPECT_NEAR(maxX - minX + 1, width, 3) << c.name;
        if (c.align == kLeftText) {
            EXPECT_LE(minX, box.left + 2) << c.name;
        } else if (c.align == kRightText) {
            EXPECT_GE(maxX, box.right - 3) << c.name;
        } else {
            // The right edge is exclusive, so the last column is 109 and the middle of the box is
            // (10 + 109) / 2 = 59.5.
            EXPECT_NEAR((minX + maxX) / 2.0, (box.left + box.right - 1) / 2.0, 2.0) << c.name;
        }
        // Vertically centred: the glyphs sit in the middle rows.
        EXPECT_GT(minY, box.top + 1) << c.name;
        // With the check before it, this keeps the glyphs within rows 12 to 28 of a box that
        // covers 10 to 29.
        EXPECT_LT(maxY, box.bottom - 1) << c.name;
    }
}

TEST(DrawContext, OpaqueStringFillsItsRectangleAndLongTextIsClipped)
{
    COffscreenContext context(nullptr, 60, 30, kBlackCColor);
    context.setFont(kNormalFontVerySmall);
    context.setFontColor(kWhiteCColor);
    context.setFillColor(kBlueCColor);
    const CRect box(5, 5, 25, 20);
    // The true asks for an opaque background, painted in the fill colour before the text.
    context.drawString("a very long text that does not fit", box, true, kLeftText);
    const PixelImage image = context.getImage();
    EXPECT_EQ(image.pixel(5, 5), kBlueCColor);
    // The last pixel inside the box, as 25 and 20 are already outside. With (5, 5) it shows that
    // the background reaches both corners.
    EXPECT_EQ(image.pixel(24, 19), kBlueCColor);
    // Text and background are both brighter than black, so this catches either of them leaving the
    // box.
    for (const auto& p : litPixels(image, kBlackCColor))
        EXPECT_TRUE(box.pointInside(CPoint(p.first, p.second)))
            << "pixel outside at " << p.first << "," << p.second;
}

TEST(DrawContext, InvalidUtf8IsDrawnAndLeavesTheContextWorking)
{
    COffscreenContext context(nullptr, 60, 20, kBlackCColor);
    context.setFont(kNormalFont);
    context.setFontColor(kWhiteCColor);
    // Each text breaks UTF-8 in its own way: a lead byte with nothing after it, bytes that never
    // occur, a sequence cut short, an overlong form and an encoded surrogate.
    const char* bad[] = {"caf\xe9", "\xff\xfe", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80"};
    for (const char* text : bad) {
        EXPECT_GT(context.getStringWidth(text), 0) << text;
        context.drawString(text, CRect(0, 0, 60, 20));
    }
    // A broken byte takes the room of a question mark, so it is replaced rather than dropped and
    // the text before it is kept.
    EXPECT_EQ(context.getStringWidth("ab?"), context.getStringWidth("ab\xff"));
    context.setFillColor(kRedCColor);
    context.fillRect(CRect(0, 0, 2, 2));
    EXPECT_EQ(context.getImage().pixel(1, 1), kRedCColor) << "drawing goes on after the text";
}

TEST(DrawContext, FontSizesOrderTheTextWidths)
{
    // Used only for measuring; nothing is drawn, so its size does not matter.
    COffscreenContext context(nullptr, 4, 4);
    std::vector<CCoord> widths;
    // Listed from the smallest to the largest, because the loop below compares each width with the
    // one before it.
    for (CFontRef font : {kNormalFontVerySmall, kNormalFontSmaller, kNormalFontSmall, kNormalFont,
                          kNormalFontBig, kNormalFontVeryBig}) {
        context.setFont(font);
        widths.push_back(context.getStringWidth("Threshold"));
    }
    for (std::size_t i = 1; i < widths.size(); ++i)
        EXPECT_GT(widths[i], widths[i - 1]) << "font " << i;
    // A size passed along with the font takes the place of the font's own.
    context.setFont(kNormalFont, 24);
    EXPECT_EQ(context.getFontSize(), 24);
    EXPECT_EQ(std::string(kSymbolFont->getName()), "Symbol");
    EXPECT_EQ(kSymbolFont->getSize(), 13);
    EXPECT_EQ(kNormalFontVerySmall->getSize(), 9);
}

TEST(Offscreen, CopyFromPutsItsImageAtTheDestination)
{
    COffscreenContext source(nullptr, 10, 10, kRedCColor);
    source.setFillColor(kGreenCColor);
    // Turns the lower right quarter green, so a shifted copy can be told from a correct one by
    // colour.
    source.fillRect(CRect(5, 5, 10, 10));

    COffscreenContext target(nullptr, 30, 30, kBlackCColor);
    // The pixels go from the object into the argument: source is read and target is written.
    // Target (14, 14) shows source (9, 9), the last green pixel.
    source.copyFrom(&target, CRect(5, 5, 15, 15));
    PixelImage image = target.getImage();
    EXPECT_EQ(image.pixel(5, 5), kRedCColor);
    EXPECT_EQ(image.pixel(14, 14), kGreenCColor);
    EXPECT_EQ(image.pixel(15, 15), kBlackCColor);
    EXPECT_EQ(image.pixel(4, 4), kBlackCColor);

    // From a source offset: only the green quarter, at the destination's corner.
    COffscreenContext second(nullptr, 30, 30, kBlackCColor);
    // The destination rectangle follows the target's offset, so (0, 0) lands on image pixel (10,
    // 0).
    second.setOffset(CPoint(10, 0));
    // The rectangle asks for source pixels 5 to 14, but the source ends at 9. Only 5 x 5 pixels
    // arrive, at (10, 0) to (14, 4), and the rest of the rectangle stays black.
    source.copyFrom(&second, CRect(0, 0, 10, 10), CPoint(5, 5));
    image = second.getImage();
    EXPECT_EQ(image.pixel(10, 0), kGreenCColor);
    EXPECT_EQ(image.pixel(14, 4), kGreenCColor);
    EXPECT_EQ(image.pixel(15, 5), kBlackCColor) << "beyond the source image";
}

} // namespace
