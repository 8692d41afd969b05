// trisect validate, family open: instances created and closed, cold and beside
// a live one, resumed and suspended, and called before any resume.
#include "tools/trisect/validate/Checks.h"

#include <algorithm>
#include <string>

namespace cli::validate {

// Takes instances through their life cycle in five independent checks, from bare creation to
// processing without a resume. No output is compared and there is no failing branch: a check
// passes by reaching its r.pass call, so what is tested is that the module survives the calls.
// Repeat counts grow with c.strictness.
void familyOpen(Context& c, Reporter& r)
{
    const int n = 4 * c.strictness;
    if (r.begin("open.create_close_cold")) {
        // The returned owner isn't kept, so each instance is closed at the end of its own
        // statement, before the next is opened.
        for (int i = 0; i < n; ++i)
            open(c);
        r.pass("open.create_close_cold", std::to_string(n) + " times, the module loaded each time");
    }
    if (r.begin("open.create_close_warm")) {
        // Held until the end of this block, so every instance below opens and closes while this
        // one exists.
        auto keep = open(c);
        for (int i = 0; i < n; ++i)
            open(c);
        r.pass("open.create_close_warm", std::to_string(n) + " times beside a live instance");
    }
    if (r.begin("open.close_without_resume")) {
        for (int i = 0; i < n; ++i) {
            auto p = open(c);
            // Configured but never resumed; p closes at the end of each pass.
            p->setSampleRate(48000);
            p->setBlockSize(256);
        }
        r.pass("open.close_without_resume", std::to_string(n) + " times");
    }
    if (r.begin("open.resume_suspend_cycles")) {
        auto p = open(c);
        Buffers b(*p, 512);
        fillNoise(b, c.rng, 0.5f);
        // The same instance and buffers serve every cycle, so state kept across a suspend meets
        // the next resume. At strictness 1 this makes 10 cycles.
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
            // Writes back the value just read, to exercise the setter without choosing a new
            // setting.
            p->setParameter(i, p->getParameter(i));
        }
        for (int i = 0; i < std::min(p->numPrograms(), 128); ++i) {
            p->setProgram(i);
            p->programName();
        }
        // Returns to the first program, so the processing below doesn't run on whichever one the
        // loop ended with.
        if (p->numPrograms() > 0)
            p->setProgram(0);
        p->effectName();
        Buffers b(*p, 512);
        fillNoise(b, c.rng, 0.5f);
        process(*p, b, 512, 512);
        r.pass("open.calls_before_resume", "names, parameters, programs and processing while suspended");
    }
}

} // namespace cli::validate
