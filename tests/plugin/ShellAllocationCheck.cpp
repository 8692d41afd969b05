// Counts heap allocations made by the instance's processing calls. Replaces
// the global allocation functions, so it lives in an executable of its own.
#include "plugin/APTrisectPlugIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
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
    return std::malloc(n ? n : 1);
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

vst::VstIntPtr host(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

TEST(ShellAllocation, ProcessingWithChangedBandParametersAllocatesNothing)
{
    APTrisectPlugIn p(host);
    p.initialize();
    vst::AEffect* e = p.getAeffect();
    e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    e->dispatcher(e, vst::effSetBlockSize, 0, 512, nullptr, 0.0f);
    e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);

    constexpr int kFrames = 512;
    std::vector<std::vector<float>> in(2, std::vector<float>(kFrames));
    std::vector<std::vector<float>> out(2, std::vector<float>(kFrames));
    for (int i = 0; i < kFrames; ++i)
        in[0][i] = in[1][i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    float* inPtrs[2] = {in[0].data(), in[1].data()};
    float* outPtrs[2] = {out[0].data(), out[1].data()};

    // The first call hands every value to the new object, crossovers included;
    // a crossover redesign may allocate.
    e->processReplacing(e, inPtrs, outPtrs, kFrames);

    long total = 0;
    for (int round = 0; round < 50; ++round) {
        // Control side: band entries and the global ones, no crossover.
        const int index = kLowThreshold + round % 15;
        e->setParameter(e, index, static_cast<float>(round % 10) / 10.0f);
        e->setParameter(e, kMakeUp, static_cast<float>(round % 7) / 7.0f);
        p.getOpcodes()->setMeterRequest(true);

        allocations.store(0);
        counting.store(true);
        e->processReplacing(e, inPtrs, outPtrs, kFrames);
        e->process(e, inPtrs, outPtrs, kFrames / 2);
        counting.store(false);
        total += allocations.load();
    }
    EXPECT_EQ(total, 0) << "processing calls allocated " << total << " times";
}

} // namespace
