#include "dsp/APTrisectAlgo.h"

#include <cstring>

APTrisectAlgo::APTrisectAlgo(int numInputs, int sampleRate, int numOutputs, int maxBlock)
    : CAlgoBasis(numInputs, sampleRate, numOutputs, maxBlock)
{
}

APTrisectAlgo::~APTrisectAlgo() = default;

int APTrisectAlgo::getLatency() { return 0; }
void APTrisectAlgo::resume() { CAlgoBasis::resume(); }
void APTrisectAlgo::suspend() {}
void APTrisectAlgo::setBypass(bool on) { CAlgoBasis::setBypass(on); }

void APTrisectAlgo::processSamples(float** in, float** out, int count)
{
    for (int c = 0; c < numOutputs; ++c)
        std::memcpy(out[c], in[c < numInputs ? c : numInputs - 1], sizeof(float) * count);
}

void APTrisectAlgo::setBandThreshold(float, int) {}
void APTrisectAlgo::setBandRatio(float, int) {}
void APTrisectAlgo::setBandAttack(float, int) {}
void APTrisectAlgo::setBandRelease(float, int) {}
void APTrisectAlgo::setBandMakeUp(float, int) {}
void APTrisectAlgo::setCrossoverLog2(float, int) {}
void APTrisectAlgo::setSolo(float x) { soloSwitch = static_cast<int>(x); }
void APTrisectAlgo::setSelectedBand(int band) { selectedBand = band; }
void APTrisectAlgo::setMakeUpDb(float) {}
float APTrisectAlgo::getGainReductionDb(int) { return 0.0f; }
