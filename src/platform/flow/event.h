// Ordered multicast event whose raises see the subscribers as they were when they began.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/inplace_function.h"
#include "platform/base/kept_block_allocator.h"

namespace gw {

// Keeps one callback subscribed; unsubscribes when destroyed or Reset. Keep it
// as a member of the subscriber so that the subscription dies with it.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> state, void (*remove)(void*, std::uint64_t), std::uint64_t id)
        : state_(std::move(state)), remove_(remove), id_(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            state_ = std::move(other.state_);
            remove_ = other.remove_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto state = state_.lock(); state && id_ != 0) remove_(state.get(), id_);
        state_.reset();
        id_ = 0;
    }
    bool IsConnected() const { return id_ != 0 && !state_.expired(); }

private:
    std::weak_ptr<void> state_;
    void (*remove_)(void*, std::uint64_t) = nullptr;
    std::uint64_t id_ = 0;
};

// Subscribe appends; unsubscribing removes; a raise calls every callback that
// was subscribed when it began, even if the list changes during the raise.
// Callbacks are kept in place, so subscribing and unsubscribing reuse the
// list's room; while a raise runs, a removal only marks its slot and a
// subscription that does not fit waits beside the list, so no callback moves
// while it may be running. An event's state and list come from blocks that
// gone events gave back, so components made anew cost no heap work for them.
template <class... Args>
class Event {
public:
    using Callback = InplaceFunction<void(Args...), 48>;

    Event() = default;
    // A copy would share the subscriber list and a moved-from event could not
    // raise, so an event stays where it was made.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Callback callback) {
        State& state = *state_;
        const std::uint64_t id = state.nextId++;
        if (state.raising == 0 || state.slots.size() < state.slots.capacity()) {
            state.slots.push_back({id, 0, std::move(callback)});
        } else {
            state.waiting.push_back(std::make_unique<Slot>(Slot{id, 0, std::move(callback)}));
        }
        return Subscription(state_, &Event::Remove, id);
    }

    void Raise(Args... args) const {
        if (state_->slots.empty() && state_->waiting.empty()) return;
        // Held for the raise: a callback may destroy the event itself.
        const std::shared_ptr<State> keep = state_;
        State& state = *keep;
        const std::uint64_t begunAt = state.removals;
        const std::size_t listed = state.slots.size();
        const std::size_t waiting = state.waiting.size();
        RaiseScope scope(state);
        for (std::size_t i = 0; i < listed; ++i) {
            if (state.slots[i].IsLiveAt(begunAt)) state.slots[i].callback(args...);
        }
        for (std::size_t i = 0; i < waiting; ++i) {
            if (state.waiting[i]->IsLiveAt(begunAt)) state.waiting[i]->callback(args...);
        }
    }

    // Drops every subscriber; their Subscriptions become no-ops.
    void Clear() {
        State& state = *state_;
        if (state.raising == 0) {
            state.slots.clear();
            return;
        }
        for (Slot& slot : state.slots) state.MarkRemoved(slot);
        for (auto& slot : state.waiting) state.MarkRemoved(*slot);
    }
    std::size_t SubscriberCount() const {
        std::size_t count = 0;
        for (const Slot& slot : state_->slots) count += slot.removedAt == 0;
        for (const auto& slot : state_->waiting) count += slot->removedAt == 0;
        return count;
    }

private:
    struct Slot {
        std::uint64_t id;
        std::uint64_t removedAt;  // 0 while subscribed, else the removal's number
        Callback callback;
        // Removed after a raise began: that raise still calls it.
        bool IsLiveAt(std::uint64_t begunAt) const { return removedAt == 0 || removedAt > begunAt; }
    };
    struct State {
        // Room for two from the start: most events have one or two subscribers, and
        // the block goes back with the event, so a component made again
        // subscribes without the heap.
        State() { slots.reserve(2); }

        std::vector<Slot, KeptBlockAllocator<Slot>> slots;
        std::vector<std::unique_ptr<Slot>> waiting;  // subscribed during a raise with the list full
        std::uint64_t nextId = 1;
        std::uint64_t removals = 0;
        int raising = 0;

        void MarkRemoved(Slot& slot) {
            if (slot.removedAt == 0) slot.removedAt = ++removals;
        }
        // After the outermost raise: drop marked slots, then take in the waiting ones.
        void Settle() {
            std::erase_if(slots, [](const Slot& slot) { return slot.removedAt != 0; });
            for (auto& slot : waiting) {
                if (slot->removedAt == 0) slots.push_back(std::move(*slot));
            }
            waiting.clear();
        }
    };
    class RaiseScope {
    public:
        explicit RaiseScope(State& state) : state_(state) { ++state_.raising; }
        ~RaiseScope() {
            if (--state_.raising == 0) state_.Settle();
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;

    private:
        State& state_;
    };

    static void Remove(void* raw, std::uint64_t id) {
        State& state = *static_cast<State*>(raw);
        for (auto it = state.slots.begin(); it != state.slots.end(); ++it) {
            if (it->id != id) continue;
            if (state.raising == 0) {
                state.slots.erase(it);
            } else {
                state.MarkRemoved(*it);
            }
            return;
        }
        for (auto& slot : state.waiting) {
            if (slot->id == id) state.MarkRemoved(*slot);
        }
    }

    std::shared_ptr<State> state_ = std::allocate_shared<State>(KeptBlockAllocator<State>{});
};

}  // namespace gw
