// Processes a fixed amount of audio, for instruction counts under callgrind.
//   dsp_drive loud|silent|dragged [seconds] [rate] [block] [portable]
// dragged: loud, with the lower crossover moving to and fro all the time;
// portable: the hot loops in the portable encoding even on a processor with AVX.
// Read the inclusive count of CAlgoBasis::process and divide by the printed
// frame count:
//   valgrind --tool=callgrind --callgrind-out-file=cg.out dsp_drive loud 12
//   callgrind_annotate --inclusive=yes cg.out | grep 'CAlgoBasis::process('
#include "BenchSignal.h"

#include "dsp/APTrisectAlgo.h"
#include "dsp/VexEncoding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    const bool silent = argc > 1 && std::strcmp(argv[1], "silent") == 0;
    const bool dragged = argc > 1 && std::strcmp(argv[1], "dragged") == 0;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    const int rate = argc > 3 ? std::atoi(argv[3]) : 48000;
    const int block = argc > 4 ? std::atoi(argv[4]) : 512;
    if (argc > 5 && std::strcmp(argv[5], "portable") == 0)
        vex::allow(false);
    if (!APTrisectAlgo::canBuild(rate, block) || seconds <= 0) {
        std::fprintf(stderr, "dsp_drive: cannot build for %d Hz, block %d\n", rate, block);
        return 1;
    }
    APTrisectAlgo algo(2, rate, 2, block);
    algo.resume();
    benchsig::compressEveryBand(algo);
    const std::vector<float> l = silent ? std::vector<float>(rate, 0.0f) : testsig::noise(rate, 0.5f, 1);
    const std::vector<float> r = silent ? std::vector<float>(rate, 0.0f) : testsig::noise(rate, 0.5f, 2);
    std::vector<float> outL(block), outR(block);
    const long blocks = static_cast<long>(seconds * rate / block);
    double sum = 0;
    for (long k = 0, pos = 0; k < blocks; ++k, pos += block) {
        if (pos + block > rate)
            pos = 0;
        if (dragged)
            benchsig::dragLowerCrossover(algo, k, block, rate);
        float* in[2] = {const_cast<float*>(l.data()) + pos, const_cast<float*>(r.data()) + pos};
        float* out[2] = {outL.data(), outR.data()};
        algo.process(in, out, block, false);
        sum += outL[0];
    }
    std::printf(
        "frames %ld rate %d block %d %s, %s encoding, gain reduction %.2f %.2f %.2f dB (checksum %g)\n",
        blocks * block, rate, block, silent ? "silent" : (dragged ? "dragged" : "loud"),
        vex::enabled() ? "VEX" : "portable", algo.getGainReductionDb(0), algo.getGainReductionDb(1),
        algo.getGainReductionDb(2), sum);
    return 0;
}
