// Base class of a VST 2.4 plug-in instance: owns the AEffect record the host
// holds, routes the dispatcher opcodes of the 1.0 interface to virtual
// operations and forwards the editor opcodes to the attached AEffEditor.
//
// Threads: the dispatcher runs on the host's user-interface/control thread;
// process, processReplacing and processDoubleReplacing on its audio thread;
// setParameter and getParameter on either.
#pragma once

#include "vst/AEffEditor.h"
#include "vst/AEffect.h"
#include "vst/CopyText.h"

#include <cstddef>

namespace vst {

// Size of the zero-filled buffer that the text virtuals (names, labels,
// displays, program names, effect/vendor/product strings) write into; the
// dispatcher then copies the text, terminated, into the host's buffer cut to
// the bound of that opcode (below).
constexpr std::size_t kTextBufferBytes = 256;

// Bytes (terminator included) written into a host's buffer per opcode. Hosts'
// buffers for parameter texts are larger than the nominal 8 bytes in
// practice; 24 holds every name, label and display text, extrapolated host
// values included.
constexpr std::size_t kHostParamTextBytes = 24;
constexpr std::size_t kHostParamNameBytes = kHostParamTextBytes;    // effGetParamName
constexpr std::size_t kHostParamLabelBytes = kHostParamTextBytes;   // effGetParamLabel
constexpr std::size_t kHostParamDisplayBytes = kHostParamTextBytes; // effGetParamDisplay
constexpr std::size_t kHostProgramNameBytes = kVstMaxProgNameLen;   // effGetProgramName
constexpr std::size_t kHostEffectNameBytes = kVstMaxEffectNameLen;  // effGetEffectName
constexpr std::size_t kHostVendorBytes = kVstMaxVendorStrLen;       // effGetVendorString
constexpr std::size_t kHostProductBytes = kVstMaxProductStrLen;     // effGetProductString
// Program names a host sets (terminated texts) are read up to this many
// bytes, terminator included.
constexpr std::size_t kHostProgramNameInBytes = 64;

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams);
    // Deletes the editor.
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The host's dispatcher entry; effClose is handled by the static
    // trampoline, which deletes the instance afterwards.
    virtual VstIntPtr dispatcher(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt);

    // Lifecycle (control thread).
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    // Configuration (control thread).
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32 size) { blockSize = size; }

    // Audio thread. process is the accumulating call of the 1.0 interface.
    virtual void process(float** inputs, float** outputs, int32 frames) {}
    virtual void processReplacing(float** inputs, float** outputs, int32 frames) {}
    virtual void processDoubleReplacing(double** inputs, double** outputs, int32 frames) {}

    // Parameters, normalized 0..1; any thread.
    virtual void setParameter(int32 index, float value) {}
    virtual float getParameter(int32 index) { return 0.0f; }
    // setParameter, then tells the host (audioMasterAutomate).
    virtual void setParameterAutomated(int32 index, float value);

    // Programs (control thread).
    virtual int32 getProgram() { return curProgram; }
    virtual void setProgram(int32 program) { curProgram = program; }
    virtual void setProgramName(char* name) {}
    // Text virtuals write into a buffer of kTextBufferBytes.
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(int32 index, char* label) { *label = 0; }
    virtual void getParameterDisplay(int32 index, char* text) { *text = 0; }
    virtual void getParameterName(int32 index, char* text) { *text = 0; }
    virtual float getVu() { return 0.0f; }

    // Chunks: *data points at memory the instance keeps; answers its size.
    virtual int32 getChunk(void** data, bool isPreset = false) { return 0; }
    virtual int32 setChunk(void* data, int32 byteSize, bool isPreset = false) { return 0; }

    // Configuration of the AEffect record (construction time).
    virtual void setUniqueID(int32 id) { cEffect.uniqueID = id; }
    virtual void setNumInputs(int32 inputs) { cEffect.numInputs = inputs; }
    virtual void setNumOutputs(int32 outputs) { cEffect.numOutputs = outputs; }
    virtual void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    virtual void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
    virtual void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    virtual void setInitialDelay(int32 delay) { cEffect.initialDelay = delay; }

    virtual float getSampleRate() { return sampleRate; }
    virtual int32 getBlockSize() { return blockSize; }

    // Takes ownership of the editor (deleting any earlier one); the has-editor
    // flag follows: set for an editor, cleared for null.
    virtual void setEditor(AEffEditor* newEditor);
    virtual AEffEditor* getEditor() { return editor; }

    AEffect* getAeffect() { return &cEffect; }

    // Host's VST version (audioMasterVersion); 1 when there is no answer.
    virtual int32 getMasterVersion();
    virtual int32 getCurrentUniqueId();
    virtual void masterIdle();

    // The four 16-bit values last stored by the private opcode 1025 (all 0
    // until then); true when any of them is nonzero.
    bool getStoredEditorRect(int16 rect[4]) const;

    // Entries for the host, installed in the AEffect record.
    static VstIntPtr dispatchEffClass(AEffect* e, int32 opcode, int32 index, VstIntPtr value, void* ptr,
                                      float opt);
    static float getParameterClass(AEffect* e, int32 index);
    static void setParameterClass(AEffect* e, int32 index, float value);
    static void processClass(AEffect* e, float** inputs, float** outputs, int32 frames);
    static void processClassReplacing(AEffect* e, float** inputs, float** outputs, int32 frames);
    static void processClassDoubleReplacing(AEffect* e, double** inputs, double** outputs, int32 frames);

protected:
    void setFlag(int32 flag, bool state);
    // audioMaster with this instance's record; 0 without a host callback.
    VstIntPtr callHost(int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);

    audioMasterCallback audioMaster = nullptr;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    int32 blockSize = 1024;
    int32 numPrograms = 0;
    int32 numParams = 0;
    int32 curProgram = 0;
    AEffect cEffect{};

private:
    int16 storedEditorRect[4] = {0, 0, 0, 0};
};

} // namespace vst
