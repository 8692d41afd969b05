#pragma once

#include <cmath>

namespace standardLib {

// Linear ramp stepped at control rate in whole steps of stepSize; a remainder
// smaller than one step is not covered.
// Kept for the framework's library; Trisect does not use it today (its parameters glide in ParameterRamp).
template <class T>
class SmoothParameter {
public:
    explicit SmoothParameter(T size) : stepSize(size) {}
    virtual ~SmoothParameter() = default;

    virtual void setTarget(T x)
    {
        target = x;
        counter = 0;
        start = current;
        const T d = x - current;
        steps = std::abs(static_cast<int>(d / stepSize));
        increment = d > 0 ? stepSize : -stepSize;
    }
    virtual void reset(T v)
    {
        target = current = v;
        steps = counter = 0;
        increment = static_cast<T>(0.1);
    }
    virtual T advance(int n)
    {
        if (counter < steps) {
            const int left = steps - counter;
            current += static_cast<T>(n < left ? n : left) * increment;
            counter += n;
        }
        return current;
    }
    virtual T next()
    {
        if (counter < steps) {
            counter += 1;
            current += increment;
        }
        return current;
    }
    virtual void setStepSize(T x) { stepSize = x <= 0 ? static_cast<T>(1.1920929e-7) : x; }

    T getCurrent() const { return current; }
    T getTarget() const { return target; }
    int getSteps() const { return steps; }

protected:
    int steps = 0;
    int counter = 0;
    T stepSize;
    T increment = 0;
    T current = 0;
    T start = 0;
    T target = 0;
};

} // namespace standardLib
