// APTrisectEditor: the window half. The crossover display, the three
// gain-reduction meters and the compression curve display are placed at their
// control records before the factory builds the rest; parameter changes keep
// them in step, the crossover display's edits become parameter changes, and
// the reset button sets every host parameter to its default.
//
// Threads: the editor's thread only. Parameter and sample-rate changes that
// the plug-in reports from another thread reach setParameter and
// sampleRateChanged at the next idle call (the kit's editor base).
#include "editor/APTrisectEditor.h"

#include "description/CrossoverLimits.h"
#include "description/TrisectParameters.h"
#include "description/ValueText.h"
#include "gui/CFont.h"
#include "gui/CFrame.h"
#include "gui/CParamDisplay.h"
#include "platform/MessageBox.h"
#include "views/CCompressPlot.h"
#include "views/CFrequencyPlot.h"
#include "views/CVuMeterAnalogComp.h"
#include "views/GainReductionTable.h"
#include "vst/AudioEffect.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <strings.h>

using VSTGUI::CColor;
using VSTGUI::CRect;

namespace {

// Bitmaps the editor's own views use.
constexpr int kMeterOnBitmap = 1004;
constexpr int kMeterOffBitmap = 1005;
constexpr int kCurveBitmap = 1006;
constexpr int kCrossoverBitmap = 1007;

// Below this normalized distance a value counts as unchanged.
constexpr float kSameNormalized = 1e-5f;

constexpr int kMeterStyle = 16; // horizontal, anchored at the right edge
constexpr int kCurvePoints = 2;
constexpr float kGainMin = -12.0f; // dB, range of the band gain handles
constexpr float kGainMax = 24.0f;
constexpr float kCurveMin = -60.0f; // dB, both axes of the curve display
constexpr float kCurveMax = 0.0f;

constexpr CColor kGridLine = {78, 59, 20, 255};
constexpr CColor kGridBorder = {141, 115, 35, 255};
constexpr CColor kWhite = {255, 255, 255, 255};
constexpr CColor kGrey = {197, 197, 197, 255};
// Behind the crossover display's scales: the display face of the artwork.
constexpr CColor kScaleBack = {13, 12, 11, 255};

// Entries of band k (0 low, 1 mid, 2 high).
int thresholdEntry(int band) { return bandEntry(kLowThreshold, band); }
int ratioEntry(int band) { return bandEntry(kLowRatio, band); }
int makeUpEntry(int band) { return bandEntry(kLowMakeUp, band); }

// A sample rate the display can take as an int (else the usual 44100 Hz).
int usableRate(float rate)
{
    return std::isfinite(rate) && rate >= 1.0f && rate <= 1.0e7f ? static_cast<int>(rate) : 44100;
}

bool isUserRecord(const ControlRecord& record) { return strcasecmp(record.type, "User") == 0; }

CRect recordRect(const ControlRecord& r)
{
    CRect rect(r.x, r.y, r.x + r.width, r.y + r.height);
    rect.normalize();
    return rect;
}

} // namespace

int APTrisectEditor::findRecord(const char* name) const
{
    if (!name || !m_pRecords)
        return -1;
    for (int i = 0; i < m_nRecords; ++i)
        if (strcasecmp(m_pRecords[i].name, name) == 0)
            return i;
    return -1;
}

void APTrisectEditor::drawBandCurve(int band)
{
    if (!curveDisplay || !m_pController)
        return;
    const float threshold = m_pController->getPhysical(thresholdEntry(band));
    const float ratio = m_pController->getPhysical(ratioEntry(band));
    curvePair[0] = threshold;
    curvePair[1] = ratio > 0.0f ? threshold * (1.0f - 1.0f / ratio) : 0.0f;
    const float gain = m_pController->getPhysical(makeUpEntry(band)) + m_pController->getPhysical(kMakeUp);
    curveDisplay->setBandCurve(curvePair, gain, band);
}

bool APTrisectEditor::buildControls()
{
    if (!frame)
        return false;
    crossoverDisplay = nullptr;
    curveDisplay = nullptr;
    for (auto& meter : meters)
        meter = nullptr;

    // Records the editor needs; what the description lacks is reported once.
    std::string missing;
    auto note = [&missing](const char* name, bool wrongType = false) {
        missing += missing.empty() ? "\"" : ", \"";
        missing += name;
        missing += wrongType ? "\" (not of type User)" : "\"";
    };
    // A view of the editor's own needs a record of type "User" (the factory
    // makes nothing for those).
    auto viewRecord = [&](const char* name) {
        const int i = findRecord(name);
        if (i >= 0 && isUserRecord(m_pRecords[i]))
            return i;
        note(name, i >= 0);
        return -1;
    };
    auto namedTag = [&](const char* name, bool required) {
        const int i = findRecord(name);
        if (i < 0 && required)
            note(name);
        return i;
    };

    // 1. Crossover display.
    filterDisplayTag = viewRecord("FilterDisplay");
    if (filterDisplayTag >= 0) {
        auto* display = new CFrequencyPlot2(recordRect(m_pRecords[filterDisplayTag]), this, filterDisplayTag,
                                            3, usableRate(sampleRate), m_bitmaps.get(kCrossoverBitmap));
        frame->addView(display);
        crossoverDisplay = display;
        display->setBandCount(3, true);
        if (m_pController)
            display->setSelectedBand(static_cast<int>(m_pController->getPhysical(kBandSelect)));
        display->setGainRange(kGainMin, kGainMax);
        display->setHighlightSelected(true);
        display->setGridColours(kGridLine, kGridBorder);
        display->setSelectedColour(kWhite);
        display->setAltSelectedColour(kWhite);
        display->setBandColour(kGrey);
        display->setAltBandColour(kGrey);
        display->setBackColour(kScaleBack);
        // The handles' gestures name their host parameters (see beginEdit).
        for (int slot = 0; slot < CFrequencyPlot::kNumEditTags; ++slot) {
            const int parameter = display->getEditTag(slot);
            if (parameter >= 0)
                display->setEditTag(slot, kDisplayGestureBase + parameter);
        }
        if (m_pController) {
            // A crossover notch on the display is one on the crossover knobs.
            if (const ParameterRecord* r = m_pController->getRecord(kCrossoverFreq1))
                display->setFrequencyStep((r->max - r->min) / 60.0f);
            display->setFrequency(2, m_pController->getPhysical(kCrossoverFreq2));
            display->setFrequency(1, m_pController->getPhysical(kCrossoverFreq1));
            display->setFrequency(2, m_pController->getPhysical(kCrossoverFreq2));
            for (int band = 0; band < 3; ++band)
                display->setBaseGain(band, m_pController->getPhysical(makeUpEntry(band)));
        }
    }

    // 2. Gain-reduction meters, fed by the idle refresh with physical dB.
    static const char* const meterNames[3] = {"MeterReduction1", "MeterReduction2", "MeterReduction3"};
    for (int band = 0; band < 3; ++band) {
        meterTags[band] = viewRecord(meterNames[band]);
        if (meterTags[band] < 0)
            continue;
        ControlRecord& record = m_pRecords[meterTags[band]];
        auto* meter = new CVuMeterAnalogComp(recordRect(record), m_bitmaps.get(kMeterOnBitmap),
                                             m_bitmaps.get(kMeterOffBitmap), record.width, kMeterStyle);
        frame->addView(meter);
        meters[band] = meter;
        meter->setPeakHold(false);
        meter->setTable(kGainReductionTable, kGainReductionTableCount);
        meter->setPeakParameters(0.1f, 0.1f, 1.0f);
        meter->setValue(0.0f);
        meter->setTransparency(true);
        // A meter always shows its band's entry.
        if (record.parameter < 0)
            record.parameter = kGainReductionLow + band;
        record.bIdleRefresh = true;
        record.bNormalized = false;
    }

    // 3. Compression curve display.
    curveDisplayTag = viewRecord("CompressPlot");
    if (curveDisplayTag >= 0) {
        auto* curves = new CCompressPlot(recordRect(m_pRecords[curveDisplayTag]), kCurvePoints,
                                         m_bitmaps.get(kCurveBitmap));
        curves->setRange(kCurveMin, kCurveMax, kCurveMin, kCurveMax, kWhite, kGrey);
        frame->addView(curves);
        curveDisplay = curves;
        if (m_pController)
            curves->setSelectedBand(static_cast<int>(m_pController->getPhysical(kBandSelect)));
        for (int band = 0; band < 3; ++band)
            drawBandCurve(band);
    }

    // 4. The fields the editor needs, and the reset button.
    char name[32];
    static const char* const fieldKinds[] = {"EditThresh", "EditAttack", "EditRelease", "EditRatio"};
    for (int k = 0; k < 3; ++k)
        for (const char* kind : fieldKinds) {
            std::snprintf(name, sizeof name, "%s%d", kind, k + 1);
            namedTag(name, true);
        }
    namedTag("EditGain", true);
    resetButtonTag = namedTag("ButtonGlobalReset", true);

    // 5. The views at their records' positions.
    if (filterDisplayTag >= 0)
        m_ppControls[filterDisplayTag] = crossoverDisplay;
    for (int band = 0; band < 3; ++band)
        if (meterTags[band] >= 0)
            m_ppControls[meterTags[band]] = meters[band];
    if (curveDisplayTag >= 0)
        m_ppControls[curveDisplayTag] = curveDisplay;

    if (!missing.empty()) {
        const std::string text =
            "The UI description lacks the editor's controls " + missing + "; the editor works without them.";
        platform::messageBox(kMessageCaption, text.c_str());
    }

    // 6. The factory's controls, tooltips and values.
    const bool built = CEditorBasis::buildControls();
    // The read-outs in a size that reads well at the window's scale.
    for (int i = 0; i < m_nRecords; ++i)
        if (auto* readout = dynamic_cast<VSTGUI::CParamDisplay*>(m_ppControls[i]))
            readout->setFont(VSTGUI::kNormalFontSmaller);

    // 7. The scale button in the title strip.
    addScaleButton();

    // 8. The gain-reduction entries start at 0 dB.
    if (m_pController)
        for (int i = kGainReductionLow; i <= kGainReductionHigh; ++i)
            m_pController->setOutput(i, 0.0f);
    return built;
}

void APTrisectEditor::close()
{
    scaleButton = nullptr;
    CEditorBasis::close();
    crossoverDisplay = nullptr;
    curveDisplay = nullptr;
    for (auto& meter : meters)
        meter = nullptr;
}

void APTrisectEditor::setParameter(vst::int32 index, float value)
{
    if (!m_bBuilt || !m_pController)
        return;
    switch (index) {
    case kSolo:
        CEditorBasis::setParameter(index, value);
        // The display reads the entry as the algorithm does.
        if (crossoverDisplay)
            crossoverDisplay->setSolo(soloIsOn(m_pController->denormalize(index, value)));
        return;
    case kMakeUp:
        for (int band = 0; band < 3; ++band)
            drawBandCurve(band);
        break;
    case kBandSelect: {
        const int band = static_cast<int>(value * 2.0f);
        if (curveDisplay) {
            curveDisplay->setSelectedBand(band);
            curveDisplay->setDirty(true);
        }
        if (crossoverDisplay) {
            crossoverDisplay->setSelectedBand(band);
            crossoverDisplay->setDirty(true);
        }
        // The band buttons follow too.
        break;
    }
    case kCrossoverFreq1:
    case kCrossoverFreq2: {
        // A crossover parameter is at least 5 octaves: a value up to 1 is normalized.
        const float f = value <= 1.0f ? m_pController->denormalize(index, value) : value;
        const int handle = index - kCrossoverFreq1 + 1;
        if (crossoverDisplay && crossoverDisplay->getFrequency(handle) != f) {
            // The display keeps its crossovers apart: where this one would
            // crowd the other, the other one takes its own value first.
            const int other = 3 - handle;
            if (CrossoverLimits::crowds(handle, f, crossoverDisplay->getFrequency(other)))
                crossoverDisplay->setFrequency(other,
                                               m_pController->getPhysical(kCrossoverFreq1 + other - 1));
            crossoverDisplay->setFrequency(handle, f);
        }
        // The crossover knobs and read-outs follow too.
        break;
    }
    case kLowThreshold:
    case kLowRatio:
        drawBandCurve(0);
        break;
    case kMidThreshold:
    case kMidRatio:
        drawBandCurve(1);
        break;
    case kHighThreshold:
    case kHighRatio:
        drawBandCurve(2);
        break;
    case kLowMakeUp:
    case kMidMakeUp:
    case kHighMakeUp: {
        const int band = bandOfEntry(index);
        if (crossoverDisplay)
            crossoverDisplay->setBaseGain(band, m_pController->getPhysical(index));
        drawBandCurve(band);
        break;
    }
    case kGainReductionLow:
    case kGainReductionMid:
    case kGainReductionHigh:
        if (CVuMeterAnalogComp* meter = meters[index - kGainReductionLow])
            meter->setValue(value);
        return;
    default:
        break;
    }
    CEditorBasis::setParameter(index, value);
}

bool APTrisectEditor::automateIfChanged(int entry, float normalized)
{
    if (!m_pController || entry < 0 || entry >= m_nVstParameters)
        return false;
    // Compared as the table stores it: a drag within one step sends nothing.
    const float stored = m_pController->normalize(entry, m_pController->denormalize(entry, normalized));
    if (std::fabs(stored - m_pController->getNormalized(entry)) < kSameNormalized)
        return false;
    automateParameter(entry, normalized);
    return true;
}

void APTrisectEditor::automateSelectedBand()
{
    if (!crossoverDisplay)
        return;
    const int band = crossoverDisplay->getSelectedBand();
    if (band >= 0 && band <= 2)
        automateIfChanged(kBandSelect, static_cast<float>(band) * 0.5f);
}

void APTrisectEditor::resetAllParameters()
{
    if (!m_pController)
        return;
    auto reset = [this](int i) { automateIfChanged(i, m_pController->getNormalizedDefault(i)); };
    for (int i = 0; i < m_nVstParameters; ++i) {
        if (i == kCrossoverFreq1) {
            // Each crossover is kept half an octave from the other as it is
            // set: move first the one that makes room for the other.
            const ParameterRecord* lower = m_pController->getRecord(kCrossoverFreq1);
            const bool upperFirst =
                lower &&
                CrossoverLimits::crowds(2, m_pController->getPhysical(kCrossoverFreq2), lower->defaultValue);
            reset(upperFirst ? kCrossoverFreq2 : kCrossoverFreq1);
            reset(upperFirst ? kCrossoverFreq1 : kCrossoverFreq2);
        } else if (i != kBandSelect && i != kCrossoverFreq2) {
            reset(i);
        }
    }
    // Last: a changed band parameter selects its band.
    if (kBandSelect < m_nVstParameters)
        reset(kBandSelect);
}

void APTrisectEditor::valueChanged(VSTGUI::CControl* pControl)
{
    if (!pControl || !m_pController)
        return;
    const long tag = pControl->getTag();

    if (tag >= 0 && tag == resetButtonTag) {
        resetAllParameters();
        return;
    }
    if (pControl == scaleButton) {
        scaleButtonChanged(pControl);
        return;
    }

    if (crossoverDisplay && pControl == crossoverDisplay && tag == filterDisplayTag && m_pController) {
        // Each change inside the gesture its handle began (the band's with a
        // gain handle); a band click has a gesture of its own.
        const int code = crossoverDisplay->takeChange();
        const int d = code & 0xF;
        if (code & CFrequencyPlot::kChangeGain) {
            // The band first: the plug-in's band follow then has nothing to do.
            automateSelectedBand();
            if (d <= 2) {
                const int entry = makeUpEntry(d);
                automateIfChanged(entry, m_pController->normalize(entry, crossoverDisplay->getGain(d)));
            }
        } else if (code & CFrequencyPlot::kChangeFrequency) {
            if (d == 1 || d == 2) {
                const int entry = kCrossoverFreq1 + d - 1;
                automateIfChanged(entry, m_pController->normalize(entry, crossoverDisplay->getFrequency(d)));
            }
        } else if (code & CFrequencyPlot::kChangeSelected) {
            automateSelectedBand();
        }
    }

    CEditorBasis::valueChanged(pControl);

    // A group member shows the table's value again: clicking the member that
    // is already on changes no parameter, and so brings no update.
    if (tag >= 0 && tag < m_nRecords && m_pController) {
        const ControlRecord& record = m_pRecords[tag];
        if (record.groupValue >= 0 && record.parameter >= 0) {
            const int p = boundParameter(static_cast<int>(tag));
            CEditorBasis::setParameter(p, m_pController->getNormalized(p));
        }
    }
}

void APTrisectEditor::getDisplayText(float value, char* text, long tag)
{
    if (!text)
        return;
    // A field shows its parameter as the table of value texts has it; other
    // controls a plain number.
    const bool field =
        tag >= 0 && tag < m_nRecords &&
        (strcasecmp(m_pRecords[tag].type, "edit") == 0 || strcasecmp(m_pRecords[tag].type, "display") == 0);
    valuetext::fieldText(field ? m_pRecords[tag].parameter : -1, value, text, kTextBytes);
}

void APTrisectEditor::sampleRateChanged(float rate)
{
    sampleRate = rate;
    if (m_bBuilt && crossoverDisplay)
        crossoverDisplay->setSampleRate(usableRate(rate));
}

void APTrisectEditor::beginEdit(long index)
{
    if (index >= kDisplayGestureBase && index < kDisplayGestureBase + m_nVstParameters)
        beginParameterEdit(static_cast<int>(index - kDisplayGestureBase));
    else
        CEditorBasis::beginEdit(index);
}

void APTrisectEditor::endEdit(long index)
{
    if (index >= kDisplayGestureBase && index < kDisplayGestureBase + m_nVstParameters)
        endParameterEdit(static_cast<int>(index - kDisplayGestureBase));
    else
        CEditorBasis::endEdit(index);
}
