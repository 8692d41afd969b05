#pragma once

#include "dsp/CAlgoBasis.h"
#include "dsp/CLimitSamples.h"

#include <memory>

class CompSpec;

// Three-band stereo compressor: splits the signal into low, mid and high
// bands, compresses each band and sums them. The result depends on the
// sample rate and the settings only, not on the host's block sizes; maxBlock
// only sizes the pieces a long host block is cut into. Construction
// allocates everything; process() and the setters allocate nothing.
class APTrisectAlgo : public CAlgoBasis, public standardLib::CLimitSamples<float> {
public:
    // Check canBuild(sampleRate, maxBlock) first; see CAlgoBasis.
    APTrisectAlgo(int numInputs, int sampleRate, int numOutputs, int maxBlock);
    ~APTrisectAlgo() override;

    using CAlgoBasis::process;

    // The two crossovers' tails, 2 W (SplittSpecLinearPhase::windowFor), plus the
    // compressors' look-ahead (2 ms - 1 sample): 1031 samples at 44.1 kHz,
    // 1119 at 48 kHz, 2239 at 96 kHz, about 23.3 ms at any rate.
    int getLatency() override;
    void resume() override;
    // Returns every signal state to silence; parameters are kept.
    void suspend() override;
    void setBypass(bool on) override;
    void processSamples(float** in, float** out, int count) override;
    void processLimited(float** in, float** out, int count) override;

    // Setters: audio thread, values in physical units. Band 0 low, 1 mid,
    // 2 high; other band indices are ignored. Non-finite values are ignored.
    // Limits: threshold -100..0 dB, ratio 0.5..1000, attack and release
    // 0.01..60000 ms, make-up -100..+40 dB, crossovers 10 Hz..0.45 fs.
    void setBandThreshold(float db, int band);
    void setBandRatio(float ratio, int band);
    void setBandAttack(float ms, int band);
    void setBandRelease(float ms, int band);
    void setBandMakeUp(float db, int band);
    // octaves: log2 of the crossover frequency in Hz; index 1 lower, 2 upper,
    // others ignored. The crossover glides there.
    void setCrossoverLog2(float octaves, int index);
    // Solo switch: on from 0.5 up, off below; while on, the selected band is
    // sent alone to the output.
    void setSolo(float x);
    void setSelectedBand(int band);
    void setMakeUpDb(float db);
    // Audio thread, right after process(): the band's gain in dB (<= 0 while
    // compressing); 0 for an invalid band.
    float getGainReductionDb(int band);

    CompSpec& getBank() { return *bank; }

private:
    std::unique_ptr<CompSpec> bank;
    int soloSwitch = 0;
    int selectedBand = 1;
};
