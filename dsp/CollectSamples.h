#pragma once

#include <vector>

// Re-blocks host blocks of any length into blocks of exactly N samples. The
// output of a block is handed out while the next block is collected, so the
// result is the processed signal delayed by exactly N samples, whatever the
// host's block lengths. Internal blocks hold interleaved stereo frames; a mono
// signal occupies the left lane and the right lane stays zero.
class CollectSamples {
public:
    // numOutputs -1 means as many as the inputs. Channels beyond the second
    // are not processed: their outputs are zero.
    CollectSamples(int numInputs, int N, int numOutputs);
    virtual ~CollectSamples();
    virtual void reset();

    // Audio thread: one host block; in and out may be the same arrays.
    void entry(float** in, float** out, int count);

    int getBlockLength() const { return blockLength; }

    CollectSamples(const CollectSamples&) = delete;
    CollectSamples& operator=(const CollectSamples&) = delete;

protected:
    virtual void collectMono(float** in, float** out, int count);
    virtual void collectSame(float** in, float** out, int count);
    virtual void collectDifferent(float** in, float** out, int count);
    // One collected block: N interleaved frames in (may be overwritten), N out.
    virtual void processCollected(float* inFrames, float* outFrames);

    int numInputs;
    int numOutputs;
    int blockLength;
    int fillPosition = 0;
    std::vector<float> inBlock;  // N stereo frames
    std::vector<float> outBlock; // N stereo frames: the result of the previous block
    bool sameChannels;

private:
    template <int Lanes>
    void collect(float** in, float** out, int count, int outputs);
};
