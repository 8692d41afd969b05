/*
 * Converts between x and y with one stored offset and slope, the constructor's mode routing each
 * call to its linear or logarithmic variant. Until setRange runs, the defaults give y = x in
 * linear mode and 10 to the power x in logarithmic mode.
 */
#include "dsp/Transform.h"

#include <cmath>

Transform::Transform(double x0, double x1, double y0, double y1, bool log) : logarithmic(log)
{
    // The initialiser has set the mode by now, which setRange reads to pick its variant.
    setRange(x0, x1, y0, y1);
}

Transform::Transform(bool log) : logarithmic(log) {}

double Transform::forward(const double* x) { return logarithmic ? forwardLog(x) : forwardLinear(x); }

double Transform::inverse(const double* y) { return logarithmic ? inverseLog(y) : inverseLinear(y); }

void Transform::setRange(double x0, double x1, double y0, double y1)
{
    if (logarithmic)
        setRangeLog(x0, x1, y0, y1);
    else
        setRangeLinear(x0, x1, y0, y1);
}

double Transform::getXMin() { return xMin; }
double Transform::getXMax() { return xMax; }

double Transform::forwardLinear(const double* x) { return (*x - xMin) * slope + yMin; }

double Transform::forwardLog(const double* x) { return std::pow(10.0, (*x - xMin) * slope + yMin); }

double Transform::inverseLinear(const double* y) { return (*y - yMin) / slope + xMin; }

double Transform::inverseLog(const double* y) { return (std::log10(*y) - yMin) / slope + xMin; }

void Transform::setRangeLinear(double x0, double x1, double y0, double y1)
{
    xMin = x0;
    xMax = x1;
    yMin = y0;
    yMax = y1;
    // An empty x range gets slope 1 instead of a division by zero.
    slope = x1 == x0 ? 1.0 : (y1 - y0) / (x1 - x0);
}

void Transform::setRangeLog(double x0, double x1, double y0, double y1)
{
    xMin = x0;
    xMax = x1;
    // Both y limits must be positive. For x 0 to 1 and y 10 to 1000, yMin is 1 and slope 2, so x =
    // 0.5 maps to 100.
    yMin = std::log10(y0);
    yMax = std::log10(y1);
    slope = (yMax - yMin) / (x1 - x0);
}
