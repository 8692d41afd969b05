#include "dsp/APTrisectAlgo.h"
#include "dsp/CompSpec.h"
#include "tests/support/TestSignals.h"

#include "DelayedInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using testsig::Stereo;

Stereo noise(int n, float amplitude, uint32_t seed)
{
    return {testsig::noise(n, amplitude, seed), testsig::noise(n, amplitude, seed + 1)};
}

// Processes the whole signal in host blocks of `block` (replacing, out of place).
Stereo run(APTrisectAlgo& a, const Stereo& in, int block, bool inPlace = false)
{
    Stereo src = in;
    Stereo out{std::vector<float>(in.size()), std::vector<float>(in.size())};
    for (int pos = 0; pos < in.size(); pos += block) {
        const int n = std::min(block, in.size() - pos);
        float* ip[2] = {src.l.data() + pos, src.r.data() + pos};
        float* op[2] = {out.l.data() + pos, out.r.data() + pos};
        a.process(ip, inPlace ? ip : op, n, false);
    }
    return inPlace ? src : out;
}

// Largest difference to the input delayed by `delay`, relative to the input's peak, in dB.
double errorDb(const Stereo& in, const Stereo& out, int delay)
{
    double peak = 0;
    for (float x : in.l)
        peak = std::max(peak, static_cast<double>(std::fabs(x)));
    const double e = testsig::delayedError(in, out, delay).largest;
    return e == 0 ? -400.0 : testsig::db(e / peak);
}

void setAllRatios(APTrisectAlgo& a, float ratio)
{
    for (int b = 0; b < 3; ++b)
        a.setBandRatio(ratio, b);
}

} // namespace

// Two crossover tails W and the look-ahead (2 ms - 1 sample): about 23.3 ms
// at every rate, whatever the block size.
TEST(AlgoTest, LatencyFollowsTheRateOnly)
{
    struct Case {
        int rate, latency;
    };
    for (Case c : {Case{44100, 2 * 472 + 87}, Case{48000, 2 * 512 + 95}, Case{96000, 2 * 1024 + 191},
                   Case{22050, 2 * 236 + 43}, Case{192000, 2 * 2048 + 383}}) {
        for (int block : {1, 64, 512, 4096, 65536}) {
            APTrisectAlgo a(2, c.rate, 2, block);
            EXPECT_EQ(a.getLatency(), c.latency) << c.rate << " Hz, block " << block;
        }
        EXPECT_LE(c.latency, 0.025 * c.rate) << c.rate << " Hz";
    }
}

TEST(AlgoTest, CanBuildOnlySensibleConfigurations)
{
    EXPECT_TRUE(APTrisectAlgo::canBuild(8000, 1));
    EXPECT_TRUE(APTrisectAlgo::canBuild(384000, 16384));
    for (auto [rate, block] :
         {std::pair{0, 512}, {-44100, 512}, {44100, 0}, {44100, -1}, {100000000, 512}, {44100, 1 << 30}}) {
        EXPECT_FALSE(APTrisectAlgo::canBuild(rate, block)) << rate << " " << block;
        APTrisectAlgo a(2, rate, 2, block);
        EXPECT_FALSE(a.isValid());
        Stereo in = noise(64, 0.5f, 1);
        Stereo out{std::vector<float>(64, 3.0f), std::vector<float>(64, 3.0f)};
        float* ip[2] = {in.l.data(), in.r.data()};
        float* op[2] = {out.l.data(), out.r.data()};
        a.process(ip, op, 64, false);
        EXPECT_EQ(out.l[10], 3.0f) << "an invalid object leaves the output alone";
    }
}

// With every ratio at 1 the three bands add up to the input delayed by the latency.
TEST(AlgoTest, UnitRatiosAreTransparent)
{
    for (auto [rate, block] : {std::pair{44100, 512}, {48000, 64}, {96000, 2048}, {44100, 333}}) {
        APTrisectAlgo a(2, rate, 2, block);
        a.resume();
        setAllRatios(a, 1.0f);
        a.setCrossoverLog2(std::log2(150.0f), 1);
        a.setCrossoverLog2(std::log2(5000.0f), 2);
        const Stereo in = noise(rate / 2, 0.7f, 3);
        const int latency = a.getLatency();
        const Stereo out = run(a, in, 100);
        EXPECT_LT(errorDb(in, out, latency), -100.0) << rate << " Hz, block " << block;
    }
}

// Crossovers at or above a third of the sample rate (as a program load can
// bring them): the filters stay stable, so the unprocessed bands still add up.
TEST(AlgoTest, HighCrossoversStayStable)
{
    for (int rate : {32000, 44100}) {
        for (float hz : {10667.0f, 16000.0f, 30000.0f}) {
            APTrisectAlgo a(2, rate, 2, 512);
            a.resume();
            setAllRatios(a, 1.0f);
            a.setCrossoverLog2(std::log2(hz), 1);
            a.setCrossoverLog2(std::log2(hz), 2);
            const Stereo in = noise(rate / 2, 0.7f, 17);
            const Stereo out = run(a, in, 512);
            EXPECT_LT(errorDb(in, out, a.getLatency()), -100.0) << rate << " Hz, crossovers " << hz;
        }
    }
}

TEST(AlgoTest, LoudToneIsReducedByTheStaticCurve)
{
    // -6.02 dB sine peaks, threshold -30 dB, 4:1 in every band: the detector
    // sees about the mean square plus a fifth of the peak.
    APTrisectAlgo a(2, 48000, 2, 512);
    a.resume();
    for (int b = 0; b < 3; ++b) {
        a.setBandThreshold(-30.0f, b);
        a.setBandRatio(4.0f, b);
    }
    const auto tone = testsig::sine(48000, 1000.0, 48000.0, 0.5f);
    const Stereo in{tone, tone};
    const Stereo out = run(a, in, 512);
    const double inDb = testsig::db(testsig::rms(in.l, 24000, 48000));
    const double outDb = testsig::db(testsig::rms(out.l, 24000, 48000));
    // Level seen by the detector: 0.8 * mean square + 0.2 * peak square.
    const double levelDb = 10.0 * std::log10(0.8 * 0.125 + 0.2 * 0.25);
    const double expected = (-30.0 - levelDb) * (1.0 - 1.0 / 4.0);
    EXPECT_NEAR(outDb - inDb, expected, 0.5);
    EXPECT_NEAR(a.getGainReductionDb(1), expected, 0.5);
    EXPECT_GT(a.getGainReductionDb(0), -0.5f) << "no energy in the low band";
}

TEST(AlgoTest, SilenceSuspendsAndTheFirstLoudBlockResumes)
{
    const int block = 256;
    APTrisectAlgo a(2, 44100, 2, block);
    a.resume();
    const int latency = a.getLatency();
    Stereo loud = noise(block * 8, 0.5f, 4);
    run(a, loud, block);
    // Silence for more than the silence limit (0.1 s, at least the latency).
    Stereo quiet = noise(block * 30, 1e-9f, 5);
    const Stereo out = run(a, quiet, block);
    const int limit = std::max(44100 / 10, latency);
    // The block that crosses the limit is still processed, so that the last
    // sound leaves the bank; the next one is passed through.
    const int suspendedFrom = (limit / block + 1) * block;
    for (int i = suspendedFrom; i < quiet.size(); ++i)
        ASSERT_EQ(out.l[i], quiet.l[i]) << "passed through while suspended, at " << i;
    int passedThrough = 0;
    for (int i = suspendedFrom - block; i < suspendedFrom; ++i)
        passedThrough += out.l[i] == quiet.l[i];
    EXPECT_LT(passedThrough, block / 2) << "processed until the limit";

    // The first loud block is processed from cleared buffers, like a fresh object.
    APTrisectAlgo fresh(2, 44100, 2, block);
    fresh.resume();
    const Stereo again = run(a, loud, block);
    const Stereo expected = run(fresh, loud, block);
    EXPECT_EQ(again.l, expected.l);
}

// One loud sample anywhere in a block ends the suspension: in either channel,
// in the first run of samples the detector looks at, a later one, or the
// tail of a block whose length is no multiple of the run.
TEST(AlgoTest, OneLoudSampleAnywhereInTheBlockResumes)
{
    struct Case {
        int channel, position;
    };
    const int block = 100;
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{0, 17}, Case{1, 63}, Case{0, 98}, Case{1, 99}}) {
        APTrisectAlgo a(2, 44100, 2, block);
        a.resume();
        const Stereo quiet = noise(44100 / 2, 1e-9f, 7);
        const Stereo out = run(a, quiet, block);
        ASSERT_EQ(out.l.back(), quiet.l.back()) << "not suspended after half a second of silence";
        Stereo one = noise(block, 1e-9f, 8);
        (c.channel ? one.r : one.l)[c.position] = 0.5f;
        const Stereo next = run(a, one, block);
        const auto& got = c.channel ? next.r : next.l;
        const auto& in = c.channel ? one.r : one.l;
        EXPECT_NE(got[c.position], in[c.position]) << "channel " << c.channel << " position " << c.position
                                                   << ": passed through, the sound was not seen";
    }
}

// A sample is silent when -1e-9 <= x <= 1e-9 (compared in double): the float
// nearest 1e-9 lies below it and counts, the next one up does not.
TEST(AlgoTest, SilenceLimitIsOneNanoInclusive)
{
    const float nano = 1e-9f;
    const float above = std::nextafter(nano, 1.0f);
    ASSERT_LT(static_cast<double>(nano), 1e-9);
    ASSERT_GT(static_cast<double>(above), 1e-9);
    struct Case {
        float value;
        bool silent;
    };
    for (Case c :
         {Case{nano, true}, Case{-nano, true}, Case{1e-40f, true}, Case{above, false}, Case{-above, false}}) {
        const int block = 256;
        APTrisectAlgo a(2, 44100, 2, block);
        a.resume();
        // Noise below the level, with the level itself in every 100th sample.
        Stereo in = noise(44100, 0.5f * std::fabs(c.value), 15);
        for (int i = 0; i < in.size(); i += 100)
            in.l[i] = in.r[i] = c.value;
        const Stereo out = run(a, in, block);
        // Suspended, the input passes unchanged; processed, it is delayed.
        const bool passed = std::equal(out.l.end() - 1000, out.l.end(), in.l.end() - 1000);
        EXPECT_EQ(passed, c.silent) << "level " << c.value;
    }
}

// Also where the latency is longer than one second: long blocks at low rates.
TEST(AlgoTest, BypassGivesTheInputDelayedByTheLatency)
{
    struct Case {
        int rate, maxBlock, host;
    };
    for (Case c : {Case{48000, 512, 512}, Case{48000, 512, 100}, Case{8000, 4096, 4096},
                   Case{8000, 16384, 1000}, Case{22050, 16384, 16384}}) {
        const Stereo in = noise(2 * c.maxBlock + c.rate / 50 + 10000, 0.5f, 6);
        for (bool inPlace : {false, true}) {
            APTrisectAlgo b(2, c.rate, 2, c.maxBlock);
            b.resume();
            b.setBypass(true);
            const Stereo out = run(b, in, c.host, inPlace);
            const int latency = b.getLatency();
            const testsig::DelayedError e = testsig::delayedError(in, out, latency);
            EXPECT_EQ(e.largest, 0.0)
                << c.rate << " Hz, block " << c.maxBlock << ", host block " << c.host << ", latency "
                << latency << (inPlace ? ", in place" : "") << ", at " << e.at;
        }
    }
}

// The host may switch the bypass from another thread at any moment. Each
// block must then be either processed or bypassed as a whole, and a host that
// processes in place must never have its input replaced by the delayed signal
// before the processing has read it. With unit ratios both states give the
// input delayed by the latency, so any other output shows a torn block.
TEST(AlgoTest, BypassSwitchedFromAnotherThreadKeepsEveryBlockWhole)
{
    const int block = 64;
    APTrisectAlgo a(2, 48000, 2, block);
    a.resume();
    setAllRatios(a, 1.0f);
    const Stereo in = noise(96000, 0.7f, 14);
    std::atomic<bool> stop{false};
    std::thread toggler([&] {
        for (bool on = true; !stop.load(std::memory_order_relaxed); on = !on)
            a.setBypass(on);
    });
    const Stereo out = run(a, in, block, true);
    stop = true;
    toggler.join();
    const int latency = a.getLatency();
    EXPECT_LT(errorDb(in, out, latency), -100.0) << "in-place processing while the bypass switches";
}

TEST(AlgoTest, AccumulatingAddsReplacingOverwrites)
{
    const Stereo in = noise(2048, 0.5f, 8);
    APTrisectAlgo ref(2, 44100, 2, 256);
    ref.resume();
    const Stereo processed = run(ref, in, 256);
    APTrisectAlgo a(2, 44100, 2, 256);
    a.resume();
    Stereo src = in;
    Stereo out{std::vector<float>(2048, 0.25f), std::vector<float>(2048, 0.25f)};
    for (int pos = 0; pos < 2048; pos += 256) {
        float* ip[2] = {src.l.data() + pos, src.r.data() + pos};
        float* op[2] = {out.l.data() + pos, out.r.data() + pos};
        a.process(ip, op, 256, true);
    }
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(out.l[i], 0.25f + processed.l[i]) << i;
}

// Any switch value reads as on from 0.5 up and as off below, for the band
// selected before and after: off never solos, on always does; switched off
// again, with another band selected, the full mix returns.
TEST(AlgoTest, SoloFollowsTheSwitchAndTheSelectedBand)
{
    const Stereo in = noise(8192, 0.5f, 9);
    auto output = [&](auto configure) {
        APTrisectAlgo a(2, 44100, 2, 512);
        a.resume();
        configure(a);
        return run(a, in, 512).l;
    };
    const auto lowOnly = output([](APTrisectAlgo& a) { a.getBank().setSoloBand(0); });
    const auto full = output([](APTrisectAlgo&) {});
    ASSERT_NE(lowOnly, full);
    for (const float x : {-2.0f, -1.0f, -0.5f, 0.0f, 0.49f, 0.5f, 1.0f, 2.0f, 7.5f}) {
        const bool on = x >= 0.5f;
        EXPECT_EQ(output([x](APTrisectAlgo& a) {
                      a.setSolo(x);
                      a.setSelectedBand(0);
                  }),
                  on ? lowOnly : full)
            << "switch " << x << ", band selected after";
        EXPECT_EQ(output([x](APTrisectAlgo& a) {
                      a.setSelectedBand(0);
                      a.setSolo(x);
                  }),
                  on ? lowOnly : full)
            << "switch " << x << ", band selected before";
        EXPECT_EQ(output([x](APTrisectAlgo& a) {
                      a.setSolo(x);
                      a.setSelectedBand(0);
                      a.setSolo(0.0f);
                      a.setSelectedBand(2);
                  }),
                  full)
            << "switch " << x << ", then off and another band selected";
    }
}

TEST(AlgoTest, CrossoverSetterTakesOctaves)
{
    APTrisectAlgo a(2, 44100, 2, 512);
    a.setCrossoverLog2(10.0f, 1);
    EXPECT_DOUBLE_EQ(a.getBank().getBandHigh(0), 1024.0);
    a.setCrossoverLog2(13.0f, 3);
    EXPECT_DOUBLE_EQ(a.getBank().getBandHigh(1), a.getBank().getBandLow(2));
    EXPECT_NE(a.getBank().getBandHigh(1), 8192.0);
}

// Host blocks from 1 to 16384 and rates from 8 to 384 kHz, with parameter
// values far outside their ranges: the output stays finite.
TEST(AlgoTest, AnyConfigurationAndParameterKeepsTheOutputFinite)
{
    struct Case {
        int rate, block, host;
    };
    for (Case c : {Case{8000, 1, 1}, Case{8000, 17, 5}, Case{384000, 16384, 16384}, Case{22050, 333, 1000},
                   Case{32000, 512, 512}, Case{192000, 4096, 999}}) {
        APTrisectAlgo a(2, c.rate, 2, c.block);
        a.resume();
        const float wild[] = {-1e30f, 1e30f, 0.0f, -5.0f};
        int k = 0;
        const Stereo in = noise(std::max(c.rate / 4, 3 * c.block), 1.0f, c.rate);
        Stereo src = in;
        Stereo out = in;
        for (int pos = 0; pos < in.size(); pos += c.host, ++k) {
            const float v = wild[k % 4];
            a.setBandThreshold(v, k % 3);
            a.setBandRatio(v, (k + 1) % 3);
            a.setBandAttack(v, (k + 2) % 3);
            a.setBandRelease(v, k % 3);
            a.setBandMakeUp(std::min(v, 0.0f), k % 3);
            a.setCrossoverLog2(v, 1 + k % 2);
            a.setMakeUpDb(std::min(v, 6.0f));
            const int n = std::min(c.host, in.size() - pos);
            float* ip[2] = {src.l.data() + pos, src.r.data() + pos};
            float* op[2] = {out.l.data() + pos, out.r.data() + pos};
            a.process(ip, op, n, false);
        }
        for (int i = 0; i < in.size(); ++i)
            ASSERT_TRUE(std::isfinite(out.l[i]) && std::isfinite(out.r[i]))
                << c.rate << "/" << c.block << " at " << i;
    }
}

TEST(AlgoTest, NonFiniteInputRecoversWithinLatencyPlusOneBlock)
{
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        const int block = 256;
        APTrisectAlgo a(2, 48000, 2, block);
        a.resume();
        Stereo in = noise(48000, 0.5f, 12);
        in.l[5000] = bad;
        in.r[7000] = bad;
        const Stereo out = run(a, in, 100);
        const int recovered = 7000 + a.getLatency() + block;
        for (int i = recovered; i < in.size(); ++i)
            ASSERT_TRUE(std::isfinite(out.l[i]) && std::isfinite(out.r[i])) << "input " << bad << " at " << i;
        EXPECT_GT(testsig::rms(out.l, 40000, 48000), 0.05);
    }
}

TEST(AlgoTest, MonoBuildsAOneChannelAlgorithm)
{
    APTrisectAlgo a(1, 44100, 1, 256);
    a.resume();
    setAllRatios(a, 1.0f);
    const auto x = testsig::noise(8000, 0.5f, 13);
    std::vector<float> src = x, out(x.size());
    for (size_t pos = 0; pos < x.size(); pos += 256) {
        float* ip[1] = {src.data() + pos};
        float* op[1] = {out.data() + pos};
        a.process(ip, op, static_cast<int>(std::min<size_t>(256, x.size() - pos)), false);
    }
    EXPECT_LT(testsig::delayedError(x, out, a.getLatency()).largest, 1e-5);
}
