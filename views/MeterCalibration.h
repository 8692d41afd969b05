// What the two bitmap meters share: the calibration table (value -> position
// in 0..1), quantising a position to whole steps of a bitmap, the peak hold,
// the clock that times release and peak fall, the split of the view into
// parts and the bitmaps that paint them.
//
// Editor thread only.
#pragma once

#include "gui/CRect.h"

#include <functional>
#include <vector>

namespace VSTGUI {
class CBitmap;
class CDrawContext;
} // namespace VSTGUI

// Milliseconds of a monotonic clock; meters take one so tests can drive time.
using MeterClock = std::function<long()>;

// Milliseconds of the steady clock since the first call in this process.
long meterClockMilliseconds();

class MeterCalibration {
public:
    // steps below 1 count as 1. The table starts as the identity with
    // steps + 1 pairs (i / steps, i / steps) and is not "set".
    explicit MeterCalibration(int steps);

    int getSteps() const { return steps; }

    // Copies count (position, value) pairs, values falling. Ignored when count
    // exceeds the steps or is below 1; answers whether the table was taken.
    bool setTable(const float pairs[][2], int count);
    bool isTableSet() const { return tableSet; }

    // Position of value x: the first pair's position at or above its value,
    // the last pair's at or below its value, linear between neighbours.
    float mapValue(float x) const;

    // trunc(trunc(x * steps + 0.5) / steps * extent): a position as whole
    // pixels of a bitmap extent (width or height).
    float quantise(float x, float extent) const;

private:
    int steps;
    std::vector<float> positions;
    std::vector<float> values;
    int count;
    bool tableSet = false;
};

// Peak hold and the time base of a meter.
struct MeterPeak {
    bool hold = true;             // peak hold on
    float peak = 0.0f;            // highest recent position
    float timeSincePeak = 0.0f;   // seconds
    float holdTime = 1.0f;        // seconds the peak stays before falling
    float releaseBase = 0.5f;     // per-second factor of the shown value's fall
    float peakDecayBase = 0.707f; // per-second factor of the peak's fall
    float decayStep = 1.0f;       // stored only

    // Arguments <= 0 (or not numbers) take the defaults 0.5, 0.707 and 1.0.
    void setParameters(float release, float peakDecay, float hold);
    // After the hold time the peak falls by peakDecayBase per second of dt;
    // a higher v becomes the peak and restarts the hold time.
    void update(float v, float dt);
};

// elapsedSeconds: seconds since the previous call (the first call after
// construction or reset counts from clock 0).
class MeterTimer {
public:
    MeterTimer();
    void setClock(MeterClock clock);
    float elapsedSeconds();
    void reset() { previous = 0; }

private:
    MeterClock clock;
    long previous = 0; // milliseconds
};

// The parts of a meter's view for a shown position: the lit part, the unlit
// part and the two-pixel peak mark, each with the point of its bitmap drawn
// at its top-left corner. View coordinates, clipped to the view.
struct MeterParts {
    VSTGUI::CRect on, off, peak;
    VSTGUI::CPoint onFrom, offFrom, peakFrom;

    // Moves the three rectangles (not the bitmap points) by dx, dy.
    void offset(VSTGUI::CCoord dx, VSTGUI::CCoord dy);
};

// style 1: lit from the left; 16: lit from the split to the right edge, the
// split at q(v) when tableRule, else at q(top - v); other: lit from the bottom.
// extent: the on bitmap's width (styles 1 and 16) or height (other styles).
MeterParts splitMeter(const MeterCalibration& calibration, int style, bool tableRule, float v, float peak,
                      float top, VSTGUI::CCoord width, VSTGUI::CCoord height, float extent);

// The value a meter shows: v clamped into [lo, hi]; a value that is not a
// number gives lo.
float clampMeterValue(float v, float lo, float hi);

// The lit ("on") and unlit ("off") bitmaps of a meter, remembered while held;
// either may be null.
class MeterBitmaps {
public:
    MeterBitmaps(VSTGUI::CBitmap* on, VSTGUI::CBitmap* off);
    MeterBitmaps(const MeterBitmaps& other);
    MeterBitmaps& operator=(const MeterBitmaps&) = delete;
    ~MeterBitmaps();

    VSTGUI::CBitmap* on() const { return onBitmap; }

    // The on bitmap's length along the meter: its width for styles 1 and 16,
    // its height for the others. Needs an on bitmap.
    float extent(int style) const;
    // Draws the unlit part (with an off bitmap), the lit part and, with
    // withPeak, the peak mark into target; empty parts are left out. Needs an
    // on bitmap.
    void paint(VSTGUI::CDrawContext* target, const MeterParts& parts, bool withPeak, bool transparent) const;

private:
    VSTGUI::CBitmap* onBitmap;
    VSTGUI::CBitmap* offBitmap;
};
