/*
 * Wraps a reference-counted cairo image surface whose 32-bit words hold premultiplied colour.
 * Colours are multiplied by alpha on their way in through setAll and divided by it on their way
 * out through pixel, both with rounding. Each object holds one cairo reference of its own, so a
 * fill through one copy shows in the others. A null surface is the one failed or empty state:
 * sizes are then 0, fills do nothing and reads give the transparent colour.
 */
#include "gui/PixelImage.h"

#include <cairo.h>

#include <algorithm>

namespace VSTGUI {

namespace {

// Packs alpha in the top byte, then red, green and blue. Adding 127 rounds to nearest: 200 at
// alpha 128 becomes (25600 + 127) / 255 = 100.
std::uint32_t premultiplied(const CColor& c)
{
    const unsigned a = c.alpha;
    auto mul = [a](unsigned v) { return (v * a + 127) / 255; };
    return (a << 24) | (mul(c.red) << 16) | (mul(c.green) << 8) | mul(c.blue);
}

} // namespace

PixelImage::PixelImage(CCoord width, CCoord height, const CColor& fill)
{
    // Negative sizes become 0. Cairo reports failure by an error surface, not by null, so the
    // status is checked and a failed surface dropped.
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max<CCoord>(width, 0),
                                         std::max<CCoord>(height, 0));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        surface = nullptr;
        return;
    }
    setAll(fill);
}

void PixelImage::setAll(const CColor& fill)
{
    if (!surface)
        return;
    // Cairo needs the flush before its pixels are touched directly and the dirty mark afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(surface);
    const std::uint32_t value = premultiplied(fill);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const CCoord width = getWidth(), height = getHeight();
    for (CCoord y = 0; y < height; ++y) {
        // Steps by stride, since a row may be longer than its pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        std::fill(row, row + width, value);
    }
    cairo_surface_mark_dirty(surface);
}

PixelImage::PixelImage(cairo_surface_t* s) : surface(s ? cairo_surface_reference(s) : nullptr) {}

PixelImage::PixelImage(const PixelImage& other)
    : surface(other.surface ? cairo_surface_reference(other.surface) : nullptr)
{}

PixelImage& PixelImage::operator=(const PixelImage& other)
{
    if (this != &other) {
        cairo_surface_t* old = surface;
        surface = other.surface ? cairo_surface_reference(other.surface) : nullptr;
        if (old)
            cairo_surface_destroy(old);
    }
    return *this;
}

PixelImage::~PixelImage()
{
    if (surface)
        cairo_surface_destroy(surface);
}

CCoord PixelImage::getWidth() const { return surface ? cairo_image_surface_get_width(surface) : 0; }

CCoord PixelImage::getHeight() const { return surface ? cairo_image_surface_get_height(surface) : 0; }

CColor PixelImage::pixel(CCoord x, CCoord y) const
{
    if (!surface || x < 0 || y < 0 || x >= getWidth() || y >= getHeight())
        return kTransparentCColor;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Assumes four bytes per pixel, so a shared surface must be an ARGB32 image.
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
    const unsigned a = p >> 24;
    if (a == 0)
        return CColor{0, 0, 0, 0};
    // Undoes the multiplication, within rounding: 100 at alpha 128 reads back as (25500 + 64) /
    // 128 = 199, not 200. The cap holds a channel larger than its alpha at 255.
    auto un = [a](unsigned v) { return static_cast<unsigned char>(std::min(255u, (v * 255 + a / 2) / a)); };
    return CColor{un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), static_cast<unsigned char>(a)};
}

long PixelImage::countPixelsUnlike(const CColor& color) const
{
    long count = 0;
    for (CCoord y = 0; y < getHeight(); ++y)
        for (CCoord x = 0; x < getWidth(); ++x)
            if (pixel(x, y) != color)
                ++count;
    return count;
}

bool PixelImage::savePng(const std::string& path, std::string* error) const
{
    if (!surface) {
        if (error)
            *error = "no image";
        return false;
    }
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error)
            *error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace VSTGUI
