// Ordered multicast event with snapshot raises.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
// The list is copy-on-write, so a raise costs no allocation.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    // A copy would share the subscriber list and a moved-from event could not
    // raise, so an event stays where it was made.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Callback callback) {
        auto next = std::make_shared<List>(state_->slots ? *state_->slots : List{});
        const std::uint64_t id = state_->nextId++;
        next->push_back({id, std::move(callback)});
        state_->slots = std::move(next);
        return Subscription(state_, &Event::Remove, id);
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = state_->slots;
        if (!snapshot) return;
        for (const Slot& slot : *snapshot) slot.callback(args...);
    }

    // Drops every subscriber; their Subscriptions become no-ops.
    void Clear() { state_->slots.reset(); }
    std::size_t SubscriberCount() const { return state_->slots ? state_->slots->size() : 0; }

private:
    struct Slot {
        std::uint64_t id;
        Callback callback;
    };
    using List = std::vector<Slot>;
    struct State {
        std::shared_ptr<const List> slots;
        std::uint64_t nextId = 1;
    };

    static void Remove(void* raw, std::uint64_t id) {
        State& state = *static_cast<State*>(raw);
        if (!state.slots) return;
        auto next = std::make_shared<List>();
        next->reserve(state.slots->size());
        for (const Slot& slot : *state.slots) {
            if (slot.id != id) next->push_back(slot);
        }
        state.slots = next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace gw
