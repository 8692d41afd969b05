// What a host pays for the built module (Google Benchmark): creating an
// instance as a plug-in scan does (load, VSTPluginMain, effOpen, close,
// unload), creating one while the module stays loaded, and opening the
// editor up to its first drawn idle (X display needed; skipped without one).
#include "host/Plugin.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

const char* const kModule = TRISECT_BENCH_MODULE;

void ModuleCreateInstance(benchmark::State& state)
{
    for (auto _ : state) {
        host::Plugin p(kModule);
        benchmark::DoNotOptimize(p.effect());
    }
}
BENCHMARK(ModuleCreateInstance)->Unit(benchmark::kMillisecond);

void ModuleCreateInstanceLoaded(benchmark::State& state)
{
    host::Plugin keeper(kModule);  // keeps the module mapped between instances
    for (auto _ : state) {
        host::Plugin p(kModule);
        benchmark::DoNotOptimize(p.effect());
    }
}
BENCHMARK(ModuleCreateInstanceLoaded)->Unit(benchmark::kMillisecond);

// effEditOpen on a host window, then one effEditIdle (which draws the whole
// editor into the window); the close is not timed.
void EditorOpenToFirstIdle(benchmark::State& state)
{
    if (!host::Plugin(kModule).hasEditor()) {
        state.SkipWithError("the module was built without editor");
        return;
    }
    Display* d = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!d) {
        state.SkipWithError("no X display");
        return;
    }
    {
        host::Plugin p(kModule);
        int w = 0, h = 0;
        if (!p.editGetRect(w, h)) {
            w = 400;
            h = 300;
        }
        const int screen = DefaultScreen(d);
        const Window win = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(w),
                                               static_cast<unsigned>(h), 0, BlackPixel(d, screen),
                                               BlackPixel(d, screen));
        XMapWindow(d, win);
        XSync(d, False);
        for (auto _ : state) {
            p.editOpen(win);
            p.editIdle();
            XSync(d, False);
            state.PauseTiming();
            p.editClose();
            XSync(d, False);
            state.ResumeTiming();
        }
        XDestroyWindow(d, win);
    }
    XCloseDisplay(d);
}
BENCHMARK(EditorOpenToFirstIdle)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
