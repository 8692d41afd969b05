// A rotary knob: a background bitmap (or a drawn face) with a handle, a line
// in two colours or a handle bitmap, at the angle of the value.
//
// Angles are in radians in the mathematical sense (0 at 3 o'clock, counter-
// clockwise positive). The pointer runs from startAngle (default 5/4 pi, the
// lower left) over rangeAngle (default -3/2 pi, clockwise) to the lower right;
// the value follows as value = aCoef * angle + bCoef.
//
// Dragging follows the frame's knob mode: circular (the value jumps to the
// angle under the pointer), relative circular (the value turns by the angle the
// pointer turns) or linear (200 pixels right or up sweep the range; Shift
// makes it zoomFactor times finer). The Alt key swaps linear and circular.
// Control plus left click sets the default value. A click with a modifier or
// the right button is offered to the listener's controlModifierClicked first;
// when it takes it, nothing else happens. A double click sets the default
// value. The wheel over the knob and the arrow keys (up and right up, down
// and left down; while the knob has the keyboard focus) step by the wheel
// increment (Shift: zoomFactor times finer); Escape gives the focus back.
// Every gesture (each wheel notch and each key) is an edit (beginEdit /
// endEdit) and every change tells the listener.
#pragma once

#include "gui/CControl.h"

namespace VSTGUI {

class CKnob : public CControl {
public:
    // offset: point of the background bitmap drawn at the knob's top-left corner.
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
          const CPoint& offset = CPoint(0, 0));
    CKnob(const CKnob& other);
    ~CKnob() override;

    void draw(CDrawContext* pContext) override;
    virtual void drawHandle(CDrawContext* pContext);

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    using CControl::onWheel;
    long onKeyDown(VstKeyCode& keyCode) override;
    // The focus frame follows the keyboard focus.
    void takeFocus() override { setDirty(); }
    void looseFocus() override { setDirty(); }

    // Angles in radians; both recompute the coefficients.
    virtual void setStartAngle(float val);
    virtual float getStartAngle() const { return startAngle; }
    virtual void setRangeAngle(float val);
    virtual float getRangeAngle() const { return rangeAngle; }

    // Handle end point for the current value, relative to the knob's top-left
    // corner, and the value at a point so given.
    virtual void valueToPoint(CPoint& point) const;
    virtual float valueFromPoint(CPoint& point) const;

    // Distance of the handle's end from the knob's rim, pixels.
    virtual void setInsetValue(long val)
    {
        inset = val;
        setDirty();
    }
    virtual long getInsetValue() const { return inset; }
    virtual void setColorHandle(CColor color)
    {
        colorHandle = color;
        setDirty();
    }
    virtual CColor getColorHandle() const { return colorHandle; }
    virtual void setColorShadowHandle(CColor color)
    {
        colorShadowHandle = color;
        setDirty();
    }
    virtual CColor getColorShadowHandle() const { return colorShadowHandle; }
    // The knob remembers the bitmap and forgets the old one.
    virtual void setHandleBitmap(CBitmap* bitmap);
    virtual CBitmap* getHandleBitmap() const { return pHandle; }

    // How much finer a Shift drag or Shift wheel is (>= 1).
    virtual void setZoomFactor(float val) { zoomFactor = val < 1.0f ? 1.0f : val; }
    virtual float getZoomFactor() const { return zoomFactor; }

    void setMin(float val) override;
    void setMax(float val) override;
    void setViewSize(const CRect& rect, bool invalid = true) override;

    bool isTypeOf(const char* s) const override;
    CView* newCopy() const override { return new CKnob(*this); }

protected:
    // The coefficients from the range and the angles, and the radius from the size.
    void compute();
    // A left double click: the default value, as one edit; true when taken.
    bool resetOnDoubleClick(long buttons);
    // A frame round the knob while it has the keyboard focus.
    void drawFocusFrame(CDrawContext* pContext);

    CPoint offset;
    CColor colorHandle = {255, 255, 255, 255};
    CColor colorShadowHandle = {0, 0, 0, 110};
    CBitmap* pHandle = nullptr;
    long inset = 3;
    float startAngle;
    float rangeAngle;
    float halfAngle = 0.0f; // half the gap between the ends, radians
    float aCoef = 0.0f;
    float bCoef = 0.0f;
    float radius = 0.0f;
    float zoomFactor = 10.0f;

private:
    enum class Drag { Idle, Circular, RelativeCircular, Linear };

    CPoint firstPoint;
    CPoint lastPoint;
    float startValue = 0.0f; // circular: the value at the last point
    float entryValue = 0.0f; // linear: the value where the current range began
    float range = 200.0f;    // linear: pixels for the whole range
    long oldButton = 0;
    Drag drag = Drag::Idle;
};

} // namespace VSTGUI
