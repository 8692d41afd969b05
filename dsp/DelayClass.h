#pragma once

#include <memory>

namespace standardLib {

// Block delay line: per channel delay + chunk samples, the first delay of them
// holding the pending tail. Handles any count, in place or not.
// Kept for the framework's library; Trisect does not use it today (the band split delays in FrameRing).
class DelayClass {
public:
    DelayClass(int channels, int delay, int chunk);
    virtual bool isValid();
    // Reallocates the lines (not for the audio path) and silences them.
    virtual void setDelay(int d);
    virtual void process(float** in, int inOffset, float** out, int outOffset, int count);
    virtual ~DelayClass();
    virtual void clear();

    int getDelay() const { return delay; }

    DelayClass(const DelayClass&) = delete;
    DelayClass& operator=(const DelayClass&) = delete;

private:
    void freeLines();
    void allocateLines();

    int channels;
    int delay;
    int chunk;
    std::unique_ptr<std::unique_ptr<float[]>[]> lines; // per channel; null where an allocation failed
};

} // namespace standardLib
