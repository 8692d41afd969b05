// Trisect's plug-in instance, whatever format wraps it: identity, creation of
// table and processing object, the host parameters' texts and interlocks,
// the meters and the audio path.
#pragma once

#include "plugin/APTrisectOpcodes.h"
#include "plugin/CPluginBasis.h"

#include <memory>

class APTrisectAlgo;

class APTrisectPlugIn : public CPluginBasis {
public:
    static constexpr vst::int32 kUniqueID = vst::fourCC('T', 'S', 'C', '2');
    static constexpr int kNumInputs = 2;
    static constexpr int kNumOutputs = 2;
    static constexpr int kNumPrograms = 10;
    static constexpr int kNumParams = kNumControlsVST;
    static constexpr const char* kEffectName = "TrisectCompressor";
    static constexpr const char* kVendorString = "Velmora International";
    // Resource of type "BINARY" holding the enciphered UI description.
    static constexpr int kDescriptionResourceId = 2001;
    // Frames of the pieces the algorithm cuts a longer host block into,
    // whatever block size the host announces; the sound does not depend on it.
    static constexpr int kProcessingPiece = 4096;

    // Version of the plug-in library this plug-in is built with, and the
    // library's own ("PluginLib"); they must be equal.
    static constexpr LibraryVersion kPluginLibBuiltWith{2003, 4, 30, 0};
    static constexpr LibraryVersion kPluginLibVersion{2003, 4, 30, 0};

    APTrisectPlugIn();
    ~APTrisectPlugIn() override;

    // Control thread.
    void suspend() override;
    void resume() override;

    void getParameterName(vst::int32 index, char* text) override;
    // The interlocks of a host parameter's set, while no program is being
    // applied: a band's parameter changed by the user selects that band, a
    // crossover keeps to its rules; an unchanged BandSelect is dropped.
    bool constrain(vst::int32 index, float& value) override;
    // The words of Solo and BandSelect, and the crossover rules (Hz typed).
    bool readTypedValue(vst::int32 index, const char* text, float& physical) override;
    // Applies a stored program with the interlocks off (kProgramLoading 1) and
    // nothing handed to the algorithm meanwhile. Control thread.
    void loadProgram(int program) override;
    // The words of Solo and BandSelect, crossovers in Hz (description/ValueText.h).
    void formatDisplay(int index, float physical, char* text) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    // The bands' gain reduction in dB (0 or below), low to high: the largest
    // of the meter reading taken since the last call, 0 when no audio was
    // processed in between; then asks for the next reading (the audio thread
    // takes it after its next block). count must be kNumBands.
    bool takeMeters(float* values, int count) override;

    // Control thread, or the audio thread when a block longer than the block
    // size comes before any build. Allocates. The designs are made in the
    // processing's floating-point mode (dsp/FloatEnvironment.h), so the
    // object is the same whatever mode the host calls in.
    void rebuildAlgorithm() override;
    void createComponents() override;
    // Audio thread, while ready.
    void processAudio(float** inputs, float** outputs, vst::int32 frames, bool accumulate) override;

    // Builds for pieces of kProcessingPiece frames; leaves algo null when
    // nothing can be built for these values.
    virtual void createAlgorithm(int numInputs, int sampleRate, int numOutputs);
    // Audio thread (or a rebuild while nothing processes): changed entries to the algorithm.
    virtual void applyParameters();
    // Audio thread: the bands' gain reduction into the meter entries when asked.
    virtual void readMeters();

    // True when the library versions agree; otherwise a message box
    // "Please use version: ..." captioned "PluginLib".
    static bool checkVersionEqual(const LibraryVersion& version, const LibraryVersion& required,
                                  const char* library);

    APTrisectAlgo* getAlgorithm() { return algo.get(); }

private:
    // A user's change of a control of band 0, 1 or 2 selects that band, told
    // to the host inside a gesture of BandSelect; nothing when that band is
    // selected already. Only inside a user's change (enterUserChange).
    void followBand(int band);

    // Replaced only while nothing processes (ready cleared, inProcess seen false).
    std::unique_ptr<APTrisectAlgo> algo;
    // Rebuilds may come from the control thread and, for an oversized block
    // before any build, from the audio thread; they take turns.
    std::atomic_flag rebuilding = ATOMIC_FLAG_INIT;
};
