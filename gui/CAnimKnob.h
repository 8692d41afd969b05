// A knob drawn as one of a vertical strip of sub-images: the value picks the
// image (the first at the minimum, the last at the maximum; reversed with
// setInverseBitmap). Mouse, wheel and keys as CKnob.
#pragma once

#include "gui/CKnob.h"

namespace VSTGUI {

class CAnimKnob : public CKnob {
public:
    // Sub-images of the control's height; their count from the bitmap's height.
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));
    CAnimKnob(const CAnimKnob& other) = default;
    ~CAnimKnob() override = default;

    void draw(CDrawContext* pContext) override;

    virtual void setInverseBitmap(bool val)
    {
        bInverseBitmap = val;
        setDirty();
    }
    virtual bool getInverseBitmap() const { return bInverseBitmap; }
    virtual void setNumSubPixmaps(long count)
    {
        subPixmaps = count;
        setDirty();
    }
    virtual long getNumSubPixmaps() const { return subPixmaps; }
    virtual void setHeightOfOneImage(CCoord height)
    {
        heightOfOneImage = height;
        setDirty();
    }
    virtual CCoord getHeightOfOneImage() const { return heightOfOneImage; }

    // Top of the sub-image for the current value within the bitmap, pixels.
    CCoord subImageOffset() const;

    bool isTypeOf(const char* s) const override;
    CView* newCopy() const override { return new CAnimKnob(*this); }

protected:
    long subPixmaps = 0;
    CCoord heightOfOneImage = 0;
    bool bInverseBitmap = false;
};

} // namespace VSTGUI
