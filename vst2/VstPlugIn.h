// The VST 2.4 format layer: one instance (CPluginBasis) behind the AEffect
// record the host holds. The host's normalized parameters and their
// automation and gestures, speaker arrangements, vendor calls and the editor
// are VST business and live here; parameters, programs, state, processing,
// meters and latency are the instance's.
//
// Threads: as the host calls (vst/AudioEffect.h); the instance's calls back
// (PluginHost) come on the thread of the call that caused them.
#pragma once

#include "plugin/APTrisectPlugIn.h"
#include "plugin/CPluginBasis.h"
#include "vst/AudioEffectX.h"

#include <memory>

class DescriptionLoader;

class VstPlugIn : public vst::AudioEffectX, public PluginHost {
public:
    // Takes the instance (not null); tells it to answer to this layer.
    VstPlugIn(vst::audioMasterCallback audioMaster, std::unique_ptr<CPluginBasis> instance,
              vst::int32 uniqueID);
    // The editor goes first: it reads the instance's table.
    ~VstPlugIn() override;

    // The instance's creation (createComponents); true.
    bool initialize() { return core->initialize(); }
    CPluginBasis& getCore() { return *core; }
    COpcodesBasis* getOpcodes() { return core->getOpcodes(); }

    void setSampleRate(float rate) override;
    void setBlockSize(vst::int32 size) override;
    float getSampleRate() override { return core->getSampleRate(); }
    vst::int32 getBlockSize() override { return core->getBlockSize(); }
    void suspend() override { core->suspend(); }
    void resume() override { core->resume(); }
    void processReplacing(float** inputs, float** outputs, vst::int32 frames) override;
    void process(float** inputs, float** outputs, vst::int32 frames) override;

    void setParameter(vst::int32 index, float value) override { core->setParameter(index, value); }
    float getParameter(vst::int32 index) override { return core->getParameter(index); }
    // Editor thread: a user change, told to the host (audioMasterAutomate);
    // a switch or selector tells first the value it leaves.
    void setParameterAutomated(vst::int32 index, float value) override;
    void setProgram(vst::int32 program) override;
    vst::int32 getProgram() override { return core->getProgram(); }
    void setProgramName(char* name) override { core->setProgramName(name); }
    void getProgramName(char* name) override { core->getProgramName(name); }
    bool getProgramNameIndexed(vst::int32 category, vst::int32 index, char* text) override;
    void getParameterLabel(vst::int32 index, char* label) override { core->getParameterLabel(index, label); }
    void getParameterDisplay(vst::int32 index, char* text) override
    {
        core->getParameterDisplay(index, text);
    }
    void getParameterName(vst::int32 index, char* text) override { core->getParameterName(index, text); }
    vst::int32 getChunk(void** data, bool isPreset = false) override
    {
        return core->getChunk(data, isPreset);
    }
    vst::int32 setChunk(void* data, vst::int32 byteSize, bool isPreset = false) override;
    bool string2parameter(vst::int32 index, char* text) override
    {
        return core->string2parameter(index, text);
    }
    // The arrangements' channel counts go to the instance (setChannels).
    bool setSpeakerArrangement(vst::VstSpeakerArrangement* pluginInput,
                               vst::VstSpeakerArrangement* pluginOutput) override;
    bool getEffectName(char* name) override { return core->getEffectName(name); }
    bool getVendorString(char* text) override { return core->getVendorString(text); }
    vst::VstPlugCategory getPlugCategory() override { return vst::kPlugCategEffect; }
    // The gain-reduction query (plugin/GainReductionQuery.h) reads the
    // instance's meters; the host's mouse-wheel message ('stCA', 'Whee',
    // distance in opt) goes to the editor's onWheel, a content scale
    // ('PreS', 'AeCs', the factor in opt) to the editor. Control thread.
    vst::VstIntPtr vendorSpecific(vst::int32 index, vst::VstIntPtr value, void* ptr, float opt) override;
    // Key-down events the editor forwards, to the instance; 0: not handled.
    virtual vst::int32 keyDown(vst::VstKeyCode& keyCode) { return core->keyDown(keyCode); }

    // PluginHost.
    void editParameter(int index, float normalized) override;
    void parameterChanged(int index, float value) override;
    void sampleRateChanged(float rate) override;
    void latencyChanged(int samples) override { setInitialDelay(samples); }
    void createEditor(std::unique_ptr<DescriptionLoader> loader) override;
    bool hasEditor() override { return editor != nullptr; }
    bool isEditorOpen() override { return editor && editor->isOpen(); }

    static constexpr vst::int32 kWheelIndex = vst::fourCC('s', 't', 'C', 'A');
    static constexpr vst::int32 kWheelValue = vst::fourCC('W', 'h', 'e', 'e');
    // The vendor call some hosts send with the editor's content scale in opt.
    static constexpr vst::int32 kContentScaleIndex = vst::fourCC('P', 'r', 'e', 'S');
    static constexpr vst::int32 kContentScaleValue = vst::fourCC('A', 'e', 'C', 's');

private:
    std::unique_ptr<CPluginBasis> core;
};

// Trisect's instance (APTrisectPlugIn) behind its VST 2.4 record; not yet
// initialised.
class TrisectVstPlugIn : public VstPlugIn {
public:
    explicit TrisectVstPlugIn(vst::audioMasterCallback audioMaster);
    TrisectVstPlugIn(vst::audioMasterCallback audioMaster, std::unique_ptr<APTrisectPlugIn> instance);
    APTrisectPlugIn& getInstance() { return static_cast<APTrisectPlugIn&>(getCore()); }
};

// Trisect's instance behind its VST 2.4 record, initialised; null when that
// fails.
vst::AudioEffect* createEffectInstance(vst::audioMasterCallback audioMaster);

// The instance's editor, defined by the module's entry files: Trisect's own
// (editor/EditorEntry.cpp), which registers itself with effect and keeps the
// loader (it has read the UI description and defined the table), or null in
// a module built without editor (NoEditorEntry.cpp). Called once, while the
// instance is created.
vst::AEffEditor* createEditor(VstPlugIn* effect, std::unique_ptr<DescriptionLoader> loader);
