// A level meter of nbLed steps: the on bitmap shows the lit part, the off
// bitmap the rest (both the size of the control; without bitmaps flat LED
// segments are drawn, green, then yellow, then red). kHorizontal grows from
// the left, kVertical from the bottom. The shown level falls by at most the
// decrease step per draw; it rises at once.
//
// Quantisation: with the level v in 0 .. 1 and an extent E (bitmap width or
// height), the lit part is trunc(round(v * nbLed) / nbLed * E) pixels.
#pragma once

#include "gui/CControl.h"
#include "gui/CControlStyles.h"

namespace VSTGUI {

class CVuMeter : public CControl {
public:
    CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, long nbLed,
             const long style = kVertical);
    CVuMeter(const CVuMeter& other);
    ~CVuMeter() override;

    void draw(CDrawContext* pContext) override;

    // The meter remembers the bitmap and forgets the old one.
    virtual void setOnBitmap(CBitmap* bitmap);
    virtual CBitmap* getOnBitmap() const { return onBitmap; }
    virtual void setOffBitmap(CBitmap* bitmap);
    virtual CBitmap* getOffBitmap() const { return offBitmap; }
    virtual void setNbLed(long val)
    {
        nbLed = val;
        setDirty();
    }
    virtual long getNbLed() const { return nbLed; }
    // Largest fall of the shown level per draw, as a fraction of the range.
    virtual void setDecreaseStepValue(float val) { decreaseValue = val; }
    virtual float getDecreaseStepValue() const { return decreaseValue; }
    virtual long getStyle() const { return style; }
    virtual void setStyle(long val)
    {
        style = val;
        setDirty();
    }

    // LEDs lit for a level v (0 .. 1 of the range); the level last shown.
    long litLeds(float v) const;
    float getShownValue() const { return shownValue; }

    bool isTypeOf(const char* s) const override;
    CView* newCopy() const override { return new CVuMeter(*this); }

protected:
    CBitmap* onBitmap = nullptr;
    CBitmap* offBitmap = nullptr;
    long nbLed;
    long style;
    float decreaseValue = 0.1f;
    float shownValue = 0.0f; // the level drawn last, in value units
    CRect rectOn;
    CRect rectOff;
};

} // namespace VSTGUI
