// Allocator that keeps the small blocks it is given back for the next allocation of the same type and count.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace gw {

namespace detail {

// Given-back blocks of T, one free list per count up to kMaxCount. Only the
// game's thread makes and drops these, so the lists are not locked.
template <class T>
class KeptBlocks {
public:
    static constexpr std::size_t kMaxCount = 64;

    static KeptBlocks& Get() {
        static KeptBlocks blocks;
        return blocks;
    }

    void* Take(std::size_t count) {
        if (count == 0 || count > kMaxCount || !heads_[count - 1]) return ::operator new(count * sizeof(T));
        Free* block = heads_[count - 1];
        heads_[count - 1] = block->next;
        return block;
    }
    void GiveBack(void* memory, std::size_t count) {
        if (isClosed_ || count == 0 || count > kMaxCount) {
            ::operator delete(memory);
            return;
        }
        heads_[count - 1] = ::new (memory) Free{heads_[count - 1]};
    }
    std::size_t KeptCount(std::size_t count) const {
        std::size_t n = 0;
        for (const Free* block = heads_[count - 1]; block; block = block->next) ++n;
        return n;
    }

    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;

private:
    struct Free {
        Free* next;
    };
    static_assert(sizeof(T) >= sizeof(Free) && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    KeptBlocks() = default;
    // Blocks still out at exit (held by other statics) go straight to the heap.
    ~KeptBlocks() {
        isClosed_ = true;
        for (Free*& head : heads_) {
            while (head) ::operator delete(std::exchange(head, head->next));
        }
    }

    Free* heads_[kMaxCount] = {};
    bool isClosed_ = false;
};

}  // namespace detail

// For containers and shared states made and dropped over and over (an event
// per component, say): after the first round their blocks never reach the heap.
template <class T>
struct KeptBlockAllocator {
    using value_type = T;

    KeptBlockAllocator() = default;
    template <class U>
    KeptBlockAllocator(const KeptBlockAllocator<U>&) {}

    T* allocate(std::size_t count) { return static_cast<T*>(detail::KeptBlocks<T>::Get().Take(count)); }
    void deallocate(T* memory, std::size_t count) { detail::KeptBlocks<T>::Get().GiveBack(memory, count); }

    template <class U>
    bool operator==(const KeptBlockAllocator<U>&) const {
        return true;
    }
};

}  // namespace gw
