// Counts heap allocations made through operator new, for per-frame allocation counters.
#pragma once

#include <cstddef>

namespace gw::bench {

// Allocations since the program started; replacing operator new makes every
// allocation in the benchmark program pass through the count.
std::size_t AllocationCount();

}  // namespace gw::bench
