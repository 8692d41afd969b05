// A view with a value: value, min, max, default and old value (floats), a tag
// and a listener.
//
// Dirty test: a control is dirty when its value differs from its old value or
// its view flag is set. setDirty(true) forces that (old value moved away from
// the value); setDirty(false) makes the old value the value.
//
// Edit gestures: beginEdit()/endEdit() tell the listener (controlBeginEdit /
// controlEndEdit) and then the frame's beginEdit/endEdit with the tag, which
// reach the editor and, for AEffGUIEditor, the host's audioMasterBeginEdit /
// audioMasterEndEdit.
#pragma once

#include "gui/CControlListener.h"
#include "gui/CView.h"

namespace VSTGUI {

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0,
             CBitmap* pBackground = nullptr);
    CControl(const CControl& other);
    ~CControl() override;

    // Not clamped; controls clamp with bounceValue where they need to.
    virtual void setValue(float val) { value = val; }
    virtual float getValue() const { return value; }
    virtual void setMin(float val) { vmin = val; }
    virtual float getMin() const { return vmin; }
    virtual void setMax(float val) { vmax = val; }
    virtual float getMax() const { return vmax; }
    virtual void setOldValue(float val) { oldValue = val; }
    virtual float getOldValue() const { return oldValue; }
    virtual void setDefaultValue(float val) { defaultValue = val; }
    virtual float getDefaultValue() const { return defaultValue; }

    virtual void setTag(long val) { tag = val; }
    virtual long getTag() const { return tag; }

    bool isDirty() const override;
    void setDirty(const bool val = true) override;

    virtual void setListener(CControlListener* l) { listener = l; }
    virtual CControlListener* getListener() const { return listener; }
    // Tells the listener valueChanged(this).
    virtual void valueChanged();

    virtual void beginEdit();
    virtual void endEdit();
    // Inside a beginEdit/endEdit pair.
    bool isEditing() const { return editing > 0; }

    // Clamps value into [min, max]; true when it had to.
    virtual bool bounceValue();
    // With exactly the left button and the Control key held: the value becomes
    // the default, the listener is told (inside an edit gesture) and the
    // answer is true. Otherwise false.
    virtual bool checkDefaultValue(long button);

    // Value step of one wheel notch, for controls that take the wheel.
    virtual void setWheelInc(float val) { wheelInc = val; }
    virtual float getWheelInc() const { return wheelInc; }

    // Point of the background bitmap drawn at the control's top-left corner
    // (a control drawing a part of the window's background under itself).
    virtual void setBackOffset(const CPoint& offset) { backOffset = offset; }
    virtual const CPoint& getBackOffset() const { return backOffset; }
    virtual void copyBackOffset() { backOffset = size.getTopLeft(); }

    // Called during long gestures; the frame forwards it to the editor.
    virtual void doIdleStuff();

    bool isTypeOf(const char* s) const override;

protected:
    // Mouse-down checks of the dragging controls, before a drag starts: Control
    // plus left click sets the default value (checkDefaultValue), and other
    // clicks with a modifier or the right button are offered to the listener's
    // controlModifierClicked. True when either took the click.
    bool clickTakenBeforeDrag(long buttons);
    // Moves the value by steps wheel increments of the range, clamped, as one
    // edit; true when it moved.
    bool stepValue(float steps);
    // onWheel and onKeyDown of the stepping controls: wheel notches, or the
    // arrow keys (up and right one step up, down and left one step down), as
    // stepValue, zoom times finer with Shift. stepByWheel answers false when
    // the mouse is disabled; stepByArrowKey answers 1 for an arrow key, -1 for
    // any other key.
    bool stepByWheel(float distance, long buttons, float zoom);
    long stepByArrowKey(const VstKeyCode& keyCode, float zoom);
    // The steps of an arrow key: 1 up and right, -1 down and left, 0 for
    // any other key; with Shift divided by zoom.
    static float arrowKeySteps(const VstKeyCode& keyCode, float zoom);

    CControlListener* listener = nullptr;
    long tag = 0;
    float value = 0.0f;
    float oldValue = 1.0f;
    float defaultValue = 0.5f;
    float vmin = 0.0f;
    float vmax = 1.0f;
    float wheelInc = 0.1f;
    CPoint backOffset;
    int editing = 0;
};

} // namespace VSTGUI
