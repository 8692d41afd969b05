/*
 * Opens a splash picture by clicking its small control and closes it by a click on the picture or
 * by Escape, checking the modal view, the pixels and the listener's events at each step. A probe
 * view lies under the picture and writes to the same event list, so a click that gets past the
 * picture shows up there.
 */
#include "ControlsTestSupport.h"

#include "gui/CSplashScreen.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using controlstest::join;
using controlstest::Panel;

struct SplashPanel : Panel {
    SplashPanel()
    {
        picture = controlstest::solidBitmap(100, 80, kCyanCColor);
        splash = new CSplashScreen(CRect(10, 10, 30, 30), &listener, 6, picture, CRect(50, 50, 150, 130));
        picture->forget();
        frame->addView(splash);
        // Lies inside the picture's rectangle, so a click at (110, 110) closes the picture while
        // it is shown and reaches this view otherwise.
        behind = new guitest::ProbeView(CRect(100, 100, 120, 120), "behind", &events());
        frame->addView(behind);
    }
    CBitmap* picture;
    CSplashScreen* splash;
    guitest::ProbeView* behind;
};

TEST(SplashScreen, ClickShowsTheModalPictureAndAClickOnItClosesIt)
{
    SplashPanel p;
    p.click(20, 20);
    ASSERT_TRUE(p.splash->isSplashed());
    EXPECT_EQ(p->getModalView(), p.splash->getSplashView());
    EXPECT_EQ(p->renderImage().pixel(110, 110), kCyanCColor);

    // While shown, the views under the picture get nothing.
    p.click(110, 110);
    EXPECT_FALSE(p.splash->isSplashed());
    EXPECT_EQ(p->getModalView(), nullptr);
    EXPECT_EQ(p.splash->getViewSize(), CRect(10, 10, 30, 30)) << "its own rectangle is back";
    // Showing and closing are one complete gesture each.
    EXPECT_EQ(join(p.events()), "begin 6 | value 6 1.000 | end 6 | begin 6 | value 6 0.000 | end 6");
    EXPECT_EQ(p->renderImage().pixel(60, 60), kBlackCColor) << "the picture is gone";

    // Shown and closed again; the view behind gets clicks again.
    p.click(20, 20);
    EXPECT_TRUE(p.splash->isSplashed());
    p.key(0, vst::VKEY_ESCAPE);
    EXPECT_FALSE(p.splash->isSplashed());
    p.events().clear();
    p.click(110, 110);
    // rfind with position 0 tests whether the entry starts with the text.
    EXPECT_EQ(p.events().front().rfind("behind down", 0), 0u) << join(p.events());
}

TEST(SplashScreen, RightClickDoesNotShowAndARemovedSplashCleansUp)
{
    SplashPanel p;
    p.click(20, 20, kRButton);
    EXPECT_FALSE(p.splash->isSplashed());
    p.click(20, 20);
    ASSERT_TRUE(p.splash->isSplashed());
    // Dropping the frame while shown releases everything (the leak checker watches).
    p.frame.release();
}

} // namespace
