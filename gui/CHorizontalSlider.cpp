/*
 * Fixes the orientation of a CSlider as horizontal: both constructors pass the style through one
 * helper and leave the rest to the base class.
 */
#include "gui/CHorizontalSlider.h"

#include <cstring>

namespace VSTGUI {

namespace {
// Clears kVertical before setting kHorizontal, so a style that asks for both still ends up
// horizontal; the other bits pass through unchanged.
long horizontalStyle(long style) { return (style & ~kVertical) | kHorizontal; }
} // namespace

CHorizontalSlider::CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos,
                                     long iMaxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                                     const long style)
    : CSlider(size, listener, tag, iMinPos, iMaxPos, handle, background, offset, horizontalStyle(style))
{}

CHorizontalSlider::CHorizontalSlider(const CRect& rect, CControlListener* listener, long tag,
                                     const CPoint& offsetHandle, long rangeHandle, CBitmap* handle,
                                     CBitmap* background, const CPoint& offset, const long style)
    : CSlider(rect, listener, tag, offsetHandle, rangeHandle, handle, background, offset,
              horizontalStyle(style))
{}

bool CHorizontalSlider::isTypeOf(const char* s) const
{
    // The null test comes first because strcmp must not get a null pointer.
    return (s && std::strcmp(s, "CHorizontalSlider") == 0) || CSlider::isTypeOf(s);
}

} // namespace VSTGUI
