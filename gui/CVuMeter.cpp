/*
 * Draws a level as a row of steps, either by splitting the control between two bitmaps or by
 * painting flat segments. Each draw first moves the shown level towards the control's value, then
 * turns it into a count of lit steps through litLeds, and both ways of painting use that count.
 * The fall is therefore paced by the number of draws, not by time. The meter holds its own
 * reference to each bitmap from construction or setter until replacement or destruction.
 */
#include "gui/CVuMeter.h"

#include "gui/FlatDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VSTGUI {

CVuMeter::CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, long nbLed, const long style)
    : CControl(size), onBitmap(onBitmap), offBitmap(offBitmap), nbLed(nbLed), style(style)
{
    if (onBitmap)
        onBitmap->remember();
    if (offBitmap)
        offBitmap->remember();
    // With the mouse disabled, a container's press and wheel search passes over the meter to
    // whatever lies below.
    setMouseEnabled(false);
}

// The copy shares the bitmaps, so it takes its own references to balance the forget() calls in its
// destructor. The two rectangles are not copied, because draw() computes them before using them.
CVuMeter::CVuMeter(const CVuMeter& other)
    : CControl(other), onBitmap(other.onBitmap), offBitmap(other.offBitmap), nbLed(other.nbLed),
      style(other.style), decreaseValue(other.decreaseValue), shownValue(other.shownValue)
{
    if (onBitmap)
        onBitmap->remember();
    if (offBitmap)
        offBitmap->remember();
}

CVuMeter::~CVuMeter()
{
    if (onBitmap)
        onBitmap->forget();
    if (offBitmap)
        offBitmap->forget();
}

void CVuMeter::setOnBitmap(CBitmap* bitmap)
{
    // The new bitmap is remembered before the old one is forgotten, so setting the same bitmap
    // again cannot drop its last reference in between.
    if (bitmap)
        bitmap->remember();
    if (onBitmap)
        onBitmap->forget();
    onBitmap = bitmap;
    setDirty();
}

void CVuMeter::setOffBitmap(CBitmap* bitmap)
{
    if (bitmap)
        bitmap->remember();
    if (offBitmap)
        offBitmap->forget();
    offBitmap = bitmap;
    setDirty();
}

long CVuMeter::litLeds(float v) const
{
    if (nbLed <= 0)
        return 0;
    v = std::clamp(v, 0.0f, 1.0f);
    // Adding a half before truncating rounds to the nearest step: with 8 LEDs a level of 0.3 gives
    // 2.9 and lights 2, and the first LED lights from 1/16 upwards.
    return static_cast<long>(v * static_cast<float>(nbLed) + 0.5f);
}

void CVuMeter::draw(CDrawContext* pContext)
{
    const float span = vmax - vmin;
    // Falls by at most the decrease step per draw, rises at once.
    float shown = shownValue - decreaseValue * span;
    // With a range of 0 to 1 and a step of 0.1, a shown 0.8 falls to 0.7 when the value is 0.2,
    // but goes straight to 0.75 when the value is 0.75.
    if (shown < value)
        shown = value;
    shown = std::clamp(shown, std::min(vmin, vmax), std::max(vmin, vmax));
    shownValue = shown;
    const float level = span != 0.0f ? (shown - vmin) / span : 0.0f;
    const long lit = litLeds(level);
    const bool horizontal = (style & kHorizontal) != 0;

    if (onBitmap) {
        const CCoord extent = horizontal ? onBitmap->getWidth() : onBitmap->getHeight();
        // The cut falls on a step boundary: 2 of 8 LEDs on a bitmap 50 high give 12.5, cut to 12.
        // The vertical meter then shows 38 rows of the off bitmap above 12 rows of the on bitmap,
        // the latter read from row 38 so that both pictures stay aligned.
        const auto cut = static_cast<CCoord>(nbLed > 0 ? static_cast<float>(lit) / nbLed * extent : 0);
        CPoint onOffset;
        CPoint offOffset;
        if (horizontal) {
            rectOn = CRect(size.left, size.top, size.left + cut, size.bottom);
            rectOff = CRect(size.left + cut, size.top, size.right, size.bottom);
            offOffset = CPoint(cut, 0);
        } else {
            const CCoord unlit = extent - cut;
            rectOff = CRect(size.left, size.top, size.right, size.top + unlit);
            rectOn = CRect(size.left, size.top + unlit, size.right, size.bottom);
            onOffset = CPoint(0, unlit);
        }
        auto paint = [&](CBitmap* b, const CRect& r, const CPoint& o) {
            if (!b || r.isEmpty())
                return;
            if (bTransparencyEnabled)
                b->drawTransparent(pContext, r, o);
            else
                b->draw(pContext, r, o);
        };
        paint(offBitmap, rectOff, offOffset);
        paint(onBitmap, rectOn, onOffset);
    } else if (nbLed > 0) {
        // Flat LED segments with a one-pixel gap, the top fifth red and the
        // fifth below it yellow.
        pContext->setFillColor(flat::kOutline);
        pContext->drawRect(size, kDrawFilled);
        const CCoord extent = horizontal ? size.width() : size.height();
        for (long i = 0; i < nbLed; ++i) {
            // Both edges are computed from the index rather than by adding a width, so rounding
            // does not build up and neighbours share an edge. Eight LEDs over 100 pixels start at
            // 0, 12, 25, 37 and so on.
            const CCoord a = static_cast<CCoord>(static_cast<double>(i) * extent / nbLed);
            const CCoord b = static_cast<CCoord>(static_cast<double>(i + 1) * extent / nbLed);
            CRect led = horizontal ? CRect(size.left + a, size.top, size.left + b, size.bottom)
                                   : CRect(size.left, size.bottom - b, size.right, size.bottom - a);
            if (b - a > 2) {
                if (horizontal)
                    led.right -= 1;
                else
                    led.top += 1;
            }
            led.inset(horizontal ? 0 : 1, horizontal ? 1 : 0);
            // Colour depends on the segment's place, not on the level: of 10 LEDs, 6 and 7 are
            // yellow and 8 and 9 red. Unlit segments keep their hue but are darkened, so a red of
            // 235 becomes 52.
            const double f = static_cast<double>(i) / nbLed;
            CColor c = f >= 0.8   ? CColor{235, 72, 60, 255}
                       : f >= 0.6 ? CColor{240, 200, 60, 255}
                                  : CColor{70, 200, 110, 255};
            if (i >= lit)
                c = flat::shaded(c, -0.78f);
            pContext->setFillColor(c);
            pContext->drawRect(led, kDrawFilled);
        }
    }
    // The control stays dirty while the shown level still falls towards the value.
    oldValue = shown;
    bDirty = false;
}

bool CVuMeter::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CVuMeter") == 0) || CControl::isTypeOf(s);
}

} // namespace VSTGUI
