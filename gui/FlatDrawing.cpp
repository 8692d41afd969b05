/*
 * Paints shapes with cairo on the handle of a given draw context and derives faded or shaded
 * colours. The shape functions share one sequence: check the arguments, let begin save the cairo
 * state and move the origin, build a path, set the colour, fill or stroke, and restore. Every call
 * to begin therefore needs one cairo_restore, and the early returns must stay ahead of it. The
 * path is not part of the saved state, but cairo_fill and cairo_stroke clear it, so the next shape
 * starts empty.
 */
#include "gui/FlatDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VSTGUI::flat {

namespace {

void setColor(cairo_t* cr, const CColor& c)
{
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // The radius is limited to half the shorter side so that corners cannot overlap: 10 on a 30 by
    // 12 rectangle becomes 6. The arcs run clockwise from the top right, and cairo adds the
    // straight sides by joining each arc to the last point.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2.0));
    constexpr double q = std::numbers::pi / 2.0;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -q, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, q);
    cairo_arc(cr, x + r, y + h - r, r, q, 2 * q);
    cairo_arc(cr, x + r, y + r, r, 2 * q, 3 * q);
    cairo_close_path(cr);
}

// Saves the state and sets smooth drawing; the caller restores.
cairo_t* begin(CDrawContext* context)
{
    cairo_t* cr = context->getCairo();
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // A dash count of 0 means solid lines, whatever pattern was set before.
    cairo_set_dash(cr, nullptr, 0, 0);
    const CPoint o = context->getOffset();
    // Adds the context's offset to the cairo origin, so callers can pass the same coordinates they
    // give to the context.
    cairo_translate(cr, o.h, o.v);
    return cr;
}

} // namespace

CColor faded(const CColor& c, unsigned char a)
{
    // The product is computed as int, so it does not overflow a byte, and the division truncates:
    // alpha 200 with a = 128 gives 100.
    return {c.red, c.green, c.blue, static_cast<unsigned char>(c.alpha * a / 255)};
}

CColor shaded(const CColor& c, float amount)
{
    amount = std::clamp(amount, -1.0f, 1.0f);
    auto mix = [amount](unsigned char v) {
        const float target = amount > 0 ? 255.0f : 0.0f;
        // Moves each channel by the given share of its distance to the target: 100 becomes 178 at
        // 0.5 and 50 at -0.5. Alpha is kept.
        return static_cast<unsigned char>(std::lround(v + (target - v) * std::fabs(amount)));
    };
    return {mix(c.red), mix(c.green), mix(c.blue), c.alpha};
}

void fillRoundRect(CDrawContext* context, const CRect& rect, double radius, const CColor& color)
{
    if (!context || rect.isEmpty())
        return;
    cairo_t* cr = begin(context);
    roundRectPath(cr, rect.left, rect.top, rect.width(), rect.height(), radius);
    setColor(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

void strokeRoundRect(CDrawContext* context, const CRect& rect, double radius, double lineWidth,
                     const CColor& color)
{
    if (!context || rect.isEmpty())
        return;
    cairo_t* cr = begin(context);
    // Cairo centres a stroke on its path, so the path is inset by half the line width. A 20 by 10
    // rectangle with radius 4 and width 2 gets an 18 by 8 path with radius 3, whose outer edge has
    // radius 4 again.
    const double h = lineWidth / 2.0;
    roundRectPath(cr, rect.left + h, rect.top + h, rect.width() - lineWidth, rect.height() - lineWidth,
                  std::max(0.0, radius - h));
    cairo_set_line_width(cr, lineWidth);
    setColor(cr, color);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void fillCircle(CDrawContext* context, double cx, double cy, double radius, const CColor& color)
{
    if (!context || radius <= 0)
        return;
    cairo_t* cr = begin(context);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    setColor(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

void strokeCircle(CDrawContext* context, double cx, double cy, double radius, double lineWidth,
                  const CColor& color)
{
    if (!context || radius <= 0)
        return;
    cairo_t* cr = begin(context);
    // Unlike strokeRoundRect, the line straddles the given radius: radius 10 with width 4 covers 8
    // to 12.
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_set_line_width(cr, lineWidth);
    setColor(cr, color);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Negating the angles reverses their order, so the cairo call is chosen to match the direction;
// the wrong one would draw the rest of the circle instead. From pi/2 to 0, cairo_arc runs from
// -pi/2 to 0, the upper right quarter. Equal angles draw nothing.
void strokeArc(CDrawContext* context, double cx, double cy, double radius, double a0, double a1,
               double lineWidth, const CColor& color)
{
    if (!context || radius <= 0 || a0 == a1)
        return;
    cairo_t* cr = begin(context);
    // Screen y grows downwards: a mathematical angle a is the screen angle -a.
    if (a1 < a0)
        cairo_arc(cr, cx, cy, radius, -a0, -a1);
    else
        cairo_arc_negative(cr, cx, cy, radius, -a0, -a1);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, color);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void strokeLine(CDrawContext* context, double x0, double y0, double x1, double y1, double lineWidth,
                const CColor& color)
{
    if (!context)
        return;
    cairo_t* cr = begin(context);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, lineWidth);
    // Round caps reach half the line width beyond both ends, and a line of zero length shows as a
    // dot.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, color);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace VSTGUI::flat
