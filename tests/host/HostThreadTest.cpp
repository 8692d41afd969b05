// The host's own state under two threads: one sets parameters (the plug-in
// calls back into the host each time), the other processes and reads the
// recorded events. Run under ThreadSanitizer.
#include "host/Plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(HostThreads, EventsRecordedFromOneThreadReadFromAnother)
{
    host::Plugin p(PROBE_MODULE);
    p.resume();
    constexpr int kChanges = 2000;
    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (int k = 0; k < kChanges; ++k)
            p.setParameter(1, static_cast<float>(k % 100) / 100.0f);
        done = true;
    });
    std::vector<float> in(256, 0.5f), outL(256), outR(256);
    const float* ins[] = {in.data(), in.data()};
    float* outs[] = {outL.data(), outR.data()};
    std::size_t seen = 0;
    while (!done.load()) {
        p.processBlocks(ins, outs, 256, 64);
        seen += p.takeEvents().size();
    }
    changer.join();
    seen += p.events().size();
    // Three events per change (begin, automate, end), none lost or duplicated.
    EXPECT_EQ(seen, static_cast<std::size_t>(3 * kChanges));
    EXPECT_EQ(outL[255], 1.0f);
}

} // namespace
