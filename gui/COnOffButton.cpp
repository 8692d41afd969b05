/*
 * Flips a control between vmin and vmax on a left press or a key, and draws the state from a
 * two-part bitmap or as a flat switch. Both input paths go through toggle(), which wraps the
 * change in beginEdit() and endEdit() and notifies the listener.
 */
#include "gui/COnOffButton.h"

#include "gui/FlatDrawing.h"

#include <cstring>

namespace VSTGUI {

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                           long style)
    : CControl(size, listener, tag, background), style(style)
{}

void COnOffButton::draw(CDrawContext* pContext)
{
    if (pBackground) {
        // With a control 20 high, the on image is read from row 20 of the bitmap.
        const CPoint where(0, isOn() ? size.height() : 0);
        if (bTransparencyEnabled)
            pBackground->drawTransparent(pContext, size, where);
        else
            pBackground->draw(pContext, size, where);
    } else {
        // A rounded switch: a lit track with the knob at the right when on.
        CRect track(size);
        track.inset(1, 1);
        const double r = track.height() / 2.0;
        flat::fillRoundRect(pContext, track, r, isOn() ? flat::kAccent : flat::kTrack);
        flat::strokeRoundRect(pContext, track, r, 1.0, flat::kOutline);
        // For a control of 40 x 20 the track is 38 x 18, r is 9 and the knob's radius 6, leaving 3
        // pixels around it.
        const double knob = r - 3.0;
        const double cx = isOn() ? track.right - r : track.left + r;
        flat::fillCircle(pContext, cx, track.top + r, knob,
                         isOn() ? flat::kText : flat::shaded(flat::kFace, 0.25f));
    }
    setDirty(false);
}

void COnOffButton::toggle()
{
    beginEdit();
    // Snaps to an end: in a range 0..1, 0.7 counts as on and becomes 0, while 0.3 becomes 1.
    value = isOn() ? vmin : vmax;
    // The style bit only decides whether the listener hears of the change before or after the
    // control is marked dirty.
    if (style & kPostListenerUpdate) {
        valueChanged();
        setDirty();
    } else {
        setDirty();
        valueChanged();
    }
    endEdit();
}

CMouseEventResult COnOffButton::onMouseDown(CPoint& where, const long& buttons)
{
    if (!bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    toggle();
    // The press has done all the work, so no move or release is asked for.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

long COnOffButton::onKeyDown(VstKeyCode& keyCode)
{
    if (keyCode.virt == vst::VKEY_SPACE || keyCode.virt == vst::VKEY_RETURN ||
        keyCode.virt == vst::VKEY_ENTER || keyCode.character == ' ') {
        toggle();
        return 1;
    }
    return -1;
}

bool COnOffButton::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "COnOffButton") == 0) || CControl::isTypeOf(s);
}

} // namespace VSTGUI
