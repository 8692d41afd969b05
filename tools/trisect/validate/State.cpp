// trisect validate, family state: bank and program chunks (or parameter
// lists) restored into new instances sample for sample, and garbage chunks
// taken safely.
#include "tools/trisect/validate/Checks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace cli::validate {
namespace {

// What one instance shows of its state: parameter values and the samples it puts out.
struct Snapshot {
    std::vector<float> params;
    std::vector<std::vector<float>> out;
};

// Parameters and the output for the same noise (seeded).
Snapshot snapshot(Plugin& p, unsigned seed)
{
    Snapshot s;
    // Read before processing, so that the values are those restored and not what processing may
    // have made of them.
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

// Compares bits, not values: equal NaN patterns match, while 0.0 and -0.0 differ. The lengths of
// the channels are taken from `a` alone, so both sides must come from runs of the same length, as
// those of snapshot do.
bool sameBits(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t c = 0; c < a.size(); ++c)
        if (std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0)
            return false;
    return true;
}

// Names the first difference only, parameters before output, and is empty when there is none.
// Parameters must be exactly equal; one missing from `got` counts as different, an extra one is
// not looked at.
std::string compare(const Snapshot& want, const Snapshot& got, const std::string& what)
{
    for (std::size_t i = 0; i < want.params.size(); ++i)
        if (i >= got.params.size() || want.params[i] != got.params[i])
            return what + ": parameter " + std::to_string(i) + " differs after restore";
    if (!sameBits(want.out, got.out))
        return what + ": output differs after restore";
    return {};
}

} // namespace

void familyState(Context& c, Reporter& r)
{
    auto a = open(c);
    const bool chunks = a->programChunks();
    // A module with no programs still gets one round, on its current settings; one with 1000 is
    // checked on the first 128.
    const int programs = std::max(1, std::min(a->numPrograms(), 128));
    // Drawn once, so both snapshots of a pair are fed the same noise.
    const unsigned seed = c.rng();
    if (r.begin("state.bank_restores_every_program")) {
        std::string bad;
        auto b = open(c);
        // The bank goes over once, before the loop: every later setProgram on `b` must then find
        // the program in what was restored. Without chunks the parameters are copied anew for each
        // program.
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
            // Strictness 5 changes four parameters, strictness 1 none. The changes make the state
            // differ from the stored program, so a restore that merely selects the program is
            // noticed.
            for (int k = 0; k < c.strictness - 1; ++k) { // random settings on top
                const int i = a->numParams() > 0
                                  ? static_cast<int>(c.rng() % static_cast<unsigned>(a->numParams()))
                                  : -1;
                a->setParameter(i, std::uniform_real_distribution<float>(0, 1)(c.rng));
            }
            auto b = open(c);
            // The program is selected first because a program chunk is loaded into the current
            // one; selecting it afterwards could undo the restore.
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
    if (!chunks) {
        // Each check is begun and skipped by name, so the results list all three even for a module
        // without chunks.
        for (const char* name : {"state.garbage_chunks_survive", "state.garbage_chunk_parameters_in_range",
                                 "state.garbage_chunk_names_utf8"})
            if (r.begin(name))
                r.skip(name, "no effFlagsProgramChunks");
        return;
    }
    // Garbage: random bytes of many sizes, the real chunks truncated, one
    // byte changed, and extreme floats written into them.
    const auto bank = a->getChunk(false), prog = a->getChunk(true);
    // Starts the draws at the same point whichever of the checks above ran and however many
    // numbers they took.
    c.rng.seed(seed);
    std::vector<std::pair<std::vector<std::uint8_t>, bool>> garbage;
    garbage.push_back({{}, false});
    garbage.push_back({{}, true});
    // Strictness 5 gives 20 rounds. Each adds five chunks for the bank and five for the program,
    // so with the two empty ones there are 202; an empty real chunk adds only three per round.
    const int rounds = 4 * c.strictness;
    for (int k = 0; k < rounds; ++k) {
        for (const auto* real : {&bank, &prog}) {
            // The address tells which of the two chunks this is, even when their bytes are equal.
            const bool programOnly = real == &prog;
            std::vector<std::uint8_t> g(real->size());
            for (auto& x : g)
                x = static_cast<std::uint8_t>(c.rng());
            garbage.push_back({g, programOnly});
            std::vector<std::uint8_t> t(*real);
            // The + 1 lets the cut fall anywhere from nothing left to the full length.
            t.resize(c.rng() % (real->size() + 1));
            garbage.push_back({t, programOnly});
            if (!real->empty()) {
                std::vector<std::uint8_t> one(*real);
                // XOR with 1 to 255, never 0, so the byte is sure to change.
                one[c.rng() % one.size()] ^= static_cast<std::uint8_t>(1 + c.rng() % 255);
                garbage.push_back({one, programOnly});
                std::vector<std::uint8_t> f(*real);
                const float extremes[] = {3e38f, -3e38f, INFINITY, -INFINITY, NAN};
                // Starts at offset 0 to 3, so floats at any alignment in the chunk can be hit, and
                // moves on by 4 to 32 bytes. The bound keeps the four bytes written within the
                // chunk; memcpy allows for the odd addresses.
                for (std::size_t at = (c.rng() % 4); at + 4 <= f.size(); at += 4 + 4 * (c.rng() % 8)) {
                    const float v = extremes[c.rng() % 5];
                    std::memcpy(&f[at], &v, 4);
                }
                garbage.push_back({f, programOnly});
            }
            // A length from 1 to 4096 that has nothing to do with the real chunk's.
            std::vector<std::uint8_t> sized(1 + c.rng() % 4096);
            for (auto& x : sized)
                x = static_cast<std::uint8_t>(c.rng());
            garbage.push_back({sized, programOnly});
        }
    }
    std::string unfinite, outOfRange, names;
    // When a fresh instance already gives output that is not finite, the garbage is not blamed for
    // it.
    const bool finiteBefore = freshFinite(c);
    // One pass over the garbage serves the three checks; it runs as the
    // first of them --only leaves in.
    const char* const garbageChecks[] = {"state.garbage_chunks_survive",
                                         "state.garbage_chunk_parameters_in_range",
                                         "state.garbage_chunk_names_utf8"};
    const char* pass = nullptr;
    // If the module dies in the pass, the name it ran under is done, and the next child runs the
    // whole pass again under the next name. A crash under the first check thus still leaves the
    // other two a chance to report.
    for (const char* name : garbageChecks)
        if (!pass && r.wants(name))
            pass = name;
    if (pass && r.begin(pass)) {
        for (const auto& [g, programOnly] : garbage) {
            const std::string what = std::to_string(g.size()) + " bytes of garbage as a " +
                                     (programOnly ? "program" : "bank") + " chunk";
            // Sent before the chunk is loaded, so that a death is reported with the size and kind
            // of chunk that caused it.
            r.note(what);
            auto b = open(c);
            b->setChunk(g, programOnly);
            for (int i = 0; i < b->numParams() && outOfRange.empty(); ++i) {
                const float v = b->getParameter(i);
                // Written as a negation so that NaN, for which both comparisons are false, is
                // caught as well.
                if (!(v >= 0.0f && v <= 1.0f)) {
                    char text[64];
                    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
                    outOfRange = what + " leave parameter " + std::to_string(i) + " at " + text;
                }
            }
            for (int i = 0; i < std::min(b->numPrograms(), 128) && names.empty(); ++i)
                if (!validUtf8(b->programNameIndexed(i)))
                    names = what + " leave program " + std::to_string(i) + "'s name not UTF-8";
            // Audio is processed for every chunk, even after a fault is recorded, since a bad
            // state may bring the module down only here.
            b->resume();
            Buffers buf(*b, 4096);
            fillNoise(buf, c.rng, 0.5f);
            process(*b, buf, 4096, 512);
            if (finiteBefore && unfinite.empty() && !nonFinite(buf, 4096).empty())
                unfinite = what + " leave the output not finite";
        }
        // The pass was begun under one name but answers for all three, so each is asked for again:
        // those left out by --only or reported by an earlier child get no second result.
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

} // namespace cli::validate
