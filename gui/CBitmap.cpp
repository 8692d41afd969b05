/*
 * Turns PNG bytes into cairo surfaces and paints them at the context's scale. Constructors check
 * the header and keep the bytes pending; the first call of pixels() runs decode(), which fills the
 * surface or leaves the bitmap empty. A draw call picks this bitmap or its high-resolution one,
 * takes the matching surface from variant() and hands it to paint(), which copies pixels,
 * resampling through resampledFor() where the scales differ. Variants and the resampled picture
 * are caches derived from the surface, so a change of colour key drops them.
 */
#include "gui/CBitmap.h"

#include "gui/CDrawContext.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace VSTGUI {

namespace {

// Bigger images are taken for corrupt headers, not for artwork.
constexpr png_uint_32 kMaxSide = 16384;
// Applies together with kMaxSide: 16384 x 1024 just fits, 16384 x 1025 does not.
constexpr std::size_t kMaxPixels = std::size_t(4096) * 4096;

constexpr const char* kMessageCaption = "Bitmap";

cairo_surface_t* newSurface(CCoord width, CCoord height)
{
    // On failure cairo returns an error object, not null, so the status is tested. A new ARGB32
    // image starts fully transparent.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

// Signature, then the IHDR chunk: length, type, 13 bytes of data, CRC.
constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;

std::uint32_t bigEndian32(const unsigned char* p)
{
    // The bytes are widened first, because a byte of 128 or more shifted by 24 would not fit a
    // signed int. Bytes 0, 0, 1, 0 give 256.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// CRC-32 of the PNG format (ISO 3309), bit by bit: it only ever sees 17 bytes.
std::uint32_t crc32(const unsigned char* p, std::size_t n)
{
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

// The bit depths each colour type allows.
bool validDepth(unsigned colourType, unsigned depth)
{
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

} // namespace

CBitmap::CBitmap(const CResourceDescription& desc) : resourceDesc(desc), fromResource(true)
{
    const platform::ResourceData data = platform::loadResource("PNG", desc.id);
    // Returning here leaves no pending bytes and a size of 0, so later draws do nothing and show
    // no second message.
    if (!data) {
        platform::messageBox(kMessageCaption, data.error.c_str());
        return;
    }
    // Compiled into the module: the bytes last as long as the code using them.
    if (readHeader(data.data, data.size)) {
        png = data.data;
        pngSize = data.size;
    }
}

CBitmap::CBitmap(CCoord w, CCoord h)
{
    if (w <= 0 || h <= 0)
        return;
    surface = newSurface(w, h);
    // The size is set just when the surface exists, so the two agree.
    if (surface) {
        width = w;
        height = h;
    }
}

CBitmap::CBitmap(const void* pngData, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(pngData);
    // The header is checked on the caller's bytes, so unreadable data is never copied. From then
    // on png points into pngCopy.
    if (readHeader(bytes, size)) {
        pngCopy.assign(bytes, bytes + size);
        png = pngCopy.data();
        pngSize = pngCopy.size();
    }
}

CBitmap::~CBitmap()
{
    // The source of the resampled picture is borrowed and is not destroyed with it; the
    // high-resolution bitmap was remembered in setHighResolution() and is given back here.
    dropResampled();
    if (highResolution)
        highResolution->forget();
    for (cairo_surface_t* v : variants)
        if (v)
            cairo_surface_destroy(v);
    if (surface)
        cairo_surface_destroy(surface);
}

void CBitmap::fail(const char* reason) const
{
    char what[32];
    if (fromResource)
        std::snprintf(what, sizeof what, "PNG %d", resourceDesc.id);
    else
        std::snprintf(what, sizeof what, "PNG data");
    const std::string text = std::string(what) + " could not be decoded: " + reason;
    platform::messageBox(kMessageCaption, text.c_str());
}

bool CBitmap::readHeader(const unsigned char* data, std::size_t size)
{
    if (!data || size == 0) {
        fail("no data");
        return false;
    }
    // The checks run from the front of the data, each making the next read valid. A short file
    // with the right signature is therefore reported as truncated.
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        fail("not a PNG file");
        return false;
    }
    const unsigned char* chunk = data + sizeof kSignature;
    if (size < kHeaderEnd) {
        fail("truncated header");
        return false;
    }
    if (bigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
        fail("missing IHDR");
        return false;
    }
    const unsigned char* ihdr = chunk + 8;
    // The checksum covers the chunk's type and its 13 data bytes but not the length field; its
    // stored value follows the data directly.
    if (crc32(chunk + 4, 4 + 13) != bigEndian32(ihdr + 13)) {
        fail("IHDR: CRC error");
        return false;
    }
    const std::uint32_t w = bigEndian32(ihdr);
    const std::uint32_t h = bigEndian32(ihdr + 4);
    // The sides are limited before they are multiplied, and the product is formed in size_t, so it
    // cannot overflow.
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || std::size_t(w) * h > kMaxPixels) {
        fail("size out of range");
        return false;
    }
    const unsigned depth = ihdr[8], colourType = ihdr[9];
    // Compression and filter method must be 0, the only values PNG defines; interlacing may be 0
    // or 1.
    if (!validDepth(colourType, depth) || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1) {
        fail("IHDR: invalid format");
        return false;
    }
    width = static_cast<CCoord>(w);
    height = static_cast<CCoord>(h);
    return true;
}

cairo_surface_t* CBitmap::pixels() const
{
    // Non-null png means that bytes still wait; decode() clears it first, so a failed decode is
    // not repeated.
    if (png)
        decode();
    return surface;
}

void CBitmap::decode() const
{
    const unsigned char* data = png;
    const std::size_t size = pngSize;
    // Decoded once, whatever the outcome: a failure makes the bitmap empty.
    // The copy's buffer moves with it, so data stays valid to the end.
    const std::vector<unsigned char> bytes(std::move(pngCopy));
    png = nullptr;
    pngSize = 0;
    const CCoord headerWidth = width, headerHeight = height;
    // The size stays 0 until the pixels are complete, so each early return below leaves an empty
    // bitmap.
    width = height = 0;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        fail(image.message);
        png_image_free(&image);
        return;
    }
    // The surface is made with the header's size while the copy loop runs to the image's size, so
    // the two must be equal or rows would be written outside it.
    if (image.width != png_uint_32(headerWidth) || image.height != png_uint_32(headerHeight)) {
        png_image_free(&image);
        fail("size out of range");
        return;
    }
    // Makes libpng deliver four bytes per pixel whatever the colour type. It must be set before
    // the stride and buffer size, which are computed from it.
    image.format = PNG_FORMAT_RGBA;
    const std::size_t stride = PNG_IMAGE_ROW_STRIDE(image);
    std::vector<png_byte> rgba(PNG_IMAGE_BUFFER_SIZE(image, stride));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), static_cast<png_int_32>(stride), nullptr)) {
        fail(image.message);
        png_image_free(&image);
        return;
    }
    cairo_surface_t* s = newSurface(headerWidth, headerHeight);
    if (!s) {
        fail("out of memory");
        return;
    }
    // Straight RGBA bytes to premultiplied native-endian ARGB words.
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    const int dstStride = cairo_image_surface_get_stride(s);
    for (png_uint_32 y = 0; y < image.height; ++y) {
        const png_byte* src = rgba.data() + y * stride;
        auto* row = reinterpret_cast<std::uint32_t*>(dst + y * dstStride);
        for (png_uint_32 x = 0; x < image.width; ++x, src += 4) {
            const unsigned a = src[3];
            // Adding 127 rounds to nearest: 201 at alpha 128 is 100.89 and becomes 101. Cairo
            // expects colours already multiplied by alpha.
            auto mul = [a](unsigned v) { return (v * a + 127) / 255; };
            row[x] = (a << 24) | (mul(src[0]) << 16) | (mul(src[1]) << 8) | mul(src[2]);
        }
    }
    // Cairo has to be told that the pixels were changed without its drawing calls.
    cairo_surface_mark_dirty(s);
    surface = s;
    width = headerWidth;
    height = headerHeight;
}

void CBitmap::dropResampled()
{
    if (resampled.pixels)
        cairo_surface_destroy(resampled.pixels);
    resampled = {};
}

void CBitmap::setNoAlpha(bool state)
{
    // The variants can stay, since each combination of opacity and key has its own slot.
    if (state != noAlpha)
        dropResampled();
    noAlpha = state;
    if (highResolution)
        highResolution->setNoAlpha(state);
}

bool CBitmap::setHighResolution(CBitmap* twice)
{
    if (twice == highResolution)
        return true;
    // A bitmap of 100 x 50 takes one of 200 x 100. The test for width 0 keeps an empty bitmap from
    // accepting another empty one.
    if (twice && (twice->getWidth() != 2 * width || twice->getHeight() != 2 * height || width == 0))
        return false;
    if (twice) {
        // The new bitmap is held before the old one is released, and gets this one's settings so
        // that both draw alike.
        twice->remember();
        twice->setNoAlpha(noAlpha);
        twice->setTransparentColor(transparentColor);
    }
    if (highResolution)
        highResolution->forget();
    highResolution = twice;
    dropResampled();
    return true;
}

CBitmap* CBitmap::drawnFor(const CDrawContext* pContext)
{
    // isLoaded() comes before the size tests because it may decode, and a failure sets that
    // bitmap's size to 0. This bitmap's own PNG stays undecoded when the other is used.
    if (highResolution && pContext && pContext->getScale() > 1.0 && highResolution->isLoaded() &&
        highResolution->getWidth() == 2 * width && highResolution->getHeight() == 2 * height)
        return highResolution;
    return this;
}

void CBitmap::setTransparentColor(const CColor color)
{
    // Passed on before the early return, so the other bitmap follows even when the colour here is
    // unchanged.
    if (highResolution)
        highResolution->setTransparentColor(color);
    if (color == transparentColor)
        return;
    // Goes before the variants: resampledFor() knows its source by address alone, and a new
    // surface could receive the address of a destroyed one.
    dropResampled();
    transparentColor = color;
    for (cairo_surface_t*& v : variants) {
        if (v)
            cairo_surface_destroy(v);
        v = nullptr;
    }
}

cairo_surface_t* CBitmap::variant(bool withKey)
{
    // pixels() has to run first, since decoding settles the width and height used below. Without
    // key or opacity the surface itself serves.
    if (!pixels() || (!withKey && !noAlpha))
        return surface;
    // Key alone uses slot 0, opaque alone slot 1, both slot 2.
    cairo_surface_t*& slot = variants[(noAlpha ? 1 : 0) + (noAlpha && withKey ? 1 : 0)];
    if (slot)
        return slot;
    slot = newSurface(width, height);
    if (!slot)
        return surface;
    cairo_surface_flush(surface);
    cairo_surface_flush(slot);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    unsigned char* dst = cairo_image_surface_get_data(slot);
    // One stride serves both surfaces, as they share format and width.
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t key = (std::uint32_t(transparentColor.red) << 16) |
                              (std::uint32_t(transparentColor.green) << 8) | transparentColor.blue;
    for (CCoord y = 0; y < height; ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(src + y * stride);
        auto* d = reinterpret_cast<std::uint32_t*>(dst + y * stride);
        for (CCoord x = 0; x < width; ++x) {
            std::uint32_t p = s[x];
            // Alpha is removed before the key test, so in this mode a formerly translucent pixel
            // can match the key too.
            if (noAlpha) {
                const unsigned a = p >> 24;
                // Undoes the multiplication by alpha: 101 at alpha 128 returns to 201. Alpha 0
                // holds no colour and becomes black.
                auto un = [a](unsigned v) { return a ? std::min(255u, (v * 255 + a / 2) / a) : 0u; };
                p = 0xff000000u | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
            }
            // Only opaque pixels match the key: a blended edge is no key colour.
            if (withKey && (p >> 24) == 255 && (p & 0xffffff) == key)
                p = 0;
            d[x] = p;
        }
    }
    cairo_surface_mark_dirty(slot);
    return slot;
}

void CBitmap::paint(CDrawContext* pContext, const CRect& rectIn, const CPoint& offset,
                    cairo_surface_t* source, double sourceScale, double alpha)
{
    // An empty bitmap arrives here as a null source.
    if (!pContext || !source)
        return;
    CRect dest(rectIn);
    dest.normalize();
    // Only the part of the bitmap that exists is painted.
    CRect avail(dest.left, dest.top, dest.left + (width - offset.h), dest.top + (height - offset.v));
    // A negative offset moves the picture into the rectangle: with -10 it starts 10 to the right
    // of the left edge.
    if (offset.h < 0)
        avail.left = dest.left - offset.h;
    if (offset.v < 0)
        avail.top = dest.top - offset.v;
    dest.bound(avail);
    if (dest.isEmpty())
        return;
    const double contextScale = pContext->getScale();
    if (sourceScale != 1.0 || contextScale != 1.0) {
        // Resampled once to the context's scale, then copied pixel for pixel.
        cairo_surface_t* exact =
            contextScale == sourceScale ? source : resampledFor(source, sourceScale, contextScale);
        // If the resampled picture could not be made, cairo scales the source directly below.
        if (exact) {
            // What was cut from the left or top is added to the offset: with offset -10 the start
            // moves by 10, and copying begins at column 0.
            pContext->copyPixels(exact, dest, dest.getTopLeft() - rectIn.getTopLeft() + offset, alpha);
            return;
        }
    }
    dest.offset(pContext->getOffset());
    // Where the bitmap's top left corner falls, often outside the clip: a rectangle at 50 with
    // offset 30 puts it at 20.
    const CPoint origin = rectIn.getTopLeft() + pContext->getOffset() - offset;
    cairo_t* cr = pContext->getCairo();
    cairo_save(cr);
    // Set before the clip so that its edges are hard.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, dest.left, dest.top, dest.width(), dest.height());
    cairo_clip(cr);
    cairo_translate(cr, origin.h, origin.v);
    cairo_scale(cr, 1.0 / sourceScale, 1.0 / sourceScale);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

cairo_surface_t* CBitmap::resampledFor(cairo_surface_t* source, double sourceScale, double scale)
{
    const double ratio = scale / sourceScale;
    // One result is kept, so another source or scale replaces it.
    if (resampled.pixels && resampled.from == source && resampled.scale == scale)
        return resampled.pixels;
    // Rounding up keeps a partly covered last column: 101 pixels at ratio 1.5 need 152.
    const int w = static_cast<int>(std::ceil(cairo_image_surface_get_width(source) * ratio));
    const int h = static_cast<int>(std::ceil(cairo_image_surface_get_height(source) * ratio));
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pixels);
        return nullptr;
    }
    cairo_t* cr = cairo_create(pixels);
    cairo_scale(cr, ratio, ratio);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // The edges as opaque as the picture: nothing beyond it is blended in.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // Replaces the target's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(pixels);
    // The previous picture is dropped once the new one is complete; a failure above leaves it in
    // place.
    dropResampled();
    resampled = {source, scale, pixels};
    return pixels;
}

void CBitmap::draw(CDrawContext* pContext, const CRect& rect, const CPoint& offset)
{
    CBitmap* drawn = drawnFor(pContext);
    // paint() runs on this bitmap, whichever supplies the pixels, so width, height and offset keep
    // its units; 2.0 marks the doubled source. variant() has decoded by the time paint() reads the
    // size.
    paint(pContext, rect, offset, drawn->variant(false), drawn == this ? 1.0 : 2.0, 1.0);
}

void CBitmap::drawTransparent(CDrawContext* pContext, const CRect& rect, const CPoint& offset)
{
    CBitmap* drawn = drawnFor(pContext);
    paint(pContext, rect, offset, drawn->variant(true), drawn == this ? 1.0 : 2.0, 1.0);
}

void CBitmap::drawAlphaBlend(CDrawContext* pContext, const CRect& rect, const CPoint& offset,
                             unsigned char alpha)
{
    CBitmap* drawn = drawnFor(pContext);
    // Maps 0 to 255 onto 0.0 to 1.0, so the default of 128 paints at about 0.502.
    paint(pContext, rect, offset, drawn->variant(false), drawn == this ? 1.0 : 2.0, alpha / 255.0);
}

} // namespace VSTGUI
