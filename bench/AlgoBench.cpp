// APTrisectAlgo::process at the usual rates and block sizes, on loud noise
// with every band compressing (mode 0), on digital silence (1), with the
// lower crossover dragged to and fro between 100 and 800 Hz all the time,
// across one of the designer's jumps (2), and on noise decaying towards
// silence (3); the hot loops in the VEX encoding (vex 1, when the processor
// has AVX) or the portable one (0). Counters: ns_per_frame (one stereo frame)
// and realtime_x (audio seconds processed per second).
#include "BenchSignal.h"

#include "dsp/APTrisectAlgo.h"
#include "dsp/VexEncoding.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

enum Mode { kLoud, kSilent, kDragged, kDecay };

void processAlgorithm(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    const Mode mode = static_cast<Mode>(state.range(2));
    const bool useVex = state.range(3) != 0;
    if (useVex && !vex::available()) {
        state.SkipWithError("no AVX on this processor");
        return;
    }
    vex::allow(useVex);
    APTrisectAlgo algo(2, rate, 2, block);
    algo.resume();
    benchsig::compressEveryBand(algo);

    const int length = rate; // one second, looped
    std::vector<float> l =
        mode == kSilent ? std::vector<float>(length, 0.0f) : testsig::noise(length, 0.5f, 1);
    std::vector<float> r =
        mode == kSilent ? std::vector<float>(length, 0.0f) : testsig::noise(length, 0.5f, 2);
    if (mode == kDecay) // from 0.5 down to 5e-10 over the second: the filters' decay must not slow down
        for (int i = 0; i < length; ++i) {
            const float f = static_cast<float>(std::pow(10.0, -9.0 * i / length));
            l[i] *= f;
            r[i] *= f;
        }
    std::vector<float> outL(block), outR(block);
    int pos = 0;
    auto step = [&](int k) {
        if (pos + block > length)
            pos = 0;
        if (mode == kDragged)
            benchsig::dragLowerCrossover(algo, k, block, rate);
        float* in[2] = {const_cast<float*>(l.data()) + pos, const_cast<float*>(r.data()) + pos};
        float* out[2] = {outL.data(), outR.data()};
        algo.process(in, out, block, false);
        pos += block;
    };
    for (int k = 0; k < 2 * rate / block + 2; ++k) // past the silence limit and the attack
        step(k);
    if (mode == kLoud || mode == kDragged)
        for (int b = 0; b < 3; ++b)
            if (!(algo.getGainReductionDb(b) < -1.0f))
                state.SkipWithError("a band is not compressing");

    int k = 0;
    for (auto _ : state) {
        step(k++);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * block;
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
}

void arguments(benchmark::internal::Benchmark* b)
{
    for (int mode : {kLoud, kSilent})
        for (int rate : {44100, 48000, 96000})
            for (int block : {32, 64, 512, 2048})
                b->Args({rate, block, mode, 1});
    for (int block : {32, 512})
        b->Args({48000, block, kLoud, 0});
    b->Args({48000, 512, kDragged, 1});
    b->Args({48000, 512, kDecay, 1});
    b->ArgNames({"rate", "block", "mode", "vex"});
}

} // namespace

BENCHMARK(processAlgorithm)->Apply(arguments)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
