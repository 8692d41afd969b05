/*
 * Stores a mapped or plain value and does the time-dependent work in draw. A draw clamps the
 * value, takes the elapsed time once, updates the peak, applies the release to the shown value,
 * then splits and paints the view. The shown value and the peak carry over between draws, so their
 * fall follows elapsed time and not the number of draws.
 */
#include "views/CVuMeterPH.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

CVuMeterPH::CVuMeterPH(const CRect& size, CBitmap* onBitmap_, CBitmap* offBitmap_, int steps, int style_)
    : CControl(size, nullptr, 0, nullptr), bitmaps(onBitmap_, offBitmap_), style(style_), calibration(steps)
{
    parts.on = parts.off = parts.peak = size;
}

CVuMeterPH::CVuMeterPH(const CVuMeterPH& other)
    : CControl(other), bitmaps(other.bitmaps), style(other.style), calibration(other.calibration),
      peak(other.peak), timer(other.timer), shown(other.shown), parts(other.parts)
{}

CVuMeterPH::~CVuMeterPH() = default;

bool CVuMeterPH::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CVuMeterPH") == 0) || CControl::isTypeOf(s);
}

CView* CVuMeterPH::newCopy() const { return new CVuMeterPH(*this); }

// The starting identity table rises, while mapValue searches falling values, so the table is
// consulted after setTable has accepted one.
void CVuMeterPH::setValue(float val) { value = calibration.isTableSet() ? calibration.mapValue(val) : val; }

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
    // With hold off, draw skips the update, so this zero stays and no peak mark is painted.
    peak.peak = 0.0f;
}

void CVuMeterPH::drawAndClean(CDrawContext* pContext) { draw(pContext); }

float CVuMeterPH::elapsedSeconds() { return timer.elapsedSeconds(); }

void CVuMeterPH::draw(CDrawContext* pContext)
{
    if (!bitmaps.on() || !pContext)
        return;

    float v = clampMeterValue(value, vmin, vmax);
    const float dt = elapsedSeconds();

    // Fed with the clamped value before the release is applied, so the peak follows the input and
    // not the slower fall.
    if (peak.hold)
        peak.update(v, dt);

    // Exponential release from the value shown last.
    if (shown > v) {
        // With base 0.5, a shown 0.8 becomes 0.4 after one second; a value of 0.1 then shows as
        // 0.4, one of 0.6 as 0.6.
        const float r = shown * std::pow(peak.releaseBase, dt);
        if (r > v)
            v = r;
    }
    shown = v;
    oldValue = v;

    // Style 16 splits at q(maximum - v) here: the table flag plays no part.
    parts = splitMeter(calibration, style, false, v, peak.peak, vmax, size.width(), size.height(),
                       bitmaps.extent(style));
    parts.offset(size.left, size.top);
    bitmaps.paint(pContext, parts, peak.peak > 1e-9f, bTransparencyEnabled);
}
