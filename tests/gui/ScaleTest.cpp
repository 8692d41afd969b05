// Frames at a scale: window pixels and editor coordinates map both ways,
// pointer events in window pixels reach the view drawn there, views fill
// exactly their scaled pixels with no seams at fractional scales,
// a partial redraw renews every pixel it owns, bitmaps draw their drawing at
// twice the size where it exists, a strip's frame and an offscreen fill
// exactly the pixels of their view at any place, offscreens stay crisp, and
// tooltip boxes are wide enough for their text as drawn.
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace VSTGUI;
using guitest::describe;
using guitest::near;

namespace {

constexpr double kScales[] = {1.25, 1.5, 1.75, 2.0};

// Fills its rectangle with one colour.
class FillView : public CView {
public:
    FillView(const CRect& size, CColor colour) : CView(size), colour(colour) {}
    void draw(CDrawContext* context) override
    {
        context->setFillColor(colour);
        context->fillRect(size);
        setDirty(false);
    }
    CColor colour;
};

// Draws a bitmap at its rectangle, from offset on.
class BitmapView : public CView {
public:
    BitmapView(const CRect& size, CBitmap* bitmap, CPoint offset = CPoint(0, 0))
        : CView(size), bitmap(bitmap), offset(offset)
    {}
    void draw(CDrawContext* context) override
    {
        bitmap->draw(context, size, offset);
        setDirty(false);
    }
    CBitmap* bitmap;
    CPoint offset;
};

// A checkerboard of editor pixels (or all white) composed in an offscreen,
// then copied.
class OffscreenView : public CView {
public:
    explicit OffscreenView(const CRect& size, bool checkered = true) : CView(size), checkered(checkered) {}
    void draw(CDrawContext* context) override
    {
        COffscreenContext off(getFrame(), size.width(), size.height(), kBlackCColor);
        off.setFillColor(kWhiteCColor);
        for (int y = 0; y < size.height(); ++y)
            for (int x = checkered ? (y % 2) : 0; x < size.width(); x += checkered ? 2 : 1)
                off.fillRect(CRect(x, y, x + 1, y + 1));
        off.copyFrom(context, size);
        setDirty(false);
    }
    bool checkered;
};

std::string name(double scale) { return std::to_string(static_cast<int>(std::lround(scale * 100))) + " %"; }

TEST(FrameScale, WindowPixelsAndEditorCoordinatesMapBothWays)
{
    for (const double scale : kScales) {
        SCOPED_TRACE(name(scale));
        testsupport::OffscreenFrame frame(100, 60);
        CFrame* f = frame.get();
        ASSERT_EQ(f->getScale(), scale == 0 ? 1.0 : 1.0); // a plain frame is at 100 %
        frame.release();
        auto* scaled = new CFrame(CRect(0, 0, 100, 60), nullptr, nullptr, scale);
        EXPECT_EQ(scaled->getWidth(), 100);
        EXPECT_EQ(scaled->getWindowWidth(), static_cast<CCoord>(std::floor(100 * scale)));
        EXPECT_EQ(scaled->getWindowHeight(), static_cast<CCoord>(std::floor(60 * scale)));
        EXPECT_EQ(scaled->renderImage().getWidth(), scaled->getWindowWidth());
        for (int px = 0; px < scaled->getWindowWidth(); ++px) {
            // A window pixel maps to the editor pixel under its centre, and
            // that editor pixel's window rectangle holds it.
            const CPoint p = scaled->toFramePoint(CPoint(px, px / 2));
            EXPECT_LE(p.x, (px + 0.5) / scale);
            EXPECT_GT(p.x + 1, (px + 0.5) / scale);
            const CRect back = scaled->toWindowRect(CRect(p.x, p.y, p.x + 1, p.y + 1));
            EXPECT_TRUE(back.pointInside(CPoint(px, px / 2))) << px;
            // A window rectangle's editor rectangle covers it.
            const CRect covering = scaled->toWindowRect(scaled->toFrameRect(CRect(px, 0, px + 3, 5)));
            EXPECT_LE(covering.left, px);
            EXPECT_GE(covering.right, px + 3);
        }
        scaled->forget();
    }
}

TEST(FrameScale, WindowPointerEventsReachTheViewDrawnAtTheirPixel)
{
    using Kind = WindowPointerEvent::Kind;
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(name(scale));
        std::vector<std::string> log;
        auto* frame = new CFrame(CRect(0, 0, 200, 120), nullptr, nullptr, scale);
        // The knob's pixels at 100 % lie off it at larger scales (on the corner
        // view at 150 % and 200 %): only a mapped event reaches it.
        frame->addView(new guitest::ProbeView(CRect(0, 0, 100, 60), "corner", &log));
        frame->addView(new guitest::ProbeView(CRect(100, 60, 140, 100), "knob", &log));
        auto at = [scale](int x, int y) {
            return CPoint(static_cast<CCoord>(std::floor(x * scale)),
                          static_cast<CCoord>(std::floor(y * scale)));
        };
        frame->onWindowPointer({Kind::Moved, at(120, 80), 0});
        frame->onWindowPointer({Kind::Down, at(120, 80), kLButton});
        frame->onWindowPointer({Kind::Moved, at(120, 70), kLButton});
        frame->onWindowPointer({Kind::Up, at(120, 70), kLButton});
        frame->onWindowPointer({Kind::Wheel, at(130, 90), 0, kMouseWheelAxisY, 1.0f});
        const std::vector<std::string> expected = {"knob down 120,80 2", "knob moved 120,70 2",
                                                   "knob up 120,70 2", "knob wheel 1"};
        EXPECT_EQ(log, expected);
        CPoint where;
        ASSERT_TRUE(frame->getCurrentMouseLocation(where));
        EXPECT_EQ(where, CPoint(130, 90));
        frame->onWindowPointer({Kind::Exited, at(199, 119), 0});
        EXPECT_FALSE(frame->getCurrentMouseLocation(where)) << "the pointer left";
        frame->forget();
    }
}

TEST(FrameScale, OutOfRangeScalesAreClamped)
{
    const std::pair<double, double> cases[] = {{0.5, 1.0}, {3.0, 2.0}, {NAN, 1.0}, {-1.0, 1.0}};
    for (const auto& [asked, got] : cases) {
        auto* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr, asked);
        EXPECT_EQ(frame->getScale(), got) << asked;
        frame->forget();
    }
}

TEST(FrameScale, ViewsFillTheirScaledPixelsWithoutSeams)
{
    const CColor red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
    for (const double scale : kScales) {
        SCOPED_TRACE(name(scale));
        auto* frame = new CFrame(CRect(0, 0, 40, 20), nullptr, nullptr, scale);
        frame->setBackgroundColor(kBlackCColor);
        // Side by side and one below: edges at fractional window positions.
        frame->addView(new FillView(CRect(3, 3, 10, 10), red));
        frame->addView(new FillView(CRect(10, 3, 17, 10), blue));
        frame->addView(new FillView(CRect(3, 10, 17, 17), blue));
        const PixelImage image = frame->renderImage();
        const CRect all = frame->toWindowRect(CRect(3, 3, 17, 17));
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                const CColor c = image.pixel(x, y);
                const CPoint at = frame->toFramePoint(CPoint(x, y));
                const bool inside = at.x >= 3 && at.x < 17 && at.y >= 3 && at.y < 17;
                const CColor want = !inside ? kBlackCColor : (at.x < 10 && at.y < 10) ? red : blue;
                ASSERT_EQ(c, want) << "window pixel " << x << "," << y << " (editor " << at.x << "," << at.y
                                   << ") is " << describe(c);
            }
        EXPECT_FALSE(all.isEmpty());
        frame->forget();
    }
}

TEST(FrameScale, APartialRedrawRenewsEveryPixelOfTheView)
{
    const CColor red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
    for (const double scale : kScales) {
        SCOPED_TRACE(name(scale));
        auto* frame = new CFrame(CRect(0, 0, 30, 10), nullptr, nullptr, scale);
        auto* left = new FillView(CRect(0, 0, 11, 10), red);
        auto* right = new FillView(CRect(11, 0, 30, 10), blue);
        frame->addView(left);
        frame->addView(right);
        frame->renderImage();
        left->colour = green;
        left->setDirty(true);
        frame->idle();
        const PixelImage image = frame->getImage();
        for (int x = 0; x < image.getWidth(); ++x) {
            const CColor want = frame->toFramePoint(CPoint(x, 0)).x < 11 ? green : blue;
            EXPECT_EQ(image.pixel(x, 5), want) << "window column " << x;
        }
        frame->forget();
    }
}

TEST(FrameScale, BitmapsDrawTheirDoubleSizeDrawingAboveOneAndTheirOwnAtOne)
{
    const CColor red = {255, 0, 0, 255}, green = {0, 255, 0, 255};
    const CColor blue = {0, 0, 255, 255}, yellow = {255, 255, 0, 255};
    // Strips of two frames: red over blue, and at twice the size green over yellow.
    CBitmap* own = testsupport::solidBitmap(4, 8, red);
    CBitmap* twice = testsupport::solidBitmap(8, 16, green);
    {
        COffscreenContext a(nullptr, own, true);
        a.setFillColor(blue);
        a.fillRect(CRect(0, 4, 4, 8));
        COffscreenContext b(nullptr, twice, true);
        b.setFillColor(yellow);
        b.fillRect(CRect(0, 8, 8, 16));
    }
    CBitmap* wrong = testsupport::solidBitmap(7, 16, green);
    EXPECT_FALSE(own->setHighResolution(wrong));
    EXPECT_EQ(own->getHighResolution(), nullptr);
    wrong->forget();
    ASSERT_TRUE(own->setHighResolution(twice));
    twice->forget();

    struct Case {
        double scale;
        CPoint offset;
        CColor expected;
    };
    const Case cases[] = {
        {1.0, CPoint(0, 0), red},    {1.0, CPoint(0, 4), blue},   {2.0, CPoint(0, 0), green},
        {2.0, CPoint(0, 4), yellow}, {1.5, CPoint(0, 4), yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.scale) + " offset " + std::to_string(c.offset.y));
        auto* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr, c.scale);
        frame->setBackgroundColor(kBlackCColor);
        frame->addView(new BitmapView(CRect(2, 2, 6, 6), own, c.offset));
        const PixelImage image = frame->renderImage();
        const CRect drawn = frame->toWindowRect(CRect(2, 2, 6, 6));
        // Inside (clear of the blended edge at fractional scales) the one colour.
        for (int y = drawn.top + 1; y < drawn.bottom - 1; ++y)
            for (int x = drawn.left + 1; x < drawn.right - 1; ++x)
                ASSERT_TRUE(near(image.pixel(x, y), c.expected, 3))
                    << x << "," << y << " is " << describe(image.pixel(x, y));
        EXPECT_EQ(image.pixel(drawn.right + 1, drawn.top), kBlackCColor);
        frame->forget();
    }
    own->forget();
}

// A strip of three frames (red, green, blue) with its drawing at twice the
// size, as knobs and band marks have them.
CBitmap* stripOfThree(CCoord width, CCoord frameHeight)
{
    const CColor colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    CBitmap* own = new CBitmap(width, 3 * frameHeight);
    CBitmap* twice = new CBitmap(2 * width, 6 * frameHeight);
    {
        COffscreenContext a(nullptr, own, true);
        COffscreenContext b(nullptr, twice, true);
        for (int i = 0; i < 3; ++i) {
            a.setFillColor(colours[i]);
            a.fillRect(CRect(0, i * frameHeight, width, (i + 1) * frameHeight));
            b.setFillColor(colours[i]);
            b.fillRect(CRect(0, 2 * i * frameHeight, 2 * width, 2 * (i + 1) * frameHeight));
        }
    }
    own->setHighResolution(twice);
    twice->forget();
    return own;
}

// Every window pixel whose centre lies in place shows colour, every other
// one black.
void expectOnlyPlaceShows(CFrame* frame, const CRect& place, const CColor& colour)
{
    const PixelImage image = frame->renderImage();
    int wrong = 0;
    std::string first;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const CColor want = place.pointInside(frame->toFramePoint(CPoint(x, y))) ? colour : kBlackCColor;
            if (!near(image.pixel(x, y), want, 3) && wrong++ == 0)
                first = std::to_string(x) + "," + std::to_string(y) + " is " + describe(image.pixel(x, y));
        }
    EXPECT_EQ(wrong, 0) << "window pixels wrong, the first " << first;
}

TEST(FrameScale, AStripsFrameFillsItsViewsPixelsWithNothingOfItsNeighbours)
{
    const CColor colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    CBitmap* strip = stripOfThree(6, 8);
    for (const double scale : kScales)
        // Views whose edges fall inside window pixels at 125 % and 175 %.
        for (const CRect place : {CRect(2, 2, 8, 10), CRect(3, 5, 9, 13)})
            for (int frameIndex = 0; frameIndex < 3; ++frameIndex) {
                SCOPED_TRACE(name(scale) + " at " + std::to_string(place.top) + ", frame " +
                             std::to_string(frameIndex));
                auto* frame = new CFrame(CRect(0, 0, 12, 16), nullptr, nullptr, scale);
                frame->setBackgroundColor(kBlackCColor);
                frame->addView(new BitmapView(place, strip, CPoint(0, 8 * frameIndex)));
                expectOnlyPlaceShows(frame, place, colours[frameIndex]);
                frame->forget();
            }
    strip->forget();
}

// Draws a text as a tooltip's line is drawn, with room to spare.
class TextView : public CView {
public:
    TextView(const CRect& size, std::string text) : CView(size), text(std::move(text)) {}
    void draw(CDrawContext* context) override
    {
        context->setFillColor(CColor{255, 255, 225, 255});
        context->fillRect(size);
        context->setFont(kNormalFontSmall);
        context->setFontColor(kBlackCColor);
        context->drawString(text.c_str(), size, false, kLeftText);
        setDirty(false);
    }
    std::string text;
};

// The first and last window columns of rect (window pixels) holding text ink.
std::pair<int, int> inkColumns(const PixelImage& image, const CRect& rect)
{
    std::pair<int, int> ink{-1, -1};
    for (int x = rect.left; x < rect.right; ++x)
        for (int y = rect.top; y < rect.bottom; ++y)
            if (image.pixel(x, y).red < 128) {
                if (ink.first < 0)
                    ink.first = x;
                ink.second = x;
                break;
            }
    return ink;
}

TEST(FrameScale, TooltipBoxesHoldTheirTextAsDrawnAndStayInTheFrame)
{
    const char text[] = "Reset every parameter to its default value.";
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE(name(scale));
        // At the right edge, where the box is pushed against the frame's edge.
        auto* frame = new CFrame(CRect(0, 0, 260, 70), nullptr, nullptr, scale);
        auto* view = new CView(CRect(200, 10, 250, 30));
        view->setAttribute(kCViewTooltipAttribute, sizeof text, text);
        frame->addView(view);
        auto* tooltips = new CTooltipSupport(frame, 0);
        CPoint over(240, 20);
        frame->onMouseMoved(over, 0);
        frame->idle();
        ASSERT_TRUE(tooltips->isShowing());
        const CRect box = tooltips->getShownRect();
        EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= 260 && box.bottom <= 70)
            << "outside the frame";
        CRect inside = frame->toWindowRect(box);
        inside.inset(static_cast<CCoord>(std::ceil(scale)), static_cast<CCoord>(std::ceil(scale)));
        const std::pair<int, int> shown = inkColumns(frame->renderImage(), inside);

        // The same text drawn at the box's first line (5 in from its left,
        // 4 down from its top, 14 high), without a box's edge near it.
        auto* reference = new CFrame(CRect(0, 0, 600, 70), nullptr, nullptr, scale);
        reference->setBackgroundColor(CColor{255, 255, 225, 255});
        const CRect line(box.left + 5, box.top + 4, 600, box.top + 18);
        reference->addView(new TextView(line, text));
        const std::pair<int, int> whole = inkColumns(reference->renderImage(), reference->toWindowRect(line));
        EXPECT_GT(whole.second, whole.first);
        EXPECT_EQ(shown, whole) << "the text's ink in the box, and all of it";
        reference->forget();
        frame->forget();
    }
}

TEST(FrameScale, OffscreensHaveTheFramesPixelsAndCopyThemCrisply)
{
    auto* frame = new CFrame(CRect(0, 0, 20, 10), nullptr, nullptr, 2.0);
    frame->addView(new OffscreenView(CRect(4, 2, 12, 8)));
    {
        COffscreenContext off(frame, 8, 6);
        EXPECT_EQ(off.getWidth(), 8);
        EXPECT_EQ(off.getImage().getWidth(), 16);
        EXPECT_EQ(off.getImage().getHeight(), 12);
    }
    const PixelImage image = frame->renderImage();
    // Each editor pixel of the checkerboard is a 2 x 2 block of pure black or white.
    for (int y = 4; y < 16; ++y)
        for (int x = 8; x < 24; ++x) {
            const CPoint at = frame->toFramePoint(CPoint(x, y));
            const bool white = ((at.x - 4) + (at.y - 2)) % 2 == 0;
            ASSERT_EQ(image.pixel(x, y), white ? kWhiteCColor : kBlackCColor) << x << "," << y;
        }
    frame->forget();
    // Edges in the middle of window pixels at 125 % and 175 %, the size whole
    // window pixels or not (a last row the offscreen's drawing only half
    // covers): all of the view's pixels, no more, and none of the offscreen's
    // black beyond its drawing.
    for (const double scale : kScales)
        for (const CRect place : {CRect(2, 6, 10, 10), CRect(2, 2, 10, 12)}) {
            SCOPED_TRACE(name(scale) + " at " + std::to_string(place.top));
            auto* scaled = new CFrame(CRect(0, 0, 14, 14), nullptr, nullptr, scale);
            scaled->setBackgroundColor(kBlackCColor);
            scaled->addView(new OffscreenView(place, false));
            expectOnlyPlaceShows(scaled, place, kWhiteCColor);
            scaled->forget();
        }
}

} // namespace
