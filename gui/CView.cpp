/*
 * Supplies the behaviour a view has unless it overrides it: drawing an optional bitmap, declining
 * mouse and key events, and keeping attributes as copied bytes. attached() sets the parent and
 * frame pointers and removed() clears them. Redraw requests and cursor changes need the frame
 * pointer and do nothing without it, while coordinate conversion walks up the parents.
 */
#include "gui/CView.h"

#include "gui/CFrame.h"
#include "gui/CViewContainer.h"

#include <cstring>

namespace VSTGUI {

CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

// The copy starts detached, with no parent or frame, and with a reference count of its own. The
// bitmap is shared, so the copy takes a reference that its destructor gives back.
CView::CView(const CView& other)
    : CBaseObject(), size(other.size), mouseableArea(other.mouseableArea), pBackground(other.pBackground),
      bDirty(other.bDirty), bMouseEnabled(other.bMouseEnabled),
      bTransparencyEnabled(other.bTransparencyEnabled), bWantsFocus(other.bWantsFocus),
      bTabStop(other.bTabStop), bWantsIdle(other.bWantsIdle), bVisible(other.bVisible),
      attributes(other.attributes)
{
    if (pBackground)
        pBackground->remember();
}

CView::~CView()
{
    if (pBackground)
        pBackground->forget();
}

void CView::draw(CDrawContext* pContext)
{
    if (pBackground) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(pContext, size);
        else
            pBackground->draw(pContext, size);
    }
    setDirty(false);
}

void CView::drawRect(CDrawContext* pContext, const CRect& updateRect) { draw(pContext); }

void CView::invalid() { invalidRect(size); }

void CView::invalidRect(const CRect& rect)
{
    if (!pParentFrame)
        return;
    // Only the top-left corner is converted; the rectangle is then moved there with its width and
    // height unchanged.
    CRect r(rect);
    CPoint p = r.getTopLeft();
    localToFrame(p);
    r.moveTo(p);
    pParentFrame->invalidRect(r);
}

CMouseEventResult CView::onMouseDown(CPoint& where, const long& buttons) { return kMouseEventNotImplemented; }

CMouseEventResult CView::onMouseUp(CPoint& where, const long& buttons) { return kMouseEventNotImplemented; }

CMouseEventResult CView::onMouseMoved(CPoint& where, const long& buttons)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseEntered(CPoint& where, const long& buttons)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseExited(CPoint& where, const long& buttons)
{
    return kMouseEventNotImplemented;
}

bool CView::onWheel(const CPoint& where, const float& distance, const long& buttons) { return false; }

bool CView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                    const long& buttons)
{
    // Vertical turns reach the overload without an axis, so a view overriding just that one still
    // gets them; horizontal turns go unused.
    return axis == kMouseWheelAxisY && onWheel(where, distance, buttons);
}

long CView::onKeyDown(VstKeyCode& keyCode) { return -1; }

long CView::onKeyUp(VstKeyCode& keyCode) { return -1; }

bool CView::hitTest(const CPoint& where, const long buttons) { return mouseableArea.pointInside(where); }

void CView::setVisible(bool state)
{
    if (bVisible == state)
        return;
    bVisible = state;
    invalid();
}

// Null removes the background. Setting the same bitmap again touches neither the reference counts
// nor the dirty flag.
void CView::setBackground(CBitmap* background)
{
    if (background == pBackground)
        return;
    if (background)
        background->remember();
    if (pBackground)
        pBackground->forget();
    pBackground = background;
    setDirty(true);
}

bool CView::attached(CView* parent)
{
    if (bIsAttached)
        return false;
    pParentView = parent;
    pParentFrame = parent ? parent->getFrame() : nullptr;
    bIsAttached = true;
    return true;
}

bool CView::removed(CView* parent)
{
    if (!bIsAttached)
        return false;
    pParentView = nullptr;
    pParentFrame = nullptr;
    bIsAttached = false;
    return true;
}

void CView::setViewSize(const CRect& rect, bool invalidate)
{
    if (invalidate)
        invalid();
    // The mouseable area follows only while it equals the view's rectangle, so this must be tested
    // before size changes. An area set separately stays where it was and has to be moved by the
    // caller.
    if (mouseableArea == size)
        mouseableArea = rect;
    size = rect;
    if (invalidate) {
        // The first invalid() covered the old rectangle, this one covers the new, so both places
        // are repainted.
        invalid();
        setDirty(true);
    }
}

CPoint& CView::frameToLocal(CPoint& point) const
{
    // Each parent passes the point further up. The test against this stops endless recursion in a
    // view that is its own parent.
    if (pParentView && pParentView != this)
        return pParentView->frameToLocal(point);
    return point;
}

CPoint& CView::localToFrame(CPoint& point) const
{
    if (pParentView && pParentView != this)
        return pParentView->localToFrame(point);
    return point;
}

CRect CView::getFrameRect() const
{
    CRect r(size);
    CPoint p = r.getTopLeft();
    localToFrame(p);
    return r.moveTo(p);
}

void CView::setCursor(CCursorType type)
{
    if (pParentFrame)
        pParentFrame->setCursor(type);
}

bool CView::getAttributeSize(const CViewAttributeID id, long& outSize) const
{
    const auto it = attributes.find(id);
    if (it == attributes.end())
        return false;
    outSize = static_cast<long>(it->second.size());
    return true;
}

bool CView::getAttribute(const CViewAttributeID id, const long inSize, void* outData, long& outSize) const
{
    const auto it = attributes.find(id);
    if (it == attributes.end())
        return false;
    // Set before the size check, so a caller with 8 bytes for a 12-byte attribute gets false and
    // 12. For a missing attribute outSize is left untouched.
    outSize = static_cast<long>(it->second.size());
    if (inSize < outSize || (!outData && outSize > 0))
        return false;
    if (outSize > 0)
        std::memcpy(outData, it->second.data(), it->second.size());
    return true;
}

bool CView::setAttribute(const CViewAttributeID id, const long inSize, const void* inData)
{
    if (inSize < 0 || (inSize > 0 && !inData))
        return false;
    const auto* bytes = static_cast<const unsigned char*>(inData);
    // The bytes are copied, so the caller's buffer may go afterwards. Size 0 stores an empty
    // attribute, which still counts as present until removeAttribute().
    attributes[id].assign(bytes, bytes + inSize);
    return true;
}

bool CView::removeAttribute(const CViewAttributeID id) { return attributes.erase(id) > 0; }

bool CView::isTypeOf(const char* s) const { return s && std::strcmp(s, "CView") == 0; }

} // namespace VSTGUI
