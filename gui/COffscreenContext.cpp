/*
 * Gives a drawing context an image of its own, either a fresh one filled with a colour or one made
 * from a bitmap, and copies the result onto another context. The OffscreenImage base is built
 * first, so its image exists when the cairo context for CDrawContext is created, and it is
 * destroyed last. Fresh images go back into a one-image, per-thread spare slot, which the next
 * context of equal pixel size takes over.
 */
#include "gui/COffscreenContext.h"

#include "gui/CBitmap.h"
#include "gui/CFrame.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace VSTGUI {

namespace {

// A cairo context on image (a placeholder 1 x 1 image when it is invalid, so
// that drawing on a failed offscreen is harmless).
cairo_t* contextOn(PixelImage& image)
{
    // The image is taken by reference, so the placeholder also replaces the caller's own image.
    if (!image.isValid())
        image = PixelImage(1, 1);
    return cairo_create(image.getSurface());
}

PixelImage bitmapImage(CBitmap* bitmap, bool drawInBitmap)
{
    if (!bitmap || !bitmap->getSurface())
        return PixelImage(std::max<CCoord>(bitmap ? bitmap->getWidth() : 0, 1),
                          std::max<CCoord>(bitmap ? bitmap->getHeight() : 0, 1));
    // Wraps the bitmap's own surface, so what is drawn lands in the bitmap.
    if (drawInBitmap)
        return PixelImage(bitmap->getSurface());
    PixelImage copy(bitmap->getWidth(), bitmap->getHeight());
    cairo_t* c = cairo_create(copy.getSurface());
    cairo_set_source_surface(c, bitmap->getSurface(), 0, 0);
    // SOURCE replaces the pixels, alpha included, instead of blending them over the new image.
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
    return copy;
}

// Lives as a temporary until the CDrawContext initializer ends, then drops the reference from
// cairo_create. This relies on CDrawContext having taken its own.
struct ContextHolder {
    cairo_t* cr;
    ~ContextHolder() { cairo_destroy(cr); }
};

double frameScale(const CFrame* frame) { return frame ? frame->getScale() : 1.0; }

// The last offscreen image of this thread that nobody holds any more.
thread_local PixelImage spareImage;

// An image of that size filled with colour: the spare one when it fits.
PixelImage filledImage(CCoord width, CCoord height, const CColor& colour)
{
    if (spareImage.isValid() && spareImage.getWidth() == width && spareImage.getHeight() == height) {
        // The slot is emptied so that two live contexts never share the image, and setAll() wipes
        // the earlier drawing.
        PixelImage image = spareImage;
        spareImage = PixelImage();
        image.setAll(colour);
        return image;
    }
    return PixelImage(width, height, colour);
}

// Rounds up so that a part pixel at the edge is kept: 101 units at scale 1.5 give 152 pixels.
CCoord scaled(long length, double scale)
{
    return scale == 1.0 ? static_cast<CCoord>(length) : static_cast<CCoord>(std::ceil(length * scale));
}

} // namespace

detail::OffscreenImage::~OffscreenImage()
{
    // A count of 1 means image is the sole holder. A caller still keeping a getImage() result
    // raises it, and the pixels are then left alone.
    if (recyclable && image.isValid() && cairo_surface_get_reference_count(image.getSurface()) == 1)
        spareImage = image;
}

COffscreenContext::COffscreenContext(CFrame* pFrame, long w, long h, const CColor backgroundColor)
    : detail::OffscreenImage{filledImage(scaled(w, frameScale(pFrame)), scaled(h, frameScale(pFrame)),
                                         backgroundColor),
                             true},
      CDrawContext(pFrame, ContextHolder{contextOn(image)}.cr), width(static_cast<CCoord>(w)),
      height(static_cast<CCoord>(h)), pixelScale(frameScale(pFrame))
{
    if (pixelScale != 1.0)
        cairo_scale(cr, pixelScale, pixelScale);
}

// recyclable stays false here, so a bitmap's surface cannot end up in the spare slot.
COffscreenContext::COffscreenContext(CDrawContext* pContext, CBitmap* pBitmap, bool drawInBitmap)
    : detail::OffscreenImage{bitmapImage(pBitmap, drawInBitmap)},
      CDrawContext(pContext ? pContext->getFrame() : nullptr, ContextHolder{contextOn(image)}.cr),
      width(pBitmap ? pBitmap->getWidth() : 0), height(pBitmap ? pBitmap->getHeight() : 0)
{
    if (drawInBitmap && pBitmap) {
        bitmap = pBitmap;
        bitmap->remember();
    }
}

COffscreenContext::~COffscreenContext()
{
    cairo_surface_flush(cairo_get_target(cr));
    if (bitmap)
        bitmap->forget();
}

void COffscreenContext::copyFrom(CDrawContext* pContext, CRect destRect, CPoint srcOffset)
{
    if (!pContext)
        return;
    cairo_surface_flush(cairo_get_target(cr));
    if (pixelScale == pContext->getScale()) {
        // Pixels that land on pixels are copied as they are.
        pContext->copyPixels(cairo_get_target(cr), destRect, srcOffset);
        return;
    }
    destRect.normalize();
    destRect.offset(pContext->getOffset());
    cairo_t* target = pContext->getCairo();
    cairo_save(target);
    cairo_set_antialias(target, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(target, destRect.left, destRect.top, destRect.width(), destRect.height());
    cairo_clip(target);
    // Puts the image's origin so that srcOffset falls on destRect's corner: left 100 with offset
    // 20 starts the image at 80. This precedes the scaling because both values are in units, not
    // image pixels.
    cairo_translate(target, destRect.left - srcOffset.h, destRect.top - srcOffset.v);
    cairo_scale(target, 1.0 / pixelScale, 1.0 / pixelScale);
    cairo_set_source_surface(target, cairo_get_target(cr), 0, 0);
    cairo_paint(target);
    cairo_restore(target);
}

PixelImage COffscreenContext::getImage()
{
    cairo_surface_flush(cairo_get_target(cr));
    return image;
}

} // namespace VSTGUI
