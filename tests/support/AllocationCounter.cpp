/*
 * The replaced global operator new and delete go through helpers that take memory from malloc and
 * give it back to free, while process-wide atomics total the calls as long as counting is on. An
 * AllocationCounter holds no data of its own: its constructor zeroes the totals and turns counting
 * on, its destructor turns it off. Plain and aligned blocks are laid out differently, so a block
 * must go back through the delete that matches its new.
 */
#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> frees{0};

void countAllocation()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

void release(void* p)
{
    // The block is freed whether or not counting is on, since it may be older than the counter.
    if (p && counting.load(std::memory_order_relaxed))
        frees.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

void* allocate(std::size_t n)
{
    countAllocation();
    // malloc(0) may return null, which operator new would take for a failure, so an empty request
    // asks for 1 byte.
    return std::malloc(n ? n : 1);
}

// Aligned blocks come from malloc too, on every system: over-allocated, with
// the start of the malloc block kept just below the aligned address.
void* allocateAligned(std::size_t n, std::align_val_t a)
{
    countAllocation();
    const std::size_t align = std::max(static_cast<std::size_t>(a), sizeof(void*));
    // Room for the largest shift and the saved pointer: with 8-byte pointers, n = 100 and a = 64
    // ask for 172 bytes.
    void* raw = std::malloc(n + align + sizeof(void*));
    if (!raw)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    // Rounds up to a multiple of align: raw 4112 gives start 4120 and aligned 4160, with raw saved
    // at 4152.
    void* aligned = reinterpret_cast<void*>((start + align - 1) / align * align);
    static_cast<void**>(aligned)[-1] = raw;
    return aligned;
}

void releaseAligned(void* p)
{
    if (p && counting.load(std::memory_order_relaxed))
        frees.fetch_add(1, std::memory_order_relaxed);
    if (p)
        std::free(static_cast<void**>(p)[-1]);
}

} // namespace

namespace testsupport {

AllocationCounter::AllocationCounter()
{
    allocations = 0;
    frees = 0;
    // Set last, so that both totals are zero before any thread adds to them.
    counting = true;
}

AllocationCounter::~AllocationCounter() { counting = false; }

long AllocationCounter::count() const { return allocations.load(); }

long AllocationCounter::releases() const { return frees.load(); }

} // namespace testsupport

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
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { releaseAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { releaseAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { releaseAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { releaseAligned(p); }
