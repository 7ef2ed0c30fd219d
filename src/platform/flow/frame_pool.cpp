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

struct FreeBlock {
    FreeBlock* next;
};

// One set for the program, reachable from a global so that leak checkers see idle blocks as kept.
struct Lists {
    std::array<FreeBlock*, kClasses> heads{};
    std::size_t made = 0;
    bool isClosed = false;  // frames freed while the program ends go straight back to the heap
    ~Lists() {
        isClosed = true;
        for (FreeBlock*& head : heads) {
            while (head) ::operator delete(std::exchange(head, head->next));
        }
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
    return ::operator new((c + 1) * kGrain);
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    const std::lock_guard lock(listsMutex);
    if (c >= kClasses || lists.isClosed) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = lists.heads[c];
    lists.heads[c] = freed;
}

std::size_t BlocksMade() {
    const std::lock_guard lock(listsMutex);
    return lists.made;
}

}  // namespace gw::frame_pool
