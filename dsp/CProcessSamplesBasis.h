#pragma once

#include "dsp/CBuffer.h"

namespace standardLib {

// Base of every block processor: non-interleaved blocks (one pointer per
// channel plus a sample count). Every entry point ends in process().
template <class T>
class CProcessSamplesBasis {
public:
    CProcessSamplesBasis(int inputs, int outputs, int block)
        : numInputs(inputs), numOutputs(outputs), maxBlock(block), inputPointers(inputs),
          outputPointers(outputs)
    {}
    virtual ~CProcessSamplesBasis() = default;
    CProcessSamplesBasis(const CProcessSamplesBasis&) = delete;
    CProcessSamplesBasis& operator=(const CProcessSamplesBasis&) = delete;

    // One interleaved sample frame.
    virtual void processFrame(const T* in, T* out)
    {
        for (int c = 0; c < numInputs; ++c)
            inputPointers[c] = const_cast<T*>(in) + c;
        for (int c = 0; c < numOutputs; ++c)
            outputPointers[c] = out + c;
        process(inputPointers.get(), outputPointers.get(), 1);
    }
    virtual void processFrameInPlace(T* io) { processFrame(io, io); }
    virtual void processBlock(T** in, T** out) { process(in, out, maxBlock); }
    virtual void processBlockInPlace(T** io) { process(io, io, maxBlock); }
    virtual void process(T** in, T** out, int count) {}
    virtual void processInPlace(T** io, int count) { process(io, io, count); }
    virtual void processRange(T** in, int inOffset, T** out, int outOffset, int count)
    {
        for (int c = 0; c < numInputs; ++c)
            inputPointers[c] = in[c] + inOffset;
        for (int c = 0; c < numOutputs; ++c)
            outputPointers[c] = out[c] + outOffset;
        process(inputPointers.get(), outputPointers.get(), count);
    }
    // Delay of the processor in samples.
    virtual int getDelay() { return 0; }
    // Forget all signal history.
    virtual void clear() {}

protected:
    int numInputs;
    int numOutputs;
    int maxBlock;
    CBuffer<T*> inputPointers;
    CBuffer<T*> outputPointers;
};

} // namespace standardLib
