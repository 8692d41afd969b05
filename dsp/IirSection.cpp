/*
 * Runs one second-order recursion over a buffer, or just copies it when the coefficients are the
 * identity. Both paths leave the last two inputs and outputs in the histories, so a coefficient
 * change between calls carries on from the true past. The two setters refresh the flag that picks
 * the path.
 */
#include "dsp/IirSection.h"

#include <cmath>
#include <cstring>

IirSection::IirSection(int numChannels, const double numerator[3], const double denominator[2])
    : channels(numChannels)
{
    setNumerator(numerator);
    setDenominator(denominator);
}

void IirSection::setNumerator(const double numerator[3])
{
    for (int i = 0; i < 3; ++i)
        b[i] = numerator[i];
    updatePassThrough();
}

void IirSection::setDenominator(const double denominator[2])
{
    a[0] = denominator[0];
    a[1] = denominator[1];
    updatePassThrough();
}

void IirSection::updatePassThrough()
{
    passThrough = b[0] == 1.0 && b[1] == 0.0 && b[2] == 0.0 && a[0] == 0.0 && a[1] == 0.0;
}

void IirSection::clear()
{
    outputHistory[0] = outputHistory[1] = 0.0;
    inputHistory[0] = inputHistory[1] = inputHistory[2] = 0.0;
}

void IirSection::getState(double state[4]) const
{
    // After process() inputHistory[0] equals inputHistory[1], so four values describe the section
    // and setState() can rebuild the fifth.
    state[0] = inputHistory[1];
    state[1] = inputHistory[2];
    state[2] = outputHistory[0];
    state[3] = outputHistory[1];
}

void IirSection::setState(const double state[4])
{
    inputHistory[0] = inputHistory[1] = state[0];
    inputHistory[2] = state[1];
    outputHistory[0] = state[2];
    outputHistory[1] = state[3];
}

void IirSection::process(const float* in, float* out, int count)
{
    if (count <= 0)
        return;
    if (passThrough) {
        if (in != out)
            std::memmove(out, in, sizeof(float) * count);
        // Output equals input here, so both histories take the same two samples. A block of one
        // sample has no older one: 0.5 arriving after 0.2 leaves 0.5 and 0.2.
        const double last = in == out ? out[count - 1] : in[count - 1];
        const double before = count >= 2 ? (in == out ? out[count - 2] : in[count - 2]) : inputHistory[1];
        outputHistory[0] = last;
        outputHistory[1] = before;
        inputHistory[0] = last;
        inputHistory[1] = last;
        inputHistory[2] = before;
    } else {
        double x1 = inputHistory[1], x2 = inputHistory[2];
        double y1 = outputHistory[0], y2 = outputHistory[1];
        double x = inputHistory[0];
        for (int i = 0; i < count; ++i) {
            x = in[i];
            // The recursion continues on y in double; only the stored sample is rounded to float,
            // so that rounding is not fed back.
            const double y = b[0] * x + b[1] * x1 + b[2] * x2 - a[0] * y1 - a[1] * y2;
            out[i] = static_cast<float>(y);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
        }
        inputHistory[0] = x;
        inputHistory[1] = x1;
        inputHistory[2] = x2;
        outputHistory[0] = y1;
        outputHistory[1] = y2;
    }
}
