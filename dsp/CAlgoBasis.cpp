#include "dsp/CAlgoBasis.h"

#include <cstring>

CAlgoBasis::CAlgoBasis(int numInputs_, int sampleRate_, int numOutputs_, int maxBlock_)
    : sampleRate(sampleRate_), silenceLimit(sampleRate_ / 10), numInputs(numInputs_),
      numOutputs(numOutputs_ > 0 ? numOutputs_ : numInputs_), maxBlock(maxBlock_)
{
    workBuffers = new float*[numOutputs];
    for (int c = 0; c < numOutputs; ++c)
        workBuffers[c] = new float[maxBlock]();
}

CAlgoBasis::~CAlgoBasis()
{
    for (int c = 0; c < numOutputs; ++c)
        delete[] workBuffers[c];
    delete[] workBuffers;
}

bool CAlgoBasis::canBuild(int rate, int block)
{
    return rate >= kMinSampleRate && rate <= kMaxSampleRate && block >= 1 && block <= kMaxBlock;
}

void CAlgoBasis::resume() {}

void CAlgoBasis::setBypass(bool on) { bypassValue = on; }

void CAlgoBasis::process(float** in, float** out, int count, bool accumulate)
{
    processSamples(in, workBuffers, count);
    for (int c = 0; c < numOutputs; ++c) {
        if (accumulate)
            for (int i = 0; i < count; ++i) out[c][i] += workBuffers[c][i];
        else
            std::memcpy(out[c], workBuffers[c], sizeof(float) * count);
    }
}
