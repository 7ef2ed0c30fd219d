// Replaces the global operator new so that benchmarks can count allocations.
#include "alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Each operator new below goes through Allocate or AllocateAligned, which add one to a running
// total and, while tracing is on, have Record store the call stack in the next slot of a fixed
// table. A benchmark reads the total before and after its work and takes the difference. To get
// stacks, call StartTracing, do the work, call StopTracing, then PrintTraces, which groups equal
// stacks and empties the table.
std::atomic<std::size_t> allocations{0};

// Stacks are kept in a fixed table so that tracing itself never calls operator new.
constexpr int kDepth = 14;
constexpr std::size_t kMaxTraces = 1 << 17;
struct Trace {
    std::array<void*, kDepth> frames;
    int depth;
};
Trace traces[kMaxTraces];
std::atomic<std::size_t> traceCount{0};
std::atomic<bool> isTracing{false};
// Set while this thread is inside backtrace, so that an allocation made there is counted but not
// traced, which would recurse.
thread_local bool isInTrace = false;

void Record() {
    if (!isTracing.load(std::memory_order_relaxed) || isInTrace) return;
    // The atomic increment gives each caller its own slot. Past 131072 the number keeps rising
    // while stacks are dropped, hence the clamp in PrintTraces.
    const std::size_t at = traceCount.fetch_add(1, std::memory_order_relaxed);
    if (at >= kMaxTraces) return;
    isInTrace = true;
    traces[at].depth = backtrace(traces[at].frames.data(), kDepth);
    isInTrace = false;
}

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    const auto alignment = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment for aligned_alloc: 100 bytes at alignment 64 become
    // 128. Size 0 rounds to 0 and takes one full alignment instead.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return p;
    throw std::bad_alloc();
}

bool SameStack(const Trace& a, const Trace& b) {
    return a.depth == b.depth && std::equal(a.frames.begin(), a.frames.begin() + a.depth, b.frames.begin());
}

}  // namespace

namespace gw::bench {
std::size_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

void StartTracing() {
    void* warm[1];
    backtrace(warm, 1);  // the first call loads the unwinder
    traceCount = 0;
    isTracing = true;
}

void StopTracing() { isTracing = false; }

// Call StopTracing first: the vectors below allocate through operator new themselves and would add
// records.
void PrintTraces(std::FILE* out, int top) {
    const std::size_t count = std::min(traceCount.load(), kMaxTraces);
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    // Sorts indices rather than the large records, by depth and then by frames, which puts equal
    // stacks side by side.
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
        const Trace& x = traces[a];
        const Trace& y = traces[b];
        if (x.depth != y.depth) return x.depth < y.depth;
        return std::lexicographical_compare(x.frames.begin(), x.frames.begin() + x.depth, y.frames.begin(),
                                            y.frames.begin() + y.depth);
    });
    std::vector<std::pair<std::size_t, std::size_t>> groups;  // size, first index
    // Each pass takes one run of equal stacks: sorted as A A A B B, the groups are 3 and 2.
    for (std::size_t i = 0; i < count;) {
        std::size_t j = i + 1;
        while (j < count && SameStack(traces[order[i]], traces[order[j]])) ++j;
        groups.emplace_back(j - i, order[i]);
        i = j;
    }
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(out, "traced %zu allocations in %zu stacks\n", count, groups.size());
    for (std::size_t g = 0; g < groups.size() && g < static_cast<std::size_t>(top); ++g) {
        std::fprintf(out, "count %zu\n", groups[g].first);
        const Trace& trace = traces[groups[g].second];
        for (int f = 1; f < trace.depth; ++f) {  // skip operator new
            Dl_info info{};
            if (dladdr(trace.frames[static_cast<std::size_t>(f)], &info) && info.dli_fname) {
                // A return address points just past its call; one less falls inside the call, so
                // addr2line names the calling line.
                const auto offset = reinterpret_cast<std::uintptr_t>(trace.frames[static_cast<std::size_t>(f)]) -
                                    reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
                std::fprintf(out, "  %s +0x%zx\n", info.dli_fname, static_cast<std::size_t>(offset));
            }
        }
    }
    traceCount = 0;
}
}  // namespace gw::bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// Memory from malloc and aligned_alloc alike is released with free, so size and alignment can be
// ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
