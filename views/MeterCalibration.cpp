/*
 * Holds the arithmetic and the painting behind the bitmap meters. A raw value becomes a position
 * through the table, is clamped, and is then quantised to bitmap pixels by splitMeter, which
 * yields rectangles and matching bitmap points. MeterBitmaps paints those parts, while MeterTimer
 * supplies the seconds that drive MeterPeak. A meter asks the timer once per draw, because each
 * call uses up the interval since the one before.
 */
#include "views/MeterCalibration.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"

#include <chrono>
#include <cmath>

long meterClockMilliseconds()
{
    using namespace std::chrono;
    // Set on the first call, so the count starts near 0 and stays small enough for long.
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

// The vectors are sized from the clamped member, not the argument, so steps must stay declared
// before them. With 4 steps the five entries are 0, 0.25, 0.5, 0.75 and 1.
MeterCalibration::MeterCalibration(int steps_)
    : steps(steps_ < 1 ? 1 : steps_), positions(static_cast<std::size_t>(steps) + 1),
      values(static_cast<std::size_t>(steps) + 1), count(steps + 1)
{
    for (int i = 0; i <= steps; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(steps);
        positions[static_cast<std::size_t>(i)] = x;
        values[static_cast<std::size_t>(i)] = x;
    }
}

bool MeterCalibration::setTable(const float pairs[][2], int n)
{
    // Checked before anything is written, so a refused table leaves the former one in force. The
    // 28 gain-reduction pairs need at least 28 steps.
    if (!pairs || n < 1 || n > steps)
        return false;
    for (int i = 0; i < n; ++i) {
        positions[static_cast<std::size_t>(i)] = pairs[i][0];
        values[static_cast<std::size_t>(i)] = pairs[i][1];
    }
    count = n;
    tableSet = true;
    return true;
}

// Searches for the pair of neighbours around x and interpolates. With the gain-reduction table, -6
// dB lies halfway between -7 (0.65) and -5 (0.74) and gives 0.695.
float MeterCalibration::mapValue(float x) const
{
    const std::size_t last = static_cast<std::size_t>(count) - 1;
    if (x >= values[0])
        return positions[0];
    if (x <= values[last])
        return positions[last];
    for (std::size_t i = 0; i < last; ++i) {
        const float hi = values[i];
        const float lo = values[i + 1];
        // Equal neighbours cannot satisfy this test, so the division has a non-zero divisor.
        if (lo < x && x <= hi)
            return positions[i + 1] + (x - lo) / (hi - lo) * (positions[i] - positions[i + 1]);
    }
    // Not a number, or a table whose values do not fall.
    return positions[last];
}

// The inner trunc picks the nearest step for x from 0 up, the outer one a whole pixel. With 10
// steps and extent 55, 0.47 becomes step 5, then 27.5, then 27.
float MeterCalibration::quantise(float x, float extent) const
{
    const float s = static_cast<float>(steps);
    return std::trunc(std::trunc(x * s + 0.5f) / s * extent);
}

void MeterPeak::setParameters(float release, float peakDecay, float holdSeconds)
{
    releaseBase = release > 0.0f ? release : 0.5f;
    peakDecayBase = peakDecay > 0.0f ? peakDecay : 0.707f;
    holdTime = holdSeconds > 0.0f ? holdSeconds : 1.0f;
}

void MeterPeak::update(float v, float dt)
{
    // Decay comes before the comparison, so a steady input at the peak's height retakes it and
    // restarts the hold. The time tested excludes this dt: with a hold of 1 s and draws 0.6 s
    // apart, the third draw after the peak is the first to lower it.
    if (timeSincePeak > holdTime)
        peak *= std::pow(peakDecayBase, dt);
    if (v > peak) {
        peak = v;
        timeSincePeak = 0.0f;
    } else {
        timeSincePeak += dt;
    }
}

MeterTimer::MeterTimer() : clock(meterClockMilliseconds) {}

// Calling an empty std::function throws, so null selects the default clock.
void MeterTimer::setClock(MeterClock c) { clock = c ? std::move(c) : MeterClock(meterClockMilliseconds); }

float MeterTimer::elapsedSeconds()
{
    const long now = clock();
    // Subtracting as integers first keeps single milliseconds exact even when the clock reading is
    // too large for a float to hold exactly.
    const float dt = static_cast<float>(now - previous) * 0.001f;
    previous = now;
    return dt;
}

namespace {

// Keeps a part inside the view, moving its bitmap point along.
void clipPart(VSTGUI::CRect& r, VSTGUI::CPoint& from, VSTGUI::CCoord width, VSTGUI::CCoord height)
{
    const VSTGUI::CRect before = r;
    r.bound(VSTGUI::CRect(0, 0, width, height));
    // A peak mark at p = 1 in style 1 spans -1 to 1; clipping moves its left edge to 0 and its
    // bitmap point from -1 to 0, so the picture does not shift.
    from.offset(r.left - before.left, r.top - before.top);
}

} // namespace

void MeterParts::offset(VSTGUI::CCoord dx, VSTGUI::CCoord dy)
{
    on.offset(dx, dy);
    off.offset(dx, dy);
    peak.offset(dx, dy);
}

// The lit and unlit parts share one split, so they meet without gap or overlap. The peak mark lies
// on the lit side of its position.
MeterParts splitMeter(const MeterCalibration& calibration, int style, bool tableRule, float v, float peak,
                      float top, VSTGUI::CCoord w, VSTGUI::CCoord h, float extent)
{
    using VSTGUI::CCoord;
    auto q = [&](float x) { return static_cast<CCoord>(calibration.quantise(x, extent)); };
    MeterParts m;
    if (style == 1) {
        const CCoord s = q(v);
        const CCoord p = q(peak);
        m.on(0, 0, s, h);
        m.onFrom(0, 0);
        m.off(s, 0, w, h);
        m.offFrom(s, 0);
        m.peak(p - 2, 0, p, h);
        m.peakFrom(p - 2, 0);
    } else if (style == 16) {
        // With tableRule, position 1 puts the split at the far end and lights nothing when bitmap
        // and view are equally wide; lower positions light more from the right.
        const CCoord s = q(tableRule ? v : top - v);
        const CCoord p = q(tableRule ? peak : top - peak);
        m.on(s, 0, w, h);
        m.onFrom(s, 0);
        m.off(0, 0, s, h);
        m.offFrom(0, 0);
        m.peak(p, 0, p + 2, h);
        m.peakFrom(p, 0);
    } else {
        const CCoord s = q(top - v);
        const CCoord p = q(top - peak);
        m.on(0, s, w, h);
        m.onFrom(0, s);
        m.off(0, 0, w, s);
        m.offFrom(0, 0);
        m.peak(0, p, w, p + 2);
        m.peakFrom(0, p);
    }
    clipPart(m.on, m.onFrom, w, h);
    clipPart(m.off, m.offFrom, w, h);
    clipPart(m.peak, m.peakFrom, w, h);
    return m;
}

float clampMeterValue(float v, float lo, float hi)
{
    if (!(v >= lo)) // also for a value that is not a number
        v = lo;
    if (v > hi)
        v = hi;
    return v;
}

MeterBitmaps::MeterBitmaps(VSTGUI::CBitmap* on, VSTGUI::CBitmap* off) : onBitmap(on), offBitmap(off)
{
    if (onBitmap)
        onBitmap->remember();
    if (offBitmap)
        offBitmap->remember();
}

// Delegating takes a second pair of references, to balance the copy's own forget calls.
MeterBitmaps::MeterBitmaps(const MeterBitmaps& other) : MeterBitmaps(other.onBitmap, other.offBitmap) {}

MeterBitmaps::~MeterBitmaps()
{
    if (onBitmap)
        onBitmap->forget();
    if (offBitmap)
        offBitmap->forget();
}

float MeterBitmaps::extent(int style) const
{
    const bool horizontal = style == 1 || style == 16;
    return static_cast<float>(horizontal ? onBitmap->getWidth() : onBitmap->getHeight());
}

void MeterBitmaps::paint(VSTGUI::CDrawContext* target, const MeterParts& parts, bool withPeak,
                         bool transparent) const
{
    auto draw = [target, transparent](VSTGUI::CBitmap* bitmap, const VSTGUI::CRect& r,
                                      const VSTGUI::CPoint& from) {
        if (r.isEmpty())
            return;
        if (transparent)
            bitmap->drawTransparent(target, r, from);
        else
            bitmap->draw(target, r, from);
    };
    if (offBitmap)
        draw(offBitmap, parts.off, parts.offFrom);
    // Painted in this order so that the mark, cut from the on bitmap, stays visible over the unlit
    // part.
    draw(onBitmap, parts.on, parts.onFrom);
    if (withPeak)
        draw(onBitmap, parts.peak, parts.peakFrom);
}
