// Value handling of Trisect's host parameters: the band selector follows the
// band the user edits in the editor, the crossovers keep to their rules
// (description/CrossoverLimits.h), and loading a program moves no interlock.
// Their texts come from description/ValueText.h.
#include "plugin/APTrisectPlugIn.h"

#include "description/CrossoverLimits.h"
#include "description/TypedNumber.h"
#include "description/ValueText.h"
#include "vst/AudioEffect.h"

#include <cmath>

namespace {

// Below this normalized distance a value counts as unchanged.
constexpr float kSameValue = 1e-5f;

const char* const kHostNames[kNumControlsVST] = {
    nullptr,         "MakeUp",    "BandSelect", "CrossoverFreq1", "CrossoverFreq2",
    "LowThreshold",  "LowRatio",  "LowAttack",  "LowRelease",     "LowMakeUp",
    "MidThreshold",  "MidRatio",  "MidAttack",  "MidRelease",     "MidMakeUp",
    "HighThreshold", "HighRatio", "HighAttack", "HighRelease",    "HighMakeUp",
};

} // namespace

void APTrisectPlugIn::followBand(int band)
{
    if (opcodes->getPhysical(kBandSelect) == static_cast<float>(band))
        return;
    // Inside the gesture of the user's control: the host records the band's
    // step (the old value, then the new) as the user's own edit.
    if (host)
        host->editParameter(kBandSelect, 0.5f * static_cast<float>(band));
}

bool APTrisectPlugIn::constrain(vst::int32 index, float& value)
{
    const float q = opcodes->normalize(index, opcodes->denormalize(index, value));
    if (index == kBandSelect && std::fabs(q - opcodes->getNormalized(kBandSelect)) < kSameValue)
        return false;
    const bool loading = opcodes->getPhysical(kProgramLoading) != 0.0f;
    if (loading || !(std::fabs(q - opcodes->getNormalized(index)) > kSameValue))
        return true;
    if (index >= kLowThreshold && index <= kHighMakeUp) {
        // The host's own sets (automation playback, generic controls) move
        // no other parameter: it would record that move as the user's
        // automation.
        if (inUserChange())
            followBand(bandOfEntry(index));
    } else if (index == kCrossoverFreq1 || index == kCrossoverFreq2) {
        const int which = index - kCrossoverFreq1 + 1;
        const int other = which == 1 ? kCrossoverFreq2 : kCrossoverFreq1;
        value = CrossoverLimits::clampNormalized(
            which, value, opcodes->getNormalized(other),
            opcodes->normalize(index, CrossoverLimits::highestOctaves(sampleRate)),
            opcodes->normalize(index, CrossoverLimits::lowestUpperOctaves()));
    }
    return true;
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

bool APTrisectPlugIn::readTypedValue(vst::int32 index, const char* text, float& physical)
{
    // Text that names no value answers false and changes nothing.
    if (valuetext::hasWords(index))
        return valuetext::readWord(index, text, physical);
    float v = 0.0f;
    if (!readTypedNumber(text, v) || std::isnan(v))
        return false;
    if (index == kCrossoverFreq1)
        v = CrossoverLimits::clampTyped(1, v, opcodes->getPhysical(kCrossoverFreq2), sampleRate);
    else if (index == kCrossoverFreq2)
        v = CrossoverLimits::clampTyped(2, v, opcodes->getPhysical(kCrossoverFreq1), sampleRate);
    if (std::isnan(v)) // log2 of a negative frequency
        return false;
    physical = v;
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
