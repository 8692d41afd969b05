// The about box: a click area that shows the about picture over the whole
// window until the picture is clicked. While shown it takes every click.
//
// Editor thread only.
#pragma once

#include "gui/CSplashScreen.h"

class CAboutBox : public VSTGUI::CSplashScreen {
public:
    // background: the picture, shown in toDisplay (frame coordinates) from offset.
    CAboutBox(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag,
              VSTGUI::CBitmap* background, const VSTGUI::CRect& toDisplay, const VSTGUI::CPoint& offset);
    ~CAboutBox() override;

    // Nothing of its own: the splash view shows the picture.
    void draw(VSTGUI::CDrawContext* pContext) override;
    // Shown: every point; hidden: the mouse area with the left button.
    bool hitTest(const VSTGUI::CPoint& where, const long buttons = -1) override;
    // Marks dirty, puts the rectangle back, value 0, splash view off the frame.
    void unSplash() override;

    // A box without a parameter (tag below 0) keeps its gestures to the
    // listener: the host hears of no edit on a parameter that does not exist.
    void beginEdit() override;
    void endEdit() override;
};
