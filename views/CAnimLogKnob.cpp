/*
 * Maps the knob's value to a frame of the strip and draws that frame, then the focus frame.
 * Attaching and removing call CView directly, past the base knob class.
 */
#include "views/CAnimLogKnob.h"

#include <cmath>

using namespace VSTGUI;

CAnimLogKnob::CAnimLogKnob(const CRect& size, CControlListener* listener, long tag, int subPixmaps_,
                           int heightOfOneImage_, CBitmap* background, const CPoint& offset_, float base_)
    : CLogKnob(size, listener, tag, background, nullptr, offset_, base_), subPixmaps(subPixmaps_),
      heightOfOneImage(heightOfOneImage_)
{}

CAnimLogKnob::~CAnimLogKnob() = default;

bool CAnimLogKnob::attached(CView* parent) { return CView::attached(parent); }

bool CAnimLogKnob::removed(CView* parent) { return CView::removed(parent); }

CCoord CAnimLogKnob::subImageOffset() const
{
    const float p = value;
    // Written as a negation so that NaN also takes the first image.
    if (!(p >= 0.0f) || heightOfOneImage <= 0 || subPixmaps < 1)
        return 0;
    const float c = static_cast<float>(heightOfOneImage) * static_cast<float>(subPixmaps - 1);
    const float x = inverseBitmap ? 1.0f - p : p;
    // Positions beyond 0 .. 1 stay on the first or last image.
    const CCoord d = static_cast<CCoord>(std::fmax(0.0f, std::fmin(x, 1.0f)) * c);
    // Whole-number division drops the remainder, so the result is a frame's top: with 5 frames of
    // 40 pixels and x 0.6, d is 96 and the result 80. The last frame needs x at 1.
    return heightOfOneImage * (d / heightOfOneImage);
}

void CAnimLogKnob::draw(CDrawContext* pContext)
{
    if (pBackground && pContext) {
        const CPoint from(0, subImageOffset());
        if (bTransparencyEnabled)
            pBackground->drawTransparent(pContext, size, from);
        else
            pBackground->draw(pContext, size, from);
    }
    drawFocusFrame(pContext);
    setDirty(false);
}
