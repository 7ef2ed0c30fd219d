// Allocator that keeps the small blocks it is given back for the next allocation of the same type and count.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace gw {

// Blocks set aside for one owner: a template instance waiting to be rebuilt
// keeps what its objects' containers and shared states gave back, so that its
// rebuild takes exactly those again and other objects made meanwhile cannot
// use them up. Open for giving, it receives the blocks given back on this
// thread; open for taking, blocks of its kinds come out of it first.
class BlockStash {
public:
    BlockStash() = default;
    ~BlockStash() { Release(); }
    BlockStash(const BlockStash&) = delete;
    BlockStash& operator=(const BlockStash&) = delete;

    // While one lives, blocks given back go into `stash`.
    class Giving {
    public:
        explicit Giving(BlockStash& stash) : outer_(std::exchange(giving_, &stash)) {}
        ~Giving() { giving_ = outer_; }
        Giving(const Giving&) = delete;
        Giving& operator=(const Giving&) = delete;

    private:
        BlockStash* outer_;
    };
    // While one lives, blocks come from `stash` when it has one of the kind and
    // count asked for; what the build did not take goes to the shared lists after.
    class Taking {
    public:
        explicit Taking(BlockStash& stash) : stash_(stash), outer_(std::exchange(taking_, &stash)) {}
        ~Taking() {
            taking_ = outer_;
            stash_.Release();
        }
        Taking(const Taking&) = delete;
        Taking& operator=(const Taking&) = delete;

    private:
        BlockStash& stash_;
        BlockStash* outer_;
    };

    static BlockStash* giving() { return giving_; }
    static BlockStash* taking() { return taking_; }

    // `pool` tells kinds apart; `release` returns a block to its shared list.
    void Keep(const void* pool, std::size_t count, void* memory, void (*release)(void*, std::size_t)) {
        blocks_.push_back({pool, count, memory, release});
    }
    void* Take(const void* pool, std::size_t count) {
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            if (blocks_[i].pool != pool || blocks_[i].count != count) continue;
            void* memory = blocks_[i].memory;
            blocks_[i] = blocks_.back();
            blocks_.pop_back();
            return memory;
        }
        return nullptr;
    }
    std::size_t size() const { return blocks_.size(); }
    // Every block back to its shared list; the stash keeps its own room.
    void Release() {
        // Not while giving: a released block must not land in a stash again.
        BlockStash* const outer = std::exchange(giving_, nullptr);
        while (!blocks_.empty()) {
            const Block block = blocks_.back();
            blocks_.pop_back();
            block.release(block.memory, block.count);
        }
        giving_ = outer;
    }

private:
    struct Block {
        const void* pool;
        std::size_t count;
        void* memory;
        void (*release)(void*, std::size_t);
    };
    std::vector<Block> blocks_;
    static inline thread_local BlockStash* giving_ = nullptr;
    static inline thread_local BlockStash* taking_ = nullptr;
};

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
        if (BlockStash* stash = BlockStash::taking()) {
            if (void* memory = stash->Take(this, count)) return memory;
        }
        if (count == 0 || count > kMaxCount || !heads_[count - 1]) return ::operator new(count * sizeof(T));
        Free* block = heads_[count - 1];
        heads_[count - 1] = block->next;
        return block;
    }
    void GiveBack(void* memory, std::size_t count) {
        if (BlockStash* stash = BlockStash::giving(); stash && !isClosed_ && count > 0) {
            stash->Keep(this, count, memory, &Release);
            return;
        }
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

    static void Release(void* memory, std::size_t count) { Get().GiveBack(memory, count); }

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
