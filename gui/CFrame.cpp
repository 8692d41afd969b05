/*
 * Keeps one back buffer up to date for a tree of views and passes pointer, wheel and key events to
 * the view that should have them. Changes gather as rectangles and dirty flags; idle() takes the
 * window's events, gives the views and tooltips their turn, then has updateNow() redraw and
 * present the merged areas. The modal, focus, hover and overlay views decide where events go and
 * what is drawn on top, so a view that leaves must pass through forgetView(). Handlers can release
 * the frame or change these pointers while they run, which is why many methods hold a reference
 * and set state before calling out.
 */
#include "gui/CFrame.h"

#include "gui/CTooltipSupport.h"
#include "gui/FrameWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VSTGUI {

namespace {

// Pointers among an object's bases: observers may or may not be counted.
CBaseObject* counted(IMouseObserver* observer) { return dynamic_cast<CBaseObject*>(observer); }

// A view counts as within itself. A null view gives false, so callers pass pointers that may be
// unset.
bool isWithin(const CView* view, const CView* ancestor)
{
    for (const CView* v = view; v; v = v->getParentView())
        if (v == ancestor)
            return true;
    return false;
}

// Few rectangles stay apart; many, or heavily overlapping ones, become their union.
std::vector<CRect> mergeRects(std::vector<CRect> rects)
{
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const CRect& r) { return r.isEmpty(); }),
                rects.end());
    // The search starts afresh after each merge, because a union can reach a rectangle already
    // passed over. With spans 0-10, 20-30 and 8-22, the first and third become 0-22, which now
    // overlaps 20-30, and the result is 0-30. Each merge removes one entry, so the loop ends.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j)
                if (rects[i].rectOverlap(rects[j])) {
                    rects[i].unite(rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    // Up to 16 separate rectangles are drawn one by one; from 17 on, a single pass over their
    // union replaces them.
    if (rects.size() > 16) {
        CRect all;
        for (const CRect& r : rects)
            all.unite(r);
        rects.assign(1, all);
    }
    return rects;
}

} // namespace

CFrame::CFrame(const CRect& frameSize, void* pSystemWindow, VSTGUIEditorInterface* editor, double factor)
    : CViewContainer(CRect(0, 0, frameSize.width(), frameSize.height()), this, nullptr),
      parentSystemWindow(pSystemWindow), pEditor(editor),
      scale(std::isfinite(factor) ? std::clamp(factor, kMinScale, kMaxScale) : 1.0)
{
    pParentFrame = this;
    bIsAttached = true;
    // At least one pixel each way, so an empty frame size still asks for a real image.
    backBuffer = PixelImage(std::max<CCoord>(getWindowWidth(), 1), std::max<CCoord>(getWindowHeight(), 1),
                            kBlackCColor);
    if (pSystemWindow)
        window = createFrameWindow(this, pSystemWindow, getWindowWidth(), getWindowHeight());
    // The whole frame starts out invalid, so the first updateNow() paints everything.
    invalidRects.push_back(size);
}

// The small addend makes up for products that land just under a whole number: 100 * 1.15 comes out
// as 114.99999999999999 in a double, and would lose a pixel without it instead of giving 115.
CCoord CFrame::scaledLength(CCoord length, double scale)
{
    // Whole window pixels only: a last partial one would show no editor pixel.
    return scale == 1.0 ? length : static_cast<CCoord>(std::floor(length * scale + 1e-9));
}

// At scale 1.5, pixel 0 gives point 0, pixels 1 and 2 give point 1 (1.5 / 1.5 and 2.5 / 1.5), and
// pixel 3 gives point 2. Using floor keeps pixel -1 at point -1, outside the frame, where a plain
// cast would cut it to 0.
CPoint CFrame::toFramePoint(const CPoint& p) const
{
    if (scale == 1.0)
        return p;
    // A window pixel shows the editor point under its centre.
    return CPoint(static_cast<CCoord>(std::floor((p.h + 0.5) / scale)),
                  static_cast<CCoord>(std::floor((p.v + 0.5) / scale)));
}

CRect CFrame::toWindowRect(const CRect& r) const
{
    if (scale == 1.0)
        return r;
    // Rounding outwards keeps partly covered pixels: at scale 1.5, an extent from 1 to 3 becomes 1
    // to 5 (1.5 down, 4.5 up). Rounding inwards would leave stale pixels at the edges.
    return CRect(
        static_cast<CCoord>(std::floor(r.left * scale)), static_cast<CCoord>(std::floor(r.top * scale)),
        static_cast<CCoord>(std::ceil(r.right * scale)), static_cast<CCoord>(std::ceil(r.bottom * scale)));
}

CRect CFrame::toFrameRect(const CRect& r) const
{
    if (scale == 1.0)
        return r;
    return CRect(
        static_cast<CCoord>(std::floor(r.left / scale)), static_cast<CCoord>(std::floor(r.top / scale)),
        static_cast<CCoord>(std::ceil(r.right / scale)), static_cast<CCoord>(std::ceil(r.bottom / scale)));
}

CFrame::~CFrame()
{
    // The observer goes first, so the removals below no longer reach the tooltips. The window goes
    // last, because setFocusView() still uses it.
    setMouseObserver(nullptr);
    setOverlayView(nullptr);
    setModalView(nullptr);
    setFocusView(nullptr);
    removeAll(true);
    window.reset();
}

bool CFrame::isOpen() const { return window && window->isOpen(); }

void* CFrame::getSystemWindow() const { return window ? window->getSystemWindow() : nullptr; }

void CFrame::idle()
{
    // An event handler or a view's idle may call idle() again; the nested call returns at once.
    if (inIdle)
        return;
    inIdle = true;
    // A handler may release the frame, so this reference keeps it alive until the end. The flag is
    // reset before forget(), which may delete the object.
    remember();
    if (window)
        window->pumpEvents();
    idleChildren();
    if (auto* tooltips = dynamic_cast<CTooltipSupport*>(mouseObserver))
        tooltips->onIdle();
    // Drawing comes last, so changes made by the events and idle calls above show in the same
    // round.
    updateNow();
    inIdle = false;
    forget();
}

void CFrame::updateNow()
{
    std::vector<CView*> dirty;
    std::vector<CRect> rects;
    if (bDirty)
        rects.push_back(size);
    collectDirty(dirty, rects, CPoint(0, 0));
    if (overlayView && overlayView->isDirty())
        rects.push_back(overlayView->getViewSize());
    rects.insert(rects.end(), invalidRects.begin(), invalidRects.end());
    // Emptied before drawing, so an area invalidated while views draw is kept for the next update
    // instead of being lost.
    invalidRects.clear();
    for (CRect& r : rects)
        r.bound(size);
    rects = mergeRects(std::move(rects));
    if (rects.empty())
        return;
    // The list holds plain pointers, and drawing runs view code that could release one of them.
    // The references keep the flag reset after the redraw valid.
    for (CView* v : dirty)
        v->remember();
    redrawRects(rects);
    // The view flag only: a control whose value moved on since its draw stays dirty.
    for (CView* v : dirty) {
        v->bDirty = false;
        v->forget();
    }
    bDirty = false;
    if (overlayView)
        overlayView->bDirty = false;
    if (window)
        for (const CRect& r : rects)
            window->present(backBuffer.getSurface(), toWindowRect(r));
}

void CFrame::redrawRects(const std::vector<CRect>& rects)
{
    if (!backBuffer.isValid())
        return;
    cairo_t* cr = cairo_create(backBuffer.getSurface());
    // From here on views draw in editor coordinates and cairo maps them to the larger back buffer.
    if (scale != 1.0)
        cairo_scale(cr, scale, scale);
    auto* context = new CDrawContext(this, cr);
    // Gives up only this function's reference. The context goes on drawing with cr, so it has to
    // hold its own.
    cairo_destroy(cr);
    CColor base = backgroundColor;
    base.alpha = 255;
    for (const CRect& r : rects) {
        // Offset and clip are set anew for each rectangle, since drawing the views for the
        // previous one may have changed them.
        context->setOffset(CPoint(0, 0));
        context->setClipRect(r);
        // Nothing lies behind the frame: a transparent frame, or a background
        // bitmap with alpha, shows the opaque background colour, never an
        // earlier picture.
        context->setFillColor(base);
        context->drawRect(r, kDrawFilled);
        CViewContainer::drawRect(context, r);
        // The overlay is not among the children, so it is drawn here, after them and therefore on
        // top, clipped to the part it shares with r.
        if (overlayView && overlayView->isVisible() && overlayView->getViewSize().rectOverlap(r)) {
            CRect part(overlayView->getViewSize());
            part.bound(r);
            context->setClipRect(part);
            overlayView->drawRect(context, part);
        }
    }
    context->forget();
    // Cairo may hold back drawing; the flush completes it before the pixels are read directly.
    cairo_surface_flush(backBuffer.getSurface());
}

PixelImage CFrame::renderImage()
{
    invalidRects.push_back(size);
    updateNow();
    return backBuffer;
}

void CFrame::invalidRect(const CRect& rect)
{
    CRect r(rect);
    // Swapped edges are put in order first, so the clipping and the empty test work on a proper
    // rectangle.
    r.normalize();
    r.bound(size);
    if (r.isEmpty())
        return;
    for (const CRect& existing : invalidRects)
        if (existing.left <= r.left && existing.top <= r.top && existing.right >= r.right &&
            existing.bottom >= r.bottom)
            return;
    // Many small parts are drawn as their union.
    if (invalidRects.size() >= 32) {
        // The new rectangle takes in all the stored ones and replaces them, so the list drops back
        // to a single entry.
        for (const CRect& existing : invalidRects)
            r.unite(existing);
        invalidRects.clear();
    }
    invalidRects.push_back(r);
}

void CFrame::doIdleStuff()
{
    if (pEditor)
        pEditor->doIdleStuff();
}

bool CFrame::setSize(CCoord width, CCoord height)
{
    if (width <= 0 || height <= 0)
        return false;
    // An unchanged size ends here without telling the editor, which also stops a loop if
    // sizeWindow() leads back to this method with the same size.
    if (width == size.width() && height == size.height())
        return true;
    const CCoord windowWidth = toWindowLength(width), windowHeight = toWindowLength(height);
    // The new image is made before anything changes, so a failure leaves the frame, its window and
    // its buffer as they were.
    PixelImage image(windowWidth, windowHeight, kBlackCColor);
    if (!image.isValid())
        return false; // larger than an image can be
    backBuffer = image;
    size(0, 0, width, height);
    mouseableArea = size;
    if (window)
        window->setSize(windowWidth, windowHeight);
    // Older rectangles belong to the previous size, and the full area covers whatever is left of
    // them.
    invalidRects.assign(1, size);
    if (pEditor)
        pEditor->sizeWindow(windowWidth, windowHeight);
    return true;
}

bool CFrame::getSize(CRect* pRect) const
{
    if (!pRect)
        return false;
    *pRect = size;
    return true;
}

long CFrame::getKnobMode() const { return pEditor ? pEditor->getKnobMode() : -1; }

void CFrame::beginEdit(long index)
{
    if (pEditor)
        pEditor->beginEdit(index);
}

void CFrame::endEdit(long index)
{
    if (pEditor)
        pEditor->endEdit(index);
}

// A second modal view is refused, even the same one again; the current one has to be ended with
// null first. Passing null when none is set does nothing and returns true.
bool CFrame::setModalView(CView* pView)
{
    if (pView && pModalView)
        return false;
    if (pModalView) {
        CView* old = pModalView;
        // Cleared before the removal, so code that runs during it no longer finds a modal view.
        pModalView = nullptr;
        removeView(old, true);
    }
    if (pView) {
        pView->remember();
        addView(pView);
        pModalView = pView;
    }
    return true;
}

void CFrame::setFocusView(CView* pView)
{
    if (pView == pFocusView)
        return;
    CView* old = pFocusView;
    pFocusView = pView;
    // A view losing the focus may ask for it to go again: that is already done.
    if (old)
        old->looseFocus();
    // looseFocus() may have moved the focus itself. That newer choice stands, and pView is not
    // told it has the focus.
    if (pFocusView != pView)
        return;
    if (pView)
        pView->takeFocus();
    // The window is told only when the frame goes from no focus view to one or back, not when the
    // focus moves between two views.
    if (window && (old == nullptr) != (pFocusView == nullptr))
        window->setKeyboardFocus(pFocusView != nullptr);
}

// Walks the tree depth first in child order, which gives the Tab order. Containers are searched
// but never listed, and an invisible one hides all it holds.
void CFrame::collectFocusable(CViewContainer* container, const CView* keep, std::vector<CView*>& out)
{
    for (CView* v : container->children) {
        if (!v->isVisible())
            continue;
        if (auto* c = dynamic_cast<CViewContainer*>(v))
            collectFocusable(c, keep, out);
        else if (v == keep || (v->getWantsFocus() && v->isTabStop() && v->getMouseEnabled()))
            out.push_back(v);
    }
}

bool CFrame::advanceNextFocusView(CView* oldFocus, bool reverse)
{
    std::vector<CView*> list;
    CViewContainer* root = this;
    if (auto* modal = dynamic_cast<CViewContainer*>(pModalView))
        root = modal;
    collectFocusable(root, oldFocus, list);
    if (list.empty())
        return false;
    auto it = std::find(list.begin(), list.end(), oldFocus);
    std::size_t index;
    if (it == list.end())
        index = reverse ? list.size() - 1 : 0;
    else {
        const std::size_t at = static_cast<std::size_t>(it - list.begin());
        // Wraps at both ends: with three views, forward from 2 gives 3 % 3 = 0, and back from 0
        // gives (0 + 3 - 1) % 3 = 2. Adding the size first keeps the unsigned index from going
        // below zero.
        index = reverse ? (at + list.size() - 1) % list.size() : (at + 1) % list.size();
    }
    setFocusView(list[index]);
    return true;
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const
{
    where = mouseLocation;
    // The position is written either way; false means it lies outside the frame, as it does before
    // the first event and after the pointer leaves.
    return size.pointInside(mouseLocation);
}

void CFrame::setCursor(CCursorType type)
{
    if (window)
        window->setCursor(type);
}

void CFrame::setMouseObserver(IMouseObserver* observer)
{
    if (observer == mouseObserver)
        return;
    // The new observer is counted before the old one is released. One that is not a CBaseObject is
    // not counted, so its owner must keep it alive while it is set.
    if (CBaseObject* c = counted(observer))
        c->remember();
    IMouseObserver* old = mouseObserver;
    mouseObserver = observer;
    if (CBaseObject* c = counted(old))
        c->forget();
}

void CFrame::setOverlayView(CView* view)
{
    if (view == overlayView)
        return;
    if (overlayView) {
        // The area is invalidated on removal and again on arrival, so what lay under the old
        // overlay is repainted and the new one appears.
        invalidRect(overlayView->getViewSize());
        overlayView->removed(this);
        overlayView->forget();
    }
    overlayView = view;
    if (overlayView) {
        overlayView->remember();
        overlayView->attached(this);
        invalidRect(overlayView->getViewSize());
    }
}

// Each test covers the view and everything below it, so removing a container also clears a focus
// or hover view deep inside. The focus goes through setFocusView() so that looseFocus() runs; the
// modal and hover pointers are just cleared.
void CFrame::forgetView(CView* view)
{
    if (isWithin(pFocusView, view))
        setFocusView(nullptr);
    if (isWithin(pModalView, view))
        pModalView = nullptr;
    if (isWithin(mouseView, view))
        mouseView = nullptr;
    if (auto* tooltips = dynamic_cast<CTooltipSupport*>(mouseObserver))
        if (isWithin(tooltips->currentView, view))
            tooltips->onMouseExited(tooltips->currentView, this);
}

void CFrame::updateMouseView(const CPoint& where, const long& buttons)
{
    CView* view = size.pointInside(where) ? getViewAt(where, true) : nullptr;
    // While a modal view is up, a view outside it counts as no view, so it gets no enter call.
    if (pModalView && view && !isWithin(view, pModalView))
        view = nullptr;
    if (view == mouseView)
        return;
    if (CView* old = mouseView) {
        // Cleared before the calls, so a handler that comes back here does not send the exit
        // twice.
        mouseView = nullptr;
        CPoint p = where;
        old->frameToLocal(p);
        old->onMouseExited(p, buttons);
        if (mouseObserver)
            mouseObserver->onMouseExited(old, this);
    }
    mouseView = view;
    if (view) {
        CPoint p = where;
        view->frameToLocal(p);
        view->onMouseEntered(p, buttons);
        // onMouseEntered() may have removed the view or changed the hover; the observer hears of
        // it only if it is still current.
        if (mouseObserver && mouseView == view)
            mouseObserver->onMouseEntered(view, this);
    }
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const long& buttons)
{
    mouseLocation = where;
    currentButtons = buttons;
    if (mouseObserver)
        mouseObserver->onMouseDown(this, where);
    remember();
    focusTakenByPress = false;
    CMouseEventResult result = kMouseEventNotHandled;
    if (pModalView) {
        CView* modal = pModalView;
        // The handler may end the modal state and release the view, so it is held until the press
        // is dealt with.
        modal->remember();
        if (modal->isVisible() && modal->getMouseEnabled() && modal->hitTest(where, buttons)) {
            // A plain modal view gets its focus handling here; a container leaves that to the
            // routing among its children.
            if (!dynamic_cast<CViewContainer*>(modal)) {
                setFocusView(modal->getWantsFocus() ? modal : nullptr);
                focusTakenByPress = modal->getWantsFocus();
            }
            CPoint p = where;
            result = modal->onMouseDown(p, buttons);
            // Only a view still in the frame captures the mouse, not one that closed itself during
            // the press.
            if (result == kMouseEventHandled && isChild(modal))
                mouseDownView = modal;
        }
        modal->forget();
    } else {
        result = CViewContainer::onMouseDown(where, buttons);
    }
    // A press on nothing that wants the focus takes it away.
    if (result != kMouseEventHandled && result != kMouseDownEventHandledButDontNeedMovedOrUpEvents &&
        !focusTakenByPress)
        setFocusView(nullptr);
    forget();
    return result;
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const long& buttons)
{
    mouseLocation = where;
    remember();
    const CMouseEventResult result = CViewContainer::onMouseUp(where, buttons);
    currentButtons = 0;
    // Hover is not followed during a capture, so the view now under the pointer is looked up after
    // the release.
    updateMouseView(where, 0);
    forget();
    return result;
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const long& buttons)
{
    mouseLocation = where;
    currentButtons = buttons;
    remember();
    if (mouseObserver)
        mouseObserver->onMouseMoved(this, where);
    CMouseEventResult result = kMouseEventNotHandled;
    // During a capture, moves go to the pressed view alone; otherwise they only update the hover
    // view and report not handled.
    if (mouseDownView)
        result = CViewContainer::onMouseMoved(where, buttons);
    else
        updateMouseView(where, buttons);
    forget();
    return result;
}

CMouseEventResult CFrame::onMouseExited(CPoint& where, const long& buttons)
{
    // A point outside the frame makes updateMouseView() find no view, so the last one gets its
    // exit call. During a capture that waits for the release.
    mouseLocation = CPoint(-1, -1);
    if (!mouseDownView)
        updateMouseView(mouseLocation, buttons);
    return kMouseEventHandled;
}

void CFrame::onWindowPointer(const WindowPointerEvent& event)
{
    CPoint where = toFramePoint(event.pixel);
    switch (event.kind) {
    case WindowPointerEvent::Kind::Down:
        onMouseDown(where, event.buttons);
        break;
    case WindowPointerEvent::Kind::Up:
        onMouseUp(where, event.buttons);
        break;
    case WindowPointerEvent::Kind::Moved:
        onMouseMoved(where, event.buttons);
        break;
    case WindowPointerEvent::Kind::Exited:
        onMouseExited(where, event.buttons);
        break;
    case WindowPointerEvent::Kind::Wheel:
        onWheel(where, event.axis, event.distance, event.buttons);
        break;
    }
}

bool CFrame::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                     const long& buttons)
{
    mouseLocation = where;
    remember();
    bool used = false;
    if (pModalView) {
        if (pModalView->isVisible() && pModalView->hitTest(where, buttons))
            used = pModalView->onWheel(where, axis, distance, buttons);
    } else {
        used = CViewContainer::onWheel(where, axis, distance, buttons);
        // The view under the pointer has first say, and the focus view gets the wheel only if that
        // one did not use it. With a modal view there is no such second try.
        if (!used && pFocusView) {
            CPoint p = where;
            pFocusView->frameToLocal(p);
            used = pFocusView->onWheel(p, axis, distance, buttons);
        }
    }
    forget();
    return used;
}

long CFrame::onKeyDown(VstKeyCode& keyCode)
{
    remember();
    long result = -1;
    if (pModalView)
        result = pModalView->onKeyDown(keyCode);
    else if (pFocusView)
        result = pFocusView->onKeyDown(keyCode);
    // An answer of -1 means the key was not used. Tab moves the focus only then, so a view can
    // keep Tab for itself.
    if (result == -1 && keyCode.virt == vst::VKEY_TAB)
        result = advanceNextFocusView(pFocusView, (keyCode.modifier & vst::MODIFIER_SHIFT) != 0) ? 1 : -1;
    forget();
    return result;
}

long CFrame::onKeyUp(VstKeyCode& keyCode)
{
    remember();
    long result = -1;
    if (pModalView)
        result = pModalView->onKeyUp(keyCode);
    else if (pFocusView)
        result = pFocusView->onKeyUp(keyCode);
    forget();
    return result;
}

long CFrame::getTicks()
{
    using namespace std::chrono;
    // The clock's starting point is arbitrary, so only differences between two values mean
    // anything.
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool CFrame::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CFrame") == 0) || CViewContainer::isTypeOf(s);
}

} // namespace VSTGUI
