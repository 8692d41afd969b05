// A view holding views: children are placed in the container's own
// coordinates (0, 0 at its top-left corner), drawn in the order added (later
// ones on top) over the container's background bitmap or colour, and the
// topmost child under the pointer gets the mouse.
//
// Ownership: addView takes over the caller's reference; removeAll and the
// destructor forget the children; removeView forgets only when asked.
#pragma once

#include "gui/CView.h"

#include <vector>

namespace VSTGUI {

class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* pParent, CBitmap* pBackground = nullptr);
    ~CViewContainer() override;

    CViewContainer(const CViewContainer&) = delete;
    CViewContainer& operator=(const CViewContainer&) = delete;

    // Appends the view (on top); false for null or a view already held.
    virtual bool addView(CView* pView);
    virtual bool addView(CView* pView, const CRect& mouseableArea, bool mouseEnabled = true);
    // Inserts the view just below pBefore (appends when pBefore is not a child).
    virtual bool addView(CView* pView, CView* pBefore);
    // Takes the view out; forgets it when withForget is true. The view keeps
    // the caller's reference otherwise and can be added again.
    virtual bool removeView(CView* pView, const bool& withForget = false);
    virtual bool removeAll(const bool& withForget = true);
    // Direct child (deep: anywhere below).
    virtual bool isChild(CView* pView) const;
    virtual bool isChild(CView* pView, bool deep) const;
    virtual long getNbViews() const { return static_cast<long>(children.size()); }
    virtual CView* getView(long index) const;
    // Topmost visible child under where (parent coordinates of this container);
    // deep: descend into containers.
    virtual CView* getViewAt(const CPoint& where, bool deep = false) const;

    virtual void setBackgroundColor(const CColor color);
    virtual CColor getBackgroundColor() const { return backgroundColor; }
    // Point of the background bitmap drawn at the container's top-left corner.
    virtual void setBackgroundOffset(const CPoint& p) { backgroundOffset = p; }
    virtual const CPoint& getBackgroundOffset() const { return backgroundOffset; }
    // Paints the background under rect (container coordinates).
    virtual void drawBackgroundRect(CDrawContext* pContext, const CRect& rect);

    void draw(CDrawContext* pContext) override;
    void drawRect(CDrawContext* pContext, const CRect& updateRect) override;
    bool isDirty() const override;
    void setDirty(const bool val = true) override;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const long& buttons) override;
    // The vertical wheel.
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

    CPoint& frameToLocal(CPoint& point) const override;
    CPoint& localToFrame(CPoint& point) const override;

    // The child that took the current press (gets the moves and the release).
    CView* getMouseDownView() const { return mouseDownView; }
    void setMouseDownView(CView* view) { mouseDownView = view; }

    bool isTypeOf(const char* s) const override;

protected:
    // Offset of the children's coordinates in the parent's: the top-left corner.
    CPoint childOffset() const { return size.getTopLeft(); }
    void collectDirty(std::vector<CView*>& out, std::vector<CRect>& rects, const CPoint& origin);
    void idleChildren();

    std::vector<CView*> children;
    CView* mouseDownView = nullptr;
    CColor backgroundColor = kBlackCColor;
    CPoint backgroundOffset;

    friend class CFrame;
};

} // namespace VSTGUI
