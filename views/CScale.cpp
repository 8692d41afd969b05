/*
 * Turns a value range into ticks, converts the ticks to pixel positions and draws them with labels
 * and a unit text. Two member-function pointers follow the setters: one picks the linear,
 * logarithmic or decibel computation, the other the horizontal or vertical drawing. setPixelRange
 * derives origin, extent and scale from the range, the style and the division, so the setters that
 * change one of those run it again. update() then fills the tick arrays, and it has to run before
 * drawAt() can show a new range or division, since drawing only reads stored positions.
 */
#include "views/CScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace VSTGUI;

namespace {

// Tick flags: minor ticks are computed when any bit of kComputeMinor is set
// and labelled when any bit of kLabelMinor is set.
constexpr int kComputeMinor = 0x65;
// The masks share the bits 0x64. Only 0x01 on its own means that minor ticks are computed but not
// labelled.
constexpr int kLabelMinor = 0x64;

struct DecibelTick {
    float value;
    bool major;
};

// Ordered from the top level down, so a small tick limit drops the lowest levels first.
constexpr DecibelTick kDecibelTicks[] = {
    {0.0f, true},   {-0.5f, false},  {-1.0f, true},   {-1.5f, false},  {-2.0f, true},  {-2.5f, false},
    {-3.0f, true},  {-3.5f, false},  {-4.0f, true},   {-5.0f, false},  {-6.0f, true},  {-7.0f, false},
    {-8.0f, false}, {-9.0f, true},   {-10.0f, false}, {-11.0f, false}, {-12.0f, true}, {-15.0f, false},
    {-18.0f, true}, {-24.0f, false}, {-30.0f, false}, {-60.0f, false}, {-90.0f, true},
};

} // namespace

CScale::CScale(const CRect& rect_, float minimum_, float maximum_)
    : CView(rect_), rect(rect_), minimum(minimum_), maximum(maximum_)
{
    // Comes before the label offsets, which multiply the major length set here: 10 * 1.4 gives
    // labelOffsetH 14 for the initial style 2.
    setFont(kNormalFontSmall, 10);
    setPixelRange(rect.left + 5, rect.right - 5);
    tickFlags = kComputeMinor;
    setLabelOffsetX(1.2f);
    setLabelOffsetY(1.4f);
}

void CScale::setRange(float minimum_, float maximum_)
{
    minimum = minimum_;
    maximum = maximum_;
    // The scale factor depends on both ends of the range, so new ticks would otherwise be placed
    // with the old factor.
    if (pixelRangeSet)
        setPixelRange(pixelStart, pixelEnd);
}

void CScale::setBackColour(const CColor& colour) { backColour = colour; }

void CScale::setStyle(int style_)
{
    if (style_ == style)
        return;
    style = style_;
    // Styles 2 and 3 have bit 2 set, styles 4 and 5 bit 4. A change of style puts the pixel range
    // back to the rectangle less 5 pixels at each end, so a custom setPixelRange has to follow it.
    if (style & 2) {
        pixelStart = rect.left + 5;
        pixelEnd = rect.right - 5;
        tickArea.top = rect.top;
        tickArea.bottom = rect.bottom;
        setLabelOffsetY(labelFactorY);
    } else if (style & 4) {
        pixelStart = rect.top + 5;
        pixelEnd = rect.bottom - 5;
        tickArea.left = rect.left;
        tickArea.right = rect.right;
        setLabelOffsetX(labelFactorX);
    }
    setPixelRange(pixelStart, pixelEnd);
}

// Replaces the lengths given to setTickLengths. The label offsets keep their pixel values until
// setLabelOffsetX, setLabelOffsetY or a change of style works them out again.
void CScale::setFont(CFontRef font_, int size)
{
    font = font_;
    fontSize = size;
    majorLength = size;
    minorLength = static_cast<int>(size * 0.5);
}

void CScale::setUnitText(const char* text, const CPoint& anchor)
{
    unitText = text ? text : "";
    unitAnchor = anchor;
    unitShown = true;
}

void CScale::setUnit(const char* text)
{
    // The anchor is fixed from the current style and label offset, so later changes to those do
    // not move the unit. In the horizontal case drawHorizontal takes the added 5 off again, which
    // puts the unit on the same line as the labels.
    if (isHorizontal())
        setUnitText(text, CPoint(rect.right - 10, labelOffsetH + 5));
    else
        setUnitText(text, CPoint(labelOffsetV, rect.bottom));
}

// Keeps the limit between 1 and the array size, which is what stops addTick from writing past the
// arrays.
void CScale::setMaxTicks(int count) { maxTicks = count < 1 ? 1 : (count > kMaxTicks ? kMaxTicks : count); }

void CScale::setSpare(int value) { spare = value; }

void CScale::setTickLengths(int minor, int major)
{
    minorLength = minor;
    majorLength = major;
}

// Makes the range relative to the rectangle and sets up the value-to-pixel factor. The factor uses
// extent - 1 so that the maximum lands on the last pixel inside: with the rectangle at 0 and a
// range of 5 to 105, origin is 5, extent 100, and a linear maximum falls on 5 + 99 = 104.
void CScale::setPixelRange(int start, int end)
{
    pixelStart = start;
    pixelEnd = end;
    pixelRangeSet = true;
    if (isHorizontal()) {
        tickArea = CRect(start - rect.left, rect.top, end - rect.left, rect.bottom);
        origin = tickArea.left;
        extent = tickArea.width();
        drawRoutine = &CScale::drawHorizontal;
    } else {
        tickArea = CRect(rect.left, start - rect.top, rect.right, end - rect.top);
        // Vertical scales grow upwards: the minimum sits on the lowest pixel and computePixels
        // subtracts its offsets from here.
        origin = tickArea.bottom - 1;
        extent = tickArea.height();
        drawRoutine = &CScale::drawVertical;
    }
    if (logarithmic) {
        // The logarithm of 0 is not finite, so a zero end is replaced by a tiny value. Taking
        // magnitudes lets an all-negative range work: for -100 to -1 in base 10 the logs are 2 and
        // 0, the factor becomes negative, and offsets still grow from minimum to maximum.
        const double lo = minimum == 0.0f ? 1e-6 : minimum;
        const double hi = maximum == 0.0f ? 1e-6 : maximum;
        logMinimum = static_cast<float>(logOf(std::fabs(lo)));
        logMaximum = static_cast<float>(logOf(std::fabs(hi)));
        const float span = logMaximum - logMinimum;
        scale = span != 0.0f ? (extent - 1) / span : 0.0f;
    } else if (decibel) {
        // Decibel ticks are placed by amplitude, where 1.0 is full scale, so the maximum plays no
        // part in the factor.
        scale = static_cast<float>(extent - 1);
    } else {
        const float span = maximum - minimum;
        // An empty range gets factor 0, which puts its ticks on the origin instead of dividing by
        // zero.
        scale = span != 0.0f ? (extent - 1) / span : 0.0f;
    }
}

void CScale::setLabelMinorTicks(bool on)
{
    // Switching labels on also switches computing on, as the bits are shared. Switching them off
    // leaves 0x01 set, so the minor ticks remain, unlabelled.
    tickFlags = on ? (tickFlags | kLabelMinor) : (tickFlags & ~kLabelMinor);
}

void CScale::setMinorTicks(bool on)
{
    // Sets or clears the label bits as well. For minor ticks without labels, call this with true
    // and then setLabelMinorTicks(false).
    tickFlags = on ? (tickFlags | kComputeMinor) : (tickFlags & ~kComputeMinor);
}

void CScale::setLogarithmic(bool on)
{
    if (on == logarithmic)
        return;
    logarithmic = on;
    tickComputation = on ? &CScale::computeLogTicks : &CScale::computeLinearTicks;
    // Runs setPixelRange again, because the factor is worked out differently for each division.
    // The tick arrays stay as they were until update().
    setRange(minimum, maximum);
}

void CScale::setDecibelTicks(bool on)
{
    if (on == decibel)
        return;
    decibel = on;
    tickComputation = on ? &CScale::computeDecibelTicks : &CScale::computeLinearTicks;
    setRange(minimum, maximum);
}

// Any base but 2 counts as 10. The stored logs of the range ends are taken in this base when
// setPixelRange runs, so set the base before the range.
void CScale::setLogBase(int base) { logBase = base == 2 ? 2 : 10; }

void CScale::setLabelOffsetX(float factor)
{
    // The factor is stored whatever the style, so that setStyle can apply it when a vertical style
    // is chosen later. Style 5 starts its labels at the left edge, away from its ticks.
    labelFactorX = factor;
    if (style == 4)
        labelOffsetV = static_cast<int>(majorLength * factor);
    else if (style == 5)
        labelOffsetV = 0;
}

void CScale::setLabelOffsetY(float factor)
{
    labelFactorY = factor;
    if (style == 2)
        labelOffsetH = static_cast<int>(majorLength * factor);
    else if (style == 3)
        labelOffsetH = 0;
}

void CScale::drawAt(CDrawContext* context, const CPoint& offset)
{
    context->setFillColor(backColour);
    context->fillRect(CRect(offset, rect.getSize()));
    context->setFont(font, fontSize);
    context->setFontColor(textColour);
    context->setFrameColor(textColour);
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);
    (this->*drawRoutine)(context, offset);
}

void CScale::draw(CDrawContext* context)
{
    drawAt(context, rect.getTopLeft());
    setDirty(false);
}

void CScale::update()
{
    (this->*tickComputation)();
    computePixels();
    updated = true;
}

// False once the slots are full (the computation then stops).
bool CScale::addTick(float v, bool major)
{
    // The call that fills the last slot stores its tick and still returns false, so a false result
    // does not by itself mean that a tick was lost.
    if (tickCount >= maxTicks)
        return false;
    tickValues[tickCount] = v;
    majorFlags[tickCount] = major ? 1 : 0;
    ++tickCount;
    return tickCount < maxTicks;
}

// Scales the span to a number between 1 and 10 times a power of ten and looks up a round step for
// it. For 0 to 100 the span becomes 10 with unit 10, k is 9, the step 20 and the minor step 5,
// which gives majors 0, 20 up to 100 with three minors between neighbours.
bool CScale::computeLinearTicks()
{
    static constexpr float kSteps[] = {0.2f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f};
    static constexpr int kDivisions[] = {4, 5, 5, 5, 5, 5, 5, 5, 5, 4};
    tickCount = 0;
    double span = static_cast<double>(maximum) - minimum;
    // The negated test also catches NaN. An empty, reversed or infinite range leaves no ticks and
    // returns false.
    if (!(span > 0.0) || !std::isfinite(span))
        return false;
    // Taken before the loops rescale span, as it is a tolerance in value units. It keeps ticks at
    // the ends that rounding pushes slightly outside.
    const double eps = span * 1e-4;
    double unit = 1.0;
    // The limits lie just above 1 and 10 so that an exact power of ten counts as ten small units:
    // a span of 1 becomes 10 with unit 0.1 and gets step 0.2.
    while (span < 1.0001) {
        span *= 10.0;
        unit /= 10.0;
    }
    while (span >= 10.001) {
        span /= 10.0;
        unit *= 10.0;
    }
    // span lies in [1.0001, 10.001): the table entry counts whole units.
    int k = static_cast<int>(span / 1.0001);
    k = k < 0 ? 0 : (k > 9 ? 9 : k);
    const double step = unit * kSteps[k];
    const int divisions = kDivisions[k];
    const double minorStep = step / divisions;
    const bool minor = (tickFlags & kComputeMinor) != 0;

    const double lo = minimum / step;
    const double hi = maximum / step;
    // Conversion truncates towards zero, so the sign decides the correction. The loop may start
    // one major below the range to reach the minors ahead of the first visible major: from 15 with
    // step 20 it starts at 0, skips 0, 5 and 10, and keeps 15.
    const long first = minimum > 0 ? static_cast<long>(lo + 0.0001) : static_cast<long>(lo - 0.9999);
    const long last = maximum >= 0 ? static_cast<long>(hi + 0.9999) : static_cast<long>(hi - 0.0001);
    for (long i = first; i <= last; ++i) {
        const double v = i * step;
        if (v > minimum - eps && v < maximum + eps && !addTick(static_cast<float>(v), true))
            return false;
        if (!minor)
            continue;
        for (int j = 1; j < divisions; ++j) {
            const double m = v + j * minorStep;
            if (m > minimum - eps && m < maximum + eps && !addTick(static_cast<float>(m), false))
                return false;
        }
    }
    return true;
}

// Places majors at doublings of a round start value, with minors at 1.25, 1.5 and 1.75 times each
// major. For 20 to 20000 the majors are 20, 40, 80 up to 10240. The minor tick flag is not
// consulted here.
bool CScale::computeLogTicks()
{
    static constexpr double kMantissas[] = {1.25, 1.5, 2, 2.5, 3, 4, 5, 6, 7.5, 8, 9};
    tickCount = 0;
    double a = minimum;
    double b = maximum;
    // An all-negative range is computed on its magnitudes with the ends swapped, then negated and
    // reversed below.
    const bool mirrored = minimum < 0 && maximum <= 0;
    if (mirrored) {
        a = std::fabs(maximum);
        b = std::fabs(minimum);
    }
    // Doubling needs a positive start, so a range that begins at or below zero starts from a tiny
    // value.
    if (!(a > 0.0))
        a = 1e-6;
    if (!std::isfinite(a) || !std::isfinite(b) || b < a)
        return false;

    double decade = 1.0;
    while (a >= 10.0) {
        a /= 10.0;
        decade *= 10.0;
    }
    while (a < 1.0) {
        a *= 10.0;
        decade /= 10.0;
    }
    // Lets a start that is itself a listed mantissa match the strict comparison: 2 becomes 1.998
    // and picks 2, not 2.5.
    a *= 0.999;
    // Past the last mantissa the next decade starts.
    double mantissa = 10.0;
    for (double m : kMantissas) {
        if (m > a) {
            mantissa = m;
            break;
        }
    }
    bool complete = true;
    for (double tick = decade * mantissa; tick <= b; tick *= 2.0) {
        if (!addTick(static_cast<float>(tick), true)) {
            complete = false;
            break;
        }
        bool full = false;
        for (double f : {1.25, 1.5, 1.75}) {
            if (tick * f > b)
                break;
            if (!addTick(static_cast<float>(tick * f), false)) {
                full = true;
                break;
            }
        }
        if (full) {
            complete = false;
            break;
        }
    }
    if (mirrored) {
        // Reversing keeps the values ascending: 2, 2.5 up to 8 becomes -8 up to -2. The loop
        // includes i == j because a middle tick still has to be negated, and saving its value
        // first makes that happen once.
        for (int i = 0, j = tickCount - 1; i <= j; ++i, --j) {
            const float vi = tickValues[i];
            const int fi = majorFlags[i];
            tickValues[i] = -tickValues[j];
            majorFlags[i] = majorFlags[j];
            tickValues[j] = -vi;
            majorFlags[j] = fi;
        }
    }
    return complete;
}

bool CScale::computeDecibelTicks()
{
    tickCount = 0;
    // Takes the table whatever the range is, so ticks can get positions outside the pixel range.
    for (const DecibelTick& t : kDecibelTicks)
        if (!addTick(t.value, t.major))
            return false;
    return true;
}

double CScale::logOf(double v) const { return logBase == 2 ? std::log2(v) : std::log10(v); }

// Turns each tick value into a pixel relative to the draw offset and packs the major ones into
// majorPositions in tick order. For decibels with minimum 0 and extent 101, 0 dB is at offset 100
// and -6 dB, amplitude 0.501, at 50.
void CScale::computePixels()
{
    majorCount = 0;
    for (int i = 0; i < tickCount; ++i) {
        const double v = tickValues[i];
        double p;
        if (logarithmic)
            p = (logOf(std::fabs(v)) - logMinimum) * scale;
        else if (decibel)
            p = (std::pow(10.0, v / 20.0) - minimum) * scale;
        else
            p = (v - minimum) * scale;
        // Far-off values stay far off without overflowing the conversion.
        if (!(p > -1e6))
            p = -1e6;
        else if (p > 1e6)
            p = 1e6;
        const int offset = static_cast<int>(p);
        const int position = isHorizontal() ? origin + offset : origin - offset;
        tickPositions[i] = position;
        if (majorFlags[i])
            majorPositions[majorCount++] = position;
    }
}

void CScale::drawHorizontal(CDrawContext* context, const CPoint& offset)
{
    const int ox = offset.x;
    const int oy = offset.y;
    const int height = rect.height();
    const bool labelMinor = (tickFlags & kLabelMinor) != 0;
    char text[32];
    for (int i = 0; i < tickCount; ++i) {
        const int length = majorFlags[i] ? majorLength : minorLength;
        const int x = ox + tickPositions[i];
        if (style == 3) {
            context->moveTo(CPoint(x, oy + height - length));
            context->lineTo(CPoint(x, oy + height));
        } else {
            context->moveTo(CPoint(x, oy));
            context->lineTo(CPoint(x, oy + length));
        }
        if (majorFlags[i] || labelMinor) {
            std::snprintf(text, sizeof text, "%g", tickValues[i]);
            // The box is 32 pixels wide and centred on the tick. For a tick 5 pixels from the left
            // edge it would start at -11, so it is moved right by 11.
            CRect box(x - 16, oy + labelOffsetH, x + 16, oy + labelOffsetH + fontSize);
            // Labels at the ends stay whole inside the scale.
            if (box.left < ox)
                box.offset(ox - box.left, 0);
            else if (box.right > ox + rect.width())
                box.offset(ox + rect.width() - box.right, 0);
            context->drawString(text, box, false, kCenterText);
        }
    }
    if (unitShown) {
        const CRect box(ox + unitAnchor.x, oy + unitAnchor.y - 5, ox + unitAnchor.x + 20,
                        oy + unitAnchor.y + fontSize - 5);
        context->drawString(unitText.c_str(), box, false, kCenterText);
    }
}

void CScale::drawVertical(CDrawContext* context, const CPoint& offset)
{
    const int ox = offset.x;
    const int oy = offset.y;
    const int width = rect.width();
    const bool labelMinor = (tickFlags & kLabelMinor) != 0;
    char text[32];
    for (int i = 0; i < tickCount; ++i) {
        const int length = majorFlags[i] ? majorLength : minorLength;
        const int y = oy + tickPositions[i];
        if (style == 5) {
            context->moveTo(CPoint(ox + width - length, y));
            context->lineTo(CPoint(ox + width, y));
        } else {
            context->moveTo(CPoint(ox, y));
            context->lineTo(CPoint(ox + length, y));
        }
        if (majorFlags[i] || labelMinor) {
            std::snprintf(text, sizeof text, "%g", tickValues[i]);
            // Right-aligned; as wide as the scale allows, so that a minus
            // sign stays clear of the tick, and clear of ticks that hang
            // from the right edge.
            const int edge = style == 5 ? width - majorLength - 1 : width - 1;
            const int right = std::max(labelOffsetV + 13, edge);
            // At least 13 pixels wide even on a narrow scale. With width 40, major length 10 and
            // label offset 12, style 4 gives 12 to 39; style 5, with offset 0, gives 0 to 29.
            CRect box(ox + labelOffsetV, y - 5, ox + right, y + 5);
            box.normalize();
            context->drawString(text, box, false, kRightText);
        }
    }
    if (unitShown) {
        CRect box(ox + unitAnchor.x, oy + unitAnchor.y, ox + unitAnchor.x + 20, oy + unitAnchor.y + fontSize);
        box.normalize();
        context->drawString(unitText.c_str(), box, false, kLeftText);
    }
}

void CScale::redrawIfFlagged()
{
    if (redrawFlag)
        setDirty(true);
}

void CScale::setHorizontalArea(int start, int end)
{
    tickArea.left = start;
    tickArea.right = end;
}

void CScale::setVerticalArea(int start, int end)
{
    tickArea.top = start;
    tickArea.bottom = end;
}
