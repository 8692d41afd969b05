// trisect validate, family automation: parameters set, programs changed and
// texts read while another thread processes, and between blocks on the
// processing thread itself, with the values hosts really send (the ends, a
// denormal, out of range, not finite).
#include "tools/trisect/validate/Checks.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <thread>

namespace cli::validate {
namespace {

// What hosts send besides values within (0, 1): the ends, a denormal,
// out-of-range values from sloppy automation lanes, and values not finite.
const float kHostValues[] = {0.0f,
                             1.0f,
                             1e-40f,
                             -1.0f,
                             2.0f,
                             1e30f,
                             -1e30f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};

float hostValue(std::mt19937& rng)
{
    if (rng() % 2)
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    return kHostValues[rng() % std::size(kHostValues)];
}

std::string valueText(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// One random host action, as a control thread or the audio thread between
// blocks does it; returns what it did, for the report.
struct Action {
    enum Kind { Set, Program, Texts } kind;
    int index;
    float value;
};

Action randomAction(const Plugin& p, std::mt19937& rng)
{
    const unsigned pick = rng() % 10;
    const int params = p.numParams(), programs = std::min(p.numPrograms(), 128);
    if (pick == 0 && programs > 0)
        return {Action::Program, static_cast<int>(rng() % static_cast<unsigned>(programs)), 0.0f};
    if (params == 0)
        return {Action::Texts, -1, 0.0f};
    const int index = static_cast<int>(rng() % static_cast<unsigned>(params));
    if (pick < 3)
        return {Action::Texts, index, 0.0f};
    return {Action::Set, index, hostValue(rng)};
}

std::string describe(const Action& a)
{
    switch (a.kind) {
    case Action::Set:
        return "setting parameter " + std::to_string(a.index) + " to " + valueText(a.value);
    case Action::Program:
        return "changing to program " + std::to_string(a.index);
    default:
        return "reading parameter " + std::to_string(a.index) + "'s texts";
    }
}

void perform(Plugin& p, const Action& a)
{
    switch (a.kind) {
    case Action::Set:
        p.setParameter(a.index, a.value);
        break;
    case Action::Program:
        p.setProgram(a.index);
        break;
    default:
        p.parameterName(a.index);
        p.parameterDisplay(a.index);
        p.parameterLabel(a.index);
        p.getParameter(a.index);
        break;
    }
}

std::size_t automateCount(const std::vector<host::HostEvent>& events)
{
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [](const host::HostEvent& e) {
        return e.kind == host::HostEvent::Kind::Automate;
    }));
}

// Calls of 1 to 512 frames (512 at strictness 1), the block size the
// instance was given.
int callLength(std::mt19937& rng, int strictness)
{
    return strictness > 1 ? std::uniform_int_distribution<int>(1, 512)(rng) : 512;
}

} // namespace

void familyAutomation(Context& c, Reporter& r)
{
    const bool finiteBefore = freshFinite(c);
    const int actions = 1000 * c.strictness;
    const std::string judged = finiteBefore ? "output finite" : "processing survives";
    // The checks that do not process first, and one thread before two: a
    // hang ends the family, and the first to meet it says most about it.
    if (r.begin("automation.reads_in_range_after_host_values")) {
        auto p = open(c);
        std::string bad;
        for (int i = 0; i < p->numParams() && bad.empty(); ++i)
            for (float v : kHostValues) {
                p->setParameter(i, v);
                const float got = p->getParameter(i);
                if (!(got >= 0.0f && got <= 1.0f)) {
                    bad = "parameter " + std::to_string(i) + " reads " + valueText(got) +
                          " after the host set " + valueText(v);
                    break;
                }
            }
        r.result("automation.reads_in_range_after_host_values", bad,
                 "every parameter reads within [0, 1] after each of 0, 1, 1e-40, -1, 2, +-1e30, nan, +-inf");
    }
    // Hosts take audioMasterAutomate, and a gesture, as the user moving a
    // control: a module that answers the host's own sets with them makes the
    // host record automation nobody made (in a lane being written, over the
    // user's own). Each parameter is set unchanged and changed, then again
    // between blocks as automation playback sets it, and at a higher
    // strictness to random values in range too (the values out of range are
    // the other checks' business).
    if (r.begin("automation.host_sets_not_sent_back")) {
        auto p = open(c);
        std::size_t sets = 0, echoed = 0;
        std::set<int> echoing;
        std::string first;
        auto setAndWatch = [&](int i, float v, const char* when) {
            p->clearEvents();
            p->setParameter(i, v);
            ++sets;
            for (const auto& e : p->takeEvents()) {
                if (e.kind != host::HostEvent::Kind::Automate && e.kind != host::HostEvent::Kind::BeginEdit &&
                    e.kind != host::HostEvent::Kind::EndEdit)
                    continue;
                ++echoed;
                echoing.insert(e.index);
                if (first.empty())
                    first = std::string(e.kind == host::HostEvent::Kind::Automate    ? "audioMasterAutomate"
                                        : e.kind == host::HostEvent::Kind::BeginEdit ? "audioMasterBeginEdit"
                                                                                     : "audioMasterEndEdit") +
                            " for parameter " + std::to_string(e.index) + " after setting parameter " +
                            std::to_string(i) + " to " + valueText(v) + when;
            }
        };
        auto changed = [&](int i) { return p->getParameter(i) < 0.5f ? 0.75f : 0.25f; };
        r.note("setting each parameter unchanged and changed");
        for (int i = 0; i < p->numParams(); ++i) {
            setAndWatch(i, p->getParameter(i), "");
            setAndWatch(i, changed(i), "");
        }
        p->resume();
        Buffers b(*p, 512);
        fillNoise(b, c.rng, 0.5f);
        const int randomSets = 100 * (c.strictness - 1);
        std::uniform_real_distribution<float> inRange(0.0f, 1.0f);
        r.note("setting parameters between blocks");
        for (int k = 0; k < p->numParams() + randomSets; ++k) {
            if (k < p->numParams())
                setAndWatch(k, changed(k), " between blocks");
            else if (p->numParams() > 0)
                setAndWatch(static_cast<int>(c.rng() % static_cast<unsigned>(p->numParams())), inRange(c.rng),
                            " between blocks");
            const int n = callLength(c.rng, c.strictness);
            process(*p, b, static_cast<std::size_t>(n), n);
        }
        std::string list;
        for (int i : echoing)
            list.append(list.empty() ? "" : ", ").append(std::to_string(i));
        r.result("automation.host_sets_not_sent_back",
                 echoed == 0
                     ? ""
                     : std::to_string(echoed) + " audioMasterAutomate or gesture calls sent back for " +
                           std::to_string(sets) + " host sets, naming parameter" +
                           (echoing.size() > 1 ? "s " : " ") + list + "; the first: " + first +
                           " (hosts record these as the user's automation)",
                 "no audioMasterAutomate or gesture sent back for " + std::to_string(sets) +
                     " host sets: each parameter unchanged and changed, changed again between blocks" +
                     (randomSets > 0 ? ", and " + std::to_string(randomSets) + " random values between blocks"
                                     : ""));
    }
    if (r.begin("automation.set_between_blocks")) {
        auto p = open(c);
        p->resume();
        Buffers b(*p, 512);
        fillNoise(b, c.rng, 0.5f);
        std::string bad;
        for (int k = 0; k < actions && bad.empty(); ++k) {
            const Action a = randomAction(*p, c.rng);
            const std::string what = describe(a) + " between blocks";
            r.note(what);
            perform(*p, a);
            const int n = callLength(c.rng, c.strictness);
            process(*p, b, static_cast<std::size_t>(n), n);
            if (finiteBefore) {
                const std::string nf = nonFinite(b, static_cast<std::size_t>(n));
                if (!nf.empty())
                    bad = nf + " after " + what;
            }
        }
        r.result("automation.set_between_blocks", bad,
                 judged + ": " + std::to_string(actions) + " actions, each followed by a block");
    }
    if (r.begin("automation.set_while_processing")) {
        auto p = open(c);
        p->resume();
        p->clearEvents();
        std::atomic<bool> stop{false};
        std::atomic<long> blocks{0};
        std::string bad; // written by the audio thread, read after it ends
        const unsigned audioSeed = c.rng();
        std::thread audio([&] {
            Buffers b(*p, 512);
            std::mt19937 rng(audioSeed);
            fillNoise(b, rng, 0.5f);
            while (!stop.load(std::memory_order_relaxed)) {
                const int n = callLength(rng, c.strictness);
                process(*p, b, static_cast<std::size_t>(n), n);
                if (finiteBefore && bad.empty()) {
                    const std::string nf = nonFinite(b, static_cast<std::size_t>(n));
                    if (!nf.empty())
                        bad = nf + " while another thread set parameters";
                }
                blocks.fetch_add(1, std::memory_order_relaxed);
            }
        });
        while (blocks.load() == 0)
            std::this_thread::yield();
        // At least `actions`, and for 50 ms per strictness level, so that a
        // slow module meets as many changes per block as a fast one.
        r.note("random actions while another thread processes");
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50 * c.strictness);
        std::size_t sets = 0, done = 0;
        for (; done < static_cast<std::size_t>(actions) || std::chrono::steady_clock::now() < until; ++done) {
            const Action a = randomAction(*p, c.rng);
            perform(*p, a);
            sets += a.kind == Action::Set;
        }
        // The last of the changes reaches the audio thread too.
        const long reached = blocks.load() + 4;
        while (blocks.load() < reached)
            std::this_thread::yield();
        stop = true;
        audio.join();
        const std::size_t echoed = automateCount(p->takeEvents());
        r.result("automation.set_while_processing", bad,
                 judged + ": " + std::to_string(done) + " actions (" + std::to_string(sets) +
                     " parameter sets, programs, texts) during " + std::to_string(blocks.load()) +
                     " blocks; " + std::to_string(echoed) + " audioMasterAutomate sent back");
    }
}

} // namespace cli::validate
