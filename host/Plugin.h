// A small VST 2.4 host: loads a plug-in module (.so, or .dll on Windows), creates one instance,
// answers its host callback and drives it through the dispatcher and the
// processing callbacks, as a DAW would.
//
//     host::Plugin p("path/Module.so");          // throws host::HostError
//     p.setSampleRate(48000); p.setBlockSize(512); p.resume();
//     p.setParameter(p.findParameter("Ratio"), 0.5f);
//     p.processReplacing(in, out, 512);
//
// Threads: one thread (the "user-interface" thread) owns the instance and makes
// the dispatcher calls. A second thread may call setParameter/getParameter and
// the text helpers for parameters at any time, concurrently with processing or
// dispatcher calls; the host keeps no state for them (the plug-in must cope, as
// it must with any host). The recorded host events are protected by a mutex and
// may be read from any thread.
#pragma once

#include "vst/AEffect.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

// A module that could not be loaded or instantiated. what() is a one-line
// message naming the file.
class HostError : public std::runtime_error {
public:
    enum class Kind {
        FileMissing,       // no such file, or not a regular readable file
        NotSharedObject,   // the loader refused it (wrong format or architecture, missing deps)
        NoEntryPoint,      // neither VSTPluginMain nor main exported
        EntryReturnedNull, // the entry returned no instance
        BadMagic,          // the record's magic is not 'VstP'
    };
    HostError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// What the host answers to the plug-in's questions.
struct HostConfig {
    float sampleRate = 44100.0f;                     // also sent with effSetSampleRate while loading
    int blockSize = 512;                             // also sent with effSetBlockSize while loading
    vst::VstIntPtr versionAnswer = vst::kVstVersion; // answer to audioMasterVersion (0: "no host")
    std::string vendor = "Trisect";
    std::string product = "trisect host";
    int vendorVersion = 1;
};

// One host-callback call worth recording, in the order they arrived.
struct HostEvent {
    enum class Kind { Automate, BeginEdit, EndEdit, Idle, UpdateDisplay, IOChanged, SizeWindow };
    Kind kind;
    int index = 0;   // parameter index (Automate/BeginEdit/EndEdit); width for SizeWindow
    float value = 0; // normalized value for Automate
    int height = 0;  // SizeWindow only
};

class Plugin {
public:
    // Loads the module (dlopen RTLD_LOCAL|RTLD_NOW, or LoadLibraryW), calls VSTPluginMain (or
    // main), checks the magic, sends effOpen, the configured sample rate and
    // block size. The instance starts suspended. Throws HostError.
    explicit Plugin(const std::string& modulePath, const HostConfig& config = {});
    // Suspends when resumed, stops the editor when open, sends effClose, unloads.
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    vst::AEffect* effect() const { return effect_; }
    const std::string& modulePath() const { return path_; }
    const HostConfig& config() const { return config_; }

    // Raw dispatcher call.
    vst::VstIntPtr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f) const;

    // Identity and fixed properties (read from the record or asked each time).
    std::string effectName() const;
    std::string vendorString() const;
    std::string productString() const;
    int vendorVersion() const;
    vst::int32 uniqueId() const { return effect_->uniqueID; }
    std::string uniqueIdText() const; // the id as four characters ('.' for unprintable)
    int version() const { return effect_->version; }
    int vstVersion() const;   // effGetVstVersion
    int plugCategory() const; // effGetPlugCategory
    int numInputs() const { return effect_->numInputs; }
    int numOutputs() const { return effect_->numOutputs; }
    int numParams() const { return effect_->numParams; }
    int numPrograms() const { return effect_->numPrograms; }
    vst::int32 flags() const { return effect_->flags; }
    bool hasEditor() const { return (flags() & vst::effFlagsHasEditor) != 0; }
    bool canReplacing() const { return (flags() & vst::effFlagsCanReplacing) != 0; }
    bool programChunks() const { return (flags() & vst::effFlagsProgramChunks) != 0; }
    // Latency in samples, as the record says now (plug-ins update it on resume).
    int initialDelay() const { return effect_->initialDelay; }
    // The latency in force: initialDelay as read on resume and again each
    // time the plug-in reports audioMasterIOChanged (any thread).
    int latency() const { return latency_.load(std::memory_order_relaxed); }
    // How many times audioMasterIOChanged came with a new initialDelay.
    unsigned latencyChanges() const { return latencyChanges_.load(std::memory_order_relaxed); }
    int tailSize() const;
    // effCanDo: 1 yes, -1 no, 0 unknown.
    int canDo(const std::string& what) const;

    // Configuration (dispatcher thread). Sample rate and block size also change
    // what the host callback answers.
    void setSampleRate(float hz);
    void setBlockSize(int frames);
    float sampleRate() const { return sampleRate_; }
    int blockSize() const { return blockSize_; }
    void resume();  // effMainsChanged 1 (and effStartProcess)
    void suspend(); // effStopProcess and effMainsChanged 0
    bool resumed() const { return resumed_; }
    // Sets plain arrangements (1 channel: mono, 2: stereo, else user-defined;
    // 0 to 8 channels) for input and output; returns the plug-in's answer
    // (false without asking for a count outside 0..8). On refusal the
    // plug-in may have written its preferred arrangement back: read it with
    // lastInputArrangement()/lastOutputArrangement().
    bool setSpeakerArrangement(int inputChannels, int outputChannels);
    const vst::VstSpeakerArrangement& lastInputArrangement() const { return inArr_; }
    const vst::VstSpeakerArrangement& lastOutputArrangement() const { return outArr_; }
    // effGetSpeakerArrangement; false when the plug-in does not answer.
    bool getSpeakerArrangement(int& inputChannels, int& outputChannels) const;

    // Parameters (any thread). Indices outside [0, numParams) are ignored
    // (set) or give 0 / "" (get); the plug-in is not called for them.
    float getParameter(int index) const;
    void setParameter(int index, float normalized) const;
    std::string parameterName(int index) const;
    std::string parameterLabel(int index) const;
    std::string parameterDisplay(int index) const;
    bool canBeAutomated(int index) const;
    // effString2Parameter: true when the plug-in accepted the text.
    bool string2parameter(int index, const std::string& text) const;
    // Index of the parameter with this name (case-insensitive, surrounding
    // blanks ignored), or -1.
    int findParameter(const std::string& name) const;

    // Programs (dispatcher thread).
    int program() const;
    void setProgram(int index);
    std::string programName() const; // current program
    void setProgramName(const std::string& name);
    // effGetProgramNameIndexed; falls back to switching programs when the
    // plug-in does not answer it (the current program is restored).
    std::string programNameIndexed(int index);
    // Index of the program with this name (case-insensitive), or -1.
    int findProgram(const std::string& name);

    // Chunks (dispatcher thread). programOnly selects one program (index 1).
    // getChunk returns a copy; empty when the plug-in has no chunk.
    std::vector<std::uint8_t> getChunk(bool programOnly = false) const;
    bool setChunk(const std::vector<std::uint8_t>& data, bool programOnly = false);

    // Processing (audio thread). Raw calls: frames go to the plug-in as they
    // are, in one call, so a caller can hand it a block longer than the block
    // size on purpose. The pointer arrays hold numInputs()/numOutputs() channels.
    void processReplacing(float** inputs, float** outputs, int frames);
    void processAccumulating(float** inputs, float** outputs, int frames);
    // Any number of frames, cut into calls of at most `block` frames
    // (0: the block size); processReplacing, or accumulating `process` when
    // accumulate is true or the plug-in cannot replace. Allocates nothing.
    void processBlocks(const float* const* inputs, float* const* outputs, std::size_t frames, int block = 0,
                       bool accumulate = false);

    // Editor (dispatcher thread). The parent is the system's window handle:
    // an HWND on Windows, an X11 Window (as a number) elsewhere. editGetRect
    // gives false when the plug-in has no rectangle to offer.
    bool editGetRect(int& width, int& height) const;
    bool editOpen(void* parentWindow);
    bool editOpen(std::uintptr_t windowId);
    void editIdle();
    void editClose();
    bool editorOpen() const { return editorOpen_; }
    bool editKeyDown(int character, int virtualKey, int modifiers);
    bool editKeyUp(int character, int virtualKey, int modifiers);

    // Host-callback calls recorded so far (Automate, BeginEdit, EndEdit,
    // Idle, UpdateDisplay, IOChanged, SizeWindow). Any thread.
    std::vector<HostEvent> events() const;
    void clearEvents();
    // The recorded events, cleared in the same step (none lost in between).
    std::vector<HostEvent> takeEvents();

    // The callback this host gives plug-ins (public for the loader).
    static vst::VstIntPtr callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index,
                                   vst::VstIntPtr value, void* ptr, float opt);

private:
    vst::VstIntPtr answer(vst::int32 opcode, vst::int32 index, vst::VstIntPtr value, void* ptr, float opt);
    void record(const HostEvent& event);
    std::string text(vst::int32 opcode, vst::int32 index = 0) const;

    std::string path_;
    std::string directory_;
    HostConfig config_;
    struct CloseModule {
        void operator()(void* handle) const;
    };
    // The loaded module (host/Library.h), closed when the host lets it go.
    std::unique_ptr<void, CloseModule> module_;
    vst::AEffect* effect_ = nullptr;
    float sampleRate_;
    int blockSize_;
    bool resumed_ = false;
    std::atomic<int> latency_{0};
    std::atomic<unsigned> latencyChanges_{0};
    bool editorOpen_ = false;
    vst::VstSpeakerArrangement inArr_{};
    vst::VstSpeakerArrangement outArr_{};
    std::vector<float*> inPtrs_;
    std::vector<float*> outPtrs_;
    mutable std::mutex eventsMutex_;
    std::vector<HostEvent> events_;
};

} // namespace host
