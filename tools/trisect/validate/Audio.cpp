// trisect validate, family audio: processing at many rates and block sizes,
// in place and with varying call lengths: finite output, sound that passes,
// and the reported latency against an impulse.
#include "tools/trisect/validate/Checks.h"

#include "tools/trisect/Cli.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace cli::validate {

// Each check opens an instance of its own, so no plugin state carries over from one to the next.
// They share c.rng, though, so a check that r.begin turns down changes the noise the later ones
// get.
void familyAudio(Context& c, Reporter& r)
{
    const float rates[] = {22050, 44100, 48000, 88200, 96000, 192000};
    std::vector<int> blocks = {1, 2, 7, 64, 333, 512, 1024, 4096};
    // Strictness 1 adds no random size; strictness 5 adds four, for twelve block sizes in all.
    for (int i = 0; i < c.strictness - 1; ++i)
        blocks.push_back(std::uniform_int_distribution<int>(1, 4096)(c.rng));
    // More than the largest block, so even blocks of 4096 take two calls: at strictness 1 the 5120
    // frames split into 4096 and 1024.
    const std::size_t frames = 4096 + 1024 * static_cast<std::size_t>(c.strictness);
    if (r.begin("audio.output_finite")) {
        std::string bad;
        int runs = 0;
        // Only the innermost loop tests bad, so after a failure the outer loops run out without
        // opening another instance and bad keeps the first failing configuration. With no failure
        // at strictness 1 that makes 6 * 8 * 3 = 144 runs.
        for (float rate : rates)
            for (int block : blocks)
                for (int variant = 0; variant < 3 && bad.empty(); ++variant) {
                    // variant 0: separate buffers, 1: in place, 2: calls shorter than the block, varying.
                    auto p = open(c, rate, block);
                    p->resume();
                    Buffers b(*p, frames);
                    fillNoise(b, c.rng, 0.5f);
                    process(*p, b, frames, block, variant == 2 ? &c.rng : nullptr, variant == 1);
                    const std::string nf = nonFinite(b, frames);
                    if (!nf.empty())
                        bad = nf + " at " + std::to_string(static_cast<int>(rate)) + " Hz, block " +
                              std::to_string(block) +
                              (variant == 1   ? ", in place"
                               : variant == 2 ? ", varying call lengths"
                                              : "");
                    ++runs;
                }
        r.result("audio.output_finite", bad,
                 std::to_string(runs) +
                     " configurations (22050-192000 Hz, blocks 1-4096, in place, varying)");
    }
    if (r.begin("audio.sound_passes")) {
        auto p = open(c, 44100, 512);
        if (p->numInputs() == 0 || p->numOutputs() == 0) {
            r.skip("audio.sound_passes", "no inputs or outputs");
        } else {
            p->resume();
            Buffers b(*p, 44100);
            fillNoise(b, c.rng, 0.25f);
            process(*p, b, 44100, 512);
            // The peak covers the whole second, so a module that starts late still passes. The
            // limit of 1e-4 is -80 dBFS, far below the noise at 0.25.
            const double pk = peak(b, 44100);
            r.result("audio.sound_passes",
                     pk > 1e-4 ? "" : "silent output for noise at -12 dBFS (default program)",
                     "output peak " + formatDb(pk) + " dBFS for noise at -12 dBFS");
        }
    }
    if (r.begin("audio.latency_matches_impulse")) {
        auto p = open(c, 44100, 512);
        if (p->numInputs() == 0 || p->numOutputs() == 0) {
            r.skip("audio.latency_matches_impulse", "no inputs or outputs");
        } else {
            p->resume();
            const std::size_t pre = 8192, len = 65536;
            Buffers b(*p, pre + len);
            // New buffers hold zeros, so these 16 calls of 512 frames feed silence. The latency
            // has to be read after them, not straight after resume().
            process(*p, b, pre, 512); // settles; a latency change arrives by audioMasterIOChanged
            const int latency = p->latency();
            // A quiet impulse after silence: below any threshold, so a
            // dynamics processor is transparent for it.
            for (auto& ch : b.in)
                ch[pre] = 0.05f;
            // process() starts at frame 0 of the buffers it is given, so the part from pre on
            // moves to buffers of its own. The impulse then sits at frame 0, and the index of the
            // output peak is the delay itself. The instance stays the same, to keep its settled
            // state.
            Buffers o(*p, len);
            for (std::size_t ch = 0; ch < b.in.size(); ++ch)
                std::copy(b.in[ch].begin() + static_cast<long>(pre), b.in[ch].end(), o.in[ch].begin());
            process(*p, o, len, 512);
            double best = 0;
            std::size_t at = 0;
            // The strict comparison keeps the earliest of equal peaks, and a later channel wins
            // only when it is louder.
            for (const auto& ch : o.out)
                for (std::size_t i = 0; i < len; ++i)
                    if (std::fabs(ch[i]) > best) {
                        best = std::fabs(ch[i]);
                        at = i;
                    }
            // A tenth of the impulse, or 20 dB below it. Under that the peak may be no image of
            // the impulse, so its position is not judged.
            if (best < 0.005) {
                r.skip("audio.latency_matches_impulse", "no transparent response to a quiet impulse");
            } else {
                // Signed, so that a peak ahead of the reported latency comes out negative and
                // fails. With a latency of 64, a peak at 70 gives 6 and passes, one at 63 gives -1
                // and fails, and one at 97 gives 33 and fails.
                const long diff = static_cast<long>(at) - latency;
                r.result("audio.latency_matches_impulse",
                         diff < 0 || diff > 32
                             ? "reported latency " + std::to_string(latency) +
                                   " but the impulse arrives after " + std::to_string(at) + " samples"
                             : "",
                         "latency " + std::to_string(latency) + ", impulse peak at " + std::to_string(at));
            }
        }
    }
}

} // namespace cli::validate
