#include "vst2/VstPlugIn.h"

#include "description/DescriptionLoader.h"
#include "plugin/GainReductionQuery.h"

#include <algorithm>
#include <new>
#include <thread>

VstPlugIn::VstPlugIn(vst::audioMasterCallback audioMaster, std::unique_ptr<CPluginBasis> instance,
                     vst::int32 uniqueID)
    : AudioEffectX(audioMaster, instance->getProgramCount(), instance->getHostParameterCount()),
      core(std::move(instance))
{
    setUniqueID(uniqueID);
    setNumInputs(core->getMaxInputs());
    setNumOutputs(core->getMaxOutputs());
    canProcessReplacing(true);
    programsAreChunks(true);
    curProgram = 0;
    core->setHost(this);
}

VstPlugIn::~VstPlugIn()
{
    setEditor(nullptr);
    core.reset();
}

void VstPlugIn::setSampleRate(float rate)
{
    sampleRate = rate;
    core->setSampleRate(rate);
}

void VstPlugIn::setBlockSize(vst::int32 size)
{
    blockSize = size;
    core->setBlockSize(size);
}

void VstPlugIn::processReplacing(float** inputs, float** outputs, vst::int32 frames)
{
    core->processReplacing(inputs, outputs, frames);
}

void VstPlugIn::process(float** inputs, float** outputs, vst::int32 frames)
{
    core->processAccumulating(inputs, outputs, frames);
}

void VstPlugIn::setParameterAutomated(vst::int32 index, float value)
{
    // Switches and selectors: the host first learns the value they leave
    // (within 0..1 even when the host itself stored one outside). Read, not
    // taken: the changed mark is the processing's.
    COpcodesBasis* table = core->getOpcodes();
    if (table && index >= 0 && index < table->getCount() && table->getSteps(index) < 5.0f)
        callHost(vst::audioMasterAutomate, index, 0, nullptr,
                 std::clamp(table->getNormalized(index), 0.0f, 1.0f));
    const std::thread::id outer = core->enterUserChange();
    AudioEffectX::setParameterAutomated(index, value);
    core->leaveUserChange(outer);
}

void VstPlugIn::setProgram(vst::int32 program)
{
    core->setProgram(program);
    curProgram = core->getProgram();
}

bool VstPlugIn::getProgramNameIndexed(vst::int32, vst::int32 index, char* text)
{
    return core->getProgramNameIndexed(index, text);
}

vst::int32 VstPlugIn::setChunk(void* data, vst::int32 byteSize, bool isPreset)
{
    return core->setChunk(data, byteSize, isPreset);
}

bool VstPlugIn::setSpeakerArrangement(vst::VstSpeakerArrangement* pluginInput,
                                      vst::VstSpeakerArrangement* pluginOutput)
{
    if (!pluginInput || !pluginOutput)
        return false;
    return core->setChannels(pluginInput->numChannels, pluginOutput->numChannels);
}

vst::VstIntPtr VstPlugIn::vendorSpecific(vst::int32 index, vst::VstIntPtr value, void* ptr, float opt)
{
    if (index == kGainReductionQueryIndex && value == kGainReductionQueryValue && ptr &&
        core->takeMeters(static_cast<float*>(ptr), kGainReductionQueryBands))
        return 1;
    if (editor && index == kWheelIndex && value == kWheelValue)
        return editor->onWheel(opt) ? 1 : 0;
    if (editor && index == kContentScaleIndex && value == kContentScaleValue)
        return editor->setContentScale(opt) ? 1 : 0;
    return 0;
}

void VstPlugIn::editParameter(int index, float normalized)
{
    beginEdit(index);
    setParameterAutomated(index, normalized);
    endEdit(index);
}

void VstPlugIn::parameterChanged(int index, float value)
{
    if (editor)
        editor->notifyParameter(index, value);
}

void VstPlugIn::sampleRateChanged(float rate)
{
    if (editor)
        editor->notifySampleRate(rate);
}

void VstPlugIn::createEditor(std::unique_ptr<DescriptionLoader> loader)
{
    ::createEditor(this, std::move(loader));
}

TrisectVstPlugIn::TrisectVstPlugIn(vst::audioMasterCallback audioMaster)
    : TrisectVstPlugIn(audioMaster, std::make_unique<APTrisectPlugIn>())
{}

TrisectVstPlugIn::TrisectVstPlugIn(vst::audioMasterCallback audioMaster,
                                   std::unique_ptr<APTrisectPlugIn> instance)
    : VstPlugIn(audioMaster, std::move(instance), APTrisectPlugIn::kUniqueID)
{}

vst::AudioEffect* createEffectInstance(vst::audioMasterCallback audioMaster)
{
    VstPlugIn* effect = nullptr;
    try {
        effect = new TrisectVstPlugIn(audioMaster);
        effect->initialize();
    } catch (const std::bad_alloc&) {
        delete effect;
        return nullptr;
    }
    return effect;
}
