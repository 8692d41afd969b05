/*
 * Fixes the direction of a general slider to vertical by adjusting the style before CSlider's
 * constructor receives it; both constructors go through the same helper.
 */
#include "gui/CVerticalSlider.h"

#include <cstring>

namespace VSTGUI {

namespace {
// Clearing the horizontal bit first means a caller's kHorizontal cannot survive beside kVertical;
// the other style bits pass through.
long verticalStyle(long style) { return (style & ~kHorizontal) | kVertical; }
} // namespace

CVerticalSlider::CVerticalSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos,
                                 long iMaxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                                 const long style)
    : CSlider(size, listener, tag, iMinPos, iMaxPos, handle, background, offset, verticalStyle(style))
{}

CVerticalSlider::CVerticalSlider(const CRect& rect, CControlListener* listener, long tag,
                                 const CPoint& offsetHandle, long rangeHandle, CBitmap* handle,
                                 CBitmap* background, const CPoint& offset, const long style)
    : CSlider(rect, listener, tag, offsetHandle, rangeHandle, handle, background, offset,
              verticalStyle(style))
{}

bool CVerticalSlider::isTypeOf(const char* s) const
{
    // Base class names match too, and a null name is never compared here.
    return (s && std::strcmp(s, "CVerticalSlider") == 0) || CSlider::isTypeOf(s);
}

} // namespace VSTGUI
