/*
 * Delays each channel by a fixed number of samples, carrying the pending ones from block to block
 * in one heap buffer per channel. Failed allocations do not throw: they leave null pointers that
 * isValid() finds, and process() and clear() then return without touching anything. The tail is
 * all zeros after construction and after setDelay().
 */
#include "dsp/DelayClass.h"

#include <cstring>
#include <new>

namespace standardLib {

DelayClass::DelayClass(int numChannels, int d, int c)
    : channels(numChannels > 0 ? numChannels : 0), delay(d > 0 ? d : 0), chunk(c > 0 ? c : 1)
{
    allocateLines();
}

DelayClass::~DelayClass() { freeLines(); }

bool DelayClass::isValid()
{
    if (!lines)
        return false;
    for (int c = 0; c < channels; ++c)
        if (!lines[c])
            return false;
    return true;
}

void DelayClass::allocateLines()
{
    // At least one slot, so a null here means a failed allocation even with zero channels.
    lines.reset(new (std::nothrow) std::unique_ptr<float[]>[channels > 0 ? channels : 1]);
    if (!lines)
        return;
    for (int c = 0; c < channels; ++c)
        lines[c].reset(new (std::nothrow) float[delay + chunk]());
}

void DelayClass::freeLines() { lines.reset(); }

void DelayClass::setDelay(int d)
{
    freeLines();
    delay = d > 0 ? d : 0;
    allocateLines();
}

void DelayClass::clear()
{
    if (!isValid())
        return;
    // The samples past the tail need no clearing: process() writes them before it reads them.
    for (int c = 0; c < channels; ++c)
        std::memset(lines[c].get(), 0, sizeof(float) * delay);
}

void DelayClass::process(float** in, int inOffset, float** out, int outOffset, int count)
{
    if (count <= 0 || !isValid())
        return;
    for (int c = 0; c < channels; ++c) {
        const float* p = in[c] + inOffset;
        float* q = out[c] + outOffset;
        float* line = lines[c].get();
        if (delay == 0) {
            if (p != q)
                std::memmove(q, p, sizeof(float) * count);
            continue;
        }
        // Input enters the line before output is written, so p == q works.
        if (p == q || count < delay) {
            int remaining = count;
            while (remaining > 0) {
                const int s = remaining < chunk ? remaining : chunk;
                std::memcpy(line + delay, p, sizeof(float) * s);
                std::memcpy(q, line, sizeof(float) * s);
                std::memmove(line, line + s, sizeof(float) * delay);
                p += s;
                q += s;
                remaining -= s;
            }
        } else {
            // With delay 3 and count 5, the three stored samples and inputs 0 and 1 go out; inputs
            // 2 to 4 become the tail.
            std::memcpy(q, line, sizeof(float) * delay);
            std::memcpy(q + delay, p, sizeof(float) * (count - delay));
            std::memcpy(line, p + count - delay, sizeof(float) * delay);
        }
    }
}

} // namespace standardLib
