// A scene-wide event that writes each raise, with its scalar arguments, to the event log.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/app/event_log.h"
#include "platform/flow/event.h"

namespace gw {

// The log a hub's events write to. The hub owns one, declared before its
// events, and binds it once it is in a scene; until then raises log nothing.
class SceneEventLog {
public:
    void Bind(EventLog& log) { log_ = &log; }
    EventLog* get() const { return log_; }

private:
    EventLog* log_ = nullptr;
};

// Not an Event: the log line cannot be skipped by raising through a base class.
// Subscribers keep the Subscription; the hub that owns the event (and the
// components the game names as its raisers) raise it.
template <class... Args>
class SceneEvent {
public:
    using Callback = typename Event<Args...>::Callback;

    // `fields` names the arguments on the log line; arguments that are not a
    // number, an enumeration or text are left off it.
    SceneEvent(const SceneEventLog& log, const char* name, std::array<const char*, sizeof...(Args)> fields = {})
        : log_(log), name_(name), fields_(fields) {}

    const char* name() const { return name_; }

    // A listener may take the arguments or nothing at all.
    template <class F>
    [[nodiscard]] Subscription Subscribe(F listener) {
        if constexpr (std::is_invocable_v<F&, Args...>) {
            return event_.Subscribe(Callback(std::move(listener)));
        } else {
            static_assert(std::is_invocable_v<F&>, "a listener takes the event's arguments or none");
            return event_.Subscribe([listener = std::move(listener)](Args...) mutable { listener(); });
        }
    }
    void Clear() { event_.Clear(); }
    std::size_t SubscriberCount() const { return event_.SubscriberCount(); }

    void Raise(Args... args) const {
        if (EventLog* log = log_.get(); log && log->IsOpen()) {
            if constexpr (sizeof...(Args) == 0) {
                log->Write(name_);
            } else {
                WriteLine(*log, args...);
            }
        }
        event_.Raise(args...);
    }

private:
    template <class T>
    static constexpr bool kLogged =
        std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_convertible_v<const T&, std::string_view>;

    template <class T>
    static EventLog::Value ValueOf(const T& arg) {
        if constexpr (std::is_enum_v<T>) {
            return EventLog::Value(static_cast<std::underlying_type_t<T>>(arg));
        } else if constexpr (std::is_arithmetic_v<T>) {
            return EventLog::Value(arg);
        } else {
            return EventLog::Value(std::string_view(arg));
        }
    }

    void WriteLine(EventLog& log, const Args&... args) const {
        std::array<EventLog::Field, sizeof...(Args)> fields{};
        std::size_t count = 0;
        std::size_t index = 0;
        auto add = [&](const auto& arg) {
            using T = std::decay_t<decltype(arg)>;
            const char* key = fields_[index++];
            if constexpr (kLogged<T>) {
                if (key) fields[count++] = {key, ValueOf(arg)};
            }
        };
        (add(args), ...);
        log.Write(name_, std::span<const EventLog::Field>(fields.data(), count));
    }

    const SceneEventLog& log_;
    const char* name_;
    std::array<const char*, sizeof...(Args)> fields_;
    Event<Args...> event_;
};

}  // namespace gw
