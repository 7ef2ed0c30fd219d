// One job at a time on a thread of its own: the window steps the game there while it draws.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace gw {

// Start hands a job over and returns at once; Wait returns once it has run,
// throwing what it threw. Where threads are not available (the browser
// build) Start runs the job itself.
class BackgroundJob {
public:
    BackgroundJob();
    ~BackgroundJob();  // waits for a job under way, then ends the thread
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // At most one job at a time: Wait before the next Start.
    void Start(std::function<void()> job);
    void Wait();

private:
    std::exception_ptr failure_;
#ifndef __EMSCRIPTEN__
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool isBusy_ = false;  // handed over, not yet done
    bool isStopping_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
#endif
};

}  // namespace gw
