#include "tools/trisect/DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cli {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Small linear congruential generator: identical noise everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float next() // [-1, 1)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(state_)) / 2147483648.0f;
    }

private:
    std::uint32_t state_;
};

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Band-limited enough for a demo: a saw with its top smoothed by a one-pole low-pass.
double saw(double phase) { return 2.0 * (phase - std::floor(phase)) - 1.0; }

} // namespace

StereoSignal makeDemoSignal()
{
    StereoSignal s;
    const int sr = s.sampleRate;
    const double beat = 0.5; // seconds, 120 bpm
    const int bars = 4;
    const auto n = static_cast<std::size_t>(bars * 4 * beat * sr);
    s.left.assign(n, 0.0f);
    s.right.assign(n, 0.0f);
    Noise noise(12345);

    auto add = [&](std::size_t i, double l, double r) {
        if (i < n) {
            s.left[i] += static_cast<float>(l);
            s.right[i] += static_cast<float>(r);
        }
    };

    const int steps = bars * 16; // sixteenth notes
    const double step = beat / 4.0;
    for (int k = 0; k < steps; ++k) {
        const auto start = static_cast<std::size_t>(k * step * sr);
        const int inBar = k % 16;
        // Kick on every beat: a falling sine with a click.
        if (inBar % 4 == 0) {
            double phase = 0.0;
            for (std::size_t j = 0; j < static_cast<std::size_t>(0.35 * sr); ++j) {
                const double t = static_cast<double>(j) / sr;
                const double f = 45.0 + 110.0 * std::exp(-t * 30.0);
                phase += f / sr;
                const double v = 0.8 * std::sin(2 * kPi * phase) * std::exp(-t * 9.0);
                add(start + j, v, v);
            }
        }
        // Snare on beats 2 and 4: tone plus noise.
        if (inBar == 4 || inBar == 12) {
            for (std::size_t j = 0; j < static_cast<std::size_t>(0.25 * sr); ++j) {
                const double t = static_cast<double>(j) / sr;
                const double v = 0.45 * noise.next() * std::exp(-t * 18.0) +
                                 0.25 * std::sin(2 * kPi * 190.0 * t) * std::exp(-t * 25.0);
                add(start + j, v * 0.9, v);
            }
        }
        // Closed hi-hat on every eighth: differentiated noise, panned right.
        if (inBar % 2 == 0) {
            float prev = 0.0f;
            for (std::size_t j = 0; j < static_cast<std::size_t>(0.05 * sr); ++j) {
                const double t = static_cast<double>(j) / sr;
                const float w = noise.next();
                const double v = 0.18 * (w - prev) * std::exp(-t * 90.0);
                prev = w;
                add(start + j, v * 0.6, v);
            }
        }
    }

    // Bass: eighth notes following the roots, a low-passed saw.
    const int roots[4] = {33, 29, 36, 31}; // A1, F1, C2, G1
    for (int e = 0; e < bars * 8; ++e) {
        const auto start = static_cast<std::size_t>(e * beat / 2 * sr);
        const double f = midiHz(roots[(e / 8) % 4] + ((e % 8) == 6 ? 12 : 0));
        double lp = 0.0, phase = 0.0;
        for (std::size_t j = 0; j < static_cast<std::size_t>(beat / 2 * sr * 0.9); ++j) {
            const double t = static_cast<double>(j) / sr;
            phase += f / sr;
            lp += 0.08 * (saw(phase) - lp);
            const double v = 0.35 * lp * std::min(1.0, t * 200.0) * std::exp(-t * 3.0);
            add(start + j, v, v);
        }
    }

    // Pads: one chord per bar, detuned saws, slow swell, spread left and right.
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};
    for (int b = 0; b < bars; ++b) {
        const auto start = static_cast<std::size_t>(b * 4 * beat * sr);
        const auto len = static_cast<std::size_t>(4 * beat * sr);
        for (int v = 0; v < 3; ++v) {
            const double f = midiHz(chords[b][v]);
            double pl = 0.0, pr = 0.0, lpl = 0.0, lpr = 0.0;
            for (std::size_t j = 0; j < len; ++j) {
                const double t = static_cast<double>(j) / sr;
                pl += f * 0.997 / sr;
                pr += f * 1.003 / sr;
                lpl += 0.05 * (saw(pl) - lpl);
                lpr += 0.05 * (saw(pr) - lpr);
                const double env = std::min(1.0, t / 0.6) * std::min(1.0, (4 * beat - t) / 0.2);
                add(start + j, 0.06 * env * lpl, 0.06 * env * lpr);
            }
        }
    }

    // Fade in and out over 5 ms to avoid clicks at the ends.
    const auto fade = static_cast<std::size_t>(0.005 * sr);
    for (std::size_t j = 0; j < fade && j < n; ++j) {
        const auto g = static_cast<float>(j) / static_cast<float>(fade);
        s.left[j] *= g;
        s.right[j] *= g;
        s.left[n - 1 - j] *= g;
        s.right[n - 1 - j] *= g;
    }
    // Scale to a peak of -6 dBFS: room for the make-up gain of mastering programs.
    float peak = 0.0f;
    for (std::size_t j = 0; j < n; ++j)
        peak = std::max({peak, std::fabs(s.left[j]), std::fabs(s.right[j])});
    if (peak > 0.0f) {
        const float g = 0.5012f / peak;
        for (std::size_t j = 0; j < n; ++j) {
            s.left[j] *= g;
            s.right[j] *= g;
        }
    }
    return s;
}

StereoSignal makeNoise(int sampleRate, std::size_t frames, float amplitude)
{
    StereoSignal s;
    s.sampleRate = sampleRate;
    s.left.resize(frames);
    s.right.resize(frames);
    Noise noise(987654321u);
    for (std::size_t i = 0; i < frames; ++i) {
        s.left[i] = amplitude * noise.next();
        s.right[i] = amplitude * noise.next();
    }
    return s;
}

} // namespace cli
