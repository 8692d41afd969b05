#include "dsp/BackwardWindow.h"

#include "dsp/VexEncoding.h"

#include <algorithm>

using stereo::v2d;

namespace {

constexpr int kStates = BackwardWindow::kStates;

// One step of the design in direct form II, a state of two values per
// section (w[n-1], w[n-2]): the realization the tables are built from.
template <int Sections>
double stepForm2(const StereoCascade::Coefficients& c, double* s, double u)
{
    double x = u * c.gain;
    for (int k = 0; k < Sections; ++k) {
        double* w = s + 2 * k;
        const double v = x - c.a1[k] * w[0] - c.a2[k] * w[1];
        const double y = v + c.b1[k] * w[0] + c.b2[k] * w[1];
        w[1] = w[0];
        w[0] = v;
        x = y;
    }
    return x;
}

} // namespace

BackwardWindow::BackwardWindow(int window)
    : w(std::max(window, 1)), tables(static_cast<std::size_t>(w) * kStates, v2d{0.0, 0.0}),
      suffix(static_cast<std::size_t>(w), v2d{0.0, 0.0})
{}

namespace {

// The tables of a design with D states in the direct form II of stepForm2:
// A^j b forwards from j = 0 (the state an impulse leaves, stepped without
// input) and c A^(W-1-j) from j = W - 1 downwards, both one step of A per
// frame. A's structure: section s takes in y of the sections before it, so
//   (t A)[w0 of r] = t[w1 of r] - a1_r t[w0 of r] + (b1_r - a1_r) T_r
//   (t A)[w1 of r] = -a2_r t[w0 of r] + (b2_r - a2_r) T_r
// with T_r the sum of t[w0 of s] over the sections s after r.
template <int D>
void buildTables(const StereoCascade::Coefficients& design, int w, v2d* tables)
{
    // A copy the table stores cannot alias: the coefficients stay in registers.
    const StereoCascade::Coefficients coefs = design;
    constexpr int sections = D / 2;
    double u[kStates] = {}, t[D];
    stepForm2<sections>(coefs, u, 1.0);
    for (int r = 0; r < sections; ++r) {
        t[2 * r] = coefs.b1[r] - coefs.a1[r];
        t[2 * r + 1] = coefs.b2[r] - coefs.a2[r];
    }
    constexpr int pairs = D / 2;
    for (int j = 0; j < w; ++j) {
        v2d* row = tables + static_cast<std::size_t>(j) * D;
        for (int k = 0; k < pairs; ++k)
            row[k] = v2d{u[2 * k], u[2 * k + 1]};
        v2d* back = tables + static_cast<std::size_t>(w - 1 - j) * D + pairs;
        for (int k = 0; k < pairs; ++k)
            back[k] = v2d{t[2 * k], t[2 * k + 1]};
        stepForm2<sections>(coefs, u, 0.0);
        double later = 0.0, next[D];
        for (int r = sections - 1; r >= 0; --r) {
            next[2 * r] = t[2 * r + 1] - coefs.a1[r] * t[2 * r] + (coefs.b1[r] - coefs.a1[r]) * later;
            next[2 * r + 1] = -coefs.a2[r] * t[2 * r] + (coefs.b2[r] - coefs.a2[r]) * later;
            later += t[2 * r];
        }
        for (int k = 0; k < D; ++k)
            t[k] = next[k];
    }
}

} // namespace

void BackwardWindow::setDesign(const IirCoefficients& design)
{
    coefs = StereoCascade::Coefficients::of(design);
    states = 2 * coefs.sections;
    // The state space of the design in direct form II, probed one step at a time.
    if (states == 2)
        buildTables<2>(coefs, w, tables.data());
    else if (states == 4)
        buildTables<4>(coefs, w, tables.data());
}

void BackwardWindow::clear()
{
    std::fill(suffix.begin(), suffix.end(), v2d{0.0, 0.0});
    clearPrefix();
}

void BackwardWindow::clearPrefix()
{
    for (auto& channel : prefix)
        for (v2d& q : channel)
            q = v2d{0.0, 0.0};
}

void BackwardWindow::startBlock(const float* finishedBlock, int from)
{
    from = std::clamp(from, 0, w);
    StereoCascade::runBackwards(coefs, finishedBlock + 2 * from, w - from, suffix.data() + from);
    clearPrefix();
}

void BackwardWindow::catchUp(const float* block, int j)
{
    const int pairs = states / 2;
    for (int i = 0; i < std::min(j, w); ++i) {
        const v2d* u = tables.data() + static_cast<std::size_t>(i) * states;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < pairs; ++k)
                prefix[c][k] += u[k] * stereo::splat(block[2 * i + c]);
    }
}

void BackwardWindow::process(const float* x, int j0, int count, v2d* out)
{
    run<false>(x, j0, count, 0.0, 0.0, out);
}

void BackwardWindow::processWeighted(const float* x, int j0, int count, double w0, double dw, v2d* out)
{
    run<true>(x, j0, count, w0, dw, out);
}

namespace {

// Per frame, with the states of one channel two to a register:
//   y = before[j] + (c A^(W-1-j)) . q   (a dot product per channel)
//   q += (A^j b) x
template <int D, bool Weighted>
void windowRun(const v2d* row, const v2d* before, v2d (&prefix)[2][kStates / 2], const float* x, int count,
               double w0, double dw, v2d* out)
{
    constexpr int pairs = D / 2;
    v2d ql[pairs > 0 ? pairs : 1], qr[pairs > 0 ? pairs : 1];
    for (int k = 0; k < pairs; ++k) {
        ql[k] = prefix[0][k];
        qr[k] = prefix[1][k];
    }
    for (int i = 0; i < count; ++i, row += 2 * pairs) {
        v2d y = before[i];
        if constexpr (pairs > 0) {
            const v2d* u = row;
            const v2d* t = row + pairs;
            v2d dl = t[0] * ql[0], dr = t[0] * qr[0];
            for (int k = 1; k < pairs; ++k) {
                dl += t[k] * ql[k];
                dr += t[k] * qr[k];
            }
            // (dl0 + dl1, dr0 + dr1)
            y += __builtin_shufflevector(dl, dr, 0, 2) + __builtin_shufflevector(dl, dr, 1, 3);
            const v2d xl = stereo::splat(x[2 * i]);
            const v2d xr = stereo::splat(x[2 * i + 1]);
            for (int k = 0; k < pairs; ++k) {
                ql[k] += u[k] * xl;
                qr[k] += u[k] * xr;
            }
        }
        if constexpr (Weighted)
            out[i] += stereo::splat(w0 + i * dw) * y;
        else
            out[i] = y;
    }
    for (int k = 0; k < pairs; ++k) {
        prefix[0][k] = ql[k];
        prefix[1][k] = qr[k];
    }
}

template <bool Weighted>
void windowAny(int states, const v2d* row, const v2d* before, v2d (&prefix)[2][kStates / 2], const float* x,
               int count, double w0, double dw, v2d* out)
{
    static_assert(kStates == 4, "a run per state count");
    switch (states) {
    case 0:
        windowRun<0, Weighted>(row, before, prefix, x, count, w0, dw, out);
        break;
    case 2:
        windowRun<2, Weighted>(row, before, prefix, x, count, w0, dw, out);
        break;
    default:
        windowRun<4, Weighted>(row, before, prefix, x, count, w0, dw, out);
        break;
    }
}

template <bool Weighted>
TRISECT_VEX_CLONE void windowVex(int states, const v2d* row, const v2d* before, v2d (&prefix)[2][kStates / 2],
                                 const float* x, int count, double w0, double dw, v2d* out)
{
    windowAny<Weighted>(states, row, before, prefix, x, count, w0, dw, out);
}

} // namespace

template <bool Weighted>
void BackwardWindow::run(const float* x, int j0, int count, double w0, double dw, v2d* out)
{
    const v2d* row = tables.data() + static_cast<std::size_t>(j0) * states;
    const v2d* before = suffix.data() + j0;
    if (vex::enabled())
        windowVex<Weighted>(states, row, before, prefix, x, count, w0, dw, out);
    else
        windowAny<Weighted>(states, row, before, prefix, x, count, w0, dw, out);
}
