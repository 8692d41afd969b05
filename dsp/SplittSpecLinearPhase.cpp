/*
 * Turns host blocks of any length into band signals and mixes them back. entry() passes leading
 * silence through untouched, then cuts the block into chunks that end at step and block
 * boundaries. chunk() cleans and interleaves the input, runs it down the chain of crossovers,
 * lines the bands up in time, and hands them to processBands() and mix(). One write index,
 * position, serves all the rings, so they advance together and only when it reaches the window
 * length. Setters jump while the state rests and glide once sound has started.
 */
#include "dsp/SplittSpecLinearPhase.h"

#include "dsp/StereoVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kChunk = LinearPhaseIIR::kChunk;

// A host sample as the split takes it: not-a-number is silence, the rest is
// held within kMaxInput.
inline float clean(float x)
{
    constexpr float m = SplittSpecLinearPhase::kMaxInput;
    // Infinities fail the first test and end at plus or minus m. Not-a-number fails all three
    // comparisons and so falls through to 0.
    return std::fabs(x) <= m ? x : (x > 0.0f ? m : (x < 0.0f ? -m : 0.0f));
}

// Truncates but never returns 0, so a ramp has at least one sample: 0.005 s at 44100 Hz is 220.5,
// giving 220.
int samples(double seconds, int rate) { return std::max(1, static_cast<int>(seconds * rate)); }

} // namespace

int SplittSpecLinearPhase::windowFor(int rate)
{
    // Rounding happens before the multiplication by 4, which keeps the result a multiple of 4:
    // 44100 Hz gives 117.6, rounded to 118, so 472 samples. The lower bound of 1 keeps very low
    // rates from yielding an empty window.
    return 4 * std::max(1, static_cast<int>(std::lround(rate * 128.0 / 48000.0)));
}

SplittSpecLinearPhase::SplittSpecLinearPhase(int rate, int numChannels, int numBands, int order)
    : sampleRate(std::max(rate, 1)), channels(std::clamp(numChannels, 1, 2)),
      bands(std::clamp(numBands, 1, 3)), window(windowFor(sampleRate)), lowDelay(window, 2),
      globalGain(samples(ParameterRamp::kGlideSeconds, sampleRate), 1.0)
{
    bandEdges.resize(bands);
    bandEdges[0].low = 20.0;
    const float lowLog = std::log2(20.0f);
    const float spanLog = std::log2(static_cast<float>(sampleRate) / 40.0f);
    // Spaces the starting edges evenly in octaves from 20 Hz to half the sample rate. At 48000 Hz
    // with three bands the ratio 1200 is cut into three factors of about 10.63, so the edges fall
    // near 213 Hz and 2259 Hz.
    for (int i = 1; i < bands; ++i) {
        const double f = std::pow(2.0, static_cast<double>(lowLog + spanLog * i / bands));
        bandEdges[i - 1].high = f;
        bandEdges[i].low = f;
    }
    bandEdges[bands - 1].high = sampleRate * 0.5;

    for (int i = 0; i + 1 < bands; ++i)
        crossovers.push_back(std::make_unique<LinearPhaseIIR>(sampleRate, window,
                                                              static_cast<float>(bandEdges[i].high), order));
    // Block 0 being filled, block 1 before it, and the history a new crossover track warms up on.
    const int history = crossovers.empty() ? 0 : crossovers[0]->historyBlocks();
    // One ring is needed even without a crossover, because chunk() writes the host's signal into
    // inputs[0] in every case.
    inputs.assign(std::max<std::size_t>(crossovers.size(), 1), FrameRing(window, history + 2));

    bandBuffers.assign(bands, std::vector<float>(2 * kChunk, 0.0f));
    // These pointers stay valid only while bandBuffers and its vectors are not resized.
    for (auto& b : bandBuffers)
        bandPointers.push_back(b.data());
    mixed.assign(2 * kChunk, 0.0f);
    bandWeights.assign(bands, ParameterRamp(samples(kSoloSeconds, sampleRate), 1.0));
    reset();
}

SplittSpecLinearPhase::~SplittSpecLinearPhase() = default;

void SplittSpecLinearPhase::setCrossover(float hz, int index)
{
    if (index <= 0 || index >= bands || !std::isfinite(hz))
        return;
    // At these two rates the upper crossover gets a tighter limit than the general clamp below: at
    // 32000 Hz it stops at 12800 Hz, where 0.45 times the rate would allow 14400 Hz.
    if (index == 2) {
        if (sampleRate == 32000 && hz > 12800.0f)
            hz = 12800.0f;
        else if (sampleRate == 22050 && hz > 8750.0f)
            hz = 8750.0f;
    }
    hz = std::clamp(hz, kMinCrossoverHz, kMaxCrossover * static_cast<float>(sampleRate));
    // Both neighbours take the limited value at once, so getBandLow() and getBandHigh() report
    // where a glide is heading, not where it is.
    bandEdges[index - 1].high = hz;
    bandEdges[index].low = hz;
    if (resting)
        crossovers[index - 1]->jumpTo(hz);
    else
        crossovers[index - 1]->setFrequency(hz);
}

float SplittSpecLinearPhase::setGlobalGainDb(float db)
{
    // A value that is not finite leaves the gain as it was, and the return value is then the
    // earlier target.
    if (std::isfinite(db)) {
        const double gain = std::pow(10.0, db * 0.05);
        if (resting)
            globalGain.snap(gain);
        else
            globalGain.setTarget(gain);
    }
    return static_cast<float>(globalGain.target());
}

void SplittSpecLinearPhase::setSoloBand(int band)
{
    soloBand = band >= 0 && band < bands ? band : -1;
    for (int b = 0; b < bands; ++b) {
        // Weights end at exactly 1 or 0, which lets mix() read the soloed band alone once the fade
        // is over.
        const double w = soloBand < 0 || soloBand == b ? 1.0 : 0.0;
        if (resting)
            bandWeights[b].snap(w);
        else
            bandWeights[b].setTarget(w);
    }
}

void SplittSpecLinearPhase::reset()
{
    for (FrameRing& r : inputs)
        r.clear();
    lowDelay.clear();
    position = 0;
    for (auto& x : crossovers)
        x->clear();
    globalGain.snap();
    for (auto& w : bandWeights)
        w.snap();
    // The band edges and the solo choice survive a reset; only signal history and progress are
    // dropped.
    resting = true;
    fresh = true;
}

void SplittSpecLinearPhase::processBands(float**, int) {}

void SplittSpecLinearPhase::entry(float** in, float** out, int count)
{
    if (count <= 0)
        return;
    int done = 0;
    if (resting) {
        // Digital silence before the first sound: silence out, nothing moves.
        while (done < count) {
            // Tested on cleaned samples, so not-a-number counts as silence here too. position
            // stays 0 meanwhile, so the first sound lands on frame 0 of a block however long the
            // silence was.
            bool sound = false;
            for (int c = 0; c < channels; ++c)
                sound = sound || clean(in[c][done]) != 0.0f;
            if (sound)
                break;
            ++done;
        }
        // Needed even in place, since a skipped input sample may have been not-a-number.
        for (int c = 0; c < channels; ++c)
            std::memset(out[c], 0, sizeof(float) * done);
        if (done == count)
            return;
        resting = false;
    }
    const int step = crossovers.empty() ? window : crossovers[0]->stepLength();
    while (done < count) {
        // A step starts before its first frame is processed. fresh is true for the first one after
        // a reset only, and every crossover must see it before it is cleared.
        if (position % step == 0) {
            for (std::size_t k = 0; k < crossovers.size(); ++k)
                crossovers[k]->startStep(inputs[k], position, fresh);
            fresh = false;
        }
        // Stopping at the step boundary means no chunk straddles two steps, and position meets
        // window exactly instead of passing it. With steps of 256 and position 200, at most 56
        // frames are taken.
        const int n = std::min({count - done, kChunk, step - position % step});
        chunk(in, out, done, n);
        done += n;
        position += n;
        if (position == window) {
            // The rings move on first, so that startBlock() finds the block just filled as block
            // 1.
            for (FrameRing& r : inputs)
                r.advance();
            lowDelay.advance();
            position = 0;
            for (std::size_t k = 0; k < crossovers.size(); ++k)
                crossovers[k]->startBlock(inputs[k]);
        }
    }
}

namespace {

using stereo::v4f;
using stereo::v4i;

// clean() on four samples at once.
inline v4f clean4(v4f x)
{
    const v4f m = stereo::splat4(SplittSpecLinearPhase::kMaxInput);
    // The comparison yields a mask per lane. Not-a-number passes through both limits below
    // unchanged, and the last selection replaces it with 0.
    const v4i ordered = x == x; // false for not-a-number
    v4f y = x < -m ? -m : x;
    y = y > m ? m : y;
    return ordered ? y : stereo::splat4(0.0f);
}

// Two channels of count samples into interleaved frames, cleaned.
void interleave(const float* l, const float* r, float* frames, int count)
{
    int i = 0;
    if (r) {
        for (; i + 4 <= count; i += 4) {
            const v4f a = clean4(stereo::load4(l + i));
            const v4f b = clean4(stereo::load4(r + i));
            // Indices 0 to 3 pick from a and 4 to 7 from b, so this stores l0 r0 l1 r1 and the
            // next line l2 r2 l3 r3.
            stereo::store4(frames + 2 * i, __builtin_shufflevector(a, b, 0, 4, 1, 5));
            stereo::store4(frames + 2 * i + 4, __builtin_shufflevector(a, b, 2, 6, 3, 7));
        }
    }
    // Takes the last count % 4 samples, or all of them for mono, whose right lane is filled with
    // silence so that the stereo code can run unchanged.
    for (; i < count; ++i) {
        frames[2 * i] = clean(l[i]);
        frames[2 * i + 1] = r ? clean(r[i]) : 0.0f;
    }
}

// Interleaved frames into two channels (r may be null).
void deinterleave(const float* frames, float* l, float* r, int count)
{
    int i = 0;
    if (r) {
        for (; i + 4 <= count; i += 4) {
            const v4f a = stereo::load4(frames + 2 * i);
            const v4f b = stereo::load4(frames + 2 * i + 4);
            stereo::store4(l + i, __builtin_shufflevector(a, b, 0, 2, 4, 6));
            stereo::store4(r + i, __builtin_shufflevector(a, b, 1, 3, 5, 7));
        }
    }
    for (; i < count; ++i) {
        l[i] = frames[2 * i];
        if (r)
            r[i] = frames[2 * i + 1];
    }
}

// out = a - b over n floats.
void difference(const float* a, const float* b, float* out, int n)
{
    int s = 0;
    for (; s + 4 <= n; s += 4)
        stereo::store4(out + s, stereo::load4(a + s) - stereo::load4(b + s));
    for (; s < n; ++s)
        out[s] = a[s] - b[s];
}

} // namespace

void SplittSpecLinearPhase::chunk(float** in, float** out, int offset, int count)
{
    // Read all of the input before writing any output: the host may process in place.
    interleave(in[0] + offset, channels > 1 ? in[1] + offset : nullptr, inputs[0].block(0) + 2 * position,
               count);
    const int floats = 2 * count;
    if (bands == 1)
        std::memcpy(bandPointers[0], inputs[0].block(0) + 2 * position, sizeof(float) * floats);
    // Each crossover: its low part is band k, the remainder the next one's
    // input, or the top band.
    for (int k = 0; k + 1 < bands; ++k) {
        const FrameRing& source = inputs[k];
        float* low = bandPointers[k];
        crossovers[k]->process(source, position, count, low);
        const bool last = k + 2 == bands;
        float* rest = last ? bandPointers[k + 1] : inputs[k + 1].block(0) + 2 * position;
        // Block 1 is the input one window back, matching the delay of the low part. Subtracting
        // there makes the two parts add up to the delayed input.
        difference(source.block(1) + 2 * position, low, rest, floats);
    }
    // The low band waits for the second crossover.
    if (bands == 3) {
        // Save the new low frames before overwriting them with those from one window ago. The low
        // band has then waited two windows, like the mid and high bands.
        float* waiting = lowDelay.block(0) + 2 * position;
        std::memcpy(waiting, bandPointers[0], sizeof(float) * floats);
        std::memcpy(bandPointers[0], lowDelay.block(1) + 2 * position, sizeof(float) * floats);
    }

    processBands(bandPointers.data(), count);
    mix(mixed.data(), count);
    deinterleave(mixed.data(), out[0] + offset, channels > 1 ? out[1] + offset : nullptr, count);
}

void SplittSpecLinearPhase::mix(float* o, int count)
{
    // One moving ramp sends the whole chunk down the per-sample path, even if the ramp ends
    // partway through it.
    bool gliding = globalGain.moving();
    for (const ParameterRamp& w : bandWeights)
        gliding = gliding || w.moving();
    const int floats = 2 * count;
    if (!gliding) {
        const float g = static_cast<float>(globalGain.value());
        // Valid only because no weight is moving here: the soloed band's weight is 1 and the
        // others are 0.
        if (soloBand >= 0) {
            const float* b = bandPointers[soloBand];
            for (int s = 0; s < floats; ++s)
                o[s] = b[s] * g;
        } else if (bands == 3) {
            const float* b0 = bandPointers[0];
            const float* b1 = bandPointers[1];
            const float* b2 = bandPointers[2];
            for (int s = 0; s < floats; ++s)
                o[s] = (b0[s] + b1[s] + b2[s]) * g;
        } else {
            for (int s = 0; s < floats; ++s) {
                float sum = 0.0f;
                for (int b = 0; b < bands; ++b)
                    sum += bandPointers[b][s];
                o[s] = sum * g;
            }
        }
        return;
    }
    float w[3];
    for (int i = 0; i < count; ++i) {
        // Each ramp advances once per frame, outside the channel loop, so left and right get the
        // same gain and weights.
        const float g = static_cast<float>(globalGain.advance(1));
        for (int b = 0; b < bands; ++b)
            w[b] = static_cast<float>(bandWeights[b].advance(1));
        for (int c = 0; c < 2; ++c) {
            float sum = 0.0f;
            for (int b = 0; b < bands; ++b)
                sum += w[b] * bandPointers[b][2 * i + c];
            o[2 * i + c] = sum * g;
        }
    }
}
