#pragma once

#include "dsp/CollectSamples.h"
#include "dsp/LinearPhaseIIR.h"

#include <memory>
#include <vector>

// Three-way (or two-way, or no) split of a stereo signal into bands that add
// up to the input delayed by (bands - 1) * M samples: each crossover's low
// part is a zero-phase low-pass, the part above it the delayed input minus
// that low part. Works on blocks of N samples (M = N / 2) collected from host
// blocks of any length; subclasses process the bands in processBands().
class SplittSpecLinearPhase : public CollectSamples {
public:
    // bands is kept within 1..3, channels within 1..2.
    SplittSpecLinearPhase(int sampleRate, int channels, int N, int bands, int order);
    ~SplittSpecLinearPhase() override;

    // Audio thread. Moves the boundary between band index - 1 and band index
    // (index 1 .. bands - 1, others ignored). Redesigns that crossover in
    // place; filter states are kept.
    void setCrossover(float hz, int index);
    // Audio thread. Returns the linear gain.
    float setGlobalGainDb(float db);
    // Audio thread. A band index outside 0 .. bands - 1 mixes all bands.
    void setSoloBand(int band);
    // Samples from input to output: N + (bands - 1) * M.
    int getLatency();
    void reset() override;

    double getBandLow(int band) const { return bandEdges[band].low; }
    double getBandHigh(int band) const { return bandEdges[band].high; }
    int getBands() const { return bands; }
    LinearPhaseIIR& crossover(int i) { return *crossovers[i]; }

    // Crossover frequencies are kept within kMinCrossoverHz and
    // kMaxCrossover times the sample rate.
    static constexpr float kMinCrossoverHz = 10.0f;
    static constexpr float kMaxCrossover = 0.45f;

protected:
    void processCollected(float* inFrames, float* outFrames) override;
    // Each band: N interleaved stereo frames, processed in place.
    virtual void processBands(float** bandFrames);

    struct Edges {
        double low;
        double high;
    };

    int sampleRate;
    int channels;
    int bands;
    int order;
    int soloBand = -1;
    bool soloActive = false;
    std::vector<Edges> bandEdges;
    std::vector<std::vector<float>> bandBuffers; // bands x N stereo frames
    std::vector<float*> bandPointers;
    std::vector<std::unique_ptr<LinearPhaseIIR>> crossovers;
    std::vector<float> scratch;                      // N stereo frames: remainder between crossovers
    std::vector<std::vector<float>> remainderDelays; // per crossover: M frames of its input
    std::vector<std::vector<float>> alignDelays;     // per band below the top two: its pending tail
    float globalGain = 1.0f;
};
