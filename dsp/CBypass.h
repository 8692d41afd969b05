#pragma once

#include "dsp/CDelay.h"

#include <atomic>

namespace standardLib {

// Latency-compensated bypass: the delay line always runs, so switching acts at
// the next block without a gap. With the bypass off the output is untouched.
template <class T>
class CBypass : public CDelay<T> {
public:
    // block: the largest block length; the delayed signal of a block with the
    // bypass off is not produced at all, so it needs no buffer.
    CBypass(int numChannels, int capacity, int block)
        : CDelay<T>(numChannels, capacity), channels(numChannels)
    {}

    // Audio thread. With the bypass on, out receives the input of getDelay()
    // samples earlier; with it off, out is left as it is. in and out may be
    // the same arrays only while the bypass is off.
    void process(T** in, T** out, int count) override { process(in, out, count, getBypass()); }

    // The same with the switch state that the caller read once for this block
    // (the flag may change on another thread in between).
    void process(T** in, T** out, int count, bool on)
    {
        if (count <= 0)
            return;
        if (on) {
            CDelay<T>::process(in, out, count);
            return;
        }
        // The delayed signal is not needed: only keep the ring moving.
        const int a = count < this->delay ? count : this->delay;
        this->writeSamples(in, count - a, a);
        this->readSamples(nullptr, 0, a);
    }

    // Any thread: takes effect at the next block.
    void setBypass(bool on) { bypassOn.store(on, std::memory_order_relaxed); }
    bool getBypass() const { return bypassOn.load(std::memory_order_relaxed); }

protected:
    int channels;
    std::atomic<bool> bypassOn{false};
};

} // namespace standardLib
