// A momentary button: its maximum while held down with the pointer over it,
// its minimum otherwise; the listener hears both changes, all inside one edit
// gesture. The background bitmap holds the released image on top of the
// pressed one, each heightOfOneImage high (the control's height unless
// given); without a bitmap a flat button is drawn.
#pragma once

#include "gui/CControl.h"

namespace VSTGUI {

class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                const CPoint& offset = CPoint(0, 0));
    CKickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage,
                CBitmap* background, const CPoint& offset = CPoint(0, 0));
    CKickButton(const CKickButton& other) = default;

    void draw(CDrawContext* pContext) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;

    virtual void setHeightOfOneImage(CCoord height)
    {
        heightOfOneImage = height;
        setDirty();
    }
    virtual CCoord getHeightOfOneImage() const { return heightOfOneImage; }

    bool isTypeOf(const char* s) const override;
    CView* newCopy() const override { return new CKickButton(*this); }

protected:
    void setPressed(bool pressed);

    CPoint offset;
    CCoord heightOfOneImage;

private:
    bool tracking = false;
};

} // namespace VSTGUI
