// A drawing context on an image of its own, copied onto another context when
// done. Views build one per draw (or keep one) to compose without flicker.
#pragma once

#include "gui/CDrawContext.h"
#include "gui/PixelImage.h"

namespace VSTGUI {

class CBitmap;

namespace detail {
// The image is made before the drawing context that draws on it, and goes
// after it: an image nobody else holds then is kept for the next offscreen
// of its size on this thread (views compose in one each draw).
struct OffscreenImage {
    PixelImage image;
    bool recyclable = false;
    ~OffscreenImage();
};
} // namespace detail

class COffscreenContext : private detail::OffscreenImage, public CDrawContext {
public:
    // An image of width x height filled with backgroundColor. pFrame may be
    // null; a scaled frame's offscreen has its pixels at the frame's scale
    // (and draws through it), so that copying it onto the frame stays crisp.
    COffscreenContext(CFrame* pFrame, long width, long height, const CColor backgroundColor = kBlackCColor);
    // Draws on a copy of the bitmap's pixels, or on the bitmap itself when
    // drawInBitmap is true. pContext only gives the frame and may be null.
    COffscreenContext(CDrawContext* pContext, CBitmap* pBitmap, bool drawInBitmap = false);
    ~COffscreenContext() override;

    // Copies this image onto pContext: its pixels from srcOffset onward fill
    // destRect (in pContext's coordinates), blended over what is there.
    void copyFrom(CDrawContext* pContext, CRect destRect, CPoint srcOffset = CPoint(0, 0));

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    // The pixels drawn so far (shared, not copied): width x height times the
    // scale.
    PixelImage getImage();

private:
    CCoord width;
    CCoord height;
    CBitmap* bitmap = nullptr; // remembered when drawing in a bitmap
    double pixelScale = 1.0;   // image pixels per unit
};

} // namespace VSTGUI
