// A scene-wide event that writes its raises to the event log.
#pragma once

#include "platform/app/event_log.h"
#include "platform/flow/event.h"

namespace gw {

template <class... Args>
class SceneEvent : public Event<Args...> {
public:
    explicit SceneEvent(const char* name) : name_(name) {}
    void BindLog(EventLog& log) { log_ = &log; }
    const char* name() const { return name_; }

    void Raise(Args... args) const {
        if (log_) log_->Write(name_);
        Event<Args...>::Raise(args...);
    }

private:
    const char* name_;
    EventLog* log_ = nullptr;
};

}  // namespace gw
