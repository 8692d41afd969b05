/*
 * Fills an AEffect record whose function pointers are static trampolines, and turns a host call
 * through them into a virtual call on the instance found in the record's object field. The
 * dispatcher filters out-of-range programs and null buffers before it reaches a virtual, and hands
 * editor opcodes to the attached editor if there is one. Calls in the other direction go through
 * callHost, which passes the same record to identify the instance. The record is a member of the
 * instance, so effClose ends the life of both.
 */
#include "vst/AudioEffect.h"

#include <cstring>

namespace vst {

AudioEffect::AudioEffect(audioMasterCallback audioMaster_, int32 numPrograms_, int32 numParams_)
    : audioMaster(audioMaster_), numPrograms(numPrograms_), numParams(numParams_)
{
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffClass;
    cEffect.process = processClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms_;
    cEffect.numParams = numParams_;
    // One input and two outputs are only a starting point; a subclass changes them with
    // setNumInputs and setNumOutputs.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    // No capability is announced yet, although the replacing entries are installed below; the
    // flags are raised through canProcessReplacing and canDoubleReplacing.
    cEffect.flags = 0;
    cEffect.initialDelay = 0;
    cEffect.ioRatio = 1.0f;
    // The trampolines receive nothing but the record, and this pointer is their way back to the
    // instance.
    cEffect.object = this;
    cEffect.uniqueID = fourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processClassReplacing;
    cEffect.processDoubleReplacing = processClassDoubleReplacing;
}

AudioEffect::~AudioEffect()
{
    // Detached before deletion: an editor's destructor may call back.
    AEffEditor* old = editor;
    editor = nullptr;
    delete old;
}

void AudioEffect::setFlag(int32 flag, bool state)
{
    // Only the bits in flag change, so capabilities set earlier survive.
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::callHost(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt)
{
    // With no callback the answer is 0, the same as from a host that ignores the opcode, so
    // callers need one fallback for both.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(int32 index, float value)
{
    // Applied before the host is told, so a host that calls getParameter from inside the
    // notification meets an instance that has already handled the change.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    // Detached before deletion: an editor's destructor may call back.
    AEffEditor* old = editor;
    // Pointer and flag both describe the new editor before the old one is destroyed, so a call
    // back from its destructor sees a consistent state.
    editor = newEditor;
    setFlag(effFlagsHasEditor, editor != nullptr);
    // Setting the current editor again must not delete it, since the member still points to it.
    if (old != newEditor)
        delete old;
}

int32 AudioEffect::getMasterVersion()
{
    const auto version = static_cast<int32>(callHost(audioMasterVersion));
    return version != 0 ? version : 1;
}

int32 AudioEffect::getCurrentUniqueId() { return static_cast<int32>(callHost(audioMasterCurrentId)); }

void AudioEffect::masterIdle() { callHost(audioMasterIdle); }

bool AudioEffect::getStoredEditorRect(int16 rect[4]) const
{
    // rect may be null when only the answer matters. The loop does not stop at the first nonzero
    // value, because all four still have to be copied: stored values 0, 0, 300, 200 are copied
    // whole and give true.
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        if (rect)
            rect[i] = storedEditorRect[i];
        any = any || storedEditorRect[i] != 0;
    }
    return any;
}

namespace {

// Runs a text virtual on a zero-filled buffer, then copies the terminated
// text into the host's buffer within bound.
template <class Fill>
VstIntPtr answerText(void* ptr, std::size_t bound, Fill fill)
{
    if (!ptr)
        return 0;
    char text[kTextBufferBytes] = {};
    const VstIntPtr result = fill(text);
    // Guarantees an end for copyText even if fill used all 256 bytes.
    text[kTextBufferBytes - 1] = 0;
    // With a bound of 24, at most 23 characters and the terminator reach the host.
    copyText(static_cast<char*>(ptr), text, bound);
    return result;
}

} // namespace

VstIntPtr AudioEffect::dispatcher(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt)
{
    // Used by the three parameter text opcodes. A bad index skips the virtual and leaves the
    // zero-filled buffer as it is, so the host receives an empty text.
    const bool paramIndexOk = index >= 0 && index < numParams;
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        // Tested at full width before narrowing; with 16 programs, 0 to 15 pass and anything else
        // is ignored.
        if (value >= 0 && value < numPrograms)
            setProgram(static_cast<int32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr) {
            char name[kHostProgramNameInBytes];
            // The virtual gets a writable local copy of at most 63 characters, valid only during
            // the call; an override that keeps the name must copy it.
            copyText(name, static_cast<const char*>(ptr), sizeof name);
            setProgramName(name);
        }
        return 0;
    case effGetProgramName:
        return answerText(ptr, kHostProgramNameBytes, [&](char* t) {
            getProgramName(t);
            return VstIntPtr{0};
        });
    case effGetParamLabel:
        return answerText(ptr, kHostParamLabelBytes, [&](char* t) {
            if (paramIndexOk)
                getParameterLabel(index, t);
            return VstIntPtr{0};
        });
    case effGetParamDisplay:
        return answerText(ptr, kHostParamDisplayBytes, [&](char* t) {
            if (paramIndexOk)
                getParameterDisplay(index, t);
            return VstIntPtr{0};
        });
    case effGetParamName:
        return answerText(ptr, kHostParamNameBytes, [&](char* t) {
            if (paramIndexOk)
                getParameterName(index, t);
            return VstIntPtr{0};
        });
    case effGetVu:
        // Scales to a 16-bit range and truncates: 0.5 gives 16383.
        return static_cast<VstIntPtr>(getVu() * 32767.0f);
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<int32>(value));
        return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effEditGetRect:
        if (!ptr)
            return 0;
        *static_cast<ERect**>(ptr) = nullptr;
        // The host's pointer was cleared first, so without an editor it reads null rather than a
        // stale rectangle.
        return editor && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (!editor)
            return 0;
        // close gives no result; the 1 only says that an editor was there.
        editor->close();
        return 1;
    case effEditIdle:
        if (!editor)
            return 0;
        editor->idle();
        return 1;
    case effIdentify:
        return fourCC('N', 'v', 'E', 'f');
    case effGetChunk:
        if (!ptr)
            return 0;
        *static_cast<void**>(ptr) = nullptr;
        // The answer is the chunk's size in bytes. A nonzero index asks for a single preset
        // instead of the whole bank.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        // The size must survive the cast to int32: a 64-bit value of 0x100000001 would otherwise
        // arrive as 1.
        if (!ptr || value <= 0 || value > 0x7fffffff)
            return 0;
        return setChunk(ptr, static_cast<int32>(value), index != 0);
    case effPrivateEditorRect:
        if (!ptr)
            return 0;
        // Copies eight bytes, so ptr must point to four 16-bit values; memcpy asks for no
        // alignment.
        std::memcpy(storedEditorRect, ptr, sizeof storedEditorRect);
        return 1;
    default:
        return 0;
    }
}

VstIntPtr AudioEffect::dispatchEffClass(AEffect* e, int32 opcode, int32 index, VstIntPtr value, void* ptr,
                                        float opt)
{
    auto* effect = e ? static_cast<AudioEffect*>(e->object) : nullptr;
    if (!effect)
        return 0;
    // The opcode runs first, while the object is still whole and close can reach the subclass. The
    // delete then also frees the record e points to, so the host may not use e afterwards, and the
    // instance must have been created with new.
    if (opcode == effClose) {
        effect->dispatcher(opcode, index, value, ptr, opt);
        delete effect;
        return 1;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

float AudioEffect::getParameterClass(AEffect* e, int32 index)
{
    // A null record or a cleared object field reads as 0. The index is passed on unchecked, so
    // overrides of getParameter have to check its range themselves.
    auto* effect = e ? static_cast<AudioEffect*>(e->object) : nullptr;
    return effect ? effect->getParameter(index) : 0.0f;
}

void AudioEffect::setParameterClass(AEffect* e, int32 index, float value)
{
    // As with reading, index and value reach the override unchecked.
    if (auto* effect = e ? static_cast<AudioEffect*>(e->object) : nullptr)
        effect->setParameter(index, value);
}

void AudioEffect::processClass(AEffect* e, float** inputs, float** outputs, int32 frames)
{
    // Buffers and frame count pass through untouched; a missing instance leaves the outputs
    // unwritten.
    if (auto* effect = e ? static_cast<AudioEffect*>(e->object) : nullptr)
        effect->process(inputs, outputs, frames);
}

void AudioEffect::processClassReplacing(AEffect* e, float** inputs, float** outputs, int32 frames)
{
    if (auto* effect = e ? static_cast<AudioEffect*>(e->object) : nullptr)
        effect->processReplacing(inputs, outputs, frames);
}

void AudioEffect::processClassDoubleReplacing(AEffect* e, double** inputs, double** outputs, int32 frames)
{
    if (auto* effect = e ? static_cast<AudioEffect*>(e->object) : nullptr)
        effect->processDoubleReplacing(inputs, outputs, frames);
}

} // namespace vst
