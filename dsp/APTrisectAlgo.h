#pragma once

#include "dsp/CAlgoBasis.h"

class CompSpec;

// Three-band compressor: re-blocks the host's blocks to maxBlock, splits them
// into low, mid and high bands, compresses each band and sums them.
// Construction allocates everything; process() and the setters allocate
// nothing, except a crossover redesign (setCrossoverLog2).
class APTrisectAlgo : public CAlgoBasis {
public:
    // Build only when canBuild(sampleRate, maxBlock) holds.
    APTrisectAlgo(int numInputs, int sampleRate, int numOutputs, int maxBlock);
    ~APTrisectAlgo() override;

    // Samples between an input sample and its processed output.
    int getLatency() override;
    void resume() override;
    void suspend() override;
    void setBypass(bool on) override;
    void processSamples(float** in, float** out, int count) override;

    // Setters: audio thread, values in physical units. Band 0 low, 1 mid, 2 high;
    // other band indices are ignored.
    void setBandThreshold(float db, int band);
    void setBandRatio(float ratio, int band);
    void setBandAttack(float ms, int band);
    void setBandRelease(float ms, int band);
    void setBandMakeUp(float db, int band);
    // octaves: log2 of the crossover frequency in Hz; index 1 lower, 2 upper.
    void setCrossoverLog2(float octaves, int index);
    void setSolo(float x);
    void setSelectedBand(int band);
    void setMakeUpDb(float db);
    // Audio thread, right after process(): the band's gain reduction in dB (<= 0).
    float getGainReductionDb(int band);

private:
    CompSpec* bank = nullptr;
    int soloSwitch = 0;
    int selectedBand = 1;
};
