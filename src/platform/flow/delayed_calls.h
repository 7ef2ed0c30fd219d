// Delayed calls by name, owned by a component.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gw {

class Component;

class DelayedCalls {
public:
    void Add(const Component& owner, std::string name, double dueTime, std::int64_t frame, std::function<void()> fn);
    void Cancel(const Component& owner, const std::string* name);  // all of the owner's when name is null
    bool Has(const Component& owner, const std::string& name) const;
    // Calls every request that is due, in request order; never in the frame it was made.
    void Tick(double now, std::int64_t frame);
    std::size_t Count() const { return calls_.size(); }

private:
    struct Call {
        const Component* owner;
        std::string name;
        double dueTime;
        std::int64_t frame;
        std::function<void()> fn;
        bool alive;
    };
    std::vector<Call> calls_;
    bool ticking_ = false;
};

}  // namespace gw
