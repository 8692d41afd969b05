/*
 * Low-passes stereo frames on one track, or on two while one design family fades into another.
 * startStep() advances the frequency ramp, picks the family and lets the living tracks follow;
 * process() then renders the frames of that step in chunks and mixes the tracks. startBlock() has
 * to come between the last frame of one block and the first step of the next. Both tracks render
 * through the shared scratch buffers, and front tells which track is heard or being faded to.
 */
#include "dsp/LinearPhaseIIR.h"

#include <algorithm>
#include <cmath>

using stereo::v2d;

namespace {

// The family fade's weight at position u: smooth at both ends.
inline double smoothStep(double u) { return u * u * (3.0 - 2.0 * u); }

} // namespace

// The later initialisers read sampleRate, window and step, so those members have to stay declared
// first. At 48000 Hz with a window of 1024, history is ceil(4800 / 1024) = 5 blocks and the ramp
// takes 2400 samples.
LinearPhaseIIR::LinearPhaseIIR(int rate, int w, float hz, int order)
    : sampleRate(std::max(rate, 1)), window(std::max(w, 4)), step(window / 2),
      history(static_cast<int>(std::ceil(kHistorySeconds * sampleRate / window))),
      maxOrder(std::clamp(order, 1, kMaxIirOrder)), target(hz),
      octaves(std::max(1, static_cast<int>(ParameterRamp::kGlideSeconds * sampleRate)),
              std::log2(std::max(hz, 1.0f))),
      tracks{Track(window), Track(window)}, fadeStep(1.0 / std::max(1.0, kFamilyFadeSeconds * sampleRate))
{
    for (auto& b : buffers)
        b.assign(kChunk, v2d{0.0, 0.0});
    const double first = targetHz();
    Track& t = tracks[0];
    t.alive = true;
    t.family = familyFor(first);
    t.hz[0] = first;
    const IirCoefficients& d = designFor(t, first);
    t.windows[0].setDesign(d);
    t.forward.setDesign(d);
    clear();
}

double LinearPhaseIIR::targetHz() const
{
    // While moving, the point reached, as it is: whole hertz would make the
    // steps uneven. At rest the target in whole hertz, as a design is made
    // for a setting.
    if (octaves.moving())
        return std::exp2(octaves.value());
    return std::max(1.0, std::trunc(static_cast<double>(target)));
}

// Remembers the last answer by frequency alone, which is enough because the other arguments never
// change after construction. probedHz starts at 0, a value targetHz() does not return.
IirFamily LinearPhaseIIR::familyFor(double hz)
{
    if (hz != probedHz) {
        probedFamily =
            probe.familyOf(sampleRate, kPassRippleDb, kStopAttenDb, hz, hz + kTransitionHz, maxOrder);
        probedHz = hz;
    }
    return probedFamily;
}

// Uses the family the track was started with, not the one hz would choose, so a track can follow
// the frequency without a jump. The returned reference points into the track's designer and is
// overwritten by its next design.
const IirCoefficients& LinearPhaseIIR::designFor(Track& t, double hz)
{
    return t.designer.designInFamily(sampleRate, kPassRippleDb, kStopAttenDb, hz, hz + kTransitionHz,
                                     t.family);
}

void LinearPhaseIIR::setFrequency(float hz)
{
    // Rejected values leave the old target in place; the limit of 1 Hz also keeps the logarithm
    // finite and at least 0.
    if (!std::isfinite(hz) || hz < 1.0f)
        return;
    target = hz;
    octaves.setTarget(std::log2(hz));
}

void LinearPhaseIIR::jumpTo(float hz)
{
    if (!std::isfinite(hz) || hz < 1.0f)
        return;
    target = hz;
    octaves.snap(std::log2(hz));
}

// Designs, the frequency ramp and the choice of front survive. The other track is dropped and the
// fade marked complete, so the front track plays alone.
void LinearPhaseIIR::clear()
{
    for (Track& t : tracks) {
        for (BackwardWindow& b : t.windows)
            b.clear();
        t.forward.clear();
        t.fading = false;
    }
    tracks[1 - front].alive = false;
    fadeIn = 1.0;
}

double LinearPhaseIIR::designedHz() const
{
    const Track& t = tracks[front];
    return t.hz[t.newest];
}

const IirDesign& LinearPhaseIIR::getDesigner() const { return tracks[front].designer; }

bool LinearPhaseIIR::isMoving() const
{
    return octaves.moving() || fadeIn < 1.0 || tracks[0].fading || tracks[1].fading;
}

void LinearPhaseIIR::startTrack(Track& t, const IirFamily& family, double hz, const FrameRing& input, int j,
                                bool warm)
{
    t.alive = true;
    t.family = family;
    t.fading = false;
    t.hz[t.newest] = hz;
    const IirCoefficients& d = designFor(t, hz);
    BackwardWindow& b = t.windows[t.newest];
    b.setDesign(d);
    t.forward.setDesign(d);
    t.forward.clear();
    if (!warm) {
        b.startBlock(input.block(1), j);
        b.catchUp(input.block(0), j);
        return;
    }
    // Warm up on the recent input, as if this track had been sounding: the
    // backward half needs the block before the oldest one, the forward half
    // everything since.
    const int oldest = std::min(history, input.blocks() - 2);
    // Priming reads one block beyond the oldest replayed one, hence the limit of blocks() - 2.
    // With a history of 5 and 7 blocks in the ring, it primes on block 6, then replays blocks 5 to
    // 1 and the first j frames of block 0.
    b.startBlock(input.block(oldest + 1));
    v2d* scratch = buffers[0].data();
    auto replay = [&](const float* block, int frames) {
        for (int pos = 0; pos < frames; pos += kChunk) {
            const int n = std::min(kChunk, frames - pos);
            b.process(block + 2 * pos, pos, n, scratch);
            t.forward.process(scratch, n);
        }
    };
    // Keeps the order of live running: a block is processed in full, then handed to startBlock()
    // before the next newer one.
    for (int ago = oldest; ago >= 1; --ago) {
        replay(input.block(ago), window);
        b.startBlock(input.block(ago));
    }
    replay(input.block(0), j);
}

void LinearPhaseIIR::follow(Track& t, double hz, const FrameRing& input, int j)
{
    if (t.hz[t.newest] == hz)
        return;
    // The spare window may be overwritten because startStep() has already ended the fade that used
    // it.
    const int next = 1 - t.newest;
    const IirCoefficients& d = designFor(t, hz);
    BackwardWindow& b = t.windows[next];
    b.setDesign(d);
    b.startBlock(input.block(1), j);
    b.catchUp(input.block(0), j);
    t.forward.glideTo(d, step);
    t.hz[next] = hz;
    t.newest = next;
    t.fading = true;
}

void LinearPhaseIIR::startStep(const FrameRing& input, int j, bool immediate)
{
    if (immediate) {
        octaves.snap();
        const double hz = targetHz();
        front = 0;
        fadeIn = 1.0;
        tracks[1].alive = false;
        Track& t = tracks[0];
        t.newest = 0;
        startTrack(t, familyFor(hz), hz, input, j, false);
        return;
    }

    // Advancing before reading the frequency makes the new design the one for the end of this
    // step, where its fade weight reaches 1.
    octaves.advance(step);
    const double hz = targetHz();
    for (Track& t : tracks)
        t.fading = false; // the last step's design fade is over

    const IirFamily wanted = familyFor(hz);
    Track& sounding = tracks[front];
    Track& other = tracks[1 - front];
    if (!(sounding.family == wanted)) {
        if (other.alive && other.family == wanted) {
            // Back to the track still fading out.
            front = 1 - front;
            // smoothStep(1 - u) equals 1 - smoothStep(u), so swapping the roles leaves both
            // weights unchanged. At 0.3 the old front weighs 0.216; afterwards it weighs 1 -
            // smoothStep(0.7) = 1 - 0.784, the same.
            fadeIn = 1.0 - fadeIn;
        } else if (!other.alive) {
            startTrack(other, wanted, hz, input, j, true);
            front = 1 - front;
            fadeIn = 0.0;
        }
        // Otherwise the fade under way ends first.
    }
    // A track started just above already holds hz, so follow() returns at once for it; the one
    // fading out keeps moving too.
    for (Track& t : tracks)
        if (t.alive)
            follow(t, hz, input, j);
}

// Only the newest window is primed. The other is out of use once the fade ends, and follow() sets
// it up afresh before it sounds again.
void LinearPhaseIIR::startBlock(const FrameRing& input)
{
    // A block ends where a step ends, and with it any design fade.
    for (Track& t : tracks) {
        t.fading = false;
        if (t.alive)
            t.windows[t.newest].startBlock(input.block(1));
    }
}

void LinearPhaseIIR::runTrack(Track& t, const float* x, int j, int count, v2d* out, float* frames)
{
    BackwardWindow& newest = t.windows[t.newest];
    if (t.fading) {
        // Over the step the new design's weight rises from 1 / step to 1.
        const double rise = 1.0 / step;
        // The weight comes from the position in the step, so cutting a step into chunks does not
        // change it: with a step of 512, a chunk at j = 640 starts at 129 / 512.
        const double at = (j % step + 1) * rise;
        std::fill(out, out + count, v2d{0.0, 0.0});
        t.windows[1 - t.newest].processWeighted(x, j, count, 1.0 - at, -rise, out);
        newest.processWeighted(x, j, count, at, rise, out);
    } else {
        newest.process(x, j, count, out);
    }
    t.forward.process(out, count, frames);
}

void LinearPhaseIIR::process(const FrameRing& input, int j, int count, float* low)
{
    const float* x = input.block(0) + 2 * j;
    for (int done = 0; done < count;) {
        const int n = std::min(kChunk, count - done);
        const float* xs = x + 2 * done;
        const int js = j + done;
        Track& a = tracks[front];
        Track& b = tracks[1 - front];
        v2d* ya = buffers[0].data();
        float* o = low + 2 * done;
        if (!b.alive) {
            runTrack(a, xs, js, n, ya, o);
        } else {
            v2d* yb = buffers[1].data();
            runTrack(a, xs, js, n, ya, nullptr);
            runTrack(b, xs, js, n, yb, nullptr);
            double u = fadeIn;
            for (int i = 0; i < n; ++i) {
                // u moves before it is used and stops at 1. If the fade ends inside a chunk, the
                // remaining frames take the front track alone and the other is retired after the
                // chunk.
                u = std::min(1.0, u + fadeStep);
                const double s = smoothStep(u);
                stereo::store(o + 2 * i,
                              stereo::narrow(stereo::splat(s) * ya[i] + stereo::splat(1.0 - s) * yb[i]));
            }
            fadeIn = u;
            if (fadeIn >= 1.0)
                b.alive = false;
        }
        done += n;
    }
}
