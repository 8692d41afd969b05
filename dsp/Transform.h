#pragma once

// Maps an x range onto a y range, linearly or logarithmically (mode fixed at
// construction). In logarithmic mode y is stored as base-10 logarithms.
class Transform {
public:
    Transform(double xMin, double xMax, double yMin, double yMax, bool logarithmic);
    explicit Transform(bool logarithmic);
    virtual ~Transform() = default;

    virtual double forward(const double* x);
    virtual double inverse(const double* y);
    virtual void setRange(double x0, double x1, double y0, double y1);
    virtual double getXMin();
    virtual double getXMax();

    double forward(double x) { return forward(&x); }
    double inverse(double y) { return inverse(&y); }

protected:
    virtual double forwardLinear(const double* x);
    virtual double forwardLog(const double* x);
    virtual double inverseLinear(const double* y);
    virtual double inverseLog(const double* y);
    virtual void setRangeLinear(double x0, double x1, double y0, double y1);
    virtual void setRangeLog(double x0, double x1, double y0, double y1);

private:
    bool logarithmic;
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
    double slope = 1;
};
