/*
 * Designs elliptic low-pass filters as a cascade of second-order sections. design() and
 * designInFamily() share one path: fill() checks the request and stores it in record, the order
 * and stop edge are settled in Hz, then finish() pre-warps the edges, runs prototype() and packs
 * the coefficients. familyOf() stops once the order is settled. The steps overwrite record as they
 * go, so each run has to start with fill(). Ripple and attenuation are gains in dB, hence
 * negative.
 */
#include "dsp/IirDesign.h"

#include <algorithm>
#include <cmath>

namespace {
// The value of pi every formula of the designer uses.
constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;
} // namespace

// Complete elliptic integral of the first kind for modulus k: pi / 2 over the arithmetic-geometric
// mean of 1 and sqrt(1 - k * k). For k = 0 both start at 1 and the result is pi / 2.
double IirDesign::ellipticK(double k)
{
    double a = 1.0;
    double b = std::sqrt(1.0 - k * k);
    for (int i = 0; i < 99; ++i) {
        const double na = (a + b) / 2.0;
        const double nb = std::sqrt(a * b);
        const bool done = (a - b) / 2.0 < 1e-15;
        a = na;
        b = nb;
        if (done)
            break;
    }
    return kPi / (2.0 * a);
}

// Jacobi functions through the same mean: the amplitude at the last level is 2^n * a[n] * u, and
// the backward loop recovers the level above at each step. For k = 0 one step gives phi = 2u,
// halved back to u, so sn is sin(u).
void IirDesign::jacobiSnCnDn(double u, double k, double& sn, double& cn, double& dn)
{
    double a[101];
    double c[101];
    a[0] = 1.0;
    double b = std::sqrt(1.0 - k * k);
    c[0] = k;
    int n = 0;
    while (n < 99) {
        a[n + 1] = (a[n] + b) / 2.0;
        c[n + 1] = (a[n] - b) / 2.0;
        b = std::sqrt(a[n] * b);
        ++n;
        if (c[n] < 1e-15)
            break;
    }
    double phi = std::ldexp(a[n] * u, n);
    for (int i = n; i > 0; --i)
        phi = (std::asin(c[i] * std::sin(phi) / a[i]) + phi) / 2.0;
    sn = std::sin(phi);
    cn = std::cos(phi);
    dn = std::sqrt(1.0 - k * k * sn * sn);
}

// Inverse of sn / cn, with k the complementary modulus. The steps do not halve a, so it grows as
// 2^n times the mean, and m counts the half turns atan cannot see. For x = sqrt(3) and k = 1: a =
// 2, y = -1.155, atan gives -60 degrees, the half turn makes it 120, and dividing by a gives 60.
double IirDesign::arcSc(double x, double k)
{
    double a = 1.0;
    double b = k;
    double y = 1.0 / x;
    double m = 0.0;
    for (int i = 0; i < 100; ++i) {
        const double t = a * b;
        a = a + b;
        const double s = std::sqrt(t);
        b = 2.0 * s;
        y = y - t / y;
        // Keeps the next t / y and the final a / y finite.
        if (y == 0.0)
            y = s * 1e-15;
        if (std::fabs(a - b) < 1e-15 * a)
            break;
        m = 2.0 * m + (y < 0.0 ? 1.0 : 0.0);
    }
    if (y < 0.0)
        m += 1.0;
    return (std::atan(a / y) + m * kPi) / a;
}

// The order as a real number, from the elliptic integrals of both moduli. Only the ratio of the
// edges enters, so they may be in Hz. HUGE_VAL compares above every order, which lets the
// bisection in designInFamily() treat such an edge as too close.
double IirDesign::neededOrder(double passEdge, double stopEdge) const
{
    const double k = passEdge / stopEdge;
    const double d = (std::pow(10.0, -record.stopAttenDb / 10.0) - 1.0) /
                     (std::pow(10.0, -record.passRippleDb / 10.0) - 1.0);
    const double k1 = 1.0 / std::sqrt(d);
    // Written as negations so that a NaN also ends here.
    if (!(k <= 0.9999) || !(k1 >= 2e-8))
        return HUGE_VAL;
    const double n = ellipticK(k) * ellipticK(std::sqrt(1.0 - k1 * k1)) /
                     (ellipticK(std::sqrt(1.0 - k * k)) * ellipticK(k1));
    return n <= 200.0 ? n : HUGE_VAL;
}

void IirDesign::estimateOrder()
{
    const double n = neededOrder(record.passEdge, record.stopEdge);
    if (n != HUGE_VAL)
        record.order = static_cast<int>(std::ceil(n));
}

// Needs an order above 0 and edges already pre-warped by finish(). Each section takes three
// numbers, highest power of s first, and the pass edge is 1 until the scaling below. An odd order
// puts its single real pole in section 0.
void IirDesign::prototype()
{
    const int n = record.order;
    const double eps2 = std::pow(10.0, -record.passRippleDb / 10.0) - 1.0;
    const double eps = std::sqrt(eps2);
    const double k = record.passEdge / record.stopEdge;
    const double kc = std::sqrt(1.0 - k * k);
    const double k1 = 1.0 / std::sqrt((std::pow(10.0, -record.stopAttenDb / 10.0) - 1.0) / eps2);
    const double bigK = ellipticK(k);
    const double bigK1 = ellipticK(k1);
    const double nu0 = bigK / (n * bigK1) * arcSc(1.0 / eps, k1);
    double s0, c0, d0;
    jacobiSnCnDn(nu0, kc, s0, c0, d0);

    double* num = record.numerator.data();
    double* den = record.denominator.data();
    int section = 0;
    double gain;
    if (n % 2 == 1) {
        const double sigma0 = s0 * c0 / (1.0 - s0 * s0);
        num[0] = 0.0, num[1] = 0.0, num[2] = sigma0;
        den[0] = 0.0, den[1] = 1.0, den[2] = sigma0;
        gain = 1.0;
        section = 1;
    } else {
        // At DC an even order sits at the bottom of the ripple, an odd one at unity: -0.5 dB
        // starts the gain at 0.944.
        gain = std::pow(10.0, record.passRippleDb / 20.0);
    }
    for (int j = 0; j < n / 2; ++j, ++section) {
        // Order 5 uses i = 2 and 4, order 4 uses 1 and 3; i stays below n.
        const int i = (n % 2) + 1 + 2 * j;
        double s, c, d;
        jacobiSnCnDn(i * bigK / n, k, s, c, d);
        // Since s is below 1 and 1 / k is stopEdge / passEdge, the zeros fall beyond the stop
        // edge.
        const double wz = 1.0 / (k * s);
        const double delta = 1.0 - d * d * s0 * s0;
        const double sigma = -c * d * s0 * c0 / delta;
        const double omega = s * d0 / delta;
        double* nu = num + 3 * section;
        double* de = den + 3 * section;
        nu[0] = 1.0, nu[1] = 0.0, nu[2] = wz * wz;
        de[0] = 1.0, de[1] = -2.0 * sigma, de[2] = sigma * sigma + omega * omega;
        // Cancels the section's own DC gain, so the cascade keeps the starting value there.
        gain *= (sigma * sigma + omega * omega) / (wz * wz);
    }

    // Scale to the pre-warped pass edge (s -> s / wp).
    const double wp = record.passEdge;
    for (int i = 0; i < (n + 1) / 2; ++i) {
        double* nu = num + 3 * i;
        double* de = den + 3 * i;
        if (n % 2 == 1 && i == 0) {
            nu[2] *= wp;
            de[2] *= wp;
        } else {
            nu[1] *= wp, nu[2] *= wp * wp;
            de[1] *= wp, de[2] *= wp * wp;
        }
    }

    // Bilinear transform with the pre-warping constant.
    const double bb = 2.0 * record.sampleRate;
    for (int i = 0; i < (n + 1) / 2; ++i) {
        double* nu = num + 3 * i;
        double* de = den + 3 * i;
        if (n % 2 == 1 && i == 0) {
            // The numerator has no s term, so n1 becomes 1: a zero at half the sample rate.
            const double np = nu[2] + bb * nu[1];
            const double dp = de[2] + bb * de[1];
            const double n1 = (nu[2] - bb * nu[1]) / np;
            const double d1 = (de[2] - bb * de[1]) / dp;
            gain *= np / dp;
            nu[0] = 1.0, nu[1] = n1, nu[2] = 0.0;
            de[0] = 1.0, de[1] = d1, de[2] = 0.0;
        } else {
            const double b2 = bb * bb;
            // Substitutes s = bb * (1 - z^-1) / (1 + z^-1) and multiplies out (1 + z^-1)^2. The
            // leading terms m and md are divided out and move into the gain, so both polynomials
            // start with 1.
            const double m = b2 * nu[0] + bb * nu[1] + nu[2];
            const double md = b2 * de[0] + bb * de[1] + de[2];
            const double n1 = 2.0 * (nu[2] - b2 * nu[0]) / m;
            const double n2 = (b2 * nu[0] - bb * nu[1] + nu[2]) / m;
            const double d1 = 2.0 * (de[2] - b2 * de[0]) / md;
            const double d2 = (b2 * de[0] - bb * de[1] + de[2]) / md;
            gain *= m / md;
            nu[0] = 1.0, nu[1] = n1, nu[2] = n2;
            de[0] = 1.0, de[1] = d1, de[2] = d2;
        }
    }
    record.gain = gain;
}

bool IirDesign::fill(double sampleRate, double passRippleDb, double stopAttenDb, double passEdgeHz,
                     double stopEdgeHz)
{
    // The negated comparisons reject NaN too. The attenuation must lie below the ripple, as -60
    // does below -0.5.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate) || !std::isfinite(passEdgeHz) ||
        !std::isfinite(stopEdgeHz) || !(passRippleDb < 0.0) || !(stopAttenDb < passRippleDb))
        return false;

    // Keep both edges inside the band where the pre-warping is defined.
    const double passLimit = kMaxPassEdge * sampleRate;
    const double stopLimit = kMaxStopEdge * sampleRate;
    passEdgeHz = std::clamp(passEdgeHz, kMinEdgeHz, passLimit);
    stopEdgeHz = std::clamp(stopEdgeHz, passEdgeHz * 1.0001, stopLimit);

    record.familyCode = 'E';
    record.sampleRate = sampleRate;
    record.gain = 1.0;
    record.bandCode = 'L';
    record.passRippleDb = passRippleDb;
    record.passRippleDb2 = passRippleDb;
    record.stopAttenDb = stopAttenDb;
    record.passEdge = passEdgeHz;
    record.passEdge2 = 0.0;
    record.stopEdge = stopEdgeHz;
    record.stopEdge2 = 0.0;
    return true;
}

IirFamily IirDesign::chooseFamily(int maxOrder)
{
    // The order search below ends at or under maxOrder, so the design fits
    // the fixed section stores.
    maxOrder = std::clamp(maxOrder, 1, kMaxIirOrder);
    const double stopLimit = kMaxStopEdge * record.sampleRate;
    IirFamily family;
    estimateOrder();
    while (record.order > maxOrder) {
        if (record.stopEdge >= stopLimit) {
            record.order = maxOrder;
            family.capped = true;
            break;
        }
        // A stop edge of 1000 Hz goes to 1100, then 1210; the count lets designInFamily() repeat
        // the steps.
        record.stopEdge = std::min(record.stopEdge * 1.1, stopLimit);
        ++family.widenings;
        estimateOrder();
    }
    family.order = record.order;
    return family;
}

const IirCoefficients& IirDesign::design(double sampleRate, double passRippleDb, double stopAttenDb,
                                         double passEdgeHz, double stopEdgeHz, int maxOrder)
{
    // A rejected request returns the previous coefficients unchanged.
    if (!fill(sampleRate, passRippleDb, stopAttenDb, passEdgeHz, stopEdgeHz))
        return coefficients;
    lastFamily = chooseFamily(maxOrder);
    return finish();
}

// Overwrites record, but leaves lastFamily, widenedStopHz and the coefficients as they were.
IirFamily IirDesign::familyOf(double sampleRate, double passRippleDb, double stopAttenDb, double passEdgeHz,
                              double stopEdgeHz, int maxOrder)
{
    if (!fill(sampleRate, passRippleDb, stopAttenDb, passEdgeHz, stopEdgeHz))
        return lastFamily;
    return chooseFamily(maxOrder);
}

const IirCoefficients& IirDesign::designInFamily(double sampleRate, double passRippleDb, double stopAttenDb,
                                                 double passEdgeHz, double stopEdgeHz,
                                                 const IirFamily& family)
{
    if (!fill(sampleRate, passRippleDb, stopAttenDb, passEdgeHz, stopEdgeHz))
        return coefficients;
    // The widening as design() does it, so that the same family gives the same stop edge.
    const double stopLimit = kMaxStopEdge * sampleRate;
    if (family.capped)
        record.stopEdge = stopLimit;
    else
        for (int i = 0; i < family.widenings; ++i)
            record.stopEdge = std::min(record.stopEdge * 1.1, stopLimit);
    // The family comes from the caller; the clamp keeps the sections within their fixed arrays.
    record.order = std::clamp(family.order, 0, kMaxIirOrder);
    // An order too low for this transition gives no stable filter: widen it
    // just enough (the order then meets the attenuation, as in its family).
    if (record.order > 0 && neededOrder(record.passEdge, record.stopEdge) > record.order) {
        // lo is too close for this order, and hi is kept only where the order suffices, so hi is
        // the edge to take. Forty halvings shrink a 10 kHz span to about 1e-8 Hz.
        double lo = record.stopEdge, hi = stopLimit;
        if (neededOrder(record.passEdge, hi) <= record.order) {
            for (int i = 0; i < 40; ++i) {
                const double mid = 0.5 * (lo + hi);
                (neededOrder(record.passEdge, mid) > record.order ? lo : hi) = mid;
            }
        }
        record.stopEdge = hi;
    }
    lastFamily = family;
    lastFamily.order = record.order;
    return finish();
}

// Run once per fill(): it turns the edges in record from Hz into pre-warped rad/s.
const IirCoefficients& IirDesign::finish()
{
    // Has to be read before the conversion, while the edge is still in Hz.
    widenedStopHz = record.stopEdge;

    record.passEdge *= kTwoPi;
    record.passEdge2 *= kTwoPi;
    record.stopEdge *= kTwoPi;
    record.stopEdge2 *= kTwoPi;
    const double twoFs = 2.0 * record.sampleRate;
    // The bilinear transform compresses high frequencies; tan cancels that at the edges. At 48 kHz
    // a 12 kHz edge is 75398 rad/s, a quarter of pi over twoFs, and becomes 96000. The warping
    // moves the edges further apart in ratio, so an order sufficient in Hz still suffices.
    record.passEdge = twoFs * std::tan(record.passEdge / twoFs);
    record.passEdge2 = twoFs * std::tan(record.passEdge2 / twoFs);
    record.stopEdge = twoFs * std::tan(record.stopEdge / twoFs);
    record.stopEdge2 = twoFs * std::tan(record.stopEdge2 / twoFs);

    sections = (record.order + 1) / 2;
    record.numerator.fill(0.0);
    record.denominator.fill(0.0);
    // Order 0 leaves no sections and the gain of 1 from fill().
    if (record.order > 0)
        prototype();

    std::array<double, 2 + 4 * kMaxIirSections>& v = coefficients.values;
    v.fill(0.0);
    v[0] = sections;
    v[1] = record.gain;
    for (int i = 0; i < sections; ++i) {
        // The leading ones are implied and not stored. Section 1 occupies v[6] to v[9].
        v[2 + 4 * i] = record.numerator[3 * i + 1];
        v[3 + 4 * i] = record.numerator[3 * i + 2];
        v[4 + 4 * i] = record.denominator[3 * i + 1];
        v[5 + 4 * i] = record.denominator[3 * i + 2];
    }
    return coefficients;
}
