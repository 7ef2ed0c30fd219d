// The job thread's hand-over: one mutex, one condition for both ways.
#include "background_job.h"

#include <utility>

#include "platform/app/thread_state.h"

namespace gw {

#ifdef __EMSCRIPTEN__

BackgroundJob::BackgroundJob() = default;
BackgroundJob::~BackgroundJob() = default;

void BackgroundJob::Start(std::function<void()> job) {
    try {
        job();
    } catch (...) {
        // Kept for Wait to throw, so a failing job surfaces at the same call as in the threaded
        // build.
        failure_ = std::current_exception();
    }
}

#else

BackgroundJob::BackgroundJob() : thread_([this] { Run(); }) {}

BackgroundJob::~BackgroundJob() {
    {
        std::unique_lock lock(mutex_);
        // Waiting for idle first lets a job already handed over run to its end before the stop
        // flag is set.
        changed_.wait(lock, [this] { return !isBusy_; });
        isStopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundJob::Start(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !isBusy_; });
        job_ = std::move(job);
        isBusy_ = true;
    }
    changed_.notify_all();
}

void BackgroundJob::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return isBusy_ || isStopping_; });
        if (isBusy_) {
            // The closure dies at the end of this block with the mutex held again, so what it
            // captured is gone before Wait can return.
            std::function<void()> job = std::exchange(job_, nullptr);
            lock.unlock();
            std::exception_ptr failure;
            try {
                job();
            } catch (...) {
                // An exception leaving the thread's function would end the process through
                // std::terminate.
                failure = std::current_exception();
            }
            lock.lock();
            // Stored before isBusy_ clears, under the same lock, so a caller that sees the job
            // done also sees its outcome; success stores null.
            failure_ = failure;
            isBusy_ = false;
            changed_.notify_all();
        } else {
            // A job may have called SDL, which keeps state per thread.
            lock.unlock();
            ReleaseThreadState();
            return;
        }
    }
}

#endif

void BackgroundJob::Wait() {
#ifndef __EMSCRIPTEN__
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !isBusy_; });
#endif
    // The exchange empties failure_ before throwing, so one failure is thrown once and a second
    // Wait returns normally.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace gw
