// A slider moving up and down; kBottom: minimum at the bottom (default),
// kTop: minimum at the top.
#pragma once

#include "gui/CSlider.h"

namespace VSTGUI {

class CVerticalSlider : public CSlider {
public:
    CVerticalSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos, long iMaxPos,
                    CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                    const long style = kBottom);
    CVerticalSlider(const CRect& rect, CControlListener* listener, long tag, const CPoint& offsetHandle,
                    long rangeHandle, CBitmap* handle, CBitmap* background,
                    const CPoint& offset = CPoint(0, 0), const long style = kBottom);
    CVerticalSlider(const CVerticalSlider& other) = default;

    bool isTypeOf(const char* s) const override;
    CView* newCopy() const override { return new CVerticalSlider(*this); }
};

} // namespace VSTGUI
