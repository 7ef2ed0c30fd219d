// Delayed calls by name, owned by a component.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace gw {

class Component;

class DelayedCalls {
public:
    // Room for many pending calls from the start: a big wave's kills each ask for one.
    DelayedCalls() { calls_.reserve(kStartRoom); }
    // `name` must outlive the request: Component::Invoke passes only literals.
    void Add(const Component& owner, std::string_view name, double dueTime, std::int64_t frame,
             std::function<void()> fn);
    void Cancel(const Component& owner, const std::string_view* name);  // all of the owner's when name is null
    bool Has(const Component& owner, std::string_view name) const;
    // Calls every request that is due, in request order; never in the frame it was made.
    void Tick(double now, std::int64_t frame);
    std::size_t Count() const { return calls_.size(); }

private:
    static constexpr std::size_t kStartRoom = 256;
    struct Call {
        const Component* owner;
        std::string_view name;
        double dueTime;
        std::int64_t frame;
        std::function<void()> fn;
        bool alive;
    };
    std::vector<Call> calls_;
    bool ticking_ = false;
};

}  // namespace gw
