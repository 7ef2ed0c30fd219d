// Delayed calls by name.
#include "platform/flow/delayed_calls.h"

#include <algorithm>

namespace gw {

namespace {
// Keeps requests in one list in the order added. Cancel only clears a flag, and Tick runs what is
// due, then erases the dead entries, so Count includes cancelled requests until then.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void DelayedCalls::Add(const Component& owner, std::string_view name, double dueTime, std::int64_t frame,
                       std::function<void()> fn) {
    calls_.push_back({&owner, name, dueTime, frame, std::move(fn), true});
}

void DelayedCalls::Cancel(const Component& owner, const std::string_view* name) {
    for (auto& call : calls_) {
        if (call.owner == &owner && (!name || call.name == *name)) call.alive = false;
    }
}

bool DelayedCalls::Has(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.alive && c.owner == &owner && c.name == name; });
}

void DelayedCalls::Tick(double now, std::int64_t frame) {
    ticking_ = true;
    // Requests added by callbacks land past this count and wait for a later Tick.
    const std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The slack absorbs rounding: a call due at 0.1 + 0.2 still runs when now is 0.3.
        if (!calls_[i].alive || calls_[i].frame >= frame || now + kTimeSlack < calls_[i].dueTime) continue;
        // Cleared first, so Has no longer reports this request while its callback runs.
        calls_[i].alive = false;
        std::function<void()> fn = std::move(calls_[i].fn);  // the call may add requests
        fn();
    }
    ticking_ = false;
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.alive; }), calls_.end());
}

}  // namespace gw
