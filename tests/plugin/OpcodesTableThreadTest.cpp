// The parameter table shared by two threads as the plug-in shares it: the
// user-interface thread sets and marks, the audio thread takes and clears.
// Whatever the interleaving, the changed count never falls below 0 and
// equals the marks once both have stopped.
#include "plugin/COpcodesBasis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

constexpr int kEntries = 8;

int markCount(const COpcodesBasis& t)
{
    int n = 0;
    for (int i = 0; i < kEntries; ++i)
        n += t.isChanged(i) ? 1 : 0;
    return n;
}

TEST(OpcodesTableThreads, ChangedCountStaysTrueUnderConcurrentSetsAndTakes)
{
    COpcodesBasis t(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        ParameterRecord r;
        r.index = i;
        r.min = 0.0f;
        r.max = 100.0f;
        r.step = 0.0f;
        std::strcpy(r.name, "p");
        t.define(r);
    }
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int k = 0; k < 200000; ++k) {
            const int i = k % kEntries;
            switch (k % 3) {
            case 0:
                t.setPhysical(i, static_cast<float>(k % 100));
                break;
            case 1:
                t.setNormalized(i, 0.5f);
                break;
            default:
                t.markChanged(i);
                break;
            }
        }
        writing.store(false, std::memory_order_release);
    });
    int lowest = 0;
    while (writing.load(std::memory_order_acquire)) {
        const int n = t.getChangedCount();
        lowest = n < lowest ? n : lowest;
        if (n == 0)
            continue;
        for (int i = 0; i < kEntries; ++i) {
            if (i % 2 == 0)
                t.takePhysical(i);
            else
                t.clearChanged(i);
        }
    }
    writer.join();
    EXPECT_EQ(lowest, 0) << "the count fell below 0";
    EXPECT_EQ(t.getChangedCount(), markCount(t));
    for (int i = 0; i < kEntries; ++i)
        t.takePhysical(i);
    EXPECT_EQ(t.getChangedCount(), 0);
    EXPECT_EQ(markCount(t), 0);
}

} // namespace
