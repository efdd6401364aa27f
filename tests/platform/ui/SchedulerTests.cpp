#include "platform/ui/qt/QtScheduler.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

namespace {

struct QtBackground : testing::Test {
    void TearDown() override {
        EXPECT_TRUE(eventually([&] { return scheduler.isIdle(); }));
    }

    /// Runs the job in the background and waits for it to end.
    std::thread::id runAlone(const std::function<void()>& job = [] {}) {
        std::mutex mutex;
        std::optional<std::thread::id> ranOn;
        scheduler.background([&] {
            job();
            const std::lock_guard lock(mutex);
            ranOn = std::this_thread::get_id();
        });
        EXPECT_TRUE(eventually([&] {
            const std::lock_guard lock(mutex);
            return ranOn.has_value() && scheduler.isIdle();
        }));
        return ranOn.value_or(std::thread::id());
    }

    ui::QtScheduler& scheduler = static_cast<ui::QtScheduler&>(testApplication().scheduler());
};

TEST_F(QtBackground, AJobAfterAnotherRunsOnTheThreadThatWaitsAndKeepsWhatItRemembers) {
    thread_local int remembered = 0;
    const std::thread::id first = runAlone([] { remembered = 7; });
    int found = 0;
    EXPECT_EQ(runAlone([&] { found = remembered; }), first);
    EXPECT_EQ(found, 7);
    EXPECT_NE(first, std::this_thread::get_id());
}

TEST_F(QtBackground, AJobThatWaitsHoldsUpNoOther) {
    runAlone(); // So that a thread waits for work.
    std::latch bothRun(2);
    std::atomic<int> ended = 0;
    for (int job = 0; job < 2; ++job)
        scheduler.background([&] {
            bothRun.arrive_and_wait();
            ++ended;
        });
    EXPECT_TRUE(eventually([&] { return ended == 2; }));
}

} // namespace
