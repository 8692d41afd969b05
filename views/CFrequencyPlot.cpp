/*
 * Turns octave frequencies and dB gains into draggable handles, and turns pointer, wheel and key
 * input back into those values. Value changes go through setFrequency or setGain, which enforce
 * the limits and then call layout, so the points and hit rectangles used for drawing and hit
 * testing follow the stored values. User input then sets changeCode and calls the listener, with
 * host edits opened before that call and closed on release or straight after a step.
 * CFrequencyPlot2 reuses this machinery with a second gain layer, swapping layers through the
 * virtual currentGains and currentGainPoints. Scales must be updated before the grid takes their
 * tick positions, and mappings must be built before a layout.
 */
#include "views/CFrequencyPlot.h"

#include "description/TrisectParameters.h"
#include "description/ValueText.h"
#include "gui/CBitmap.h"
#include "gui/CFrame.h"
#include "gui/COffscreenContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace VSTGUI;

namespace {

constexpr CColor kReadoutBorder = {141, 115, 35, 255};
constexpr int kReadoutWidth = 66;
constexpr int kReadoutHeight = 16;
constexpr int kReadoutFontSize = 10;

// Top frequency for a sample rate, or 0 when it leaves no room for the bands.
float topFor(int sampleRate, int bands)
{
    // Half the sample rate, capped at 24000 Hz: 44100 gives 22050. With half-octave spacing, three
    // bands need a top above 25 * 2^1.5, about 71 Hz, or the answer is 0.
    const float top = std::min(sampleRate * 0.5f, CFrequencyPlot::kMaxTopFrequency);
    const float needed =
        CFrequencyPlot::kBottomFrequency * std::exp2(CrossoverLimits::kSpacingOctaves * bands);
    return top > needed ? top : 0.0f;
}

} // namespace

// A band count below 1 is taken as 1. The steps below depend on their order: areas first, then
// mappings and scales, then the grid and read-out, then the vectors, because the closing reset()
// lays out handles and writes the read-out and so uses all of them.
CFrequencyPlot::CFrequencyPlot(const CRect& size, CControlListener* listener, long tag, int bands_,
                               int sampleRate, CBitmap* background_)
    : CControl(size, listener, tag, nullptr), background(background_), maxBands(bands_ < 1 ? 1 : bands_),
      bands(maxBands)
{
    const int W = size.width();
    const int H = size.height();
    // The right 26 pixels and the bottom 18 are kept for the scales. A 300 x 200 view gets a graph
    // of 274 x 182 and a plot area from (5, 6) to (269, 176), the margin leaving handles at the
    // edges visible.
    graphArea = CRect(0, 0, W - 26, H - 18);
    plotArea = CRect(graphArea.left + 5, graphArea.top + 6, graphArea.right - 5, graphArea.bottom - 6);
    xScaleArea = CRect(0, graphArea.bottom, graphArea.width(), H);
    yScaleArea = CRect(graphArea.right, 0, W, graphArea.height());
    if (background)
        background->remember();

    // Tested against maxBands, the largest count setBandCount accepts, so a smaller count chosen
    // later fits as well.
    const float top = topFor(sampleRate, maxBands);
    topFrequency = top > 0.0f ? top : topFor(44100, maxBands);
    buildFrequencyMapping();
    buildGainMapping();

    // This scale works in kHz while the rest of the class uses octaves or Hz, hence 0.025 for the
    // 25 Hz low edge and the division by 1000.
    xScale = new CScale(xScaleArea, 0.025f, topFrequency / 1000.0f);
    xScale->setBackColour(backColour);
    xScale->setStyle(2);
    xScale->setLogBase(2);
    xScale->setLogarithmic(true);
    xScale->setLabelMinorTicks(false);
    xScale->setTickLengths(3, 6);
    xScale->setLabelOffsetY(1.2f);
    xScale->setUnit("kHz");
    xScale->update();

    yScale = new CScale(yScaleArea, gainMin, gainMax);
    yScale->setStyle(4);
    yScale->setBackColour(backColour);
    yScale->setLabelMinorTicks(false);
    yScale->setTickLengths(3, 6);
    yScale->setLabelOffsetX(1.4f);
    yScale->setUnit("dB");
    yScale->update();

    // The grid lines stand at the major ticks of the scales, so both scales need their update()
    // before this point. refreshGridTicks repeats the hand-over after a range change.
    grid = new CGridDisplay(plotArea, xScale->getMajorCount(), yScale->getMajorCount(),
                            xScale->getMajorPositions(), yScale->getMajorPositions(), gridColour);
    // Room for the widest value ("-12.00 dB", "16.00 kHz") and air around it.
    readout = new CFlyingDisplay(plotArea, kReadoutWidth, kReadoutHeight, 1, readoutColour, kBlackCColor);
    readout->setBorderColour(kReadoutBorder);
    readout->setFont(kNormalFont, kReadoutFontSize);

    // Sized for maxBands, not for the current count, so changing the band count needs no
    // reallocation. There is one more frequency handle than bands because both edges count, and
    // hitRects holds n gain handles followed by n + 1 frequency handles.
    const auto n = static_cast<std::size_t>(maxBands);
    frequencies.assign(n + 1, 0.0f);
    gains.assign(n, 0.0f);
    frequencyPoints.assign(n + 1, CPoint());
    gainPoints.assign(n + 1, CPoint());
    hitRects.assign(2 * n + 1, CRect());
    enabled.assign(n, 1);
    // The member initialiser leaves zeros, and 0 counts as a usable tag; -1 makes a slot begin
    // nothing until setEditTag fills it.
    std::fill(std::begin(editTags), std::end(editTags), -1);
    reset();
    setMouseEnabled(true);
    setWantsFocus(true);
    setTabStop(false);
}

// The copy owns copies of everything the original owns.
CFrequencyPlot::CFrequencyPlot(const CFrequencyPlot& other)
    : CControl(other), graphArea(other.graphArea), plotArea(other.plotArea), xScaleArea(other.xScaleArea),
      yScaleArea(other.yScaleArea), background(other.background), frequencyMap(other.frequencyMap),
      gainMap(other.gainMap), xScale(new CScale(*other.xScale)), yScale(new CScale(*other.yScale)),
      readout(new CFlyingDisplay(*other.readout)), grid(new CGridDisplay(*other.grid)),
      frequencyPoints(other.frequencyPoints), gainPoints(other.gainPoints), hitRects(other.hitRects),
      backColour(other.backColour), bandColour(other.bandColour), selectedColour(other.selectedColour),
      disabledColour(other.disabledColour), handleFrame(other.handleFrame), handleFill(other.handleFill),
      readoutColour(other.readoutColour), gridColour(other.gridColour),
      bottomFrequency(other.bottomFrequency), topFrequency(other.topFrequency), spacing(other.spacing),
      gainMin(other.gainMin), gainMax(other.gainMax), frequencies(other.frequencies), gains(other.gains),
      maxBands(other.maxBands), bands(other.bands), selectedBand(other.selectedBand),
      frequencyStep(other.frequencyStep), highlightSelected(other.highlightSelected), solo(other.solo),
      bandEditing(other.bandEditing), allDisabled(other.allDisabled), enabled(other.enabled)
{
    // The bitmap is shared with the original, so the copy takes its own reference to match the
    // forget() in its destructor. Drag state, pending change, begun edits and wheel and key
    // targets are left at their initial values: a copy made during a drag is not itself being
    // dragged.
    if (background)
        background->remember();
    std::copy(std::begin(other.editTags), std::end(other.editTags), std::begin(editTags));
    std::memcpy(readoutText, other.readoutText, sizeof readoutText);
}

CFrequencyPlot::~CFrequencyPlot()
{
    // These four were created with new and belong to no frame, so the display must drop their
    // references itself.
    xScale->forget();
    yScale->forget();
    readout->forget();
    grid->forget();
    if (background)
        background->forget();
}

bool CFrequencyPlot::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CFrequencyPlot") == 0) || CControl::isTypeOf(s);
}

CView* CFrequencyPlot::newCopy() const { return new CFrequencyPlot(*this); }

void CFrequencyPlot::buildFrequencyMapping()
{
    // The axis is linear in octaves. The low edge falls on the first plot column and the top
    // frequency on the last one, right - 1, because a rectangle's right side lies just outside it.
    frequencyMap.setRange(std::log2(bottomFrequency), std::log2(topFrequency), plotArea.left,
                          plotArea.right - 1);
}

void CFrequencyPlot::buildGainMapping()
{
    // Minimum gain maps to the bottom row and maximum to the top one, since y grows downwards.
    // With a plot area from 6 to 176 and -20 to 20 dB, -20 lands on 175 and 20 on 6.
    gainMap.setRange(gainMin, gainMax, plotArea.bottom - 1, plotArea.top);
}

void CFrequencyPlot::refreshGridTicks()
{
    grid->setTicks(xScale->getMajorCount(), yScale->getMajorCount(), xScale->getMajorPositions(),
                   yScale->getMajorPositions());
}

int CFrequencyPlot::roundedPixel(double v) const
{
    // Written as a negated comparison so that NaN is caught too and becomes -1e6. Converting NaN
    // or a value outside the int range to int is undefined in C++.
    if (!(v > -1e6))
        v = -1e6;
    else if (v > 1e6)
        v = 1e6;
    return static_cast<int>(v + 0.5);
}

CPoint CFrequencyPlot::toLocal(const CPoint& where) const { return where - size.getTopLeft(); }

CPoint CFrequencyPlot::boundedToPlot(const CPoint& p) const
{
    return CPoint(std::clamp(p.x, plotArea.left, plotArea.right),
                  std::clamp(p.y, plotArea.top, plotArea.bottom));
}

void CFrequencyPlot::tellListener()
{
    if (listener)
        listener->valueChanged(this);
}

void CFrequencyPlot::setBandCount(int count, bool resetValues)
{
    // Storage was sized for maxBands at construction, so a larger count would index past the
    // vectors.
    if (count < 1 || count > maxBands)
        return;
    bands = count;
    if (resetValues)
        reset();
    setDirty(true);
}

void CFrequencyPlot::reset()
{
    // Zeros lie below the low edge, so the first setFrequency call packs the inner crossovers at
    // minimum spacing just above 25 Hz. Going from the top index down, each handle then finds its
    // upper neighbour final and its lower ones out of the way. Going upwards, crossover 1 would be
    // held below a crossover 2 still packed near 50 Hz and could not reach its default.
    std::fill(frequencies.begin(), frequencies.end(), 0.0f);
    for (int i = bands; i >= 0; --i)
        setFrequency(i, defaultFrequency(i));
    for (int k = 0; k < bands; ++k)
        setGain(k, 0.0f);
    std::fill(enabled.begin(), enabled.end(), 1);
    setDirty(true);
}

float CFrequencyPlot::defaultFrequency(int index) const
{
    // Divides the axis into equal octave shares. For three bands from 25 to 22050 Hz (about 9.78
    // octaves), the crossovers come out near 240 and 2300 Hz.
    return std::log2(bottomFrequency) +
           static_cast<float>(index) / bands * std::log2(topFrequency / bottomFrequency);
}

void CFrequencyPlot::setSelectedBand(int band)
{
    selectedBand = band;
    setDirty(true);
}

void CFrequencyPlot::setHighlightSelected(bool on)
{
    highlightSelected = on;
    setDirty(true);
}

void CFrequencyPlot::setSolo(bool on)
{
    solo = on;
    setDirty(true);
}

void CFrequencyPlot::setGainRange(float minimum, float maximum)
{
    // An empty, reversed or non-finite range would leave the gain mapping without a usable
    // inverse, so it is ignored and the old range stays.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(minimum < maximum))
        return;
    gainMin = minimum;
    gainMax = maximum;
    buildGainMapping();
    yScale->setRange(gainMin, gainMax);
    yScale->update();
    refreshGridTicks();
    // Stored gains are not changed here. The layout moves their handles to the new mapping, and
    // one outside the new range is drawn at the plot edge until it is next set.
    layout();
    setDirty(true);
}

void CFrequencyPlot::setSampleRate(int rate)
{
    const float top = topFor(rate, bands);
    if (top <= 0.0f)
        return;
    topFrequency = top;
    buildFrequencyMapping();
    xScale->setRange(0.025f, topFrequency / 1000.0f);
    xScale->update();
    refreshGridTicks();
    // Setting each frequency to itself reapplies the limits against the new top. If the top falls
    // to 4000 Hz in a three-band display, a crossover 2 at 6000 Hz moves to half an octave below
    // it, about 2828 Hz.
    for (int i = bands; i >= 0; --i)
        setFrequency(i, frequencies[static_cast<std::size_t>(i)]);
    setDirty(true);
}

void CFrequencyPlot::setGridColours(const CColor& line, const CColor& border)
{
    gridColour = line;
    grid->setGridColours(line, border);
}

void CFrequencyPlot::setBackColour(const CColor& colour)
{
    backColour = colour;
    xScale->setBackColour(colour);
    yScale->setBackColour(colour);
    setDirty(true);
}

void CFrequencyPlot::setBandEnabled(int band, bool on)
{
    if (band >= 0 && band < maxBands)
        enabled[static_cast<std::size_t>(band)] = on ? 1 : 0;
}

void CFrequencyPlot::setEditTag(int slot, int tag)
{
    if (slot >= 0 && slot < kNumEditTags)
        editTags[slot] = tag;
}

int CFrequencyPlot::getEditTag(int slot) const
{
    return slot >= 0 && slot < kNumEditTags ? editTags[slot] : -1;
}

int CFrequencyPlot::takeChange()
{
    // Reading clears the code, so one change is answered once. The listener should read it during
    // valueChanged, as the next change overwrites it.
    const int code = changeCode;
    changeCode = 0;
    return code;
}

void CFrequencyPlot::setAll(const float* hz, const float* db)
{
    // Cleared and filled from the top down for the same reason as in reset(): old crossovers must
    // not hold back new ones. hz needs bands + 1 entries and db needs bands.
    std::fill(frequencies.begin(), frequencies.end(), 0.0f);
    for (int i = bands; i >= 0; --i)
        setFrequencyHz(i, hz[i]);
    for (int k = 0; k < bands; ++k)
        setGain(k, db[k]);
}

void CFrequencyPlot::getAll(float* hz, float* db) const
{
    for (int i = 0; i <= bands; ++i)
        hz[i] = std::exp2(frequencies[static_cast<std::size_t>(i)]);
    for (int k = 0; k < bands; ++k)
        db[k] = gains[static_cast<std::size_t>(k)];
}

// The sign is dropped. 0 Hz gives minus infinity, which setFrequency ignores, so that handle is
// not set.
void CFrequencyPlot::setFrequencyHz(int index, float hz) { setFrequency(index, std::log2(std::fabs(hz))); }

// A moved crossover stops half an octave short of its neighbours instead of pushing them. The
// edges ignore the requested value and stay at the axis ends. Non-finite values and indices
// outside 0 to bands are ignored.
void CFrequencyPlot::setFrequency(int i, float v)
{
    const int n = bands;
    if (i < 0 || i > n || !std::isfinite(v))
        return;
    float* f = frequencies.data();
    const float L = std::log2(bottomFrequency);
    const float T = std::log2(topFrequency);
    const float d = spacing;

    v = std::clamp(v, L, T);
    if (i == 0)
        v = L;
    if (i == n)
        v = T;
    f[0] = L;
    f[n] = T;
    // The upper crossover stays at or below 16 kHz.
    const float limit2 = CrossoverLimits::upperMaxOctaves();
    // Index 2 is a crossover only from three bands up; with two it is the top edge and must stay
    // at T. The limit matters with a 24000 Hz top, where spacing alone would allow about 16970 Hz.
    // With a 22050 Hz top, spacing already stops it near 15590 Hz.
    if (i == 2 && i < n && v > limit2) {
        v = limit2;
        f[2] = v;
    }
    // The upper neighbour is tested last, so it wins if both cannot be satisfied.
    if (i > 0 && v < f[i - 1] + d)
        v = f[i - 1] + d;
    if (i < n && v > f[i + 1] - d)
        v = f[i + 1] - d;
    if (i == n && f[i - 1] + d > v)
        f[i - 1] = v - d;
    // Two passes restore the spacing of the other handles, first down from the top edge, then up
    // from the bottom. They change nothing while the handles are already spaced. After the zero
    // fill in reset(), with three bands, they put crossovers 1 and 2 near 35 and 50 Hz.
    for (int k = n; k >= 2; --k)
        if (f[k - 1] + d > f[k])
            f[k - 1] = f[k] - d;
    for (int k = 0; k < n; ++k)
        if (f[k] > f[k + 1] - d)
            f[k + 1] = f[k] + d;
    // Stored after the passes because they may have rewritten this entry too. The layout must come
    // before the read-out, which takes its anchor from the freshly placed point.
    f[i] = v;
    layout();
    updateReadout(n + i);
    setDirty(true);
}

void CFrequencyPlot::setGain(int band, float db)
{
    // NaN would pass through the clamp, so it is refused; infinities simply end at the range
    // limits. The read-out is not updated here, unlike in setFrequency, so a gain drag does that
    // itself.
    if (band < 0 || band >= bands || std::isnan(db))
        return;
    currentGains()[band] = std::clamp(db, gainMin, gainMax);
    layout();
    setDirty(true);
}

float CFrequencyPlot::getGain(int band) const
{
    return band >= 0 && band < bands ? gains[static_cast<std::size_t>(band)] : 0.0f;
}

float CFrequencyPlot::getFrequencyHz(int index) const { return std::exp2(getFrequency(index)); }

float CFrequencyPlot::getFrequency(int index) const
{
    return index >= 0 && index <= bands ? frequencies[static_cast<std::size_t>(index)] : 0.0f;
}

int CFrequencyPlot::takeRightClick()
{
    const int flag = rightClick;
    rightClick = 0;
    return flag;
}

// Writes maxBands chars, which may be more than the current band count, and no terminator.
void CFrequencyPlot::getEnabledBands(char* out) const { std::copy(enabled.begin(), enabled.end(), out); }

int CFrequencyPlot::hitTestHandle(const CPoint& p) const
{
    // Counting down lets frequency handles win over gain handles. With the 2 pixel margin, a
    // handle centred at x answers from x - 5 to x + 6. The fixed edges can be hit as well;
    // editSlot and stepHandle sort them out.
    for (int idx = 2 * bands; idx >= 0; --idx) {
        const CRect& r = hitRects[static_cast<std::size_t>(idx)];
        if (r.left - 2 <= p.x && p.x <= r.right + 2 && r.top - 2 <= p.y && p.y <= r.bottom + 2)
            return idx;
    }
    return -1;
}

int CFrequencyPlot::bandAt(int x) const
{
    // Takes the last band whose left edge is at or before x, relying on the points being in
    // ascending order. With left edges at 5, 92 and 180, x = 100 gives band 1. To the right of the
    // top edge the last band is still returned.
    int band = -1;
    for (int k = 0; k < bands; ++k)
        if (frequencyPoints[static_cast<std::size_t>(k)].x <= x)
            band = k;
    return band;
}

void CFrequencyPlot::dragFrequencyHandle(int index, const CPoint& local)
{
    const CPoint p = boundedToPlot(local);
    setFrequency(index, static_cast<float>(frequencyMap.inverse(p.x)));
}

void CFrequencyPlot::dragGainHandle(int band, const CPoint& local)
{
    const CPoint p = boundedToPlot(local);
    setGain(band, static_cast<float>(gainMap.inverse(p.y)));
}

CRect CFrequencyPlot::makeHandleRect(const CPoint& c) const
{
    return CRect(c.x - 3, c.y - 3, c.x + 4, c.y + 4);
}

void CFrequencyPlot::formatReadout(int i, const float* gainValues, const CPoint* gainPointsShown)
{
    const int n = bands;
    CPoint anchor;
    // Uses the hit index numbering: with three bands, 0 to 2 show a gain and 3 to 6 a frequency.
    // Other indices leave the previous text and box alone.
    if (i >= 0 && i < n) {
        valuetext::gain(gainValues[i], readoutText, sizeof readoutText);
        anchor = gainPointsShown[i];
    } else if (i >= n && i <= 2 * n) {
        valuetext::frequency(frequencies[static_cast<std::size_t>(i - n)], readoutText, sizeof readoutText);
        anchor = frequencyPoints[static_cast<std::size_t>(i - n)];
    } else {
        return;
    }
    readout->setText(readoutText, anchor, -1, -1, -1);
}

void CFrequencyPlot::updateReadout(int i) { formatReadout(i, gains.data(), gainPoints.data()); }

void CFrequencyPlot::layoutHandles(float* gainValues, CPoint* points)
{
    const int n = bands;
    float* f = frequencies.data();
    const float L = std::log2(bottomFrequency);
    const float T = std::log2(topFrequency);
    // setFrequency applies neighbour spacing to the edges too and can leave one just outside the
    // axis, for instance the top edge after the sample rate drops. These two clamps bring it back.
    if (f[0] < L)
        f[0] = L;
    if (f[n] > T)
        f[n] = T;
    // Frequency points come first because the gain handles are centred between them: edges at 5
    // and 92 put the gain handle at 5 + 87 / 2 = 48. The gain entries of hitRects are overwritten
    // on each call, so the last layer laid out is the one that can be hit.
    for (int j = 0; j <= n; ++j) {
        const int x = roundedPixel(frequencyMap.forward(f[j]));
        frequencyPoints[j] = boundedToPlot(CPoint(x, plotArea.bottom));
        hitRects[n + j] = makeHandleRect(frequencyPoints[j]);
    }
    for (int k = 0; k < n; ++k) {
        const int y = roundedPixel(gainMap.forward(gainValues[k]));
        const int x = frequencyPoints[k].x + (frequencyPoints[k + 1].x - frequencyPoints[k].x) / 2;
        points[k] = boundedToPlot(CPoint(x, y));
        hitRects[k] = makeHandleRect(points[k]);
    }
}

void CFrequencyPlot::layout() { layoutHandles(gains.data(), gainPoints.data()); }

void CFrequencyPlot::insertBand(int) {}

void CFrequencyPlot::removeBand(int) {}

int CFrequencyPlot::editSlot(int hitIndex) const
{
    const int n = bands;
    // With three bands, hits 0 to 2 give slots 0 to 2, hits 4 and 5 (crossovers 1 and 2) give
    // slots 3 and 4, and hits 3 and 6 are the edges and give -1. Handles beyond the third gain or
    // second crossover have no slot.
    if (hitIndex < 0)
        return -1;
    if (hitIndex < n)
        return hitIndex < kCrossover1Tag ? kGain0Tag + hitIndex : -1;
    const int j = hitIndex - n;
    if (j == 0 || j >= n)
        return -1;
    return j <= kExtraTag - kCrossover1Tag ? kCrossover1Tag + j - 1 : -1;
}

int CFrequencyPlot::hitTag(const CPoint& where) const
{
    const int slot = editSlot(hitTestHandle(toLocal(where)));
    return slot >= 0 ? editTags[slot] : -1;
}

// May be called repeatedly within one gesture: a slot already begun is skipped, so the host sees
// one beginEdit per slot. The extra tag is left out when it equals the handle's own tag, which
// would otherwise be begun twice.
void CFrequencyPlot::beginHandleEdits(int hitIndex)
{
    const int slot = editSlot(hitIndex);
    if (slot < 0 || editTags[slot] < 0)
        return;
    CFrame* frame = getFrame();
    auto begin = [&](int s) {
        if (begunTags[s] > -1 || editTags[s] < 0)
            return;
        // The tag itself is kept, not just a flag, so that endEdit gets the same tag even if
        // setEditTag changes the slot in between.
        begunTags[s] = editTags[s];
        if (frame)
            frame->beginEdit(begunTags[s]);
    };
    begin(slot);
    // A gain drag also selects its band.
    if (hitIndex < bands && editTags[kExtraTag] != editTags[slot])
        begin(kExtraTag);
}

void CFrequencyPlot::endHandleEdits()
{
    CFrame* frame = getFrame();
    // Slots at -1 have nothing open, so calling this without a begun edit has no effect.
    for (int& tagBegun : begunTags) {
        if (tagBegun > -1 && frame)
            frame->endEdit(tagBegun);
        tagBegun = -1;
    }
}

void CFrequencyPlot::drawHandle(CDrawContext* context, const CPoint& c, bool gain)
{
    // Each diamond is longer in the direction it can be dragged: gain handles are 8 wide and 12
    // high, crossover handles 12 wide and 8 high.
    const CPoint gainShape[4] = {CPoint(c.x - 4, c.y), CPoint(c.x, c.y + 6), CPoint(c.x + 4, c.y),
                                 CPoint(c.x, c.y - 6)};
    const CPoint crossoverShape[4] = {CPoint(c.x - 6, c.y), CPoint(c.x, c.y + 4), CPoint(c.x + 6, c.y),
                                      CPoint(c.x, c.y - 4)};
    context->setFrameColor(handleFrame);
    context->setFillColor(handleFill);
    context->drawPolygon(gain ? gainShape : crossoverShape, 4, kDrawFilled);
}

void CFrequencyPlot::drawSelectedHandles(CDrawContext* context, int band)
{
    if (band < 0 || band >= bands)
        return;
    drawHandle(context, currentGainPoints()[band], true);
    // The crossovers bounding the band (the edges have no handles).
    if (band > 0)
        drawHandle(context, frequencyPoints[static_cast<std::size_t>(band)], false);
    if (band + 1 < bands)
        drawHandle(context, frequencyPoints[static_cast<std::size_t>(band + 1)], false);
}

void CFrequencyPlot::drawAllHandles(CDrawContext* context)
{
    for (int k = 0; k < bands; ++k)
        drawHandle(context, currentGainPoints()[k], true);
    for (int j = 1; j < bands; ++j)
        drawHandle(context, frequencyPoints[static_cast<std::size_t>(j)], false);
}

void CFrequencyPlot::drawBandShape(CDrawContext* context, const CRect& s)
{
    const int L = s.left, T = s.top, R = s.right, B = s.bottom;
    // The corner radius shrinks for low shapes. A band at minimum gain has its top 6 pixels above
    // the shape's bottom, so its radius is 6 instead of 9.
    const int r = std::max(0, std::min(9, B - T));
    // The legs stop 6 pixels above the shape's bottom, one pixel above the crossover handle
    // centres: with a graph bottom of 182 they end at 175 and the handles sit at 176.
    context->moveTo(CPoint(L, B - 6));
    context->lineTo(CPoint(L, T + r - 2));
    context->drawArc(CRect(L, T, L + 2 * r, T + 2 * r), 180.0f, 270.0f);
    // A band no wider than its two corners, 18 pixels at radius 9, has no straight top; the line
    // would run backwards.
    if (R - 2 * r - L > 0) {
        context->moveTo(CPoint(L + r, T));
        context->lineTo(CPoint(R - r, T));
    }
    context->drawArc(CRect(R - 2 * r, T, R, T + 2 * r), 270.0f, 0.0f);
    context->moveTo(CPoint(R, T + r));
    context->lineTo(CPoint(R, B - 6));
}

bool CFrequencyPlot::bandShownEnabled(int band) const
{
    return !allDisabled && band >= 0 && band < maxBands && enabled[static_cast<std::size_t>(band)];
}

void CFrequencyPlot::drawDisplay(CDrawContext* context, const CColor& band, const CColor& selected,
                                 bool soloNeedsEnabled)
{
    const int W = getWidth();
    const int H = getHeight();
    // The picture is built in an image with its origin at (0, 0) and copied to the view's place in
    // one step at the end. That is why the layout works in local coordinates and the pointer code
    // converts with toLocal.
    COffscreenContext off(getFrame(), W, H, kBlackCColor);
    if (background) {
        background->draw(&off, CRect(0, 0, background->getWidth(), background->getHeight()));
    } else {
        off.setFillColor(backColour);
        off.fillRect(graphArea);
    }
    grid->drawGrid(&off);

    off.setLineStyle(kLineSolid);
    // Smooth corners and handles; straight edges stay on whole pixels.
    off.setDrawMode(kAntialias);
    const int bottom = graphArea.bottom - 1;
    auto shapeOf = [&](int k) {
        return CRect(frequencyPoints[static_cast<std::size_t>(k)].x, currentGainPoints()[k].y,
                     frequencyPoints[static_cast<std::size_t>(k + 1)].x, bottom);
    };
    const bool validSelection = selectedBand >= 0 && selectedBand < bands;
    // Solo without a valid selection falls through to the normal view of all bands. A soloed band
    // that is disabled loses its outline when soloNeedsEnabled is set and is otherwise outlined in
    // the disabled colour; its handles are drawn in both cases.
    if (solo && validSelection) {
        const bool shown = bandShownEnabled(selectedBand);
        if (shown || !soloNeedsEnabled) {
            off.setLineWidth(2);
            off.setFrameColor(shown ? selected : disabledColour);
            drawBandShape(&off, shapeOf(selectedBand));
        }
        off.setLineWidth(1);
        drawSelectedHandles(&off, selectedBand);
    } else {
        off.setLineWidth(1);
        for (int k = 0; k < bands; ++k) {
            off.setFrameColor(bandShownEnabled(k) ? band : disabledColour);
            drawBandShape(&off, shapeOf(k));
        }
        // The selected band is drawn a second time, after the others, so that its thicker outline
        // lies over the edges it shares with its neighbours.
        if (highlightSelected && validSelection) {
            off.setFrameColor(bandShownEnabled(selectedBand) ? selected : disabledColour);
            off.setLineWidth(2);
            drawBandShape(&off, shapeOf(selectedBand));
            off.setLineWidth(1);
        }
        drawAllHandles(&off);
    }
    off.setDrawMode(kCopyMode);
    // The corner between the two scales (where the gain unit stands) in their colour.
    off.setFillColor(backColour);
    off.fillRect(CRect(graphArea.right, graphArea.bottom, W, H));
    // The scales are painted after the bands and handles, and the read-out last, so that it covers
    // whatever it overlaps.
    xScale->drawAt(&off, xScaleArea.getTopLeft());
    yScale->drawAt(&off, yScaleArea.getTopLeft());
    if (showReadout)
        readout->draw(&off);
    off.copyFrom(context, size, CPoint(0, 0));
}

void CFrequencyPlot::draw(CDrawContext* context)
{
    drawDisplay(context, bandColour, selectedColour, true);
    setDirty(false);
}

CMouseEventResult CFrequencyPlot::onMouseDown(CPoint& where, const long& buttons)
{
    // Selects the band and opens the edits but does not choose the drag target; the first move
    // does that. Edits begin before the listener is told, so the selection change from a press on
    // a gain handle arrives inside its open edits.
    pressPoint = where;
    lastPoint = where;
    if (buttons & kRButton)
        rightClick = 1;

    const CPoint local = toLocal(where);
    // The arrow keys step the pressed handle; a press beside the handles
    // gives the keys back.
    keyTarget = hitTestHandle(local);
    if (keyTarget < 0 && getFrame() && getFrame()->getFocusView() == this)
        getFrame()->setFocusView(nullptr);
    // A press that follows a press without release ends that one's edits.
    endHandleEdits();
    beginHandleEdits(keyTarget);

    const int band = bandAt(local.x);
    // A press to the left of the low edge selects nothing and also discards a change code not yet
    // taken.
    changeCode = 0;
    if (band >= 0) {
        setSelectedBand(band);
        changeCode = kChangeSelected | band;
        tellListener();
    }
    setDirty(true);
    return kMouseEventHandled;
}

CMouseEventResult CFrequencyPlot::onMouseUp(CPoint&, const long&)
{
    endHandleEdits();
    dragTarget = -1;
    moved = false;
    showReadout = false;
    setDirty(true);
    return kMouseEventHandled;
}

CMouseEventResult CFrequencyPlot::onMouseMoved(CPoint& where, const long& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    const int dx = where.x - lastPoint.x;
    const int dy = where.y - lastPoint.y;
    // Updated even when no handle is being dragged, so the first fine step counts from the
    // previous move and not from the press.
    lastPoint = where;
    moved = true;

    CPoint p = toLocal(where);
    // std::clamp requires its lower limit not to exceed the upper one; the inner max keeps that
    // true in a very small view.
    p.x = std::clamp(p.x, 5, std::max(5, plotArea.right - 1));
    p.y = std::clamp(p.y, 5, std::max(5, plotArea.bottom - 1));

    // Once found, the handle stays the target until release, even if the pointer leaves it. Until
    // then, each move looks again.
    if (dragTarget < 0) {
        dragTarget = hitTestHandle(p);
        // A target found after the press (the drag began beside it, or on
        // another handle) has its edits begun before its first change.
        beginHandleEdits(dragTarget);
    }
    if (dragTarget < 0) {
        setDirty(true);
        return kMouseEventHandled;
    }

    showReadout = true;
    const int n = bands;
    // Shift returns the handle to its default. Control steps from the stored value: 10 pixels up
    // adds 0.1 dB, the minus sign being there because y grows downwards, and 10 pixels to the
    // right adds 0.01 octave. Otherwise the handle follows the pointer.
    if (dragTarget < n) {
        const int band = dragTarget;
        currentGainPoints()[band] = p;
        selectedBand = band;
        if (buttons & kShift)
            setGain(band, 0.0f);
        else if (buttons & kControl)
            setGain(band, getGain(band) - dy * 0.01f);
        else
            dragGainHandle(band, p);
        changeCode = kChangeGain | band;
    } else {
        const int j = dragTarget - n;
        frequencyPoints[static_cast<std::size_t>(j)] = p;
        if (buttons & kShift)
            setFrequency(j, defaultFrequency(j));
        else if (buttons & kControl)
            setFrequency(j, frequencies[static_cast<std::size_t>(j)] + dx * 0.001f);
        else
            dragFrequencyHandle(j, p);
        changeCode = kChangeFrequency | j;
    }
    // Needed for gain drags, as setGain leaves the read-out alone. It comes before the listener
    // call, so getReadoutText is already current there.
    updateReadout(dragTarget);
    tellListener();
    setDirty(true);
    return kMouseEventHandled;
}

namespace {

// Share of a range one wheel notch or arrow key moves, and how much finer Shift is.
constexpr float kStepShare = 1.0f / 60.0f;
constexpr float kFineFactor = 10.0f;

} // namespace

void CFrequencyPlot::setFrequencyStep(float octaves)
{
    if (octaves > 0.0f && std::isfinite(octaves))
        frequencyStep = octaves;
}

float CFrequencyPlot::getFrequencyStep() const
{
    // For a 25 to 22050 Hz axis the default step is 9.78 / 60, about 0.163 octaves.
    if (frequencyStep > 0.0f)
        return frequencyStep;
    return (std::log2(topFrequency) - std::log2(bottomFrequency)) * kStepShare;
}

bool CFrequencyPlot::stepHandle(int hitIndex, float steps)
{
    const int n = bands;
    if (hitIndex < 0 || hitIndex > 2 * n || hitIndex == n || hitIndex == 2 * n)
        return false; // no handle, or a fixed edge
    if (hitIndex < n) {
        // The value is compared after the limits have been applied. A handle already at its limit
        // counts as handled but opens no host edit and sends no change. With a range of -20 to 20
        // dB one step is about 0.67 dB.
        const float before = getGain(hitIndex);
        setGain(hitIndex, before + steps * (gainMax - gainMin) * kStepShare);
        if (getGain(hitIndex) == before)
            return true;
        selectedBand = hitIndex;
        changeCode = kChangeGain | hitIndex;
    } else {
        const int j = hitIndex - n;
        const float before = getFrequency(j);
        setFrequency(j, before + steps * getFrequencyStep());
        if (getFrequency(j) == before)
            return true;
        changeCode = kChangeFrequency | j;
    }
    // The same edits a press on this handle begins, around the one change.
    beginHandleEdits(hitIndex);
    tellListener();
    endHandleEdits();
    setDirty(true);
    return true;
}

bool CFrequencyPlot::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    if (!bMouseEnabled || !size.pointInside(where) || (buttons & kLButton))
        return false; // a wheel during a drag is the drag's business
    const float steps = (buttons & kShift) ? distance / kFineFactor : distance;
    // The handle moves away under a pointer that stays put: it keeps the
    // wheel until the pointer moves.
    if (wheelTarget < 0 || where != wheelPoint)
        wheelTarget = hitTestHandle(toLocal(where));
    // Remembered after the test, so several notches at one spot keep moving the same handle even
    // after it has left the pointer. Moving the pointer, or having found no handle, causes a new
    // hit test.
    wheelPoint = where;
    return stepHandle(wheelTarget, steps);
}

long CFrequencyPlot::onKeyDown(VstKeyCode& keyCode)
{
    CFrame* frame = getFrame();
    // -1 reports the key as unused, so it can be handled elsewhere. An arrow key on a handle at
    // its limit still returns 1, because stepHandle answers true for it.
    if (!frame || frame->getFocusView() != this)
        return -1;
    if (keyCode.virt == vst::VKEY_ESCAPE) {
        frame->setFocusView(nullptr);
        return 1;
    }
    const float steps = arrowKeySteps(keyCode, kFineFactor);
    if (steps == 0.0f)
        return -1;
    return stepHandle(keyTarget, steps) ? 1 : -1;
}

// --- CFrequencyPlot2 ---

CFrequencyPlot2::CFrequencyPlot2(const CRect& size, CControlListener* listener, long tag, int bands_,
                                 int sampleRate, CBitmap* background_)
    : CFrequencyPlot(size, listener, tag, bands_, sampleRate, background_)
{
    // While the base constructor ran, virtual calls went to the base versions. Layer 1 gets its
    // storage here first, and reset() then runs again through the overrides, which lay out both
    // layers.
    const auto n = static_cast<std::size_t>(maxBands);
    layerGains.assign(n, 0.0f);
    layerPoints.assign(n + 1, CPoint());
    reset();
    std::fill(gains.begin(), gains.end(), 0.0f);
    setMode(0);

    // The order must match the slot numbers: three gain handles, two crossovers, then the extra
    // tag begun together with a gain handle.
    const int defaults[kNumEditTags] = {kLowMakeUp,      kMidMakeUp,      kHighMakeUp,
                                        kCrossoverFreq1, kCrossoverFreq2, kBandSelect};
    std::copy(std::begin(defaults), std::end(defaults), std::begin(editTags));
}

CFrequencyPlot2::CFrequencyPlot2(const CFrequencyPlot2& other)
    : CFrequencyPlot(other), colourA(other.colourA), colourB(other.colourB), colourC(other.colourC),
      colourD(other.colourD), activeBand(other.activeBand), activeSelected(other.activeSelected),
      layerGains(other.layerGains), layerPoints(other.layerPoints), mode(other.mode)
{}

bool CFrequencyPlot2::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CFrequencyPlot2") == 0) || CFrequencyPlot::isTypeOf(s);
}

CView* CFrequencyPlot2::newCopy() const { return new CFrequencyPlot2(*this); }

void CFrequencyPlot2::setMode(int mode_)
{
    // Values other than 1 mean mode 0. The colour pair is copied here, so a colour set through
    // setAltBandColour or setAltSelectedColour shows from the next setMode(1). The layout then
    // moves the hit rectangles to the layer now shown.
    mode = mode_ == 1 ? 1 : 0;
    activeBand = mode == 1 ? colourD : colourC;
    activeSelected = mode == 1 ? colourB : colourA;
    layout();
    setDirty(true);
}

void CFrequencyPlot2::setBaseGain(int band, float db)
{
    if (band < 0 || band >= bands || std::isnan(db))
        return;
    // Writes layer 0 directly, whereas setGain writes whichever layer is shown.
    gains[static_cast<std::size_t>(band)] = std::clamp(db, gainMin, gainMax);
    layout();
    setDirty(true);
}

void CFrequencyPlot2::setGain(int band, float db)
{
    // Called by the base constructor's reset before layer 1 exists.
    if (layerGains.empty()) {
        CFrequencyPlot::setGain(band, db);
        return;
    }
    if (band < 0 || band >= bands || std::isnan(db))
        return;
    currentGains()[band] = std::clamp(db, gainMin, gainMax);
    layout();
}

float CFrequencyPlot2::getGain(int band) const
{
    return band >= 0 && band < bands ? currentGains()[band] : 0.0f;
}

void CFrequencyPlot2::updateReadout(int i)
{
    if (layerGains.empty()) {
        CFrequencyPlot::updateReadout(i);
        return;
    }
    // Text and anchor both come from the shown layer; the base version would read layer 0 in mode
    // 1.
    formatReadout(i, currentGains(), currentGainPoints());
}

void CFrequencyPlot2::layout()
{
    if (layerGains.empty()) {
        CFrequencyPlot::layout();
        return;
    }
    // The hidden layer first, so that the hit rectangles are the shown one's.
    if (mode == 1) {
        layoutHandles(gains.data(), gainPoints.data());
        layoutHandles(layerGains.data(), layerPoints.data());
    } else {
        layoutHandles(layerGains.data(), layerPoints.data());
        layoutHandles(gains.data(), gainPoints.data());
    }
}

void CFrequencyPlot2::insertBand(int) {}

void CFrequencyPlot2::removeBand(int) {}

void CFrequencyPlot2::draw(CDrawContext* context)
{
    // Colours come from the pair chosen by setMode, not from the base class's band and selected
    // colours. Passing false keeps the outline of a disabled soloed band visible, in the disabled
    // colour.
    drawDisplay(context, activeBand, activeSelected, false);
    setDirty(false);
}
