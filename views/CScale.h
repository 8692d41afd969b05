// An axis drawn by its owner into the owner's image: ticks of a linear,
// logarithmic or fixed decibel division of a value range, their pixel
// positions, tick marks, "%g" labels and a unit text.
//
// Styles: 2 horizontal with ticks hanging from the top edge, 3 horizontal
// with ticks standing on the bottom edge, 4 vertical with ticks from the left
// edge, 5 vertical with ticks from the right edge. Positions are measured
// from the rectangle's left edge (horizontal) or top edge (vertical).
//
// Not added to a frame: the owner calls update() after changing the range and
// drawAt() from its own draw. Editor thread only.
#pragma once

#include "gui/CView.h"

#include <string>

class CScale : public VSTGUI::CView {
public:
    static constexpr int kMaxTicks = 64;

    // rect in the owner's coordinates; minimum and maximum in the scale's unit.
    CScale(const VSTGUI::CRect& rect, float minimum, float maximum);
    CScale(const CScale& other) = default;
    ~CScale() override = default;

    // Stores the range; the pixel range is re-applied, ticks wait for update().
    virtual void setRange(float minimum, float maximum);
    virtual void setBackColour(const VSTGUI::CColor& colour);
    virtual void setStyle(int style);
    // Major tick length = size, minor = trunc(size / 2).
    virtual void setFont(VSTGUI::CFontRef font, int size);
    // Text drawn at anchor (relative to the draw offset).
    virtual void setUnitText(const char* text, const VSTGUI::CPoint& anchor);
    // Unit text at the style's usual place.
    virtual void setUnit(const char* text);
    virtual void setMaxTicks(int count);
    virtual void setSpare(int value);
    virtual void setTickLengths(int minor, int major);
    // Pixels in the owner's coordinates along the scale's direction.
    virtual void setPixelRange(int start, int end);
    virtual void setLabelMinorTicks(bool on);
    virtual void setMinorTicks(bool on);
    virtual void setLogarithmic(bool on);
    virtual void setDecibelTicks(bool on);
    // 10 or 2.
    virtual void setLogBase(int base);
    // Label distance from the tick edge of the vertical styles, as a factor of
    // the major length.
    virtual void setLabelOffsetX(float factor);
    // Label distance from the tick edge of the horizontal styles.
    virtual void setLabelOffsetY(float factor);
    // Fills the rectangle moved to offset and draws ticks, labels and unit.
    virtual void drawAt(VSTGUI::CDrawContext* context, const VSTGUI::CPoint& offset);
    // Recomputes the ticks and their pixels.
    virtual void update();
    // False when the 64 tick slots ran out (the ticks so far stay).
    virtual bool computeLinearTicks();
    virtual bool computeLogTicks();
    virtual bool computeDecibelTicks();
    virtual void computePixels();
    virtual void drawHorizontal(VSTGUI::CDrawContext* context, const VSTGUI::CPoint& offset);
    virtual void drawVertical(VSTGUI::CDrawContext* context, const VSTGUI::CPoint& offset);
    virtual void redrawIfFlagged();
    virtual void setHorizontalArea(int start, int end);
    virtual void setVerticalArea(int start, int end);

    void draw(VSTGUI::CDrawContext* context) override;

    int getTickCount() const { return tickCount; }
    float getTickValue(int i) const { return tickValues[i]; }
    bool isMajorTick(int i) const { return majorFlags[i] != 0; }
    int getTickPosition(int i) const { return tickPositions[i]; }
    // Pixel positions of the major ticks, in order (read by the grid's owner).
    const int* getMajorPositions() const { return majorPositions; }
    int getMajorCount() const { return majorCount; }
    int getStyle() const { return style; }
    int getMajorLength() const { return majorLength; }
    int getMinorLength() const { return minorLength; }
    int getHorizontalLabelOffset() const { return labelOffsetH; }
    int getVerticalLabelOffset() const { return labelOffsetV; }
    const VSTGUI::CPoint& getUnitAnchor() const { return unitAnchor; }

private:
    bool isHorizontal() const { return (style & 2) != 0; }
    double logOf(double v) const;
    bool addTick(float v, bool major);

    using TickComputation = bool (CScale::*)();
    using DrawRoutine = void (CScale::*)(VSTGUI::CDrawContext*, const VSTGUI::CPoint&);

    VSTGUI::CRect rect;
    VSTGUI::CRect tickArea;
    float minimum;
    float maximum;
    float scale = 1.0f;
    int origin = 0;
    int extent = 0;
    float logMinimum = 0.0f;
    float logMaximum = 0.0f;
    float tickValues[kMaxTicks] = {};
    int majorFlags[kMaxTicks] = {};
    int tickPositions[kMaxTicks] = {};
    int majorPositions[kMaxTicks] = {};
    int majorCount = 0;
    int tickCount = 0;
    int maxTicks = kMaxTicks;
    int spare = 10;
    int style = 2;
    int majorLength = 4;
    int minorLength = 2;
    float labelFactorX = 1.2f; // vertical styles
    float labelFactorY = 1.4f; // horizontal styles
    int labelOffsetV = 0;      // x distance of vertical styles' labels
    int labelOffsetH = 0;      // y distance of horizontal styles' labels
    VSTGUI::CFontRef font = nullptr;
    int fontSize = 10;
    VSTGUI::CColor backColour = {61, 61, 61, 255};
    VSTGUI::CColor textColour = {216, 216, 216, 255};
    int tickFlags = 0x65;
    bool logarithmic = false;
    bool decibel = false;
    int logBase = 10;
    std::string unitText;
    VSTGUI::CPoint unitAnchor;
    bool unitShown = false;
    int pixelStart = 0;
    int pixelEnd = 0;
    bool pixelRangeSet = false;
    bool updated = false;
    bool redrawFlag = false;
    TickComputation tickComputation = &CScale::computeLinearTicks;
    DrawRoutine drawRoutine = &CScale::drawHorizontal;
};
