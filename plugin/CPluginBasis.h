// Framework base of a plug-in instance: parameter table plumbing, program
// storage and chunks, speaker arrangements, the configuration check that
// decides when the processing object is rebuilt, and the library version check.
//
// Threads: the dispatcher calls come from the host's control/user-interface
// thread; processReplacing and process from its audio thread; setParameter
// and getParameter from either. ready and inProcess keep a rebuild and a
// processing call apart.
#pragma once

#include "plugin/COpcodesBasis.h"
#include "vst/AudioEffectX.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Version record of a library: compared field by field in this order.
struct LibraryVersion {
    int year;
    int month;
    int day;
    int build;
};

class CPluginBasis : public vst::AudioEffectX {
public:
    CPluginBasis(vst::audioMasterCallback audioMaster, int numInputs, int numOutputs, vst::int32 uniqueID,
                 int numParams, int valuesPerProgram, int numPrograms);
    ~CPluginBasis() override;

    // Control thread. A changed rate rebuilds at once. The block size the
    // host announces (the base's setBlockSize) rebuilds nothing: the
    // processing object takes blocks of any length and sounds the same.
    void setSampleRate(float rate) override;
    // Audio thread. Only a block longer than the block size, while there is
    // no processing object yet, builds one first. Without one, the outputs
    // get silence.
    void processReplacing(float** inputs, float** outputs, vst::int32 frames) override;
    // Audio thread: the host's accumulating call.
    void process(float** inputs, float** outputs, vst::int32 frames) override;

    // Parameters: normalized below numMappedParams, physical above. Any thread.
    void setParameter(vst::int32 index, float value) override;
    float getParameter(vst::int32 index) override;
    // Editor thread: a user change, told to the host (audioMasterAutomate).
    void setParameterAutomated(vst::int32 index, float value) override;

    // Programs and texts (control thread).
    void setProgram(vst::int32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    // The stored name of program index (category ignored) without switching
    // programs; false outside the programs.
    bool getProgramNameIndexed(vst::int32 category, vst::int32 index, char* text) override;
    void getParameterLabel(vst::int32 index, char* label) override;
    void getParameterDisplay(vst::int32 index, char* text) override;
    void getParameterName(vst::int32 index, char* text) override;
    vst::int32 getChunk(void** data, bool isPreset = false) override;
    vst::int32 setChunk(void* data, vst::int32 byteSize, bool isPreset = false) override;
    // A typed value (',' read as '.'), clamped to the range and, for a host
    // parameter, put on its steps: true when the text is a number, false and
    // nothing changed otherwise.
    bool string2parameter(vst::int32 index, char* text) override;

    bool setSpeakerArrangement(vst::VstSpeakerArrangement* pluginInput,
                               vst::VstSpeakerArrangement* pluginOutput) override;
    bool getVendorString(char* text) override;
    // The host's mouse-wheel message ('stCA', 'Whee', distance in opt) goes to
    // the editor's onWheel.
    vst::VstIntPtr vendorSpecific(vst::int32 index, vst::VstIntPtr value, void* ptr, float opt) override;
    vst::VstPlugCategory getPlugCategory() override;

    // Added operations, in this order.
    virtual void processAccumulating(float** inputs, float** outputs, vst::int32 frames);
    // Audio thread, only while ready.
    virtual void processAudio(float** inputs, float** outputs, vst::int32 frames, bool accumulate) {}
    virtual void getProgramNameOf(char* text, int program);
    // A host parameter's normalized value on its way into the table: the
    // plug-in's interlocks may change it (or other parameters); false drops
    // the set. Any thread.
    virtual bool constrain(vst::int32 index, float& value) { return true; }
    // A typed value in physical units: true when text names one (the base:
    // a number, not NaN); false changes nothing.
    virtual bool readTypedValue(vst::int32 index, const char* text, float& physical);
    // The host's display of a physical value (kHostParamDisplayBytes): "%.2f".
    virtual void formatDisplay(int index, float physical, char* text);
    // Key-down events the editor forwards; 0: not handled.
    virtual vst::int32 keyDown(vst::VstKeyCode& keyCode) { return 0; }
    // Right after construction: createComponents(); true.
    virtual bool initialize();
    virtual void initPrograms();
    // Control thread, or audio thread for an oversized block before any build.
    virtual void rebuildAlgorithm() = 0;
    virtual void createComponents() = 0;
    virtual void storeProgram(int program);
    virtual void loadProgram(int program);
    virtual void loadFactoryBank();
    virtual int getInputChannels();
    virtual int getOutputChannels();
    // True (and the new configuration remembered) when the processing object
    // must be rebuilt: none is ready, or the sample rate, the channel counts
    // or the speaker arrangements changed. The block size does not count.
    virtual bool configurationChanged();
    // Reverses the four bytes at p.
    virtual void swapValue(void* p);
    // Reverses each 4-byte word of size bytes at p; a size that is not a
    // multiple of 4 leaves the bytes as they are.
    virtual void swapWords(void* p, int size);

    COpcodesBasis* getOpcodes() { return opcodes.get(); }
    bool isReady() const { return ready.load(std::memory_order_acquire); }

    // Bytes of a stored program name, terminator included (the chunk's layout).
    static constexpr int kProgramNameBytes = 64;

    static constexpr vst::int32 kWheelIndex = vst::fourCC('s', 't', 'C', 'A');
    static constexpr vst::int32 kWheelValue = vst::fourCC('W', 'h', 'e', 'e');
    // The vendor call some hosts send with the editor's content scale in opt.
    static constexpr vst::int32 kContentScaleIndex = vst::fourCC('P', 'r', 'e', 'S');
    static constexpr vst::int32 kContentScaleValue = vst::fourCC('A', 'e', 'C', 's');

    // Built-with and accepted versions of the DSP library ("StandardLib").
    static constexpr LibraryVersion kStandardLibBuiltWith{2007, 10, 15, 0};
    static constexpr LibraryVersion kStandardLibOldest{2007, 10, 15, 0};
    static constexpr LibraryVersion kStandardLibNewest{2007, 10, 15, 0};

    // Field-by-field comparison: negative, 0 or positive.
    static int compareVersions(const LibraryVersion& a, const LibraryVersion& b);
    // "%d. %d. %d. %d"
    static void formatVersion(char* text, int bytes, const LibraryVersion& v);
    // True when version lies within [oldest, newest]; otherwise a message box
    // "Please check version: ..." captioned library.
    static bool checkVersionRange(const LibraryVersion& version, const LibraryVersion& oldest,
                                  const LibraryVersion& newest, const char* library);

protected:
    // True on the thread of a setParameterAutomated under way: the change
    // comes from the user, not from the host.
    bool inUserChange() const { return userChangeThread.load() == std::this_thread::get_id(); }
    // Stores a typed physical value, clamped to the entry's range; a host
    // parameter's on its steps, where a host's normalized value lands too, so
    // that a saved and loaded state holds exactly the value in force.
    void setTypedValue(int index, float physical);
    // Runs processAudio unless a rebuild holds the processing object (or
    // there is none); true when it ran.
    bool runProcessing(float** inputs, float** outputs, vst::int32 frames, bool accumulate);
    // Builds the first processing object for a block longer than the block
    // size when none is running yet; the block size becomes that length, so
    // a configuration that cannot be built is not tried again at every call.
    void buildForLongBlock(vst::int32 frames);
    void freePrograms();

    int numMappedParams;
    int valuesPerProgram;
    int programCount;
    int nameSlot;
    int nameLength = kProgramNameBytes;
    int programBytes = 0;
    std::vector<unsigned char> programStorage;            // the stored programs, one run: the bank chunk
    std::vector<std::vector<unsigned char*>> programRows; // per program, each value slot and the name
    std::unique_ptr<COpcodesBasis> opcodes;
    int numIn;
    int numOut;
    float prevSampleRate;
    bool arrangementSet = false;
    std::atomic<bool> ready{false};
    std::atomic<bool> inProcess{false};
    // The thread in setParameterAutomated (none: a default id).
    std::atomic<std::thread::id> userChangeThread{};
    bool wheelEnabled = true;
    std::unique_ptr<vst::VstSpeakerArrangement> inputArrangement;
    std::unique_ptr<vst::VstSpeakerArrangement> outputArrangement;
};
