// Counts heap allocations made through operator new, for per-frame allocation counters.
#pragma once

#include <cstddef>
#include <cstdio>

namespace gw::bench {

// Allocations since the program started; replacing operator new makes every
// allocation in the benchmark program pass through the count.
std::size_t AllocationCount();

// Records the call stack of each allocation until StopTracing, to find what still allocates.
void StartTracing();
void StopTracing();
// Writes the `top` most frequent stacks as "count" lines followed by "module +offset" frames,
// for addr2line. Clears the records.
void PrintTraces(std::FILE* out, int top);

}  // namespace gw::bench
