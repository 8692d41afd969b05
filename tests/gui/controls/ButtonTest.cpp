/*
 * Clicks and keys go to an on/off button and a kick button, and the tests compare the value, the
 * drawn image and the event log after each step. The panel's listener writes value changes into
 * the list where the editor writes begin and end, so one joined string shows the order of both.
 */
#include "ControlsTestSupport.h"

#include "gui/CKickButton.h"
#include "gui/COnOffButton.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using controlstest::join;
using controlstest::Panel;

// Two stacked 20 x 20 images: off red on top, on green below.
CBitmap* twoStates()
{
    return controlstest::paintedBitmap(20, 40, [](CDrawContext* c) {
        c->setFillColor(kRedCColor);
        c->drawRect(CRect(0, 0, 20, 20), kDrawFilled);
        c->setFillColor(kGreenCColor);
        c->drawRect(CRect(0, 20, 20, 40), kDrawFilled);
    });
}

TEST(OnOffButton, EachClickTogglesInsideAGesture)
{
    Panel p;
    CBitmap* b = twoStates();
    auto* button = new COnOffButton(CRect(10, 10, 30, 30), &p.listener, 4, b);
    // Drops the reference the test got from twoStates. The button goes on drawing from the bitmap,
    // so it must hold its own.
    b->forget();
    p->addView(button);
    EXPECT_EQ(p->renderImage().pixel(15, 15), kRedCColor);
    p.click(15, 15);
    EXPECT_FLOAT_EQ(button->getValue(), 1.0f);
    EXPECT_EQ(p->renderImage().pixel(15, 15), kGreenCColor);
    p.click(15, 15);
    EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
    p.click(15, 15, kRButton); // only the left button toggles
    EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(join(p.events()), "begin 4 | value 4 1.000 | end 4 | begin 4 | value 4 0.000 | end 4");
}

TEST(OnOffButton, SpaceTogglesWithTheFocus)
{
    Panel p;
    auto* button = new COnOffButton(CRect(10, 10, 30, 30), &p.listener, 4, nullptr);
    p->addView(button);
    VstKeyCode space{' ', vst::VKEY_SPACE, 0};
    // Called on the button itself, so the frame's key routing plays no part; 1 means the key was
    // taken.
    EXPECT_EQ(button->onKeyDown(space), 1);
    EXPECT_TRUE(button->isOn());
}

TEST(KickButton, MaximumWhileHeldOverItMinimumAfter)
{
    Panel p;
    CBitmap* b = twoStates();
    auto* button = new CKickButton(CRect(10, 10, 30, 30), &p.listener, 5, b);
    b->forget();
    p->addView(button);
    p.down(15, 15);
    EXPECT_FLOAT_EQ(button->getValue(), 1.0f);
    EXPECT_EQ(p->renderImage().pixel(15, 15), kGreenCColor);
    p.move(50, 50); // off the button: released look
    EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
    p.move(20, 20); // back over it
    EXPECT_FLOAT_EQ(button->getValue(), 1.0f);
    p.up(20, 20);
    EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(p->renderImage().pixel(15, 15), kRedCColor);
    // Leaving and re-entering change the value but stay within one gesture: a single begin and end
    // surround all four changes.
    EXPECT_EQ(join(p.events()),
              "begin 5 | value 5 1.000 | value 5 0.000 | value 5 1.000 | value 5 0.000 | end 5");
}

} // namespace
