#pragma once

#include <memory>
#include <vector>

namespace standardLib {
template <class T>
class CBypass;
}

// Framework shell of a processing object: silence detection, latency-
// compensated bypass and replacing or accumulating output. Construction
// allocates every buffer; process() allocates nothing. Both run in the
// caller's floating-point mode: the plug-in sets the processing's own
// (FloatEnvironment, flush-to-zero included) around each call.
class CAlgoBasis {
public:
    // numOutputs 0 means as many as numInputs. Arguments outside what
    // canBuild() accepts give an object that is not valid and whose process()
    // leaves the output untouched.
    CAlgoBasis(int numInputs, int sampleRate, int numOutputs, int maxBlock);
    virtual ~CAlgoBasis();
    CAlgoBasis(const CAlgoBasis&) = delete;
    CAlgoBasis& operator=(const CAlgoBasis&) = delete;

    virtual void hook1() {}
    virtual void hook2() {}
    // Samples between an input sample and its processed output.
    virtual int getLatency() { return 0; }
    // Host control thread (effect switched on) or audio thread (end of silence).
    virtual void resume();
    // Host control thread (effect switched off) or audio thread (start of silence).
    virtual void suspend() {}
    // Any thread; acts at the next block.
    virtual void setBypass(bool on);
    // Audio thread: one host block of count samples per channel; in and out
    // may be the same arrays. Blocks longer than maxBlock are cut.
    virtual void process(float** in, float** out, int count, bool accumulate);
    virtual void processSamples(float** in, float** out, int count) = 0;

    // True when a processing object can be built for this sample rate (Hz)
    // and block size (samples).
    static bool canBuild(int sampleRate, int maxBlock);
    bool isValid() const { return valid; }

    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 768000;
    static constexpr int kMaxBlock = 65536;
    static constexpr int kMaxChannels = 8;

protected:
    std::unique_ptr<standardLib::CBypass<float>> bypass;
    float* workBuffers[kMaxChannels] = {}; // numOutputs blocks of maxBlock in workStorage
    int sampleRate;
    int silenceLimit;
    int silentSamples = 0;
    int numInputs;
    int numOutputs;
    int maxBlock;
    short silentState = 0;
    bool silenceLatch = false;
    bool bypassValue = false;
    bool silenceDetection = false;
    bool bypassEnabled = false;
    bool valid;

private:
    void processChunk(float** in, float** out, int count, bool accumulate);
    bool isSilent(float** in, int count) const;
    float* inChunk[kMaxChannels];
    float* outChunk[kMaxChannels];
    std::vector<float> workStorage;
};
