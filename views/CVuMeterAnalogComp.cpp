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

CVuMeterAnalogComp::CVuMeterAnalogComp(const CRect& size, CBitmap* onBitmap_, CBitmap* offBitmap_,
                                       int steps, int style_)
    : CControl(size, nullptr, 0, nullptr),
      onBitmap(onBitmap_),
      offBitmap(offBitmap_),
      style(style_),
      calibration(steps),
      analogFeel(std::make_unique<AnalogFeel>()),
      rectOn(0, 0, size.width(), size.height()),
      rectOff(rectOn),
      rectPeak(rectOn)
{
    if (onBitmap)
        onBitmap->remember();
    if (offBitmap)
        offBitmap->remember();
}

CVuMeterAnalogComp::CVuMeterAnalogComp(const CVuMeterAnalogComp& other)
    : CControl(other),
      onBitmap(other.onBitmap),
      offBitmap(other.offBitmap),
      style(other.style),
      calibration(other.calibration),
      peak(other.peak),
      timer(other.timer),
      analogFeel(std::make_unique<AnalogFeel>(*other.analogFeel)),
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

CVuMeterAnalogComp::~CVuMeterAnalogComp()
{
    dropOffscreen();
    if (onBitmap)
        onBitmap->forget();
    if (offBitmap)
        offBitmap->forget();
}

void CVuMeterAnalogComp::dropOffscreen()
{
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
    value = calibration.isTableSet() ? calibration.mapValue(val) : val;
    setDirty(true);
}

bool CVuMeterAnalogComp::attached(CView* parent)
{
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

void CVuMeterAnalogComp::setTable(const float pairs[][2], int count)
{
    calibration.setTable(pairs, count);
}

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
    const bool horizontal = style == 1 || style == 16;
    const float extent =
        static_cast<float>(horizontal ? onBitmap->getWidth() : onBitmap->getHeight());
    const MeterParts m = splitMeter(calibration, style, calibration.isTableSet(), v, peak.peak,
                                    vmax, size.width(), size.height(), extent);
    rectOn = m.on;
    rectOff = m.off;
    rectPeak = m.peak;
    pointOn = m.onFrom;
    pointOff = m.offFrom;
    pointPeak = m.peakFrom;
}

void CVuMeterAnalogComp::draw(CDrawContext* pContext)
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

    v = analogFeel->apply(v);
    oldValue = v;

    split(v);

    // Drawn only while attached: the offscreen lives from attached to removed.
    if (!offscreen)
        return;
    offscreen->setFillColor(buttonFaceColor());
    offscreen->fillRect(CRect(0, 0, offscreen->getWidth(), offscreen->getHeight()));

    auto paint = [this](CBitmap* bitmap, const CRect& r, const CPoint& from) {
        if (r.isEmpty())
            return;
        if (bTransparencyEnabled)
            bitmap->drawTransparent(offscreen, r, from);
        else
            bitmap->draw(offscreen, r, from);
    };
    if (offBitmap)
        paint(offBitmap, rectOff, pointOff);
    paint(onBitmap, rectOn, pointOn);
    if (peak.hold && peak.peak > 1e-9f)
        paint(onBitmap, rectPeak, pointPeak);

    offscreen->copyFrom(pContext, size, CPoint(0, 0));
}
