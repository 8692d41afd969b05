#pragma once

#include "dsp/CProcessSamplesBasis.h"

namespace standardLib {

// Cuts any block into chunks of at most maxBlock samples for processLimited().
template <class T>
class CLimitSamples : public CProcessSamplesBasis<T> {
public:
    CLimitSamples(int inputs, int block, int outputs)
        : CProcessSamplesBasis<T>(inputs, outputs, block), chunkIn(inputs), chunkOut(outputs)
    {}

    void process(T** in, T** out, int count) override
    {
        const int block = this->maxBlock;
        if (block <= 0 || count <= 0)
            return;
        if (count <= block) {
            processLimited(in, out, count);
            return;
        }
        for (int start = 0; start < count; start += block) {
            for (int c = 0; c < this->numInputs; ++c)
                chunkIn[c] = in[c] + start;
            for (int c = 0; c < this->numOutputs; ++c)
                chunkOut[c] = out[c] + start;
            const int n = count - start < block ? count - start : block;
            processLimited(chunkIn.get(), chunkOut.get(), n);
        }
    }
    // The concrete work; count <= maxBlock.
    virtual void processLimited(T** in, T** out, int count) {}

private:
    CBuffer<T*> chunkIn;
    CBuffer<T*> chunkOut;
};

} // namespace standardLib
