// One thread processes blocks while another changes parameters and forces
// rebuilds. Run under ThreadSanitizer: any data race between the two, or a
// use of a destroyed processing object, fails the run.
#include "host/Plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(PluginStress, ProcessingSurvivesConcurrentParameterChangesAndRebuilds)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    p.setSampleRate(48000.0f);
    p.setBlockSize(512);
    p.resume();

    constexpr int kFrames = 256;
    std::vector<std::vector<float>> in(2, std::vector<float>(kFrames, 0.5f));
    std::vector<std::vector<float>> out(2, std::vector<float>(kFrames, 0.0f));
    float* inPtrs[2] = {in[0].data(), in[1].data()};
    float* outPtrs[2] = {out[0].data(), out[1].data()};

    std::atomic<bool> done{false};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        while (!done.load()) {
            p.processReplacing(inPtrs, outPtrs, kFrames);
            blocks.fetch_add(1);
        }
    });

    // This thread is the host's control thread: it owns the dispatcher.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    for (int round = 0; round < 200; ++round) {
        for (int k = 0; k < 40; ++k) {
            const int index = static_cast<int>(next() % 20);
            p.setParameter(index, static_cast<float>(next() % 1001) / 1000.0f);
            p.getParameter(index);
        }
        // A changed sample rate rebuilds at once, with processing running.
        p.setSampleRate(round % 2 ? 44100.0f : 48000.0f);
    }
    done.store(true);
    audio.join();
    EXPECT_GT(blocks.load(), 0);

    // Still working afterwards.
    out[0].assign(kFrames, 123.0f);
    p.processReplacing(inPtrs, outPtrs, kFrames);
    EXPECT_NE(out[0][kFrames - 1], 123.0f);
}

} // namespace
