/*
 * Switches a picture on and off by making one lasting splash view the frame's modal view and
 * taking it off again. splash and unSplash move value, the control's rectangle and the modal view
 * together. A click or key in the splash view reaches this control through
 * valueChanged(CControl*), since the control is the view's listener, and goes on from there to the
 * outer listener.
 */
#include "gui/CSplashScreen.h"

#include "gui/CFrame.h"

#include <cstring>

namespace VSTGUI {

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                             const CRect& toDisplay, const CPoint& offset)
    : CControl(size, listener, tag, background), toDisplay(toDisplay), keepSize(size), offset(offset)
{
    // The view starts with one reference, which this control holds until its destructor, so the
    // same view serves every splash.
    modalView = new CSplashScreenView(toDisplay, this, background, offset);
}

CSplashScreen::~CSplashScreen()
{
    if (modalView) {
        // Still shown: take the splash view off the frame first.
        if (CFrame* frame = modalView->getFrame(); frame && frame->getModalView() == modalView)
            frame->setModalView(nullptr);
        modalView->forget();
    }
}

CView* CSplashScreen::getSplashView() const { return modalView; }

void CSplashScreen::draw(CDrawContext* pContext)
{
    // Covers a value set without splash(); when the splash view is attached, it draws the picture
    // itself.
    if (value != 0.0f && pBackground && !(modalView && modalView->isAttached())) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(pContext, toDisplay, offset);
        else
            pBackground->draw(pContext, toDisplay, offset);
    }
    setDirty(false);
}

bool CSplashScreen::hitTest(const CPoint& where, const long buttons)
{
    if (value != 0.0f)
        return true;
    // A buttons value of -1 skips the button test and leaves only the test of the area.
    if (buttons != -1 && !(buttons & kLButton))
        return false;
    return CControl::hitTest(where, buttons);
}

bool CSplashScreen::splash()
{
    if (value != 0.0f)
        return false;
    CFrame* frame = getFrame();
    // Tried before any state changes, so a refusal leaves value and rectangle untouched.
    if (!frame || !frame->setModalView(modalView))
        return false;
    keepSize = size;
    size = toDisplay;
    value = 1.0f;
    setDirty();
    frame->setFocusView(modalView);
    beginEdit();
    valueChanged();
    endEdit();
    return true;
}

void CSplashScreen::unSplash()
{
    setDirty();
    size = keepSize;
    value = 0.0f;
    if (modalView) {
        // Another modal view on the frame is left in place. The picture's area is redrawn
        // explicitly, because it can lie outside the rectangle just restored.
        if (CFrame* frame = getFrame(); frame && frame->getModalView() == modalView) {
            frame->setModalView(nullptr);
            frame->invalidRect(toDisplay);
        }
    }
}

CMouseEventResult CSplashScreen::onMouseDown(CPoint& where, const long& buttons)
{
    if (!bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    if (value != 0.0f)
        unSplash();
    else
        splash();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::valueChanged(CControl* pControl)
{
    if (pControl != modalView)
        return;
    // Hidden first, so the listener already reads value 0 when told.
    unSplash();
    beginEdit();
    CControl::valueChanged();
    endEdit();
}

bool CSplashScreen::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CSplashScreen") == 0) || CControl::isTypeOf(s);
}

CSplashScreenView::CSplashScreenView(const CRect& size, CControlListener* listener, CBitmap* background,
                                     const CPoint& offset)
    : CControl(size, listener, 0, background), offset(offset)
{
    // Lets the view take the focus that splash() gives it, so that the closing keys reach
    // onKeyDown.
    setWantsFocus(true);
}

void CSplashScreenView::draw(CDrawContext* pContext)
{
    if (pBackground) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(pContext, size, offset);
        else
            pBackground->draw(pContext, size, offset);
    }
    setDirty(false);
}

CMouseEventResult CSplashScreenView::onMouseDown(CPoint& where, const long& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    // The listener takes this view off the frame; stay alive until done.
    remember();
    value = 1.0f;
    valueChanged();
    value = 0.0f;
    forget();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

long CSplashScreenView::onKeyDown(VstKeyCode& keyCode)
{
    if (keyCode.virt == vst::VKEY_ESCAPE || keyCode.virt == vst::VKEY_RETURN ||
        keyCode.virt == vst::VKEY_ENTER || keyCode.virt == vst::VKEY_SPACE) {
        // Held for the same reason as in onMouseDown: valueChanged leads to unSplash.
        remember();
        valueChanged();
        forget();
        return 1;
    }
    return -1;
}

bool CSplashScreenView::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CSplashScreenView") == 0) || CControl::isTypeOf(s);
}

} // namespace VSTGUI
