// A logarithmic knob drawn as one frame of a vertical strip of sub-images:
// the stored position (0 to 1) picks the frame.
//
// Editor thread only.
#pragma once

#include "views/CLogKnob.h"

class CAnimLogKnob : public CLogKnob {
public:
    // background: the strip of subPixmaps images, each heightOfOneImage high.
    CAnimLogKnob(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, int subPixmaps,
                 int heightOfOneImage, VSTGUI::CBitmap* background, const VSTGUI::CPoint& offset, float base);
    CAnimLogKnob(const CAnimLogKnob& other) = default;
    ~CAnimLogKnob() override;

    void draw(VSTGUI::CDrawContext* pContext) override;
    // As every view: remember or forget the parent and its frame.
    bool attached(VSTGUI::CView* parent) override;
    bool removed(VSTGUI::CView* parent) override;
    VSTGUI::CView* newCopy() const override { return new CAnimLogKnob(*this); }

    // Top of the sub-image for the stored position, pixels into the strip.
    VSTGUI::CCoord subImageOffset() const;

    void setInverseBitmap(bool on)
    {
        inverseBitmap = on;
        setDirty(true);
    }
    bool getInverseBitmap() const { return inverseBitmap; }
    int getHeightOfOneImage() const { return heightOfOneImage; }

protected:
    int subPixmaps;
    int heightOfOneImage;
    bool inverseBitmap = false; // the strip runs from the maximum down
};
