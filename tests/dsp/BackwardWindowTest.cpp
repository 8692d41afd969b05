#include "dsp/BackwardWindow.h"
#include "dsp/IirDesign.h"
#include "tests/support/TestSignals.h"

#include "DesignResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// For designs of no, one and two sections, slow and fast: at every frame the
// output is the convolution with the response reversed and cut after W
// samples, also for a design that starts in the middle of a block.
TEST(BackwardWindowTest, IsTheResponseReversedAndCutAtEverySample)
{
    struct Case {
        int rate;
        double hz; // pass edge; 0 for a plain gain
        int start; // frame of the block at which the design starts
    };
    for (Case c : {Case{48000, 35, 0}, Case{48000, 100, 77}, Case{48000, 3000, 511}, Case{44100, 16000, 5},
                   Case{96000, 400, 300}, Case{48000, 0, 0}}) {
        const int w = 512;
        IirDesign designer;
        IirCoefficients d;
        if (c.hz > 0)
            d = designer.design(c.rate, -0.3, -30.0, c.hz, c.hz + 300.0, 4);
        else
            d.values[1] = 0.75;
        const std::vector<double> h = testsig::impulseResponse(d, w);
        const int blocks = 6;
        std::vector<float> x(2 * blocks * w);
        const auto l = testsig::noise(blocks * w, 0.8f, 3), r = testsig::noise(blocks * w, 0.4f, 4);
        for (int i = 0; i < blocks * w; ++i) {
            x[2 * i] = l[i];
            x[2 * i + 1] = r[i];
        }
        BackwardWindow window(w);
        window.setDesign(d);
        window.clear();
        window.startBlock(x.data()); // block 0 counts as the one before block 1
        window.catchUp(x.data() + 2 * w, c.start);
        std::vector<stereo::v2d> out(static_cast<std::size_t>(blocks) * w);
        for (int b = 1; b < blocks; ++b) {
            const float* block = x.data() + 2 * b * w;
            for (int j = b == 1 ? c.start : 0; j < w; j += 100) {
                const int n = std::min(100, w - j);
                window.process(block + 2 * j, j, n, out.data() + b * w + j);
            }
            window.startBlock(block);
        }
        double worst = 0, peak = 0;
        for (int i = w + c.start; i < blocks * w; ++i)
            for (int ch = 0; ch < 2; ++ch) {
                double expected = 0;
                for (int k = 0; k < w; ++k)
                    expected += h[k] * x[2 * (i - w + k) + ch];
                worst = std::max(worst, std::fabs(expected - out[i][ch]));
                peak = std::max(peak, std::fabs(expected));
            }
        EXPECT_LT(worst, 1e-12 * std::max(peak, 1.0)) << c.hz << " Hz at " << c.rate << ", start " << c.start;
    }
}
