#include "views/CVuMeterPH.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

CVuMeterPH::CVuMeterPH(const CRect& size, CBitmap* onBitmap_, CBitmap* offBitmap_, int steps,
                       int style_)
    : CControl(size, nullptr, 0, nullptr),
      onBitmap(onBitmap_),
      offBitmap(offBitmap_),
      style(style_),
      calibration(steps),
      rectOn(size),
      rectOff(size),
      rectPeak(size)
{
    if (onBitmap)
        onBitmap->remember();
    if (offBitmap)
        offBitmap->remember();
}

CVuMeterPH::CVuMeterPH(const CVuMeterPH& other)
    : CControl(other),
      onBitmap(other.onBitmap),
      offBitmap(other.offBitmap),
      style(other.style),
      calibration(other.calibration),
      peak(other.peak),
      timer(other.timer),
      shown(other.shown),
      rectOn(other.rectOn),
      rectOff(other.rectOff),
      rectPeak(other.rectPeak),
      pointOn(other.pointOn),
      pointOff(other.pointOff),
      pointPeak(other.pointPeak)
{
    if (onBitmap)
        onBitmap->remember();
    if (offBitmap)
        offBitmap->remember();
}

CVuMeterPH::~CVuMeterPH()
{
    if (onBitmap)
        onBitmap->forget();
    if (offBitmap)
        offBitmap->forget();
}

bool CVuMeterPH::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CVuMeterPH") == 0) || CControl::isTypeOf(s);
}

CView* CVuMeterPH::newCopy() const { return new CVuMeterPH(*this); }

void CVuMeterPH::setValue(float val)
{
    value = calibration.isTableSet() ? calibration.mapValue(val) : val;
}

void CVuMeterPH::setDecayStep(float step) { peak.decayStep = step; }

void CVuMeterPH::setTable(const float pairs[][2], int count) { calibration.setTable(pairs, count); }

void CVuMeterPH::setPeakParameters(float releaseBase, float peakDecayBase, float holdTime)
{
    peak.setParameters(releaseBase, peakDecayBase, holdTime);
}

float CVuMeterPH::mapValue(float val) { return calibration.mapValue(val); }

void CVuMeterPH::reset()
{
    value = 0.0f;
    oldValue = 0.0f;
    shown = 0.0f;
    peak.peak = 0.0f;
    peak.timeSincePeak = 0.0f;
    timer.reset();
}

void CVuMeterPH::setPeakHold(bool on)
{
    peak.hold = on;
    peak.peak = 0.0f;
}

void CVuMeterPH::drawAndClean(CDrawContext* pContext) { draw(pContext); }

float CVuMeterPH::elapsedSeconds() { return timer.elapsedSeconds(); }

void CVuMeterPH::draw(CDrawContext* pContext)
{
    if (!onBitmap || !pContext)
        return;

    float v = value;
    if (!(v >= vmin))               // also for a value that is not a number
        v = vmin;
    if (v > vmax)
        v = vmax;
    const float dt = elapsedSeconds();

    if (peak.hold)
        peak.update(v, dt);

    // Exponential release from the value shown last.
    if (shown > v) {
        const float r = shown * std::pow(peak.releaseBase, dt);
        if (r > v)
            v = r;
    }
    shown = v;
    oldValue = v;

    const bool horizontal = style == 1 || style == 16;
    const float extent =
        static_cast<float>(horizontal ? onBitmap->getWidth() : onBitmap->getHeight());
    const MeterParts m = splitMeter(calibration, style, false, v, peak.peak, vmax, size.width(),
                                    size.height(), extent);
    rectOn = m.on;
    rectOff = m.off;
    rectPeak = m.peak;
    rectOn.offset(size.left, size.top);
    rectOff.offset(size.left, size.top);
    rectPeak.offset(size.left, size.top);
    pointOn = m.onFrom;
    pointOff = m.offFrom;
    pointPeak = m.peakFrom;

    auto paint = [this, pContext](CBitmap* bitmap, const CRect& r, const CPoint& from) {
        if (r.isEmpty())
            return;
        if (bTransparencyEnabled)
            bitmap->drawTransparent(pContext, r, from);
        else
            bitmap->draw(pContext, r, from);
    };
    if (offBitmap)
        paint(offBitmap, rectOff, pointOff);
    paint(onBitmap, rectOn, pointOn);
    if (peak.peak > 1e-9f)
        paint(onBitmap, rectPeak, pointPeak);
}
