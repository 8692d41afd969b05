// A button that toggles between its minimum (off) and maximum (on) on each
// left click, or Space / Enter while it has the focus. The background bitmap
// holds the off image on top of the on image, each of the control's height;
// without a bitmap a flat switch is drawn. Each click is one edit gesture.
#pragma once

#include "gui/CControl.h"
#include "gui/CControlStyles.h"

namespace VSTGUI {

class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                 long style = kPreListenerUpdate);
    COnOffButton(const COnOffButton& other) = default;

    void draw(CDrawContext* pContext) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;

    // On: the value lies in the upper half of the range.
    bool isOn() const { return value > vmin + (vmax - vmin) / 2.0f; }
    // Switches the state as a click does (gesture and listener included).
    virtual void toggle();

    virtual long getStyle() const { return style; }
    virtual void setStyle(long val) { style = val; }

    bool isTypeOf(const char* s) const override;
    CView* newCopy() const override { return new COnOffButton(*this); }

protected:
    long style;
};

} // namespace VSTGUI
