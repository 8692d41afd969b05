// The gain-reduction meter: a value (dB of gain reduction with the editor's
// calibration table) becomes a position from 0 to 1, the needle's inertia
// (AnalogFeel) limits how fast the shown position moves, and the position
// splits the view between an "on" and an "off" bitmap.
//
// Styles: 1 horizontal, growing from the left; 16 horizontal, anchored at
// the right edge; any other vertical, growing upward.
//
// The value is the mapped position; the control's old value holds the shown
// position, so the meter stays dirty (and is drawn again) until the needle
// has caught up. It composes in an offscreen of its own made when attached.
//
// Editor thread only.
#pragma once

#include "gui/CControl.h"
#include "gui/COffscreenContext.h"
#include "views/AnalogFeel.h"
#include "views/MeterCalibration.h"

#include <memory>

class CVuMeterAnalogComp : public VSTGUI::CControl {
public:
    // Remembers both bitmaps (either may be null: nothing is drawn without
    // an on bitmap). steps: quantisation steps of the position (below 1: 1).
    CVuMeterAnalogComp(const VSTGUI::CRect& size, VSTGUI::CBitmap* onBitmap, VSTGUI::CBitmap* offBitmap,
                       int steps, int style);
    CVuMeterAnalogComp(const CVuMeterAnalogComp& other);
    ~CVuMeterAnalogComp() override;

    void draw(VSTGUI::CDrawContext* pContext) override;
    bool isTypeOf(const char* s) const override;
    VSTGUI::CView* newCopy() const override;
    // With a table set, stores mapValue(val); otherwise val. Marks dirty.
    void setValue(float val) override;
    // Makes the offscreen of the view's size, then the kit's attach.
    bool attached(VSTGUI::CView* parent) override;
    // Drops the offscreen, then the kit's detach.
    bool removed(VSTGUI::CView* parent) override;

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
    // draw, then marks the meter clean.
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
    float getReleaseBase() const { return peak.releaseBase; }
    float getPeakDecayBase() const { return peak.peakDecayBase; }
    float getHoldTime() const { return peak.holdTime; }
    // The parts computed by the last draw, in view coordinates.
    const VSTGUI::CRect& getOnRect() const { return parts.on; }
    const VSTGUI::CRect& getOffRect() const { return parts.off; }
    const VSTGUI::CRect& getPeakRect() const { return parts.peak; }
    // The position the last draw showed.
    float getShownPosition() const { return analogFeel->getLast(); }

protected:
    // Computes the on, off and peak parts for shown position v.
    void split(float v);
    void dropOffscreen();

    MeterBitmaps bitmaps;
    int style;
    MeterCalibration calibration;
    MeterPeak peak;
    MeterTimer timer;
    std::unique_ptr<AnalogFeel> analogFeel;
    VSTGUI::COffscreenContext* offscreen = nullptr; // owned, while attached
    MeterParts parts;                               // of the last draw, in view coordinates
};
