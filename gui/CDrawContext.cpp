/*
 * Turns drawing calls in integer coordinates into cairo paths, text and pixel copies. Colours,
 * line settings and the font are kept in fields and handed to cairo by the apply helpers just
 * before they are used, while a clip change reaches cairo at once. Shapes add the offset
 * themselves, so a method that calls another drawing method must pass coordinates without it.
 * Lines go through strokeSegment, ellipses through drawArc, and text through applyFont and
 * validUtf8. Temporary changes of transform, clip or font options sit between cairo_save and
 * cairo_restore, which must stay paired.
 */
#include "gui/CDrawContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <utility>

namespace VSTGUI {

namespace {

double radians(float degrees) { return degrees * std::numbers::pi / 180.0; }

} // namespace

CDrawContext::CDrawContext(CFrame* pFrame, cairo_t* context) : pFrame(pFrame), cr(cairo_reference(context))
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    // Going through setFont takes the font reference that the destructor gives back, and fills in
    // size and style from the font.
    setFont(kSystemFont);
}

CDrawContext::~CDrawContext()
{
    if (font)
        font->forget();
    cairo_destroy(cr);
}

void CDrawContext::applyColor(const CColor& c)
{
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// A crisp shape is aliased in every mode; the others are smoothed only in kAntialias.
void CDrawContext::applyAntialias(bool crisp)
{
    cairo_set_antialias(cr,
                        (crisp || drawMode != kAntialias) ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
}

void CDrawContext::applyStroke()
{
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    // The dash is set on each call because cairo keeps the last one. An own pattern is used as
    // given, while the built-in one grows with the line: width 2 gives dashes of 6 and gaps of 6.
    if (lineStyle == kLineSolid) {
        cairo_set_dash(cr, nullptr, 0, 0);
    } else if (dashCount > 0) {
        cairo_set_dash(cr, dash, dashCount, 0);
    } else {
        const double d[2] = {3.0 * lineWidth, 3.0 * lineWidth};
        cairo_set_dash(cr, d, 2, 0);
    }
    applyColor(frameColor);
}

// Reads at most 8 lengths and skips negative or non-finite ones. {4, 2} gives a count of 2 and a
// total of 6, so the line is dashed; a null pointer or {0, 0} ends up solid.
void CDrawContext::setLineDash(const double* lengths, int count)
{
    dashCount = 0;
    double total = 0;
    if (lengths)
        for (int i = 0; i < count && i < 8; ++i)
            if (lengths[i] >= 0 && std::isfinite(lengths[i])) {
                dash[dashCount++] = lengths[i];
                total += lengths[i];
            }
    // A pattern of nothing but gaps of 0 is no pattern (and cairo refuses it).
    if (total <= 0)
        dashCount = 0;
    lineStyle = dashCount > 0 ? kLineOnOffDash : kLineSolid;
}

// from and to in device pixels. Horizontal and vertical lines cover the
// pixels from 'from' up to 'to', 'to' left out, on one row/column (odd
// widths) or centred on a pixel edge (even widths); others run through
// pixel centres.
void CDrawContext::strokeSegment(const CPoint& from, const CPoint& to)
{
    if (from == to)
        return;
    // cairo centres a stroke on its path. Width 1 on row 5 runs along 5.5 and covers just that
    // row; width 2 runs along 5 and covers rows 4 and 5.
    const double half = (lineWidth % 2) ? 0.5 : 0.0;
    applyStroke();
    if (from.v == to.v) {
        // A line drawn right to left leaves out its left end instead.
        const double shift = to.h < from.h ? 1.0 : 0.0;
        // From 4 to 10 the line covers pixels 4 to 9. From 10 to 4 the shift makes it run from 11
        // to 5, covering 10 down to 5, so the start pixel is kept and the end pixel left out in
        // both directions.
        applyAntialias(true);
        cairo_move_to(cr, from.h + shift, from.v + half);
        cairo_line_to(cr, to.h + shift, to.v + half);
    } else if (from.h == to.h) {
        const double shift = to.v < from.v ? 1.0 : 0.0;
        applyAntialias(true);
        cairo_move_to(cr, from.h + half, from.v + shift);
        cairo_line_to(cr, to.h + half, to.v + shift);
    } else {
        applyAntialias(false);
        cairo_move_to(cr, from.h + 0.5, from.v + 0.5);
        cairo_line_to(cr, to.h + 0.5, to.v + 0.5);
    }
    cairo_stroke(cr);
}

void CDrawContext::moveTo(const CPoint& point) { penLoc = point; }

// The pen position is stored without the offset, so a setOffset between two calls moves the start
// of the next segment as well.
void CDrawContext::lineTo(const CPoint& point)
{
    strokeSegment(penLoc + offset, point + offset);
    penLoc = point;
}

void CDrawContext::drawLines(const CPoint* points, const long& numberOfLines)
{
    if (!points)
        return;
    for (long i = 0; i < numberOfLines; ++i)
        strokeSegment(points[2 * i] + offset, points[2 * i + 1] + offset);
}

// The fill comes first so that the outline lies on top of it. Fewer than two points draw nothing.
void CDrawContext::drawPolygon(const CPoint* pPoints, long numberOfPoints, const CDrawStyle drawStyle)
{
    if (!pPoints || numberOfPoints < 2)
        return;
    if (drawStyle == kDrawFilled || drawStyle == kDrawFilledAndStroked) {
        applyAntialias(false);
        applyColor(fillColor);
        cairo_new_path(cr);
        // After cairo_new_path there is no current point, so the first cairo_line_to acts as a
        // move.
        for (long i = 0; i < numberOfPoints; ++i)
            cairo_line_to(cr, pPoints[i].h + offset.h + 0.5, pPoints[i].v + offset.v + 0.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    if (drawStyle == kDrawStroked || drawStyle == kDrawFilledAndStroked) {
        for (long i = 0; i + 1 < numberOfPoints; ++i)
            strokeSegment(pPoints[i] + offset, pPoints[i + 1] + offset);
        // The closing edge also paints the last point's pixel, which the segment before it left
        // out.
        strokeSegment(pPoints[numberOfPoints - 1] + offset, pPoints[0] + offset);
    }
}

void CDrawContext::drawRect(const CRect& rectIn, const CDrawStyle drawStyle)
{
    CRect r(rectIn);
    r.normalize();
    r.offset(offset);
    if (r.isEmpty())
        return;
    if (drawStyle == kDrawFilled || drawStyle == kDrawFilledAndStroked) {
        applyAntialias(true);
        applyColor(fillColor);
        cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
        cairo_fill(cr);
    }
    if (drawStyle == kDrawStroked || drawStyle == kDrawFilledAndStroked) {
        applyStroke();
        applyAntialias(true);
        // Insetting the path would leave it no width or height here, so the whole rectangle is
        // filled instead, in the frame colour that applyStroke has just set.
        if (r.width() <= lineWidth || r.height() <= lineWidth) {
            cairo_set_dash(cr, nullptr, 0, 0);
            cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
            cairo_fill(cr);
        } else {
            // Half the line width is taken off each side to keep the stroke inside: a 10 by 6
            // rectangle with width 2 gets an 8 by 4 path, whose stroke reaches exactly the outer
            // edges.
            const double w = lineWidth;
            cairo_rectangle(cr, r.left + w / 2, r.top + w / 2, r.width() - w, r.height() - w);
            cairo_stroke(cr);
        }
    }
}

void CDrawContext::drawArc(const CRect& rectIn, const float startAngle, const float endAngle,
                           const CDrawStyle drawStyle)
{
    CRect r(rectIn);
    r.normalize();
    r.offset(offset);
    const double rx = r.width() / 2.0, ry = r.height() / 2.0;
    if (rx <= 0 || ry <= 0 || startAngle == endAngle)
        return;
    // The half pixel puts the outline on pixel centres: for a rectangle from 0 to 10 the centre is
    // 5.5 and the radius 5, so the outline runs from 0.5 to 10.5.
    const double cx = (r.left + r.right) / 2.0 + 0.5, cy = (r.top + r.bottom) / 2.0 + 0.5;
    double a0 = radians(startAngle), a1 = radians(endAngle);
    // Differences of a full turn or more become exactly one turn. Smaller ones are left to
    // cairo_arc, which raises an end angle below the start by whole turns: 270 to 90 sweeps 180
    // degrees through 0.
    if (std::fabs(endAngle - startAngle) >= 360.0f)
        a1 = a0 + 2 * std::numbers::pi;
    auto path = [&](bool pie) {
        cairo_new_path(cr);
        if (pie)
            cairo_move_to(cr, cx, cy);
        // The scale turns the unit circle into the ellipse and is undone before stroking;
        // otherwise the pen would be stretched too and the line would vary in thickness.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        // For a pie the current point is the centre, so cairo joins it to the start of the arc
        // with a straight line.
        cairo_arc(cr, 0, 0, 1, a0, a1);
        cairo_restore(cr);
        if (pie)
            cairo_close_path(cr);
    };
    if (drawStyle == kDrawFilled || drawStyle == kDrawFilledAndStroked) {
        applyAntialias(false);
        applyColor(fillColor);
        path(true);
        cairo_fill(cr);
    }
    if (drawStyle == kDrawStroked || drawStyle == kDrawFilledAndStroked) {
        applyStroke();
        applyAntialias(false);
        // Square caps keep the end points' pixels, as the pen there covers them.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        path(false);
        cairo_stroke(cr);
    }
}

void CDrawContext::drawEllipse(const CRect& rect, const CDrawStyle drawStyle)
{
    drawArc(rect, 0.0f, 360.0f, drawStyle);
}

void CDrawContext::setFont(const CFontRef newFont, const long& size, const long& style)
{
    if (!newFont)
        return;
    // The new font is retained before the old one is released, so setting the current font again
    // cannot drop its last reference in between.
    newFont->remember();
    if (font)
        font->forget();
    font = newFont;
    fontSize = size > 0 ? static_cast<CCoord>(size) : font->getSize();
    fontStyle = style >= 0 ? style : font->getStyle();
}

namespace {

// Font faces by name and style, made once and kept for the process: faces are
// few, and resolving one through fontconfig is slow.
cairo_font_face_t* fontFace(const char* name, long style)
{
    static std::mutex lock;
    static std::map<std::pair<std::string, long>, cairo_font_face_t*> faces;
    // Only the bold and italic bits choose a face, so styles that differ in other bits share one
    // entry.
    const long key = style & (kBoldFace | kItalicFace);
    std::lock_guard<std::mutex> guard(lock);
    cairo_font_face_t*& face = faces[{name, key}];
    if (!face)
        face = cairo_toy_font_face_create(
            name, (key & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
            (key & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    return face;
}

// cairo takes only valid UTF-8 (an invalid text puts the whole context in an
// error state): bytes that do not form a character become '?'.
std::string validUtf8(const char* text)
{
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned char c = *p;
        // The lead byte's high bits give the length: 0xC3 starts two bytes, 0xE2 three. A stray
        // continuation byte such as 0x80 gives 0 and is replaced.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        bool ok = length > 0;
        // The terminating zero is not a continuation byte, so a sequence cut off by the end of the
        // text stops here and nothing is read past it.
        for (int i = 1; ok && i < length; ++i)
            ok = (p[i] & 0xc0) == 0x80;
        if (ok && length > 1) {
            // No overlong forms, surrogates or code points beyond U+10FFFF.
            unsigned cp = c & (0x7f >> length);
            // Each following byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC, which is
            // above the three-byte minimum of 0x800.
            for (int i = 1; i < length; ++i)
                cp = (cp << 6) | (p[i] & 0x3f);
            static constexpr unsigned kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMin[length] && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
        }
        if (ok) {
            out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
            p += length;
        } else {
            // Only one byte is skipped, so reading resumes at the next one: the overlong pair C0
            // 80 becomes two question marks.
            out += '?';
            ++p;
        }
    }
    return out;
}

} // namespace

// setFont changes only fields, so each method that measures or draws text must run this first.
void CDrawContext::applyFont()
{
    const char* face = font && *font->getName() ? font->getName() : "Arial";
    cairo_set_font_face(cr, fontFace(face, fontStyle));
    cairo_set_font_size(cr, fontSize > 0 ? fontSize : 12);
}

CCoord CDrawContext::getStringWidth(const char* pStr)
{
    if (!pStr || !*pStr)
        return 0;
    applyFont();
    // Measured as at 100 %: hinted advances depend on the pixel size, and a
    // layout made from widths must not change with the scale.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, validUtf8(pStr).c_str(), &extents);
    cairo_restore(cr);
    // The advance, unlike the inked extent, counts trailing spaces.
    return static_cast<CCoord>(std::lround(extents.x_advance));
}

CCoord CDrawContext::getDrawnStringWidth(const char* pStr)
{
    if (!pStr || !*pStr)
        return 0;
    applyFont();
    cairo_text_extents_t extents;
    cairo_text_extents(cr, validUtf8(pStr).c_str(), &extents);
    // The small allowance stops floating-point noise from adding a unit: 40.0000001 stays 40,
    // while 40.2 becomes 41.
    return static_cast<CCoord>(std::ceil(extents.x_advance - 1e-6));
}

void CDrawContext::drawString(const char* pString, const CRect& rectIn, const short opaque,
                              const CHoriTxtAlign hAlign)
{
    CRect r(rectIn);
    r.normalize();
    // Done before r is offset, because drawRect adds the offset itself. The background is
    // therefore filled even when there is no text.
    if (opaque)
        drawRect(r, kDrawFilled);
    if (!pString || !*pString || r.isEmpty())
        return;
    r.offset(offset);
    cairo_save(cr);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    // This clip narrows the one already in force, and cairo_restore brings that one back.
    cairo_clip(cr);
    applyFont();
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const std::string text = validUtf8(pString);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    double x = r.left;
    if (hAlign == kCenterText)
        x = r.left + (r.width() - te.x_advance) / 2.0;
    else if (hAlign == kRightText)
        x = r.right - te.x_advance;
    // Centres ascent plus descent, not the glyphs' ink, so the baseline does not depend on the
    // letters. With height 20, ascent 11 and descent 3 it lies 3 + 11 = 14 below the top.
    const double baseline = r.top + (r.height() - (fe.ascent + fe.descent)) / 2.0 + fe.ascent;
    applyColor(fontColor);
    cairo_move_to(cr, std::round(x), std::round(baseline));
    cairo_show_text(cr, text.c_str());
    // cairo_show_text leaves a current point behind, and the path is not part of what
    // cairo_restore resets.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void CDrawContext::drawString(const char* pString, const CPoint& point, bool antialias)
{
    if (!pString || !*pString)
        return;
    cairo_save(cr);
    applyFont();
    if (!antialias) {
        cairo_font_options_t* options = cairo_font_options_create();
        // Starts from the options in force, so the hinting set in the constructor is kept and only
        // the antialiasing changes.
        cairo_get_font_options(cr, options);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
    }
    applyColor(fontColor);
    cairo_move_to(cr, point.h + offset.h, point.v + offset.v);
    cairo_show_text(cr, validUtf8(pString).c_str());
    cairo_new_path(cr);
    cairo_restore(cr);
}

void CDrawContext::applyClip()
{
    // cairo_clip can only shrink the region, so the old clip has to be dropped before a new one is
    // set.
    cairo_reset_clip(cr);
    if (clipSet) {
        // Aliased, so that at a fractional scale neighbouring clips share
        // their edge pixels without seams.
        const cairo_antialias_t antialias = cairo_get_antialias(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(cr, clipRect.left, clipRect.top, std::max<CCoord>(clipRect.width(), 0),
                        std::max<CCoord>(clipRect.height(), 0));
        cairo_clip(cr);
        cairo_set_antialias(cr, antialias);
    }
}

// The offset is added once, now, so a later setOffset does not move the clip. getClipRect
// subtracts the offset of its own moment: a clip of 0 to 50 set at offset 10 reads as -10 to 40 at
// offset 20.
void CDrawContext::setClipRect(const CRect& clip)
{
    clipRect = clip;
    clipRect.normalize();
    clipRect.offset(offset);
    clipSet = true;
    applyClip();
}

CRect& CDrawContext::getClipRect(CRect& clip) const
{
    if (clipSet)
        clip = clipRect;
    else
        clip = CRect(0, 0, getSurfaceWidth(), getSurfaceHeight());
    clip.offset(-offset.h, -offset.v);
    return clip;
}

void CDrawContext::resetClipRect()
{
    clipSet = false;
    applyClip();
}

void CDrawContext::setOffset(const CPoint& newOffset) { offset = newOffset; }

namespace {

// The first surface pixel whose centre lies at or after a surface coordinate:
// a filled rectangle covers the pixels whose centres it holds.
int firstPixelFrom(double coordinate) { return static_cast<int>(std::ceil(coordinate - 0.5 - 1e-9)); }

} // namespace

void CDrawContext::copyPixels(cairo_surface_t* image, const CRect& rectIn, const CPoint& from, double alpha)
{
    CRect r(rectIn);
    r.normalize();
    if (!image)
        return;
    const double scale = getScale();
    // Only where the image has pixels.
    auto units = [scale](int pixels) { return static_cast<CCoord>(std::floor(pixels / scale + 1e-9)); };
    // Trims the rectangle to what the image holds after from: an image 150 pixels wide at scale
    // 1.5 is 100 units, so from.h = 80 leaves at most 20.
    r.right = std::min(r.right, r.left + units(cairo_image_surface_get_width(image)) - from.h);
    r.bottom = std::min(r.bottom, r.top + units(cairo_image_surface_get_height(image)) - from.v);
    if (r.isEmpty())
        return;
    r.offset(offset);
    double left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    cairo_user_to_device(cr, &left, &top);
    cairo_user_to_device(cr, &right, &bottom);
    // Left and right edges round by the same rule, so adjoining rectangles share no pixel and
    // leave no gap. At scale 1.5 a rectangle from 3 to 4 maps to 4.5 and 6, and owns pixels 4 and
    // 5.
    const int x0 = firstPixelFrom(left), y0 = firstPixelFrom(top);
    const int x1 = firstPixelFrom(right), y1 = firstPixelFrom(bottom);
    if (x1 <= x0 || y1 <= y0)
        return;
    // The image's pixels for the part from `from` on, by the same rule; a
    // rectangle that owns one pixel more than they are repeats their edge.
    const int imageWidth = cairo_image_surface_get_width(image),
              imageHeight = cairo_image_surface_get_height(image);
    const int fromX = std::clamp(firstPixelFrom(from.h * scale), 0, imageWidth);
    const int fromY = std::clamp(firstPixelFrom(from.v * scale), 0, imageHeight);
    // Using fromX as the lower bound keeps the range from turning negative and the clamp's bounds
    // in order.
    const int toX = std::clamp(firstPixelFrom((from.h + r.width()) * scale), fromX, imageWidth);
    const int toY = std::clamp(firstPixelFrom((from.v + r.height()) * scale), fromY, imageHeight);
    if (toX <= fromX || toY <= fromY)
        return;
    // Only a rectangle that owns more pixels than the part needs the padded
    // part of its own (a copy inside cairo); the others read the image itself.
    const bool pad = x1 - x0 > toX - fromX || y1 - y0 > toY - fromY;
    cairo_surface_t* part =
        pad ? cairo_surface_create_for_rectangle(image, fromX, fromY, toX - fromX, toY - fromY) : image;
    cairo_save(cr);
    // From here on the units are surface pixels, so cairo does not resample the image, which
    // already has the context's scale.
    cairo_identity_matrix(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    if (pad)
        cairo_set_source_surface(cr, part, x0, y0);
    else
        cairo_set_source_surface(cr, image, x0 - fromX, y0 - fromY);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    if (pad)
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    // Only a part created above is released; the image itself stays the caller's.
    if (pad)
        cairo_surface_destroy(part);
}

// Measures how long a horizontal unit vector becomes under the transform, so a rotation does not
// change the result. Falling back to 1 keeps callers from dividing by zero.
double CDrawContext::getScale() const
{
    double dx = 1.0, dy = 0.0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    const double scale = std::hypot(dx, dy);
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

CCoord CDrawContext::getSurfaceWidth() const
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return 0;
    const CCoord pixels = cairo_image_surface_get_width(target);
    const double scale = getScale();
    // Rounded up so that a partly covered last unit counts: 1001 pixels at scale 2 give 501.
    return scale == 1.0 ? pixels : static_cast<CCoord>(std::ceil(pixels / scale));
}

CCoord CDrawContext::getSurfaceHeight() const
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return 0;
    const CCoord pixels = cairo_image_surface_get_height(target);
    const double scale = getScale();
    return scale == 1.0 ? pixels : static_cast<CCoord>(std::ceil(pixels / scale));
}

} // namespace VSTGUI
