// Reused memory for coroutine frames, so that starting a routine once warmed up costs no heap allocation.
#pragma once

#include <cstddef>

namespace gw::frame_pool {

// A block of at least `size` bytes: a freed block of the same size class when there is one, else one cut
// from a large chunk taken from the heap now and then. Sizes past the largest class come from the heap each time.
void* Take(std::size_t size);
// `size` must be the one given to Take.
void Give(void* block, std::size_t size) noexcept;
// Blocks made for the pool so far, and the heap chunks they were cut from, for tests.
std::size_t BlocksMade();
std::size_t ChunksMade();

}  // namespace gw::frame_pool
