// The VST 2.4 binary interface: the record a host holds for each plug-in
// instance, the dispatcher and host-callback opcodes, and the small records
// passed through them. Layouts are those of the 64-bit ABI hosts expect.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst {

using int16 = std::int16_t;
using int32 = std::int32_t;
using VstIntPtr = std::intptr_t;

// Declared ahead of the record because the function types below take a pointer to it, and the
// record in turn holds pointers of those types.
struct AEffect;

using audioMasterCallback = VstIntPtr (*)(AEffect* effect, int32 opcode, int32 index, VstIntPtr value,
                                          void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, int32 opcode, int32 index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          int32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32 index);

// Four characters packed with the first one in the most significant byte.
constexpr int32 fourCC(char a, char b, char c, char d)
{
    // Going through unsigned char keeps a character above 0x7F from spreading its sign bit over
    // the other bytes, and the unsigned 32-bit type keeps the shift by 24 from overflowing a
    // signed int.
    return static_cast<int32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                              (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                              (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// Works out to 0x56737450: V is 0x56, s 0x73, t 0x74 and P 0x50.
constexpr int32 kEffectMagic = fourCC('V', 's', 't', 'P');
constexpr int32 kVstVersion = 2400;

// Host and plug-in are built separately and agree on byte offsets alone, so fields cannot be
// reordered, resized or inserted. Virtual functions would also shift the layout by adding a hidden
// pointer. The assertions at the end of the file pin the offsets.
struct AEffect {
    int32 magic; // kEffectMagic
    // Starts at offset 8: the compiler leaves four bytes unused after magic to align the pointer.
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; // accumulating (deprecated in 2.4, still called by some hosts)
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32 numPrograms;
    int32 numParams;
    // The channel counts tell the host how many buffer pointers to pass in the inputs and outputs
    // arrays of the process calls.
    int32 numInputs;
    int32 numOutputs;
    // Ends at offset 60; four bytes of padding follow before the pointer-sized reserved fields.
    int32 flags; // VstAEffectFlags
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    int32 initialDelay; // latency in samples
    int32 realQualities;
    int32 offQualities;
    float ioRatio;
    // The function types above receive just the record, so this pointer is the way from a host
    // call back to the C++ object.
    void* object; // the plug-in's own object
    void* user;   // free for the host
    int32 uniqueID;
    int32 version;
    // Overwrites the output buffers, where process adds to what they already hold.
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record from offset 136 up to its full 192 bytes.
    char future[56];
};

// Bits to be combined with OR. The gaps between bit numbers belong to the interface, so they must
// not be closed up.
enum VstAEffectFlags : int32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Numbered by position from 0, so the deprecated entries have to stay: they hold the places of
// those after them. Removing effGetVu, which is 9, would turn effSetSampleRate from 10 into 9 and
// every later opcode would be misread.
enum AEffectOpcodes : int32 {
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu, // deprecated
    // The rate travels in the dispatcher's float argument opt, whereas the block size of the next
    // opcode travels in value.
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,  // deprecated
    effEditMouse, // deprecated
    effEditKey,   // deprecated
    effEditIdle,
    effEditTop,   // deprecated
    effEditSleep, // deprecated
    effIdentify,  // deprecated
    effGetChunk,
    effSetChunk,
    effProcessEvents,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories, // deprecated
    effGetProgramNameIndexed,
    effCopyProgram,   // deprecated
    effConnectInput,  // deprecated
    effConnectOutput, // deprecated
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,   // deprecated
    effGetDestinationBuffer, // deprecated
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate, // deprecated
    effSetBypass,
    effGetEffectName,
    effGetErrorText, // deprecated
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    effCanDo,
    effGetTailSize,
    effIdle,            // deprecated
    effGetIcon,         // deprecated
    effSetViewPosition, // deprecated
    effGetParameterProperties,
    effKeysRequired, // deprecated
    // Opcode 58; a plug-in of this interface answers with kVstVersion.
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
    effSetProcessPrecision,
    effGetNumMidiInputChannels,
    // The last opcode of the run, 79, which makes a quick check that no entry above was lost or
    // added.
    effGetNumMidiOutputChannels,
};

// Private opcode: ptr points to four 16-bit values, an editor rectangle.
constexpr int32 effPrivateEditorRect = 1025;

// Requests in the other direction, from plug-in to host through audioMasterCallback. The numbers
// are written out because the list has gaps, such as the one from 3 to 7.
enum AudioMasterOpcodes : int32 {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    // Begin and end bracket the automate calls of one user gesture, so a host can treat a drag as
    // a single edit.
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
};

// Text sizes of the 2.4 interface (terminating zero included).
constexpr int kVstMaxProgNameLen = 24;
// Leaves seven visible characters: "270 Hz" fits, while "14.70 kHz" with its nine does not.
constexpr int kVstMaxParamStrLen = 8;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;
constexpr int kVstMaxEffectNameLen = 32;

// Values answered to effGetPlugCategory, numbered by position from 0 to 11, so the order is fixed.
enum VstPlugCategory : int32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
};

// Editor rectangle, in pixels.
struct ERect {
    // The order is top, left, bottom, right, unlike the left, top, right, bottom of the meters'
    // CRect. An editor 500 wide and 300 high at the origin is 0, 0, 300, 500.
    int16 top;
    int16 left;
    int16 bottom;
    int16 right;
};

// Key passed with effEditKeyDown/effEditKeyUp: index = character, value = virtual key, opt = modifiers.
struct VstKeyCode {
    int32 character;
    // One byte is enough for VstVirtualKey, whose highest value is 57. Two bytes of padding after
    // the modifier bring the record to 8.
    unsigned char virt;
    unsigned char modifier;
};

// Bits that may be held together: shift with control is 1 + 8 = 9.
enum VstModifierKey : int32 {
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,
    MODIFIER_CONTROL = 1 << 3,
};

// Counts from 1, so 0 matches no key here. These are the interface's own numbers and not the key
// codes of an operating system.
enum VstVirtualKey : int32 {
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_SELECT,
    VKEY_PRINT,
    VKEY_ENTER,
    VKEY_SNAPSHOT,
    VKEY_INSERT,
    VKEY_DELETE,
    VKEY_HELP,
    // The ten digits are consecutive, 24 to 33, so subtracting VKEY_NUMPAD0 gives the digit.
    VKEY_NUMPAD0,
    VKEY_NUMPAD1,
    VKEY_NUMPAD2,
    VKEY_NUMPAD3,
    VKEY_NUMPAD4,
    VKEY_NUMPAD5,
    VKEY_NUMPAD6,
    VKEY_NUMPAD7,
    VKEY_NUMPAD8,
    VKEY_NUMPAD9,
    VKEY_MULTIPLY,
    VKEY_ADD,
    VKEY_SEPARATOR,
    VKEY_SUBTRACT,
    VKEY_DECIMAL,
    VKEY_DIVIDE,
    // F1 to F12 are consecutive too, 40 to 51.
    VKEY_F1,
    VKEY_F2,
    VKEY_F3,
    VKEY_F4,
    VKEY_F5,
    VKEY_F6,
    VKEY_F7,
    VKEY_F8,
    VKEY_F9,
    VKEY_F10,
    VKEY_F11,
    VKEY_F12,
    VKEY_NUMLOCK,
    VKEY_SCROLL,
    VKEY_SHIFT,
    VKEY_CONTROL,
    VKEY_ALT,
    VKEY_EQUALS,
};

// Describes a whole bus, while VstSpeakerType describes one channel; the same number differs
// between them, 1 being stereo here and the left speaker there.
enum VstSpeakerArrangementType : int32 {
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
};

enum VstSpeakerType : int32 {
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL = 1,
    kSpeakerR = 2,
};

// Takes 112 bytes: four floats (16), the name (64), the type (4) and the reserve (28).
struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    int32 type; // VstSpeakerType
    char future[28];
};

// The speaker array is declared for eight channels; hosts may allocate more.
struct VstSpeakerArrangement {
    int32 type; // VstSpeakerArrangementType
    // Says how many entries of speakers are in use, so a loop goes by this count and not by the
    // declared array size. Stereo uses entries 0 and 1.
    int32 numChannels;
    VstSpeakerProperties speakers[8];
};

// These checks stop the build when a changed field, type or packing option moves anything a host
// reads by offset. Without them such a change would compile and fail at run time.
static_assert(sizeof(void*) == 8, "this interface describes the 64-bit ABI");
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
static_assert(sizeof(AEffect) == 192);
static_assert(sizeof(ERect) == 8);
static_assert(sizeof(VstKeyCode) == 8);
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8);
// The 8 bytes of type and numChannels plus eight speakers of 112 make 904.
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112);

} // namespace vst
