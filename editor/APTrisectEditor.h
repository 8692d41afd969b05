// Trisect's editor: the framework editor plus the crossover display, the
// three gain-reduction meters and the compression curve display, which the
// control factory does not make.
//
// This file's construction needs no window; the window operations (building
// the views, parameter updates, read-out formats, the reset button) are in
// APTrisectEditor.cpp.
#pragma once

#include "editor/CEditorBasis.h"

#include <cstdint>

class CFrequencyPlot2;
class CVuMeterAnalogComp;
class CCompressPlot;

class APTrisectEditor : public CEditorBasis {
public:
    // Host parameters the editor reports as automated.
    static constexpr int kNumControlsVST = 20;
    // The kit's linear knob mode.
    static constexpr int kLinearKnobMode = 2;

    APTrisectEditor(vst::AudioEffect* effect, COpcodesBasis* opcodes, const UIDescriptionInfo* info);
    ~APTrisectEditor() override;

    float getSampleRate() const { return sampleRate; }

protected:
    // Tags of the named control records, refreshed at every build; -1 none.
    std::int32_t filterDisplayTag = -1;
    std::int32_t thresholdEditTags[3] = {-1, -1, -1};
    std::int32_t attackEditTags[3] = {-1, -1, -1};
    std::int32_t releaseEditTags[3] = {-1, -1, -1};
    std::int32_t gainEditTag = -1;
    std::int32_t ratioEditTags[3] = {-1, -1, -1};
    std::int32_t resetButtonTag = -1;
    std::int32_t meterTags[3] = {-1, -1, -1};
    std::int32_t curveDisplayTag = -1;
    float sampleRate = 44100.0f;            // Hz, survives closing
    float curvePair[2] = {0.0f, 0.0f};      // threshold and output level of the band drawn, dB
    // Made at each build, owned by the frame.
    CFrequencyPlot2* crossoverDisplay = nullptr;
    CVuMeterAnalogComp* meters[3] = {nullptr, nullptr, nullptr};
    CCompressPlot* curveDisplay = nullptr;
};
