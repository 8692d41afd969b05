// Watches the pointer over a frame's views (the tooltips use it).
#pragma once

#include "gui/CPoint.h"

namespace VSTGUI {

class CView;
class CFrame;

class IMouseObserver {
public:
    virtual ~IMouseObserver() = default;
    virtual void onMouseEntered(CView* view, CFrame* frame) = 0;
    virtual void onMouseExited(CView* view, CFrame* frame) = 0;
    // where in frame coordinates.
    virtual void onMouseMoved(CFrame* frame, const CPoint& where) {}
    virtual void onMouseDown(CFrame* frame, const CPoint& where) {}
};

} // namespace VSTGUI
