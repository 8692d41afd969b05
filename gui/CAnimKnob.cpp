/*
 * Draws a knob by copying one image out of a vertical strip: subImageOffset() turns the value into
 * the top of an image, and draw() adds that to the control's own bitmap offset.
 */
#include "gui/CAnimKnob.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                     const CPoint& offset)
    : CKnob(size, listener, tag, background, nullptr, offset), heightOfOneImage(size.height())
{
    // Integer division leaves out a partial image at the bottom: a height of 210 with images of 40
    // gives 5.
    if (background && heightOfOneImage > 0)
        subPixmaps = background->getHeight() / heightOfOneImage;
}

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                     CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag, background, nullptr, offset), subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage)
{}

CCoord CAnimKnob::subImageOffset() const
{
    // Equal limits would divide by zero below.
    if (subPixmaps <= 1 || heightOfOneImage <= 0 || vmax == vmin || value < vmin)
        return 0;
    float norm = (value - vmin) / (vmax - vmin);
    norm = std::min(norm, 1.0f);
    if (bInverseBitmap)
        norm = 1.0f - norm;
    const auto span = static_cast<double>(heightOfOneImage) * (subPixmaps - 1);
    const auto d = static_cast<CCoord>(norm * span);
    // Rounds down to the top of an image: 5 images of 40 span 160, so 0.6 gives 96 and then 80,
    // the third image. The last one needs the full 1.0.
    return d - d % heightOfOneImage;
}

void CAnimKnob::draw(CDrawContext* pContext)
{
    if (pBackground) {
        const CPoint where(offset.h, offset.v + subImageOffset());
        if (bTransparencyEnabled)
            pBackground->drawTransparent(pContext, size, where);
        else
            pBackground->draw(pContext, size, where);
    }
    drawFocusFrame(pContext);
    setDirty(false);
}

bool CAnimKnob::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CAnimKnob") == 0) || CKnob::isTypeOf(s);
}

} // namespace VSTGUI
