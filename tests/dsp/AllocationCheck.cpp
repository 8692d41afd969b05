// Counts heap allocations made while the algorithm processes. Replaces the
// global allocation functions, so it lives in an executable of its own.
#include "dsp/APTrisectAlgo.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t n)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    return p;
}

void* allocateAligned(std::size_t n, std::align_val_t a)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}
} // namespace

void* operator new(std::size_t n)
{
    if (void* p = allocate(n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a)
{
    if (void* p = allocateAligned(n, a))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

struct Counter {
    Counter()
    {
        allocations = 0;
        counting = true;
    }
    ~Counter() { counting = false; }
    long count() const { return allocations.load(); }
};

} // namespace

// Processing, parameter changes that do not redesign a crossover, silence,
// bypass and accumulation allocate nothing; a crossover redesign may.
TEST(AllocationTest, ProcessingAndParameterChangesDoNotAllocate)
{
    const int block = 512;
    APTrisectAlgo a(2, 48000, 2, block);
    a.resume();
    auto l = testsig::noise(48000, 0.8f, 1), r = testsig::noise(48000, 0.8f, 2);
    std::vector<float> outL(48000), outR(48000);
    std::vector<float> silence(block, 0.0f);
    long during = 0;
    {
        Counter c;
        for (int pos = 0, k = 0; pos + block <= 48000; pos += block, ++k) {
            a.setBandThreshold(-10.0f - k % 20, k % 3);
            a.setBandRatio(1.0f + k % 7, k % 3);
            a.setBandAttack(0.5f + k, k % 3);
            a.setBandRelease(20.0f + k, k % 3);
            a.setBandMakeUp(k % 5, k % 3);
            a.setMakeUpDb(-(k % 4));
            a.setSolo(k % 2);
            a.setSelectedBand(k % 3);
            a.setBypass(k % 11 == 0);
            float* ip[2] = {l.data() + pos, r.data() + pos};
            float* op[2] = {outL.data() + pos, outR.data() + pos};
            a.process(ip, op, block, k % 3 == 0);
            a.getGainReductionDb(k % 3);
        }
        float* sp[2] = {silence.data(), silence.data()};
        float* op[2] = {outL.data(), outR.data()};
        for (int k = 0; k < 20; ++k)
            a.process(sp, op, block, false); // suspends for silence
        float* ip[2] = {l.data(), r.data()};
        a.process(ip, op, 300, false); // resumes
        during = c.count();
    }
    EXPECT_EQ(during, 0) << "allocations while processing";

    long redesign = 0;
    {
        Counter c;
        a.setCrossoverLog2(11.0f, 1);
        redesign = c.count();
    }
    EXPECT_GT(redesign, 0) << "the counter sees the allocations of a redesign";
}
