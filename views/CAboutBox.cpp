/*
 * Decides from the value and the mouse area whether a click hits, and routes edit gestures to the
 * base class or, for a negative tag, straight to the listener.
 */
#include "views/CAboutBox.h"

using namespace VSTGUI;

CAboutBox::CAboutBox(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                     const CRect& toDisplay, const CPoint& offset)
    : CSplashScreen(size, listener, tag, background, toDisplay, offset)
{}

CAboutBox::~CAboutBox() = default;

void CAboutBox::draw(CDrawContext* pContext) { setDirty(false); }

bool CAboutBox::hitTest(const CPoint& where, const long buttons)
{
    if (value != 0.0f)
        return true;
    // The default of -1 skips the button test, leaving only the area check.
    if (buttons != -1 && !(buttons & kLButton))
        return false;
    return mouseableArea.pointInside(where);
}

void CAboutBox::unSplash()
{
    setDirty(true);
    CSplashScreen::unSplash();
}

void CAboutBox::beginEdit()
{
    if (tag >= 0) {
        CSplashScreen::beginEdit();
        return;
    }
    ++editing;
    if (listener)
        listener->controlBeginEdit(this);
}

void CAboutBox::endEdit()
{
    if (tag >= 0) {
        CSplashScreen::endEdit();
        return;
    }
    // An unmatched endEdit() leaves the count at zero, yet the listener still hears it.
    if (editing > 0)
        --editing;
    if (listener)
        listener->controlEndEdit(this);
}
