#pragma once

#include "dsp/FrameRing.h"
#include "dsp/LinearPhaseIIR.h"
#include "dsp/ParameterRamp.h"

#include <memory>
#include <vector>

// Three-way (or two-way, or no) split of a stereo signal into bands that add
// up to the input (bands - 1) * W samples late. Crossover i splits what the
// one before left: its zero-phase low-pass LP_i (W samples late) is band i,
// the remainder (its input W samples back, minus LP_i) goes on. With three
// bands and D a delay of W:
//   low = D(LP1(x)), mid = LP2(r), high = D(r) - LP2(r), r = D(x) - LP1(x),
// so the unprocessed bands sum to the delayed input exactly. W depends on the
// sample rate only (about 10.7 ms), so the split is the same whatever blocks
// the host sends. Subclasses process the bands in processBands(); the mix
// with the solo and the global gain follows, both gliding to new settings.
//
// Until the first sound after a reset the state rests: digital silence there
// changes nothing and comes out as silence, so a sound gives the same output
// after any amount of silence, only later.
class SplittSpecLinearPhase {
public:
    // bands is kept within 1..3, channels within 1..2.
    SplittSpecLinearPhase(int sampleRate, int channels, int bands, int order);
    virtual ~SplittSpecLinearPhase();

    // Audio thread. Moves the boundary between band index - 1 and band index
    // (index 1 .. bands - 1, others ignored); the crossover glides there.
    void setCrossover(float hz, int index);
    // Audio thread. Returns the linear gain aimed at.
    float setGlobalGainDb(float db);
    // Audio thread. A band index outside 0 .. bands - 1 mixes all bands.
    void setSoloBand(int band);
    // Samples from input to output: (bands - 1) * W.
    int getLatency() const { return (bands - 1) * window; }
    virtual void reset();
    // Audio thread: one host block of any length; in and out may be the same arrays.
    void entry(float** in, float** out, int count);

    double getBandLow(int band) const { return bandEdges[band].low; }
    double getBandHigh(int band) const { return bandEdges[band].high; }
    int getBands() const { return bands; }
    LinearPhaseIIR& crossover(int i) { return *crossovers[i]; }

    // W for a sample rate: 512 samples at 48 kHz, the same time at any rate
    // (a multiple of 4, so that the crossovers' steps, W / 2, are even).
    static int windowFor(int sampleRate);

    // Crossover frequencies are kept within kMinCrossoverHz and
    // kMaxCrossover times the sample rate.
    static constexpr float kMinCrossoverHz = 10.0f;
    static constexpr float kMaxCrossover = 0.45f;
    // The solo's cross-fade.
    static constexpr double kSoloSeconds = 0.005;
    // Input samples beyond this magnitude are held at it; not-a-number is silence.
    static constexpr float kMaxInput = 1.0e6f;

protected:
    // Each band: count interleaved stereo frames, processed in place.
    virtual void processBands(float** bandFrames, int count);
    // True while the state rests after a reset (see above): settings may jump.
    bool isResting() const { return resting; }

    int sampleRate;
    int channels;
    int bands;

private:
    struct Edges {
        double low;
        double high;
    };

    void chunk(float** in, float** out, int offset, int count);
    void mix(float* frames, int count);

    int window;
    std::vector<Edges> bandEdges;
    std::vector<std::unique_ptr<LinearPhaseIIR>> crossovers;
    // Per crossover its input in blocks of W: the host's signal, then each
    // remainder; and the low band's own W frames back when a band below the
    // top two waits for the second crossover.
    std::vector<FrameRing> inputs;
    FrameRing lowDelay;
    int position = 0; // frame of block 0 next
    bool resting = true;
    bool fresh = true;                           // the first step after resting: designs start without fades
    std::vector<std::vector<float>> bandBuffers; // bands x kChunk stereo frames
    std::vector<float*> bandPointers;
    std::vector<float> mixed; // kChunk stereo frames
    std::vector<ParameterRamp> bandWeights;
    ParameterRamp globalGain;
    int soloBand = -1;
};
