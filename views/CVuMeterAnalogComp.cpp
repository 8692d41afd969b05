/*
 * Draws a two-bitmap level meter with an optional peak mark through an offscreen image. setValue
 * stores the level, mapped if a table is set, and draw does the rest: it clamps the level,
 * advances the peak, applies the analog feel, splits the meter into parts and paints them. The
 * offscreen exists from attached to removed, and draw shows nothing without it.
 */
#include "views/CVuMeterAnalogComp.h"

#include "gui/CFrame.h"
#include "platform/SystemColors.h"

#include <cstring>

using namespace VSTGUI;

namespace {

// The desktop's button face, read at every use (it is the meter's ground).
CColor buttonFaceColor()
{
    const platform::Rgba c = platform::systemColor(platform::SystemColor::ButtonFace);
    return CColor{c.red, c.green, c.blue, 255};
}

} // namespace

CVuMeterAnalogComp::CVuMeterAnalogComp(const CRect& size, CBitmap* onBitmap_, CBitmap* offBitmap_, int steps,
                                       int style_)
    : CControl(size, nullptr, 0, nullptr), bitmaps(onBitmap_, offBitmap_), style(style_), calibration(steps),
      analogFeel(std::make_unique<AnalogFeel>())
{
    parts.on = parts.off = parts.peak = CRect(0, 0, size.width(), size.height());
}

// The offscreen is left out, as each meter makes its own in attached. The analog feel is
// duplicated so that two meters do not share one.
CVuMeterAnalogComp::CVuMeterAnalogComp(const CVuMeterAnalogComp& other)
    : CControl(other), bitmaps(other.bitmaps), style(other.style), calibration(other.calibration),
      peak(other.peak), timer(other.timer), analogFeel(std::make_unique<AnalogFeel>(*other.analogFeel)),
      parts(other.parts)
{}

CVuMeterAnalogComp::~CVuMeterAnalogComp() { dropOffscreen(); }

void CVuMeterAnalogComp::dropOffscreen()
{
    // Clearing the pointer after giving up the reference lets attached, removed and the destructor
    // each call this without releasing twice.
    if (offscreen) {
        offscreen->forget();
        offscreen = nullptr;
    }
}

bool CVuMeterAnalogComp::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CVuMeterAnalogComp") == 0) || CControl::isTypeOf(s);
}

CView* CVuMeterAnalogComp::newCopy() const { return new CVuMeterAnalogComp(*this); }

void CVuMeterAnalogComp::setValue(float val)
{
    // Mapping happens on entry, so a table set later does not change the value already stored.
    // Clamping waits until draw.
    value = calibration.isTableSet() ? calibration.mapValue(val) : val;
    setDirty(true);
}

bool CVuMeterAnalogComp::attached(CView* parent)
{
    // Attaching again without a removal in between would otherwise leak the former image.
    dropOffscreen();
    CFrame* frame = nullptr;
    if (parent)
        frame = parent->isTypeOf("CFrame") ? static_cast<CFrame*>(parent) : parent->getFrame();
    offscreen = new COffscreenContext(frame, size.width(), size.height(), buttonFaceColor());
    return CControl::attached(parent);
}

bool CVuMeterAnalogComp::removed(CView* parent)
{
    dropOffscreen();
    return CControl::removed(parent);
}

void CVuMeterAnalogComp::setDecayStep(float step) { peak.decayStep = step; }

void CVuMeterAnalogComp::setTable(const float pairs[][2], int count) { calibration.setTable(pairs, count); }

void CVuMeterAnalogComp::setPeakParameters(float releaseBase, float peakDecayBase, float holdTime)
{
    peak.setParameters(releaseBase, peakDecayBase, holdTime);
}

float CVuMeterAnalogComp::mapValue(float val) { return calibration.mapValue(val); }

void CVuMeterAnalogComp::reset()
{
    value = 0.0f;
    oldValue = 0.0f;
    peak.peak = 0.0f;
    peak.timeSincePeak = 0.0f;
    timer.reset();
}

void CVuMeterAnalogComp::setPeakHold(bool on)
{
    peak.hold = on;
    // Cleared in both directions, so that switching hold on again does not bring back an old peak.
    peak.peak = 0.0f;
}

void CVuMeterAnalogComp::drawAndClean(CDrawContext* pContext)
{
    draw(pContext);
    setDirty(false);
}

float CVuMeterAnalogComp::elapsedSeconds() { return timer.elapsedSeconds(); }

void CVuMeterAnalogComp::split(float v)
{
    parts = splitMeter(calibration, style, calibration.isTableSet(), v, peak.peak, vmax, size.width(),
                       size.height(), bitmaps.extent(style));
}

void CVuMeterAnalogComp::draw(CDrawContext* pContext)
{
    // Returns before the timer and the peak are touched, so neither moves on without an on bitmap
    // or a context.
    if (!bitmaps.on() || !pContext)
        return;

    float v = clampMeterValue(value, vmin, vmax);
    const float dt = elapsedSeconds();

    // The peak follows the clamped level, before the analog feel alters it. It must also be
    // updated before split, which reads it.
    if (peak.hold)
        peak.update(v, dt);

    v = analogFeel->apply(v);
    oldValue = v;

    split(v);

    // Drawn only while attached: the offscreen lives from attached to removed.
    if (!offscreen)
        return;
    // The image keeps its pixels between draws, so it is cleared first. Reading the colour again
    // lets a change of desktop colours show at the next draw.
    offscreen->setFillColor(buttonFaceColor());
    offscreen->fillRect(CRect(0, 0, offscreen->getWidth(), offscreen->getHeight()));

    // The tiny threshold keeps a peak of zero from being painted.
    bitmaps.paint(offscreen, parts, peak.hold && peak.peak > 1e-9f, bTransparencyEnabled);

    offscreen->copyFrom(pContext, size, CPoint(0, 0));
}
