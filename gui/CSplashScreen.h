// A click area that shows a picture over the frame: a left click makes a
// splash view (the background bitmap from offset, in the area toDisplay, in
// frame coordinates) the frame's modal view and tells the listener; a click on
// the splash view (or Escape, Enter, Space) closes it again (unSplash) and
// tells the listener once more. The control's value is 1 while shown.
#pragma once

#include "gui/CControl.h"
#include "gui/CControlListener.h"

namespace VSTGUI {

class CSplashScreenView;

class CSplashScreen : public CControl, public CControlListener {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                  const CRect& toDisplay, const CPoint& offset = CPoint(0, 0));
    ~CSplashScreen() override;

    CSplashScreen(const CSplashScreen&) = delete;
    CSplashScreen& operator=(const CSplashScreen&) = delete;

    // Draws the picture in toDisplay while shown without a splash view, else nothing.
    void draw(CDrawContext* pContext) override;
    // While shown every point is a hit; otherwise the mouseable area and the left button.
    bool hitTest(const CPoint& where, const long buttons = -1) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    // Shows the picture (what a left click does while hidden); false when the
    // frame has another modal view or the control is in no frame.
    virtual bool splash();
    // Hides the picture: the control's rectangle back, value 0, the splash
    // view off the frame.
    virtual void unSplash();
    bool isSplashed() const { return value != 0.0f; }
    CView* getSplashView() const;

    // From the splash view: it was clicked.
    void valueChanged(CControl* pControl) override;
    using CControl::valueChanged;

    bool isTypeOf(const char* s) const override;

protected:
    CRect toDisplay;
    CRect keepSize;
    CPoint offset;
    CSplashScreenView* modalView = nullptr;
};

// The picture shown by a CSplashScreen; a click or Escape tells its listener.
class CSplashScreenView : public CControl {
public:
    CSplashScreenView(const CRect& size, CControlListener* listener, CBitmap* background,
                      const CPoint& offset);

    void draw(CDrawContext* pContext) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;
    bool isTypeOf(const char* s) const override;

protected:
    CPoint offset;
};

} // namespace VSTGUI
