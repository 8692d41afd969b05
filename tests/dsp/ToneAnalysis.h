#pragma once

// Measures of what a processed tone holds besides the tone, in dB of the tone.

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace tone {

// Everything but a steady tone, its harmonics and a constant: the least-
// squares fit of sines and cosines at hz and its multiples below a bit under
// half the rate is removed; the rest in dB of the fundamental.
inline double residueDb(const std::vector<double>& y, double hz, double rate, int harmonics = 8)
{
    std::vector<double> freqs;
    for (int k = 1; k <= harmonics && k * hz < 0.49 * rate; ++k)
        freqs.push_back(k * hz);
    const int n = static_cast<int>(freqs.size());
    const int p = 2 * n + 1;
    std::vector<double> a(static_cast<std::size_t>(p * p), 0.0), b(p, 0.0), basis(p);
    auto fill = [&](std::size_t i) {
        for (int k = 0; k < n; ++k) {
            const double phase = 2.0 * std::numbers::pi * freqs[k] * static_cast<double>(i) / rate;
            basis[2 * k] = std::sin(phase);
            basis[2 * k + 1] = std::cos(phase);
        }
        basis[2 * n] = 1.0;
    };
    for (std::size_t i = 0; i < y.size(); ++i) {
        fill(i);
        for (int r = 0; r < p; ++r) {
            b[r] += basis[r] * y[i];
            for (int c = 0; c < p; ++c)
                a[r * p + c] += basis[r] * basis[c];
        }
    }
    // Gauss-Jordan with partial pivoting.
    for (int c = 0; c < p; ++c) {
        int pivot = c;
        for (int r = c + 1; r < p; ++r)
            if (std::fabs(a[r * p + c]) > std::fabs(a[pivot * p + c]))
                pivot = r;
        for (int k = 0; k < p; ++k)
            std::swap(a[c * p + k], a[pivot * p + k]);
        std::swap(b[c], b[pivot]);
        for (int r = 0; r < p; ++r) {
            if (r == c)
                continue;
            const double f = a[r * p + c] / a[c * p + c];
            for (int k = 0; k < p; ++k)
                a[r * p + k] -= f * a[c * p + k];
            b[r] -= f * b[c];
        }
    }
    for (int c = 0; c < p; ++c)
        b[c] /= a[c * p + c];
    double rest = 0.0, fundamental = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        fill(i);
        double fit = 0.0;
        for (int k = 0; k < p; ++k)
            fit += b[k] * basis[k];
        const double t = b[0] * basis[0] + b[1] * basis[1];
        rest += (y[i] - fit) * (y[i] - fit);
        fundamental += t * t;
    }
    return 10.0 * std::log10(rest / fundamental + 1e-300);
}

// Everything beside a tone whose amplitude and phase move, over [from, to):
// the tone is what complex demodulation at hz, low-passed at bandHz both ways
// (fourth-order Butterworth), keeps; the rest in dB of that tone.
inline double besideToneDb(const std::vector<double>& y, double hz, double rate, std::size_t from,
                           std::size_t to, double bandHz = 20.0)
{
    using C = std::complex<double>;
    const std::size_t n = y.size();
    std::vector<C> c(n);
    for (std::size_t i = 0; i < n; ++i)
        c[i] = y[i] * std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    const double w = std::tan(std::numbers::pi * bandHz / rate);
    for (double q : {0.54119610, 1.3065630}) {
        const double a0 = 1.0 + w / q + w * w;
        const double b0 = w * w / a0, b1 = 2.0 * b0, b2 = b0;
        const double a1 = 2.0 * (w * w - 1.0) / a0, a2 = (1.0 - w / q + w * w) / a0;
        for (int pass = 0; pass < 2; ++pass) {
            C x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t i = pass == 0 ? k : n - 1 - k;
                const C x = c[i];
                const C v = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = v;
                c[i] = v;
            }
        }
    }
    double rest = 0.0, kept = 0.0;
    for (std::size_t i = from; i < to && i < n; ++i) {
        const double t =
            2.0 *
            std::real(c[i] * std::polar(1.0, 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
        rest += (y[i] - t) * (y[i] - t);
        kept += t * t;
    }
    return 10.0 * std::log10(rest / kept + 1e-300);
}

} // namespace tone
