// The kit's drawing of a window-system button (platform/NativeButton.h), in
// a flat look: a push or kick button is a rounded face that lights while
// pressed (or while its pressed state is set), a check box a rounded square
// with a check mark, a radio button a ring with a dot, both with their text
// to the right. Disabled buttons are dimmed and take no clicks.
//
// A left press shows the button pushed while the pointer stays over it; the
// release over it is the click (NativeButton::click). Space or Enter while it
// has the focus clicks too. The view does not own the button.
#pragma once

#include "gui/CView.h"
#include "platform/NativeButton.h"

namespace VSTGUI {

class CNativeButtonView : public CView {
public:
    explicit CNativeButtonView(platform::NativeButton* button);

    void draw(CDrawContext* pContext) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;

    // Follows the button's rectangle, state and tooltip.
    void update();
    // The button is going away.
    void detach() { button = nullptr; }
    platform::NativeButton* getButton() const { return button; }

    // Pushed in by the pointer (pressed over the button).
    bool isTracking() const { return tracking && trackInside; }

    // Colour of the check box's and radio button's text (push buttons use
    // light text on their own face).
    void setLabelColor(const CColor& color)
    {
        labelColor = color;
        setDirty();
    }

    bool isTypeOf(const char* s) const override;

private:
    platform::NativeButton* button;
    bool tracking = false;
    bool trackInside = false;
    bool hover = false;
    CColor labelColor = {236, 230, 216, 255};
};

} // namespace VSTGUI
