// The crossover display: n bands on a logarithmic frequency axis from 25 Hz
// to the top frequency (half the sample rate, at most 24000 Hz), each band a
// rounded outline whose top edge stands at the band's gain. Diamond handles
// drag the crossovers (bottom edge, horizontally) and the band gains (band
// centres, vertically); a press selects the band under the pointer; a
// read-out box shows the dragged value.
//
// Frequencies are octave values (log2 of Hz), gains dB. Handles: frequency
// handles 0 (fixed low edge) to n (fixed high edge), gain handles 0 to n - 1.
// Hit indices: 0 .. n - 1 gain handles, n .. 2n frequency handles.
//
// Every change reaches the listener as valueChanged(this); takeChange()
// answers what changed: kChangeSelected | band (a press selected the band),
// kChangeGain | band (its gain handle moved), kChangeFrequency | index (that
// frequency handle moved).
//
// A wheel notch over a handle steps it: a gain handle by 1/60 of the gain
// range, a crossover handle by the frequency step (1/60 of the axis unless
// set); Shift steps a tenth of that. The handle keeps the wheel while the
// pointer stays where the last notch found it. A press on a handle gives the display
// the keyboard focus, and then the arrow keys (up and right up, down and left
// down) step that handle the same way; Escape gives the focus back. Each
// notch and each key that moves a handle is one set of host edits (the tags
// a press on that handle begins) around one change.
//
// A press on a handle begins host edits with the handle's edit tag (slots 0
// to 2: gain handles 0 to 2; 3 and 4: crossovers 1 and 2; 5: an extra tag
// begun with the gain handles, whose drags also select their band); a drag
// that finds its handle only at a later move begins that handle's edits
// then; the release ends every edit begun. A tag below 0 begins nothing.
//
// The scales, grid and read-out belong to the display, which draws them into
// its own image. Editor thread only.
#pragma once

#include "description/CrossoverLimits.h"
#include "dsp/Transform.h"
#include "gui/CControl.h"
#include "views/CFlyingDisplay.h"
#include "views/CGridDisplay.h"
#include "views/CScale.h"

#include <vector>

class CFrequencyPlot : public VSTGUI::CControl {
public:
    enum {
        kChangeFrequency = 0x10,
        kChangeGain = 0x20,
        kChangeSelected = 0x40,
    };
    enum { kGain0Tag = 0, kCrossover1Tag = 3, kExtraTag = 5, kNumEditTags = 6 };

    static constexpr float kBottomFrequency = 25.0f;
    static constexpr float kMaxTopFrequency = 24000.0f;

    // The background is remembered (may be null); bands >= 1; a sample rate
    // that leaves no room for the bands is taken as 44100 Hz.
    CFrequencyPlot(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, int bands,
                   int sampleRate, VSTGUI::CBitmap* background);
    CFrequencyPlot(const CFrequencyPlot& other);
    ~CFrequencyPlot() override;
    CFrequencyPlot& operator=(const CFrequencyPlot&) = delete;

    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const long& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const long& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const long& buttons) override;
    bool onWheel(const VSTGUI::CPoint& where, const float& distance, const long& buttons) override;
    using VSTGUI::CControl::onWheel;
    long onKeyDown(VSTGUI::VstKeyCode& keyCode) override;
    bool isTypeOf(const char* s) const override;
    VSTGUI::CView* newCopy() const override;

    // Hz[n + 1] handle frequencies, dB[n] gains.
    virtual void setAll(const float* hz, const float* db);
    virtual void getAll(float* hz, float* db) const;
    virtual void setFrequencyHz(int index, float hz);
    // Applies the edges, the 16 kHz limit of crossover 2 and the half-octave
    // spacing, then lays out the handles and the read-out.
    virtual void setFrequency(int index, float octaves);
    // Clamped to the gain range.
    virtual void setGain(int band, float db);
    virtual float getGain(int band) const;
    virtual float getFrequencyHz(int index) const;
    virtual float getFrequency(int index) const;
    virtual int takeRightClick();
    // Copies the enabled flags (one char per band of the maximum count).
    virtual void getEnabledBands(char* out) const;
    // Hit index at a point in view coordinates, -1 for none; frequency
    // handles win over gain handles.
    virtual int hitTestHandle(const VSTGUI::CPoint& local) const;
    // The band whose range holds x (view coordinates); -1 left of the low edge.
    virtual int bandAt(int x) const;
    virtual void dragFrequencyHandle(int index, const VSTGUI::CPoint& local);
    virtual void dragGainHandle(int band, const VSTGUI::CPoint& local);
    virtual VSTGUI::CRect makeHandleRect(const VSTGUI::CPoint& centre) const;
    virtual void updateReadout(int hitIndex);
    virtual void layout();
    // Band editing is not offered: both are no-ops.
    virtual void insertBand(int index);
    virtual void removeBand(int index);
    // Edit tag of the handle under a point (parent coordinates); -1 for an
    // edge handle, no handle or a handle without a tag slot.
    virtual int hitTag(const VSTGUI::CPoint& where) const;
    // Edit tag slot of a hit index; -1 for an edge handle or none.
    int editSlot(int hitIndex) const;
    virtual void drawSelectedHandles(VSTGUI::CDrawContext* context, int band);
    virtual void drawAllHandles(VSTGUI::CDrawContext* context);
    virtual void drawBandShape(VSTGUI::CDrawContext* context, const VSTGUI::CRect& shape);

    // Ignored unless 1 <= count <= maximum.
    void setBandCount(int count, bool resetValues);
    void reset();
    float defaultFrequency(int index) const;
    void setSelectedBand(int band);
    int getSelectedBand() const { return selectedBand; }
    void setHighlightSelected(bool on);
    void setSolo(bool on);
    bool isSolo() const { return solo; }
    void setGainRange(float minimum, float maximum);
    // Ignored when it leaves no room for the bands.
    void setSampleRate(int rate);
    void setGridColours(const VSTGUI::CColor& line, const VSTGUI::CColor& border);
    void setBandColour(const VSTGUI::CColor& colour) { bandColour = colour; }
    void setSelectedColour(const VSTGUI::CColor& colour) { selectedColour = colour; }
    // Background of the graph (without a bitmap) and of both scales.
    void setBackColour(const VSTGUI::CColor& colour);
    void setHandleColour(const VSTGUI::CColor& colour) { handleFill = colour; }
    void setBandEnabled(int band, bool on);
    void setAllBandsDisabled(bool on) { allDisabled = on; }
    // Octaves of one crossover wheel notch or arrow key (above 0).
    void setFrequencyStep(float octaves);
    float getFrequencyStep() const;
    // Hit index the arrow keys step, -1 for none.
    int getKeyTarget() const { return keyTarget; }
    // Slot 0 .. 5 (see above); tag < 0 begins no edit.
    void setEditTag(int slot, int tag);
    int getEditTag(int slot) const;
    int takeChange();

    int getBandCount() const { return bands; }
    float getTopFrequency() const { return topFrequency; }
    float getGainMin() const { return gainMin; }
    float getGainMax() const { return gainMax; }
    int getDragTarget() const { return dragTarget; }
    bool isReadoutShown() const { return showReadout; }
    const char* getReadoutText() const { return readoutText; }
    const CFlyingDisplay& getReadout() const { return *readout; }
    const CScale& getXScale() const { return *xScale; }
    const CScale& getYScale() const { return *yScale; }
    const CGridDisplay& getGrid() const { return *grid; }
    const VSTGUI::CPoint& getFrequencyPoint(int index) const { return frequencyPoints[index]; }
    const VSTGUI::CPoint& getGainPoint(int band) const { return currentGainPoints()[band]; }
    const VSTGUI::CRect& getPlotArea() const { return plotArea; }
    const VSTGUI::CRect& getGraphArea() const { return graphArea; }

protected:
    virtual float* currentGains() { return gains.data(); }
    virtual const float* currentGains() const { return gains.data(); }
    virtual VSTGUI::CPoint* currentGainPoints() { return gainPoints.data(); }
    virtual const VSTGUI::CPoint* currentGainPoints() const { return gainPoints.data(); }

    void tellListener();
    // Begins the edits of a handle (its tag; for a gain handle the extra tag
    // too) that are not begun yet.
    void beginHandleEdits(int hitIndex);
    // Ends every edit begun since the press.
    void endHandleEdits();
    // Moves handle hitIndex by steps wheel steps inside its host edits; true
    // for a handle that can move.
    bool stepHandle(int hitIndex, float steps);
    void refreshGridTicks();
    void buildFrequencyMapping();
    void buildGainMapping();
    int roundedPixel(double v) const;
    VSTGUI::CPoint toLocal(const VSTGUI::CPoint& where) const;
    VSTGUI::CPoint boundedToPlot(const VSTGUI::CPoint& p) const;
    void formatReadout(int hitIndex, const float* gainValues, const VSTGUI::CPoint* gainPointsShown);
    void layoutHandles(float* gainValues, VSTGUI::CPoint* gainPointsShown);
    void drawHandle(VSTGUI::CDrawContext* context, const VSTGUI::CPoint& centre, bool gain);
    bool bandShownEnabled(int band) const;
    // Shared by both classes' draw: bitmap or plain background, grid, bands,
    // handles, scales and read-out, with the given colours. soloNeedsEnabled:
    // a soloed band is outlined only while enabled.
    void drawDisplay(VSTGUI::CDrawContext* context, const VSTGUI::CColor& band,
                     const VSTGUI::CColor& selected, bool soloNeedsEnabled);

    VSTGUI::CRect graphArea;
    VSTGUI::CRect plotArea;
    VSTGUI::CRect xScaleArea;
    VSTGUI::CRect yScaleArea;

    VSTGUI::CBitmap* background;
    Transform frequencyMap{false};
    Transform gainMap{false};
    CScale* xScale = nullptr;
    CScale* yScale = nullptr;
    CFlyingDisplay* readout = nullptr;
    CGridDisplay* grid = nullptr;

    std::vector<VSTGUI::CPoint> frequencyPoints;
    std::vector<VSTGUI::CPoint> gainPoints;
    std::vector<VSTGUI::CRect> hitRects;
    VSTGUI::CPoint pressPoint;
    VSTGUI::CPoint lastPoint;

    VSTGUI::CColor backColour = {61, 61, 61, 255};
    VSTGUI::CColor bandColour = {0, 200, 0, 255};
    VSTGUI::CColor selectedColour = {100, 255, 0, 255};
    VSTGUI::CColor disabledColour = {150, 150, 150, 255};
    VSTGUI::CColor handleFrame = {100, 100, 100, 255};
    VSTGUI::CColor handleFill = {200, 200, 200, 255};
    VSTGUI::CColor readoutColour = {250, 250, 0, 255};
    VSTGUI::CColor gridColour = {150, 150, 150, 255};

    float bottomFrequency = kBottomFrequency;
    float topFrequency = 22050.0f;
    float spacing = CrossoverLimits::kSpacingOctaves;
    float gainMin = -20.0f;
    float gainMax = 20.0f;
    std::vector<float> frequencies;
    std::vector<float> gains;
    int maxBands;
    int bands;
    int selectedBand = -1;
    int dragTarget = -1;
    int changeCode = 0;
    int rightClick = 0;
    int keyTarget = -1;
    int wheelTarget = -1;       // hit index the last notch stepped
    VSTGUI::CPoint wheelPoint;  // pointer at that notch
    float frequencyStep = 0.0f; // 0: 1/60 of the axis
    char readoutText[64] = {};
    bool moved = false;
    bool highlightSelected = false;
    bool showReadout = false;
    bool solo = false;
    bool bandEditing = false;
    bool allDisabled = false;
    std::vector<char> enabled;
    int editTags[kNumEditTags] = {};
    // Per tag slot, the tag begun since the press (-1 none); the release ends them.
    int begunTags[kNumEditTags] = {-1, -1, -1, -1, -1, -1};
};

// The display the editor shows: a second gain layer (never shown in this
// program), its own colour pairs and read-out. The edit tags default to the
// host parameters the handles drag: the band make-ups, the crossovers and
// the band selection.
class CFrequencyPlot2 : public CFrequencyPlot {
public:
    CFrequencyPlot2(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, int bands,
                    int sampleRate, VSTGUI::CBitmap* background);
    CFrequencyPlot2(const CFrequencyPlot2& other);
    ~CFrequencyPlot2() override = default;

    void draw(VSTGUI::CDrawContext* context) override;
    bool isTypeOf(const char* s) const override;
    VSTGUI::CView* newCopy() const override;

    void setGain(int band, float db) override;
    float getGain(int band) const override;
    void updateReadout(int hitIndex) override;
    void layout() override;
    void insertBand(int index) override;
    void removeBand(int index) override;

    // Mode 0 shows and edits layer 0 in colours (C, A); mode 1 layer 1 in (D, B).
    void setMode(int mode);
    int getMode() const { return mode; }
    // Layer 0's gain whatever the mode, clamped to the gain range.
    void setBaseGain(int band, float db);
    void setAltSelectedColour(const VSTGUI::CColor& colour) { colourB = colour; }
    void setAltBandColour(const VSTGUI::CColor& colour) { colourD = colour; }

protected:
    float* currentGains() override { return mode == 1 ? layerGains.data() : gains.data(); }
    const float* currentGains() const override { return mode == 1 ? layerGains.data() : gains.data(); }
    VSTGUI::CPoint* currentGainPoints() override
    {
        return mode == 1 ? layerPoints.data() : gainPoints.data();
    }
    const VSTGUI::CPoint* currentGainPoints() const override
    {
        return mode == 1 ? layerPoints.data() : gainPoints.data();
    }

private:
    VSTGUI::CColor colourA = {255, 255, 255, 255};
    VSTGUI::CColor colourB = {0, 150, 250, 255};
    VSTGUI::CColor colourC = {197, 197, 197, 255};
    VSTGUI::CColor colourD = {0, 100, 200, 255};
    VSTGUI::CColor activeBand = colourC;
    VSTGUI::CColor activeSelected = colourA;
    std::vector<float> layerGains;
    std::vector<VSTGUI::CPoint> layerPoints;
    int mode = 0;
};
