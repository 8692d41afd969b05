#pragma once

// One second-order section in direct form I: double-precision arithmetic and
// state, float samples. Histories survive coefficient changes.
class IirSection {
public:
    // A pass-through section on one channel.
    IirSection() = default;
    // numerator b0, b1, b2; denominator a1, a2 (a0 = 1).
    IirSection(int channels, const double numerator[3], const double denominator[2]);

    void setNumerator(const double numerator[3]);
    void setDenominator(const double denominator[2]);
    // In place allowed. Quiet signals keep their whole state: denormals are
    // the floating-point mode's business (FloatEnvironment), not the filter's.
    void process(const float* in, float* out, int count);
    void clear();

    // State in the order x[n-1], x[n-2], y[n-1], y[n-2].
    void getState(double state[4]) const;
    void setState(const double state[4]);
    const double* numerator() const { return b; }
    const double* denominator() const { return a; }
    bool isPassThrough() const { return passThrough; }

private:
    void updatePassThrough();

    int channels = 1;
    int denominatorLength = 2;
    int numeratorLength = 3;
    double b[3] = {1.0, 0.0, 0.0};
    double a[2] = {0.0, 0.0};
    double outputHistory[2] = {0.0, 0.0};     // y[n-1], y[n-2]
    double inputHistory[3] = {0.0, 0.0, 0.0}; // last input, x[n-1], x[n-2]
    bool passThrough = true;
};
