#pragma once

#include "dsp/BackwardWindow.h"
#include "dsp/FrameRing.h"
#include "dsp/IirDesign.h"
#include "dsp/ParameterRamp.h"
#include "dsp/StereoCascade.h"

#include <vector>

// One crossover's zero-phase low-pass: the elliptic low-pass run backwards
// (BackwardWindow: its response reversed and cut after W samples) and then
// forwards (StereoCascade), so that the output is the input filtered with
// |H|^2 without phase shift, W samples late. One fixed filter at every
// sample, whatever the host's blocks.
//
// Moving the edge. The frequency goes to its target in a straight line in
// octaves over ParameterRamp::kGlideSeconds. At the start of every step (W / 2 frames) the
// newest design is compared with the frequency reached, and a new one fades
// in over the step: the backward halves cross-fade, the forward coefficients
// glide. The designer's discrete choices (the order, the widening of the stop
// edge) make its design jump at some frequencies; when the frequency needs
// another family than the one sounding, a second track of that family starts,
// warmed up on the recent input, and the output fades over to it in
// kFamilyFadeSeconds while both follow the frequency.
//
// Stereo interleaved frames, a mono signal in the left lane. Construction
// allocates everything; nothing else does.
class LinearPhaseIIR {
public:
    // The design every crossover asks for: ripple and attenuation of one pass
    // (dB; the output, filtered twice, has twice of each) and the stop edge
    // this far above the pass edge (Hz, before any widening).
    static constexpr double kPassRippleDb = -0.3;
    static constexpr double kStopAttenDb = -30.0;
    static constexpr int kTransitionHz = 300;
    static constexpr double kFamilyFadeSeconds = 0.15;
    // How much input a new track is warmed up with: the forward half's memory.
    static constexpr double kHistorySeconds = 0.1;

    // hz: the first pass edge; order: the largest order of a design. The
    // input history handed to startStep() holds historyBlocks() + 2 blocks of
    // `window` frames.
    LinearPhaseIIR(int sampleRate, int window, float hz, int order);

    // Audio thread: the pass edge to move to, Hz.
    void setFrequency(float hz);
    // The same at once: for a state that holds no sound.
    void jumpTo(float hz);
    // At frame j of block 0, a multiple of stepLength(), before the frames
    // from there. immediate: the state holds no sound (after a reset), so the
    // designs change without fades.
    void startStep(const FrameRing& input, int j, bool immediate);
    // Block 1 of the input is complete (block 0 is the next one).
    void startBlock(const FrameRing& input);
    // count frames of block 0 from frame j, within one step: the low part.
    void process(const FrameRing& input, int j, int count, float* low);
    void clear();

    int getTailLength() const { return window; }
    int stepLength() const { return step; }
    int historyBlocks() const { return history; }
    // The frequency the newest design was made for, Hz.
    double designedHz() const;
    // The designer of the track sounding now; its result is the newest design.
    const IirDesign& getDesigner() const;
    // True while a design or a family fades.
    bool isMoving() const;

    LinearPhaseIIR(const LinearPhaseIIR&) = delete;
    LinearPhaseIIR& operator=(const LinearPhaseIIR&) = delete;

    // Frames processed in one piece.
    static constexpr int kChunk = 128;

private:
    struct Track {
        explicit Track(int window) : windows{BackwardWindow(window), BackwardWindow(window)} {}
        IirDesign designer;
        IirFamily family;
        BackwardWindow windows[2];
        double hz[2] = {0.0, 0.0};
        int newest = 0;      // windows[newest] holds the design made last
        bool fading = false; // windows[1 - newest] fades out over this step
        StereoCascade forward;
        bool alive = false;
    };

    double targetHz() const;
    IirFamily familyFor(double hz);
    const IirCoefficients& designFor(Track& t, double hz);
    // warm: replay the input history, else start from rest.
    void startTrack(Track& t, const IirFamily& family, double hz, const FrameRing& input, int j, bool warm);
    void follow(Track& t, double hz, const FrameRing& input, int j);
    // The track's low part: into out, or as float frames when frames is given.
    void runTrack(Track& t, const float* x, int j, int count, stereo::v2d* out, float* frames);

    int sampleRate;
    int window;
    int step;
    int history;
    int maxOrder;
    float target;
    ParameterRamp octaves;
    IirDesign probe; // the family a frequency calls for
    double probedHz = 0.0;
    IirFamily probedFamily;
    Track tracks[2];
    int front = 0;       // the track sounding, or the one faded to
    double fadeIn = 1.0; // position of the family fade towards front, 0 .. 1
    double fadeStep;     // per sample
    std::vector<stereo::v2d> buffers[2];
};
