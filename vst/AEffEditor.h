// Base of a plug-in's editor as the VST 2.4 dispatcher sees it: the editor
// opcodes of AudioEffect's dispatcher land on these operations.
#pragma once

#include "vst/AEffect.h"

namespace vst {

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // effEditGetRect: *rect points to the editor's size; false when there is none.
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    // effEditOpen: ptr is the host's parent window (an X11 Window id on Linux).
    virtual bool open(void* ptr)
    {
        systemWindow = ptr;
        return false;
    }
    // effEditClose.
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    // effEditIdle: called on the host's user-interface thread, 30 to 60 times a second.
    virtual void idle() {}
    // effEditKeyDown / effEditKeyUp: true when the key was used.
    virtual bool onKeyDown(VstKeyCode& keyCode) { return false; }
    virtual bool onKeyUp(VstKeyCode& keyCode) { return false; }
    virtual bool onWheel(float distance) { return false; }
    // The plug-in tells its editor of a parameter change (normalized for host
    // parameters, physical for internal entries); any thread that sets parameters.
    virtual void setParameter(int32 index, float value) {}
    // The plug-in's sample rate changed, in Hz.
    virtual void sampleRateChanged(float rate) {}
    // What the plug-in calls on a parameter or sample-rate change, from any
    // thread (host automation often comes on the audio thread, and a rebuild
    // forced by an oversized block runs there). An editor with a window hands
    // changes from other threads on to its own idle call.
    virtual void notifyParameter(int32 index, float value) { setParameter(index, value); }
    virtual void notifySampleRate(float rate) { sampleRateChanged(rate); }
    // effSetEditKnobMode.
    virtual bool setKnobMode(int32 mode) { return false; }
    // The host's content scale for the editor (1 = 100 %); true when taken.
    virtual bool setContentScale(float factor) { return false; }

    AudioEffect* getEffect() { return effect; }

protected:
    AudioEffect* effect = nullptr;
    void* systemWindow = nullptr;
};

} // namespace vst
