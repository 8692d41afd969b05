/*
 * Checks StereoCascade against results worked out separately. The first test compares a forward
 * and a backward run with plain convolutions, using an impulse response taken from IirFilter. The
 * second follows the coefficients through a glide to its exact end and then through a switch to a
 * design without sections. Both split their process() calls into pieces, so filter and glide state
 * must carry over from one call to the next.
 */
#include "dsp/StereoCascade.h"
#include "dsp/IirDesign.h"
#include "dsp/IirFilter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

IirCoefficients designAt(double hz, int rate = 48000)
{
    // The coefficients are returned by value, so they outlive this local designer.
    IirDesign d;
    return d.design(rate, -0.3, -30.0, hz, hz + 300.0, 4);
}

} // namespace

// Forwards it is the design (as IirFilter runs it, in double between the
// sections here); backwards from rest, out[m] = sum over i >= m of h[i - m] x[i].
TEST(StereoCascadeTest, RunsTheDesignForwardsAndBackwards)
{
    for (double hz : {35.0, 150.0, 2000.0}) {
        const IirCoefficients d = designAt(hz);
        const int n = 3000;
        const auto l = testsig::noise(n, 0.9f, 1), r = testsig::noise(n, 0.3f, 2);
        StereoCascade c;
        c.setDesign(d);
        std::vector<stereo::v2d> io(n);
        for (int i = 0; i < n; ++i)
            io[i] = stereo::v2d{l[i], r[i]};
        c.process(io.data(), 1000);
        c.process(io.data() + 1000, n - 1000);

        IirFilter reference(d);
        std::vector<float> imp(n, 0.0f), h(n);
        imp[0] = 1.0f;
        reference.filter(imp.data(), h.data(), n);
        // Each check is a full sum, so only every 97th sample is tested. The left lane is checked
        // here, the right one in the backward run.
        for (int i = 0; i < n; i += 97) {
            double expected = 0;
            for (int k = 0; k <= i; ++k)
                expected += static_cast<double>(h[k]) * l[i - k];
            ASSERT_NEAR(io[i][0], expected, 1e-5) << hz << " Hz, sample " << i;
        }

        std::vector<float> frames(2 * n);
        for (int i = 0; i < n; ++i) {
            frames[2 * i] = l[i];
            frames[2 * i + 1] = r[i];
        }
        std::vector<stereo::v2d> back(n);
        StereoCascade::runBackwards(StereoCascade::Coefficients::of(d), frames.data(), n, back.data());
        for (int m = 0; m < n; m += 101) {
            double expected = 0;
            // Input past the end counts as zero, so late samples sum few terms: m = 2929 has only
            // 71.
            for (int i = m; i < n; ++i)
                expected += static_cast<double>(h[i - m]) * r[i];
            ASSERT_NEAR(back[m][1], expected, 1e-5) << hz << " Hz backwards, sample " << m;
        }
    }
}

// A glide moves every coefficient in a straight line and ends exactly on the
// new design; a design of another section count is taken at once.
TEST(StereoCascadeTest, GlidesToTheNextDesignAndEndsOnIt)
{
    const IirCoefficients from = designAt(1000.0), to = designAt(1300.0);
    StereoCascade c;
    c.setDesign(from);
    c.glideTo(to, 256);
    std::vector<stereo::v2d> io(100, stereo::v2d{0.1, 0.1});
    c.process(io.data(), 100);
    EXPECT_TRUE(c.gliding());
    // 100 of the 256 samples have run, so a1 has covered about 39 percent of its way.
    const double halfway = from.a1(1) + (to.a1(1) - from.a1(1)) * 100.0 / 256.0;
    EXPECT_NEAR(c.coefficients().a1[1], halfway, 1e-12);
    // With these two calls 300 samples have run, so the glide has to end inside the last one.
    c.process(io.data(), 100);
    c.process(io.data(), 100);
    EXPECT_FALSE(c.gliding());
    const StereoCascade::Coefficients end = StereoCascade::Coefficients::of(to);
    EXPECT_EQ(c.coefficients().gain, end.gain);
    for (int s = 0; s < end.sections; ++s) {
        EXPECT_EQ(c.coefficients().b1[s], end.b1[s]);
        EXPECT_EQ(c.coefficients().b2[s], end.b2[s]);
        EXPECT_EQ(c.coefficients().a1[s], end.a1[s]);
        EXPECT_EQ(c.coefficients().a2[s], end.a2[s]);
    }

    IirCoefficients plain;
    plain.values[1] = 2.0;
    // A length of 256 is passed, yet no glide may start.
    c.glideTo(plain, 256);
    EXPECT_FALSE(c.gliding());
    EXPECT_EQ(c.coefficients().sections, 0);
}
