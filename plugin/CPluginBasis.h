// Framework base of a plug-in instance, whatever format wraps it: parameter
// table plumbing (normalized host values and physical ones), program storage
// and the state bytes (chunks), the channel configuration and the check that
// decides when the processing object is rebuilt, the processing calls in
// their own floating-point mode, the latency, and the library version check.
// A format layer (vst2/VstPlugIn for VST 2.4) wraps one instance and answers
// its PluginHost calls.
//
// Threads: the control calls come from the host's control/user-interface
// thread; processReplacing and processAccumulating from its audio thread;
// setParameter and getParameter from either. ready and inProcess keep a
// rebuild and a processing call apart.
#pragma once

#include "plugin/COpcodesBasis.h"
#include "plugin/PluginHost.h"
#include "vst/AEffect.h"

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

class CPluginBasis {
public:
    CPluginBasis(int numInputs, int numOutputs, int numParams, int valuesPerProgram, int numPrograms);
    virtual ~CPluginBasis();
    CPluginBasis(const CPluginBasis&) = delete;
    CPluginBasis& operator=(const CPluginBasis&) = delete;

    // The format layer that wraps the instance (not owned; null: none, and
    // the calls to it are left out). Before initialize.
    void setHost(PluginHost* pluginHost) { host = pluginHost; }
    PluginHost* getHost() const { return host; }

    // Control thread. A changed rate rebuilds at once. The block size the
    // host announces rebuilds nothing: the processing object takes blocks of
    // any length and sounds the same.
    virtual void setSampleRate(float rate);
    virtual void setBlockSize(int size) { blockSize = size; }
    float getSampleRate() const { return sampleRate; }
    int getBlockSize() const { return blockSize; }
    // Control thread: the host switches processing off and on.
    virtual void suspend() {}
    virtual void resume() {}
    // Audio thread. Only a block longer than the block size, while there is
    // no processing object yet, builds one first. Without one, the outputs
    // get silence.
    virtual void processReplacing(float** inputs, float** outputs, vst::int32 frames);
    // Audio thread: the host's accumulating call.
    virtual void processAccumulating(float** inputs, float** outputs, vst::int32 frames);

    // Parameters: normalized below numMappedParams, physical above. Any thread.
    virtual void setParameter(vst::int32 index, float value);
    virtual float getParameter(vst::int32 index);
    // The thread of a user's change (the format layer's automation of an
    // edit) for as long as it lasts: a scope, nested as changes nest; answers
    // the thread it replaces, which leaveUserChange takes back.
    std::thread::id enterUserChange() { return userChangeThread.exchange(std::this_thread::get_id()); }
    void leaveUserChange(std::thread::id outer) { userChangeThread.store(outer); }

    // Programs and texts (control thread).
    virtual void setProgram(vst::int32 program);
    vst::int32 getProgram() const { return curProgram; }
    int getProgramCount() const { return programCount; }
    virtual void setProgramName(const char* name);
    virtual void getProgramName(char* name);
    // The stored name of program index without switching programs; false
    // outside the programs.
    virtual bool getProgramNameIndexed(vst::int32 index, char* text);
    virtual void getParameterLabel(vst::int32 index, char* label);
    virtual void getParameterDisplay(vst::int32 index, char* text);
    virtual void getParameterName(vst::int32 index, char* text);
    // The state bytes: *data points at memory the instance keeps (one
    // program's or the whole bank's); answers their count.
    virtual vst::int32 getChunk(void** data, bool isPreset = false);
    virtual vst::int32 setChunk(void* data, vst::int32 byteSize, bool isPreset = false);
    // A typed value (',' read as '.'), clamped to the range and, for a host
    // parameter, put on its steps: true when the text is a number, false and
    // nothing changed otherwise; a null text answers true (texts are read).
    virtual bool string2parameter(vst::int32 index, char* text);
    // The channels the host asks for (1 up to the instance's inputs, outputs
    // as many as inputs): true when taken as asked; refused counts leave the
    // inputs as they were and the outputs as many as the inputs. The
    // processing follows at the next rebuild.
    virtual bool setChannels(int inputs, int outputs);
    int getMaxInputs() const { return maxInputs; }
    int getMaxOutputs() const { return maxOutputs; }
    // Identity texts (kTextBufferBytes); false: none.
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getVendorString(char* text) { return false; }
    // Samples the processing delays its output by (0 without processing).
    int getLatency() const { return latency; }
    // The meters a format shows its host: count values into values; false
    // when there are none. Control thread.
    virtual bool takeMeters(float* values, int count) { return false; }

    // Added operations, in this order.
    // Audio thread, only while ready.
    virtual void processAudio(float** inputs, float** outputs, vst::int32 frames, bool accumulate) {}
    virtual void getProgramNameOf(char* text, int program);
    // The host's display of a physical value (kHostParamDisplayBytes): "%.2f".
    virtual void formatDisplay(int index, float physical, char* text);
    // A host parameter's normalized value on its way into the table: the
    // plug-in's interlocks may change it (or other parameters); false drops
    // the set. Any thread.
    virtual bool constrain(vst::int32 index, float& value) { return true; }
    // A typed value in physical units: true when text names one (the base:
    // a number, not NaN); false changes nothing.
    virtual bool readTypedValue(vst::int32 index, const char* text, float& physical);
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
    // must be rebuilt: none is ready, or the sample rate or the channel
    // counts changed, or the host set the channels. The block size does not
    // count.
    virtual bool configurationChanged();
    // Reverses the four bytes at p.
    virtual void swapValue(void* p);
    // Reverses each 4-byte word of size bytes at p; a size that is not a
    // multiple of 4 leaves the bytes as they are.
    virtual void swapWords(void* p, int size);

    COpcodesBasis* getOpcodes() { return opcodes.get(); }
    int getHostParameterCount() const { return numMappedParams; }
    bool isReady() const { return ready.load(std::memory_order_acquire); }

    // Bytes of a stored program name, terminator included (the chunk's layout).
    static constexpr int kProgramNameBytes = 64;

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
    // True on the thread of a user's change under way (enterUserChange): the
    // change comes from the user, not from the host.
    bool inUserChange() const { return userChangeThread.load() == std::this_thread::get_id(); }
    // The processing's delay changed (samples): kept and told to the host.
    void setLatency(int samples);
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
    PluginHost* host = nullptr;
    float sampleRate = 44100.0f;
    int blockSize = 1024;
    int curProgram = 0;
    int latency = 0;
    int maxInputs;
    int maxOutputs;
    int channelsIn = 2; // asked for by the host
    int channelsOut = 2;
    int numIn; // the configuration last built for
    int numOut;
    float prevSampleRate;
    bool arrangementSet = false;
    std::atomic<bool> ready{false};
    std::atomic<bool> inProcess{false};
    // The thread of a user's change under way (none: a default id).
    std::atomic<std::thread::id> userChangeThread{};
};
