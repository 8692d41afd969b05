// A knob whose pointer follows a logarithmic warp of its value, so that it
// moves faster near the minimum:
//   position = log_B((v - vmin) / scale + B^vmin),
//   v        = (B^position - B^vmin) * scale + vmin,
// with scale = (vmax - vmin) / (B^vmax - B^vmin); both ends map onto
// themselves. The kit knob's value holds the position; the value accessors
// convert, so the listener reads and writes plain values.
//
// Mouse: Control plus left click puts the default value back without an edit
// gesture, a double click puts it back as one; a drag is linear (200 pixels right or up sweep the range, Shift
// zoomFactor times finer) or circular by the frame's knob mode, the Alt key
// swapping the two. The wheel and the arrow keys step the position (the
// pointer's scale), as the kit knob steps its value.
//
// Editor thread only.
#pragma once

#include "gui/CKnob.h"

class CLogKnob : public VSTGUI::CKnob {
public:
    // base <= 1 becomes 2.
    CLogKnob(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag,
             VSTGUI::CBitmap* background, VSTGUI::CBitmap* handle, const VSTGUI::CPoint& offset, float base);
    CLogKnob(const CLogKnob& other);
    ~CLogKnob() override;

    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const long& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const long& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* s) const override;
    VSTGUI::CView* newCopy() const override;

    // Clamp v to [vmin, vmax] and store its position.
    void setValue(float v) override;
    float getValue() const override;
    // Store the end and recompute the warp; the stored position stays.
    void setMin(float v) override;
    void setMax(float v) override;
    void setOldValue(float v) override;
    float getOldValue() const override;
    void setDefaultValue(float v) override;
    float getDefaultValue() const override;

    // New base (<= 1: 2), keeping the value and the default value.
    virtual void setBase(float b);
    virtual float valueToPosition(float v) const;
    virtual float positionToValue(float p) const;

    float getBase() const { return base; }
    // The stored position (what the pointer shows).
    float getPosition() const { return value; }

protected:
    // invLogBase, scale, invScale and offset from base, vmin and vmax.
    void computeWarp();

    VSTGUI::CPoint lastPoint;  // pointer at the previous event of a drag
    VSTGUI::CPoint firstPoint; // pointer at mouse-down
    float base = 2.0f;
    float invLogBase = 0.0f; // 1 / log10(base)
    float scale = 1.0f;      // (vmax - vmin) / (base^vmax - base^vmin)
    float invScale = 1.0f;
    float offset = 1.0f; // base^vmin (hides the knob's bitmap offset, not used here)
};
