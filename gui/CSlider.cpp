/*
 * Maps a value to a handle position along one axis and back, and draws and drags the handle by
 * that mapping. offsetHandle, rangeHandle and the handle size hold the geometry, and
 * computeHandleSize has to run again after a change to the handle, its offset or the style.
 * Drawing and the press test both use getHandleRect. A drag runs from onMouseDown through
 * onMouseMoved to onMouseUp, sharing dragging, grab, oldButtons and the fine-drag start, with
 * beginEdit at its start and endEdit at its end.
 */
#include "gui/CSlider.h"

#include "gui/FlatDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VSTGUI {

namespace {
constexpr CCoord kMinDrawnHandle = 10; // pixels along the axis of a handle without bitmap
} // namespace

CSlider::CSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos, long iMaxPos,
                 CBitmap* handle, CBitmap* background, const CPoint& offset, const long style)
    : CControl(size, listener, tag, background), offset(offset), pHandle(handle), style(style)
{
    if (pHandle)
        pHandle->remember();
    rangeHandle = static_cast<CCoord>(iMaxPos - iMinPos);
    // The positions come in the parent's coordinates and are stored relative to the slider: with
    // size.left 20 and iMinPos 25 the offset is 5. This has to precede computeHandleSize, which
    // reads the offset along the axis.
    if (horizontal())
        offsetHandle.h = static_cast<CCoord>(iMinPos) - size.left;
    else
        offsetHandle.v = static_cast<CCoord>(iMinPos) - size.top;
    computeHandleSize();
    // Across the axis the handle is centred, which needs the size just computed. A drawn handle
    // fills the slider's cross size, so its offset here is 0.
    if (horizontal())
        offsetHandle.v = (size.height() - heightControl) / 2;
    else
        offsetHandle.h = (size.width() - widthControl) / 2;
}

CSlider::CSlider(const CRect& rect, CControlListener* listener, long tag, const CPoint& offsetHandle,
                 long rangeHandle, CBitmap* handle, CBitmap* background, const CPoint& offset,
                 const long style)
    : CControl(rect, listener, tag, background), offset(offset), offsetHandle(offsetHandle), pHandle(handle),
      style(style), rangeHandle(static_cast<CCoord>(rangeHandle))
{
    if (pHandle)
        pHandle->remember();
    computeHandleSize();
}

// The copy shares the handle bitmap and takes a reference of its own, since each slider's
// destructor forgets one. A drag in progress is not copied.
CSlider::CSlider(const CSlider& other)
    : CControl(other), offset(other.offset), offsetHandle(other.offsetHandle), pHandle(other.pHandle),
      style(other.style), rangeHandle(other.rangeHandle), widthControl(other.widthControl),
      heightControl(other.heightControl), zoomFactor(other.zoomFactor),
      bDrawTransparentEnabled(other.bDrawTransparentEnabled), bFreeClick(other.bFreeClick)
{
    if (pHandle)
        pHandle->remember();
}

CSlider::~CSlider()
{
    if (pHandle)
        pHandle->forget();
}

void CSlider::computeHandleSize()
{
    if (rangeHandle < 0)
        rangeHandle = 0;
    // A bitmap handle takes the bitmap's size and the travel stays as given, so the caller picks a
    // travel that keeps the bitmap inside.
    if (pHandle) {
        widthControl = pHandle->getWidth();
        heightControl = pHandle->getHeight();
        return;
    }
    // Drawn handle: what the travel leaves of the slider, at least a grip's
    // size; the travel shrinks when the grip would run off the end.
    const CCoord extent = horizontal() ? size.width() : size.height();
    const CCoord start = horizontal() ? offsetHandle.h : offsetHandle.v;
    // For a slider 100 wide with start 0, a travel of 80 leaves a grip of 20. A travel of 95 would
    // leave 5, so the grip becomes 10 and the next line cuts the travel to 90.
    const CCoord grip = std::max(kMinDrawnHandle, extent - start - rangeHandle);
    rangeHandle = std::max<CCoord>(0, std::min(rangeHandle, extent - start - grip));
    if (horizontal()) {
        widthControl = grip;
        heightControl = size.height();
    } else {
        widthControl = size.width();
        heightControl = grip;
    }
}

void CSlider::setHandle(CBitmap* handle)
{
    // Setting the same bitmap again changes no reference count and does not mark the slider dirty.
    if (handle == pHandle)
        return;
    if (handle)
        handle->remember();
    if (pHandle)
        pHandle->forget();
    pHandle = handle;
    computeHandleSize();
    setDirty();
}

void CSlider::setOffsetHandle(const CPoint& val)
{
    offsetHandle = val;
    computeHandleSize();
    setDirty();
}

void CSlider::setStyle(long val)
{
    style = val;
    computeHandleSize();
    setDirty();
}

// Position 0 is the left or top end, whatever the style. A vertical slider has its minimum at the
// bottom unless kTop is set, so a quarter of the value range gives position 0.75, or 0.25 with
// kTop. An empty value range counts as the minimum instead of dividing by zero.
float CSlider::positionOfValue(float v) const
{
    float norm = vmax != vmin ? (v - vmin) / (vmax - vmin) : 0.0f;
    norm = std::clamp(norm, 0.0f, 1.0f);
    if (horizontal())
        return (style & kRight) ? 1.0f - norm : norm;
    return (style & kTop) ? norm : 1.0f - norm;
}

// Inverse of positionOfValue. Clamping first makes a drag past either end stop at the limit. With
// values 0 to 10 and the minimum at the bottom, position 0.25 gives 7.5.
float CSlider::valueOfPosition(float position) const
{
    position = std::clamp(position, 0.0f, 1.0f);
    float norm;
    if (horizontal())
        norm = (style & kRight) ? 1.0f - position : position;
    else
        norm = (style & kTop) ? position : 1.0f - position;
    return vmin + norm * (vmax - vmin);
}

CRect CSlider::getHandleRect() const
{
    // Rounded to a whole pixel: position 0.25 of a travel of 90 is 22.5, which becomes 23.
    const auto travel = static_cast<CCoord>(std::lround(positionOfValue(value) * rangeHandle));
    CRect r(size.left + offsetHandle.h, size.top + offsetHandle.v, 0, 0);
    if (horizontal())
        r.left += travel;
    else
        r.top += travel;
    r.setWidth(widthControl);
    r.setHeight(heightControl);
    return r;
}

void CSlider::draw(CDrawContext* pContext)
{
    const CRect handle = getHandleRect();
    if (pBackground) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(pContext, size, offset);
        else
            pBackground->draw(pContext, size, offset);
    } else {
        // A groove along the travel, lit from the minimum to the handle.
        const bool h = horizontal();
        const CCoord thickness = std::max<CCoord>(4, (h ? size.height() : size.width()) / 5);
        CRect groove;
        if (h) {
            const CCoord cy = size.top + size.height() / 2;
            // The groove runs from the handle's centre at one end of the travel to its centre at
            // the other, so the lit part always ends under the middle of the handle.
            groove = CRect(size.left + offsetHandle.h + widthControl / 2, cy - thickness / 2,
                           size.left + offsetHandle.h + rangeHandle + widthControl / 2,
                           cy - thickness / 2 + thickness);
        } else {
            const CCoord cx = size.left + size.width() / 2;
            groove = CRect(cx - thickness / 2, size.top + offsetHandle.v + heightControl / 2,
                           cx - thickness / 2 + thickness,
                           size.top + offsetHandle.v + rangeHandle + heightControl / 2);
        }
        flat::fillRoundRect(pContext, groove, thickness / 2.0, flat::kTrack);
        CRect lit(groove);
        const CPoint centre = handle.getCenter();
        if (h) {
            // The lit part keeps the edge where the minimum lies and moves the opposite one to the
            // handle's centre.
            if (style & kRight)
                lit.left = centre.h;
            else
                lit.right = centre.h;
        } else {
            if (style & kTop)
                lit.bottom = centre.v;
            else
                lit.top = centre.v;
        }
        flat::fillRoundRect(pContext, lit, thickness / 2.0, flat::kAccent);
    }

    if (pHandle) {
        if (bDrawTransparentEnabled)
            pHandle->drawTransparent(pContext, handle);
        else
            pHandle->draw(pContext, handle);
    } else {
        CRect grip(handle);
        // Keeps the grip at about 22 pixels across the axis: a height of 30 is inset by 4 on both
        // sides, while a height of 16 is left as it is.
        if (horizontal())
            grip.inset(0, std::max<CCoord>(0, (grip.height() - 22) / 2));
        else
            grip.inset(std::max<CCoord>(0, (grip.width() - 22) / 2), 0);
        flat::fillRoundRect(pContext, grip, 3.0, flat::shaded(flat::kFace, dragging ? 0.15f : 0.0f));
        flat::strokeRoundRect(pContext, grip, 3.0, 1.0, flat::kOutline);
        // A line across the grip marks the value.
        const CPoint c = grip.getCenter();
        if (horizontal())
            flat::strokeLine(pContext, c.h + 0.5, grip.top + 4, c.h + 0.5, grip.bottom - 4, 2.0, flat::kText);
        else
            flat::strokeLine(pContext, grip.left + 4, c.v + 0.5, grip.right - 4, c.v + 0.5, 2.0, flat::kText);
    }
    setDirty(false);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const long& buttons)
{
    if (!bMouseEnabled)
        return kMouseEventNotHandled;
    // Asked before the left-button test, so that clicks with other buttons get here too.
    if (clickTakenBeforeDrag(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;

    const CRect handle = getHandleRect();
    const CCoord a = horizontal() ? where.h : where.v;
    const CCoord start = horizontal() ? handle.left : handle.top;
    const CCoord extent = horizontal() ? widthControl : heightControl;
    // grab is the distance from the handle's start to the pointer. With a handle from 40 to 60, a
    // press at 45 gives 5. A press at 60 is already outside, and free click then uses 10, which
    // puts the handle's start at 50.
    if (a >= start && a < start + extent)
        grab = a - start;
    else if (bFreeClick)
        grab = extent / 2;
    else
        return kMouseEventNotHandled;

    dragging = true;
    // Remembered so that the first onMouseMoved sees a change of Shift only if there was one.
    oldButtons = buttons;
    fineStart = a;
    fineStartValue = value;
    beginEdit();
    // Shift starts a fine drag from the current value; otherwise the handle
    // goes to the pointer at once.
    if (!(buttons & kShift))
        onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint& where, const long& buttons)
{
    if (!dragging)
        return kMouseEventNotHandled;
    dragging = false;
    // The drawn grip is shaded while dragging, so it needs a redraw once released.
    setDirty();
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const long& buttons)
{
    if (!dragging)
        return kMouseEventNotHandled;
    // A move without the left button leaves the value alone; the drag stays open until onMouseUp.
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    const CCoord a = horizontal() ? where.h : where.v;
    const bool fine = (buttons & kShift) != 0;
    if (fine != ((oldButtons & kShift) != 0)) {
        // Shift pressed or released mid-drag: go on from here.
        fineStart = a;
        fineStartValue = value;
        const CRect handle = getHandleRect();
        // During a fine drag the pointer runs ahead of the handle. Measuring grab anew from the
        // handle's present place keeps it from jumping when Shift is released.
        grab = a - (horizontal() ? handle.left : handle.top);
    }
    oldButtons = buttons;

    const float before = value;
    if (fine) {
        if (rangeHandle > 0) {
            // With a travel of 100 and a zoom factor of 10, moving 20 pixels changes the position
            // by 0.02, which is 2 pixels of handle travel. The distance counts from fineStart, not
            // from the last move, so rounding does not add up.
            const float dp = static_cast<float>(a - fineStart) / rangeHandle / zoomFactor;
            const float p = positionOfValue(fineStartValue) + dp;
            value = valueOfPosition(p);
        }
    } else {
        const CCoord origin = horizontal() ? size.left + offsetHandle.h : size.top + offsetHandle.v;
        // With origin 10, grab 5 and a travel of 100, a pointer at 65 gives 0.5. A travel of 0
        // gives the low end instead of a division by zero.
        const float p = rangeHandle > 0 ? static_cast<float>(a - grab - origin) / rangeHandle : 0.0f;
        value = valueOfPosition(p);
    }
    bounceValue();
    // Compared after bounceValue, so a move that ends on the same value, such as one beyond the
    // end of the travel, tells the listener nothing.
    if (value != before) {
        valueChanged();
        setDirty();
    }
    return kMouseEventHandled;
}

bool CSlider::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    return stepByWheel(distance, buttons, zoomFactor);
}

long CSlider::onKeyDown(VstKeyCode& keyCode) { return stepByArrowKey(keyCode, zoomFactor); }

bool CSlider::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CSlider") == 0) || CControl::isTypeOf(s);
}

} // namespace VSTGUI
