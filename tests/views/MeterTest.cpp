// Bitmap meters: calibration lookup, quantised split by style, the needle's
// per-draw limits, release and peak hold timed by an injected clock, and the
// pixels they leave on an offscreen frame.
#include "views/CVuMeterAnalogComp.h"
#include "views/CVuMeterPH.h"
#include "views/GainReductionTable.h"

#include "ControlsTestSupport.h"

#include "gui/CFrame.h"
#include "gui/COffscreenContext.h"
#include "platform/SystemColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace VSTGUI;

namespace {

constexpr CColor kOn = {40, 200, 90, 255};
constexpr CColor kOff = {30, 34, 40, 255};

// A 160 x 12 gain-reduction meter set up as the plug-in editor does, in a frame.
class GainReductionMeter : public ::testing::Test {
protected:
    // With 160 steps on a width of 160 pixels, one step is one pixel. The frame owns the meter
    // once it is added, while the test keeps its own references to the bitmaps.
    void SetUp() override
    {
        frame = std::make_unique<OffscreenFrame>(200, 40);
        onBitmap = solidBitmap(160, 12, kOn);
        offBitmap = solidBitmap(160, 12, kOff);
        meter = new CVuMeterAnalogComp(CRect(10, 10, 170, 22), onBitmap, offBitmap, 160, 16);
        meter->setPeakHold(false);
        // The table must be in place before setValue, which converts dB to a position when it
        // stores it. In the other order the 0 dB below would be stored as position 0, the full
        // reduction, instead of 1.
        meter->setTable(kGainReductionTable, kGainReductionTableCount);
        meter->setPeakParameters(0.1f, 0.1f, 1.0f);
        meter->setValue(0.0f);
        meter->setTransparency(true);
        meter->setClock([this] { return now; });
        frame->get()->addView(meter);
        target = std::make_unique<COffscreenContext>(frame->get(), 200, 40, kBlackCColor);
    }
    // The context was made for the frame, so it goes first; the frame then takes the meter with
    // it, and the test's bitmap references go last.
    void TearDown() override
    {
        target.reset();
        frame.reset();
        onBitmap->forget();
        offBitmap->forget();
    }

    // Each call is one step of the needle, so a test must count its draws, including one to bring
    // up the first value.
    float drawOnce()
    {
        meter->drawAndClean(target.get());
        return meter->getShownPosition();
    }

    std::unique_ptr<OffscreenFrame> frame;
    CBitmap* onBitmap = nullptr;
    CBitmap* offBitmap = nullptr;
    CVuMeterAnalogComp* meter = nullptr; // owned by the frame
    std::unique_ptr<COffscreenContext> target;
    // Stays at 0 in the tests of this fixture: the needle advances with each draw, not with time.
    long now = 0;
};

} // namespace

// Between rows the position is interpolated linearly; beyond either end it stays at that of the
// end row. The table runs from 1 at no reduction to 0 at -40 dB, so a larger reduction gives a
// smaller position.
TEST(MeterCalibrationTest, GainReductionLookup)
{
    struct Case {
        float dB;
        float position;
    };
    const Case cases[] = {
        {3.0f, 1.0f},                                       // above the first row
        {0.0f, 1.0f},      {-0.25f, 0.98f},                 // halfway between 0 and -0.5
        {-6.0f, 0.695f},                                    // between -5 and -7
        {-12.5f, 0.457f},                                   // on a row
        {-39.0f, 0.0152f}, {-40.0f, 0.0f},  {-60.0f, 0.0f}, // below the last row
    };
    CVuMeterAnalogComp meter(CRect(0, 0, 160, 12), nullptr, nullptr, 160, 16);
    meter.setTable(kGainReductionTable, kGainReductionTableCount);
    ASSERT_TRUE(meter.isTableSet());
    for (const Case& c : cases) {
        EXPECT_NEAR(meter.mapValue(c.dB), c.position, 1e-5f) << c.dB << " dB";
        meter.setValue(c.dB);
        EXPECT_NEAR(meter.getValue(), c.position, 1e-5f) << "stored value for " << c.dB << " dB";
    }
    // Not a number lands on the last row rather than anywhere in between.
    EXPECT_EQ(meter.mapValue(std::nanf("")), 0.0f);
}

// The table has more rows than the meter's 10 steps, so setTable refuses it. The value -6 then
// comes back unmapped and also unclamped, although it is far below 0.
TEST(MeterCalibrationTest, TableLongerThanStepsIsIgnored)
{
    CVuMeterPH meter(CRect(0, 0, 10, 12), nullptr, nullptr, 10, 16);
    meter.setTable(kGainReductionTable, kGainReductionTableCount);
    EXPECT_FALSE(meter.isTableSet());
    meter.setValue(-6.0f);
    EXPECT_EQ(meter.getValue(), -6.0f) << "without a table the value is stored as it is";
}

// Zero and negative arguments alike select the default, each parameter on its own.
TEST(MeterCalibrationTest, PeakParametersFallBackToDefaults)
{
    CVuMeterPH meter(CRect(0, 0, 10, 12), nullptr, nullptr, 10, 2);
    meter.setPeakParameters(0.0f, -1.0f, 0.0f);
    EXPECT_EQ(meter.getReleaseBase(), 0.5f);
    EXPECT_EQ(meter.getPeakDecayBase(), 0.707f);
    EXPECT_EQ(meter.getHoldTime(), 1.0f);
    meter.setPeakParameters(0.1f, 0.2f, 3.0f);
    EXPECT_EQ(meter.getReleaseBase(), 0.1f);
    EXPECT_EQ(meter.getPeakDecayBase(), 0.2f);
    EXPECT_EQ(meter.getHoldTime(), 3.0f);
}

// The parts of the view by style, with the quantising to whole steps.
TEST(MeterSplitTest, PartsByStyle)
{
    struct Case {
        int style;
        int steps;
        float value;
        CRect on;
        CRect off;
    };
    const Case cases[] = {
        {1, 100, 0.3f, CRect(0, 0, 30, 100), CRect(30, 0, 100, 100)},
        {1, 4, 0.3f, CRect(0, 0, 25, 100), CRect(25, 0, 100, 100)},    // 0.3 -> 1 of 4 steps
        {16, 100, 0.3f, CRect(70, 0, 100, 100), CRect(0, 0, 70, 100)}, // no table: 1 - v
        {2, 100, 0.3f, CRect(0, 70, 100, 100), CRect(0, 0, 100, 70)},  // grows upward
        {2, 100, 1.0f, CRect(0, 0, 100, 100), CRect(0, 0, 100, 0)},
    };
    OffscreenFrame frame(100, 100);
    CBitmap* bitmap = solidBitmap(100, 100, kOn);
    COffscreenContext target(frame.get(), 100, 100, kBlackCColor);
    for (const Case& c : cases) {
        // A new meter for each row, because the first draw shows the value at once. A meter used
        // again would move from the last row's position by its limit per draw and not reach the
        // expected split in one.
        auto* meter = new CVuMeterAnalogComp(CRect(0, 0, 100, 100), bitmap, bitmap, c.steps, c.style);
        frame.get()->addView(meter);
        meter->setValue(c.value);
        meter->draw(&target);
        EXPECT_EQ(meter->getOnRect(), c.on) << "style " << c.style << " steps " << c.steps;
        EXPECT_EQ(meter->getOffRect(), c.off) << "style " << c.style << " steps " << c.steps;
        // Passing true makes the frame release the meter as well as remove it, so the next row
        // starts with an empty frame.
        frame.get()->removeView(meter, true);
    }
    bitmap->forget();
}

// The needle falls by at most 0.1 and rises by at most 0.05 per draw. The way between 0 dB
// (position 1) and -40 dB (position 0) thus takes 10 draws down and 20 up, with the clock standing
// still.
TEST_F(GainReductionMeter, FallsInTenDrawsAndRisesInTwenty)
{
    EXPECT_FLOAT_EQ(drawOnce(), 1.0f) << "0 dB shows full scale at once";
    meter->setValue(-40.0f);
    for (int i = 1; i <= 10; ++i)
        EXPECT_NEAR(drawOnce(), 1.0f - 0.1f * static_cast<float>(i), 1e-5f) << "fall, draw " << i;
    meter->setValue(0.0f);
    for (int i = 1; i <= 20; ++i)
        EXPECT_NEAR(drawOnce(), 0.05f * static_cast<float>(i), 1e-5f) << "rise, draw " << i;
    EXPECT_FLOAT_EQ(drawOnce(), 1.0f);
}

TEST_F(GainReductionMeter, StaysDirtyUntilTheNeedleHasArrived)
{
    drawOnce();
    meter->setValue(-10.0f); // position 0.51
    EXPECT_TRUE(meter->isDirty());
    // After each redraw the kit clears the view's own flag; the needle's lag
    // (old value = shown position) keeps the meter dirty.
    meter->draw(target.get());
    // The qualified call clears only the flag of the base class. What isDirty still answers then
    // comes from the difference between old and current value.
    meter->CView::setDirty(false);
    EXPECT_TRUE(meter->isDirty()) << "shown " << meter->getShownPosition() << ", value 0.51";
    // One draw above and four here: 0.9, 0.8, 0.7, 0.6 and then 0.51. The last step is only 0.09,
    // as the needle stops at the value without overshooting.
    for (int i = 0; i < 4; ++i) {
        meter->draw(target.get());
        meter->CView::setDirty(false);
    }
    EXPECT_NEAR(meter->getShownPosition(), 0.51f, 1e-5f);
    EXPECT_FALSE(meter->isDirty()) << "caught up: old value " << meter->getOldValue() << ", value "
                                   << meter->getValue();
}

TEST_F(GainReductionMeter, FrameIdleRedrawsUntilTheNeedleHasArrived)
{
    frame->get()->idle();
    EXPECT_FLOAT_EQ(meter->getShownPosition(), 1.0f);
    meter->setValue(-40.0f);
    int idles = 0;
    // A meter that stayed dirty would loop forever; the bound of 50 turns that into a failed count
    // instead.
    while (meter->isDirty() && idles < 50) {
        frame->get()->idle();
        ++idles;
    }
    EXPECT_EQ(idles, 10) << "one step of 0.1 per redraw";
    EXPECT_NEAR(meter->getShownPosition(), 0.0f, 1e-5f);
    // At position 0 the on bitmap is uncovered over the whole width. The pixel is read from the
    // frame's own image, since idle draws there and not into the fixture's target.
    EXPECT_EQ(frame->get()->getImage().pixel(100, 15), kOn);
}

TEST_F(GainReductionMeter, UncoversTheOnBitmapFromTheRightEdge)
{
    // No reduction: the off bitmap alone.
    drawOnce();
    PixelImage image = target->getImage();
    EXPECT_EQ(image.pixel(10, 15), kOff);
    EXPECT_EQ(image.pixel(169, 15), kOff);
    // Right and bottom edges are exclusive: the view spans x from 10 to 169, so 170 is the first
    // column outside.
    EXPECT_EQ(image.pixel(170, 15), kBlackCColor) << "nothing drawn outside the view";

    // -10 dB is position 0.51: 81.6 of 160 steps rounds to a split at pixel 82.
    meter->setValue(-10.0f);
    // The fall from 1.0 to 0.51 needs five draws at 0.1 each; after fewer the split would still
    // lie further right.
    for (int i = 0; i < 5; ++i)
        drawOnce();
    image = target->getImage();
    // This meter gives its parts relative to its own corner, so the pixel checks below add the
    // view's left edge, 10.
    EXPECT_EQ(meter->getOnRect(), CRect(82, 0, 160, 12));
    EXPECT_EQ(image.pixel(10 + 81, 15), kOff);
    EXPECT_EQ(image.pixel(10 + 82, 15), kOn);
    EXPECT_EQ(image.pixel(169, 21), kOn);
}

// At full scale the 60 pixel bitmap covers x from 0 to 59. Pixel 80 lies in the view but beyond
// the bitmap and shows the system colour that was filled in first. The missing off bitmap is
// simply not drawn.
TEST(MeterDrawTest, GroundIsTheButtonFace)
{
    // Bitmaps narrower than the view leave the ground showing.
    OffscreenFrame frame(100, 10);
    CBitmap* on = solidBitmap(60, 10, kOn);
    auto* meter = new CVuMeterAnalogComp(CRect(0, 0, 100, 10), on, nullptr, 60, 1);
    frame.get()->addView(meter);
    meter->setValue(1.0f);
    COffscreenContext target(frame.get(), 100, 10, kBlackCColor);
    meter->draw(&target);
    const platform::Rgba face = platform::systemColor(platform::SystemColor::ButtonFace);
    EXPECT_EQ(target.getImage().pixel(30, 5), kOn);
    EXPECT_EQ(target.getImage().pixel(80, 5), (CColor{face.red, face.green, face.blue, 255}));
    on->forget();
}

// The meter was never added to a frame, so draw leaves the target untouched, even with a bitmap
// and a full value.
TEST(MeterDrawTest, NotAttachedDrawsNothing)
{
    CBitmap* on = solidBitmap(60, 10, kOn);
    CVuMeterAnalogComp meter(CRect(0, 0, 60, 10), on, nullptr, 60, 1);
    COffscreenContext target(nullptr, 60, 10, kBlackCColor);
    meter.setValue(1.0f);
    meter.draw(&target);
    EXPECT_EQ(target.getImage().countPixelsUnlike(kBlackCColor), 0);
    on->forget();
}

// CVuMeterPH with an injected clock: release and peak hold in seconds.
class PeakHoldMeter : public ::testing::Test {
protected:
    void SetUp() override
    {
        on = solidBitmap(100, 10, kOn);
        off = solidBitmap(100, 10, kOff);
        // Unlike CVuMeterAnalogComp, this meter also draws without being attached to a frame, so
        // the fixture owns it directly and gives its context no frame. 100 steps on 100 pixels
        // make each step one pixel.
        meter = std::make_unique<CVuMeterPH>(CRect(20, 5, 120, 15), on, off, 100, 1);
        meter->setClock([this] { return now; });
        meter->setPeakParameters(0.5f, 0.5f, 1.0f);
        target = std::make_unique<COffscreenContext>(nullptr, 140, 20, kBlackCColor);
    }
    void TearDown() override
    {
        // The meter is still alive here, as the fixture's members are destroyed after TearDown.
        // Only the test's references go; the meter keeps its own.
        on->forget();
        off->forget();
    }
    // The clock is set before drawing, because the time since the previous draw decides how far
    // the value and the peak fall. Times are milliseconds and must not go backwards within a test.
    void drawAt(long ms)
    {
        now = ms;
        meter->drawAndClean(target.get());
    }

    CBitmap* on = nullptr;
    CBitmap* off = nullptr;
    std::unique_ptr<CVuMeterPH> meter;
    std::unique_ptr<COffscreenContext> target;
    long now = 0;
};

TEST_F(PeakHoldMeter, PeakHoldsForTheHoldTimeThenFalls)
{
    ASSERT_TRUE(meter->getPeakHold());
    meter->setValue(0.8f);
    drawAt(0);
    EXPECT_FLOAT_EQ(meter->getPeak(), 0.8f);
    meter->setValue(0.1f);
    struct Step {
        long ms;
        float peak;
    };
    // Held while the time since the peak is up to 1 s (checked before it
    // grows), then a fall of 0.5 per second.
    const Step steps[] = {{500, 0.8f},  {1000, 0.8f}, {1500, 0.8f},
                          {2500, 0.4f}, {3500, 0.2f}, {4000, 0.2f * std::sqrt(0.5f)}};
    for (const Step& s : steps) {
        drawAt(s.ms);
        EXPECT_NEAR(meter->getPeak(), s.peak, 1e-5f) << "at " << s.ms << " ms";
    }
    // A value above the fallen peak becomes the peak and holds again.
    meter->setValue(0.6f);
    drawAt(4100);
    EXPECT_FLOAT_EQ(meter->getPeak(), 0.6f);
    EXPECT_EQ(meter->getTimeSincePeak(), 0.0f);
    meter->setValue(0.0f);
    drawAt(5100);
    EXPECT_FLOAT_EQ(meter->getPeak(), 0.6f);
}

TEST_F(PeakHoldMeter, ReleasesByTheReleaseBasePerSecond)
{
    meter->setValue(1.0f);
    drawAt(0);
    meter->setValue(0.1f);
    drawAt(1000);
    EXPECT_NEAR(meter->getShownValue(), 0.5f, 1e-5f);
    EXPECT_TRUE(meter->isDirty()) << "still releasing";
    drawAt(2000);
    EXPECT_NEAR(meter->getShownValue(), 0.25f, 1e-5f);
    drawAt(5000);
    EXPECT_FLOAT_EQ(meter->getShownValue(), 0.1f) << "the release stops at the value";
    // A rise shows at once.
    meter->setValue(0.9f);
    drawAt(5010);
    EXPECT_FLOAT_EQ(meter->getShownValue(), 0.9f);
}

TEST_F(PeakHoldMeter, DrawsPartsAndPeakMarkAtTheViewsPlace)
{
    meter->setValue(0.7f);
    drawAt(0);
    meter->setValue(0.3f);
    drawAt(3000); // released to 0.3 (0.7 * 0.125 is below)
    // Here the parts include the view's corner, unlike those of CVuMeterAnalogComp: 30 steps from
    // the left edge 20 end at 50.
    EXPECT_EQ(meter->getOnRect(), CRect(20, 5, 50, 15));
    EXPECT_EQ(meter->getOffRect(), CRect(50, 5, 120, 15));
    // The peak fall starts only at the draw after the hold time has passed.
    EXPECT_EQ(meter->getPeakRect(), CRect(88, 5, 90, 15)) << "peak mark left of 0.7";
    const PixelImage image = target->getImage();
    EXPECT_EQ(image.pixel(49, 10), kOn);
    EXPECT_EQ(image.pixel(50, 10), kOff);
    EXPECT_EQ(image.pixel(88, 10), kOn) << "peak mark";
    EXPECT_EQ(image.pixel(90, 10), kOff);
    EXPECT_EQ(image.pixel(10, 10), kBlackCColor) << "no ground fill outside the parts";
}

TEST_F(PeakHoldMeter, ResetAndPeakHoldSwitchClearThePeak)
{
    meter->setValue(0.9f);
    drawAt(100);
    ASSERT_FLOAT_EQ(meter->getPeak(), 0.9f);
    // Switching the hold off clears the peak at once, without waiting for a draw.
    meter->setPeakHold(false);
    EXPECT_EQ(meter->getPeak(), 0.0f);
    meter->setPeakHold(true);
    // This draw raises the peak again from the value 0.9; without it the peak would already be 0
    // and the check after reset would prove nothing.
    drawAt(200);
    meter->reset();
    EXPECT_EQ(meter->getPeak(), 0.0f);
    EXPECT_EQ(meter->getValue(), 0.0f);
    // The clock counts from 0 again: the next draw sees the whole clock as elapsed.
    now = 7000;
    // Had reset kept the time of the last draw, 200 ms, this would be 6.8.
    EXPECT_FLOAT_EQ(meter->elapsedSeconds(), 7.0f);
}

TEST(MeterCopyTest, CopiesAreIndependentOfTheOriginal)
{
    CBitmap* on = solidBitmap(50, 10, kOn);
    auto* meter = new CVuMeterAnalogComp(CRect(0, 0, 50, 10), on, nullptr, 50, 1);
    meter->setTable(kGainReductionTable, kGainReductionTableCount);
    EXPECT_TRUE(meter->isTypeOf("CVuMeterAnalogComp"));
    EXPECT_TRUE(meter->isTypeOf("CControl"));
    EXPECT_FALSE(meter->isTypeOf("CVuMeterPH"));
    CView* copy = meter->newCopy();
    // The original goes before the copy is used, so the copy has to work with a table and bitmap
    // reference of its own.
    meter->forget();
    auto* m = static_cast<CVuMeterAnalogComp*>(copy);
    EXPECT_TRUE(m->isTableSet());
    m->setValue(-6.0f);
    EXPECT_NEAR(m->getValue(), 0.695f, 1e-5f);
    // One reference is the test's and one the copy's; the original gave its own back when it was
    // destroyed.
    EXPECT_EQ(on->getNbReference(), 2) << "the copy remembers the bitmap";
    copy->forget();
    EXPECT_EQ(on->getNbReference(), 1);
    on->forget();
}
