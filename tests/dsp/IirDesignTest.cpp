#include "dsp/IirDesign.h"
#include "dsp/IirFilter.h"
#include "dsp/IirSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

// Magnitude response in dB of a design result at f Hz.
double responseDb(const IirCoefficients& c, double f, double rate)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);
    std::complex<double> h = c.gain();
    for (int i = 0; i < c.sectionCount(); ++i)
        h *= (1.0 + c.b1(i) * z1 + c.b2(i) * z1 * z1) / (1.0 + c.a1(i) * z1 + c.a2(i) * z1 * z1);
    return 20.0 * std::log10(std::abs(h));
}

// Largest pole radius of all sections.
double poleRadius(const IirCoefficients& c)
{
    double r = 0;
    for (int i = 0; i < c.sectionCount(); ++i) {
        const std::complex<double> d = std::sqrt(std::complex<double>(c.a1(i) * c.a1(i) - 4.0 * c.a2(i)));
        r = std::max({r, std::abs((-c.a1(i) + d) / 2.0), std::abs((-c.a1(i) - d) / 2.0)});
    }
    return r;
}

struct DesignCase {
    double passHz;
    int order;
    int sections;
    double stopHz; // after widening
};

} // namespace

class IirDesignCrossover : public ::testing::TestWithParam<DesignCase> {};

TEST_P(IirDesignCrossover, OrderEdgesAndAttenuationAt44k1)
{
    const DesignCase c = GetParam();
    const double fs = 44100.0;
    IirDesign d;
    const IirCoefficients& r = d.design(fs, -0.3, -30.0, c.passHz, c.passHz + 300.0, 4);
    EXPECT_EQ(d.order(), c.order);
    EXPECT_EQ(r.sectionCount(), c.sections);
    EXPECT_NEAR(d.stopEdgeHz(), c.stopHz, 0.5);
    EXPECT_NEAR(responseDb(r, c.passHz, fs), -0.3, 1e-3) << "at the pass edge";
    EXPECT_NEAR(responseDb(r, 0.0, fs), c.order % 2 == 0 ? -0.3 : 0.0, 1e-3) << "at DC";
    EXPECT_LE(responseDb(r, d.stopEdgeHz(), fs), -30.0) << "at the stop edge";
    for (double f = d.stopEdgeHz(); f < fs / 2; f *= 1.05)
        ASSERT_LE(responseDb(r, f, fs), -30.0 + 1e-6) << "stop band at " << f << " Hz";
    EXPECT_LT(poleRadius(r), 1.0);
    if (c.order % 2 == 1) {
        EXPECT_EQ(r.b2(0), 0.0);
        EXPECT_EQ(r.a2(0), 0.0);
    }
}

// 500 Hz still fits order 4 with the unwidened 800 Hz stop edge; the widening
// starts above it (1000 Hz needs one step, to 1430 Hz).
INSTANTIATE_TEST_SUITE_P(Crossover, IirDesignCrossover,
                         ::testing::Values(DesignCase{20, 2, 1, 320}, DesignCase{100, 3, 2, 400},
                                           DesignCase{206, 3, 2, 506}, DesignCase{500, 4, 2, 800},
                                           DesignCase{1000, 4, 2, 1430}));

struct EdgeCase {
    double rate;
    double passHz;
};

class IirDesignNearNyquist : public ::testing::TestWithParam<EdgeCase> {};

// A widened stop edge is never taken beyond 0.499 fs, a pass edge never beyond
// 0.45 fs: the result stays a stable low-pass of at most two sections with
// -0.3 dB at its pass edge.
TEST_P(IirDesignNearNyquist, StaysAStableLowPass)
{
    const EdgeCase c = GetParam();
    IirDesign d;
    const IirCoefficients& r = d.design(c.rate, -0.3, -30.0, c.passHz, c.passHz + 300.0, 4);
    const double pass = std::min(c.passHz, IirDesign::kMaxPassEdge * c.rate);
    EXPECT_LE(r.sectionCount(), 2);
    EXPECT_GE(r.sectionCount(), 1);
    EXPECT_LT(d.stopEdgeHz(), 0.5 * c.rate);
    EXPECT_LT(poleRadius(r), 1.0);
    EXPECT_NEAR(responseDb(r, pass, c.rate), -0.3, 1e-3);
    EXPECT_LE(responseDb(r, 0.0, c.rate), 1e-9);
    EXPECT_LE(responseDb(r, d.stopEdgeHz(), c.rate), -30.0);
    for (double f = 1.0; f < pass; f *= 1.1)
        ASSERT_GE(responseDb(r, f, c.rate), -0.3 - 1e-3) << f;
}

INSTANTIATE_TEST_SUITE_P(Edges, IirDesignNearNyquist,
                         ::testing::Values(EdgeCase{32000, 16000}, EdgeCase{44100, 16000},
                                           EdgeCase{32000, 10667}, EdgeCase{44100, 14700},
                                           EdgeCase{48000, 16000}, EdgeCase{22050, 10000},
                                           EdgeCase{8000, 4000}, EdgeCase{384000, 20000},
                                           EdgeCase{8000, 20}));

// The designer's elliptic functions against the standard library's: complete
// and incomplete integrals of the first kind, and sn as the inverse of F. The
// designer's pi has 14 digits, so K(0) is exactly 3.1415926535898 / 2.
TEST(IirDesignTest, EllipticFunctionsMatchTheStandardLibrary)
{
    EXPECT_EQ(IirDesign::ellipticK(0.0), 3.1415926535898 / 2.0);
    for (double k : {1e-6, 0.1, 0.5, 0.9, 0.999, 0.9999}) {
        EXPECT_NEAR(IirDesign::ellipticK(k), std::comp_ellint_1(k), 1e-13) << "K(" << k << ")";
        for (double u : {0.05, 0.5, 1.0, 1.5}) {
            double sn, cn, dn;
            IirDesign::jacobiSnCnDn(u, k, sn, cn, dn);
            EXPECT_NEAR(std::ellint_1(k, std::asin(sn)), u, 1e-12) << "sn(" << u << ", " << k << ")";
            EXPECT_NEAR(sn * sn + cn * cn, 1.0, 1e-15);
            EXPECT_NEAR(dn, std::sqrt(1.0 - k * k * sn * sn), 1e-15);
        }
        for (double x : {0.1, 1.0, 7.0, 100.0}) // F(arctan x | sqrt(1 - k^2))
            EXPECT_NEAR(IirDesign::arcSc(x, k), std::ellint_1(std::sqrt(1.0 - k * k), std::atan(x)), 1e-12)
                << "arcSc(" << x << ", " << k << ")";
    }
}

TEST(IirDesignTest, ImpossibleTransitionKeepsAFreshDesignerAtUnity)
{
    IirDesign d;
    // A pass edge at the stop edge has no elliptic order.
    const IirCoefficients& r = d.design(44100, -0.3, -30.0, 1000.0, 1000.0, 4);
    EXPECT_EQ(r.sectionCount(), 0);
    IirFilter f(r);
    const float in[3] = {0.5f, -1.0f, 0.25f};
    float out[3];
    f.filter(in, out, 3);
    EXPECT_EQ(out[1], -1.0f);
}

// The coefficient and section stores hold kMaxIirOrder: a larger order limit
// designs as that one does, and a result claiming more sections runs only as
// many as the filter holds.
TEST(IirDesignTest, OrderLimitAboveTheStorageIsHeldAtItsMaximum)
{
    IirDesign wide, held;
    for (double pass : {20.0, 206.0, 1000.0, 5000.0}) {
        const IirCoefficients& a = wide.design(44100, -0.3, -30.0, pass, pass + 10.0, 40);
        const IirCoefficients& b = held.design(44100, -0.3, -30.0, pass, pass + 10.0, kMaxIirOrder);
        EXPECT_EQ(wide.order(), held.order()) << pass << " Hz";
        EXPECT_LE(wide.order(), kMaxIirOrder) << pass << " Hz";
        EXPECT_EQ(a.values, b.values) << pass << " Hz";
    }
    IirCoefficients claimed;
    claimed.values[0] = 9.0;
    IirFilter f(claimed);
    EXPECT_EQ(f.getSectionCount(), kMaxIirSections);
}

// The crossover's specification over the whole range: each frequency's own
// family gives exactly design()'s result, and every family stays a stable,
// finite low-pass at every frequency (so that a fade between families never
// meets a broken filter).
TEST(IirDesignTest, FamiliesGiveTheDesignAtHomeAndStableFiltersEverywhere)
{
    auto stable = [](const IirCoefficients& c) {
        if (!std::isfinite(c.gain()))
            return false;
        for (int s = 0; s < c.sectionCount(); ++s) {
            const double a1 = c.a1(s), a2 = c.a2(s);
            if (!std::isfinite(a1 + a2 + c.b1(s) + c.b2(s)) ||
                !(std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2))
                return false;
        }
        return true;
    };
    for (int rate : {22050, 32000, 44100, 48000, 96000, 192000}) {
        std::vector<IirFamily> families;
        std::vector<double> edges;
        for (double f = 10.0; f < 0.45 * rate; f *= 1.03)
            edges.push_back(std::trunc(f));
        IirDesign home, other;
        for (double f : edges) {
            const IirCoefficients& d = home.design(rate, -0.3, -30.0, f, f + 300.0, 4);
            const IirFamily family = home.family();
            EXPECT_EQ(other.designInFamily(rate, -0.3, -30.0, f, f + 300.0, family).values, d.values)
                << f << " Hz at " << rate;
            if (std::find(families.begin(), families.end(), family) == families.end())
                families.push_back(family);
        }
        EXPECT_GE(families.size(), 3u) << rate;
        for (const IirFamily& family : families)
            for (double f : edges)
                ASSERT_TRUE(stable(other.designInFamily(rate, -0.3, -30.0, f, f + 300.0, family)))
                    << "order " << family.order << ", " << family.widenings << " widenings"
                    << (family.capped ? ", capped" : "") << ", at " << f << " Hz, " << rate << " Hz";
    }
}

TEST(IirFilterTest, StateSurvivesNewCoefficientsAndClearStartsFromZero)
{
    IirDesign d;
    IirFilter f(d.design(44100, -0.3, -30.0, 1000.0, 1300.0, 4));
    std::vector<float> impulse(64, 0.0f), a(64), b(64);
    impulse[0] = 1.0f;
    f.filter(impulse.data(), a.data(), 64);
    const std::vector<float> zeros(64, 0.0f);
    f.setCoefficients(d.design(44100, -0.3, -30.0, 2000.0, 2300.0, 4));
    f.filter(zeros.data(), b.data(), 64);
    EXPECT_NE(b[0], 0.0f) << "the ringing of the first impulse continues";
    f.clear();
    f.filter(zeros.data(), b.data(), 64);
    for (float v : b)
        ASSERT_EQ(v, 0.0f);
    f.filter(impulse.data(), b.data(), 64);
    IirFilter fresh(d.result());
    fresh.filter(impulse.data(), a.data(), 64);
    EXPECT_EQ(a, b);
}

TEST(IirSectionTest, PassThroughCopiesBitExactly)
{
    const double num[3] = {1.0, 0.0, 0.0};
    const double den[2] = {0.0, 0.0};
    IirSection s(1, num, den);
    EXPECT_TRUE(s.isPassThrough());
    std::vector<float> in = {1e-30f, 0.3f, -7.0f, 1.17549435e-38f, 3.0e38f};
    std::vector<float> out(in.size());
    s.process(in.data(), out.data(), static_cast<int>(in.size()));
    EXPECT_EQ(in, out);
}

// A quiet signal is filtered as a loud one, scaled: no gate on the state
// (the floating-point mode takes care of denormals).
TEST(IirSectionTest, QuietSignalsKeepTheirWholeResponse)
{
    const double num[3] = {1.0, 2.0, 1.0};
    const double den[2] = {-1.98, 0.9802}; // a resonance near DC that rings for long
    const int n = 4000;
    std::vector<float> loud(n, 0.0f), quiet(n, 0.0f), yl(n), yq(n);
    loud[0] = 1.0f;
    quiet[0] = 1e-5f; // 100 dB down
    IirSection a(1, num, den), b(1, num, den);
    a.process(loud.data(), yl.data(), n);
    b.process(quiet.data(), yq.data(), n);
    for (int i = 0; i < n; ++i) {
        if (std::fabs(yl[i]) < 1e-30f)
            continue;
        ASSERT_NEAR(yq[i] / yl[i], 1e-5, 1e-10) << "sample " << i << ", loud " << yl[i];
    }
    EXPECT_GT(std::fabs(yq[n - 1]), 0.0f) << "the quiet response ends early";
}
