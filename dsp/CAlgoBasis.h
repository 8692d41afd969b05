#pragma once

namespace standardLib {
template <class T> class CBypass;
}

// Framework shell of a processing object: silence detection, latency-compensated
// bypass and replacing or accumulating output. Construction allocates every
// buffer; process() allocates nothing.
class CAlgoBasis {
public:
    // numOutputs 0 means "as many as numInputs".
    CAlgoBasis(int numInputs, int sampleRate, int numOutputs, int maxBlock);
    virtual ~CAlgoBasis();
    CAlgoBasis(const CAlgoBasis&) = delete;
    CAlgoBasis& operator=(const CAlgoBasis&) = delete;

    virtual void hook1() {}
    virtual void hook2() {}
    virtual int getLatency() { return 0; }
    // Host control thread (effect switched on) or audio thread (end of silence).
    virtual void resume();
    // Host control thread (effect switched off) or audio thread (start of silence).
    virtual void suspend() {}
    virtual void setBypass(bool on);
    // Audio thread: one host block of count samples per channel.
    virtual void process(float** in, float** out, int count, bool accumulate);
    virtual void processSamples(float** in, float** out, int count) = 0;

    // True when the sample rate and block size are ones a processing object
    // can be built for (positive and not absurdly large).
    static bool canBuild(int sampleRate, int maxBlock);

    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 768000;
    static constexpr int kMaxBlock = 65536;

protected:
    standardLib::CBypass<float>* bypass = nullptr;
    float** workBuffers = nullptr;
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
};
