// Tooltips for a frame: when the pointer rests over a view that has the
// tooltip attribute (kCViewTooltipAttribute, UTF-8, '\n' breaks lines) for
// the delay, its text is shown in a box near the pointer; moving off the view,
// pressing a button or the text going away hides it.
//
// The frame owns the tooltip support: construction hands it to the frame,
// which releases it with itself. Usage: new CTooltipSupport(frame, 500);
#pragma once

#include "gui/CReferenceCounter.h"
#include "gui/IMouseObserver.h"

#include <string>

namespace VSTGUI {

class CFrame;
class CView;

class CTooltipSupport : public CBaseObject, public IMouseObserver {
public:
    // delay in milliseconds.
    CTooltipSupport(CFrame* frame, long delay = 1000);
    ~CTooltipSupport() override;

    void onMouseEntered(CView* view, CFrame* frame) override;
    void onMouseExited(CView* view, CFrame* frame) override;
    void onMouseMoved(CFrame* frame, const CPoint& where) override;
    void onMouseDown(CFrame* frame, const CPoint& where) override;

    // Called from the frame's idle: shows the box when the delay has passed.
    void onIdle();

    long getDelay() const { return delay; }
    bool isShowing() const { return showing; }
    const std::string& getShownText() const { return shownText; }

private:
    void hide();
    void show();

    CFrame* frame;
    long delay;
    CView* currentView = nullptr; // remembered while the pointer is over it
    long enteredAt = 0;
    bool showing = false;
    std::string shownText;
    friend class CFrame;
};

} // namespace VSTGUI
