// Size-class free lists for coroutine frames.
#include "platform/flow/frame_pool.h"

#include <array>
#include <mutex>
#include <new>
#include <utility>

namespace gw::frame_pool {
namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 16;  // frames up to 1 KiB are kept
// New blocks are cut from chunks this big, so a warming-up game asks the heap once rather than once per
// routine; pages the game never reaches are never touched.
constexpr std::size_t kChunkSize = std::size_t{256} << 10;

struct FreeBlock {
    FreeBlock* next;
};

struct Chunk {
    Chunk* next;
};
// The chunk's first grain holds its link, so blocks stay grain-aligned.
static_assert(sizeof(Chunk) <= kGrain);

// One set for the program, reachable from a global so that leak checkers see idle blocks as kept.
struct Lists {
    std::array<FreeBlock*, kClasses> heads{};
    Chunk* chunks = nullptr;
    unsigned char* cut = nullptr;  // the unused rest of the newest chunk
    std::size_t left = 0;
    std::size_t made = 0;
    std::size_t chunksMade = 0;
    bool isClosed = false;  // frames freed while the program ends go straight back to the heap

    void* Cut(std::size_t bytes) {
        if (left < bytes) {
            auto* chunk = static_cast<Chunk*>(::operator new(kChunkSize));
            chunk->next = std::exchange(chunks, chunk);
            ++chunksMade;
            cut = reinterpret_cast<unsigned char*>(chunk) + kGrain;
            left = kChunkSize - kGrain;
        }
        left -= bytes;
        return std::exchange(cut, cut + bytes);
    }

    ~Lists() {
        isClosed = true;
        while (chunks) ::operator delete(std::exchange(chunks, chunks->next));
    }
};
std::mutex listsMutex;  // made before the lists, so it outlives them
Lists lists;

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    if (c >= kClasses) return ::operator new(size);
    const std::lock_guard lock(listsMutex);
    if (FreeBlock* block = lists.heads[c]) {
        lists.heads[c] = block->next;
        return block;
    }
    ++lists.made;
    return lists.Cut((c + 1) * kGrain);
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    const std::lock_guard lock(listsMutex);
    if (c >= kClasses) {
        ::operator delete(block);
        return;
    }
    if (lists.isClosed) return;  // its chunk is already gone
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = lists.heads[c];
    lists.heads[c] = freed;
}

std::size_t BlocksMade() {
    const std::lock_guard lock(listsMutex);
    return lists.made;
}

std::size_t ChunksMade() {
    const std::lock_guard lock(listsMutex);
    return lists.chunksMade;
}

}  // namespace gw::frame_pool
