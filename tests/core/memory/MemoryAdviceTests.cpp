#include "core/memory/BackgroundEntry.h"
#include "core/memory/MemoryAdvice.h"
#include "core/processes/BackgroundItems.h"
#include "core/processes/MemoryStats.h"
#include "platform/base/Collections.h"
#include "tests/support/MadeUpPrograms.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

struct Advice : testing::Test {
    std::vector<MemoryAdvice> all() const {
        return MemoryAdvisor::advice(snapshot, bootDate, consumers, items, background, now);
    }
    std::vector<std::string> ids() const { return mapped(all(), &MemoryAdvice::id); }

    void add(const std::string& name, std::uint64_t footprint) {
        consumers.push_back({.id = name, .name = name, .footprint = footprint, .baseline = footprint});
    }
    void addBackground(const std::string& name, BackgroundEntry::Reason reason) {
        background.push_back(
            {{.id = name, .name = name, .footprint = gibibyte / 4}, BackgroundEntry::Kind::tool, {}, {}, {reason}});
    }

    const Date now = 1'800'000'000;
    MemorySnapshot snapshot{.total = 16'000'000'000};
    std::optional<Date> bootDate;
    std::vector<MemoryConsumer> consumers;
    std::vector<BackgroundItem> items;
    std::vector<BackgroundEntry> background;
};

} // namespace

TEST_F(Advice, RestartNeedsThreeDaysAndHeavySwap) {
    struct Case {
        Seconds uptime;
        std::uint64_t total, swap;
        const char* id;
    };
    const Case cases[] = {{259'200, 16'000'000'000, 2'000'000'000, "restart"},
                          {259'199, 16'000'000'000, 9'000'000'000, "healthy"},
                          {259'200, 16'000'000'000, 1'999'999'999, "healthy"},
                          {259'200, 32'000'000'000, 3'199'999'999, "healthy"},
                          {259'200, 32'000'000'000, 3'200'000'000, "restart"}};
    for (const auto& [uptime, total, swap, id] : cases) {
        snapshot = {.total = total, .swapUsed = swap};
        bootDate = now - uptime;
        EXPECT_THAT(ids(), ElementsAre(id)) << uptime << " " << total << " " << swap;
    }
    bootDate.reset();
    EXPECT_THAT(ids(), ElementsAre("healthy"));
}

TEST_F(Advice, PressureNamesTheThreeLargestHeavyPrograms) {
    add("Archive Utility", 4 * gibibyte);
    add("Builder", 1'500'000'000);
    add("Firefox", 1'499'999'999);
    EXPECT_THAT(ids(), ElementsAre("healthy"));

    snapshot.pressure = MemoryPressure::warning;
    EXPECT_EQ(all().at(0).detail, "Most memory is used by Archive Utility (4 GB), Builder (1.4 GB). Quit what you're "
                                  "not using, or restart an app that has been open for a long time.");
    ++consumers.back().footprint;
    add("Fourth", 1'500'000'000);
    EXPECT_THAT(all().at(0).consumerIDs, ElementsAre("Archive Utility", "Builder", "Firefox"));
    EXPECT_THAT(all().at(0).detail, HasSubstr("not using — for browsers"));
}

TEST_F(Advice, PressureIsNeverCalledHealthy) {
    snapshot.pressure = MemoryPressure::critical;
    EXPECT_THAT(all().at(0).detail, Not(HasSubstr("used by")));
    for (const char* name : {"a", "b", "c", "d"})
        add(name, 1000);
    EXPECT_THAT(ids(), ElementsAre("heavy"));
    EXPECT_THAT(all().at(0).consumerIDs, ElementsAre("a", "b", "c"));
}

TEST_F(Advice, GrowthMustBeLongLargeAndSteep) {
    consumers = {{.id = "brief", .footprint = 900'000'000, .watchedFor = 599},
                 {.id = "small", .footprint = 499'999'999, .watchedFor = 600},
                 {.id = "flat", .footprint = 1'800'000'000, .baseline = 1'300'000'000, .watchedFor = 600},
                 {.id = "shrunk", .footprint = 1, .baseline = 900'000'000, .watchedFor = 600},
                 {.id = "leak", .footprint = 2 * gibibyte, .baseline = gibibyte, .watchedFor = 659}};
    EXPECT_THAT(ids(), ElementsAre("growing:leak"));
    EXPECT_THAT(all().at(0).detail, HasSubstr("from 1 GB to 2 GB in 10 minutes"));
}

TEST_F(Advice, UnneededProgramsAndLeftoversComeAfterWhatIsUrgent) {
    items = {{.plistPath = "/a.plist", .program = "/gone", .programState = BackgroundItem::ProgramState::missing}, {}};
    addBackground("Big", BackgroundEntry::Heavy{});
    addBackground("Mail", BackgroundEntry::AppNotOpen{"Mail"});
    addBackground("old", BackgroundEntry::Idle{4});
    addBackground("up", BackgroundEntry::Updater{});
    EXPECT_EQ(all().at(0).severity, MemoryAdvice::Severity::info);

    addBackground("up2", BackgroundEntry::Updater{});
    snapshot.pressure = MemoryPressure::warning;
    bootDate = now - 4 * Dates::day;
    ASSERT_THAT(ids(), ElementsAre("restart", "background", "leftovers"));
    EXPECT_EQ(all()[0].severity, MemoryAdvice::Severity::serious);
    EXPECT_EQ(all()[1].severity, MemoryAdvice::Severity::warning);
    EXPECT_THAT(all()[1].detail, HasSubstr("use 1 GB: Mail (256 MB, Mail isn't open), old (256 MB, idle for 4 days), "
                                           "up (256 MB, only checks for updates), …. Stopping"));
    EXPECT_EQ(all()[1].consumerIDs.size(), 4u);
    EXPECT_THAT(all()[2].itemIDs, ElementsAre("/a.plist"));
}

TEST(StoredKinds, ReadBackOnlyFromTheirOwnNames) {
    for (const auto kind :
         {MemoryAdvice::Kind::healthy, MemoryAdvice::Kind::restartMac, MemoryAdvice::Kind::heavyApps,
          MemoryAdvice::Kind::growing, MemoryAdvice::Kind::unneededBackground, MemoryAdvice::Kind::leftoverItems})
        EXPECT_EQ(adviceKind(rawValue(kind)), kind);
    for (const auto kind :
         {BackgroundEntry::Kind::appWithoutWindows, BackgroundEntry::Kind::menuBarApp, BackgroundEntry::Kind::helpers,
          BackgroundEntry::Kind::agent, BackgroundEntry::Kind::service, BackgroundEntry::Kind::tool,
          BackgroundEntry::Kind::managedByMacOS})
        EXPECT_EQ(backgroundKind(rawValue(kind)), kind);
    EXPECT_EQ(rawValue(MemoryAdvice::Kind::unneededBackground), "unneededBackground");
    EXPECT_EQ(rawValue(BackgroundEntry::Kind::managedByMacOS), "managedByMacOS");
    for (const char* text : {"", "Healthy", "heavy", "restartMac ", "appwithoutwindows"}) {
        EXPECT_FALSE(adviceKind(text)) << text;
        EXPECT_FALSE(backgroundKind(text)) << text;
    }

    EXPECT_EQ(adviceSeverity(0), MemoryAdvice::Severity::good);
    EXPECT_EQ(adviceSeverity(3), MemoryAdvice::Severity::serious);
    EXPECT_FALSE(adviceSeverity(-1));
    EXPECT_FALSE(adviceSeverity(4));
}
