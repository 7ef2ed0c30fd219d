// Reused memory for coroutine frames, so that starting a routine once warmed up costs no heap allocation.
#pragma once

#include <cstddef>

namespace gw::frame_pool {

// A block of at least `size` bytes: a freed block of the same size class when there is one. Sizes past the
// largest class come from the heap each time.
void* Take(std::size_t size);
// `size` must be the one given to Take.
void Give(void* block, std::size_t size) noexcept;
// Blocks taken from the heap for the pool so far, for tests.
std::size_t BlocksMade();

}  // namespace gw::frame_pool
