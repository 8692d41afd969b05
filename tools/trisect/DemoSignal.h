// A built-in test signal: a few bars of synthesised drums, bass and pads,
// deterministic (same samples on every run and machine with IEEE floats).
#pragma once

#include <cstddef>
#include <vector>

namespace cli {

struct StereoSignal {
    int sampleRate = 44100;
    std::vector<float> left;
    std::vector<float> right;
    std::size_t frames() const { return left.size(); }
};

// Eight seconds at 44.1 kHz (four bars at 120 beats per minute); peaks near
// -6 dBFS with a wide dynamic range between the drum hits and the pads.
StereoSignal makeDemoSignal();

// Uniform white noise in [-amplitude, amplitude], fixed seed.
StereoSignal makeNoise(int sampleRate, std::size_t frames, float amplitude);

} // namespace cli
