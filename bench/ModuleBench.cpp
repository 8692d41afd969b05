// What a host pays for the built module (Google Benchmark): creating an
// instance as a plug-in scan does (load, VSTPluginMain, effOpen, close,
// unload), creating one while the module stays loaded, opening the editor up
// to its first drawn idle (X display needed; skipped without one), and one
// processReplacing call at 48 kHz with every band compressing, per block size
// (ns_per_frame: one stereo frame, the instance's per-block work included).
#include "BenchSignal.h"

#include "host/Plugin.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    host::Plugin keeper(kModule); // keeps the module mapped between instances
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
        const Window win =
            XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(w),
                                static_cast<unsigned>(h), 0, BlackPixel(d, screen), BlackPixel(d, screen));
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

void ModuleProcessReplacing(benchmark::State& state)
{
    const int rate = 48000;
    const int block = static_cast<int>(state.range(0));
    host::HostConfig config;
    config.sampleRate = static_cast<float>(rate);
    config.blockSize = block;
    host::Plugin p(kModule, config);
    // The settings of benchsig::compressEveryBand, in the plug-in's units.
    for (const char* band : {"Low", "Mid", "High"})
        for (const auto& [name, value] : {std::pair{"Threshold", "-50"}, std::pair{"Ratio", "4"},
                                          std::pair{"Attack", "1"}, std::pair{"Release", "100"}})
            p.string2parameter(p.findParameter(std::string(band) + name), value);
    p.resume();

    const std::vector<float> l = testsig::noise(rate, 0.5f, 1);
    const std::vector<float> r = testsig::noise(rate, 0.5f, 2);
    std::vector<float> outL(static_cast<std::size_t>(block)), outR(static_cast<std::size_t>(block));
    int pos = 0;
    auto step = [&] {
        if (pos + block > rate)
            pos = 0;
        float* in[2] = {const_cast<float*>(l.data()) + pos, const_cast<float*>(r.data()) + pos};
        float* out[2] = {outL.data(), outR.data()};
        p.processReplacing(in, out, block);
        pos += block;
    };
    for (int k = 0; k < 2 * rate / block + 2; ++k) // past the attack
        step();
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * block;
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ModuleProcessReplacing)
    ->ArgName("block")
    ->Arg(32)
    ->Arg(64)
    ->Arg(512)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
