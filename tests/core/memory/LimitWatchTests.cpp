#include "core/memory/LimitNotices.h"
#include "core/memory/LimitWatch.h"
#include "platform/base/Collections.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct LimitWatchTest : testing::Test {
    /// The instances that are due.
    std::vector<std::string> check(Seconds now) {
        return mapped(watch.check(limits, targets, now), [](const auto& due) { return due.target.instance; });
    }
    bool remindsAt(Seconds now) {
        check(now);
        return !watch.stillOver(limits, targets, now).empty();
    }

    LimitWatch watch;
    std::vector<MemoryLimit> limits{{"k", "Tool", 100, MemoryLimit::Action::stop}};
    std::vector<LimitWatch::Target> targets{{"k", "a", 101}};
};

} // namespace

TEST_F(LimitWatchTest, ActsOnlyAfterThirtySecondsOverWithoutABreak) {
    check(0);
    targets[0].footprint = 100;
    EXPECT_THAT(check(50), IsEmpty());
    targets[0].footprint = 101;
    EXPECT_THAT(check(100), IsEmpty());
    EXPECT_THAT(check(129.9), IsEmpty());
    EXPECT_THAT(watch.over(), IsEmpty());
    EXPECT_THAT(check(130), ElementsAre("a"));
    EXPECT_THAT(watch.over(), ElementsAre("k"));
}

TEST_F(LimitWatchTest, TakesOneInstanceAtATimeWithAPauseBetween) {
    targets.push_back({"k", "b", 200});
    check(0);
    EXPECT_THAT(check(30), ElementsAre("a"));
    watch.mayAskToQuit("a", 30, LimitWatch::Request::stop);
    EXPECT_THAT(check(190), IsEmpty());
    watch.finished("k", 200);
    EXPECT_THAT(check(499), IsEmpty());
    EXPECT_THAT(check(500), ElementsAre("b"));

    watch.finished("k", 500);
    limits[0].action = MemoryLimit::Action::warn;
    EXPECT_THAT(check(800), ElementsAre("a")) << "an ask doesn't keep a limit from telling";
}

TEST_F(LimitWatchTest, RemindsEveryHalfHourWhileAnAskedProgramStaysOver) {
    check(900);
    check(1000);
    EXPECT_TRUE(watch.mayAskToQuit("a", 1000, LimitWatch::Request::quit));
    EXPECT_FALSE(watch.mayAskToQuit("a", 1005, LimitWatch::Request::stop));
    watch.finished("k", 1010);
    EXPECT_FALSE(remindsAt(2809));
    EXPECT_TRUE(remindsAt(2810));
    EXPECT_FALSE(remindsAt(4609));
    EXPECT_THAT(watch.stillOver(limits, targets, 4610),
                ElementsAre(LimitWatch::Reminder{limits[0], targets[0], 1000, LimitWatch::Request::quit}));

    watch.keepAskedToQuit({"b"});
    EXPECT_FALSE(watch.wasAskedToQuit("a"));
}

TEST_F(LimitWatchTest, AChangedLimitSettlesAgainAndLeavesOthersAlone) {
    limits.push_back({"k|x", "Other", 100});
    targets.push_back({"k|x", "b", 101});
    check(0);
    watch.startAfresh("k");
    EXPECT_THAT(check(30), ElementsAre("b"));
    EXPECT_THAT(check(60), ElementsAre("a"));

    watch.forget("k");
    EXPECT_FALSE(watch.isActing("k"));
    EXPECT_THAT(watch.over(), ElementsAre("k|x"));
}

TEST(LimitNotices, OneOfEachKindPerHalfHourCountedFromDelivery) {
    using enum LimitNotices::Kind;
    LimitNotices notices;
    EXPECT_TRUE(notices.shouldTell("k", over, 0));
    EXPECT_FALSE(notices.shouldTell("k", over, 5000));
    notices.notDelivered("k", over);
    EXPECT_TRUE(notices.shouldTell("k", over, 1));
    notices.delivered("k", over, 100);
    EXPECT_FALSE(notices.shouldTell("k", over, 1899));
    EXPECT_TRUE(notices.shouldTell("k", failed, 1899));
    EXPECT_TRUE(notices.shouldTell("k", over, 1900));

    notices.delivered("k", over, 1900);
    notices.forget("k");
    EXPECT_TRUE(notices.shouldTell("k", over, 1901));
}
