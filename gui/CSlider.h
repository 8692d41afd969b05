// A slider: a handle (bitmap, or a drawn one) moving over a background along
// one axis. The style says the axis (kHorizontal, kVertical) and where the
// minimum lies (kLeft or kRight, kTop or kBottom; CControlStyles.h).
//
// The handle's top-left corner travels from offsetHandle (relative to the
// slider's top-left corner) over rangeHandle pixels. Without a handle bitmap
// a grip is drawn in what the travel leaves (at least 10 pixels; the travel
// shrinks to keep it inside). With free click (the
// default) a press anywhere centres the handle under the pointer and drags it
// from there; without, only a press on the handle drags it. Shift drags, the
// wheel and the arrow keys step finer by the zoom factor. Control plus left
// click sets the default value; a click with a modifier or the right button
// goes to the listener's controlModifierClicked first. Every gesture is an
// edit (beginEdit / endEdit) and every change tells the listener.
#pragma once

#include "gui/CControl.h"
#include "gui/CControlStyles.h"

namespace VSTGUI {

class CSlider : public CControl {
public:
    // iMinPos, iMaxPos: the handle's lowest and highest position (x of its
    // left edge, or y of its top edge) in the parent's coordinates.
    CSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos, long iMaxPos,
            CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
            const long style = kLeft | kHorizontal);
    // offsetHandle: the handle's lowest position relative to the slider.
    CSlider(const CRect& rect, CControlListener* listener, long tag, const CPoint& offsetHandle,
            long rangeHandle, CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
            const long style = kLeft | kHorizontal);
    CSlider(const CSlider& other);
    ~CSlider() override;

    void draw(CDrawContext* pContext) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    using CControl::onWheel;
    long onKeyDown(VstKeyCode& keyCode) override;

    virtual void setDrawTransparentHandle(bool val)
    {
        bDrawTransparentEnabled = val;
        setDirty();
    }
    virtual bool getDrawTransparentHandle() const { return bDrawTransparentEnabled; }
    virtual void setFreeClick(bool val) { bFreeClick = val; }
    virtual bool getFreeClick() const { return bFreeClick; }
    virtual void setOffsetHandle(const CPoint& val);
    virtual CPoint getOffsetHandle() const { return offsetHandle; }
    virtual void setOffset(const CPoint& val)
    {
        offset = val;
        setDirty();
    }
    virtual CPoint getOffset() const { return offset; }
    // The slider remembers the bitmap and forgets the old one.
    virtual void setHandle(CBitmap* handle);
    virtual CBitmap* getHandle() const { return pHandle; }
    virtual void setZoomFactor(float val) { zoomFactor = val < 1.0f ? 1.0f : val; }
    virtual float getZoomFactor() const { return zoomFactor; }
    virtual void setStyle(long val);
    virtual long getStyle() const { return style; }

    // The handle's rectangle for the current value, in the parent's coordinates.
    CRect getHandleRect() const;

    bool isTypeOf(const char* s) const override;
    CView* newCopy() const override { return new CSlider(*this); }

protected:
    bool horizontal() const { return (style & kVertical) == 0; }
    // 0 .. 1 along the axis from the lowest position, for the value.
    float positionOfValue(float v) const;
    float valueOfPosition(float position) const;
    void computeHandleSize();

    CPoint offset; // background bitmap point at the slider's top-left corner
    CPoint offsetHandle;
    CBitmap* pHandle = nullptr;
    long style;
    CCoord rangeHandle = 0;
    CCoord widthControl = 0; // handle size
    CCoord heightControl = 0;
    float zoomFactor = 10.0f;
    bool bDrawTransparentEnabled = true;
    bool bFreeClick = true;

private:
    bool dragging = false;
    CCoord grab = 0; // pointer position within the handle along the axis
    float fineStartValue = 0.0f;
    CCoord fineStart = 0;
    long oldButtons = 0;
};

} // namespace VSTGUI
