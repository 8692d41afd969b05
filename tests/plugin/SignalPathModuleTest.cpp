// The module's signal path end to end, loaded and driven through our host
// library as a DAW would: program "Default" passes any signal through delayed
// by the latency it reports, a steady tone is compressed by the static curve
// of its band, a band's gain follows a step of its tone with the attack and
// release times, and silence suspends processing without a gap at its end.
#include "host/Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

using Channel = std::vector<float>;

struct Stereo {
    Channel left, right;
    std::size_t frames() const { return left.size(); }
};

// How the host configures and calls the instance: the block size it
// announces and the frames per processing call (at most that block size).
struct Delivery {
    float rate;
    int blockSize;
    int callFrames;
};

std::string describe(const Delivery& d)
{
    return std::to_string(static_cast<int>(d.rate)) + " Hz, block size " + std::to_string(d.blockSize) +
           ", calls of " + std::to_string(d.callFrames);
}

host::HostConfig configFor(const Delivery& d)
{
    host::HostConfig config;
    config.sampleRate = d.rate;
    config.blockSize = d.blockSize;
    return config;
}

Stereo process(host::Plugin& p, const Stereo& in, int callFrames)
{
    Stereo out{Channel(in.frames(), 0.0f), Channel(in.frames(), 0.0f)};
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    p.processBlocks(inputs, outputs, in.frames(), callFrames);
    return out;
}

// Test signals, different on the two channels.

Stereo noise(float rate, double seconds)
{
    const auto n = static_cast<std::size_t>(rate * seconds);
    std::mt19937 gen(1234);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    Stereo s{Channel(n), Channel(n)};
    for (std::size_t i = 0; i < n; ++i) {
        s.left[i] = dist(gen);
        s.right[i] = dist(gen);
    }
    return s;
}

// Exponential sweep 20 Hz .. 0.45 fs on the left, the other way on the right.
Stereo sweep(float rate, double seconds)
{
    const auto n = static_cast<std::size_t>(rate * seconds);
    const double f0 = 20.0, f1 = 0.45 * rate;
    const double k = std::log(f1 / f0) / seconds;
    Stereo s{Channel(n), Channel(n)};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double phase = 2 * kPi * f0 * (std::exp(k * t) - 1) / k;
        s.left[i] = static_cast<float>(0.7 * std::sin(phase));
        s.right[n - 1 - i] = static_cast<float>(0.7 * std::sin(phase));
    }
    return s;
}

// Tones in all three bands of the default crossovers (270 Hz, 1247 Hz).
Stereo multiTone(float rate, double seconds)
{
    const auto n = static_cast<std::size_t>(rate * seconds);
    const double hz[] = {41, 187, 270, 733, 1247, 2960, 9100, 17500};
    Stereo s{Channel(n), Channel(n)};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double l = 0, r = 0;
        for (int k = 0; k < 8; ++k) {
            l += 0.1 * std::sin(2 * kPi * hz[k] * t + k);
            r += 0.1 * std::cos(2 * kPi * hz[k] * t - 2 * k);
        }
        s.left[i] = static_cast<float>(l);
        s.right[i] = static_cast<float>(r);
    }
    return s;
}

// Unit impulses every 997 samples, alternating in sign; the right channel's
// are offset. The gaps are far shorter than the silence that suspends.
Stereo impulses(float rate, double seconds)
{
    const auto n = static_cast<std::size_t>(rate * seconds);
    Stereo s{Channel(n, 0.0f), Channel(n, 0.0f)};
    for (std::size_t i = 0, k = 0; i < n; i += 997, ++k) {
        s.left[i] = (k % 2) ? -0.9f : 0.9f;
        if (i + 311 < n)
            s.right[i + 311] = (k % 2) ? 0.8f : -0.8f;
    }
    return s;
}

constexpr double kLimitDb = -100.0;

// The output against the input delayed by `delay` frames (zeros before):
// error energy and peak error, both relative to the input's, in dB, and the
// first and last frames whose error exceeds the limit relative to the peak.
struct Deviation {
    double energyDb = -400;
    double peakDb = -400;
    std::size_t worstFrame = 0;
    std::size_t firstBad = 0, lastBad = 0;
};

Deviation deviation(const Channel& in, const Channel& out, std::size_t delay)
{
    double signal = 0, error = 0, signalPeak = 0, errorPeak = 0;
    for (float x : in)
        signalPeak = std::max(signalPeak, std::abs(static_cast<double>(x)));
    const double bad = signalPeak * std::pow(10.0, kLimitDb / 20);
    Deviation d;
    bool anyBad = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double expected = i >= delay ? in[i - delay] : 0.0;
        const double e = out[i] - expected;
        signal += expected * expected;
        error += e * e;
        if (std::abs(e) > errorPeak) {
            errorPeak = std::abs(e);
            d.worstFrame = i;
        }
        if (std::abs(e) > bad) {
            if (!anyBad)
                d.firstBad = i;
            anyBad = true;
            d.lastBad = i;
        }
    }
    if (error > 0)
        d.energyDb = 10 * std::log10(error / signal);
    if (errorPeak > 0)
        d.peakDb = 20 * std::log10(errorPeak / signalPeak);
    return d;
}

// Both channels' output is the input delayed by the reported latency to
// within -100 dB, in energy and at the peak.
void expectDelayedCopy(const Stereo& in, const Stereo& out, int latency, const std::string& what)
{
    ASSERT_GT(in.frames(), static_cast<std::size_t>(latency)) << what;
    const Channel* ins[2] = {&in.left, &in.right};
    const Channel* outs[2] = {&out.left, &out.right};
    for (int c = 0; c < 2; ++c) {
        const Deviation d = deviation(*ins[c], *outs[c], static_cast<std::size_t>(latency));
        EXPECT_LE(d.energyDb, kLimitDb) << what << ", channel " << c << ": error energy " << d.energyDb
                                        << " dB relative to the input delayed by " << latency << " samples";
        EXPECT_LE(d.peakDb, kLimitDb) << what << ", channel " << c << ": peak error " << d.peakDb
                                      << " dB relative to the input's peak, frames " << d.firstBad << " to "
                                      << d.lastBad << " off, worst at frame " << d.worstFrame << " (got "
                                      << (*outs[c])[d.worstFrame] << ", expected "
                                      << (d.worstFrame >= static_cast<std::size_t>(latency)
                                              ? (*ins[c])[d.worstFrame - static_cast<std::size_t>(latency)]
                                              : 0.0f)
                                      << ")";
    }
}

void loadDefault(host::Plugin& p)
{
    const int program = p.findProgram("Default");
    ASSERT_EQ(program, 0);
    p.setProgram(program);
    for (const char* ratio : {"LowRatio", "MidRatio", "HighRatio"})
        ASSERT_EQ(p.parameterDisplay(p.findParameter(ratio)), "1.00") << ratio;
}

const Delivery kDeliveries[] = {
    {44100, 512, 512},
    {44100, 512, 173}, // calls shorter than the block size, not dividing it
    {48000, 333, 333}, // an odd block size
    {48000, 1024, 1000},
};

TEST(SignalPath, DefaultProgramIsTheInputDelayedByTheReportedLatency)
{
    struct Signal {
        const char* name;
        Stereo (*make)(float rate, double seconds);
    };
    const Signal signals[] = {
        {"noise", noise}, {"sweep", sweep}, {"multi-tone", multiTone}, {"impulses", impulses}};
    for (const Delivery& d : kDeliveries) {
        host::Plugin p(TRISECT_MODULE_PATH, configFor(d));
        loadDefault(p);
        for (const Signal& s : signals) {
            // A fresh start for every signal: suspend clears every state.
            p.resume();
            const int latency = p.initialDelay();
            ASSERT_GT(latency, 0) << describe(d);
            const Stereo in = s.make(d.rate, 1.0);
            expectDelayedCopy(in, process(p, in, d.callFrames), latency,
                              std::string(s.name) + ", " + describe(d));
            p.suspend();
        }
    }
}

// Digital silence long enough to suspend processing, then signal again: the
// output stays the input delayed by the latency, across the start of the
// silence (the delayed tail is not cut) and its end (no gap, no old state).
struct SilenceCase {
    Delivery delivery;
    float quiet; // magnitude of the "silent" samples, below 1e-9
};

void expectSilenceRoundTrip(const SilenceCase& c)
{
    const Delivery& d = c.delivery;
    host::Plugin p(TRISECT_MODULE_PATH, configFor(d));
    loadDefault(p);
    p.resume();
    if (d.callFrames > d.blockSize) {
        // A call longer than the block size goes in pieces; the latency stays.
        const Stereo primer{Channel(static_cast<std::size_t>(d.callFrames), 0.0f),
                            Channel(static_cast<std::size_t>(d.callFrames), 0.0f)};
        process(p, primer, d.callFrames);
    }
    const int latency = p.initialDelay();

    // Noise, 1 s of silence (well over a tenth of a second and the latency),
    // noise again, and a shorter silence at the end. The silence starts with
    // a processing call.
    Stereo burst = noise(d.rate, 0.5);
    const std::size_t calls = burst.frames() / static_cast<std::size_t>(d.callFrames);
    burst.left.resize(calls * static_cast<std::size_t>(d.callFrames));
    burst.right.resize(burst.left.size());
    const auto gap = static_cast<std::size_t>(d.rate);
    Stereo in;
    for (Channel* ch : {&in.left, &in.right}) {
        const Channel& src = ch == &in.left ? burst.left : burst.right;
        ch->insert(ch->end(), src.begin(), src.end());
        for (std::size_t i = 0; i < gap; ++i)
            ch->push_back((i % 2) ? c.quiet : -c.quiet);
        ch->insert(ch->end(), src.rbegin(), src.rend());
        ch->insert(ch->end(), static_cast<std::size_t>(latency) + 100, 0.0f);
    }
    expectDelayedCopy(in, process(p, in, d.callFrames), latency,
                      std::string("noise from frame 0, silence from frame ") +
                          std::to_string(burst.frames()) + " (" + (c.quiet > 0 ? "+-5e-10" : "zeros") +
                          "), noise from frame " + std::to_string(burst.frames() + gap) + "; " + describe(d));
}

TEST(SignalPath, SilenceSuspendsAndResumesWithoutAGap)
{
    const SilenceCase cases[] = {
        {{44100, 512, 512}, 0.0f},
        {{48000, 333, 333}, 0.0f},
        {{44100, 512, 173}, 5e-10f},
    };
    for (const SilenceCase& c : cases)
        expectSilenceRoundTrip(c);
}

// Long calls: silence is counted a call at a time (calls of 8192 in pieces of
// 4096), so the call that suspends starts up to that much past the limit of a
// tenth of a second; the tail delayed inside the bank (1031 samples) must come
// out before, and sound after the silence without a gap.
TEST(SignalPath, SuspendingForSilenceKeepsTheDelayedTail)
{
    const SilenceCase cases[] = {
        {{44100, 2048, 2048}, 0.0f},
        {{44100, 4096, 4096}, 0.0f},
        {{44100, 512, 8192}, 0.0f},
    };
    for (const SilenceCase& c : cases)
        expectSilenceRoundTrip(c);
}

// A steady tone inside one band, compressed by that band alone: the settled
// gain is the static curve's at the detector's level, plus the band's and the
// global make-up. The detector level is 80 % mean square and 20 % peak power
// of the last 30 samples; for a sine of peak A whose half period spans at
// most 30 samples (above fs / 60) that is 0.8 * A^2 / 2 + 0.2 * A^2 = 0.6 * A^2,
// the peak level minus 2.22 dB. The curve, in dB: 0 up to the threshold T,
// then T + (level - T) / ratio - level, held at its full-scale value
// T * (1 - 1 / ratio) above 0 dB.
//
// Tolerance 0.5 dB. The crossover's low-passes have at most 0.6 dB ripple in
// their pass band (|H|^2), of which at most 0.6 / ratio dB reaches the output
// of a soloed band; a band above a crossover's stop edge gets the tone within
// 0.01 dB. The mean square's 0.8 ms smoothing leaves a ripple at twice the
// tone's frequency, +-0.28 dB of level at 1 kHz and +-0.14 dB at 2 kHz, whose
// crests the fast attack follows; the 30-sample peak misses the sine's crest
// by half a sample at most, under 0.1 dB of level below 5 kHz. The tones lie
// between 1 and 4.5 kHz, where these add up to less than 0.35 dB of gain.
struct ToneCase {
    const char* name;
    float rate;
    const char* program;                                    // loaded first
    std::vector<std::pair<const char*, const char*>> typed; // then these texts, in order
    const char* band; // "Low", "Mid" or "High": the band that holds the tone
    double hz;
    double peak; // linear, on both channels
};

double displayed(host::Plugin& p, const std::string& name)
{
    const int index = p.findParameter(name);
    EXPECT_GE(index, 0) << name;
    return std::stod(p.parameterDisplay(index));
}

double staticCurveGainDb(double levelDb, double thresholdDb, double ratio)
{
    if (levelDb <= thresholdDb)
        return 0.0;
    if (levelDb > 0.0)
        return thresholdDb * (1 - 1 / ratio);
    return thresholdDb + (levelDb - thresholdDb) / ratio - levelDb;
}

double rmsDb(const Channel& x, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return 10 * std::log10(sum / static_cast<double>(to - from));
}

TEST(SignalPath, SteadyToneIsCompressedByTheStaticCurve)
{
    const ToneCase cases[] = {
        {"high band, mix of all bands",
         44100,
         "Default",
         {{"HighThreshold", "-30"},
          {"HighRatio", "4"},
          {"HighAttack", "5"},
          {"HighRelease", "200"},
          {"HighMakeUp", "4"},
          {"MakeUp", "-1.5"}},
         "High",
         3000,
         0.5},
        {"high band above full scale: the reduction stops growing",
         44100,
         "Default",
         {{"HighThreshold", "-12"}, {"HighRatio", "3"}, {"HighMakeUp", "-2"}},
         "High",
         3100,
         2.0},
        {"mid band soloed",
         48000,
         "Default",
         {{"CrossoverFreq1", "100"},
          {"CrossoverFreq2", "12000"},
          {"MidThreshold", "-24"},
          {"MidRatio", "2.5"},
          {"MidAttack", "2"},
          {"MidMakeUp", "3"},
          {"BandSelect", "Mid"},
          {"Solo", "On"}},
         "Mid",
         2000,
         0.25},
        {"low band soloed, heavy ratio",
         48000,
         "Default",
         {{"CrossoverFreq2", "14000"},
          {"CrossoverFreq1", "6000"},
          {"LowThreshold", "-40"},
          {"LowRatio", "8"},
          {"LowMakeUp", "10"},
          {"MakeUp", "2"},
          {"BandSelect", "Low"},
          {"Solo", "On"}},
         "Low",
         1000,
         0.9},
        {"factory program Presence", 44100, "Presence", {}, "High", 4000, 0.5},
        {"factory program Vocal", 48000, "Vocal", {}, "High", 4500, 0.3},
    };
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(c.name);
        host::Plugin p(TRISECT_MODULE_PATH, configFor({c.rate, 512, 512}));
        const int program = p.findProgram(c.program);
        ASSERT_GE(program, 0) << c.program;
        p.setProgram(program);
        for (const auto& [name, text] : c.typed) {
            const int index = p.findParameter(name);
            ASSERT_GE(index, 0) << name;
            ASSERT_TRUE(p.string2parameter(index, text)) << name << " = " << text;
        }

        // The settings as the host shows them.
        const std::string band = c.band;
        const double threshold = displayed(p, band + "Threshold");
        const double ratio = displayed(p, band + "Ratio");
        const double bandMakeUp = displayed(p, band + "MakeUp");
        const double globalMakeUp = displayed(p, "MakeUp");
        const double lower = displayed(p, "CrossoverFreq1");
        const double upper = displayed(p, "CrossoverFreq2");
        const double bandLow = band == "Low" ? 0.0 : band == "Mid" ? lower : upper;
        const double bandHigh = band == "Low" ? lower : band == "Mid" ? upper : c.rate / 2;
        // Inside the band, away from the crossovers' transitions.
        ASSERT_GT(c.hz, 2 * bandLow) << "tone " << c.hz << " Hz, band from " << bandLow << " Hz";
        ASSERT_LT(c.hz, bandHigh / 2) << "tone " << c.hz << " Hz, band up to " << bandHigh << " Hz";
        ASSERT_GT(c.hz, c.rate / 60) << "the detector's 30-sample peak would not see every crest";
        if (p.parameterDisplay(p.findParameter("Solo")) == "On") {
            ASSERT_EQ(p.parameterDisplay(p.findParameter("BandSelect")), band);
        }

        const double levelDb = 20 * std::log10(c.peak) + 10 * std::log10(0.6);
        const double curveDb = staticCurveGainDb(levelDb, threshold, ratio);
        ASSERT_LT(curveDb, -2.0) << "the case does not compress: level " << levelDb << " dB, threshold "
                                 << threshold << " dB";
        const double expectedDb = curveDb + bandMakeUp + globalMakeUp;

        p.resume();
        const int latency = p.initialDelay();
        const auto settle = static_cast<std::size_t>(c.rate * 0.6);
        const auto measure = static_cast<std::size_t>(c.rate * 0.4);
        const std::size_t n = settle + measure + static_cast<std::size_t>(latency);
        Stereo in{Channel(n), Channel(n)};
        for (std::size_t i = 0; i < n; ++i)
            in.left[i] = in.right[i] =
                static_cast<float>(c.peak * std::sin(2 * kPi * c.hz * static_cast<double>(i) / c.rate));
        const Stereo out = process(p, in, 512);

        const std::size_t from = settle + static_cast<std::size_t>(latency);
        const double inDb = rmsDb(in.left, settle, settle + measure);
        for (const Channel* ch : {&out.left, &out.right}) {
            const double gotDb = rmsDb(*ch, from, from + measure) - inDb;
            EXPECT_NEAR(gotDb, expectedDb, 0.5)
                << c.hz << " Hz at peak " << c.peak << " (detector level " << levelDb << " dB) in the "
                << band << " band: threshold " << threshold << " dB, ratio " << ratio << ", make-up "
                << bandMakeUp << " dB + " << globalMakeUp << " dB; expected a gain of " << expectedDb
                << " dB (curve " << curveDb << " dB), got " << gotDb << " dB";
        }
    }
}

// Host values for Solo are not clamped: whatever the value, what the host
// shows ("On" or "Off") is what is heard. A 150 Hz tone lies in the low band
// while the high band is selected: soloed it all but vanishes.
TEST(SignalPath, SoloIsHeardExactlyWhenItShowsOn)
{
    const float rate = 44100;
    for (const float value : {-0.6f, -0.2f, 0.3f, 0.6f, 1.0f, 1.6f, 2.4f}) {
        SCOPED_TRACE("Solo host value " + std::to_string(value));
        host::Plugin p(TRISECT_MODULE_PATH, configFor({rate, 512, 512}));
        p.setProgram(p.findProgram("Default"));
        ASSERT_TRUE(p.string2parameter(p.findParameter("CrossoverFreq1"), "1000"));
        ASSERT_TRUE(p.string2parameter(p.findParameter("BandSelect"), "Low"));
        p.resume();
        const auto n = static_cast<std::size_t>(rate * 0.5);
        Stereo in{Channel(n), Channel(n)};
        for (std::size_t i = 0; i < n; ++i)
            in.left[i] = in.right[i] =
                static_cast<float>(0.5 * std::sin(2 * kPi * 150 * static_cast<double>(i) / rate));
        process(p, in, 512);
        // Solo and the band change reach the algorithm in the same block.
        p.setParameter(p.findParameter("Solo"), value);
        ASSERT_TRUE(p.string2parameter(p.findParameter("BandSelect"), "High"));
        const Stereo out = process(p, in, 512);
        const std::size_t from = n / 2;
        const double gainDb = rmsDb(out.left, from, n) - rmsDb(in.left, from, n);
        const bool heard = gainDb < -20.0;
        EXPECT_EQ(heard, p.parameterDisplay(p.findParameter("Solo")) == "On")
            << "display " << p.parameterDisplay(p.findParameter("Solo")) << ", the low-band tone at "
            << gainDb << " dB";
    }
}

// Attack and release, band by band: one band at 8:1 with the threshold at
// the bottom, the other bands at 1:1, and a tone inside that band stepping up
// by 20 dB and down again. Both channels carry the tone in quadrature, so the
// output's magnitude over both channels, divided by the input's, follows the
// band's gain frame by frame (plus a small steady share of the tone that a
// neighbouring band passes unchanged; it drops out of a fraction of the
// change). The gain's ballistics are one-pole in linear gain: it covers 1 - 1/e
// of its settled change one attack time after the step up, and one release
// time after the hold (1.5 x 2 ms) that follows the step down.
//
// Tolerance, from the detector's delays: the gain acts 2 ms - 1 sample ahead
// of the band it scales (the look-ahead), and each step is a 1 ms ramp whose
// middle counts as the step, so either time may come up to 2.5 ms early. A
// new gain comes only every 30 samples (up to 0.7 ms late at 44.1 kHz). The
// 0.8 ms mean-square smoother shows a rise in dB almost at once, so the
// attack comes out 1.2 ms early at the latest (1 ms allowed); but it keeps
// the level above the quiet one for ln(100) x 0.8 ms = 3.7 ms after the
// 20 dB fall, the release's target on average 2.7 ms late, so the release
// comes out up to 2 ms late. The gain settles after a release slightly above
// where it settled from above (the detector's ripple), which stretches a long
// release's crossing a little (about 1 ms at 400 ms): 1.5 % of the time more
// either way. Measured: attacks 1.6 to 1.9 ms early, releases 1.5 ms early to
// 2 ms late (the long ones late), at 44.1, 48 and 96 kHz.
struct BallisticsCase {
    const char* band; // "Low", "Mid" or "High"
    float rate;
    double attackMs;
    double releaseMs;
};

// Crossovers (upper first: they keep half an octave apart) and a tone well
// inside the band, more than two octaves from its edges.
struct BandPlacement {
    const char* upper;
    const char* lower;
    double hz;
};

BandPlacement placementFor(const std::string& band)
{
    if (band == "Low")
        return {"14000", "6000", 1000};
    if (band == "Mid")
        return {"12000", "100", 2000};
    return {"500", "100", 4000};
}

// When the gain g first covers 1 - 1/e of its change from the mean over the
// `window` frames before `from` to the mean over those before `to`: ms from
// `step`, searched from `from` on; and the change in dB.
struct Crossing {
    double ms;
    double changeDb;
};

Crossing crossing(const std::vector<double>& g, std::size_t from, std::size_t step, std::size_t to,
                  std::size_t window, float rate)
{
    auto mean = [&](std::size_t end) {
        double sum = 0;
        for (std::size_t i = end - window; i < end; ++i)
            sum += g[i];
        return sum / static_cast<double>(window);
    };
    const double before = mean(from), after = mean(to);
    const double aim = before + (1 - std::exp(-1.0)) * (after - before);
    std::size_t i = from;
    while (i < to && (after < before ? g[i] > aim : g[i] < aim))
        ++i;
    return {(static_cast<double>(i) - static_cast<double>(step)) * 1000.0 / rate,
            20 * std::log10(after / before)};
}

// measuredMs within [expectedMs - earlyMs, expectedMs + lateMs], widened by
// 1.5 % of expectedMs.
void expectTime(const char* what, double measuredMs, double expectedMs, double earlyMs, double lateMs)
{
    const double from = expectedMs - earlyMs - 0.015 * expectedMs;
    const double to = expectedMs + lateMs + 0.015 * expectedMs;
    EXPECT_TRUE(measuredMs >= from && measuredMs <= to)
        << std::fixed << std::setprecision(2) << what << ": measured " << measuredMs << " ms, expected "
        << expectedMs << " ms (" << from << " to " << to << " ms)";
}

TEST(SignalPath, BandGainFollowsAToneStepWithTheAttackAndReleaseTimes)
{
    const BallisticsCase cases[] = {
        {"Low", 44100, 80, 15},   {"Low", 48000, 3, 300}, {"Mid", 48000, 5, 400},    {"Mid", 96000, 40, 20},
        {"High", 96000, 20, 120}, {"High", 44100, 1, 10}, {"High", 44100, 100, 500},
    };
    constexpr double kHoldMs = 1.5 * 2.0;
    for (const BallisticsCase& c : cases) {
        const std::string band = c.band;
        SCOPED_TRACE(band + " band at " + std::to_string(static_cast<int>(c.rate)) + " Hz");
        host::Plugin p(TRISECT_MODULE_PATH, configFor({c.rate, 512, 512}));
        loadDefault(p);
        const BandPlacement place = placementFor(band);
        const std::pair<std::string, std::string> typed[] = {
            {"CrossoverFreq2", place.upper},
            {"CrossoverFreq1", place.lower},
            {band + "Threshold", "-60"},
            {band + "Ratio", "8"},
            {band + "Attack", std::to_string(c.attackMs)},
            {band + "Release", std::to_string(c.releaseMs)},
        };
        for (const auto& [name, text] : typed)
            ASSERT_TRUE(p.string2parameter(p.findParameter(name), text)) << name << " = " << text;
        ASSERT_EQ(displayed(p, band + "Attack"), c.attackMs);
        ASSERT_EQ(displayed(p, band + "Release"), c.releaseMs);
        p.resume();
        const auto latency = static_cast<std::size_t>(p.initialDelay());

        // Quiet, 20 dB louder, quiet again; each part long enough for the
        // gain to settle to within e^-10 of its change. Each step is a
        // raised cosine over 1 ms centred on its frame: a hard step would
        // click in every band (one of the two channels jumps).
        const auto frames = [&](double ms) { return static_cast<std::size_t>(ms * c.rate / 1000); };
        const std::size_t up = frames(std::max(10 * c.attackMs, 200.0));
        const std::size_t down = up + frames(std::max(10 * c.attackMs, 200.0));
        const std::size_t end = down + frames(10 * c.releaseMs + 50);
        const double quiet = 0.01, loud = 0.1;
        const double rampFrames = c.rate / 1000.0;
        auto stepAt = [&](std::size_t at, double i) {
            const double x = std::clamp((i - static_cast<double>(at)) / rampFrames + 0.5, 0.0, 1.0);
            return 0.5 - 0.5 * std::cos(kPi * x);
        };
        Stereo in{Channel(end + latency, 0.0f), Channel(end + latency, 0.0f)};
        std::vector<double> amplitude(end);
        for (std::size_t i = 0; i < end; ++i) {
            const double t = static_cast<double>(i);
            amplitude[i] = quiet + (loud - quiet) * (stepAt(up, t) - stepAt(down, t));
            const double phase = 2 * kPi * place.hz * t / c.rate;
            in.left[i] = static_cast<float>(amplitude[i] * std::sin(phase));
            in.right[i] = static_cast<float>(amplitude[i] * std::cos(phase));
        }
        const Stereo out = process(p, in, 512);
        std::vector<double> gain(end);
        for (std::size_t i = 0; i < end; ++i)
            gain[i] = std::hypot(static_cast<double>(out.left[i + latency]),
                                 static_cast<double>(out.right[i + latency])) /
                      amplitude[i];

        // The settled gains: 5 ms just before each step's look-ahead and ramp.
        const std::size_t window = frames(5);
        const std::size_t early = frames(2.5);
        const Crossing attack = crossing(gain, up - early, up, down - early, window, c.rate);
        const Crossing release = crossing(gain, down - early, down, end, window, c.rate);
        ASSERT_LT(attack.changeDb, -6.0) << "the step up is hardly compressed";
        ASSERT_GT(release.changeDb, 6.0) << "the step down hardly releases";
        expectTime("attack", attack.ms, c.attackMs, 2.5, -1.0);
        expectTime("release after the hold", release.ms - kHoldMs, c.releaseMs, 2.5, 2.0);
    }
}

} // namespace
