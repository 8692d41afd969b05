// Bitmaps: PNG images from the module's resources (type "PNG", integer id),
// decoded once into premultiplied RGBA, or empty images of a given size.
//
// A missing or undecodable PNG leaves an empty bitmap (0 x 0, isLoaded()
// false, drawing it does nothing) and shows a message box "Bitmap" with the
// reason; it never throws.
//
// Alpha: by default the PNG's alpha channel is used whenever the bitmap is
// drawn. setNoAlpha(true) draws it opaque (alpha taken as 255).
#pragma once

#include "gui/CColor.h"
#include "gui/CRect.h"
#include "gui/CReferenceCounter.h"

#include <cstddef>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CDrawContext;
class CFrame;

// Which resource a bitmap comes from; an int converts to an id.
class CResourceDescription {
public:
    enum Type { kIntegerType, kStringType, kUnknownType };
    CResourceDescription() = default;
    CResourceDescription(int id) : type(kIntegerType), id(id) {}
    Type type = kUnknownType;
    int id = 0;
};

class CBitmap : public CBaseObject {
public:
    // The PNG resource with that id: new CBitmap(1004).
    CBitmap(const CResourceDescription& desc);
    // An empty (transparent) bitmap of that size.
    CBitmap(CCoord width, CCoord height);
    CBitmap(CFrame& frame, CCoord width, CCoord height) : CBitmap(width, height) {}
    // Decodes PNG bytes (what the resource constructor does with the resource).
    CBitmap(const void* pngData, std::size_t size);
    ~CBitmap() override;

    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Paints the bitmap's pixels from offset onward into rect (the part of
    // rect beyond the bitmap stays untouched), blended by alpha unless
    // setNoAlpha(true).
    virtual void draw(CDrawContext* pContext, const CRect& rect,
                      const CPoint& offset = CPoint(0, 0));
    // As draw, and pixels of the transparent colour are left out.
    virtual void drawTransparent(CDrawContext* pContext, const CRect& rect,
                                 const CPoint& offset = CPoint(0, 0));
    // As draw with the whole bitmap faded by alpha (255 = as draw).
    virtual void drawAlphaBlend(CDrawContext* pContext, const CRect& rect,
                                const CPoint& offset = CPoint(0, 0),
                                unsigned char alpha = 128);

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    bool isLoaded() const { return surface != nullptr; }
    const CResourceDescription& getResourceDescription() const { return resourceDesc; }

    void setNoAlpha(bool state) { noAlpha = state; }
    bool getNoAlpha() const { return noAlpha; }
    // Colour key of drawTransparent; magenta (255, 0, 255) unless set.
    void setTransparentColor(const CColor color);
    CColor getTransparentColor() const { return transparentColor; }

    // The pixels (premultiplied ARGB32), null when empty.
    cairo_surface_t* getSurface() const { return surface; }

private:
    void loadPng(const void* data, std::size_t size, const char* what);
    void paint(CDrawContext* pContext, const CRect& rect, const CPoint& offset,
               cairo_surface_t* source, double alpha);
    // The pixels as drawn: opaque (alpha set to 255) when noAlpha, without
    // the transparent colour when keyed; made on first use.
    cairo_surface_t* variant(bool keyed);

    CResourceDescription resourceDesc;
    cairo_surface_t* surface = nullptr;
    cairo_surface_t* variants[3] = {};  // keyed, opaque, opaque and keyed
    CCoord width = 0;
    CCoord height = 0;
    bool noAlpha = false;
    CColor transparentColor = {255, 0, 255, 255};
};

} // namespace VSTGUI
