#pragma once

#include <algorithm>

// A value that moves to each new target in a straight line over a fixed
// number of samples. A new target starts the line again from where the
// value is, so a host's staircase of automation values (one per block)
// settles into a steady ramp with the automation's own slope whatever the
// block size, as long as the blocks are shorter than the ramp. Audio thread.
class ParameterRamp {
public:
    // How long the continuous parameters take to a new value.
    static constexpr double kGlideSeconds = 0.05;

    explicit ParameterRamp(int samples = 1, double start = 0.0)
        : current(start), goal(start), length(std::max(samples, 1))
    {}

    void setLength(int samples) { length = std::max(samples, 1); }
    void setTarget(double target)
    {
        goal = target;
        remaining = target == current ? 0 : length;
        increment = remaining > 0 ? (goal - current) / remaining : 0.0;
    }
    // Straight to the target, or to `target` given.
    void snap() { snap(goal); }
    void snap(double target)
    {
        current = goal = target;
        remaining = 0;
        increment = 0.0;
    }
    // Moves on by n samples; returns the value then.
    double advance(int n)
    {
        if (remaining <= 0)
            return current;
        if (n >= remaining)
            return finish();
        remaining -= n;
        current += increment * n;
        return current;
    }

    double value() const { return current; }
    double target() const { return goal; }
    bool moving() const { return remaining > 0; }
    // Per sample while moving.
    double step() const { return increment; }
    // Samples of the next n that are still on the line.
    int movingFor(int n) const { return std::min(n, remaining); }

private:
    double finish()
    {
        current = goal;
        remaining = 0;
        increment = 0.0;
        return current;
    }

    double current;
    double goal;
    double increment = 0.0;
    int remaining = 0;
    int length;
};
