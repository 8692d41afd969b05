/*
 * Turns each band's threshold, output and gain into three clipped pixel points, which are kept
 * until draw() paints them. The points are not recomputed when the range changes, so
 * setBandCurve() has to be called again after setRange(). draw() composes the ground and the
 * curves offscreen, in the order chosen by setSelectedBand(), and then copies the finished picture
 * to the view's place.
 */
#include "views/CCompressPlot.h"

#include "gui/CBitmap.h"
#include "gui/COffscreenContext.h"

#include <cmath>

using namespace VSTGUI;

namespace {

// Painted where no background bitmap was given.
constexpr CColor kPlainGround = {18, 16, 13, 255};

// Keeps far-off coordinates representable (the drawing surface cuts them off).
double bounded(double v)
{
    // The negation also sends NaN to the lower bound; converting NaN to int would be undefined.
    if (!(v > -1e6))
        return -1e6;
    return v > 1e6 ? 1e6 : v;
}

// Nearest pixel, halves away from zero.
int toPixel(double v) { return static_cast<int>(std::round(bounded(v))); }

// trunc(num / m) for the clipping steps; 0 when the slope gives no crossing.
int shiftBy(double num, double m)
{
    // A level segment has slope 0, so the quotient is infinite or NaN and the shift becomes 0.
    const double q = num / m;
    return std::isfinite(q) ? static_cast<int>(bounded(q)) : 0;
}

double slope(const CPoint& a, const CPoint& b)
{
    return static_cast<double>(b.y - a.y) / static_cast<double>(b.x - a.x);
}

} // namespace

CCompressPlot::CCompressPlot(const CRect& size, int capacity_, CBitmap* background_)
    : CView(size), capacity(capacity_), background(background_)
{
    // At least three, because setBandCurve() writes points 0 to 2 whatever the capacity: a
    // capacity of 0 still gives 3.
    const int points = capacity + 2 < 3 ? 3 : capacity + 2;
    for (auto& curve : curves)
        curve.assign(static_cast<std::size_t>(points), CPoint(0, 0));
    if (background)
        background->remember();
    setSelectedBand(1);
    setRange(inMin, inMax, outMin, outMax, selectedColour, otherColour);
}

CCompressPlot::~CCompressPlot()
{
    if (background)
        background->forget();
}

void CCompressPlot::setRange(float inMin_, float inMax_, float outMin_, float outMax_, const CColor& selected,
                             const CColor& other)
{
    inMin = inMin_;
    inMax = inMax_;
    outMin = outMin_;
    outMax = outMax_;
    selectedColour = selected;
    otherColour = other;
    xMap.setRange(inMin, inMax, 0.0, getWidth());
    // The pixel range is reversed because y grows downwards: outMin belongs at the bottom edge.
    yMap.setRange(outMin, outMax, getHeight(), 0.0);
}

void CCompressPlot::setBandCurve(const float curve[2], float gain, int band)
{
    const double T = curve[0];
    const double O = curve[1];
    if (!std::isfinite(T) || !std::isfinite(O) || !std::isfinite(gain))
        return;
    const int W = getWidth();
    const int H = getHeight();
    // The knee sits on a whole dB: a threshold of -18.4 is drawn at -18. Below it the output
    // equals the input plus gain.
    const double Tr = std::round(T);

    CPoint p0(toPixel(xMap.forward(inMin)), toPixel(yMap.forward(outMin + gain)));
    CPoint p1(toPixel(xMap.forward(Tr)), toPixel(yMap.forward(Tr + gain)));
    CPoint p2(toPixel(xMap.forward(inMax)), toPixel(yMap.forward(O + gain)));

    // Top edge: the curve leaves the view upwards.
    if (p1.y < 0) {
        // Moves the point along the segment to y 0. With p0 at (0, 60) and p1 at (100, -40) the
        // slope is -1, the shift -60 and the crossing (60, 0).
        const double m = slope(p0, p1);
        p1 = CPoint(p0.x - shiftBy(p0.y, m), 0);
        p2 = p1;
    } else if (p2.y < 0) {
        const double m = slope(p1, p2);
        p2 = CPoint(p1.x - shiftBy(p1.y, m), 0);
    }
    // Bottom edge: the curve starts below the view.
    if (p2.y > H) {
        // Even the right end is below the view, so the curve shrinks to a single point in the
        // bottom right corner.
        p0 = p1 = p2 = CPoint(W, H);
    } else if (p1.y > H) {
        const double m = slope(p1, p2);
        p1 = CPoint(p1.x + shiftBy(H - p1.y, m), H);
        p0 = p1;
    } else if (p0.y > H) {
        const double m = slope(p0, p1);
        p0 = CPoint(p0.x + shiftBy(H - p0.y, m), H);
    }

    std::vector<CPoint>& points = curves[bandIndex(band)];
    points[0] = p0;
    points[1] = p1;
    points[2] = p2;
    setDirty(true);
}

void CCompressPlot::setSelectedBand(int band)
{
    switch (band) {
    case 0:
        // The last entry is painted on top and is also what getSelectedBand() returns, so it has
        // to be the selected band.
        order[0] = 1, order[1] = 2, order[2] = 0;
        break;
    case 1:
        order[0] = 0, order[1] = 2, order[2] = 1;
        break;
    default:
        order[0] = 0, order[1] = 1, order[2] = 2;
        break;
    }
}

int CCompressPlot::getSelectedBand() const { return order[2]; }

const CPoint* CCompressPlot::getBandPoints(int band) const { return curves[bandIndex(band)].data(); }

void CCompressPlot::draw(CDrawContext* context)
{
    const int W = getWidth();
    const int H = getHeight();
    COffscreenContext offscreen(getFrame(), W, H, kBlackCColor);
    if (background)
        background->draw(&offscreen, CRect(0, 0, background->getWidth(), background->getHeight()));
    else {
        offscreen.setFillColor(kPlainGround);
        offscreen.fillRect(CRect(0, 0, W, H));
    }
    offscreen.setLineStyle(kLineSolid);
    // Smooth slopes; level lines stay on whole pixels.
    offscreen.setDrawMode(kAntialias);
    for (int i = 0; i < 3; ++i) {
        const std::vector<CPoint>& c = curves[order[i]];
        // drawLines() takes a pair of points per line, so the knee appears twice: as the end of
        // the first line and the start of the second.
        const CPoint segments[4] = {c[0], c[1], c[1], c[2]};
        offscreen.setFrameColor(i < 2 ? otherColour : selectedColour);
        offscreen.setLineWidth(i < 2 ? 1 : 2);
        offscreen.drawLines(segments, 2);
    }
    offscreen.copyFrom(context, size, CPoint(0, 0));
    setDirty(false);
}
