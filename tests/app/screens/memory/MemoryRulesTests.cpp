#include "app/screens/memory/LimitTarget.h"
#include "app/screens/memory/MemoryChartData.h"
#include "app/screens/memory/MemoryConfirmation.h"
#include "app/screens/memory/MemoryLists.h"
#include "tests/app/screens/memory/MemoryScreenFixture.h"

using namespace testing;
using Kind = BackgroundEntry::Kind;
using LimitAction = MemoryLimit::Action;
using Scope = BackgroundItem::Scope;
using MemoryTexts = MemoryScreenFixture;
using MemoryChartPoints = MemoryScreenFixture;

namespace {

BackgroundEntry entryOf(std::uint64_t footprint, Kind kind, std::vector<BackgroundEntry::Reason> reasons = {}) {
    return {programOf(madeUpProcess(20, "/opt/worker", footprint)), kind, {}, {}, std::move(reasons)};
}

} // namespace

TEST(HomebrewStopCommand, ExistsOnlyForAPlainNameOfTheUsersOwn) {
    EXPECT_EQ(stopCommand({.label = "homebrew.mxcl.my-db@16.1"}), "brew services stop my-db@16.1");
    EXPECT_FALSE(stopCommand({.label = "homebrew.mxcl.db", .scope = Scope::globalAgent}));
    for (const char* label : {"homebrew.mxcl.", "homebrew.mxcl.--all", "homebrew.mxcl.a b", "homebrew.mxcl.a/b",
                              "homebrew.mxcl.a;b", "homebrew.mxcl.a\n", "Homebrew.mxcl.db", "db"})
        EXPECT_FALSE(stopCommand({.label = label})) << label;
}

TEST_F(MemoryTexts, ConfirmationsFitTheirSubject) {
    using namespace MemoryAction;
    open();
    const BackgroundItem gone{"a", "/a", "/gone", BackgroundItem::ProgramState::missing};
    const std::pair<MemoryConfirmation, const char*> cases[] = {
        {Stop{entryOf(gibibyte, Kind::tool)}, "so it can finish what it's doing. It frees about 1 GB."},
        {Stop{entryOf(0, Kind::service)}, "It stays set up in Homebrew"},
        {Stop{entryOf(0, Kind::menuBarApp)}, "Asks its processes to quit."},
        {StopAll{{entryOf(gibibyte, Kind::agent), entryOf(0, Kind::agent, {BackgroundEntry::Updater()})}},
         "worker (1 GB)\nworker (0 MB) — "},
        {TurnOff{entryOf(0, Kind::agent, {BackgroundEntry::Updater()})}, "automatically. While it's off, its app"},
        {RestartJobs{entryOf(0, Kind::service)}, "piled up. Connections to it drop, and anything it's doing"},
        {TurnOffItem{{.label = "org.x.updater", .scope = Scope::daemon}}, "your password. Its app won't update"},
        {RemoveItems{{gone, {.label = "b"}}}, "This belongs to an app that's still installed"},
    };
    for (const auto& [confirmation, words] : cases)
        EXPECT_THAT(MemoryConfirmationText::message(confirmation, monitor(), false), HasSubstr(words));
}

TEST(LimitProposal, LeavesAQuarterToSpare) {
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, 256 * mebibyte},         {214'748'364, 256 * mebibyte},  {214'748'365, 512 * mebibyte},
        {858'993'460, 2 * gibibyte}, {20 * gibibyte, 16 * gibibyte},
    };
    for (const auto& [current, bytes] : cases)
        EXPECT_EQ(LimitTarget{.current = current}.proposal({}).bytes, bytes) << current;
    EXPECT_EQ(LimitTarget().proposal({}).bytes, gibibyte);
}

TEST(LimitProposal, NeverHasAnActionThatTheProgramDoesNotAllow) {
    const MemoryLimit restarting{.bytes = 123, .action = LimitAction::restart};
    const std::tuple<LimitTarget, std::optional<MemoryLimit>, LimitAction, int> cases[] = {
        {{.current = 1, .isApp = true, .canRestart = true}, {}, LimitAction::warn, 3},
        {{.current = 1, .canRestart = true}, {}, LimitAction::restart, 3},
        {{.current = 1}, {}, LimitAction::stop, 2},
        {{.current = 1, .onlyTells = "Vague"}, {}, LimitAction::warn, 1},
        {{.canRestart = true}, restarting, LimitAction::restart, 3},
        {{}, restarting, LimitAction::warn, 2},
    };
    for (const auto& [target, stored, action, choices] : cases) {
        EXPECT_EQ(target.proposal(stored).action, action);
        EXPECT_THAT(target.actions(), SizeIs(choices));
    }
}

TEST(LimitCommand, AbbreviatesTheHomeOnlyWhereAPathBegins) {
    EXPECT_EQ(abbreviatingHome("/home/u/bin/x --in=/home/u/a '/home/u/b c' /mnt/copy/home/u/d /home/user/e", "/home/u"),
              "~/bin/x --in=~/a '~/b c' /mnt/copy/home/u/d /home/user/e");
    EXPECT_EQ(abbreviatingHome("get http://host/", "/"), "get http://host/");
}

TEST(MemoryLists, SmallProgramsCountOnlyWhenUnneeded) {
    const auto listing = BackgroundListing::of({entryOf(5'000'000, Kind::tool, {BackgroundEntry::Updater()}),
                                                entryOf(10'000'000, Kind::agent), entryOf(9'999'999, Kind::agent)});
    EXPECT_EQ(totalFootprint(listing.listed), 15'000'000U);
    EXPECT_EQ(listing.largest, 10'000'000);
    EXPECT_THAT(listing.unneededTitle(), StartsWith("1 is probably not needed — 4.8 MB"));
    EXPECT_THAT(BackgroundListing().subtitle(),
                EndsWith("— 0 MB together. Parts of your desktop session aren't listed."));
    EXPECT_THAT(shownApps({{.footprint = 20'000'000}, {.footprint = 19'999'999}}), SizeIs(1));
}

TEST(MemoryLists, GrowthShowsOnlyWhenLargeAndWatchedLongEnough) {
    EXPECT_EQ(growthText({.footprint = 200'000'000, .watchedFor = 120}), "+190.7 MB");
    EXPECT_EQ(growthText({.footprint = 199'999'999, .watchedFor = 120}), "");
    EXPECT_EQ(growthText({.footprint = gibibyte, .watchedFor = 119.9}), "");
    EXPECT_EQ(growthText({.baseline = gibibyte, .watchedFor = 120}), "");
}

TEST(MemoryLists, AnItemCountsItsChildrenUnlessTheyAreAnApps) {
    const auto consumers = MemoryConsumer::group(
        {madeUpProcess(20, "/opt/agent", 100), madeUpProcess(21, "/opt/child", 10, 20),
         madeUpProcess(30, "/Applications/A.app/Contents/MacOS/A", 500), madeUpProcess(31, "/Applications/A.app/h", 7)},
        {}, {}, 0);
    EXPECT_EQ(footprintOf({.pid = 20}, consumers), 110U);
    EXPECT_EQ(footprintOf({.pid = 30}, consumers), 500U);
    EXPECT_EQ(footprintOf({.pid = 20, .daemonMemory = 3}, consumers), 3U);
    EXPECT_FALSE(footprintOf({.pid = 99}, consumers));
    EXPECT_EQ(startupStatus({.scope = Scope::daemon, .pid = 1}, gibibyte), "Running · about 1 GB · system-wide");
}

TEST_F(MemoryChartPoints, HistoryIsThinnedAndBrokenWhereRecordingPaused) {
    open();
    const Date start = std::floor(scheduler.now() / 900) * 900 + 900;
    for (const Seconds offset : {0, 60, 900, 9000})
        monitor().history.record({.date = start + offset, .app = 2 * gibibyte, .pressure = MemoryPressure::warning},
                                 {});

    auto points = MemoryChartData::read(monitor(), MemoryRange::week, start + 9060).points;
    std::erase_if(points, [&](const MemoryChartPoint& point) { return point.date < start; });
    EXPECT_THAT(points,
                ElementsAre(FieldsAre(start + 450, 2, 2, 0, MemoryPressure::warning, _, 0),
                            FieldsAre(start + 1350, _, _, _, _, _, 0), FieldsAre(start + 9450, _, _, _, _, _, 1)));
}

TEST(MemoryChartScales, FollowTheData) {
    EXPECT_THAT(MemoryChartData().valueTicks(), ElementsAre(0));
    EXPECT_THAT(MemoryChartData{.total = 16}.valueTicks(), SizeIs(9));
    EXPECT_THAT(MemoryChartData{.total = 16.5}.valueTicks(), ElementsAre(0, 5, 10, 15));
    EXPECT_THAT((MemoryChartData{.total = 8, .points = {{.swap = 40.1}}}.valueTicks()), ElementsAre(0, 10, 20, 30, 40));
    EXPECT_THAT(MemoryChartData{.points = {{.peak = 1e10}}}.valueTicks(), SizeIs(Le(101)));

    const Date now = 1'800'000'000;
    for (const auto& [age, span] : {std::pair(30, 60), {2400, 2400}, {5000, 3600}})
        EXPECT_EQ((MemoryChartData{.now = now, .points = {{.date = now - age}}}.start()), now - span);
    for (const MemoryRangeInfo& info : memoryRanges)
        EXPECT_THAT((MemoryChartData{info.range, now}.timeTicks()), SizeIs(AllOf(Ge(6), Le(8)))) << info.title;
}

TEST(MemoryChartReadout, NamesTheNearestPointAndOnlyANotablePeak) {
    const MemoryChartData data{
        .points = {{.date = 10, .used = 10, .peak = 10.05}, {.date = 20, .used = 10, .peak = 10.06}},
        .summary = {{.underPressure = 0.125}}};
    EXPECT_EQ(data.nearest(15)->valuesText(), "10.0 GB used · swap 0.0 GB");
    EXPECT_EQ(data.nearest(16)->valuesText(), "10.0 GB used (peak 10.1) · swap 0.0 GB");
    EXPECT_THAT(data.summaryLine(), HasSubstr("under pressure 13% of the time"));
}
