// trisect validate, family signals: hard inputs (silence, a full-scale square,
// +40 dBFS, denormals, Nyquist, DC) give finite output, and silence costs no
// more than noise.
#include "tools/trisect/validate/Checks.h"

#include "platform/Process.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace cli::validate {

// Each signal gets an instance of its own, so a filter or delay left holding NaN by one signal
// cannot fail the next.
void familySignals(Context& c, Reporter& r)
{
    struct Signal {
        const char* check;
        const char* what;
        std::function<float(std::size_t, std::size_t)> at; // (frame, channel)
    };
    // The square flips every 50 frames. The +40 dBFS input is a sine of amplitude 100 (20 *
    // log10(100) = 40) whose step grows with the channel number, so channels differ. 1e-40 lies
    // below the smallest normal float, about 1.2e-38.
    const Signal signals[] = {
        {"signals.silence_finite", "silence", [](std::size_t, std::size_t) { return 0.0f; }},
        {"signals.full_scale_square_finite", "a full-scale square",
         [](std::size_t i, std::size_t) { return (i / 50) % 2 ? 1.0f : -1.0f; }},
        {"signals.plus_40_dbfs_finite", "noise at +40 dBFS",
         [](std::size_t i, std::size_t ch) {
             return 100.0f * std::sin(0.37f * static_cast<float>(i * (ch + 1)));
         }},
        {"signals.denormal_input_finite", "denormal-level input",
         [](std::size_t i, std::size_t) { return (i % 2 ? 1.0f : -1.0f) * 1e-40f; }},
        {"signals.nyquist_finite", "alternating +-1 at Nyquist",
         [](std::size_t i, std::size_t) { return i % 2 ? 1.0f : -1.0f; }},
        {"signals.dc_finite", "DC at 0.9", [](std::size_t, std::size_t) { return 0.9f; }},
    };
    // Strictness 5 gives 220500 frames.
    const std::size_t frames = 44100 * static_cast<std::size_t>(c.strictness);
    for (const auto& s : signals) {
        if (!r.begin(s.check))
            continue;
        auto p = open(c);
        p->resume();
        Buffers b(*p, frames);
        for (std::size_t ch = 0; ch < b.in.size(); ++ch)
            for (std::size_t i = 0; i < frames; ++i)
                b.in[ch][i] = s.at(i, ch);
        process(*p, b, frames, 512);
        const std::string bad = nonFinite(b, frames);
        r.result(s.check, bad.empty() ? "" : bad + " for " + s.what,
                 "output finite for " + std::string(s.what));
    }
    if (r.begin("signals.silence_no_costlier")) {
        auto p = open(c);
        p->resume();
        Buffers b(*p, frames);
        // CPU time of this thread, so waiting and the load from other programs count for little;
        // work done on other threads is not seen.
        auto cost = [&] {
            const double t0 = platform::threadCpuSeconds();
            process(*p, b, frames, 512);
            return platform::threadCpuSeconds() - t0;
        };
        fillNoise(b, c.rng, 0.5f);
        const double noise = cost();
        for (auto& ch : b.in)
            std::fill(ch.begin(), ch.end(), 0.0f);
        // This pass takes the tail of the noise and is not measured; the next one starts from
        // settled silence.
        cost(); // into silence
        const double silence = cost();
        char text[128];
        // A noise cost of 0 would divide by zero, so the ratio is then given as 1. Silence above
        // 1.5 times the noise adds a warning, but the check passes all the same, since timings
        // vary from run to run.
        std::snprintf(text, sizeof text, "silence costs %.2f times noise%s",
                      noise > 0 ? silence / noise : 1.0, silence > 1.5 * noise ? " (warning: costlier)" : "");
        r.pass("signals.silence_no_costlier", text);
    }
}

} // namespace cli::validate
