// The base of everything on the editor's surface.
//
// Coordinates: a view's size is a rectangle in its parent container's
// coordinates (for a view in the frame, window pixels). Mouse points reach a
// view in the same coordinates as its size.
//
// Redraw: setDirty(true) (or a control's value change) marks the view; the
// frame's idle() redraws every dirty view's rectangle: the frame's and
// containers' backgrounds, then every view overlapping it in order (later ones
// on top), each clipped to its own rectangle. After that the kit clears the
// view's own dirty flag; a draw() should end with setDirty(false) so that a
// control's old value catches up too (a control whose value still differs
// from its old value is drawn again at the next idle).
//
// Ownership: views are reference counted (CReferenceCounter.h); a container
// takes over the reference passed to addView.
#pragma once

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/CRect.h"
#include "gui/CReferenceCounter.h"
#include "vst/AEffect.h"

#include <cstdint>
#include <map>
#include <vector>

namespace VSTGUI {

using VstKeyCode = vst::VstKeyCode;

class CFrame;
class CViewContainer;

// Mouse button and modifier flags passed as "buttons".
enum CButton {
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kApple = 1 << 7, // the Super (Windows) key
    kButton4 = 1 << 8,
    kButton5 = 1 << 9,
    kDoubleClick = 1 << 10,
};

enum CMouseEventResult {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    // The press was taken but no move or release events are wanted.
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};

enum CMouseWheelAxis {
    kMouseWheelAxisX = 0,
    kMouseWheelAxisY,
};

enum CCursorType {
    kCursorDefault = 0,
    kCursorWait,
    kCursorHSize,
    kCursorVSize,
    kCursorSizeAll,
    kCursorNESWSize,
    kCursorNWSESize,
    kCursorCopy,
    kCursorNotAllowed,
    kCursorHand,
    kCursorIBeam,
};

// Four-character attribute ids.
using CViewAttributeID = std::uint32_t;

constexpr CViewAttributeID makeAttributeID(char a, char b, char c, char d)
{
    return (static_cast<CViewAttributeID>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<CViewAttributeID>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<CViewAttributeID>(static_cast<unsigned char>(c)) << 8) |
           static_cast<CViewAttributeID>(static_cast<unsigned char>(d));
}

// Tooltip text: UTF-8, zero-terminated ('\n' breaks lines); the length given
// to setAttribute includes the zero.
inline constexpr CViewAttributeID kCViewTooltipAttribute = makeAttributeID('c', 'v', 't', 't');

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    // Forgets the background bitmap and the attributes.
    ~CView() override;

    CView(const CView& other);
    CView& operator=(const CView&) = delete;

    // Drawing. The base draws the background bitmap (transparently when the
    // transparency flag is set) over the view's rectangle and clears the dirty flag.
    virtual void draw(CDrawContext* pContext);
    // Draws the part updateRect (parent coordinates); the base calls draw().
    virtual void drawRect(CDrawContext* pContext, const CRect& updateRect);
    virtual bool checkUpdate(const CRect& updateRect) const { return updateRect.rectOverlap(size); }

    virtual void setDirty(const bool val = true) { bDirty = val; }
    virtual bool isDirty() const { return bDirty; }
    // Asks the frame to redraw the view's rectangle (or rect, in parent
    // coordinates) at its next idle.
    virtual void invalid();
    virtual void invalidRect(const CRect& rect);
    // Same as invalid(): drawing happens on the frame's idle.
    virtual void redraw() { invalid(); }

    // Mouse. where is in parent coordinates; buttons holds CButton flags.
    virtual CMouseEventResult onMouseDown(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const long& buttons);
    // distance: wheel notches, positive away from the user; true when used.
    virtual bool onWheel(const CPoint& where, const float& distance, const long& buttons);
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                         const long& buttons);
    // Keys: 1 when used, -1 when not.
    virtual long onKeyDown(VstKeyCode& keyCode);
    virtual long onKeyUp(VstKeyCode& keyCode);

    // Whether a press at where (parent coordinates) is for this view.
    virtual bool hitTest(const CPoint& where, const long buttons = -1);
    virtual void setMouseEnabled(const bool bEnable = true) { bMouseEnabled = bEnable; }
    virtual bool getMouseEnabled() const { return bMouseEnabled; }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    virtual CRect& getMouseableArea(CRect& rect) const { return rect = mouseableArea; }
    const CRect& getMouseableArea() const { return mouseableArea; }

    // Keyboard focus: a view that wants it gets it when clicked, and then the keys.
    virtual void setWantsFocus(bool state) { bWantsFocus = state; }
    virtual bool getWantsFocus() const { return bWantsFocus; }
    // Whether Tab stops at the view (when it wants the focus); a view that is
    // no tab stop takes the focus only by a click.
    virtual void setTabStop(bool state) { bTabStop = state; }
    virtual bool isTabStop() const { return bTabStop; }
    // Called by the frame when the view gains or loses the focus.
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    // Views that want idle get onIdle() on every frame idle (for blinking, polling).
    virtual void setWantsIdle(bool state) { bWantsIdle = state; }
    virtual bool getWantsIdle() const { return bWantsIdle; }
    virtual void onIdle() {}

    virtual void setVisible(bool state);
    virtual bool isVisible() const { return bVisible; }

    virtual void setTransparency(bool val) { bTransparencyEnabled = val; }
    virtual bool getTransparency() const { return bTransparencyEnabled; }

    // The view remembers the new bitmap and forgets the old one.
    virtual void setBackground(CBitmap* background);
    virtual CBitmap* getBackground() const { return pBackground; }

    // A container calls attached when the view is added and removed when it is
    // taken out; false when already attached (or not attached).
    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    bool isAttached() const { return bIsAttached; }
    CView* getParentView() const { return pParentView; }
    CFrame* getFrame() const { return pParentFrame; }

    virtual void setViewSize(const CRect& rect, bool invalid = true);
    virtual CRect& getViewSize(CRect& rect) const { return rect = size; }
    const CRect& getViewSize() const { return size; }
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    // Between this view's coordinates and frame (window) coordinates. For a
    // plain view these are its parent's coordinates (those of its size); a
    // container's are its own (0, 0 at its top-left corner).
    virtual CPoint& frameToLocal(CPoint& point) const;
    virtual CPoint& localToFrame(CPoint& point) const;
    // This view's rectangle in frame coordinates.
    CRect getFrameRect() const;

    virtual void setCursor(CCursorType type);

    // Attributes: blobs of bytes by id. get answers false when missing or
    // when inSize is too small (outSize then holds the size needed).
    bool getAttributeSize(const CViewAttributeID id, long& outSize) const;
    bool getAttribute(const CViewAttributeID id, const long inSize, void* outData, long& outSize) const;
    bool setAttribute(const CViewAttributeID id, const long inSize, const void* inData);
    bool removeAttribute(const CViewAttributeID id);

    virtual bool isTypeOf(const char* s) const;
    // A copy that a container can own; null for views that cannot be copied.
    virtual CView* newCopy() const { return nullptr; }

protected:
    friend class CViewContainer;
    friend class CFrame;

    CRect size;
    CRect mouseableArea;
    CFrame* pParentFrame = nullptr;
    CView* pParentView = nullptr;
    CBitmap* pBackground = nullptr;
    bool bDirty = false;
    bool bMouseEnabled = true;
    bool bTransparencyEnabled = false;
    bool bWantsFocus = false;
    bool bTabStop = true;
    bool bWantsIdle = false;
    bool bVisible = true;
    bool bIsAttached = false;

private:
    std::map<CViewAttributeID, std::vector<unsigned char>> attributes;
};

} // namespace VSTGUI
