// The job thread: a job runs beside the caller, Wait returns once it is done and passes on what it threw.
#include "background_job.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace gw {
namespace {

TEST(BackgroundJob, RunsEachJobOnItsOwnThreadAndWaitReturnsOnceItIsDone) {
    BackgroundJob job;
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> isReleased = false;
        bool sawRelease = false;
        std::thread::id ranOn;
        int result = 0;
        job.Start([&] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!isReleased && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
            sawRelease = isReleased;
            ranOn = std::this_thread::get_id();
            result = round + 1;
        });
        // Start returned while the job still waited: it runs beside this thread.
        isReleased = true;
        job.Wait();
        EXPECT_TRUE(sawRelease);
        EXPECT_EQ(result, round + 1);
        EXPECT_NE(ranOn, std::this_thread::get_id());
    }
}

TEST(BackgroundJob, WaitPassesOnWhatTheJobThrewAndTheNextJobStillRuns) {
    BackgroundJob job;
    job.Start([] { throw std::runtime_error("broken step"); });
    EXPECT_THROW(job.Wait(), std::runtime_error);
    bool ran = false;
    job.Start([&ran] { ran = true; });
    job.Wait();
    EXPECT_TRUE(ran);
}

TEST(BackgroundJob, EndingWaitsForTheJobUnderWay) {
    std::atomic<bool> finished = false;
    {
        BackgroundJob job;
        job.Start([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
    }
    EXPECT_TRUE(finished);
}

// The steps call SDL (sound, haptics), which keeps an error text per thread.
// Under the sanitizer build, the leak check at exit fails this test if that
// outlives the job's thread.
TEST(BackgroundJob, ItsThreadLeavesNothingOfSdlBehind) {
    std::string seen;
    {
        BackgroundJob job;
        job.Start([&seen] {
            SDL_SetError("set on the job's thread");
            seen = SDL_GetError();
        });
        job.Wait();
    }
    EXPECT_EQ(seen, "set on the job's thread");
}

}  // namespace
}  // namespace gw
