// The routine scheduler.
#include "platform/flow/routine.h"

#include <algorithm>

namespace gw {

namespace {
// Guards float sums of frame steps that land a hair short of a wake time.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void Routine::Resume() {
    handle_.resume();
    RethrowError();
}

void Routine::RethrowError() {
    if (!handle_) return;
    if (auto error = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(error);
}

void RoutineScheduler::Schedule(Entry& entry, double now, std::int64_t frame) {
    entry.suspendFrame = frame;
    entry.wakeTime = entry.routine.wait() == Routine::Wait::Seconds
                         ? now + static_cast<double>(entry.routine.waitSeconds())
                         : now;
}

void RoutineScheduler::Start(Component& owner, Routine routine, double now, std::int64_t frame) {
    if (routine.Done()) {
        // Ended in its first step. Resuming a finished coroutine is undefined, so
        // only surface what the first step threw.
        routine.RethrowError();
        return;
    }
    entries_.push_back({&owner, std::move(routine), 0.0, frame, true});
    Schedule(entries_.back(), now, frame);
}

void RoutineScheduler::Tick(double now, std::int64_t frame) {
    ticking_ = true;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* entry = &entries_[i];
        if (!entry->alive || entry->suspendFrame >= frame) continue;
        if (entry->routine.wait() == Routine::Wait::Seconds && now + kTimeSlack < entry->wakeTime) continue;
        {
            // Resume through a local: the body may start routines and grow entries_.
            Routine running = std::move(entry->routine);
            try {
                running.Resume();
            } catch (...) {
                entries_[i].routine = std::move(running);
                entries_[i].alive = false;
                ticking_ = false;
                throw;
            }
            entry = &entries_[i];
            entry->routine = std::move(running);
        }
        if (entry->routine.Done()) {
            entry->alive = false;
        } else {
            Schedule(*entry, now, frame);
        }
    }
    ticking_ = false;
    Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& entry : entries_) {
        if (entry.owner == &owner) entry.alive = false;
    }
}

void RoutineScheduler::Sweep() {
    if (ticking_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.alive; }),
                   entries_.end());
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

}  // namespace gw
