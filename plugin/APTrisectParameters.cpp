// Texts and value handling of Trisect's host parameters: the band selector
// follows the band the user edits in the editor, the crossovers keep half an
// octave apart and below a third of the sample rate, and loading a program
// moves no interlock.
#include "plugin/APTrisectPlugIn.h"

#include "description/CrossoverLimits.h"
#include "description/TypedNumber.h"
#include "description/ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Below this normalized distance a value counts as unchanged.
constexpr float kSameValue = 1e-5f;
// Lowest upper crossover, Hz.
constexpr float kLowestUpperCrossover = 50.0f;

const char* const kHostNames[kNumControlsVST] = {
    nullptr,         "MakeUp",    "BandSelect", "CrossoverFreq1", "CrossoverFreq2",
    "LowThreshold",  "LowRatio",  "LowAttack",  "LowRelease",     "LowMakeUp",
    "MidThreshold",  "MidRatio",  "MidAttack",  "MidRelease",     "MidMakeUp",
    "HighThreshold", "HighRatio", "HighAttack", "HighRelease",    "HighMakeUp",
};

bool textIs(const char* text, const char* a, const char* b, const char* c = nullptr)
{
    return std::strcmp(text, a) == 0 || std::strcmp(text, b) == 0 || (c && std::strcmp(text, c) == 0);
}

} // namespace

float APTrisectPlugIn::highestCrossoverLog2() const
{
    return std::log2(CrossoverLimits::highestHz(sampleRate));
}

void APTrisectPlugIn::followBand(int band)
{
    if (opcodes->getPhysical(kBandSelect) == static_cast<float>(band))
        return;
    // Inside the gesture of the user's control: the host records the band's
    // step (the old value, then the new) as the user's own edit.
    beginEdit(kBandSelect);
    setParameterAutomated(kBandSelect, 0.5f * static_cast<float>(band));
    endEdit(kBandSelect);
}

void APTrisectPlugIn::setParameter(vst::int32 index, float value)
{
    if (!opcodes || index < 0 || index >= opcodes->getCount() || !std::isfinite(value))
        return;

    if (index >= kNumControlsVST) {
        opcodes->setPhysical(index, value);
    } else {
        const float q = opcodes->normalize(index, opcodes->denormalize(index, value));
        if (index == kBandSelect && std::fabs(q - opcodes->getNormalized(kBandSelect)) < kSameValue)
            return;

        const bool loading = opcodes->getPhysical(kProgramLoading) != 0.0f;
        if (!loading && std::fabs(q - opcodes->getNormalized(index)) > kSameValue) {
            if (index >= kLowThreshold && index <= kHighMakeUp) {
                // The host's own sets (automation playback, generic controls)
                // move no other parameter: it would record that move as the
                // user's automation.
                if (inUserChange())
                    followBand(bandOfEntry(index));
            } else if (index == kCrossoverFreq1) {
                value = std::min(value, opcodes->getNormalized(kCrossoverFreq2) -
                                            CrossoverLimits::kSpacingNormalized);
                value = std::min(value, opcodes->normalize(kCrossoverFreq1, highestCrossoverLog2()));
            } else if (index == kCrossoverFreq2) {
                value = std::max(value, opcodes->getNormalized(kCrossoverFreq1) +
                                            CrossoverLimits::kSpacingNormalized);
                value = std::min(value, opcodes->normalize(kCrossoverFreq2, highestCrossoverLog2()));
                value =
                    std::max(value, opcodes->normalize(kCrossoverFreq2, std::log2(kLowestUpperCrossover)));
            }
        }
        opcodes->setNormalized(index, value);
        value = opcodes->normalize(index, opcodes->denormalize(index, value));
    }
    if (editor)
        editor->notifyParameter(index, value);
}

void APTrisectPlugIn::getParameterName(vst::int32 index, char* text)
{
    if (index >= 1 && index < kNumControlsVST) {
        vst::copyText(text, kHostNames[index], vst::kHostParamNameBytes);
        return;
    }
    const ParameterRecord* r = opcodes ? opcodes->getRecord(index) : nullptr;
    vst::copyText(text, r ? r->friendlyName : "", vst::kHostParamNameBytes);
}

void APTrisectPlugIn::formatDisplay(int index, float physical, char* text)
{
    valuetext::hostText(index, physical, text, vst::kHostParamDisplayBytes);
}

bool APTrisectPlugIn::string2parameter(vst::int32 index, char* text)
{
    // A null text asks whether typed values are read at all.
    if (!text)
        return true;
    for (char* c = text; *c; ++c)
        if (*c == ',')
            *c = '.';
    const ParameterRecord* r = opcodes ? opcodes->getRecord(index) : nullptr;
    if (!r)
        return false;

    // Text that names no value answers false and changes nothing.
    float v = 0.0f;
    if (index == kSolo) {
        if (textIs(text, "Off", "off", "0"))
            v = 0.0f;
        else if (textIs(text, "On", "on", "1"))
            v = 1.0f;
        else
            return false;
    } else if (index == kBandSelect) {
        if (textIs(text, "Low", "low"))
            v = 0.0f;
        else if (textIs(text, "Mid", "mid"))
            v = 1.0f;
        else if (textIs(text, "High", "high"))
            v = 2.0f;
        else
            return false;
    } else {
        if (!readTypedNumber(text, v) || std::isnan(v))
            return false;
        if (index == kCrossoverFreq1) {
            v = std::log2(std::min(v, CrossoverLimits::highestHz(sampleRate)));
            v = std::min(v, opcodes->getPhysical(kCrossoverFreq2) - CrossoverLimits::kSpacingOctaves);
        } else if (index == kCrossoverFreq2) {
            v = std::log2(
                std::min({v, CrossoverLimits::highestHz(sampleRate), CrossoverLimits::kUpperMaxHz}));
            v = std::max(v, opcodes->getPhysical(kCrossoverFreq1) + CrossoverLimits::kSpacingOctaves);
        }
        if (std::isnan(v)) // log2 of a negative frequency
            return false;
    }
    setTypedValue(index, v);
    return true;
}

void APTrisectPlugIn::loadProgram(int program)
{
    if (!opcodes)
        return;
    opcodes->beginLoad();
    setParameter(kProgramLoading, 1.0f);
    CPluginBasis::loadProgram(program);
    setParameter(kProgramLoading, 0.0f);
    opcodes->endLoad();
}
