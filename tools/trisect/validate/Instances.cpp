// trisect validate, family instances: many instances processing in several
// threads at once, each as if it were alone, and the memory they took given
// back once they are closed.
#include "host/Library.h"
#include "tools/trisect/validate/Checks.h"

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <dlfcn.h>
#include <malloc.h>
#endif

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace cli::validate {
namespace {

constexpr int kThreads = 4;
constexpr std::size_t kFrames = 8192;
constexpr double kMiB = 1024.0 * 1024.0;

#ifdef _WIN32
// The process's private commit (what its heaps hold from the system), and
// its working set: the heap's own counts are not to be had for every heap
// a module may use.
PROCESS_MEMORY_COUNTERS_EX memoryCounters()
{
    PROCESS_MEMORY_COUNTERS_EX m{};
    m.cb = sizeof m;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m))
        m = {};
    return m;
}

struct HeapCounter {
    using Count = std::size_t (*)();
    Count sanitizer = nullptr;
    std::size_t allocated() const { return memoryCounters().PrivateUsage; }
};

std::size_t residentBytes() { return memoryCounters().WorkingSetSize; }
#else
// Bytes handed out by the allocator and not yet freed: a sanitizer's count
// when one replaces malloc, else glibc's.
struct HeapCounter {
    using Count = std::size_t (*)();
    Count sanitizer =
        reinterpret_cast<Count>(::dlsym(RTLD_DEFAULT, "__sanitizer_get_current_allocated_bytes"));
    std::size_t allocated() const
    {
        if (sanitizer)
            return sanitizer();
        const struct mallinfo2 m = ::mallinfo2();
        return m.uordblks + m.hblkhd;
    }
};

std::size_t residentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%lu %lu", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
#endif

std::string mib(double bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f MiB", bytes / kMiB);
    return text;
}

// The same noise into every instance, each with its own output.
struct Lane {
    std::unique_ptr<Plugin> plugin;
    std::unique_ptr<Buffers> buffers;
};

// Processes every lane in kThreads threads at once, each thread taking its
// lanes in turn block by block, so that instances alternate on one thread
// as well as run side by side on others.
void processLanes(std::vector<Lane>& lanes, const Buffers& input)
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    const int count = std::min<int>(kThreads, static_cast<int>(lanes.size()));
    for (int t = 0; t < count; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < count)
                std::this_thread::yield();
            for (std::size_t pos = 0; pos < kFrames; pos += 512)
                for (std::size_t k = static_cast<std::size_t>(t); k < lanes.size(); k += count) {
                    Buffers& b = *lanes[k].buffers;
                    std::vector<float*> in, out;
                    for (std::size_t ch = 0; ch < b.in.size(); ++ch)
                        in.push_back(const_cast<float*>(input.in[ch].data()) + pos);
                    for (auto* o : b.outPtr)
                        out.push_back(o + pos);
                    if (lanes[k].plugin->canReplacing()) {
                        lanes[k].plugin->processReplacing(in.data(), out.data(), 512);
                    } else {
                        for (auto* o : out)
                            std::fill(o, o + 512, 0.0f);
                        lanes[k].plugin->processAccumulating(in.data(), out.data(), 512);
                    }
                }
        });
    for (auto& t : threads)
        t.join();
}

std::vector<Lane> openLanes(const Context& c, int n)
{
    std::vector<Lane> lanes;
    for (int i = 0; i < n; ++i) {
        Lane lane{open(c), nullptr};
        lane.buffers = std::make_unique<Buffers>(*lane.plugin, kFrames);
        lane.plugin->resume();
        lanes.push_back(std::move(lane));
    }
    return lanes;
}

} // namespace

void familyInstances(Context& c, Reporter& r)
{
    const int instances = 4 + 2 * c.strictness;
    // The input and what one instance alone makes of it.
    auto alone = open(c);
    Buffers input(*alone, kFrames);
    fillNoise(input, c.rng, 0.5f);
    alone->resume();
    process(*alone, input, kFrames, 512);
    const bool finiteAlone = nonFinite(input, kFrames).empty();
    if (r.begin("instances.parallel_processing")) {
        auto lanes = openLanes(c, instances);
        processLanes(lanes, input);
        std::string bad;
        for (std::size_t k = 0; k < lanes.size() && bad.empty(); ++k) {
            const std::string nf = nonFinite(*lanes[k].buffers, kFrames);
            if (finiteAlone && !nf.empty())
                bad = "instance " + std::to_string(k) + ": " + nf;
            else if (finiteAlone)
                for (std::size_t ch = 0; ch < input.out.size() && bad.empty(); ++ch)
                    for (std::size_t i = 0; i < kFrames; ++i)
                        if (lanes[k].buffers->out[ch][i] != input.out[ch][i]) {
                            bad = "instance " + std::to_string(k) +
                                  " differs from one processing alone at channel " + std::to_string(ch) +
                                  " frame " + std::to_string(i) + " (" +
                                  std::to_string(lanes[k].buffers->out[ch][i]) + " for " +
                                  std::to_string(input.out[ch][i]) + ")";
                            break;
                        }
        }
        r.result("instances.parallel_processing", bad,
                 std::to_string(instances) + " instances in " + std::to_string(kThreads) +
                     " threads at once" +
                     (finiteAlone ? ", each sample for sample as one alone" : ", processing survives"));
    }
    alone.reset();
    if (r.begin("instances.memory_returns")) {
        // The module stays loaded throughout, as a host keeps it: what is
        // measured is the instances, not loading the code.
        std::string loadError;
        std::unique_ptr<void, void (*)(void*)> keep(host::openLibrary(c.module, loadError),
                                                    host::closeLibrary);
        const HeapCounter heap;
        const int rounds = 3 + c.strictness / 2;
        double heapOpen = 0, rssOpen = 0; // per open instance, the largest seen
        std::size_t heapBase = 0, rssBase = 0;
        for (int round = 0; round <= rounds; ++round) {
            // Round 0 warms caches the module and the allocator keep for good.
            if (round == 1) {
                heapBase = heap.allocated();
                rssBase = residentBytes();
            }
            const std::size_t heapBefore = heap.allocated(), rssBefore = residentBytes();
            auto lanes = openLanes(c, instances);
            processLanes(lanes, input);
            const double heapNow = static_cast<double>(heap.allocated()) - static_cast<double>(heapBefore);
            const double rssNow = static_cast<double>(residentBytes()) - static_cast<double>(rssBefore);
            heapOpen = std::max(heapOpen, heapNow / instances);
            rssOpen = std::max(rssOpen, rssNow / instances);
        }
        const double closed = static_cast<double>(rounds) * instances;
        const double heapGrowth = static_cast<double>(heap.allocated()) - static_cast<double>(heapBase);
        const double rssGrowth = static_cast<double>(residentBytes()) - static_cast<double>(rssBase);
        // A leak of a quarter of what an instance holds, beyond allocator
        // noise (1 MiB of heap, 16 MiB resident over all the rounds). A
        // sanitizer's quarantine keeps freed memory resident: then the heap
        // count alone is judged.
        std::string bad;
        if (heapGrowth > kMiB && heapGrowth / closed > heapOpen / 4)
            bad = mib(heapGrowth) + " of heap still held after " + std::to_string(static_cast<int>(closed)) +
                  " instances closed (" + mib(heapGrowth / closed) + " each; an open one holds " +
                  mib(heapOpen) + ")";
        else if (!heap.sanitizer && rssGrowth > 16 * kMiB && rssGrowth / closed > rssOpen / 4)
            bad = mib(rssGrowth) + " more resident after " + std::to_string(static_cast<int>(closed)) +
                  " instances closed (an open one adds " + mib(rssOpen) + ")";
        r.result("instances.memory_returns", bad,
                 std::to_string(rounds) + " rounds of " + std::to_string(instances) +
                     " instances created, processing and closed: heap " + (heapGrowth >= 0 ? "+" : "") +
                     mib(heapGrowth) + " (an open instance holds " + mib(heapOpen) + ")" +
                     (heap.sanitizer
                          ? std::string()
                          : ", resident " + std::string(rssGrowth >= 0 ? "+" : "") + mib(rssGrowth)));
    }
}

} // namespace cli::validate
