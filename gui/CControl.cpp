/*
 * Holds a control's value between its limits and tells the listener and the frame about user
 * changes. The click, wheel and arrow-key helpers change the value inside a beginEdit/endEdit
 * pair, which brackets the listener's valueChanged. Dirtiness comes from comparing value with
 * oldValue as well as from the view flag, so a plain setValue can make a control dirty. A frame or
 * a listener may be absent, and each is tested before use.
 */
#include "gui/CControl.h"

#include "gui/CFrame.h"

#include <cstring>

namespace VSTGUI {

CControl::CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag)
{
    // Only the view flag is cleared: value starts at 0 and oldValue at 1, so isDirty still answers
    // true for a new control.
    setBackground(background);
    bDirty = false;
}

// The editing count is left out, so a copy made during a gesture starts outside it.
CControl::CControl(const CControl& other)
    : CView(other), listener(other.listener), tag(other.tag), value(other.value), oldValue(other.oldValue),
      defaultValue(other.defaultValue), vmin(other.vmin), vmax(other.vmax), wheelInc(other.wheelInc),
      backOffset(other.backOffset)
{}

CControl::~CControl() = default;

bool CControl::isDirty() const { return oldValue != value || CView::isDirty(); }

// The forced old value must differ from value: 0.3 gets -1, while -1 itself gets 0.
void CControl::setDirty(const bool val)
{
    CView::setDirty(val);
    if (val)
        oldValue = value != -1.0f ? -1.0f : 0.0f;
    else
        oldValue = value;
}

void CControl::valueChanged()
{
    if (listener)
        listener->valueChanged(this);
}

void CControl::beginEdit()
{
    ++editing;
    if (listener)
        listener->controlBeginEdit(this);
    if (CFrame* frame = getFrame())
        frame->beginEdit(tag);
}

// Mirrors beginEdit in reverse, frame first, so the listener's begin and end enclose the frame's.
void CControl::endEdit()
{
    if (editing > 0)
        --editing;
    if (CFrame* frame = getFrame())
        frame->endEdit(tag);
    if (listener)
        listener->controlEndEdit(this);
}

bool CControl::bounceValue()
{
    if (value > vmax) {
        value = vmax;
        return true;
    }
    if (value < vmin) {
        value = vmin;
        return true;
    }
    return false;
}

// The match is exact: a further modifier such as Shift makes it fail.
bool CControl::checkDefaultValue(long button)
{
    if (button != (kControl | kLButton))
        return false;
    beginEdit();
    // The value, not the dirty mark, tells: a click that gives the keyboard
    // focus marks the control dirty too.
    const float before = value;
    setValue(getDefaultValue());
    if (value != before && listener)
        listener->valueChanged(this);
    endEdit();
    return true;
}

bool CControl::clickTakenBeforeDrag(long buttons)
{
    if (checkDefaultValue(buttons))
        return true;
    return listener && (buttons & (kRButton | kShift | kControl | kAlt | kApple)) &&
           listener->controlModifierClicked(this, buttons) != 0;
}

// With increment 0.1 and range 0 to 1, one step from 0.95 gives 1.05, clamped to 1. Another step
// answers false, yet the listener still gets the begin and end calls.
bool CControl::stepValue(float steps)
{
    const float before = value;
    beginEdit();
    value += steps * wheelInc * (vmax - vmin);
    bounceValue();
    if (value != before) {
        valueChanged();
        // Marked after the listener has run, so the mark holds even if the listener cleared it.
        setDirty();
    }
    endEdit();
    return value != before;
}

bool CControl::stepByWheel(float distance, long buttons, float zoom)
{
    if (!bMouseEnabled)
        return false;
    stepValue((buttons & kShift) ? distance / zoom : distance);
    return true;
}

float CControl::arrowKeySteps(const VstKeyCode& keyCode, float zoom)
{
    float steps = 0.0f;
    switch (keyCode.virt) {
    case vst::VKEY_UP:
    case vst::VKEY_RIGHT:
        steps = 1.0f;
        break;
    case vst::VKEY_DOWN:
    case vst::VKEY_LEFT:
        steps = -1.0f;
        break;
    default:
        return 0.0f;
    }
    return (keyCode.modifier & vst::MODIFIER_SHIFT) ? steps / zoom : steps;
}

// A step of 0 stands for "not an arrow key" here.
long CControl::stepByArrowKey(const VstKeyCode& keyCode, float zoom)
{
    const float steps = arrowKeySteps(keyCode, zoom);
    if (steps == 0.0f)
        return -1;
    stepValue(steps);
    return 1;
}

void CControl::doIdleStuff()
{
    if (CFrame* frame = getFrame())
        frame->doIdleStuff();
}

bool CControl::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CControl") == 0) || CView::isTypeOf(s);
}

} // namespace VSTGUI
