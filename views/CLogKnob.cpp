/*
 * Keeps a knob's value as a position on a logarithmic curve and converts it in the value setters
 * and getters. computeWarp derives the curve's constants from base, vmin and vmax, so it has to
 * run after a change to one of them and before the next conversion. The mouse handlers work on the
 * stored position directly: a plain press opens an edit, moves shift the position and notify the
 * listener, and the release closes the edit.
 */
#include "views/CLogKnob.h"

#include "gui/CFrame.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {

// A usable base: above 1 and finite, else 2.
float validBase(float b) { return (b > 1.0f && std::isfinite(b)) ? b : 2.0f; }

// Linear drags sweep the whole range over this many pixels.
constexpr float kLinearRange = 200.0f;

} // namespace

CLogKnob::CLogKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                   CBitmap* handle, const CPoint& offset_, float base_)
    : CKnob(size, listener, tag, background, handle, offset_), base(validBase(base_))
{
    computeWarp();
    compute();
    setDirty(true);
}

CLogKnob::CLogKnob(const CLogKnob& other) = default;

CLogKnob::~CLogKnob() = default;

bool CLogKnob::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CLogKnob") == 0) || CKnob::isTypeOf(s);
}

CView* CLogKnob::newCopy() const { return new CLogKnob(*this); }

void CLogKnob::computeWarp()
{
    const double b = base;
    invLogBase = static_cast<float>(1.0 / std::log10(b));
    offset = static_cast<float>(std::pow(b, static_cast<double>(vmin)));
    const double span = std::pow(b, static_cast<double>(vmax)) - offset;
    // With vmin equal to vmax the span is 0; both factors then become 0 instead of dividing by it,
    // and valueToPosition answers vmin.
    scale = span != 0.0 ? static_cast<float>((vmax - vmin) / span) : 0.0f;
    invScale = scale != 0.0f ? 1.0f / scale : 0.0f;
}

float CLogKnob::valueToPosition(float v) const
{
    // An empty range has one position.
    if (scale == 0.0f)
        return vmin;
    // Range 0 to 1, base 10: 0.5 gives 0.5 * 9 + 1 = 5.5, whose log10 is position 0.74.
    const double x = (static_cast<double>(v) - vmin) * invScale + offset;
    // The logarithm needs an x above 0; the negated test also catches NaN.
    if (!(x > 0.0))
        return vmin;
    return static_cast<float>(std::log10(x) * invLogBase);
}

float CLogKnob::positionToValue(float p) const
{
    return static_cast<float>((std::pow(static_cast<double>(base), static_cast<double>(p)) - offset) * scale +
                              vmin);
}

namespace {

float clampTo(float v, float lo, float hi)
{
    if (!(v >= lo)) // also for a value that is not a number
        return lo;
    return v > hi ? hi : v;
}

} // namespace

void CLogKnob::setValue(float v) { value = valueToPosition(clampTo(v, vmin, vmax)); }

float CLogKnob::getValue() const { return positionToValue(value); }

void CLogKnob::setOldValue(float v) { oldValue = valueToPosition(clampTo(v, vmin, vmax)); }

float CLogKnob::getOldValue() const { return positionToValue(oldValue); }

void CLogKnob::setDefaultValue(float v) { defaultValue = valueToPosition(clampTo(v, vmin, vmax)); }

float CLogKnob::getDefaultValue() const { return positionToValue(defaultValue); }

void CLogKnob::setMin(float v)
{
    vmin = v;
    computeWarp();
    compute();
    setDirty(true);
}

void CLogKnob::setMax(float v)
{
    // The same position means another value afterwards: at base 10, position 0.5 reads 0.24 in 0
    // to 1 but 0.04 in 0 to 2.
    vmax = v;
    computeWarp();
    compute();
    setDirty(true);
}

void CLogKnob::setBase(float b)
{
    // Both are read while the old warp is in place. Decoded after the change from base 10 to 2,
    // position 0.5 would read 0.41 instead of 0.24.
    const float v = getValue();
    const float d = getDefaultValue();
    base = validBase(b);
    computeWarp();
    setValue(v);
    setDefaultValue(d);
}

CMouseEventResult CLogKnob::onMouseDown(CPoint& where, const long& buttons)
{
    if (resetOnDoubleClick(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // Control click: the default, as one gesture, and only when it changes
    // the value (the click's keyboard focus marks the knob dirty as well).
    if (buttons == (kLButton | kControl)) {
        beginEdit();
        const float before = value;
        // Both fields hold positions, so this copy needs no conversion.
        value = defaultValue;
        if (value != before && listener)
            listener->valueChanged(this);
        endEdit();
        return kMouseEventHandled;
    }
    firstPoint = where;
    lastPoint = where;
    beginEdit();
    return kMouseEventHandled;
}

CMouseEventResult CLogKnob::onMouseUp(CPoint& where, const long& buttons)
{
    // A Control click's gesture has ended already.
    if (isEditing())
        endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CLogKnob::onMouseMoved(CPoint& where, const long& buttons)
{
    if (!bMouseEnabled || !(buttons & kLButton))
        return kMouseEventHandled;

    if (where != lastPoint) {
        const bool linearMode = getFrame() && getFrame()->getKnobMode() == kLinearMode;
        const bool alt = (buttons & kAlt) != 0;
        const float span = vmax - vmin;
        if (linearMode != alt) {
            float range = kLinearRange;
            if (buttons & kShift)
                range *= zoomFactor;
            // y grows downwards, hence the swapped operands. In a range of 0 to 1, 100 pixels up
            // add 100 / 200 = 0.5 to the position.
            const float diff = static_cast<float>((where.x - lastPoint.x) + (lastPoint.y - where.y));
            value += diff * span / range;
            // The ends of the warp map onto themselves, so vmin and vmax limit the position as
            // well as the value.
            bounceValue();
        } else {
            // The dial angle is taken relative to the knob's corner, while the stored points stay
            // in parent coordinates.
            const CPoint corner = size.getTopLeft();
            CPoint relative = where - corner;
            CPoint first = firstPoint - corner;
            value = valueFromPoint(relative);
            // The press point is the reference: in 0 to 1, a drag begun at 0.9 that now reads 0.1
            // has crossed the gap and is held at 1.
            const float start = valueFromPoint(first);
            // No jump across the gap at the bottom of the dial.
            if (start - value > span / 2.0f)
                value = vmax;
            else if (value - start > span / 2.0f)
                value = vmin;
        }
        if (isDirty() && listener)
            listener->valueChanged(this);
    }
    // Parent coordinates in both modes, so that Alt may switch modes mid-drag.
    lastPoint = where;
    return kMouseEventHandled;
}
