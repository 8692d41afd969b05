/*
 * Runs a button that goes to vmax when pressed and back to vmin when let go. The mouse and key
 * handlers change the value through setPressed, which marks the view dirty and tells the listener,
 * but only on a real change. The tracking flag ties a mouse press to its release, so that
 * beginEdit and endEdit stay paired. draw picks the released or pressed look from the value.
 */
#include "gui/CKickButton.h"

#include "gui/FlatDrawing.h"

#include <cstring>

namespace VSTGUI {

CKickButton::CKickButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         const CPoint& offset)
    : CKickButton(size, listener, tag, size.height(), background, offset)
{}

CKickButton::CKickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset), heightOfOneImage(heightOfOneImage)
{
    value = vmin;
}

void CKickButton::draw(CDrawContext* pContext)
{
    // With a range of 0 to 1, 0.6 is drawn pressed and exactly 0.5 released.
    const bool pressed = value > vmin + (vmax - vmin) / 2.0f;
    if (pBackground) {
        const CPoint where(offset.h, offset.v + (pressed ? heightOfOneImage : 0));
        if (bTransparencyEnabled)
            pBackground->drawTransparent(pContext, size, where);
        else
            pBackground->draw(pContext, size, where);
    } else {
        CRect face(size);
        face.inset(1, 1);
        flat::fillRoundRect(pContext, face, 4.0, pressed ? flat::kAccentDark : flat::kFace);
        flat::strokeRoundRect(pContext, face, 4.0, 1.0, pressed ? flat::kAccent : flat::kOutline);
        const double r = std::min(face.width(), face.height()) / 5.0;
        const CPoint c = face.getCenter();
        flat::fillCircle(pContext, c.h, c.v, r, pressed ? flat::kText : flat::kAccent);
    }
    setDirty(false);
}

void CKickButton::setPressed(bool pressed)
{
    const float v = pressed ? vmax : vmin;
    // Moves that stay inside or outside the button end here, so the listener is not told twice of
    // one state.
    if (v == value)
        return;
    value = v;
    setDirty();
    valueChanged();
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const long& buttons)
{
    if (!bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    tracking = true;
    beginEdit();
    setPressed(true);
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const long& buttons)
{
    // Dragging off the button releases it and dragging back presses it again, all within the edit
    // begun on mouse down.
    if (tracking && (buttons & kLButton))
        setPressed(size.pointInside(where));
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& where, const long& buttons)
{
    if (!tracking)
        return kMouseEventNotHandled;
    tracking = false;
    // After a release outside, the value is already vmin and this sends nothing; the edit still
    // has to be closed.
    setPressed(false);
    endEdit();
    return kMouseEventHandled;
}

long CKickButton::onKeyDown(VstKeyCode& keyCode)
{
    if (keyCode.virt == vst::VKEY_SPACE || keyCode.virt == vst::VKEY_RETURN ||
        keyCode.virt == vst::VKEY_ENTER || keyCode.character == ' ') {
        beginEdit();
        // A key gives the whole press and release at once, without waiting for the key to come up.
        setPressed(true);
        setPressed(false);
        endEdit();
        return 1;
    }
    return -1;
}

bool CKickButton::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CKickButton") == 0) || CControl::isTypeOf(s);
}

} // namespace VSTGUI
