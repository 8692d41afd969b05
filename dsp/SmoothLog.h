#pragma once

#include "dsp/SmoothParameter.h"

#include <cmath>

namespace standardLib {

// Ramp in equal level steps of stepSize decibels. The counter is tested after
// counting, so a ramp of n steps applies n - 1 factors.
// Kept for the framework's library; Trisect does not use it today (its parameters glide in ParameterRamp).
template <class T>
class SmoothLog : public SmoothParameter<T> {
public:
    explicit SmoothLog(T stepSizeDb) : SmoothParameter<T>(stepSizeDb)
    {
        this->current = this->start = this->target = static_cast<T>(1.0);
    }

    void setTarget(T x) override
    {
        if (x < minimum)
            x = static_cast<T>(minimum);
        this->target = x;
        this->start = this->current;
        const double L = 20.0 * std::log(static_cast<double>(x) / this->current) / std::log(base);
        this->steps = std::abs(static_cast<int>(L / this->stepSize));
        this->increment = static_cast<T>(std::pow(base, (L > 0 ? 1.0 : -1.0) * this->stepSize * 0.05));
        this->counter = 0;
    }
    T advance(int n) override
    {
        this->counter += n;
        if (this->counter < this->steps)
            this->current *= static_cast<T>(std::pow(static_cast<double>(this->increment), n));
        return this->current;
    }
    T next() override
    {
        this->counter += 1;
        if (this->counter < this->steps)
            this->current *= this->increment;
        return this->current;
    }
    virtual void setBase(double b) { base = b; }
    virtual void setMinimum(double m) { minimum = m; }

protected:
    double base = 10.0;
    double minimum = 1e-6;
};

} // namespace standardLib
