// The own controls drawn together on an offscreen frame with the editor's
// meter bitmaps: a snapshot to look at, and the pixels that must be there.
#include "views/CAnimLogKnob.h"
#include "views/CLogKnob.h"
#include "views/CNumberEdit.h"
#include "views/CVuMeterAnalogComp.h"
#include "views/CVuMeterPH.h"
#include "views/GainReductionTable.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace VSTGUI;

namespace {

constexpr CColor kGround = {44, 48, 56, 255};

void dBText(float value, char* text, void*) { std::snprintf(text, 256, "%.2f dB", value); }

} // namespace

TEST(ControlsSnapshotTest, EditorMetersKnobsAndFields)
{
    OffscreenFrame frame(340, 150);
    frame.get()->setBackgroundColor(kGround);
    long now = 0;

    // Three gain-reduction meters at 0, -6 and -40 dB, as the editor sets them up.
    CBitmap* on = new CBitmap(1004);
    CBitmap* off = new CBitmap(1005);
    ASSERT_TRUE(on->isLoaded() && off->isLoaded());
    const float reductions[] = {0.0f, -6.0f, -40.0f};
    CVuMeterAnalogComp* meters[3];
    for (int k = 0; k < 3; ++k) {
        const CRect r(10, 10 + 20 * k, 10 + on->getWidth(), 10 + 20 * k + on->getHeight());
        meters[k] = new CVuMeterAnalogComp(r, on, off, r.width(), 16);
        meters[k]->setPeakHold(false);
        meters[k]->setTable(kGainReductionTable, kGainReductionTableCount);
        meters[k]->setPeakParameters(0.1f, 0.1f, 1.0f);
        meters[k]->setValue(reductions[k]);
        meters[k]->setTransparency(true);
        frame.get()->addView(meters[k]);
    }
    // A peak-hold meter, vertical, falling from a peak.
    CBitmap* phOn = solidBitmap(12, 120, {64, 156, 255, 255});
    CBitmap* phOff = solidBitmap(12, 120, {34, 37, 43, 255});
    auto* ph = new CVuMeterPH(CRect(190, 10, 202, 130), phOn, phOff, 120, 2);
    phOn->forget();
    phOff->forget();
    ph->setClock([&now] { return now; });
    frame.get()->addView(ph);

    // A log knob at a tenth of its range (base 10: the pointer near a third).
    auto* knob = new CLogKnob(CRect(220, 10, 270, 60), nullptr, 1, nullptr, nullptr, CPoint(0, 0), 10.0f);
    knob->setValue(0.1f);
    frame.get()->addView(knob);
    auto* knob2 = new CLogKnob(CRect(280, 10, 330, 60), nullptr, 2, nullptr, nullptr, CPoint(0, 0), 2.0f);
    knob2->setValue(0.5f);
    frame.get()->addView(knob2);

    // A threshold field.
    auto* edit = new CNumberEdit(CRect(220, 80, 320, 98), nullptr, 3, nullptr, nullptr, 0);
    edit->setMin(-60.0f);
    edit->setMax(0.0f);
    edit->setFont(kNormalFontVerySmall);
    edit->setFontColor(kWhiteCColor);
    edit->setBackColor({34, 37, 43, 255});
    edit->setFrameColor({70, 75, 85, 255});
    edit->setStringConvert(dBText, nullptr);
    edit->setValue((60.0f - 12.5f) / 60.0f);
    frame.get()->addView(edit);

    ph->setValue(0.9f);
    frame.get()->renderImage();
    ph->setValue(0.4f);
    now = 1500;
    PixelImage image = frame.get()->renderImage();
    ASSERT_TRUE(image.savePng(snapshotPath("views_controls")));

    // Meters: 0 dB shows only the unlit bitmap, -40 dB only the lit one.
    const CColor unlitAtRight = image.pixel(10 + on->getWidth() - 3, 16);
    const CColor litAtRight = image.pixel(10 + on->getWidth() - 3, 56);
    EXPECT_NE(unlitAtRight, litAtRight);
    // -6 dB (0.695) uncovers the lit bitmap right of 0.695 of its width
    // (111 of 160 pixels, 139 of 200).
    const CCoord width = on->getWidth();
    const CCoord split = static_cast<CCoord>(0.695 * static_cast<double>(width) + 0.5);
    EXPECT_EQ(meters[1]->getOnRect(), CRect(split, 0, width, on->getHeight()));
    EXPECT_EQ(image.pixel(10 + split, 36), image.pixel(10 + split, 56)) << "lit from the split on";
    EXPECT_EQ(image.pixel(10 + split - 1, 36), image.pixel(10 + split - 1, 16)) << "unlit left of it";
    // The peak mark of the vertical meter sits above the released value.
    EXPECT_EQ(ph->getPeakRect().top, 10 + 12);
    EXPECT_EQ(image.pixel(195, 10 + 12), (CColor{64, 156, 255, 255}));
    // Knobs and field draw over the ground.
    EXPECT_NE(image.pixel(245, 35), kGround);
    EXPECT_NE(image.pixel(305, 35), kGround);
    EXPECT_STREQ(edit->getText(), "-12.50 dB");
    EXPECT_GT(image.countPixelsUnlike(kGround), 0);
    on->forget();
    off->forget();
}
