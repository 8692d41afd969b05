/*
 * Keeps an ordered list of child views and routes drawing, mouse, wheel, idle and attach traffic
 * between the parent and that list. Painting walks the list from front to back, while hit testing
 * and mouse handling walk it from the back, so the view painted last is asked first. Positions
 * arrive in the parent's coordinates and are shifted by the container's top-left corner before
 * they reach a child, so nested containers add up their offsets level by level. A press may store
 * one child as the mouse-down view, which then receives moves and the release until that release,
 * its removal or a detach clears it.
 */
#include "gui/CViewContainer.h"

#include "gui/CFrame.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

CViewContainer::CViewContainer(const CRect& size, CFrame* pParent, CBitmap* background) : CView(size)
{
    pParentFrame = pParent;
    setBackground(background);
    bDirty = false;
}

// Inside a destructor virtual calls resolve to this class, so removeAll and the removeView it
// calls are the versions here, even when a derived class overrides them.
CViewContainer::~CViewContainer() { removeAll(true); }

// Refuses null, the container itself and a view already in the list; a refused view is neither
// attached nor marked dirty. While the container is detached, the view is only stored, and
// attached() attaches it later.
bool CViewContainer::addView(CView* pView)
{
    if (!pView || pView == this || isChild(pView))
        return false;
    children.push_back(pView);
    if (bIsAttached)
        pView->attached(this);
    pView->setDirty(true);
    pView->invalid();
    return true;
}

bool CViewContainer::addView(CView* pView, const CRect& area, bool mouseEnabled)
{
    if (!pView)
        return false;
    // Set before the plain addView, so the mouse area and flag are already in place when the view
    // gets attached.
    pView->setMouseableArea(area);
    pView->setMouseEnabled(mouseEnabled);
    return addView(pView);
}

bool CViewContainer::addView(CView* pView, CView* pBefore)
{
    if (!pView || pView == this || isChild(pView))
        return false;
    // For null or a view that is not in the list, std::find yields end(), and inserting there
    // appends. Otherwise the new view lands one place earlier, so it is painted before pBefore and
    // asked for the mouse after it.
    const auto it = std::find(children.begin(), children.end(), pBefore);
    children.insert(it, pView);
    if (bIsAttached)
        pView->attached(this);
    pView->setDirty(true);
    pView->invalid();
    return true;
}

bool CViewContainer::removeView(CView* pView, const bool& withForget)
{
    const auto it = std::find(children.begin(), children.end(), pView);
    if (it == children.end())
        return false;
    // Invalidated while the view is still in the list and attached. The frame and mouseDownView
    // drop their pointers before the optional forget() at the end, which may destroy the view.
    pView->invalid();
    if (CFrame* frame = getFrame())
        frame->forgetView(pView);
    if (mouseDownView == pView)
        mouseDownView = nullptr;
    children.erase(std::find(children.begin(), children.end(), pView));
    if (pView->isAttached())
        pView->removed(this);
    if (withForget)
        pView->forget();
    return true;
}

bool CViewContainer::removeAll(const bool& withForget)
{
    while (!children.empty())
        removeView(children.front(), withForget);
    mouseDownView = nullptr;
    return true;
}

bool CViewContainer::isChild(CView* pView) const
{
    return pView && std::find(children.begin(), children.end(), pView) != children.end();
}

// Tests the direct children first, then recurses into each child container, so the search ends at
// the first container that holds the view. Null gives false at either depth.
bool CViewContainer::isChild(CView* pView, bool deep) const
{
    if (isChild(pView))
        return true;
    if (!deep || !pView)
        return false;
    for (CView* child : children)
        if (auto* c = dynamic_cast<CViewContainer*>(child); c && c->isChild(pView, true))
            return true;
    return false;
}

CView* CViewContainer::getView(long index) const
{
    // The negative test must come before the cast, which would turn -1 into a huge unsigned index.
    // With three children, 0 to 2 are valid and 3 gives nullptr.
    return index >= 0 && index < getNbViews() ? children[static_cast<std::size_t>(index)] : nullptr;
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const
{
    const CPoint local = where - childOffset();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* child = *it;
        if (!child->isVisible() || !child->getViewSize().pointInside(local))
            continue;
        // The nested call gets local, since that is the coordinate space its container is placed
        // in. If nothing inside is hit, the container itself is the answer.
        if (deep)
            if (auto* c = dynamic_cast<CViewContainer*>(child))
                if (CView* inner = c->getViewAt(local, true))
                    return inner;
        return child;
    }
    return nullptr;
}

void CViewContainer::setBackgroundColor(const CColor color)
{
    backgroundColor = color;
    setDirty(true);
}

void CViewContainer::drawBackgroundRect(CDrawContext* pContext, const CRect& rect)
{
    if (pBackground) {
        // The source point follows the rectangle, so a partial repaint shows the matching piece of
        // the bitmap. With an offset of (5, 0), a rectangle starting at (30, 10) reads from (35,
        // 10). Without a bitmap, a transparent container paints nothing.
        const CPoint source = rect.getTopLeft() + backgroundOffset;
        if (bTransparencyEnabled)
            pBackground->drawTransparent(pContext, rect, source);
        else
            pBackground->draw(pContext, rect, source);
    } else if (!bTransparencyEnabled) {
        pContext->setFillColor(backgroundColor);
        pContext->drawRect(rect, kDrawFilled);
    }
}

void CViewContainer::draw(CDrawContext* pContext) { drawRect(pContext, size); }

void CViewContainer::drawRect(CDrawContext* pContext, const CRect& updateRect)
{
    CRect area(updateRect);
    area.bound(size);
    if (area.isEmpty())
        return;
    const CPoint savedOffset = pContext->getOffset();
    CRect savedClip;
    pContext->getClipRect(savedClip);

    // The clip was read under the parent's offset, so it is intersected before the shift into
    // container coordinates. A container at (10, 20, 110, 120) asked to update (0, 0, 50, 50)
    // bounds that to (10, 20, 50, 50), and under a wide enough clip local becomes (0, 0, 40, 30).
    // The early returns come before the context is changed, so they have nothing to restore.
    CRect local(area);
    local.bound(savedClip);
    local.offset(-size.left, -size.top);
    if (local.isEmpty())
        return;
    pContext->setOffset(savedOffset + childOffset());
    pContext->setClipRect(local);
    drawBackgroundRect(pContext, local);
    for (std::size_t i = 0; i < children.size(); ++i) {
        CView* child = children[i];
        if (!child->isVisible() || !child->checkUpdate(local))
            continue;
        CRect part(child->getViewSize());
        part.bound(local);
        if (part.isEmpty())
            continue;
        // Narrowed for each child, so a child cannot paint outside its own rectangle or the
        // updated area.
        pContext->setClipRect(part);
        child->drawRect(pContext, part);
    }
    // The offset goes back before the clip because savedClip was read under savedOffset.
    pContext->setOffset(savedOffset);
    pContext->setClipRect(savedClip);
    bDirty = false;
}

bool CViewContainer::isDirty() const
{
    if (bDirty)
        return true;
    return std::any_of(children.begin(), children.end(),
                       [](const CView* v) { return v->isVisible() && v->isDirty(); });
}

// Marking dirty touches only this view, but clearing runs down the tree, because isDirty() also
// reports visible dirty children and would otherwise remain true.
void CViewContainer::setDirty(const bool val)
{
    CView::setDirty(val);
    if (!val)
        for (CView* child : children)
            child->setDirty(false);
}

// Here origin is the position of this container's (0, 0) in the coordinates wanted for rects. With
// origin (100, 0), a clean container at (10, 20) is entered with (110, 20), and its dirty child at
// (5, 5, 15, 15) is reported as (115, 25, 125, 35).
void CViewContainer::collectDirty(std::vector<CView*>& out, std::vector<CRect>& rects, const CPoint& origin)
{
    for (CView* child : children) {
        if (!child->isVisible())
            continue;
        auto* container = dynamic_cast<CViewContainer*>(child);
        // A container is judged by its own flag, as isDirty() would also count its children and
        // turn one dirty child into a repaint of the whole container. A container that is dirty
        // itself is not entered, since redrawing it redraws its children.
        const bool dirty = container ? container->bDirty : child->isDirty();
        if (dirty) {
            CRect r(child->getViewSize());
            r.offset(origin);
            rects.push_back(r);
            out.push_back(child);
        } else if (container) {
            container->collectDirty(out, rects, origin + container->childOffset());
        }
    }
}

void CViewContainer::idleChildren()
{
    // Copy first: onIdle may add or remove views.
    std::vector<CView*> list(children);
    // The whole list is remembered before the first onIdle, so a handler that removes a later
    // sibling does not leave a dangling pointer in the copy. The matching forget() calls wait
    // until the loop has finished.
    for (CView* v : list)
        v->remember();
    for (CView* v : list) {
        if (v->getWantsIdle())
            v->onIdle();
        if (auto* c = dynamic_cast<CViewContainer*>(v))
            c->idleChildren();
    }
    for (CView* v : list)
        v->forget();
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const long& buttons)
{
    const CPoint local = where - childOffset();
    // Copy: a handler may change the list.
    std::vector<CView*> list(children.rbegin(), children.rend());
    for (CView* child : list) {
        // The copied list may hold views that an earlier handler removed. isChild only compares
        // pointers, so it runs first, before the child is dereferenced.
        if (!isChild(child) || !child->isVisible() || !child->getMouseEnabled() ||
            !child->hitTest(local, buttons))
            continue;
        CFrame* frame = getFrame();
        // Focus is decided only at a leaf; a nested container makes the choice for its own
        // children when its onMouseDown runs.
        const bool leaf = dynamic_cast<CViewContainer*>(child) == nullptr;
        if (frame && leaf) {
            frame->setFocusView(child->getWantsFocus() ? child : nullptr);
            frame->focusTakenByPress = child->getWantsFocus();
        }
        child->remember();
        CPoint p = local;
        const CMouseEventResult result = child->onMouseDown(p, buttons);
        const bool taken =
            result == kMouseEventHandled || result == kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        // Only a plain "handled" captures later moves and the release; the other accepted result
        // ends the search without capturing. The handler may have removed the child, so membership
        // is checked again before the pointer is stored.
        if (result == kMouseEventHandled && isChild(child))
            mouseDownView = child;
        // Read before forget(), which may release the last reference. An opaque child that
        // declines the press still hides the siblings beneath it, while a transparent one lets the
        // search go on.
        const bool opaque = !child->getTransparency();
        child->forget();
        if (taken)
            return result;
        if (opaque)
            return kMouseEventNotHandled;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const long& buttons)
{
    CView* view = mouseDownView;
    if (!view)
        return kMouseEventNotHandled;
    // Cleared before the call, so a mouse-down view set by the release handler is kept. No hit
    // test is made: the child gets its release even when the pointer has left it.
    mouseDownView = nullptr;
    view->remember();
    CPoint p = where - childOffset();
    const CMouseEventResult result = view->onMouseUp(p, buttons);
    view->forget();
    return result;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const long& buttons)
{
    CView* view = mouseDownView;
    if (!view)
        return kMouseEventNotHandled;
    view->remember();
    CPoint p = where - childOffset();
    const CMouseEventResult result = view->onMouseMoved(p, buttons);
    view->forget();
    return result;
}

// Searches like onMouseDown but leaves focus and mouseDownView alone. The first child that uses
// the wheel ends the search, as does an opaque one that does not.
bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                             const long& buttons)
{
    const CPoint local = where - childOffset();
    std::vector<CView*> list(children.rbegin(), children.rend());
    for (CView* child : list) {
        if (!isChild(child) || !child->isVisible() || !child->getMouseEnabled() ||
            !child->hitTest(local, buttons))
            continue;
        child->remember();
        const bool used = child->onWheel(local, axis, distance, buttons);
        const bool opaque = !child->getTransparency();
        child->forget();
        if (used)
            return true;
        if (opaque)
            return false;
    }
    return false;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    return onWheel(where, kMouseWheelAxisY, distance, buttons);
}

bool CViewContainer::attached(CView* parent)
{
    // The base class goes first, so children are attached to a parent that is already attached,
    // and its refusal leaves them untouched. removed() runs the other way round, children before
    // the container.
    if (!CView::attached(parent))
        return false;
    for (CView* child : children) {
        if (child->isAttached())
            child->removed(this);
        child->attached(this);
    }
    return true;
}

bool CViewContainer::removed(CView* parent)
{
    if (!bIsAttached)
        return false;
    mouseDownView = nullptr;
    for (CView* child : children)
        child->removed(this);
    return CView::removed(parent);
}

// Outer offsets come off before this container's own, and localToFrame undoes them in reverse
// order. With an outermost container at (10, 10) and this one at (5, 20), frame point (40, 50)
// becomes (30, 40) and then (25, 20). The test against this stops endless recursion for a view
// that is its own parent.
CPoint& CViewContainer::frameToLocal(CPoint& point) const
{
    if (pParentView && pParentView != this)
        pParentView->frameToLocal(point);
    point.offset(-size.left, -size.top);
    return point;
}

CPoint& CViewContainer::localToFrame(CPoint& point) const
{
    point.offset(size.left, size.top);
    if (pParentView && pParentView != this)
        pParentView->localToFrame(point);
    return point;
}

bool CViewContainer::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CViewContainer") == 0) || CView::isTypeOf(s);
}

} // namespace VSTGUI
