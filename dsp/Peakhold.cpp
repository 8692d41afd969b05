/*
 * Keeps one held value per channel and updates it once per process() call, by a law fixed at
 * construction. The slew law steps without waiting, while the rise and fall laws count calls up to
 * holdCycles first.
 */
#include "dsp/Peakhold.h"

#include <cmath>
#include <cstdio>

namespace standardLib {

Peakhold::Peakhold(int numChannels, float s, int m, int cycles)
    : channels(numChannels > 0 ? numChannels : 0), mode(m), holdCycles(cycles),
      counters(channels > 0 ? channels : 1), step(s), held(channels > 0 ? channels : 1, 0.0f)
{
    for (int i = 0; i < channels; ++i)
        counters[i] = 1;
    if (cycles < 1)
        std::printf("holdCycles must be >= 1 !");
    selectLaw();
}

Peakhold::~Peakhold() = default;

void Peakhold::setHoldCycles(int n)
{
    if (n < 1)
        std::printf("holdCycles must be >= 1 !");
    holdCycles = n;
    // Restarting matters because the hold test is an equality, which a counter already past a
    // smaller n would miss. From 1, a hold of 3 steps on the third call; from 0, after a value was
    // taken, on the fourth.
    for (int i = 0; i < channels; ++i)
        counters[i] = 1;
}

void Peakhold::setStep(float s) { step = s; }

void Peakhold::reset(float v)
{
    for (int i = 0; i < channels; ++i)
        held[i] = v;
}

void Peakhold::selectLaw() { law = mode == 401 ? Law::rise : (mode == 402 ? Law::slew : Law::fall); }

const float* Peakhold::process(const float* values)
{
    switch (law) {
    case Law::slew:
        slew(values);
        break;
    case Law::rise:
        holdThenRise(values);
        break;
    case Law::fall:
        holdThenFall(values);
        break;
    }
    return held.data();
}

void Peakhold::slew(const float* values)
{
    for (int i = 0; i < channels; ++i) {
        const float d = held[i] - values[i];
        // Differences up to step are left alone: with step 0.5, held 0 and input 1.2, held goes to
        // 0.5, then 1.0, and stays.
        if (std::fabs(d) > step)
            held[i] += d > 0 ? -step : step;
    }
}

void Peakhold::holdThenRise(const float* values)
{
    for (int i = 0; i < channels; ++i) {
        if (held[i] - values[i] < step) {
            if (counters[i] == holdCycles)
                held[i] += step;
            else
                counters[i] += 1;
        } else {
            held[i] = values[i];
            counters[i] = 0;
        }
    }
}

void Peakhold::holdThenFall(const float* values)
{
    for (int i = 0; i < channels; ++i) {
        // The counter stays at holdCycles once reached, so further calls keep stepping down until
        // the input is within step and is taken exactly.
        if (held[i] - values[i] > step) {
            if (counters[i] == holdCycles)
                held[i] -= step;
            else
                counters[i] += 1;
        } else {
            held[i] = values[i];
            counters[i] = 0;
        }
    }
}

} // namespace standardLib
