// A panel of every stock control, drawn and with bitmaps painted in code,
// saved as <build>/snapshots/controls.png for a look by eye.
#include "ControlsTestSupport.h"

#include "gui/CAnimKnob.h"
#include "gui/CHorizontalSlider.h"
#include "gui/CKickButton.h"
#include "gui/CKnob.h"
#include "gui/CNativeButtonHost.h"
#include "gui/COnOffButton.h"
#include "gui/CParamDisplay.h"
#include "gui/CTextEdit.h"
#include "gui/CVerticalSlider.h"
#include "gui/CVuMeter.h"
#include "gui/FlatDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

namespace {

using namespace VSTGUI;
using platform::NativeButton;
using Kind = platform::NativeButton::Kind;

// Also the yardstick of the final pixel count. The knob bitmaps paint their ground in it, so their
// corners blend into the panel and do not count as drawn.
constexpr CColor kPanel = {30, 33, 39, 255};

// A knob face: a ring with tick marks, on the panel colour.
CBitmap* knobFace(CCoord d)
{
    // The caller gets a reference of its own and must drop it with forget once a control has taken
    // the bitmap.
    return controlstest::paintedBitmap(d, d, [d](CDrawContext* c) {
        c->setFillColor(kPanel);
        c->drawRect(CRect(0, 0, d, d), kDrawFilled);
        const double r = d / 2.0;
        for (int i = 0; i <= 10; ++i) {
            // Eleven marks run clockwise from 225 degrees at the lower left to -45 at the lower
            // right, 27 degrees apart; i = 5 gives 90, straight up.
            const double a = (225.0 - 27.0 * i) * std::numbers::pi / 180.0;
            // The sine is subtracted because y grows downwards in the image. Each mark runs from r
            // - 1 in to r - 5, which leaves a gap of 3 pixels before the disc of radius r - 8.
            flat::strokeLine(c, r + std::cos(a) * (r - 1), r - std::sin(a) * (r - 1),
                             r + std::cos(a) * (r - 5), r - std::sin(a) * (r - 5), 1.2, flat::kTextDisabled);
        }
        flat::fillCircle(c, r, r, r - 8, flat::shaded(flat::kFace, 0.1f));
        flat::strokeCircle(c, r, r, r - 8, 1.0, flat::kOutline);
    });
}

// A strip of sub-images: a value arc growing over 270 degrees.
CBitmap* arcStrip(CCoord d, int count)
{
    // The images are stacked downwards, image i covering y from i * d to (i + 1) * d. 31 images of
    // 50 pixels make a bitmap of 50 by 1550.
    return controlstest::paintedBitmap(d, d * count, [d, count](CDrawContext* c) {
        c->setFillColor(kPanel);
        c->drawRect(CRect(0, 0, d, d * count), kDrawFilled);
        const double r = d / 2.0;
        // 225 degrees; taking off 1.5 pi runs the arc clockwise to -45 degrees, the same span as
        // the tick marks of knobFace.
        const double start = 1.25 * std::numbers::pi;
        for (int i = 0; i < count; ++i) {
            const double cy = i * d + r;
            // The share of the full arc, from 0 in the first image to 1 in the last; with 31
            // images, image 15 is half full. count must be at least 2, as count - 1 is the
            // divisor.
            const double f = static_cast<double>(i) / (count - 1);
            flat::strokeArc(c, r, cy, r - 4, start, start - 1.5 * std::numbers::pi, 5, flat::kTrack);
            // The first image shows the bare track, since its arc would have no length.
            if (i > 0)
                flat::strokeArc(c, r, cy, r - 4, start, start - 1.5 * std::numbers::pi * f, 5,
                                CColor{255, 150, 60, 255});
            flat::fillCircle(c, r, cy, r - 10, flat::kFace);
        }
    });
}

// A slider handle bitmap: a rounded cap with a line.
CBitmap* sliderCap(CCoord w, CCoord h)
{
    return controlstest::paintedBitmap(w, h, [w, h](CDrawContext* c) {
        flat::fillRoundRect(c, CRect(0, 0, w, h), 3, CColor{220, 224, 230, 255});
        flat::strokeLine(c, w / 2.0, 4, w / 2.0, h - 4, 2, CColor{40, 44, 52, 255});
    });
}

// Maps 0 to 1 onto -24 to 0 dB, so 0.3 reads "-16.8 dB". snprintf writes at most 31 characters and
// the terminator.
void dbText(float value, char* text, void*) { std::snprintf(text, 32, "%.1f dB", value * 24.0f - 24.0f); }

TEST(ControlsSnapshot, PanelOfAllControls)
{
    controlstest::Panel p(560, 300);
    CFrame* frame = p.frame.get();
    frame->setBackgroundColor(kPanel);
    auto add = [&](CView* v) {
        frame->addView(v);
        return v;
    };

    // Knobs: drawn, on a face bitmap with handle colours, and an image strip.
    auto* k1 = new CKnob(CRect(20, 20, 70, 70), nullptr, 0, nullptr, nullptr);
    k1->setValue(0.3f);
    add(k1);
    auto* k2 = new CKnob(CRect(90, 20, 140, 70), nullptr, 0, nullptr, nullptr);
    k2->setValue(0.85f);
    add(k2);
    CBitmap* face = knobFace(50);
    auto* k3 = new CKnob(CRect(160, 20, 210, 70), nullptr, 0, face, nullptr);
    // The bitmap is counted by references. The knob is expected to hold its own by now, as it
    // still draws the face when the panel is rendered.
    face->forget();
    k3->setColorHandle(CColor{255, 150, 60, 255});
    k3->setInsetValue(11);
    k3->setValue(0.55f);
    add(k3);
    CBitmap* strip = arcStrip(50, 31);
    auto* k4 = new CAnimKnob(CRect(230, 20, 280, 70), nullptr, 0, strip);
    strip->forget();
    k4->setValue(0.65f);
    add(k4);

    // Displays under the knobs.
    const CCoord displayX[] = {20, 90, 160, 230};
    const float displayValue[] = {0.3f, 0.85f, 0.55f, 0.65f};
    for (int i = 0; i < 4; ++i) {
        // Reaches 5 pixels past the knob on each side: 15 to 75 for the first, 85 to 145 for the
        // second, so neighbours stay 10 pixels apart.
        auto* d = new CParamDisplay(CRect(displayX[i] - 5, 76, displayX[i] + 55, 90));
        d->setStringConvert(dbText, nullptr);
        d->setValue(displayValue[i]);
        d->setFontColor(flat::kText);
        d->setBackColor(flat::kTrack);
        d->setFrameColor(flat::kOutline);
        d->setTransparency(false);
        add(d);
    }

    // Sliders: drawn and with a handle bitmap; horizontal and vertical.
    auto* h1 = new CHorizontalSlider(CRect(20, 110, 200, 130), nullptr, 0, 20, 200 - 12, nullptr, nullptr);
    h1->setValue(0.4f);
    add(h1);
    CBitmap* cap = sliderCap(14, 20);
    // The travel is shortened by the cap's width of 14. Counted from the right, 0.3 of the 166
    // pixels puts the cap about 50 pixels short of its rightmost position.
    auto* h2 = new CHorizontalSlider(CRect(20, 140, 200, 160), nullptr, 0, 20, 200 - 14, cap, nullptr,
                                     CPoint(0, 0), kRight);
    h2->setValue(0.3f);
    add(h2);
    cap->forget();
    auto* v1 = new CVerticalSlider(CRect(300, 20, 320, 160), nullptr, 0, 20, 160 - 12, nullptr, nullptr);
    v1->setValue(0.7f);
    add(v1);
    // With the origin at the top, 0.25 of the 128 pixels of travel puts the grip's top at y = 52,
    // while the slider beside it grows upwards.
    auto* v2 = new CVerticalSlider(CRect(330, 20, 350, 160), nullptr, 0, 20, 160 - 12, nullptr, nullptr,
                                   CPoint(0, 0), kTop);
    v2->setValue(0.25f);
    add(v2);

    // Meters: drawn LEDs.
    auto* m1 = new CVuMeter(CRect(370, 20, 382, 160), nullptr, nullptr, 16, kVertical);
    m1->setValue(0.9f);
    add(m1);
    auto* m2 = new CVuMeter(CRect(388, 20, 400, 160), nullptr, nullptr, 16, kVertical);
    m2->setValue(0.45f);
    add(m2);
    auto* m3 = new CVuMeter(CRect(20, 170, 200, 180), nullptr, nullptr, 30, kHorizontal);
    m3->setValue(0.7f);
    add(m3);

    // Buttons: on/off off and on, kick.
    auto* b1 = new COnOffButton(CRect(20, 195, 56, 215), nullptr, 0, nullptr);
    add(b1);
    auto* b2 = new COnOffButton(CRect(66, 195, 102, 215), nullptr, 0, nullptr);
    b2->setValue(1.0f);
    add(b2);
    auto* b3 = new CKickButton(CRect(112, 193, 136, 217), nullptr, 0, nullptr);
    add(b3);
    auto* b4 = new CKickButton(CRect(146, 193, 170, 217), nullptr, 0, nullptr);
    b4->setValue(1.0f);
    add(b4);

    // Text edits: shut, and open with typed text and the caret.
    auto* t1 = new CTextEdit(CRect(20, 230, 120, 246), nullptr, 0, "-12.5");
    t1->setFontColor(flat::kText);
    t1->setBackColor(flat::kTrack);
    t1->setFrameColor(flat::kOutline);
    t1->setTransparency(false);
    add(t1);
    // Starts empty, so the text in the picture comes from the keys sent below.
    auto* t2 = new CTextEdit(CRect(130, 230, 230, 246), nullptr, 0, "");
    t2->setFontColor(flat::kText);
    t2->setBackColor(flat::kTrack);
    t2->setTransparency(false);
    t2->setHoriAlign(kLeftText);
    add(t2);
    // Opened only once it is in the frame, because the keys below go in through the panel and
    // reach the field by its keyboard focus.
    t2->beginEditing();
    for (char ch : std::string("Crossover 1"))
        p.key(ch);

    // The drawn window-system buttons.
    CNativeButtonHost* host = CNativeButtonHost::of(frame);
    // Declared after the panel and so destroyed before it: the buttons go while the frame their
    // host was taken from still exists.
    std::vector<std::unique_ptr<NativeButton>> buttons;
    // The returned pointer stays valid while the vector grows, since only the unique_ptrs move and
    // not the buttons.
    auto native = [&](Kind kind, const char* text, platform::NativeRect r) {
        buttons.push_back(std::make_unique<NativeButton>(host, kind, text, r, 100));
        buttons.back()->setFont(L"Tahoma", 12, 0);
        return buttons.back().get();
    };
    native(Kind::PushButton, "Bypass", {420, 20, 530, 44});
    native(Kind::PushButton, "Solo", {420, 52, 530, 76})->setPressed(true);
    native(Kind::KickButton, "Reset", {420, 84, 530, 108});
    native(Kind::PushButton, "Disabled", {420, 116, 530, 140})->setEnabled(false);
    native(Kind::CheckBox, "Link bands", {420, 156, 540, 174});
    native(Kind::CheckBox, "Auto gain", {420, 178, 540, 196})->setChecked(1);
    native(Kind::RadioButton, "Low", {420, 206, 540, 224});
    native(Kind::RadioButton, "Mid", {420, 228, 540, 246})->setChecked(1);
    native(Kind::RadioButton, "High", {420, 250, 540, 268});
    native(Kind::CheckBox, "Disabled", {250, 230, 360, 248})->setEnabled(false);

    // Rendered while the second text edit is still open, or its caret would be missing from the
    // picture.
    const PixelImage image = frame->renderImage();
    // An existing directory is fine; a failure throws and ends the test.
    std::filesystem::create_directories(TRISECT_SNAPSHOT_DIR);
    const std::string path = std::string(TRISECT_SNAPSHOT_DIR) + "/controls.png";
    std::string error;
    ASSERT_TRUE(image.savePng(path, &error)) << path << ": " << error;
    // The panel has 168000 pixels, so this floor of about 12 percent catches a mostly blank
    // picture but not a wrong layout. No reference image is compared.
    EXPECT_GT(image.countPixelsUnlike(kPanel), 20000) << "a panel full of controls";
    t2->endEditing(false);
}

} // namespace
