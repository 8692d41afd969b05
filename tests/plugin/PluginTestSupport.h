// Shared pieces of the plug-in tests: a host callback, a counting instance and
// a fake editor.
#pragma once

#include "dsp/APTrisectAlgo.h"
#include "plugin/APTrisectPlugIn.h"
#include "vst/AEffEditor.h"
#include "vst2/VstPlugIn.h"

#include <vector>

namespace testing_support {

inline vst::VstIntPtr quietHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

// What the instance asked the algorithm to be built with.
struct Build {
    int inputs;
    int sampleRate;
    int outputs;
};

// Trisect's instance, noting what its algorithm is built with.
class CountingInstance : public APTrisectPlugIn {
public:
    void createAlgorithm(int numInputs, int rate, int numOutputs) override
    {
        builds.push_back({numInputs, rate, numOutputs});
        APTrisectPlugIn::createAlgorithm(numInputs, rate, numOutputs);
    }
    std::vector<Build> builds;
};

// The counting instance behind its VST 2.4 record, as a host holds it.
class CountingPlugIn : public TrisectVstPlugIn {
public:
    CountingPlugIn()
        : TrisectVstPlugIn(quietHost, std::make_unique<CountingInstance>()),
          builds(static_cast<CountingInstance&>(getInstance()).builds)
    {
        initialize();
    }
    APTrisectAlgo* getAlgorithm() { return getInstance().getAlgorithm(); }
    bool isReady() { return getInstance().isReady(); }
    int getInputChannels() { return getInstance().getInputChannels(); }
    int getOutputChannels() { return getInstance().getOutputChannels(); }

    vst::VstIntPtr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f)
    {
        return getAeffect()->dispatcher(getAeffect(), opcode, index, value, ptr, opt);
    }

    std::vector<Build>& builds;
};

class FakeEditor : public vst::AEffEditor {
public:
    bool open(void* ptr) override
    {
        AEffEditor::open(ptr);
        return true;
    }
    bool onWheel(float distance) override
    {
        wheels.push_back(distance);
        return wheelAnswer;
    }
    void sampleRateChanged(float rate) override { rates.push_back(rate); }

    std::vector<float> wheels;
    std::vector<float> rates;
    bool wheelAnswer = true;
};

// The algorithm's latency at a sample rate: the same for any channels and blocks.
inline int latencyFor(int rate)
{
    APTrisectAlgo algo(2, rate, 2, APTrisectPlugIn::kProcessingPiece);
    return algo.getLatency();
}

} // namespace testing_support
