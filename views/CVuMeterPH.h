// An LED-style bitmap meter with exponential release and peak hold: the
// value (a position from 0 to 1, or through a calibration table) lights the
// "on" bitmap over the "off" one; a fall of the value is shown as a release
// by the release base per second, and the peak stays for the hold time
// before it falls by the peak decay base per second.
//
// Styles as CVuMeterAnalogComp (1, 16, other). Drawn straight into the
// target context. The control's old value holds the shown value, so the
// meter stays dirty while it releases.
//
// Editor thread only.
#pragma once

#include "gui/CControl.h"
#include "views/MeterCalibration.h"

class CVuMeterPH : public VSTGUI::CControl {
public:
    // Remembers both bitmaps (nothing is drawn without an on bitmap).
    CVuMeterPH(const VSTGUI::CRect& size, VSTGUI::CBitmap* onBitmap, VSTGUI::CBitmap* offBitmap, int steps,
               int style);
    CVuMeterPH(const CVuMeterPH& other);
    ~CVuMeterPH() override;

    void draw(VSTGUI::CDrawContext* pContext) override;
    bool isTypeOf(const char* s) const override;
    VSTGUI::CView* newCopy() const override;
    // With a table set, stores mapValue(val); otherwise val.
    void setValue(float val) override;

    // Stored only.
    virtual void setDecayStep(float step);
    // count (position, value) pairs, values falling; ignored when count > steps.
    virtual void setTable(const float pairs[][2], int count);
    // Arguments <= 0 take the defaults 0.5, 0.707 and 1.0 s.
    virtual void setPeakParameters(float releaseBase, float peakDecayBase, float holdTime);
    virtual float mapValue(float val);
    // Value, shown value, peak, clock and time since peak to 0.
    virtual void reset();
    // Stores the flag and clears the peak.
    virtual void setPeakHold(bool on);
    // Draws; the meter stays dirty while it releases.
    virtual void drawAndClean(VSTGUI::CDrawContext* pContext);
    // Seconds since the previous call.
    virtual float elapsedSeconds();

    // The time base of elapsedSeconds (null: the steady clock).
    void setClock(MeterClock clock) { timer.setClock(std::move(clock)); }

    int getSteps() const { return calibration.getSteps(); }
    int getStyle() const { return style; }
    bool isTableSet() const { return calibration.isTableSet(); }
    bool getPeakHold() const { return peak.hold; }
    float getPeak() const { return peak.peak; }
    float getTimeSincePeak() const { return peak.timeSincePeak; }
    float getReleaseBase() const { return peak.releaseBase; }
    float getPeakDecayBase() const { return peak.peakDecayBase; }
    float getHoldTime() const { return peak.holdTime; }
    // The parts of the last draw, in the target's coordinates.
    const VSTGUI::CRect& getOnRect() const { return parts.on; }
    const VSTGUI::CRect& getOffRect() const { return parts.off; }
    const VSTGUI::CRect& getPeakRect() const { return parts.peak; }
    // The value the last draw showed.
    float getShownValue() const { return shown; }

protected:
    MeterBitmaps bitmaps;
    int style;
    MeterCalibration calibration;
    MeterPeak peak;
    MeterTimer timer;
    // Shown by the last draw; kept apart from the old value, which the kit's
    // dirty marking overwrites.
    float shown = 0.0f;
    MeterParts parts; // of the last draw, in the target's coordinates
};
