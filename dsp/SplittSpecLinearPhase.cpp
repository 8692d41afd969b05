#include "dsp/SplittSpecLinearPhase.h"

#include "dsp/StereoVector.h"

#include <algorithm>
#include <cmath>

SplittSpecLinearPhase::SplittSpecLinearPhase(int rate, int numChannels, int n, int numBands, int maxOrder)
    : CollectSamples(std::clamp(numChannels, 1, 2), n, -1), sampleRate(rate),
      channels(std::clamp(numChannels, 1, 2)), bands(std::clamp(numBands, 1, 3)), order(maxOrder)
{
    const int frames = 2 * blockLength;
    const int m = static_cast<int>(blockLength * 0.5);

    bandEdges.resize(bands);
    bandEdges[0].low = 20.0;
    const float lowLog = std::log2(20.0f);
    const float spanLog = std::log2(static_cast<float>(sampleRate) / 40.0f);
    for (int i = 1; i < bands; ++i) {
        const double f = std::pow(2.0, static_cast<double>(lowLog + spanLog * i / bands));
        bandEdges[i - 1].high = f;
        bandEdges[i].low = f;
    }
    bandEdges[bands - 1].high = sampleRate * 0.5;

    bandBuffers.assign(bands, std::vector<float>(frames, 0.0f));
    for (auto& b : bandBuffers)
        bandPointers.push_back(b.data());
    for (int i = 0; i + 1 < bands; ++i)
        crossovers.push_back(std::make_unique<LinearPhaseIIR>(channels, sampleRate, blockLength, m,
                                                              static_cast<float>(bandEdges[i].high), order));
    const int tail = bands > 1 ? crossovers[0]->getTailLength() : 0;
    for (int i = 0; i + 1 < bands; ++i)
        remainderDelays.emplace_back(2 * tail + 1, 0.0f);
    for (int k = 0; k + 2 < bands; ++k)
        alignDelays.emplace_back(2 * (bands - 2 - k) * tail + 1, 0.0f);
    scratch.assign(frames, 0.0f);
}

SplittSpecLinearPhase::~SplittSpecLinearPhase() = default;

void SplittSpecLinearPhase::setCrossover(float hz, int index)
{
    if (index <= 0 || index >= bands || !std::isfinite(hz))
        return;
    if (index == 2) {
        if (sampleRate == 32000 && hz > 12800.0f)
            hz = 12800.0f;
        else if (sampleRate == 22050 && hz > 8750.0f)
            hz = 8750.0f;
    }
    hz = std::clamp(hz, kMinCrossoverHz, kMaxCrossover * static_cast<float>(sampleRate));
    bandEdges[index - 1].high = hz;
    bandEdges[index].low = hz;
    crossovers[index - 1]->redesign(static_cast<int>(hz));
}

float SplittSpecLinearPhase::setGlobalGainDb(float db)
{
    if (std::isfinite(db))
        globalGain = static_cast<float>(std::pow(10.0, db * 0.05));
    return globalGain;
}

void SplittSpecLinearPhase::setSoloBand(int band)
{
    soloBand = band;
    soloActive = band >= 0 && band < bands;
}

int SplittSpecLinearPhase::getLatency()
{
    if (bands < 2)
        return blockLength;
    return (bands - 1) * crossovers[0]->getTailLength() + blockLength;
}

void SplittSpecLinearPhase::reset()
{
    CollectSamples::reset();
    for (auto& x : crossovers)
        x->clear();
    for (auto& d : remainderDelays)
        std::fill(d.begin(), d.end(), 0.0f);
    for (auto& d : alignDelays)
        std::fill(d.begin(), d.end(), 0.0f);
    for (auto& b : bandBuffers)
        std::fill(b.begin(), b.end(), 0.0f);
    std::fill(scratch.begin(), scratch.end(), 0.0f);
}

void SplittSpecLinearPhase::processBands(float**) {}

void SplittSpecLinearPhase::processCollected(float* in, float* out)
{
    const int n = blockLength;
    const float* x = in;
    for (int i = 0; i + 1 < bands; ++i) {
        LinearPhaseIIR& xo = *crossovers[i];
        const int align = i + 2 < bands ? (bands - 2 - i) * xo.getTailLength() : 0;
        float* alignTail = i + 2 < bands ? alignDelays[i].data() : nullptr;
        float* rest = i + 2 < bands ? scratch.data() : bandPointers[bands - 1];
        // The remainder may not overwrite its own input: alternate buffers.
        if (rest == x)
            rest = bandPointers[bands - 1];
        xo.splitFrames(x, bandPointers[i], alignTail, align, rest, remainderDelays[i].data());
        if (!xo.isFinite())
            xo.clear();
        x = rest;
    }
    if (bands == 1)
        std::copy(in, in + 2 * n, bandPointers[0]);

    processBands(bandPointers.data());

    using stereo::v4f;
    const v4f g = stereo::splat4(globalGain);
    const int floats = 2 * n;
    int s = 0;
    if (soloActive) {
        const float* b = bandPointers[soloBand];
        for (; s + 4 <= floats; s += 4)
            stereo::store4(out + s, stereo::load4(b + s) * g);
        for (; s < floats; ++s)
            out[s] = b[s] * globalGain;
    } else if (bands == 3) {
        const float* b0 = bandPointers[0];
        const float* b1 = bandPointers[1];
        const float* b2 = bandPointers[2];
        for (; s + 4 <= floats; s += 4)
            stereo::store4(out + s,
                           (stereo::load4(b0 + s) + stereo::load4(b1 + s) + stereo::load4(b2 + s)) * g);
        for (; s < floats; ++s)
            out[s] = (b0[s] + b1[s] + b2[s]) * globalGain;
    } else {
        for (; s < floats; ++s) {
            float sum = 0.0f;
            for (int b = 0; b < bands; ++b)
                sum += bandPointers[b][s];
            out[s] = sum * globalGain;
        }
    }
}
