// trisect validate, family editor: the module's editor opened and closed
// many times in parent windows made here (ParentWindow.h), idled as hosts
// idle it, and opened and closed while other threads process and automate.
#include "tools/trisect/validate/Checks.h"
#include "tools/trisect/validate/ParentWindow.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace cli::validate {
namespace {

constexpr const char* kChecks[] = {"editor.open_close_cycles", "editor.idle_calls",
                                   "editor.open_while_processing", "editor.close_while_processing"};

// One host idle round: the editor's idle, the resizes it asked for, this
// connection's events, and a pause of `ms`.
void idle(WindowSystem& ws, Plugin& p, const ParentWindow& parent, int ms)
{
    p.editIdle();
    for (const auto& e : p.takeEvents())
        if (e.kind == host::HostEvent::Kind::SizeWindow && e.index > 0 && e.height > 0)
            parent.resize(e.index, e.height);
    ws.pumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Idles until the editor has a window in the parent, up to two seconds.
bool waitForWindow(WindowSystem& ws, Plugin& p, const ParentWindow& parent)
{
    for (int k = 0; k < 200; ++k) {
        if (parent.children() > 0)
            return true;
        idle(ws, p, parent, 10);
    }
    return parent.children() > 0;
}

// Processing on one thread and random in-range automation with display
// reads on another, until stopped.
class Load {
public:
    Load(Plugin& p, unsigned seed, bool finiteBefore) : p_(p), finiteBefore_(finiteBefore)
    {
        audio_ = std::thread([this, seed] {
            Buffers b(p_, 512);
            std::mt19937 rng(seed);
            fillNoise(b, rng, 0.5f);
            while (!stop_.load(std::memory_order_relaxed)) {
                process(p_, b, 512, 512);
                if (finiteBefore_ && bad_.empty())
                    bad_ = nonFinite(b, 512);
                blocks_.fetch_add(1);
            }
        });
        control_ = std::thread([this, seed] {
            std::mt19937 rng(seed + 1);
            while (!stop_.load(std::memory_order_relaxed) && p_.numParams() > 0) {
                const int i = static_cast<int>(rng() % static_cast<unsigned>(p_.numParams()));
                p_.setParameter(i, std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
                p_.parameterDisplay(i);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        while (blocks_.load() == 0)
            std::this_thread::yield();
    }
    // Stops both threads; "" when the output stayed finite, else where not.
    std::string finish()
    {
        if (!stop_.exchange(true)) {
            audio_.join();
            control_.join();
        }
        return bad_;
    }
    ~Load() { finish(); }
    // Waits until the audio thread has processed `n` more blocks.
    void blocks(long n) const
    {
        const long until = blocks_.load() + n;
        while (blocks_.load() < until)
            std::this_thread::yield();
    }

private:
    Plugin& p_;
    bool finiteBefore_;
    std::atomic<bool> stop_{false};
    std::atomic<long> blocks_{0};
    std::string bad_; // the audio thread's, read after it ends
    std::thread audio_, control_;
};

} // namespace

void familyEditor(Context& c, Reporter& r)
{
    auto skipAll = [&](const std::string& why) {
        for (const char* name : kChecks)
            if (r.begin(name))
                r.skip(name, why);
    };
    WindowSystem ws;
    auto p = open(c);
    if (!p->hasEditor())
        return skipAll("no effFlagsHasEditor");
    if (const std::string why = ws.unavailable(); !why.empty())
        return skipAll(why);
    int width = 0, height = 0;
    if (!p->editGetRect(width, height)) {
        width = 400;
        height = 300;
    }
    const bool finiteBefore = freshFinite(c);
    const std::string judged = finiteBefore ? "output finite" : "processing survives";
    const int cycles = 2 + 2 * c.strictness;
    if (r.begin("editor.open_close_cycles")) {
        // A fresh parent each time, as a host that destroys its window on
        // closing; the editor must put a window in it, and take it away.
        std::string bad;
        for (int k = 0; k < cycles && bad.empty(); ++k) {
            r.note("opening the editor, time " + std::to_string(k + 1));
            ParentWindow parent(ws, width, height);
            p->editOpen(parent.handle());
            if (!waitForWindow(ws, *p, parent))
                bad = "effEditOpen made no window in the host's parent within 2 s (time " +
                      std::to_string(k + 1) + ")";
            idle(ws, *p, parent, 1);
            r.note("closing the editor, time " + std::to_string(k + 1));
            p->editClose();
            for (int i = 0; i < 100 && parent.children() > 0; ++i)
                idle(ws, *p, parent, 10);
            if (bad.empty() && parent.children() > 0)
                bad = "the editor's window stays in the host's parent 1 s after effEditClose (time " +
                      std::to_string(k + 1) + ")";
        }
        r.result("editor.open_close_cycles", bad,
                 std::to_string(cycles) + " times opened in a new parent and closed" + ws.errorsNote());
    }
    if (r.begin("editor.idle_calls")) {
        const int rounds = 20 * c.strictness;
        ParentWindow parent(ws, width, height);
        p->editOpen(parent.handle());
        r.note("effEditIdle");
        for (int k = 0; k < rounds; ++k)
            idle(ws, *p, parent, 5);
        p->editClose();
        r.pass("editor.idle_calls", std::to_string(rounds) + " effEditIdle calls, 5 ms apart");
    }
    if (r.begin("editor.open_while_processing")) {
        // One parent for every opening, as a host that keeps its window.
        ParentWindow parent(ws, width, height);
        p->resume();
        std::string bad;
        {
            Load load(*p, c.rng(), finiteBefore);
            for (int k = 0; k < cycles / 2; ++k) {
                r.note("opening the editor while processing and automating, time " + std::to_string(k + 1));
                p->editOpen(parent.handle());
                for (int i = 0; i < 5; ++i)
                    idle(ws, *p, parent, 5);
                p->editClose();
                idle(ws, *p, parent, 1);
            }
            bad = load.finish();
        }
        p->suspend();
        r.result("editor.open_while_processing", bad,
                 judged + ": opened and closed " + std::to_string(cycles / 2) +
                     " times while one thread processes and another automates");
    }
    if (r.begin("editor.close_while_processing")) {
        std::string bad;
        p->resume();
        for (int k = 0; k < cycles / 2 && bad.empty(); ++k) {
            ParentWindow parent(ws, width, height);
            p->editOpen(parent.handle());
            for (int i = 0; i < 5; ++i)
                idle(ws, *p, parent, 5);
            Load load(*p, c.rng(), finiteBefore);
            r.note("closing the editor while processing, time " + std::to_string(k + 1));
            p->editClose();
            load.blocks(8); // processing goes on after the close
            bad = load.finish();
        }
        p->suspend();
        r.result("editor.close_while_processing", bad,
                 judged + ": closed " + std::to_string(cycles / 2) +
                     " times while processing and automating");
    }
    p.reset();
}

} // namespace cli::validate
