// Bitmaps: PNG images from the module's resources (type "PNG", integer id),
// decoded into premultiplied RGBA, or empty images of a given size.
//
// Construction reads only the PNG's signature and header chunk (IHDR), so
// width and height are known at once and making a bitmap costs no decoding
// (an instance reads its editor's bitmaps only to learn the window's size).
// The pixels are decoded on their first use - draw, drawTransparent,
// drawAlphaBlend, getSurface(), isLoaded() - once, on the thread that uses
// them: the editor's (user-interface) thread. There is no lock: a bitmap
// made on another thread is handed over before its first use, as the editor
// is created before it opens. A bitmap made from bytes keeps a copy of them
// until its first use; a resource's bytes are the module's own.
//
// Failures never throw; they leave an empty bitmap (0 x 0, isLoaded() false,
// drawing it does nothing) and show a message box "Bitmap" with the reason,
// once: at construction for a missing resource or an unreadable signature or
// header (wrong signature, truncated, bad CRC, size out of range), at the
// first use for a PNG whose header is good but whose data is not.
//
// Alpha: by default the PNG's alpha channel is used whenever the bitmap is
// drawn. setNoAlpha(true) draws it opaque (alpha taken as 255).
//
// Scale: a bitmap may carry a drawing of itself at twice the size
// (setHighResolution). A context that draws through a scale above 1 paints
// that one, scaled to the bitmap's own size in the context's units; width,
// height and offsets stay those of the bitmap itself. At a fractional scale
// the picture is resampled once and copied onto whole pixels
// (CDrawContext::copyPixels): a rectangle whose edge falls inside a pixel
// shows no row of the bitmap beyond its offset, such as a strip's next frame.
#pragma once

#include "gui/CColor.h"
#include "gui/CRect.h"
#include "gui/CReferenceCounter.h"

#include <cstddef>
#include <vector>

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
    // PNG bytes (what the resource constructor does with the resource); the
    // bytes are copied.
    CBitmap(const void* pngData, std::size_t size);
    ~CBitmap() override;

    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Paints the bitmap's pixels from offset onward into rect (the part of
    // rect beyond the bitmap stays untouched), blended by alpha unless
    // setNoAlpha(true).
    virtual void draw(CDrawContext* pContext, const CRect& rect, const CPoint& offset = CPoint(0, 0));
    // As draw, and pixels of the transparent colour are left out.
    virtual void drawTransparent(CDrawContext* pContext, const CRect& rect,
                                 const CPoint& offset = CPoint(0, 0));
    // As draw with the whole bitmap faded by alpha (255 = as draw).
    virtual void drawAlphaBlend(CDrawContext* pContext, const CRect& rect,
                                const CPoint& offset = CPoint(0, 0), unsigned char alpha = 128);

    // Pixels, from the header until a failed decode makes them 0.
    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    // Whether there are pixels (decodes them when not done yet).
    bool isLoaded() const { return pixels() != nullptr; }
    const CResourceDescription& getResourceDescription() const { return resourceDesc; }

    void setNoAlpha(bool state);
    bool getNoAlpha() const { return noAlpha; }
    // Colour key of drawTransparent; magenta (255, 0, 255) unless set.
    void setTransparentColor(const CColor color);
    CColor getTransparentColor() const { return transparentColor; }

    // The pixels (premultiplied ARGB32, decoded when not done yet), null when
    // empty.
    cairo_surface_t* getSurface() const { return pixels(); }

    // The same picture at twice the width and height, for scaled contexts
    // (remembered; null drops it). One of another size is not taken: false.
    bool setHighResolution(CBitmap* twice);
    CBitmap* getHighResolution() const { return highResolution; }

private:
    // Checks the signature and header and takes the size; false (with the
    // message shown) when they are unreadable.
    bool readHeader(const unsigned char* data, std::size_t size);
    // The surface, decoded from the pending bytes on the first call.
    cairo_surface_t* pixels() const;
    void decode() const;
    void fail(const char* reason) const;
    // source holds sourceScale pixels per unit of the bitmap.
    void paint(CDrawContext* pContext, const CRect& rect, const CPoint& offset, cairo_surface_t* source,
               double sourceScale, double alpha);
    // What draws for pContext: the high-resolution bitmap on a scaled
    // context when it has pixels, else this one.
    CBitmap* drawnFor(const CDrawContext* pContext);
    // The pixels as drawn: opaque (alpha set to 255) when noAlpha, without
    // the transparent colour when keyed; made on first use.
    cairo_surface_t* variant(bool keyed);

    CResourceDescription resourceDesc;
    bool fromResource = false; // names the resource in messages
    // The decode fills these in on first use; to the caller the bitmap's
    // image does not change, hence mutable.
    mutable const unsigned char* png = nullptr; // bytes waiting to be decoded
    mutable std::size_t pngSize = 0;
    mutable std::vector<unsigned char> pngCopy; // owner of png for the bytes constructor
    mutable cairo_surface_t* surface = nullptr;
    mutable CCoord width = 0;
    mutable CCoord height = 0;
    cairo_surface_t* variants[3] = {}; // keyed, opaque, opaque and keyed
    bool noAlpha = false;
    CColor transparentColor = {255, 0, 255, 255};
    CBitmap* highResolution = nullptr;
    // The pixels as drawn, resampled once for a context of another scale
    // (fractional scales), so that each draw is a plain copy.
    struct Resampled {
        cairo_surface_t* from = nullptr; // the surface it was made of (not held)
        double scale = 0;                // its pixels per unit of the bitmap
        cairo_surface_t* pixels = nullptr;
    };
    Resampled resampled;
    cairo_surface_t* resampledFor(cairo_surface_t* source, double sourceScale, double scale);
    void dropResampled();
};

} // namespace VSTGUI
