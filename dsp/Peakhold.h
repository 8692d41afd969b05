#pragma once

#include <vector>

namespace standardLib {

// Per-channel held values, driven once per control period. Mode 401 holds and
// then rises, 402 slews, any other mode holds and then falls.
// Kept for the framework's library; Trisect does not use it today (the editor's meters hold their own peaks).
class Peakhold {
public:
    Peakhold(int channels, float step, int mode, int holdCycles);
    virtual void setHoldCycles(int n);
    virtual void setStep(float s);
    virtual const float* process(const float* values);
    virtual ~Peakhold();
    virtual void reset(float v);

    Peakhold(const Peakhold&) = delete;
    Peakhold& operator=(const Peakhold&) = delete;

protected:
    virtual void slew(const float* values);
    virtual void holdThenRise(const float* values);
    virtual void holdThenFall(const float* values);
    virtual void selectLaw();

private:
    enum class Law { slew, rise, fall };
    int channels;
    int mode;
    int holdCycles;
    std::vector<int> counters;
    float step;
    std::vector<float> held;
    Law law = Law::fall;
};

} // namespace standardLib
