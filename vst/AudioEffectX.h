// The VST 2.x extensions of AudioEffect: the 2.x dispatcher opcodes with the
// usual 2.4 default answers, and the host calls a 2.x plug-in makes.
#pragma once

#include "vst/AudioEffect.h"

namespace vst {

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams);
    ~AudioEffectX() override = default;

    VstIntPtr dispatcher(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt) override;

    // 2.x queries (control thread). Text virtuals write into a buffer of
    // kTextBufferBytes.
    virtual bool canParameterBeAutomated(int32 index) { return true; }
    // text may be null; it is the host's buffer and may be changed in place.
    virtual bool string2parameter(int32 index, char* text) { return false; }
    virtual bool getProgramNameIndexed(int32 category, int32 index, char* text) { return false; }
    virtual bool getInputProperties(int32 index, void* properties) { return false; }
    virtual bool getOutputProperties(int32 index, void* properties) { return false; }
    virtual VstPlugCategory getPlugCategory();
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput,
                                       VstSpeakerArrangement* pluginOutput)
    {
        return false;
    }
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** pluginInput,
                                       VstSpeakerArrangement** pluginOutput);
    virtual bool setBypass(bool onOff) { return false; }
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getVendorString(char* text) { return false; }
    virtual bool getProductString(char* text) { return false; }
    virtual int32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(int32 index, VstIntPtr value, void* ptr, float opt) { return 0; }
    virtual int32 canDo(char* text) { return 0; }
    virtual int32 getGetTailSize() { return 0; }
    virtual int32 getVstVersion() { return kVstVersion; }
    virtual bool setProcessPrecision(int32 precision) { return false; }
    virtual int32 startProcess() { return 0; }
    virtual int32 stopProcess() { return 0; }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }

    // Host calls.
    virtual bool beginEdit(int32 index);                // audioMasterBeginEdit
    virtual bool endEdit(int32 index);                  // audioMasterEndEdit
    virtual bool ioChanged();                           // audioMasterIOChanged
    virtual bool sizeWindow(int32 width, int32 height); // audioMasterSizeWindow
    virtual bool updateDisplay();                       // audioMasterUpdateDisplay
    virtual bool canHostDo(const char* text);           // audioMasterCanDo

    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    void noTail(bool state = true) { setFlag(effFlagsNoSoundInStop, state); }
};

} // namespace vst
