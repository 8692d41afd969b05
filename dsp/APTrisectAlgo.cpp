#include "dsp/APTrisectAlgo.h"

#include "dsp/CBypass.h"
#include "dsp/CompSpec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

APTrisectAlgo::APTrisectAlgo(int inputs, int rate, int outputs, int block)
    : CAlgoBasis(inputs, rate, outputs, block), standardLib::CLimitSamples<float>(CAlgoBasis::numInputs,
                                                                                  CAlgoBasis::maxBlock,
                                                                                  CAlgoBasis::numOutputs)
{
    soloSwitch = 0;
    selectedBand = 1;
    silenceDetection = true;
    bypassEnabled = true;
    const int channels = std::min({CAlgoBasis::numInputs, CAlgoBasis::numOutputs, 2});
    bank = std::make_unique<CompSpec>(sampleRate, channels, 3, kMaxIirOrder);
    // The bypass line must be able to hold the whole latency, which is longer
    // than its one second for long blocks at low sample rates. Until the first
    // resume it still delays by one second.
    if (getLatency() > sampleRate) {
        bypass = std::make_unique<standardLib::CBypass<float>>(
            std::min(CAlgoBasis::numInputs, CAlgoBasis::numOutputs), getLatency(), CAlgoBasis::maxBlock);
        bypass->setDelay(sampleRate);
    }
}

APTrisectAlgo::~APTrisectAlgo() = default;

int APTrisectAlgo::getLatency() { return bank->getLatency(); }

void APTrisectAlgo::resume()
{
    silenceLimit = std::max(silenceLimit, getLatency());
    if (bypassEnabled)
        bypass->setDelay(getLatency());
}

void APTrisectAlgo::suspend() { bank->reset(); }

void APTrisectAlgo::setBypass(bool on) { CAlgoBasis::setBypass(on); }

void APTrisectAlgo::processSamples(float** in, float** out, int count)
{
    standardLib::CLimitSamples<float>::process(in, out, count);
}

void APTrisectAlgo::processLimited(float** in, float** out, int count)
{
    bank->entry(in, out, count);
    // Outputs the bank does not produce (more outputs than inputs) stay silent.
    const int produced = std::min({CAlgoBasis::numInputs, CAlgoBasis::numOutputs, 2});
    for (int c = produced; c < CAlgoBasis::numOutputs; ++c)
        std::memset(out[c], 0, sizeof(float) * count);
}

void APTrisectAlgo::setBandThreshold(float db, int band) { bank->setThreshold(db, band); }
void APTrisectAlgo::setBandRatio(float ratio, int band) { bank->setRatio(ratio, band); }
void APTrisectAlgo::setBandAttack(float ms, int band) { bank->setAttack(ms, band); }
void APTrisectAlgo::setBandRelease(float ms, int band) { bank->setRelease(ms, band); }
void APTrisectAlgo::setBandMakeUp(float db, int band) { bank->setMakeUp(db, band); }

void APTrisectAlgo::setCrossoverLog2(float octaves, int index)
{
    if (!std::isfinite(octaves))
        return;
    // 2^x stays finite; the bank keeps the frequency inside the audio band.
    bank->setCrossover(std::exp2(std::clamp(octaves, 0.0f, 30.0f)), index);
}

void APTrisectAlgo::setSolo(float x)
{
    if (std::isnan(x))
        return;
    // One reading for both: a switch that is off here never solos a band later.
    soloSwitch = x >= 0.5f ? 1 : 0;
    bank->setSoloBand(soloSwitch != 0 ? selectedBand : -1);
}

void APTrisectAlgo::setSelectedBand(int band)
{
    selectedBand = band;
    if (soloSwitch != 0)
        bank->setSoloBand(band);
}

void APTrisectAlgo::setMakeUpDb(float db)
{
    if (std::isfinite(db))
        bank->setGlobalGainDb(std::clamp(db, Compress::kMinGainDb, Compress::kMaxGainDb));
}

float APTrisectAlgo::getGainReductionDb(int band) { return bank->readGainReductionDb(band); }
