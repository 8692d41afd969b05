// Drives the built module through the host library with a fixed amount of
// loud noise and every band compressing, for instruction counts under
// callgrind:
//   module_drive [seconds] [block] [rate]
//   valgrind --tool=callgrind --callgrind-out-file=cg.out module_drive 4 32
//   callgrind_annotate --inclusive=yes cg.out | grep 'CPluginBasis::processReplacing('
// and divide by the printed frame count: instructions per stereo frame, the
// per-block costs of the instance included.
#include "BenchSignal.h"

#include "host/Plugin.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

// Physical values, read by the plug-in's own text parsing; the same settings
// as benchsig::compressEveryBand.
const char* const kSettings[][2] = {
    {"LowThreshold", "-50"}, {"MidThreshold", "-50"}, {"HighThreshold", "-50"}, {"LowRatio", "4"},
    {"MidRatio", "4"},       {"HighRatio", "4"},      {"LowAttack", "1"},       {"MidAttack", "1"},
    {"HighAttack", "1"},     {"LowRelease", "100"},   {"MidRelease", "100"},    {"HighRelease", "100"},
};

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
    const int block = argc > 2 ? std::atoi(argv[2]) : 512;
    const int rate = argc > 3 ? std::atoi(argv[3]) : 48000;
    if (!(seconds > 0) || block < 1 || block > 65536 || rate < 1000) {
        std::fprintf(stderr, "usage: module_drive [seconds] [block] [rate]\n");
        return 1;
    }
    try {
        host::HostConfig config;
        config.sampleRate = static_cast<float>(rate);
        config.blockSize = block;
        host::Plugin p(TRISECT_BENCH_MODULE, config);
        for (const auto& s : kSettings)
            if (!p.string2parameter(p.findParameter(s[0]), s[1])) {
                std::fprintf(stderr, "module_drive: cannot set %s\n", s[0]);
                return 1;
            }
        p.resume();

        const std::vector<float> l = testsig::noise(rate, 0.5f, 1);
        const std::vector<float> r = testsig::noise(rate, 0.5f, 2);
        std::vector<float> outL(static_cast<std::size_t>(block)), outR(static_cast<std::size_t>(block));
        const long blocks = static_cast<long>(seconds * rate / block);
        double sum = 0;
        for (long k = 0, pos = 0; k < blocks; ++k, pos += block) {
            if (pos + block > rate)
                pos = 0;
            float* in[2] = {const_cast<float*>(l.data()) + pos, const_cast<float*>(r.data()) + pos};
            float* out[2] = {outL.data(), outR.data()};
            p.processReplacing(in, out, block);
            sum += outL[0];
        }
        std::printf("frames %ld rate %d block %d thresholds %s %s %s dB (checksum %g)\n", blocks * block,
                    rate, block, p.parameterDisplay(p.findParameter("LowThreshold")).c_str(),
                    p.parameterDisplay(p.findParameter("MidThreshold")).c_str(),
                    p.parameterDisplay(p.findParameter("HighThreshold")).c_str(), sum);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "module_drive: %s\n", e.what());
        return 1;
    }
    return 0;
}
