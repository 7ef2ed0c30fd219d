// Work lists kept between calls, one per nesting depth, so re-entrant scene calls reuse their room.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace gw {

// Take() lends the cleared list of the current depth until the lease ends;
// a call made while a lease is out (a destroy inside a destroy) gets the next
// depth's list. Lists stay where they are while deeper ones are added.
template <class T>
class ScratchBuffers {
public:
    class Lease {
    public:
        explicit Lease(ScratchBuffers& owner) : owner_(owner), list_(owner.buffers_[owner.depth_++]) { list_.clear(); }
        ~Lease() { --owner_.depth_; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        std::vector<T>& operator*() const { return list_; }
        std::vector<T>* operator->() const { return &list_; }

    private:
        ScratchBuffers& owner_;
        std::vector<T>& list_;
    };

    ScratchBuffers() = default;
    // The first few depths' lists are made with `room` up front, so that calls as deep as a tree usually
    // goes take no fresh memory, even the first time.
    explicit ScratchBuffers(std::size_t room) {
        for (std::size_t depth = 0; depth < kReadyDepths; ++depth) buffers_.emplace_back().reserve(room);
    }

    Lease Take() {
        if (depth_ == buffers_.size()) buffers_.emplace_back();
        return Lease(*this);
    }

private:
    static constexpr std::size_t kReadyDepths = 8;
    std::deque<std::vector<T>> buffers_;
    std::size_t depth_ = 0;
};

}  // namespace gw
