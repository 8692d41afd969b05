/*
 * Answers the 2.x opcodes by calling virtuals that a plug-in overrides, and passes the opcodes it
 * does not list to AudioEffect::dispatcher. Yes-or-no virtuals become 1 or 0 for the host, while
 * numeric answers go out as they are. The host calls run the other way through callHost and read a
 * nonzero reply as success, with canHostDo being stricter.
 */
#include "vst/AudioEffectX.h"

namespace vst {

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams)
{}

VstPlugCategory AudioEffectX::getPlugCategory()
{
    // Follows the flag that isSynth sets, so a plain effect reports unknown unless it overrides
    // this.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** pluginInput,
                                         VstSpeakerArrangement** pluginOutput)
{
    *pluginInput = nullptr;
    *pluginOutput = nullptr;
    // Both pointers are nulled as well, so a caller that ignores the result finds no arrangement
    // instead of leftover data.
    return false;
}

bool AudioEffectX::beginEdit(int32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(int32 index) { return callHost(audioMasterEndEdit, index) != 0; }

bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }

bool AudioEffectX::sizeWindow(int32 width, int32 height)
{
    // Width travels in the index argument and height in value.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

bool AudioEffectX::canHostDo(const char* text)
{
    // Only an exact 1 is a yes; a negative reply is nonzero but means no. The cast merely fits the
    // ptr argument's type.
    return text && callHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)) == 1;
}

namespace {

template <class Fill>
VstIntPtr answerText(void* ptr, std::size_t bound, Fill fill)
{
    if (!ptr)
        return 0;
    char text[kTextBufferBytes] = {};
    const bool ok = fill(text);
    text[kTextBufferBytes - 1] = 0;
    // When fill reports failure, anything it already wrote is dropped and the host's buffer
    // becomes an empty text, never a partial one.
    copyText(static_cast<char*>(ptr), ok ? text : "", bound);
    return ok ? 1 : 0;
}

} // namespace

VstIntPtr AudioEffectX::dispatcher(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    case effProcessEvents:
        // No virtual receives the events; a subclass that wants them must take this opcode in its
        // own dispatcher override.
        return 0;
    case effCanBeAutomated:
        return index >= 0 && index < numParams && canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        // The index is checked here, but ptr is not: an override has to cope with null.
        return index >= 0 && index < numParams && string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed:
        return answerText(ptr, kHostProgramNameBytes, [&](char* t) {
            // value carries the category and index the program. Neither is range-checked, so the
            // override must refuse unknown ones by returning false.
            return getProgramNameIndexed(static_cast<int32>(value), index, t);
        });
    case effGetInputProperties:
        return ptr && getInputProperties(index, ptr) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, ptr) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetSpeakerArrangement:
        // The input arrangement arrives as an address inside value, the output one in ptr; either
        // may be null when it reaches the override.
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effGetSpeakerArrangement:
        // Unlike the setter, both addresses are required, because the default implementation
        // writes through them.
        if (!value || !ptr)
            return 0;
        return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                     static_cast<VstSpeakerArrangement**>(ptr))
                   ? 1
                   : 0;
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return answerText(ptr, kHostEffectNameBytes, [&](char* t) { return getEffectName(t); });
    case effGetVendorString:
        return answerText(ptr, kHostVendorBytes, [&](char* t) { return getVendorString(t); });
    case effGetProductString:
        return answerText(ptr, kHostProductBytes, [&](char* t) { return getProductString(t); });
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        // Passed on unmapped, so an override can also answer with a negative number.
        return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effGetParameterProperties:
        return 0;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!editor)
            return 0;
        // The key is spread over three arguments, the last one a float: an opt of 2.0 becomes the
        // byte 2. The struct is local, so changes to it do not reach the host.
        VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
        const bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        return used ? 1 : 0;
    }
    case effSetEditKnobMode:
        return editor && editor->setKnobMode(static_cast<int32>(value)) ? 1 : 0;
    case effBeginSetProgram:
        return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
        return endSetProgram() ? 1 : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetTotalSampleToProcess:
        return value;
    case effSetProcessPrecision:
        return setProcessPrecision(static_cast<int32>(value)) ? 1 : 0;
    default:
        // Opcodes handled above never get to the base class.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

} // namespace vst
