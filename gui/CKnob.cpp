/*
 * Maps the value to an angle and back, and turns mouse, wheel and key input into value changes.
 * compute derives the coefficients and the radius used for drawing and hit positions, so the
 * setters for range, angles and size end with it. onMouseDown picks a drag mode and opens an edit,
 * onMouseMoved changes the value by that mode, and onMouseUp closes the edit. Drag::Idle means
 * that no drag is running, and the move and up handlers then decline the event.
 */
#include "gui/CKnob.h"

#include "gui/CFrame.h"
#include "gui/FlatDrawing.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace VSTGUI {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kLinearRange = 200.0f; // pixels of a linear drag over the whole range

// a into [0, 2 pi).
float wrapPositive(float a)
{
    // fmod keeps the sign of its first argument, so a negative remainder needs one more turn:
    // -pi/2 becomes 3/2 pi.
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

// a into (-pi, pi].
float wrapSigned(float a)
{
    // Picks the shorter way round: 3/2 pi becomes -pi/2.
    a = wrapPositive(a);
    return a > kPi ? a - kTwoPi : a;
}

} // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
             const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset), pHandle(handle),
      startAngle(5.0f * kPi / 4.0f), rangeAngle(-3.0f * kPi / 2.0f)
{
    // The knob holds its own reference to the handle bitmap, dropped in the destructor.
    if (pHandle)
        pHandle->remember();
    compute();
}

// The drag state is left out, so a copy made during a drag starts idle. The shared handle bitmap
// needs a reference of its own, or the two destructors would forget it once too often.
CKnob::CKnob(const CKnob& other)
    : CControl(other), offset(other.offset), colorHandle(other.colorHandle),
      colorShadowHandle(other.colorShadowHandle), pHandle(other.pHandle), inset(other.inset),
      startAngle(other.startAngle), rangeAngle(other.rangeAngle), halfAngle(other.halfAngle),
      aCoef(other.aCoef), bCoef(other.bCoef), radius(other.radius), zoomFactor(other.zoomFactor)
{
    if (pHandle)
        pHandle->remember();
}

CKnob::~CKnob()
{
    if (pHandle)
        pHandle->forget();
}

void CKnob::setHandleBitmap(CBitmap* bitmap)
{
    if (bitmap == pHandle)
        return;
    if (bitmap)
        bitmap->remember();
    if (pHandle)
        pHandle->forget();
    pHandle = bitmap;
    setDirty();
}

void CKnob::setStartAngle(float val)
{
    startAngle = val;
    compute();
}

void CKnob::setRangeAngle(float val)
{
    rangeAngle = val;
    compute();
}

void CKnob::setMin(float val)
{
    CControl::setMin(val);
    compute();
}

void CKnob::setMax(float val)
{
    CControl::setMax(val);
    compute();
}

void CKnob::setViewSize(const CRect& rect, bool invalid)
{
    CControl::setViewSize(rect, invalid);
    compute();
}

// With a range of 0 to 1 and the default angles, aCoef is 1 / (-3/2 pi), about -0.212, and bCoef
// about 0.833. The start angle 5/4 pi then gives 0 and the end angle -1/4 pi gives 1.
void CKnob::compute()
{
    // A zero range angle would divide by zero; the coefficient 0 also tells valueToPoint to stay
    // at the start angle.
    aCoef = rangeAngle != 0.0f ? (vmax - vmin) / rangeAngle : 0.0f;
    bCoef = vmin - aCoef * startAngle;
    // The default range leaves a gap of 1/2 pi, so halfAngle is 1/4 pi.
    halfAngle = (kTwoPi - std::fabs(rangeAngle)) * 0.5f;
    radius = static_cast<float>(std::min(size.width(), size.height())) / 2.0f;
    setDirty();
}

void CKnob::valueToPoint(CPoint& point) const
{
    // Solves value = aCoef * angle + bCoef for the angle. aCoef is also 0 when vmin equals vmax.
    const float alpha = aCoef != 0.0f ? (value - bCoef) / aCoef : startAngle;
    const float cx = size.width() / 2.0f;
    const float cy = size.height() / 2.0f;
    const float r = radius - static_cast<float>(inset);
    point.h = static_cast<CCoord>(std::floor(cx + std::cos(alpha) * r + 0.5f));
    // Screen coordinates grow downwards, so the sine is subtracted. Adding 0.5 before floor rounds
    // to the nearest pixel.
    point.v = static_cast<CCoord>(std::floor(cy - std::sin(alpha) * r + 0.5f));
}

float CKnob::valueFromPoint(CPoint& point) const
{
    const float dx = point.h - size.width() / 2.0f;
    const float dy = size.height() / 2.0f - point.v;
    const float span = std::fabs(rangeAngle);
    if (span == 0.0f)
        return vmin;
    // Angle travelled from the start in the direction of the range.
    const float alpha = std::atan2(dy, dx);
    // With the default angles, a pointer straight up (pi/2) has travelled 5/4 pi - 1/2 pi = 3/4
    // pi, half the span, which gives the middle value.
    const float t = wrapPositive(rangeAngle < 0.0f ? startAngle - alpha : alpha - startAngle);
    // A pointer at -3/8 pi has travelled 13/8 pi, which is 1/8 pi past the span and less than
    // halfAngle, so it gives vmax.
    if (t <= span)
        return vmin + t / span * (vmax - vmin);
    // In the gap between the ends: the nearer end.
    return t - span < halfAngle ? vmax : vmin;
}

void CKnob::draw(CDrawContext* pContext)
{
    if (pBackground) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(pContext, size, offset);
        else
            pBackground->draw(pContext, size, offset);
    } else {
        // A flat face with the travel and the value as arcs.
        const double cx = size.left + size.width() / 2.0;
        const double cy = size.top + size.height() / 2.0;
        const double r = radius;
        // The arcs run half a ring inside the radius, so that their outer edge just meets it.
        const double ring = std::max(2.0, r * 0.14);
        flat::fillCircle(pContext, cx, cy, r - ring - 1.0, flat::kFace);
        flat::strokeCircle(pContext, cx, cy, r - ring - 1.0, 1.0, flat::shaded(flat::kFace, 0.12f));
        flat::strokeArc(pContext, cx, cy, r - ring / 2.0, startAngle, startAngle + rangeAngle, ring,
                        flat::kTrack);
        // An empty value range counts as 0 and shows no value arc; the arc's length is capped at
        // the full travel.
        const float norm = vmax != vmin ? (value - vmin) / (vmax - vmin) : 0.0f;
        if (norm > 0.0f)
            flat::strokeArc(pContext, cx, cy, r - ring / 2.0, startAngle,
                            startAngle + rangeAngle * std::min(norm, 1.0f), ring, flat::kAccent);
    }
    drawHandle(pContext);
    drawFocusFrame(pContext);
    setDirty(false);
}

void CKnob::drawFocusFrame(CDrawContext* pContext)
{
    const CFrame* frame = getFrame();
    if (!pContext || !frame || frame->getFocusView() != this)
        return;
    // A frame round the knob: a ring would read as the value's arc.
    flat::strokeRoundRect(pContext, size, 4.0, 1.0, flat::faded(flat::kText, 150));
}

void CKnob::drawHandle(CDrawContext* pContext)
{
    CPoint where;
    valueToPoint(where);
    if (pHandle) {
        const CCoord w = pHandle->getWidth();
        const CCoord h = pHandle->getHeight();
        // The point is relative to the knob, so the knob's corner is added; half the bitmap's size
        // centres it there.
        CRect r(size.left + where.h - w / 2, size.top + where.v - h / 2, 0, 0);
        r.setWidth(w);
        r.setHeight(h);
        if (bTransparencyEnabled)
            pHandle->drawTransparent(pContext, r);
        else
            pHandle->draw(pContext, r);
        return;
    }
    const double cx = size.left + size.width() / 2.0;
    const double cy = size.top + size.height() / 2.0;
    const double x = size.left + where.h;
    const double y = size.top + where.v;
    // Start the line a little off the centre, as a pointer on a cap.
    const double len = std::hypot(x - cx, y - cy);
    // Starts 2 pixels out, but at most 35 percent along the line: a length of 20 gives 0.1, a
    // length of 4 gives 0.35 instead of 0.5. A zero length would divide by zero.
    const double k = len > 0 ? std::min(0.35, 2.0 / len) : 0.0;
    const double sx = cx + (x - cx) * k;
    const double sy = cy + (y - cy) * k;
    const double width = std::max(2.0, radius / 10.0);
    // The shadow goes first, one pixel right and down, so that the handle line covers it.
    flat::strokeLine(pContext, sx + 1, sy + 1, x + 1, y + 1, width, colorShadowHandle);
    flat::strokeLine(pContext, sx, sy, x, y, width, colorHandle);
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const long& buttons)
{
    if (!bMouseEnabled)
        return kMouseEventNotHandled;
    // Both checks come before the drag is set up, so a click taken here starts no drag and needs
    // no mouse up to end one.
    if (resetOnDoubleClick(buttons) || clickTakenBeforeDrag(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;

    firstPoint = where;
    lastPoint = where;
    oldButton = buttons;
    entryValue = value;
    range = kLinearRange * ((buttons & kShift) ? zoomFactor : 1.0f);

    // Without a frame to ask, the mode is circular.
    const long mode = getFrame() ? getFrame()->getKnobMode() : static_cast<long>(kCircularMode);
    const bool alt = (buttons & kAlt) != 0;
    // True for linear mode without Alt and for the other modes with Alt. Linear mode with Alt
    // falls to the last branch, plain circular.
    if ((mode == kLinearMode) != alt)
        drag = Drag::Linear;
    else if (mode == kRelativCircularMode)
        drag = Drag::RelativeCircular;
    else
        drag = Drag::Circular;

    // Opened before the first change, so that the jump below already belongs to the edit.
    beginEdit();
    if (drag == Drag::Circular) {
        // The value jumps to the angle under the pointer.
        CPoint p(where.h - size.left, where.v - size.top);
        const float before = value;
        value = valueFromPoint(p);
        startValue = value;
        if (value != before) {
            valueChanged();
            setDirty();
        }
    }
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint& where, const long& buttons)
{
    if (drag == Drag::Idle)
        return kMouseEventNotHandled;
    drag = Drag::Idle;
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const long& buttons)
{
    if (drag == Drag::Idle)
        return kMouseEventNotHandled;
    if (!(buttons & kLButton) || where == lastPoint)
        return kMouseEventHandled;

    const float before = value;
    const float span = vmax - vmin;
    switch (drag) {
    case Drag::Linear: {
        if ((buttons & kShift) != (oldButton & kShift)) {
            // Shift changed mid-drag: go on from here at the new speed.
            entryValue = value;
            // Restarts from the previous point, not the current one, so this move's travel already
            // counts at the new speed.
            firstPoint = lastPoint;
            range = kLinearRange * ((buttons & kShift) ? zoomFactor : 1.0f);
        }
        oldButton = buttons;
        // Right and up both add: 30 pixels right and 20 up make 50, a quarter of the range at 200
        // pixels. With Shift and a zoomFactor of 10 the range takes 2000 pixels.
        const CCoord diff = (where.h - firstPoint.h) + (firstPoint.v - where.v);
        // Reckoned from entryValue each time rather than added up move by move, so rounding errors
        // do not build up.
        value = entryValue + static_cast<float>(diff) * span / range;
        bounceValue();
        break;
    }
    case Drag::Circular: {
        CPoint p(where.h - size.left, where.v - size.top);
        // startValue keeps the last accepted value. In a range of 0 to 1, going from 0.9 across
        // the gap to 0.1 is a step of 0.8, over half the range: the value is held at vmax and
        // startValue stays 0.9 until the pointer comes back near enough.
        value = valueFromPoint(p);
        // No jump across the gap between the ends.
        if (startValue - value > span / 2.0f)
            value = vmax;
        else if (value - startValue > span / 2.0f)
            value = vmin;
        else
            startValue = value;
        break;
    }
    case Drag::RelativeCircular: {
        const float cx = size.left + size.width() / 2.0f;
        const float cy = size.top + size.height() / 2.0f;
        const float a0 = std::atan2(cy - lastPoint.v, lastPoint.h - cx);
        const float a1 = std::atan2(cy - where.v, where.h - cx);
        // atan2 jumps at the left of the circle: from 3.1 to -3.1 the plain difference is -6.2,
        // but the pointer turned only about 0.08.
        float turn = wrapSigned(a1 - a0);
        if ((buttons & kShift))
            turn /= zoomFactor;
        // aCoef is negative for the default clockwise range, so a clockwise turn, itself negative,
        // raises the value.
        value += turn * aCoef;
        bounceValue();
        break;
    }
    case Drag::Idle:
        break;
    }
    // Updated only after the switch, which still needs the previous point.
    lastPoint = where;
    if (value != before) {
        valueChanged();
        setDirty();
    }
    return kMouseEventHandled;
}

bool CKnob::resetOnDoubleClick(long buttons)
{
    // Both bits must be set, so a double click with another button alone is not taken.
    if ((buttons & (kDoubleClick | kLButton)) != (kDoubleClick | kLButton))
        return false;
    // The first click began and ended its own gesture; this is another.
    beginEdit();
    const float before = getValue();
    setValue(getDefaultValue());
    if (getValue() != before) {
        valueChanged();
        setDirty();
    }
    endEdit();
    return true;
}

bool CKnob::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    // Only over the knob: the frame also offers a wheel that nothing took to
    // the focus view.
    if (!size.pointInside(where))
        return false;
    return stepByWheel(distance, buttons, zoomFactor);
}

long CKnob::onKeyDown(VstKeyCode& keyCode)
{
    // Escape hands the keys back (to the window's other views or the host).
    if (keyCode.virt == vst::VKEY_ESCAPE && getFrame() && getFrame()->getFocusView() == this) {
        getFrame()->setFocusView(nullptr);
        return 1;
    }
    return stepByArrowKey(keyCode, zoomFactor);
}

bool CKnob::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CKnob") == 0) || CControl::isTypeOf(s);
}

} // namespace VSTGUI
