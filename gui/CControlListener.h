// Receives a control's user changes and edit gestures.
#pragma once

namespace VSTGUI {

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    // The user changed the control's value.
    virtual void valueChanged(CControl* pControl) = 0;
    // A click with modifiers the control does not use; nonzero when taken.
    virtual long controlModifierClicked(CControl* pControl, long button) { return 0; }
    virtual void controlBeginEdit(CControl* pControl) {}
    virtual void controlEndEdit(CControl* pControl) {}
};

} // namespace VSTGUI
