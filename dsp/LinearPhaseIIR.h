#pragma once

#include "dsp/IirDesign.h"
#include "dsp/IirFilter.h"
#include "dsp/StereoVector.h"

#include <memory>
#include <vector>

// Zero-phase low-pass on blocks of N samples: the elliptic low-pass runs
// backwards over each block (its response cut after M samples and carried
// into the previous block) and forwards over the result. The output is the
// input filtered with |H|^2 and delayed by exactly M samples.
// One or two channels. Buffers are allocated at construction.
// The stereo path (splitFrames) keeps the filter state in its own two-lane
// copy between blocks; every other user of the state (process, redesign,
// the filter accessors) writes it back to the filters first.
class LinearPhaseIIR {
public:
    // M == -1 means trunc(N / 2); M is kept within 0..N.
    LinearPhaseIIR(int channels, int sampleRate, int N, int M, float hz, int order);
    virtual ~LinearPhaseIIR();
    // One block of N samples per channel, non-interleaved; in and out distinct.
    virtual void process(float** in, float** out);
    virtual void clear();

    // New design for a pass edge in Hz; filter states are kept. Allocates
    // nothing.
    void redesign(int hz);

    // The same filter on one block of N interleaved stereo frames x, fused with
    // the delays around it:
    //   low[j + lowDelay] = lowpass(x)[j], the last lowDelay frames go to lowTail
    //   and low[0 .. lowDelay) comes from lowTail first;
    //   rest[j] = x[j - M] - lowpass(x)[j], with restTail (M frames) holding the
    //   previous block's last M frames of x.
    // Bit-identical to process() followed by the two delays. With one channel
    // the right lane of x is zero.
    void splitFrames(const float* x, float* low, float* lowTail, int lowDelay, float* rest, float* restTail);

    // Lets tests compare the SSE2 encoding of the stereo path with the AVX
    // one (used when the CPU has it); both give identical results.
    static void useAvx(bool on);

    // The design every crossover asks for: ripple and attenuation of one
    // pass (dB; the output, filtered twice, has twice of each) and the stop
    // edge this far above the pass edge (Hz, before any widening).
    static constexpr double kPassRippleDb = -0.3;
    static constexpr double kStopAttenDb = -30.0;
    static constexpr int kTransitionHz = 300;

    int getTailLength() const { return tailLength; }
    const IirDesign& getDesigner() const { return *designer; }
    // The filters with the current state; valid until the next splitFrames.
    IirFilter& backwardFilter(int c);
    IirFilter& forwardFilter(int c);
    // True when every filter state is finite.
    bool isFinite() const;

    LinearPhaseIIR(const LinearPhaseIIR&) = delete;
    LinearPhaseIIR& operator=(const LinearPhaseIIR&) = delete;

private:
    // One filter of both channels, left lane and right lane: the left
    // channel's coefficients (every channel has the same) and the state of
    // each channel, per section; with one channel the right lane stays zero.
    struct StereoCascade {
        struct State {
            stereo::D2 x1[kMaxIirSections], x2[kMaxIirSections], y1[kMaxIirSections], y2[kMaxIirSections];
        };
        stereo::F2 gain;
        stereo::D2 b1[kMaxIirSections], b2[kMaxIirSections], a1[kMaxIirSections], a2[kMaxIirSections];
        State state;
    };

    template <int S>
    void splitWith(const float* x, float* low, float* lowTail, int lowDelay, float* rest, float* restTail);
    // The filters' coefficients and state into the lanes.
    void loadLanes();
    // The lanes' state back into the filters, when the lanes hold it.
    void settleFilters();

    int channels;
    int order;
    int tailLength;  // M
    int blockLength; // N
    int sampleRate;
    std::vector<float> reversedIn;  // N + M, one channel at a time (process)
    std::vector<float> backwardOut; // N + M
    std::vector<float> frames;      // N stereo frames in forward time order
    std::vector<float> tailSave;    // M stereo frames, first backward outputs of the last block
    std::vector<float> tailNext;    // M stereo frames
    std::unique_ptr<IirDesign> designer;
    std::unique_ptr<IirFilter> backwardFilters[2];
    std::unique_ptr<IirFilter> forwardFilters[2];
    StereoCascade backwardLanes{};
    StereoCascade forwardLanes{};
    bool lanesCurrent = false; // the lanes hold the state; the filters' copy is stale
};
