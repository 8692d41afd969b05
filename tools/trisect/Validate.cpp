// trisect validate: drives any VST 2.4 module the way many hosts do, one
// family of checks per child process with a time limit, so that a crash, an
// exit or a hang of the module is a failure of the check it happened in.
#include "tools/trisect/Validate.h"
#include "platform/ChildProcess.h"
#include "platform/Process.h"
#include "tools/trisect/Cli.h"
#include "tools/trisect/Commands.h"
#include "tools/trisect/Json.h"
#include "vst/CopyText.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cli {
namespace validate {

// Constructs a new instance from the module path on each call and hands over ownership, so a
// discarded result is destroyed at once, which the create and close checks rely on. The instance
// is not resumed here; a check that wants it running calls resume itself.
std::unique_ptr<Plugin> open(const Context& c, float rate, int block)
{
    host::HostConfig config;
    config.sampleRate = rate;
    config.blockSize = block;
    return std::make_unique<Plugin>(c.module, config);
}

// Sends the first `frames` frames of b.in through the plug-in into b.out, in calls of at most
// `block` frames. With `vary`, each call length is drawn from 1 to block. inPlace takes effect
// only when input and output channel counts match; otherwise separate buffers are used. `block`
// must be at least 1, since pos advances by the call length, and the buffers must hold `frames`
// frames.
void process(Plugin& p, Buffers& b, std::size_t frames, int block, std::mt19937* vary, bool inPlace)
{
    std::vector<float*> ins(b.inPtr.size()), outs(b.outPtr.size());
    // In place the plug-in gets the output pointers for both directions, so the input is copied
    // there first; b.in keeps its contents and can be used for another run.
    if (inPlace && b.in.size() == b.out.size())
        for (std::size_t c = 0; c < b.out.size(); ++c)
            std::copy(b.in[c].begin(), b.in[c].begin() + static_cast<long>(frames), b.out[c].begin());
    for (std::size_t pos = 0; pos < frames;) {
        int n = block;
        if (vary)
            n = std::uniform_int_distribution<int>(1, block)(*vary);
        // Cuts the last call to what is left: 4096 frames in blocks of 333 make 12 full calls
        // (3996 frames) and one of 100.
        n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), frames - pos));
        for (std::size_t c = 0; c < ins.size(); ++c)
            ins[c] = (inPlace && b.in.size() == b.out.size() ? b.outPtr[c] : b.inPtr[c]) + pos;
        for (std::size_t c = 0; c < outs.size(); ++c)
            outs[c] = b.outPtr[c] + pos;
        if (p.canReplacing())
            p.processReplacing(ins.data(), outs.data(), n);
        else {
            // An accumulating call adds to what the output holds, so separate buffers are cleared
            // first. In place they are left alone, because the same memory holds the input and
            // clearing would erase it.
            for (std::size_t c = 0; c < outs.size(); ++c)
                if (!(inPlace && b.in.size() == b.out.size()))
                    std::fill(outs[c], outs[c] + n, 0.0f);
            p.processAccumulating(ins.data(), outs.data(), n);
        }
        pos += static_cast<std::size_t>(n);
    }
}

// Returns a description of the first NaN or infinity, or an empty string when there is none. The
// scan goes channel by channel, so a fault late in channel 0 is named before an earlier one in
// channel 1.
std::string nonFinite(const Buffers& b, std::size_t frames)
{
    for (std::size_t c = 0; c < b.out.size(); ++c)
        for (std::size_t i = 0; i < frames; ++i)
            if (!std::isfinite(b.out[c][i]))
                return "output " + std::to_string(b.out[c][i]) + " at channel " + std::to_string(c) +
                       " frame " + std::to_string(i);
    return {};
}

// The largest absolute output sample, 0 when there are no channels or frames. std::max keeps m
// when the other value is NaN, so NaN leaves the result unchanged while an infinity becomes it.
double peak(const Buffers& b, std::size_t frames)
{
    double m = 0;
    for (const auto& ch : b.out)
        for (std::size_t i = 0; i < frames; ++i)
            m = std::max(m, static_cast<double>(std::fabs(ch[i])));
    return m;
}

// Fills the whole input buffers, whatever part is processed later, one channel after the other.
// Generators in the same state therefore give the same noise for buffers of the same shape, on
// which the state comparisons depend.
void fillNoise(Buffers& b, std::mt19937& rng, float level)
{
    std::uniform_real_distribution<float> d(-level, level);
    for (auto& ch : b.in)
        for (float& x : ch)
            x = d(rng);
}

bool validUtf8(const std::string& s) { return vst::isValidUtf8(s.data(), s.size()); }

// The baseline for the garbage and dispatcher checks: whether an untouched instance gives finite
// output for noise. A module that fails this is not blamed for the same fault after garbage. The
// fixed local generator leaves c.rng where it was, so the call does not shift later random draws.
bool freshFinite(const Context& c)
{
    auto p = open(c);
    p->resume();
    Buffers b(*p, 4096);
    std::mt19937 rng(7);
    fillNoise(b, rng, 0.5f);
    process(*p, b, 4096, 512);
    return nonFinite(b, 4096).empty();
}

} // namespace validate

namespace {

using namespace validate;

// ---- open -------------------------------------------------------------------

void familyOpen(Context& c, Reporter& r)
{
    // The checks of this family pass by getting to their r.pass line; they don't look at the
    // output. A crash, exit or hang on the way is seen by the parent in runChild, and an exception
    // by runFamilyHere. Strictness 5 gives n = 20 rounds.
    const int n = 4 * c.strictness;
    if (r.begin("open.create_close_cold")) {
        for (int i = 0; i < n; ++i)
            open(c);
        r.pass("open.create_close_cold", std::to_string(n) + " times, the module loaded each time");
    }
    if (r.begin("open.create_close_warm")) {
        // `keep` lives until the end of the block, so each instance made in the loop comes and
        // goes while another one exists.
        auto keep = open(c);
        for (int i = 0; i < n; ++i)
            open(c);
        r.pass("open.create_close_warm", std::to_string(n) + " times beside a live instance");
    }
    if (r.begin("open.close_without_resume")) {
        for (int i = 0; i < n; ++i) {
            auto p = open(c);
            p->setSampleRate(48000);
            p->setBlockSize(256);
        }
        r.pass("open.close_without_resume", std::to_string(n) + " times");
    }
    if (r.begin("open.resume_suspend_cycles")) {
        auto p = open(c);
        Buffers b(*p, 512);
        fillNoise(b, c.rng, 0.5f);
        // The same instance and the same noise go through every cycle; strictness 5 makes 50
        // cycles, each with a single call of 512 frames.
        for (int i = 0; i < 10 * c.strictness; ++i) {
            p->resume();
            process(*p, b, 512, 512);
            p->suspend();
        }
        r.pass("open.resume_suspend_cycles", std::to_string(10 * c.strictness) + " cycles with processing");
    }
    if (r.begin("open.calls_before_resume")) {
        auto p = open(c);
        for (int i = 0; i < p->numParams(); ++i) {
            p->parameterName(i);
            p->parameterDisplay(i);
            p->parameterLabel(i);
            // Writes back the value just read, which exercises the setter without asking for a new
            // setting.
            p->setParameter(i, p->getParameter(i));
        }
        for (int i = 0; i < std::min(p->numPrograms(), 128); ++i) {
            p->setProgram(i);
            p->programName();
        }
        // The loop above leaves the last visited program selected; going back to the first makes
        // the processing below run in program 0.
        if (p->numPrograms() > 0)
            p->setProgram(0);
        p->effectName();
        Buffers b(*p, 512);
        fillNoise(b, c.rng, 0.5f);
        process(*p, b, 512, 512);
        r.pass("open.calls_before_resume", "names, parameters, programs and processing while suspended");
    }
}

// ---- info -------------------------------------------------------------------

constexpr unsigned char kPattern = 0xA5;

// Bytes a text call wrote into a patterned buffer: up to and including the
// last byte changed; -1 when there is no terminator among them.
int written(const std::vector<unsigned char>& buf)
{
    // The highest changed byte decides, so padding counts as written: "Gain" with its terminator
    // gives 5, but followed by zeros up to byte 100 it gives 100. "Gain" without a terminator
    // gives -1, as does any non-zero byte left behind the terminator. An untouched buffer gives 0.
    // A trailing byte equal to the pattern can't be told from an untouched one.
    int last = -1;
    for (std::size_t i = 0; i < buf.size(); ++i)
        if (buf[i] != kPattern)
            last = static_cast<int>(i);
    if (last < 0)
        return 0;
    return buf[static_cast<std::size_t>(last)] == 0 ? last + 1 : -1;
}

void familyInfo(Context& c, Reporter& r)
{
    // One instance serves every check of this family, so settings made by one check are still
    // there in the next. It is opened before the first check begins, and an exception thrown here
    // is reported as info.setup.
    auto p = open(c);
    if (r.begin("info.texts_within_buffers")) {
        struct Text {
            vst::int32 opcode;
            const char* what;
            int limit; // bytes with the terminator
            int count; // indices
        };
        const int params = p->numParams(), programs = std::min(p->numPrograms(), 128);
        // Parameter texts: hosts give 64 bytes (kVstMaxParamStrLen is 8,
        // which no host relies on).
        const Text texts[] = {
            {vst::effGetParamName, "parameter name", 64, params},
            {vst::effGetParamLabel, "parameter label", 64, params},
            {vst::effGetParamDisplay, "parameter display", 64, params},
            {vst::effGetProgramNameIndexed, "program name", vst::kVstMaxProgNameLen + 1, programs},
            {vst::effGetEffectName, "effect name", vst::kVstMaxEffectNameLen + 1, 1},
            {vst::effGetVendorString, "vendor string", vst::kVstMaxVendorStrLen + 1, 1},
            {vst::effGetProductString, "product string", vst::kVstMaxProductStrLen + 1, 1},
        };
        std::string bad, longest;
        for (const auto& t : texts) {
            int most = 0;
            for (int i = 0; i < t.count && bad.empty(); ++i) {
                // The buffer is far larger than any limit in the table, so a text that is too long
                // still lands inside it and can be measured: 70 bytes written against a limit of
                // 64 are reported as 70. The pattern is renewed for each call, as written() needs
                // to see only that call's bytes.
                std::vector<unsigned char> buf(1024, kPattern);
                p->dispatch(t.opcode, i, 0, buf.data());
                const int n = written(buf);
                std::string at;
                // The index is named only where a text has several, so the effect name is reported
                // without a number.
                if (t.count > 1)
                    at.append(" ").append(std::to_string(i));
                if (n < 0 || n > t.limit)
                    bad = std::string(t.what) + at + " writes " +
                          (n < 0 ? "without a terminator" : std::to_string(n) + " bytes") + ", past the " +
                          std::to_string(t.limit) + " hosts give";
                most = std::max(most, n);
            }
            if (t.count > 0)
                longest += (longest.empty() ? "" : ", ") + std::string(t.what) + " " + std::to_string(most);
            // The current program's name too.
        }
        // effGetProgramName takes no index and answers for the selected program, so the loop over
        // indices can't cover it and it gets a call of its own with the same limit as the indexed
        // names.
        if (bad.empty() && programs > 0) {
            std::vector<unsigned char> buf(1024, kPattern);
            p->dispatch(vst::effGetProgramName, 0, 0, buf.data());
            const int n = written(buf);
            if (n < 0 || n > vst::kVstMaxProgNameLen + 1)
                bad = "current program name writes past 25 bytes";
        }
        r.result("info.texts_within_buffers", bad, "longest (bytes with the terminator): " + longest);
    }
    if (r.begin("info.texts_valid_utf8")) {
        std::string bad;
        for (int i = 0; i < p->numParams() && bad.empty(); ++i)
            for (const auto& s : {p->parameterName(i), p->parameterLabel(i), p->parameterDisplay(i)})
                if (!validUtf8(s))
                    bad = "parameter " + std::to_string(i) + " text is not UTF-8";
        for (int i = 0; i < std::min(p->numPrograms(), 128) && bad.empty(); ++i)
            if (!validUtf8(p->programNameIndexed(i)))
                bad = "program " + std::to_string(i) + " name is not UTF-8";
        r.result("info.texts_valid_utf8", bad, "every text is valid UTF-8");
    }
    if (r.begin("info.counts_consistent")) {
        std::string bad;
        // The tests form a chain, so one fault is reported even when several apply. The current
        // program is compared with the count only when there are programs; with a count of 0 no
        // index could be in range.
        if (p->numParams() < 0 || p->numPrograms() < 0)
            bad = "negative parameter or program count";
        else if (p->numInputs() < 0 || p->numOutputs() < 0 || p->numInputs() > 64 || p->numOutputs() > 64)
            bad = "channel counts " + std::to_string(p->numInputs()) + "/" + std::to_string(p->numOutputs());
        else if (p->numPrograms() > 0 && (p->program() < 0 || p->program() >= p->numPrograms()))
            bad = "current program " + std::to_string(p->program()) + " outside the " +
                  std::to_string(p->numPrograms()) + " programs";
        r.result("info.counts_consistent", bad,
                 std::to_string(p->numParams()) + " parameters, " + std::to_string(p->numPrograms()) +
                     " programs, " + std::to_string(p->numInputs()) + " in, " +
                     std::to_string(p->numOutputs()) + " out");
    }
    if (r.begin("info.parameter_reads_in_range")) {
        std::string bad;
        auto check = [&](int i, const std::string& when) {
            const float v = p->getParameter(i);
            // Written as a negated range test so that NaN fails too: both comparisons are false
            // for NaN, whereas v < 0 || v > 1 would let it through. Only the first fault is kept.
            if (bad.empty() && !(v >= 0.0f && v <= 1.0f)) {
                char text[64];
                // Nine significant digits tell neighbouring floats apart: the next float above 1
                // prints as 1.00000012, where std::to_string would show 1.000000 and hide the
                // reason for the failure.
                std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
                bad = "parameter " + std::to_string(i) + " reads " + text + " " + when;
            }
        };
        // The stored programs are read before the loop below writes to the parameters, because
        // those writes would replace the values under test.
        for (int prog = 0; prog < std::min(p->numPrograms(), 128); ++prog) {
            p->setProgram(prog);
            for (int i = 0; i < p->numParams(); ++i)
                check(i, "in program " + std::to_string(prog));
        }
        for (float v : {0.0f, 1.0f, 0.5f})
            for (int i = 0; i < p->numParams(); ++i) {
                // The value read back has to lie within [0, 1] but need not equal the value set,
                // so a parameter that rounds to steps passes. Since 0.5 comes last, that is the
                // value last written to each parameter.
                p->setParameter(i, v);
                check(i, "after setting " + std::to_string(v));
            }
        r.result("info.parameter_reads_in_range", bad, "every normalized read within [0, 1]");
    }
    if (r.begin("info.program_names_indexed")) {
        if (p->numPrograms() < 2) {
            r.skip("info.program_names_indexed", "fewer than two programs");
        } else {
            std::string bad;
            for (int i = 0; i < std::min(p->numPrograms(), 128) && bad.empty(); ++i) {
                char buf[256] = {};
                // Only the return value is judged here; the text itself is measured in
                // info.texts_within_buffers.
                if (p->dispatch(vst::effGetProgramNameIndexed, i, -1, buf) == 0)
                    bad = "effGetProgramNameIndexed answers false for program " + std::to_string(i);
            }
            r.result("info.program_names_indexed", bad, "every program named without switching");
        }
    }
    if (r.begin("info.chunk_flag_with_working_chunks")) {
        if (!p->programChunks()) {
            r.skip("info.chunk_flag_with_working_chunks", "no effFlagsProgramChunks");
        } else {
            std::string bad;
            // Takes the bank chunk first, then the program chunk, and gives each one back to the
            // instance it came from. An empty chunk is a failure and is not given back.
            for (bool programOnly : {false, true}) {
                const auto chunk = p->getChunk(programOnly);
                const char* what = programOnly ? "program" : "bank";
                if (chunk.empty())
                    bad = std::string("effFlagsProgramChunks set but the ") + what + " chunk is empty";
                else
                    p->setChunk(chunk, programOnly);
            }
            r.result("info.chunk_flag_with_working_chunks", bad, "bank and program chunks given and taken");
        }
    }
    if (r.begin("info.editor_flag_with_rect")) {
        if (!p->hasEditor()) {
            r.skip("info.editor_flag_with_rect", "no effFlagsHasEditor");
        } else {
            // Some modules know their size only once the editor is open;
            // hosts size the window again then, so that is no failure.
            int w = 0, h = 0;
            // Both outcomes pass; the size, or its absence, only shows in the report.
            const bool got = p->editGetRect(w, h) && w > 0 && h > 0;
            r.pass("info.editor_flag_with_rect",
                   got ? std::to_string(w) + "x" + std::to_string(h) + " before opening"
                       : "no size before effEditOpen (the editor itself is not opened)");
        }
    }
}

// ---- audio ------------------------------------------------------------------

void familyAudio(Context& c, Reporter& r)
{
    const float rates[] = {22050, 44100, 48000, 88200, 96000, 192000};
    std::vector<int> blocks = {1, 2, 7, 64, 333, 512, 1024, 4096};
    // Strictness 5 adds four random sizes to the eight fixed ones. With six rates and three
    // variants that makes 6 * 12 * 3 = 216 configurations when none fails.
    for (int i = 0; i < c.strictness - 1; ++i)
        blocks.push_back(std::uniform_int_distribution<int>(1, 4096)(c.rng));
    // More than the largest block at any strictness, so even blocks of 4096 need a second call:
    // strictness 1 gives 5120 frames, strictness 5 gives 9216.
    const std::size_t frames = 4096 + 1024 * static_cast<std::size_t>(c.strictness);
    if (r.begin("audio.output_finite")) {
        std::string bad;
        int runs = 0;
        for (float rate : rates)
            for (int block : blocks)
                for (int variant = 0; variant < 3 && bad.empty(); ++variant) {
                    // variant 0: separate buffers, 1: in place, 2: calls shorter than the block, varying.
                    auto p = open(c, rate, block);
                    // Each configuration has an instance of its own, opened at its rate and block
                    // size, so nothing carries over from the one before. After the first failure
                    // the innermost condition keeps further instances from being opened.
                    p->resume();
                    Buffers b(*p, frames);
                    fillNoise(b, c.rng, 0.5f);
                    process(*p, b, frames, block, variant == 2 ? &c.rng : nullptr, variant == 1);
                    // Describes the first bad sample; the configuration is added below, so that
                    // the report alone is enough to set up the same case.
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
            const double pk = peak(b, 44100);
            // The threshold 1e-4 is -80 dBFS, against noise that peaks at 0.25, about -12 dBFS.
            // One second at 44100 Hz is processed, which leaves time for output that starts late.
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
            process(*p, b, pre, 512); // settles; a latency change arrives by audioMasterIOChanged
            // Read only after the settling run, because the plug-in may change its latency while
            // it processes; a value taken right after opening could be out of date.
            const int latency = p->latency();
            // A quiet impulse after silence: below any threshold, so a
            // dynamics processor is transparent for it.
            for (auto& ch : b.in)
                ch[pre] = 0.05f;
            // The part of the input from the impulse on moves to a second set of buffers, so that
            // the impulse sits at frame 0 there and an index into o.out is directly the delay in
            // samples.
            Buffers o(*p, len);
            for (std::size_t ch = 0; ch < b.in.size(); ++ch)
                std::copy(b.in[ch].begin() + static_cast<long>(pre), b.in[ch].end(), o.in[ch].begin());
            // Continues on the same instance without suspending, so the impulse follows the
            // settling run as one stream.
            process(*p, o, len, 512);
            double best = 0;
            std::size_t at = 0;
            for (const auto& ch : o.out)
                for (std::size_t i = 0; i < len; ++i)
                    if (std::fabs(ch[i]) > best) {
                        // The comparison is strict, so of equal peaks the first one found stays:
                        // the earliest within a channel, and the lower channel across channels.
                        best = std::fabs(ch[i]);
                        at = i;
                    }
            // A tenth of the impulse's 0.05, or 20 dB down. A response weaker than that gives no
            // peak to measure a delay by, so the check is skipped and not failed.
            if (best < 0.005) {
                r.skip("audio.latency_matches_impulse", "no transparent response to a quiet impulse");
            } else {
                // Converted to a signed type before subtracting, since an early impulse gives a
                // negative difference. With a reported latency of 64, a peak at 70 passes (6), one
                // at 60 fails (-4) and one at 100 fails (36 is over 32).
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

// ---- state ------------------------------------------------------------------

struct Snapshot {
    std::vector<float> params;
    std::vector<std::vector<float>> out;
};

// Parameters and the output for the same noise (seeded).
Snapshot snapshot(Plugin& p, unsigned seed)
{
    // The parameters are read before any processing, so they show what was restored and not what
    // processing made of them. The noise depends on the seed alone, and the instance is left
    // suspended, so the caller can select another program and take the next snapshot.
    Snapshot s;
    for (int i = 0; i < p.numParams(); ++i)
        s.params.push_back(p.getParameter(i));
    p.resume();
    Buffers b(p, 16384);
    std::mt19937 rng(seed);
    fillNoise(b, rng, 0.7f);
    process(p, b, 16384, 512);
    p.suspend();
    s.out = b.out;
    return s;
}

// Compares bits and not values: 0.0 and -0.0 count as different, while NaNs with the same bits
// count as equal. Channels with the same index must have the same length, which holds for
// snapshots, as each channel has 16384 frames.
bool sameBits(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t c = 0; c < a.size(); ++c)
        if (std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0)
            return false;
    return true;
}

// Returns the first difference or an empty string. Parameters come first, because a wrong
// parameter explains a different output better than the reverse. They are compared as floats
// without tolerance, so a NaN differs even from itself.
std::string compare(const Snapshot& want, const Snapshot& got, const std::string& what)
{
    for (std::size_t i = 0; i < want.params.size(); ++i)
        if (i >= got.params.size() || want.params[i] != got.params[i])
            return what + ": parameter " + std::to_string(i) + " differs after restore";
    if (!sameBits(want.out, got.out))
        return what + ": output differs after restore";
    return {};
}

void familyState(Context& c, Reporter& r)
{
    auto a = open(c);
    const bool chunks = a->programChunks();
    // At least 1, so a plug-in without programs still gets one round with its current settings;
    // setProgram is then left out. At most 128 programs are visited.
    const int programs = std::max(1, std::min(a->numPrograms(), 128));
    // One seed for the whole family: the original and the restored instance must hear the same
    // noise, or their outputs could not be compared.
    const unsigned seed = c.rng();
    if (r.begin("state.bank_restores_every_program")) {
        std::string bad;
        auto b = open(c);
        // The bank chunk is given once, before any program is selected, since it has to bring all
        // the programs with it. Without chunks there is no such transfer, and the loop copies the
        // parameters program by program.
        if (chunks)
            b->setChunk(a->getChunk(false), false);
        for (int prog = 0; prog < programs && bad.empty(); ++prog) {
            if (a->numPrograms() > 0) {
                a->setProgram(prog);
                b->setProgram(prog);
            }
            if (!chunks)
                for (int i = 0; i < a->numParams(); ++i)
                    b->setParameter(i, a->getParameter(i));
            // Both instances go through the same programs and the same noise in step, so whatever
            // earlier rounds left inside them should be alike in both. They are separate
            // instances, so it doesn't matter which snapshot the language evaluates first.
            bad = compare(snapshot(*a, seed), snapshot(*b, seed), "program " + std::to_string(prog));
        }
        r.result("state.bank_restores_every_program", bad,
                 std::string(chunks ? "bank chunk" : "parameter list") + ", " + std::to_string(programs) +
                     " programs identical sample for sample");
    }
    if (r.begin("state.program_restores")) {
        std::string bad;
        for (int prog = 0; prog < programs && bad.empty(); ++prog) {
            // A fresh source: output from an instance that has processed
            // before may differ for reasons of its own.
            a = open(c);
            if (a->numPrograms() > 0)
                a->setProgram(prog);
            // Strictness 1 adds no random settings and tests the programs as they come; strictness
            // 5 changes up to four parameters, as the same index may be drawn twice.
            for (int k = 0; k < c.strictness - 1; ++k) { // random settings on top
                const int i = a->numParams() > 0
                                  ? static_cast<int>(c.rng() % static_cast<unsigned>(a->numParams()))
                                  : -1;
                a->setParameter(i, std::uniform_real_distribution<float>(0, 1)(c.rng));
            }
            auto b = open(c);
            // The target selects the same program first, because a program chunk or a parameter
            // list applies to the program that is current.
            if (b->numPrograms() > 0)
                b->setProgram(prog);
            if (chunks)
                b->setChunk(a->getChunk(true), true);
            else
                for (int i = 0; i < a->numParams(); ++i)
                    b->setParameter(i, a->getParameter(i));
            bad = compare(snapshot(*a, seed), snapshot(*b, seed), "program " + std::to_string(prog));
        }
        r.result("state.program_restores", bad,
                 std::string(chunks ? "program chunk" : "parameter list") + " into a new instance, " +
                     std::to_string(programs) + " programs identical");
    }
    // Without chunks there is nothing to send garbage to, so the three checks are reported as
    // skipped, each under its own name, and the family ends here.
    if (!chunks) {
        for (const char* name : {"state.garbage_chunks_survive", "state.garbage_chunk_parameters_in_range",
                                 "state.garbage_chunk_names_utf8"})
            if (r.begin(name))
                r.skip(name, "no effFlagsProgramChunks");
        return;
    }
    // Garbage: random bytes of many sizes, the real chunks truncated, one
    // byte changed, and extreme floats written into them.
    const auto bank = a->getChunk(false), prog = a->getChunk(true);
    // Seeding again makes the garbage depend on the seed and the real chunks, and not on how many
    // numbers the checks above have drawn.
    c.rng.seed(seed);
    std::vector<std::pair<std::vector<std::uint8_t>, bool>> garbage;
    // The empty chunk is tried as a bank and as a program whatever the strictness.
    garbage.push_back({{}, false});
    garbage.push_back({{}, true});
    // Each round makes five pieces for the bank chunk and five for the program chunk, if neither
    // is empty. Strictness 5 thus gives 20 * 10 + 2 = 202 pieces of garbage.
    const int rounds = 4 * c.strictness;
    for (int k = 0; k < rounds; ++k) {
        for (const auto* real : {&bank, &prog}) {
            // Comparing the addresses tells which chunk this round works on, so each piece is
            // later applied as the kind it was made from, even if both chunks hold the same bytes.
            const bool programOnly = real == &prog;
            std::vector<std::uint8_t> g(real->size());
            for (auto& x : g)
                x = static_cast<std::uint8_t>(c.rng());
            garbage.push_back({g, programOnly});
            std::vector<std::uint8_t> t(*real);
            // The remainder is taken of size + 1, so the length runs from 0 to the full size; an
            // empty real chunk gives length 0 without a division by zero.
            t.resize(c.rng() % (real->size() + 1));
            garbage.push_back({t, programOnly});
            if (!real->empty()) {
                std::vector<std::uint8_t> one(*real);
                // The mask lies between 1 and 255 and never 0, so the exclusive or always changes
                // the chosen byte.
                one[c.rng() % one.size()] ^= static_cast<std::uint8_t>(1 + c.rng() % 255);
                garbage.push_back({one, programOnly});
                std::vector<std::uint8_t> f(*real);
                const float extremes[] = {3e38f, -3e38f, INFINITY, -INFINITY, NAN};
                // Starts at offset 0 to 3 and moves on by 4 to 32 bytes in multiples of 4, so
                // every write keeps the alignment of the first and no two overlap. From offset 2
                // with a step of 12 the next write is at 14. A chunk shorter than 4 bytes stays as
                // it is.
                for (std::size_t at = (c.rng() % 4); at + 4 <= f.size(); at += 4 + 4 * (c.rng() % 8)) {
                    const float v = extremes[c.rng() % 5];
                    // Copied byte by byte, since the offset need not be aligned for a float; the
                    // value goes in with the byte order of the machine.
                    std::memcpy(&f[at], &v, 4);
                }
                garbage.push_back({f, programOnly});
            }
            // From 1 to 4096 random bytes, unrelated to the real size, so the length itself is
            // unexpected as well.
            std::vector<std::uint8_t> sized(1 + c.rng() % 4096);
            for (auto& x : sized)
                x = static_cast<std::uint8_t>(c.rng());
            garbage.push_back({sized, programOnly});
        }
    }
    std::string unfinite, outOfRange, names;
    const bool finiteBefore = freshFinite(c);
    // One pass over the garbage serves the three checks; it runs as the
    // first of them --only leaves in.
    const char* const garbageChecks[] = {"state.garbage_chunks_survive",
                                         "state.garbage_chunk_parameters_in_range",
                                         "state.garbage_chunk_names_utf8"};
    // The parent tracks one running check at a time, so the pass begins under a single name, and a
    // crash or hang during it is charged to that name.
    const char* pass = nullptr;
    for (const char* name : garbageChecks)
        if (!pass && r.wants(name))
            pass = name;
    if (pass && r.begin(pass)) {
        for (const auto& [g, programOnly] : garbage) {
            const std::string what = std::to_string(g.size()) + " bytes of garbage as a " +
                                     (programOnly ? "program" : "bank") + " chunk";
            // Sent before the chunk is applied: if the module dies or hangs on it, runChild ends
            // the failure text with this description.
            r.note(what);
            // A new instance for each piece, so that a fault belongs to this piece and not to one
            // applied earlier.
            auto b = open(c);
            b->setChunk(g, programOnly);
            // Stops looking once a fault is recorded, but the remaining garbage is still applied
            // and processed, because the survival check needs every piece tried.
            for (int i = 0; i < b->numParams() && outOfRange.empty(); ++i) {
                const float v = b->getParameter(i);
                if (!(v >= 0.0f && v <= 1.0f)) {
                    char text[64];
                    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
                    outOfRange = what + " leave parameter " + std::to_string(i) + " at " + text;
                }
            }
            for (int i = 0; i < std::min(b->numPrograms(), 128) && names.empty(); ++i)
                if (!validUtf8(b->programNameIndexed(i)))
                    names = what + " leave program " + std::to_string(i) + "'s name not UTF-8";
            b->resume();
            Buffers buf(*b, 4096);
            fillNoise(buf, c.rng, 0.5f);
            process(*b, buf, 4096, 512);
            // Counts only if an untouched instance gave finite output. For a module that did not,
            // this check comes down to surviving the garbage.
            if (finiteBefore && unfinite.empty() && !nonFinite(buf, 4096).empty())
                unfinite = what + " leave the output not finite";
        }
        // Each of the three results is reported only if that check is wanted, although the single
        // pass above gathered the findings for all of them.
        if (r.wants(garbageChecks[0]))
            r.result(garbageChecks[0], unfinite,
                     std::to_string(garbage.size()) +
                         " garbage chunks (random, truncated, empty, altered) taken safely");
        if (r.wants(garbageChecks[1]))
            r.result(garbageChecks[1], outOfRange, "parameters read within [0, 1]");
        if (r.wants(garbageChecks[2]))
            r.result(garbageChecks[2], names, "program names valid UTF-8");
    }
}

// ---- signals ----------------------------------------------------------------

void familySignals(Context& c, Reporter& r)
{
    struct Signal {
        const char* check;
        const char* what;
        std::function<float(std::size_t, std::size_t)> at; // (frame, channel)
    };
    // The square flips every 50 frames, a period of 100. The value 1e-40 lies below the smallest
    // normal float, about 1.18e-38, so that signal is made of denormals with alternating sign.
    const Signal signals[] = {
        {"signals.silence_finite", "silence", [](std::size_t, std::size_t) { return 0.0f; }},
        {"signals.full_scale_square_finite", "a full-scale square",
         [](std::size_t i, std::size_t) { return (i / 50) % 2 ? 1.0f : -1.0f; }},
        {"signals.plus_40_dbfs_finite", "noise at +40 dBFS",
         [](std::size_t i, std::size_t ch) {
             // An amplitude of 100 is 20 * log10(100) = 40 dB above full scale. The factor ch + 1
             // gives each channel a frequency of its own, channel 1 twice that of channel 0, so
             // the channels are not copies of each other.
             return 100.0f * std::sin(0.37f * static_cast<float>(i * (ch + 1)));
         }},
        {"signals.denormal_input_finite", "denormal-level input",
         [](std::size_t i, std::size_t) { return (i % 2 ? 1.0f : -1.0f) * 1e-40f; }},
        {"signals.nyquist_finite", "alternating +-1 at Nyquist",
         [](std::size_t i, std::size_t) { return i % 2 ? 1.0f : -1.0f; }},
        {"signals.dc_finite", "DC at 0.9", [](std::size_t, std::size_t) { return 0.9f; }},
    };
    // One second at 44100 Hz for each step of strictness; strictness 5 makes 220500 frames.
    const std::size_t frames = 44100 * static_cast<std::size_t>(c.strictness);
    for (const auto& s : signals) {
        if (!r.begin(s.check))
            continue;
        auto p = open(c);
        // Each signal meets a new instance, so filter or envelope state left by one signal can't
        // cause a failure in the next.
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
        // Measures the CPU time of this thread, so waiting and other processes don't count, and
        // neither does work the module hands to threads of its own.
        auto cost = [&] {
            const double t0 = platform::threadCpuSeconds();
            process(*p, b, frames, 512);
            return platform::threadCpuSeconds() - t0;
        };
        fillNoise(b, c.rng, 0.5f);
        const double noise = cost();
        for (auto& ch : b.in)
            std::fill(ch.begin(), ch.end(), 0.0f);
        // Not measured: it lets tails and envelopes from the noise die away, so that the next run
        // times settled silence and not the transition.
        cost(); // into silence
        const double silence = cost();
        char text[128];
        // If the clock shows no time for the noise, the ratio is given as 1.0 to avoid dividing by
        // zero. The 1.5 limit only adds a warning and the check passes regardless, since timings
        // vary: 0.2 s for noise and 0.4 s for silence print 2.00 with the warning.
        std::snprintf(text, sizeof text, "silence costs %.2f times noise%s",
                      noise > 0 ? silence / noise : 1.0, silence > 1.5 * noise ? " (warning: costlier)" : "");
        r.pass("signals.silence_no_costlier", text);
    }
}

// ---- dispatcher -------------------------------------------------------------

// Opcode names, for the reports.
const char* const kOpcodeNames[] = {
    "Open",
    "Close",
    "SetProgram",
    "GetProgram",
    "SetProgramName",
    "GetProgramName",
    "GetParamLabel",
    "GetParamDisplay",
    "GetParamName",
    "GetVu",
    "SetSampleRate",
    "SetBlockSize",
    "MainsChanged",
    "EditGetRect",
    "EditOpen",
    "EditClose",
    "EditDraw",
    "EditMouse",
    "EditKey",
    "EditIdle",
    "EditTop",
    "EditSleep",
    "Identify",
    "GetChunk",
    "SetChunk",
    "ProcessEvents",
    "CanBeAutomated",
    "String2Parameter",
    "GetNumProgramCategories",
    "GetProgramNameIndexed",
    "CopyProgram",
    "ConnectInput",
    "ConnectOutput",
    "GetInputProperties",
    "GetOutputProperties",
    "GetPlugCategory",
    "GetCurrentPosition",
    "GetDestinationBuffer",
    "OfflineNotify",
    "OfflinePrepare",
    "OfflineRun",
    "ProcessVarIo",
    "SetSpeakerArrangement",
    "SetBlockSizeAndSampleRate",
    "SetBypass",
    "GetEffectName",
    "GetErrorText",
    "GetVendorString",
    "GetProductString",
    "GetVendorVersion",
    "VendorSpecific",
    "CanDo",
    "GetTailSize",
    "Idle",
    "GetIcon",
    "SetViewPosition",
    "GetParameterProperties",
    "KeysRequired",
    "GetVstVersion",
    "EditKeyDown",
    "EditKeyUp",
    "SetEditKnobMode",
    "GetMidiProgramName",
    "GetCurrentMidiProgram",
    "GetMidiProgramCategory",
    "HasMidiProgramsChanged",
    "GetMidiKeyName",
    "BeginSetProgram",
    "EndSetProgram",
    "GetSpeakerArrangement",
    "ShellGetNextPlugin",
    "StartProcess",
    "StopProcess",
    "SetTotalSampleToProcess",
    "SetPanLaw",
    "BeginLoadBank",
    "BeginLoadProgram",
    "SetProcessPrecision",
    "GetNumMidiInputChannels",
    "GetNumMidiOutputChannels",
};

// The opcode is the index into kOpcodeNames, so the table's order must follow the opcode numbers
// without gaps. Opcode 1 gives "Close (1)"; a number outside the table, such as 85, gives just
// "85".
std::string opcodeName(vst::int32 op)
{
    if (op >= 0 && op < static_cast<vst::int32>(std::size(kOpcodeNames)))
        return std::string(kOpcodeNames[op]) + " (" + std::to_string(op) + ")";
    return std::to_string(op);
}

void familyDispatcher(Context& c, Reporter& r)
{
    // Pointer semantics that would let a valid module write or read beyond
    // a zeroed buffer, or calls that end the instance or need a window.
    const vst::int32 skipped[] = {vst::effOpen,
                                  vst::effClose,
                                  vst::effEditOpen,
                                  vst::effSetChunk,
                                  vst::effProcessEvents,
                                  vst::effOfflineNotify,
                                  vst::effOfflinePrepare,
                                  vst::effOfflineRun,
                                  vst::effProcessVarIo,
                                  vst::effSetSpeakerArrangement,
                                  vst::effGetSpeakerArrangement,
                                  vst::effVendorSpecific,
                                  vst::effSetBlockSize,
                                  vst::effSetSampleRate,
                                  vst::effSetBlockSizeAndSampleRate,
                                  vst::effMainsChanged};
    auto isSkipped = [&](vst::int32 op) {
        for (auto s : skipped)
            if (s == op)
                return true;
        return false;
    };
    // The highest opcode that is called by name; the random calls below go up to 8 beyond it, to
    // see how the module takes opcodes it can't know.
    const vst::int32 last = vst::effGetNumMidiOutputChannels;
    const bool finiteBefore = freshFinite(c);
    // Both checks share this instance, so that processing_after can examine the very instance that
    // took the random calls.
    auto p = open(c);
    const int calls = 200 * c.strictness;
    if (r.begin("dispatcher.random_opcodes")) {
        std::vector<unsigned char> buf(4096);
        auto call = [&](vst::int32 op) {
            // Cleared before each call, so a module that reads the buffer finds zeros and not what
            // an earlier call wrote there.
            std::fill(buf.begin(), buf.end(), 0);
            // Reaches below and above the valid parameter indices on purpose: with 3 parameters
            // the range is -1 to 10.
            const vst::int32 index =
                std::uniform_int_distribution<vst::int32>(-1, 2 * p->numParams() + 4)(c.rng);
            // Every candidate is drawn on each call, also those not chosen, and a braced list is
            // evaluated from left to right, so a given generator state leads to the same
            // arguments.
            const vst::VstIntPtr values[] = {0, 1, -1, static_cast<vst::VstIntPtr>(c.rng() % 1024),
                                             static_cast<vst::VstIntPtr>(c.rng())};
            const float opts[] = {0.0f, 1.0f, -1.0f,
                                  std::uniform_real_distribution<float>(-1e6f, 1e6f)(c.rng)};
            const vst::VstIntPtr value = values[c.rng() % 5];
            const float opt = opts[c.rng() % 4];
            // Reported before the dispatch, so that the failure for a crash or hang names the
            // opcode and the arguments that led to it.
            r.note("opcode " + opcodeName(op) + " index " + std::to_string(index) + " value " +
                   std::to_string(value) + " opt " + std::to_string(opt));
            p->dispatch(op, index, value, buf.data(), opt);
        };
        for (vst::int32 op = 0; op <= last; ++op) // every opcode once, then at random
            if (!isSkipped(op))
                call(op);
        for (int k = 0; k < calls; ++k) {
            const auto op = std::uniform_int_distribution<vst::int32>(0, last + 8)(c.rng);
            if (!isSkipped(op))
                call(op);
        }
        std::string list;
        for (auto s : skipped)
            list.append(list.empty() ? "" : ", ").append(opcodeName(s));
        r.pass("dispatcher.random_opcodes",
               std::to_string(calls) + " random calls; opcodes skipped: " + list);
    }
    if (r.begin("dispatcher.processing_after")) {
        // Brings the instance back to a known program, rate and block size before it resumes,
        // because the random calls may have changed the program or other settings.
        if (p->numPrograms() > 0)
            p->setProgram(0);
        p->editClose();
        p->setSampleRate(44100);
        p->setBlockSize(512);
        p->resume();
        Buffers b(*p, 8192);
        fillNoise(b, c.rng, 0.5f);
        process(*p, b, 8192, 512);
        const std::string bad = nonFinite(b, 8192);
        // Output that is not finite fails the check only if an untouched instance was finite;
        // otherwise the check says only that processing survived.
        r.result("dispatcher.processing_after",
                 finiteBefore && !bad.empty() ? bad + " after the random calls" : "",
                 finiteBefore ? "processing finite after the random calls"
                              : "processing survives the random calls");
    }
}

// ---- the parent -------------------------------------------------------------

struct Family {
    // Also the part before the dot in the family's check names. --only and the role of a child
    // both select a family by this word, so a new family's name and its check names must agree.
    const char* name;
    void (*run)(Context&, Reporter&);
};
// The families run in this order, and runFamilyChild looks up a child's family in the same table.
const Family kFamilies[] = {{"open", familyOpen},
                            {"info", familyInfo},
                            {"audio", familyAudio},
                            {"state", familyState},
                            {"automation", familyAutomation},
                            {"instances", familyInstances},
                            {"signals", familySignals},
                            {"editor", familyEditor},
                            {"dispatcher", familyDispatcher}};

struct Result {
    ReportKind status; // Passed, Failed or Skipped
    std::string name, reason;
};

// Words for a child that ended without finishing its report. An exit is named with its code even
// if that is 0, because a module has no business ending the process of its host.
std::string describeDeath(const platform::ChildProcess::Exit& exit)
{
    using Kind = platform::ChildProcess::Exit::Kind;
    if (exit.kind == Kind::Crashed)
        return "the module crashed (" + exit.crash + ")";
    if (exit.kind == Kind::Exited)
        return "the module called exit(" + std::to_string(exit.code) + ")";
    return "the module died";
}

using Clock = std::chrono::steady_clock;

struct FamilyRun {
    // Points into kFamilies, which lives as long as the process.
    const Family* family;
    std::string module;
    int strictness;
    unsigned seed;
    std::string only;
    std::set<std::string> doneChecks; // reported by an earlier child of the family
};

// The child's part: the family's checks but those done, reported on fd.
int runFamilyHere(int fd, void* user)
{
    const auto* run = static_cast<const FamilyRun*>(user);
    ::dup2(2, 1); // what the module prints stays off the report
    // The generator starts from the seed of the run, so a child started again for the same family
    // begins with the same sequence.
    Context c{run->module, run->strictness, std::mt19937(run->seed)};
    Reporter rep(fd, run->only, c.rng, run->seed, run->doneChecks);
    try {
        run->family->run(c, rep);
    } catch (const std::exception& e) {
        // An exception fails the check that was running, or the name "FAMILY.setup" if none was.
        // It has left the family's function, so the checks after it don't run in this child.
        rep.fail(rep.current().empty() ? std::string(run->family->name) + ".setup" : rep.current(), e.what());
    }
    // The end mark tells the parent that the family ran to its end. A module that calls exit(0) in
    // the middle never gets here, and runChild can count that as a death despite the code.
    rep.end();
    std::fflush(nullptr);
    return 0;
}

// The role of the child running one family on one module: what a child
// started again from the command line needs besides the arguments
// ("validate FAMILY MODULE SEED DONE", DONE the checks already reported,
// comma-separated, or "-").
std::string familyRole(const Family& f, std::size_t moduleIndex, unsigned seed,
                       const std::set<std::string>& done)
{
    // runFamilyChild takes this text apart, so the two must change together. For module 0, seed 42
    // and one finished check it reads "validate open 0 42 open.create_close_cold". Check names
    // must not contain commas, as the list is split at them.
    std::string list;
    for (const std::string& check : done)
        list += (list.empty() ? "" : ",") + check;
    return std::string("validate ") + f.name + " " + std::to_string(moduleIndex) + " " +
           std::to_string(seed) + " " + (list.empty() ? "-" : list);
}

// Runs one family's checks but those done in a child; its results, and a
// failure for the check a crash, exit or hang (past `deadline`, when
// `seconds` > 0) ended. `died` tells whether the child ended early.
std::vector<Result> runChild(const Family& f, std::size_t moduleIndex, const std::string& module,
                             int strictness, unsigned seed, const std::string& only,
                             const std::set<std::string>& doneChecks, double seconds,
                             Clock::time_point deadline, bool& died)
{
    // The child gets a pointer to this record, so it is declared before `child` and destroyed
    // after it.
    FamilyRun run{&f, module, strictness, seed, only, doneChecks};
    std::unique_ptr<platform::ChildProcess> child;
    try {
        child = std::make_unique<platform::ChildProcess>(familyRole(f, moduleIndex, seed, doneChecks).c_str(),
                                                         runFamilyHere, &run);
    } catch (const std::exception& e) {
        // Failing to start a child says nothing about the module, so it ends the command as an
        // error and doesn't become a failed check.
        throw CliError(e.what());
    }
    std::vector<Result> results;
    // `running` is the check begun but not yet reported, `doing` the last note within it. Together
    // they tell what to blame if the child ends here.
    std::string running, doing;
    bool done = false, hung = false;
    ReportReader reports(*child, [&](ReportKind kind, const std::string& text) {
        switch (kind) {
        case ReportKind::Done:
            done = true;
            break;
        case ReportKind::Begin:
            running = text;
            doing.clear();
            break;
        case ReportKind::Doing:
            doing = text;
            break;
        case ReportKind::Passed:
        case ReportKind::Failed:
        case ReportKind::Skipped: {
            // The text is the check's name, a tab and the reason. Without a tab the whole text is
            // the name and the reason stays empty.
            const auto tab = text.find('\t');
            results.push_back(
                {kind, text.substr(0, tab), tab == std::string::npos ? "" : text.substr(tab + 1)});
            // Once its result is in, a check is no longer to blame; a death before the next one
            // begins is reported as the family's setup.
            running.clear();
            break;
        }
        default:
            break;
        }
    });
    for (;;) {
        // Worked out anew before each read, so a child that keeps reporting can't push the limit
        // back. With seconds at 0 there is no limit and the read waits without a timeout. The
        // longest limit, 86400 s, is 86400000 ms and fits an int.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (seconds > 0 && left.count() <= 0) {
            hung = true;
            break;
        }
        if (reports.read(seconds > 0 ? static_cast<int>(left.count()) : -1) < 0)
            break;
    }
    // Killed before the wait below, which could otherwise last as long as the hang.
    if (hung)
        child->kill();
    const platform::ChildProcess::Exit exit = child->wait();
    // Covers a hang as well as an end without the end mark. The results gathered before it are
    // kept, and this failure is added as the last one.
    if (!done || hung) {
        char limit[64];
        std::snprintf(limit, sizeof limit, "%g", seconds);
        const std::string what = hung
                                     ? std::string("the module hung (family not done within ") + limit + " s)"
                                     : describeDeath(exit);
        results.push_back({ReportKind::Failed, running.empty() ? std::string(f.name) + ".setup" : running,
                           doing.empty() ? what : what + " on " + doing});
    }
    // Asks for another child only after a death inside a named check. That check is then in the
    // results, so runFamily passes it over next time and the restarts come to an end. A death in
    // setup would simply repeat, and after a hang the time is used up.
    died = !done && !hung && !running.empty();
    return results;
}

// Runs one family; after a crash or exit in one of its checks, the checks
// not yet reported run in a new child, within the family's time limit.
std::vector<Result> runFamily(const Family& f, std::size_t moduleIndex, const std::string& module,
                              int strictness, unsigned seed, const std::string& only, double seconds)
{
    // Set once for the family and shared by all its children, so restarts don't add time: after a
    // crash at 50 s of 120 the next child has 70 s left.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<Result> results;
    std::set<std::string> done;
    for (bool died = true; died;) {
        for (auto& res :
             runChild(f, moduleIndex, module, strictness, seed, only, done, seconds, deadline, died)) {
            // Failed and skipped checks count as done too; the one that crashed must be among
            // them, or the next child would crash in it again.
            done.insert(res.name);
            results.push_back(std::move(res));
        }
    }
    return results;
}

// In a child started again for one family (where children are not forks):
// that family's checks, reported on the pipe, and nothing else.
bool runFamilyChild(const std::vector<std::string>& modules, int strictness, const std::string& only,
                    int& code)
{
    // Any other role means this is an ordinary run: false lets runValidate carry on as the parent.
    const std::string role = platform::childRole();
    if (role.rfind("validate ", 0) != 0)
        return false;
    for (const auto& f : kFamilies) {
        for (std::size_t m = 0; m < modules.size(); ++m) {
            // The space at the end keeps module 1 from matching the role of module 10.
            const std::string prefix = std::string("validate ") + f.name + " " + std::to_string(m) + " ";
            if (role.rfind(prefix, 0) != 0)
                continue;
            char* end = nullptr;
            // strtoul leaves `end` at the space after the seed, and the list of finished checks
            // starts one character further on.
            const unsigned seed = static_cast<unsigned>(std::strtoul(role.c_str() + prefix.size(), &end, 10));
            std::set<std::string> done;
            if (end && *end == ' ' && std::string_view(end + 1) != "-") {
                std::string_view list(end + 1);
                while (!list.empty()) {
                    // min covers the last name, which has no comma behind it. For "a,b" the first
                    // round takes "a" and drops two characters; the second finds no comma, takes
                    // "b" and leaves the list empty.
                    const std::size_t comma = std::min(list.find(','), list.size());
                    done.emplace(list.substr(0, comma));
                    list.remove_prefix(std::min(comma + 1, list.size()));
                }
            }
            const int fd = platform::childReportFd(role.c_str());
            if (fd < 0)
                return false;
            FamilyRun run{&f, modules[m], strictness, seed, only, done};
            code = runFamilyHere(fd, &run);
            return true;
        }
    }
    return false;
}

} // namespace

int runValidate(int argc, char** argv, int first)
{
    const Args args =
        parseArgs(argc, argv, first, {"strictness", "only", "seconds", "seed", "module"}, {"json"});
    const int strictness = args.has("strictness") ? parseInt("strictness", args.get("strictness"), 1, 10) : 5;
    const double seconds = args.has("seconds") ? parseDouble("seconds", args.get("seconds"), 0, 86400) : 120;
    // The mask keeps a random seed between 0 and 2147483647, the range --seed accepts, so any seed
    // a run prints can be given back to repeat it.
    const unsigned seed = args.has("seed")
                              ? static_cast<unsigned>(parseInt("seed", args.get("seed"), 0, 2147483647))
                              : static_cast<unsigned>(std::random_device{}() & 0x7fffffff);
    const std::string only = args.get("only");
    if (!only.empty()) {
        // --only takes a family or a single check: "state.program_restores" gives the family
        // "state", and without a dot the whole text is the family. Only the family part is checked
        // here.
        const std::string family = only.substr(0, only.find('.'));
        bool known = false;
        for (const auto& f : kFamilies)
            known = known || family == f.name;
        if (!known)
            throw usageError("--only: no family '" + family + "'");
    }
    std::vector<std::string> modules = args.positional;
    // The order of this list matters: a child's role carries the index of its module, so parent
    // and child must build the same list from the same arguments.
    if (args.has("module"))
        modules.push_back(args.get("module"));
    if (modules.empty())
        modules.push_back(defaultModule());
    // Comes after the module list is complete, because the child looks its module up there, and
    // before anything is printed, because a child reports on its pipe alone.
    if (int code = 0; runFamilyChild(modules, strictness, only, code))
        return code;
    const bool json = args.has("json");
    // With --json the readable lines go to stderr, so that stdout carries nothing but the JSON
    // document.
    std::FILE* text = json ? stderr : stdout;
    int passed = 0, failed = 0, skippedCount = 0;
    Json j;
    j.beginObject();
    j.key("strictness");
    j.number(strictness);
    j.key("seed");
    j.number(seed);
    j.key("modules");
    j.beginArray();
    for (std::size_t m = 0; m < modules.size(); ++m) {
        const std::string& module = modules[m];
        std::fprintf(text, "validate %s: strictness %d, seed %u\n", module.c_str(), strictness, seed);
        std::fflush(text);
        j.beginObject();
        j.key("module");
        j.string(module);
        j.key("checks");
        j.beginArray();
        for (const auto& f : kFamilies) {
            // Drops the other families before a child is started for them; within the chosen
            // family the child itself gets `only` to narrow the checks.
            if (!only.empty() && only.substr(0, only.find('.')) != f.name)
                continue;
            for (const auto& res : runFamily(f, m, module, strictness, seed, only, seconds)) {
                const bool pass = res.status == ReportKind::Passed, fail = res.status == ReportKind::Failed;
                const char* word = pass ? "PASS" : fail ? "FAIL" : "SKIP";
                (pass ? passed : fail ? failed : skippedCount)++;
                // Quiet: the failures alone (and the seed line and the count, to repeat them).
                if (fail || verbosity() != Verbosity::Quiet) {
                    std::fprintf(text, "%s %s: %s\n", word, res.name.c_str(), res.reason.c_str());
                    std::fflush(text);
                }
                // Every result goes into the JSON, including those the quiet setting keeps out of
                // the text.
                j.beginObject();
                j.key("check");
                j.string(res.name);
                j.key("result");
                j.string(word);
                j.key("reason");
                j.string(res.reason);
                j.endObject();
            }
        }
        j.endArray();
        j.endObject();
    }
    j.endArray();
    j.key("passed");
    j.number(passed);
    j.key("failed");
    j.number(failed);
    j.key("skipped");
    j.number(skippedCount);
    j.endObject();
    std::string closing = std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
    if (skippedCount > 0)
        closing += ", " + std::to_string(skippedCount) + " skipped";
    std::fprintf(text, "%s\n", closing.c_str());
    if (json)
        std::puts(j.text().c_str());
    // Only failures make the exit status 1; skipped checks don't, so a run in which everything was
    // skipped ends with 0.
    return failed > 0 ? 1 : 0;
}

} // namespace cli
