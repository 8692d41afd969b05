// Tooltips for a frame: when the pointer rests over a view that has the
// tooltip attribute (kCViewTooltipAttribute, UTF-8, '\n' breaks lines) for
// the delay, its text is shown in a box beside the view, wrapped at
// kWrapWidth; moving off the view, pressing a button or the text going away
// hides it. The box covers neither the view nor the area of its
// kCViewTooltipAreaAttribute (a CRect in frame coordinates: the view with the
// controls that belong to it, such as a knob's value field) where the frame
// leaves room for it.
//
// The frame owns the tooltip support: construction hands it to the frame,
// which releases it with itself. Usage: new CTooltipSupport(frame, 500);
#pragma once

#include "gui/CRect.h"
#include "gui/CReferenceCounter.h"
#include "gui/CView.h"
#include "gui/IMouseObserver.h"

#include <functional>
#include <string>
#include <vector>

namespace VSTGUI {

class CFrame;

// The area a view's tooltip keeps clear of, besides the view itself.
inline constexpr CViewAttributeID kCViewTooltipAreaAttribute = makeAttributeID('c', 'v', 't', 'a');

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
    // The box on screen (frame coordinates) and its lines, while showing.
    const CRect& getShownRect() const { return shownRect; }
    const std::vector<std::string>& getShownLines() const { return shownLines; }

    // Widest line of text in a box, px.
    static constexpr CCoord kWrapWidth = 320;
    // Lines of text no wider than width by measure ('\n' always breaks; a
    // word wider than width stands on a line of its own).
    static std::vector<std::string> wrapLines(const std::string& text, CCoord width,
                                              const std::function<CCoord(const std::string&)>& measure);
    // Where a box of that size goes: below the area to avoid, else above it,
    // else right or left of it, whichever fits inside the frame first, near
    // the pointer along the other axis; where none fits, the side with the
    // most room, kept inside the frame.
    static CRect placeBox(CCoord width, CCoord height, const CRect& avoid, const CPoint& pointer,
                          const CRect& frame);

private:
    void hide();
    void show();

    CFrame* frame;
    long delay;
    CView* currentView = nullptr; // remembered while the pointer is over it
    long enteredAt = 0;
    bool showing = false;
    std::string shownText;
    CRect shownRect;
    std::vector<std::string> shownLines;
    friend class CFrame;
};

} // namespace VSTGUI
