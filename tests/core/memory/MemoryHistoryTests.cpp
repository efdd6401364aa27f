#include "core/memory/MemoryHistory.h"
#include "platform/base/Collections.h"
#include "platform/system/Files.h"
#include "tests/support/MadeUpPrograms.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

#include <future>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::SizeIs;
using Point = MemoryHistoryPoint;

namespace {

/// On the hour.
constexpr Date start = 1'800'000'000;

Point minute(int index, std::uint64_t used = 0) {
    return {.date = start + index * 60, .span = 60, .used = used};
}

struct History : testing::Test {
    MemoryHistory open(bool inBackground = false, MemoryHistory::Loader loader = MemoryHistory::load) {
        return MemoryHistory(
            path, inBackground, [this] { return tick; }, std::move(loader));
    }
    MemoryHistory::Points saved() const { return MemoryHistory::decode(TemporaryHome::read(path).value()).value(); }

    const std::string path = TemporaryHome::path("data/MemoryHistory.json");
    Seconds tick = 0;
};

} // namespace

TEST_F(History, FoldsTheSamplesOfAMinuteIntoOnePoint) {
    MemoryHistory history;
    history.record({.date = start, .app = 5, .swapUsed = 7, .pressure = MemoryPressure::warning}, {{"a", 1}});
    history.record({.date = start + 20, .app = 9}, {{"b", 2}});
    history.record({.date = start + 40, .app = 4, .wired = 5}, {{"c", 3}});
    const Point expected{start, 60, 60, 7, 9, 7, 2, 20, {{"c", 3}}};
    EXPECT_THAT(history.points(), IsEmpty());
    EXPECT_THAT(history.points(start + 59), ElementsAre(expected));
    EXPECT_THAT(history.points(start + 60), IsEmpty());

    history.record({.date = start + 60}, {});
    EXPECT_THAT(history.points(), ElementsAre(expected));
}

TEST_F(History, NinetyDaysCompactToMinutesForTwoDaysAndQuarterHoursBefore) {
    MemoryHistory history(std::nullopt, false, [] { return 0; });
    const Date end = start + 92 * Dates::day;
    for (Date date = start; date <= end; date += 60)
        history.record({.date = date, .app = 100}, {});
    history.compact(end);

    const auto points = history.points();
    ASSERT_THAT(points, SizeIs(88 * 96 + 2 * 1440));
    EXPECT_EQ(points.front(), (Point{.date = end - 90 * Dates::day, .span = 900, .used = 100, .peak = 100}));
    EXPECT_EQ(points[88 * 96 - 1].span, 900);
    EXPECT_EQ(points[88 * 96].span, 60);
    history.compact(end);
    EXPECT_EQ(history.points(), points);
    EXPECT_EQ(MemoryHistory::decode(MemoryHistory::encode(points)), points);
}

TEST_F(History, SavesEveryQuarterHourAndAClockThatJumpsAheadErasesNothing) {
    {
        MemoryHistory history = open();
        history.record({.date = start}, {});
        tick = 899;
        history.record({.date = start + 899}, {});
        EXPECT_FALSE(TemporaryHome::exists(path));
        tick = 900;
        history.record({.date = start + 400 * Dates::day}, {});
    }
    EXPECT_THAT(mapped(saved(), &Point::date), ElementsAre(start, start + 840, start + 400 * Dates::day));
}

TEST_F(History, WhatIsRecordedDuringTheLoadJoinsWhatWasStored) {
    TemporaryHome::write(path, MemoryHistory::encode({minute(0, 10), minute(-5, 1)}));
    std::promise<void> mayLoad;
    MemoryHistory history = open(true, [&](const std::string& file) {
        mayLoad.get_future().wait();
        return MemoryHistory::load(file);
    });
    history.record({.date = start, .app = 20}, {});
    history.record({.date = start + 60, .app = 30}, {});
    mayLoad.set_value();
    history.save();
    EXPECT_THAT(mapped(saved(), &Point::used), ElementsAre(1, 15, 30));
    EXPECT_EQ(saved()[1].recorded, 60);
}

TEST_F(History, FillsInWhatAnOlderFileLeavesOut) {
    const auto read = [](const std::string& extra) {
        return MemoryHistory::decode(R"([{"d":0.5,"n":900,"u":1,"p":2,"s":3,"r":4,"t":[])" + extra + "}]")->at(0);
    };
    EXPECT_EQ(read(""), (Point{0.5, 900, 900, 1, 2, 3, 4, 900}));
    EXPECT_EQ(read(R"(,"c":600,"w":1000)").pressured, 600);
    EXPECT_EQ(read(R"(,"w":-5,"x":1)").pressured, 0);
}

TEST_F(History, ADamagedFileIsSetAsideAndNeverWrittenOver) {
    const std::string rest = R"("d":0,"u":1,"p":2,"s":3,"r":1,"t":[]}])";
    const std::string damaged[] = {"[{", "{}", R"([{"n":-60,)" + rest, R"([{"n":60,"c":-1,)" + rest,
                                   R"([{"n":60,"w":"x",)" + rest};
    for (const std::string& text : damaged) {
        TemporaryHome::write(path, text);
        open().save();
        EXPECT_THAT(saved(), IsEmpty());
    }
    std::vector<std::string> kept;
    const auto names = Files::names(TemporaryHome::path("data")).value();
    for (const std::string& name : names) {
        if (name == "MemoryHistory.json") continue;
        EXPECT_THAT(name, MatchesRegex(R"(MemoryHistory\.unreadable-[0-9]{8}-[0-9]{6}(-[2-5])?\.json)"));
        kept.push_back(*TemporaryHome::read("data/" + name));
    }
    EXPECT_THAT(kept, testing::UnorderedElementsAreArray(damaged));
}

TEST_F(History, WhatNinetyDaysCantHoldIsSetAsideWithinAFewTimesItsSize) {
    // Ninety days of points, their programs named at length.
    const std::vector<Point::Top> top(3, {std::string(200, 'p'), 1});
    MemoryHistory::Points points;
    for (int index = 0; index < 11'328; ++index)
        points.push_back({.date = start + index * 60.0, .span = 60, .recorded = 60, .used = 1, .top = top});
    const std::string full = MemoryHistory::encode(points);
    TemporaryHome::write(path, full);
    if (measuresOwnMemory) {
        EXPECT_LE(peakGrowthOf([&] { (void)MemoryHistory::load(path); }), 4 * std::ssize(full));
    }
    EXPECT_THAT(MemoryHistory::load(path).points, SizeIs(points.size()));

    // As many bytes of nothing but numbers, and a file larger than any such history.
    std::string zeros = "[0";
    while (zeros.size() < full.size())
        zeros += ",0";
    const std::string texts[] = {zeros + "]", std::string(65 << 20, ' ')};
    for (const std::string& text : texts) {
        TemporaryHome::write(path, text);
        if (measuresOwnMemory) {
            EXPECT_LE(peakGrowthOf([&] { (void)MemoryHistory::load(path); }), 4 * std::ssize(full));
        }
        TemporaryHome::write(path, text);
        const MemoryHistory::Loaded loaded = MemoryHistory::load(path);
        EXPECT_TRUE(loaded.writable && loaded.points.empty());
        EXPECT_FALSE(Files::status(path)) << text.size();
    }
}

TEST_F(History, AFileThatCannotBeReadIsLeftAsItIs) {
    TemporaryHome::makeLink(path, path);
    open().save();
    EXPECT_TRUE(Files::status(path)->isLink());
}

TEST_F(History, SummarisesThinsAndSplits) {
    const MemoryHistory::Points unequal{{.span = 60, .used = 4000, .swap = 3, .pressured = 30},
                                        {.span = 900, .used = 8000, .peak = 9000}};
    EXPECT_EQ(MemoryHistory::summary(unequal), (MemoryHistorySummary{7750, 9000, 3, 0.03125, 960}));
    EXPECT_EQ(MemoryHistory::summary({}), std::nullopt);
    EXPECT_EQ(MemoryHistory::summary(std::array{minute(0, UINT64_MAX)})->average, UINT64_MAX);

    const MemoryHistory::Points points{minute(0, 2), minute(1, 4), minute(5), minute(10)};
    const auto thinned = MemoryHistory::downsample(points, 120);
    ASSERT_THAT(thinned, SizeIs(3));
    EXPECT_EQ(thinned[0], (Point{.date = start, .span = 120, .used = 3}));
    EXPECT_EQ(thinned[1], (Point{.date = start + 240, .span = 120, .recorded = 60}));
    EXPECT_THAT(MemoryHistory::segments(points), ElementsAre(SizeIs(3), SizeIs(1)));
}

TEST_F(History, TheSampleHasOneRunPerDay) {
    MemoryHistory history;
    history.record({.date = start}, {});
    history.fillWithSample(start, 16 * gibibyte);
    const auto days = MemoryHistory::segments(history.points(0));
    ASSERT_GE(days.size(), 30u);
    ASSERT_THAT(days[1], SizeIs(60));
    EXPECT_EQ(Dates::localText(days[1].front().date, "%H:%M"), "08:00");
    EXPECT_EQ(days[1].front().top.at(0), (Point::Top{"Google Chrome", 12 * gibibyte}));
    EXPECT_EQ(MemoryHistory::summary(history.points())->underPressure, 1);
    EXPECT_NEAR(static_cast<double>(days[1][30].used) / gibibyte, 15.52, 0.001);
    EXPECT_LT(days.back().back().date, start - Dates::hour);
}
