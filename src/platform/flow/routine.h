// Timed routines: C++20 coroutines owned by a component.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/flow/frame_pool.h"

namespace gw {

class Component;

// Move-only owner of a coroutine frame. The first step runs inside the call
// that creates it; then Component::StartRoutine hands it to the scheduler.
class Routine {
public:
    enum class Wait { None, Seconds, Frame };

    struct promise_type {
        Wait wait = Wait::None;
        float seconds = 0.0f;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept { wait = Wait::None; }
        void unhandled_exception() noexcept { error = std::current_exception(); }
        // Frames come from a pool: routines start and end every frame in a fight.
        static void* operator new(std::size_t size) { return frame_pool::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { frame_pool::Give(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Done() const { return !handle_ || handle_.done(); }
    // Resumes one step; rethrows what the body threw.
    void Resume();
    // Rethrows what the body threw, if anything; safe on a finished routine.
    void RethrowError();
    Wait wait() const { return handle_.promise().wait; }
    float waitSeconds() const { return handle_.promise().seconds; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// co_await WaitSeconds{0.5f}: resumes on the first frame at least that much game time later.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::Frame; }
    void await_resume() const noexcept {}
};

// Runs the routines of one scene after the Update pass. Routines never resume
// in the frame they suspended in.
class RoutineScheduler {
public:
    // Room for a crowd's routines from the start: every hit starts one.
    RoutineScheduler() { entries_.reserve(kStartRoom); }
    void Start(Component& owner, Routine routine, double now, std::int64_t frame);
    void Tick(double now, std::int64_t frame);
    // Marks the owner's routines dead; their frames go at the next Sweep.
    void StopAll(const Component& owner);
    // Destroys dead frames; never called while a routine runs.
    void Sweep();
    std::size_t Count() const;

private:
    struct Entry {
        const Component* owner;
        Routine routine;
        double wakeTime;
        std::int64_t suspendFrame;
        bool alive;
    };
    void Schedule(Entry& entry, double now, std::int64_t frame);

    static constexpr std::size_t kStartRoom = 512;
    std::vector<Entry> entries_;
    bool ticking_ = false;
};

}  // namespace gw
