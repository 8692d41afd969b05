// The crossover display: frequencies and their spacing rules, presses,
// drags of crossover and gain handles with Shift and Control, change codes,
// edit gestures, read-out texts and placement, drawing of the selection,
// copies.
#include "DisplaysTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace VSTGUI;
using namespace displaytest;

namespace {

const CColor kBandGrey = {197, 197, 197, 255};
const CColor kGround = {12, 11, 9, 255};

// A 544 x 224 display at (10, 10) in an offscreen frame, set up as the
// editor sets it up: plot area (5, 6, 513, 200), handles on row 200.
class FrequencyPlotTest : public ::testing::Test {
protected:
    FrequencyPlotTest() : frame(564, 244)
    {
        CBitmap* ground = solidBitmap(544, 224, kGround);
        plot = new CFrequencyPlot2(CRect(10, 10, 554, 234), &listener, 7, 3, 44100, ground);
        ground->forget();
        configureLikeEditor(*plot);
        frame.get()->addView(plot);
    }

    // Mouse events at view coordinates.
    void press(CPoint local, long buttons = kLButton)
    {
        CPoint p = local + CPoint(10, 10);
        frame.get()->onMouseDown(p, buttons);
    }
    void move(CPoint local, long buttons = kLButton)
    {
        CPoint p = local + CPoint(10, 10);
        frame.get()->onMouseMoved(p, buttons);
    }
    void release(CPoint local)
    {
        CPoint p = local + CPoint(10, 10);
        frame.get()->onMouseUp(p, 0);
    }
    // Press at from, move in 2-pixel steps to to, holding buttons.
    void drag(CPoint from, CPoint to, long buttons = kLButton)
    {
        press(from, kLButton);
        CPoint at = from;
        while (at != to) {
            at.x += std::clamp(to.x - at.x, -2, 2);
            at.y += std::clamp(to.y - at.y, -2, 2);
            move(at, buttons);
        }
    }

    static float octaves(float hz) { return std::log2(hz); }

    OffscreenFrame frame;
    ChangeListener listener;
    CFrequencyPlot2* plot = nullptr;
};

} // namespace

TEST_F(FrequencyPlotTest, DefaultsSpreadTheBandsEvenlyInOctaves)
{
    struct Case {
        int rate;
        float top;
    } cases[] = {{44100, 22050.0f}, {96000, 24000.0f}, {32000, 16000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        CFrequencyPlot2 p(CRect(0, 0, 544, 224), nullptr, 0, 3, c.rate, nullptr);
        EXPECT_FLOAT_EQ(p.getTopFrequency(), c.top);
        const double r = c.top / 25.0;
        EXPECT_NEAR(p.getFrequencyHz(0), 25.0, 1e-3);
        EXPECT_NEAR(p.getFrequencyHz(1), 25.0 * std::cbrt(r), 0.05);
        EXPECT_NEAR(p.getFrequencyHz(2), 25.0 * std::cbrt(r * r), 0.5);
        EXPECT_NEAR(p.getFrequencyHz(3), c.top, 0.5);
    }
    // At 44.1 kHz: about 240 and 2300 Hz.
    EXPECT_NEAR(plot->getFrequencyHz(1), 240.0, 0.5);
    EXPECT_NEAR(plot->getFrequencyHz(2), 2300.0, 1.0);
    // The handles stand on the bottom of the plot area at the edges' pixels.
    EXPECT_EQ(plot->getFrequencyPoint(0), CPoint(5, 200));
    EXPECT_EQ(plot->getFrequencyPoint(3), CPoint(512, 200));
}

TEST_F(FrequencyPlotTest, SampleRateChangesMoveTheTopAndKeepTheCrossovers)
{
    plot->setFrequencyHz(1, 300.0f);
    plot->setFrequencyHz(2, 3000.0f);
    const int x1 = plot->getFrequencyPoint(1).x;
    plot->setSampleRate(96000);
    EXPECT_FLOAT_EQ(plot->getTopFrequency(), 24000.0f);
    EXPECT_LT(plot->getFrequencyPoint(1).x, x1) << "a wider axis moves 300 Hz left";
    EXPECT_EQ(plot->getFrequencyPoint(3).x, 512);
    EXPECT_NEAR(plot->getFrequencyHz(3), 24000.0, 0.5);
    EXPECT_NEAR(plot->getFrequencyHz(1), 300.0, 0.01);
    EXPECT_NEAR(plot->getFrequencyHz(2), 3000.0, 0.1);

    // Rates without room for the bands change nothing; a display built with one uses 44.1 kHz.
    for (int rate : {0, -44100, 100}) {
        plot->setSampleRate(rate);
        EXPECT_FLOAT_EQ(plot->getTopFrequency(), 24000.0f) << rate;
    }
    CFrequencyPlot2 p(CRect(0, 0, 544, 224), nullptr, 0, 3, 0, nullptr);
    EXPECT_FLOAT_EQ(p.getTopFrequency(), 22050.0f);
}

TEST_F(FrequencyPlotTest, CrossoversKeepHalfAnOctaveApartAndBelow16kHz)
{
    struct Case {
        const char* what;
        int index;
        float hz;
        float expected1, expected2; // Hz after the change
    } cases[] = {
        {"crossover 1 above crossover 2 less half an octave", 1, 2500.0f, 3000.0f / std::sqrt(2.0f), 3000.0f},
        // At 44.1 kHz half an octave below the top edge comes before 16 kHz.
        {"crossover 2 above the top less half an octave", 2, 20000.0f, 500.0f, 22050.0f / std::sqrt(2.0f)},
        {"crossover 2 below crossover 1 plus half an octave", 2, 400.0f, 500.0f, 500.0f * std::sqrt(2.0f)},
        {"crossover 1 below 25 Hz", 1, 10.0f, 25.0f * std::sqrt(2.0f), 3000.0f},
        {"crossover 1 in range", 1, 1000.0f, 1000.0f, 3000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plot->setFrequencyHz(1, 500.0f);
        plot->setFrequencyHz(2, 3000.0f);
        plot->setFrequencyHz(c.index, c.hz);
        EXPECT_NEAR(plot->getFrequencyHz(1), c.expected1, c.expected1 * 1e-4);
        EXPECT_NEAR(plot->getFrequencyHz(2), c.expected2, c.expected2 * 1e-4);
        EXPECT_NEAR(plot->getFrequencyHz(0), 25.0f, 1e-3);
        EXPECT_NEAR(plot->getFrequencyHz(3), 22050.0f, 0.5);
    }
}

TEST_F(FrequencyPlotTest, DraggingACrossoverStopsAtItsLimits)
{
    // Crossover 1 dragged onto crossover 2 and beyond stops half an octave below it.
    const float c2 = plot->getFrequency(2);
    drag(plot->getFrequencyPoint(1), CPoint(plot->getFrequencyPoint(2).x + 40, 200));
    EXPECT_FLOAT_EQ(plot->getFrequency(1), c2 - 0.5f);
    EXPECT_FLOAT_EQ(plot->getFrequency(2), c2);
    ASSERT_FALSE(listener.codes.empty());
    EXPECT_EQ(listener.codes.back(), 0x11);
    release(CPoint(300, 200));

    // Crossover 2 dragged to the right edge stops at 16 kHz (at 96 kHz, where
    // the top edge is 24 kHz; at 44.1 kHz the top edge's half octave comes first).
    plot->setSampleRate(96000);
    listener.codes.clear();
    drag(plot->getFrequencyPoint(2), CPoint(512, 200));
    EXPECT_FLOAT_EQ(plot->getFrequency(2), octaves(16000.0f));
    EXPECT_EQ(listener.codes.back(), 0x12);
    EXPECT_STREQ(plot->getReadoutText(), "16.00 kHz");
    release(CPoint(512, 200));
    EXPECT_FALSE(plot->isReadoutShown());
    EXPECT_EQ(plot->getDragTarget(), -1);
}

TEST_F(FrequencyPlotTest, ModifiersWhileDraggingACrossover)
{
    const CPoint at = plot->getFrequencyPoint(1);
    plot->setFrequencyHz(1, 400.0f);
    const CPoint from = plot->getFrequencyPoint(1);
    // Control: a thousandth of an octave per pixel.
    drag(from, from + CPoint(10, 0), kLButton | kControl);
    EXPECT_NEAR(plot->getFrequency(1), octaves(400.0f) + 0.010f, 1e-4);
    release(from);
    // Shift: back to the default.
    drag(plot->getFrequencyPoint(1), plot->getFrequencyPoint(1) + CPoint(4, 0), kLButton | kShift);
    EXPECT_FLOAT_EQ(plot->getFrequency(1), plot->defaultFrequency(1));
    EXPECT_EQ(plot->getFrequencyPoint(1), at);
    release(at);
}

TEST_F(FrequencyPlotTest, PressesSelectTheBandUnderThePointer)
{
    struct Case {
        const char* what;
        CPoint local;
        std::vector<int> codes;
        int selected;
    } cases[] = {
        {"left of the 25 Hz handle", CPoint(2, 100), {}, 1},
        {"in the low band", CPoint(60, 100), {0x40}, 0},
        {"in the mid band", CPoint(250, 100), {0x41}, 1},
        {"right of the high edge", CPoint(530, 100), {0x42}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plot->setSelectedBand(1);
        listener.codes.clear();
        press(c.local);
        EXPECT_EQ(listener.codes, c.codes);
        EXPECT_EQ(plot->getSelectedBand(), c.selected);
        EXPECT_EQ(plot->takeChange(), 0) << "the listener took the code";
        release(c.local);
        EXPECT_TRUE(frame.editor.events.empty()) << "no handle, no edit gesture";
    }
    // A right-button press is remembered until taken.
    press(CPoint(250, 100), kRButton);
    release(CPoint(250, 100));
    EXPECT_EQ(plot->takeRightClick(), 1);
    EXPECT_EQ(plot->takeRightClick(), 0);
}

TEST_F(FrequencyPlotTest, GainHandlesFollowThePointerOrTheModifiers)
{
    plot->setBaseGain(0, 5.0f);
    const CPoint handle = plot->getGainPoint(0);

    // Control: 0.01 dB per pixel, upwards increasing.
    drag(handle, handle + CPoint(0, -10), kLButton | kControl);
    EXPECT_NEAR(plot->getGain(0), 5.1f, 1e-4);
    move(handle + CPoint(0, 10), kLButton | kControl);
    EXPECT_NEAR(plot->getGain(0), 4.9f, 1e-4);
    EXPECT_EQ(listener.codes.back(), 0x20);
    release(handle);

    // Shift: 0 dB.
    drag(plot->getGainPoint(0), plot->getGainPoint(0) + CPoint(0, -6), kLButton | kShift);
    EXPECT_FLOAT_EQ(plot->getGain(0), 0.0f);
    release(handle);

    // Plain: the gain under the pointer, kept in the gain range.
    const CPoint zero = plot->getGainPoint(0);
    drag(zero, CPoint(zero.x, 6));
    EXPECT_FLOAT_EQ(plot->getGain(0), 24.0f);
    move(CPoint(zero.x, 230));
    EXPECT_FLOAT_EQ(plot->getGain(0), -12.0f) << "the pointer stops on the plot's last row";
    EXPECT_EQ(plot->getSelectedBand(), 0);
    release(zero);

    // Moves without the left button change nothing.
    const float before = plot->getGain(0);
    press(plot->getGainPoint(0));
    move(plot->getGainPoint(0) + CPoint(0, -2), 0);
    EXPECT_FLOAT_EQ(plot->getGain(0), before);
    release(plot->getGainPoint(0));
}

TEST_F(FrequencyPlotTest, GainsAreClampedToTheGainRange)
{
    plot->setBaseGain(1, 30.0f);
    EXPECT_FLOAT_EQ(plot->getGain(1), 24.0f);
    EXPECT_EQ(plot->getGainPoint(1).y, 6);
    plot->setBaseGain(1, -30.0f);
    EXPECT_FLOAT_EQ(plot->getGain(1), -12.0f);
    EXPECT_EQ(plot->getGainPoint(1).y, 199);
    plot->setBaseGain(1, std::nanf(""));
    plot->setGain(1, std::nanf(""));
    EXPECT_FLOAT_EQ(plot->getGain(1), -12.0f);
    // Out-of-range bands and handles are ignored.
    plot->setBaseGain(3, 1.0f);
    plot->setGain(-1, 1.0f);
    plot->setFrequency(4, 10.0f);
    plot->setFrequency(-1, 10.0f);
    EXPECT_FLOAT_EQ(plot->getGain(3), 0.0f);
}

TEST_F(FrequencyPlotTest, HandlesBeginAndEndTheEditsOfTheirParameters)
{
    plot->setBaseGain(0, 3.0f);
    struct Case {
        const char* what;
        CPoint from;
        CPoint to;
        std::vector<std::string> events;
    } cases[] = {
        {"low gain handle",
         plot->getGainPoint(0),
         plot->getGainPoint(0) + CPoint(0, -8),
         {"begin 9", "begin 2", "end 9", "end 2"}},
        {"high gain handle",
         plot->getGainPoint(2),
         plot->getGainPoint(2) + CPoint(0, 8),
         {"begin 19", "begin 2", "end 19", "end 2"}},
        {"crossover 1, dragged away",
         plot->getFrequencyPoint(1),
         plot->getFrequencyPoint(1) + CPoint(-30, 0),
         {"begin 3", "end 3"}},
        {"crossover 2",
         plot->getFrequencyPoint(2),
         plot->getFrequencyPoint(2) + CPoint(4, 0),
         {"begin 4", "end 4"}},
        {"25 Hz edge", plot->getFrequencyPoint(0), plot->getFrequencyPoint(0) + CPoint(6, 0), {}},
        {"no handle", CPoint(250, 60), CPoint(260, 60), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.editor.events.clear();
        drag(c.from, c.to);
        release(c.to);
        EXPECT_EQ(frame.editor.events, c.events);
    }
    // A drag that starts beside a handle and passes over it: the handle's
    // edits begin at the move that finds it, before its first change.
    struct Late {
        const char* what;
        int hitIndex; // 0..2 gain handles, 4, 5 crossovers
        CPoint start; // from the handle
        CPoint end;
        std::vector<std::string> events;
    } late[] = {
        {"beside crossover 1", 4, CPoint(-12, 0), CPoint(20, 0), {"begin 3", "end 3"}},
        {"above the low gain handle",
         0,
         CPoint(0, -14),
         CPoint(0, 20),
         {"begin 9", "begin 2", "end 9", "end 2"}},
    };
    for (const Late& c : late) {
        SCOPED_TRACE(c.what);
        const CPoint handle =
            c.hitIndex < 3 ? plot->getGainPoint(c.hitIndex) : plot->getFrequencyPoint(c.hitIndex - 3);
        listener.codes.clear();
        frame.editor.events.clear();
        press(handle + c.start);
        EXPECT_TRUE(frame.editor.events.empty()) << "nothing under the press";
        CPoint at = handle + c.start;
        while (at != handle + c.end) {
            at.x += std::clamp(c.end.x + handle.x - at.x, -2, 2);
            at.y += std::clamp(c.end.y + handle.y - at.y, -2, 2);
            const std::size_t before = frame.editor.events.size();
            move(at);
            if (plot->getDragTarget() >= 0 && before == 0) {
                EXPECT_EQ(plot->getDragTarget(), c.hitIndex);
                ASSERT_FALSE(frame.editor.events.empty()) << "the change came without its edit";
            }
        }
        release(handle + c.end);
        EXPECT_EQ(frame.editor.events, c.events);
    }
}

TEST_F(FrequencyPlotTest, EdgeHandlesShowTheirFrequencyAndDoNotMove)
{
    listener.codes.clear();
    drag(CPoint(5, 200), CPoint(40, 200));
    EXPECT_TRUE(plot->isReadoutShown());
    EXPECT_STREQ(plot->getReadoutText(), "25 Hz");
    EXPECT_NEAR(plot->getFrequencyHz(0), 25.0f, 1e-3);
    ASSERT_FALSE(listener.codes.empty());
    EXPECT_EQ(listener.codes.back(), 0x10);
    release(CPoint(40, 200));
}

TEST_F(FrequencyPlotTest, ReadoutTextsAndPlacement)
{
    struct Case {
        const char* what;
        int handle;  // hit index: 0..2 gain handles, 3..6 frequency handles
        float value; // dB or Hz
        const char* text;
    } cases[] = {
        // The texts of the fields (two decimals), without a space in front: the
        // box leaves room around them.
        {"1000 Hz uses kHz", 4, 1000.0f, "1.00 kHz"},  {"999.6 Hz rounds to kHz", 4, 999.6f, "1.00 kHz"},
        {"999.4 Hz stays in Hz", 4, 999.4f, "999 Hz"}, {"low frequency", 4, 120.0f, "120 Hz"},
        {"upper crossover", 5, 12345.0f, "12.35 kHz"}, {"negative gain", 1, -3.0f, "-3.00 dB"},
        {"positive gain", 1, 12.3f, "12.30 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plot->setFrequencyHz(1, 300.0f);
        plot->setFrequencyHz(2, 13000.0f);
        if (c.handle < 3)
            plot->setBaseGain(c.handle, c.value);
        else
            plot->setFrequencyHz(c.handle - 3, c.value);
        plot->updateReadout(c.handle);
        EXPECT_STREQ(plot->getReadoutText(), c.text);
        // Above the handle, centred on it: 66 x 16.
        const CPoint anchor =
            c.handle < 3 ? plot->getGainPoint(c.handle) : plot->getFrequencyPoint(c.handle - 3);
        const CRect& box = plot->getReadout().getBox();
        EXPECT_EQ(box, CRect(anchor.x - 33, anchor.y - 32, anchor.x + 33, anchor.y - 16));
    }
    // A gain at the top of the plot puts the box below the handle.
    plot->setBaseGain(1, 24.0f);
    plot->updateReadout(1);
    EXPECT_EQ(plot->getReadout().getBox().top, 6 - 24 + 64 - 8);
}

TEST_F(FrequencyPlotTest, TheSelectedBandIsOutlinedWhiteAndWide)
{
    plot->setBaseGain(0, 6.0f);
    plot->setBaseGain(1, 0.0f);
    plot->setBaseGain(2, 12.0f);
    auto topRow = [&](const PixelImage& image, int band, int dy) {
        const int x = plot->getFrequencyPoint(band).x + 14 + 10;
        return image.pixel(x, plot->getGainPoint(band).y + dy + 10);
    };
    for (int selected : {0, 1, 2}) {
        SCOPED_TRACE(selected);
        plot->setSelectedBand(selected);
        const PixelImage image = frame.get()->renderImage();
        for (int band = 0; band < 3; ++band) {
            const bool on = band == selected;
            EXPECT_EQ(topRow(image, band, 0), on ? kWhiteCColor : kBandGrey) << "band " << band;
            // Two pixels wide: the row above (even widths centre on a pixel edge).
            EXPECT_EQ(topRow(image, band, -1) == kWhiteCColor, on) << "band " << band;
        }
    }
    // Solo: only the selected band and its handles.
    plot->setSelectedBand(2);
    plot->setSolo(true);
    const PixelImage solo = frame.get()->renderImage();
    EXPECT_EQ(topRow(solo, 2, 0), kWhiteCColor);
    EXPECT_NE(topRow(solo, 0, 0), kBandGrey);
    EXPECT_NE(topRow(solo, 1, 0), kBandGrey);
}

TEST_F(FrequencyPlotTest, HandlesAndScalesAreDrawn)
{
    const PixelImage image = frame.get()->renderImage();
    const CColor handle = {200, 200, 200, 255};
    for (int band = 0; band < 3; ++band) {
        const CPoint g = plot->getGainPoint(band) + CPoint(10, 10);
        EXPECT_EQ(image.pixel(g.x, g.y), handle) << "gain handle " << band;
        EXPECT_EQ(image.pixel(g.x, g.y + 4), handle) << "gain handle " << band << " is 6 tall";
    }
    for (int j = 1; j < 3; ++j) {
        const CPoint f = plot->getFrequencyPoint(j) + CPoint(10, 10);
        EXPECT_EQ(image.pixel(f.x + 4, f.y), handle) << "crossover handle " << j << " is 6 wide";
    }
    // The scales' strips in the display's background colour, ticks in the text colour.
    const CColor strip = {61, 61, 61, 255};
    EXPECT_EQ(image.pixel(10 + 300, 10 + 222), strip);
    EXPECT_EQ(image.pixel(10 + 540, 10 + 100), strip);
    const int firstTick = plot->getXScale().getMajorPositions()[0];
    EXPECT_EQ(image.pixel(10 + firstTick, 10 + 207), (CColor{216, 216, 216, 255}));
    // A grid line at 0 dB in the grid colour.
    const int zero = plot->getYScale().getMajorPositions()[2];
    EXPECT_EQ(image.pixel(10 + 300, 10 + zero), (CColor{78, 59, 20, 255}));
}

TEST_F(FrequencyPlotTest, CopiesOwnTheirOwnParts)
{
    plot->setFrequencyHz(1, 400.0f);
    plot->setBaseGain(2, 4.0f);
    CView* copy = plot->newCopy();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isTypeOf("CFrequencyPlot2"));
    auto* other = static_cast<CFrequencyPlot2*>(copy);
    EXPECT_FLOAT_EQ(other->getFrequency(1), plot->getFrequency(1));
    EXPECT_FLOAT_EQ(other->getGain(2), 4.0f);
    other->setBaseGain(2, -4.0f);
    other->setFrequencyHz(1, 200.0f);
    EXPECT_FLOAT_EQ(plot->getGain(2), 4.0f);
    EXPECT_NEAR(plot->getFrequencyHz(1), 400.0f, 0.01f);
    EXPECT_EQ(other->getEditTag(0), 9);
    // Drawn on its own, then gone before the original.
    COffscreenContext context(nullptr, 600, 300, kBlackCColor);
    other->draw(&context);
    copy->forget();
    frame.get()->renderImage();
}

TEST(FrequencyPlotTypeTest, TypesAndTheBaseDisplay)
{
    CFrequencyPlot2 plot2(CRect(0, 0, 400, 200), nullptr, 0, 3, 48000, nullptr);
    CFrequencyPlot plot(CRect(0, 0, 400, 200), nullptr, 0, 3, 48000, nullptr);
    for (const char* type : {"CFrequencyPlot", "CControl", "CView"}) {
        EXPECT_TRUE(plot2.isTypeOf(type)) << type;
        EXPECT_TRUE(plot.isTypeOf(type)) << type;
    }
    EXPECT_TRUE(plot2.isTypeOf("CFrequencyPlot2"));
    EXPECT_FALSE(plot.isTypeOf("CFrequencyPlot2"));
    // The generic display begins no edits unless told which.
    EXPECT_EQ(plot.getEditTag(0), -1);
    EXPECT_EQ(plot2.getEditTag(CFrequencyPlot::kExtraTag), 2);
    // Band counts outside 1 .. maximum are ignored.
    plot.setBandCount(4, true);
    plot.setBandCount(0, true);
    EXPECT_EQ(plot.getBandCount(), 3);
    plot.setBandCount(2, true);
    EXPECT_EQ(plot.getBandCount(), 2);
    EXPECT_NEAR(plot.getFrequencyHz(2), 24000.0f, 0.5f) << "two bands end at the top frequency";
    // Drawn without a bitmap: the graph area in the background colour.
    COffscreenContext context(nullptr, 400, 200, kBlackCColor);
    plot.draw(&context);
    EXPECT_EQ(context.getImage().pixel(100, 30), (CColor{61, 61, 61, 255}));
}

TEST_F(FrequencyPlotTest, AllValuesAtOnceAndDisabledBands)
{
    const float hz[4] = {25.0f, 300.0f, 3000.0f, 22050.0f};
    const float db[3] = {1.0f, -2.0f, 30.0f};
    plot->setAll(hz, db);
    float hzOut[4], dbOut[3];
    plot->getAll(hzOut, dbOut);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(hzOut[i], hz[i], hz[i] * 1e-5) << "handle " << i;
    EXPECT_FLOAT_EQ(dbOut[0], 1.0f);
    EXPECT_FLOAT_EQ(dbOut[1], -2.0f);
    EXPECT_FLOAT_EQ(dbOut[2], 24.0f);

    // A disabled band is outlined grey, even when selected.
    plot->setBandEnabled(0, false);
    char flags[3];
    plot->getEnabledBands(flags);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    plot->setSelectedBand(0);
    const PixelImage image = frame.get()->renderImage();
    const CPoint top(plot->getFrequencyPoint(0).x + 24, plot->getGainPoint(0).y);
    EXPECT_EQ(image.pixel(10 + top.x, 10 + top.y), (CColor{150, 150, 150, 255}));
}
