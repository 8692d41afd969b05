// The vendor-specific gain-reduction query: what a host reads without an
// editor must be the reduction the user hears.
#include "plugin/GainReductionQuery.h"
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using testing_support::CountingPlugIn;

constexpr int kRate = 44100;
constexpr int kBlock = 512;

struct Reading {
    vst::VstIntPtr answer = 0;
    float db[kGainReductionQueryBands] = {1.0f, 1.0f, 1.0f}; // not a reduction: must be overwritten
};

Reading query(CountingPlugIn& p)
{
    Reading r;
    r.answer = p.dispatch(vst::effVendorSpecific, kGainReductionQueryIndex, kGainReductionQueryValue, r.db);
    return r;
}

void setText(CountingPlugIn& p, int index, const char* text)
{
    std::string t = text;
    ASSERT_EQ(p.dispatch(vst::effString2Parameter, index, 0, t.data()), 1) << index << " " << text;
}

double rmsDb(const std::vector<float>& v, std::size_t from)
{
    double sum = 0;
    for (std::size_t i = from; i < v.size(); ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return 10.0 * std::log10(sum / static_cast<double>(v.size() - from));
}

// A tone through the plug-in block by block, querying after every block; the
// largest reduction per band over the last half second.
struct ToneRun {
    double inDb = 0, outDb = 0;
    float largest[kGainReductionQueryBands] = {};
};

ToneRun runTone(CountingPlugIn& p, double hz, float amplitude)
{
    const std::size_t frames = 3 * kRate;
    std::vector<float> in(frames), outL(frames), outR(frames);
    for (std::size_t i = 0; i < frames; ++i)
        in[i] = amplitude *
                static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    ToneRun run;
    const std::size_t tail = frames - kRate / 2;
    for (std::size_t done = 0; done + kBlock <= frames; done += kBlock) {
        float* ins[2] = {in.data() + done, in.data() + done};
        float* outs[2] = {outL.data() + done, outR.data() + done};
        p.getAeffect()->processReplacing(p.getAeffect(), ins, outs, kBlock);
        const Reading r = query(p);
        EXPECT_EQ(r.answer, 1);
        if (done >= tail)
            for (int b = 0; b < kGainReductionQueryBands; ++b)
                run.largest[b] = std::min(run.largest[b], r.db[b]);
    }
    const std::size_t used = frames - frames % kBlock;
    outL.resize(used);
    in.resize(used);
    // Latency shifts the output by well under the half second compared.
    run.inDb = rmsDb(in, tail);
    run.outDb = rmsDb(outL, tail);
    return run;
}

TEST(GainReductionQuery, ReportsTheReductionHeardInTheTonesBand)
{
    struct Case {
        double hz;
        int band; // the band the tone lies in
        float amplitude;
        bool compressed; // above the threshold set below
    };
    const Case cases[] = {
        {80.0, 0, 0.5f, true},
        {8000.0, 2, 0.5f, true},
        {80.0, 0, 0.005f, false},
    };
    for (const auto& c : cases) {
        CountingPlugIn p;
        p.dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
        p.dispatch(vst::effSetBlockSize, 0, kBlock);
        for (int band = 0; band < 3; ++band) {
            setText(p, bandEntry(kLowThreshold, band), "-30");
            setText(p, bandEntry(kLowRatio, band), "4");
            setText(p, bandEntry(kLowMakeUp, band), "0");
        }
        setText(p, kMakeUp, "0");
        p.dispatch(vst::effMainsChanged, 0, 1);
        const ToneRun run = runTone(p, c.hz, c.amplitude);
        const std::string what = std::to_string(c.hz) + " Hz at " + std::to_string(c.amplitude);
        const double heard = run.outDb - run.inDb;
        if (c.compressed) {
            EXPECT_LT(run.largest[c.band], -6.0f) << what;
            // The meter holds each block's deepest reduction; the level heard is
            // its average: within a couple of dB of each other.
            EXPECT_NEAR(run.largest[c.band], heard, 2.5) << what << ": heard " << heard << " dB";
        } else {
            EXPECT_NEAR(heard, 0.0, 0.5) << what;
        }
        for (int b = 0; b < 3; ++b) {
            EXPECT_LE(run.largest[b], 0.0f) << what << ", band " << b;
            if (!c.compressed || b != c.band) {
                EXPECT_GT(run.largest[b], -1.0f)
                    << what << ": band " << b << " holds no tone above threshold";
            }
        }
    }
}

TEST(GainReductionQuery, AnswersZeroWithoutAudioAndLeavesOtherCallsAlone)
{
    CountingPlugIn p;
    p.dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    p.dispatch(vst::effSetBlockSize, 0, kBlock);
    p.dispatch(vst::effMainsChanged, 0, 1);
    setText(p, kHighThreshold, "-30");
    setText(p, kHighRatio, "4");
    std::vector<float> loud(kBlock), out(kBlock);
    for (int i = 0; i < kBlock; ++i)
        loud[static_cast<std::size_t>(i)] =
            0.9f * static_cast<float>(std::sin(2 * std::numbers::pi * 64 * i / kBlock));
    float* ins[2] = {loud.data(), loud.data()};
    float* outs[2] = {out.data(), out.data()};
    Reading last;
    for (int i = 0; i < 40; ++i) {
        p.getAeffect()->processReplacing(p.getAeffect(), ins, outs, kBlock);
        last = query(p);
        ASSERT_EQ(last.answer, 1);
    }
    EXPECT_LT(last.db[2], -1.0f) << "a loud tone (5.5 kHz: the high band) far above the threshold";
    // No block since: nothing measured, however loud the last one was.
    const Reading again = query(p);
    ASSERT_EQ(again.answer, 1);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(again.db[b], 0.0f) << "band " << b;

    // Another value, or no buffer, is not this query.
    float untouched[3] = {1.0f, 1.0f, 1.0f};
    EXPECT_EQ(
        p.dispatch(vst::effVendorSpecific, kGainReductionQueryIndex, kGainReductionQueryValue + 1, untouched),
        0);
    EXPECT_EQ(p.dispatch(vst::effVendorSpecific, kGainReductionQueryIndex, kGainReductionQueryValue, nullptr),
              0);
    EXPECT_EQ(untouched[0], 1.0f);
}

} // namespace
