// A slider moving across; kLeft: minimum at the left (default), kRight:
// minimum at the right.
#pragma once

#include "gui/CSlider.h"

namespace VSTGUI {

class CHorizontalSlider : public CSlider {
public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos, long iMaxPos,
                      CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                      const long style = kLeft);
    CHorizontalSlider(const CRect& rect, CControlListener* listener, long tag, const CPoint& offsetHandle,
                      long rangeHandle, CBitmap* handle, CBitmap* background,
                      const CPoint& offset = CPoint(0, 0), const long style = kLeft);
    CHorizontalSlider(const CHorizontalSlider& other) = default;

    bool isTypeOf(const char* s) const override;
    CView* newCopy() const override { return new CHorizontalSlider(*this); }
};

} // namespace VSTGUI
