#include "platform/base/Task.h"
#include "tests/support/ManualScheduler.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

struct Tasks : testing::Test {
    Task<int> square(int number) {
        auto result = inBackground(scheduler, [number] { return number * number; });
        co_return co_await result;
    }

    Task<> countSquares(std::stop_token stop) {
        for (int number = 1; co_await sleep(scheduler, 60, stop); ++number) {
            const int result = co_await square(number);
            seen.push_back(result);
        }
        seen.push_back(-1);
    }

    Task<> record(Completion<int> completion) {
        const int result = co_await completion;
        seen.push_back(result);
    }

    ManualScheduler scheduler;
    std::vector<int> seen;
    std::optional<TaskScope> scope{std::in_place};
};

} // namespace

TEST_F(Tasks, WaitOnTheClockUntilStopped) {
    std::stop_source source;
    scope->spawn(countSquares(source.get_token()));
    scheduler.advance(180);
    source.request_stop();
    scheduler.settle();
    EXPECT_THAT(seen, ElementsAre(1, 4, 9, -1));
    EXPECT_TRUE(scope->isIdle());
}

TEST_F(Tasks, EndWithTheirScopeWhereverTheyWait) {
    scheduler.holdBackground();
    scope->spawn(countSquares({}));
    scheduler.advance(60);
    scope->spawn(countSquares({}));
    scope.reset();
    scheduler.releaseBackground();
    scheduler.advance(600);
    EXPECT_THAT(seen, ElementsAre());
}

TEST_F(Tasks, TakeTheFirstCompletionEarlyOrLate) {
    const Completion<int> early;
    const Completion<int> late;
    early.complete(1);
    early.complete(2);
    scope->spawn(record(early));
    scope->spawn(record(late));
    late.complete(3);
    late.complete(4);
    EXPECT_THAT(seen, ElementsAre(1, 3));
}
