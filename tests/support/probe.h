// A component that writes every lifecycle call it receives to a shared log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/clock.h"
#include "platform/scene/component.h"

namespace gw::test {

// Lines read "name:Call", in the order the calls happened.
struct CallLog {
    std::vector<std::string> lines;

    void Add(std::string line) { lines.push_back(std::move(line)); }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// Optional hooks run after the call is logged, so a test can act from inside
// any phase of the frame.
class Probe : public Component {
public:
    using Hook = std::function<void(Probe&)>;

    Probe(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::int64_t frame() const { return time().frameCount; }

    Hook onInject, onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;
    int updates = 0;
    std::int64_t startFrame = -1;
    std::int64_t firstUpdateFrame = -1;

    void Inject(const Container&) override { Call("Inject", onInject); }
    void Awake() override { Call("Awake", onAwake); }
    void OnEnable() override { Call("OnEnable", onEnable); }
    void Start() override {
        startFrame = frame();
        Call("Start", onStart);
    }
    void Update() override {
        if (updates++ == 0) firstUpdateFrame = frame();
        Call("Update", onUpdate);
    }
    void LateUpdate() override { Call("LateUpdate", onLateUpdate); }
    void OnDisable() override { Call("OnDisable", onDisable); }
    void OnDestroy() override { Call("OnDestroy", onDestroy); }

private:
    void Call(const char* what, const Hook& hook) {
        log_.Add(name_ + ":" + what);
        if (hook) hook(*this);
    }

    CallLog& log_;
    std::string name_;
};

}  // namespace gw::test
