// An RGBA image in memory: what offscreen contexts and frames draw into, with
// pixel reads and PNG snapshots for tests and screenshots.
//
// Pixels are kept premultiplied (cairo's ARGB32); pixel() answers straight
// colours. Copies share the pixels.
#pragma once

#include "gui/CColor.h"
#include "gui/CPoint.h"

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class PixelImage {
public:
    PixelImage() = default;
    // A new image, every pixel set to fill.
    PixelImage(CCoord width, CCoord height, const CColor& fill = kTransparentCColor);
    // Shares an existing cairo image surface (takes a reference of its own).
    explicit PixelImage(cairo_surface_t* surface);
    PixelImage(const PixelImage& other);
    PixelImage& operator=(const PixelImage& other);
    ~PixelImage();

    bool isValid() const { return surface != nullptr; }
    CCoord getWidth() const;
    CCoord getHeight() const;

    // Every pixel set to fill.
    void setAll(const CColor& fill);
    // Straight colour at (x, y); kTransparentCColor outside the image.
    CColor pixel(CCoord x, CCoord y) const;
    // Writes the image as a PNG file; false (and the reason in error) on failure.
    bool savePng(const std::string& path, std::string* error = nullptr) const;
    // Number of pixels whose colour is not color: a quick "is it blank".
    long countPixelsUnlike(const CColor& color) const;

    cairo_surface_t* getSurface() const { return surface; }

private:
    cairo_surface_t* surface = nullptr;
};

} // namespace VSTGUI
