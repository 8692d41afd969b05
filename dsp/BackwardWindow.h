#pragma once

#include "dsp/IirDesign.h"
#include "dsp/StereoCascade.h"
#include "dsp/StereoVector.h"

#include <vector>

// The backward half of a zero-phase low-pass for one design: the design's
// impulse response h reversed in time and cut after W samples, applied as one
// fixed filter at every sample, whatever the block boundaries:
//   out[n] = sum over k < W of h[k] x[n - W + k]   (W samples late).
// The input arrives in blocks of W stereo frames. The window of an output in
// the current block covers the end of the previous block and the start of
// this one: the first part is h run backwards over the previous block from
// rest, once that block is complete; the second a prefix sum over this block
// so far in a state space of the design (h[k] = c A^(k-1) b for k >= 1, the
// powers of A tabulated per design). Double precision throughout, and stable:
// nothing runs against the filter's decay. Construction allocates; a new
// design and processing do not.
class BackwardWindow {
public:
    static constexpr int kStates = 2 * kMaxIirSections;

    explicit BackwardWindow(int window);

    // The prefix and the previous block's part keep their values; call
    // clear(), startBlock() and catchUp() for a design that starts now.
    void setDesign(const IirCoefficients& design);
    void clear();
    // The block before the current one is complete (W frames): its part of
    // the windows to come, and an empty prefix. With from, only the windows
    // of frames from there on: for a design that starts at that frame.
    void startBlock(const float* finishedBlock, int from = 0);
    // A design that starts at frame j of the current block: the prefix over
    // the block's first j frames.
    void catchUp(const float* block, int j);
    // Frames j0 .. j0 + count - 1 of the current block, x pointing at frame j0:
    // out[i] = y[i].
    void process(const float* x, int j0, int count, stereo::v2d* out);
    // The same added in with a weight moving linearly: out[i] += (w0 + i * dw) y[i].
    void processWeighted(const float* x, int j0, int count, double w0, double dw, stereo::v2d* out);

    int window() const { return w; }
    const StereoCascade::Coefficients& coefficients() const { return coefs; }

private:
    void clearPrefix();
    template <bool Weighted>
    void run(const float* x, int j0, int count, double w0, double dw, stereo::v2d* out);

    int w;
    int states = 0; // two per section
    StereoCascade::Coefficients coefs;
    // Frame j: A^j b, then c A^(W-1-j), states in pairs: `states` pairs a frame.
    std::vector<stereo::v2d> tables;
    std::vector<stereo::v2d> suffix; // W: the previous block's part of each window
    // Per channel, the sum over the current block's frames i so far of
    // A^i b x[i]: states in pairs, two to a register.
    stereo::v2d prefix[2][kStates / 2] = {};
};
