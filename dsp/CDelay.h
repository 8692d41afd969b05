#pragma once

#include "dsp/CBuffer2D.h"
#include "dsp/CProcessSamplesBasis.h"

#include <algorithm>
#include <cstring>

namespace standardLib {

// Sample-exact delay line of 0..capacity samples on a ring of 2 * capacity.
// Runs are moved with block copies, split at most once at the wrap point.
template <class T>
class CDelay : public CProcessSamplesBasis<T> {
public:
    CDelay(int channels, int capacity)
        : CProcessSamplesBasis<T>(channels, channels, capacity),
          ringLength(2 * (capacity > 0 ? capacity : 0)), writeIndex(capacity > 0 ? capacity : 0),
          delay(capacity > 0 ? capacity : 0), ring(channels, ringLength)
    {}

    void processFrame(const T* in, T* out) override
    {
        if (ringLength == 0) {
            for (int c = 0; c < this->numInputs; ++c)
                out[c] = in[c];
            return;
        }
        for (int c = 0; c < this->numInputs; ++c) {
            ring[c][writeIndex] = in[c];
            out[c] = ring[c][readIndex];
        }
        writeIndex = (writeIndex + 1) % ringLength;
        readIndex = (readIndex + 1) % ringLength;
    }

    void process(T** in, T** out, int count) override
    {
        if (count <= 0)
            return;
        const int a = count < delay ? count : delay;
        writeSamples(in, count - a, a);
        if (count > a)
            for (int c = 0; c < this->numInputs; ++c)
                std::memmove(out[c] + a, in[c], sizeof(T) * (count - a));
        readSamples(out, 0, a);
    }

    int getDelay() override { return delay; }
    void clear() override { ring.fill(T()); }

    // Delay in samples, limited to 0..capacity; silences the delayed path.
    // Only the delay samples still to be read are zeroed (everything else is
    // written before it is read): the same as clearing the whole ring, at a
    // fraction of the cost when it happens on the audio thread.
    virtual void setDelay(int samples)
    {
        const int capacity = ringLength / 2;
        delay = samples < 0 ? 0 : (samples > capacity ? capacity : samples);
        readIndex = ringLength > 0 ? (writeIndex + ringLength - delay) % ringLength : 0;
        const int first = std::min(delay, ringLength - readIndex);
        for (int c = 0; c < this->numInputs; ++c) {
            std::fill(ring[c] + readIndex, ring[c] + readIndex + first, T());
            std::fill(ring[c], ring[c] + (delay - first), T());
        }
    }

    virtual void writeSamples(T** in, int offset, int count)
    {
        int done = 0;
        while (done < count) {
            const int run = count - done < ringLength - writeIndex ? count - done : ringLength - writeIndex;
            for (int c = 0; c < this->numInputs; ++c)
                std::memcpy(ring[c] + writeIndex, in[c] + offset + done, sizeof(T) * run);
            done += run;
            writeIndex = (writeIndex + run) % ringLength;
        }
    }

    virtual void readSamples(T** out, int offset, int count)
    {
        int done = 0;
        while (done < count) {
            const int run = count - done < ringLength - readIndex ? count - done : ringLength - readIndex;
            if (out)
                for (int c = 0; c < this->numInputs; ++c)
                    std::memcpy(out[c] + offset + done, ring[c] + readIndex, sizeof(T) * run);
            done += run;
            readIndex = (readIndex + run) % ringLength;
        }
    }

protected:
    int ringLength;
    int readIndex = 0;
    int writeIndex;
    int delay;
    CBuffer2D<T> ring;
};

} // namespace standardLib
