#include "app/screens/disk/LargeFilesView.h"
#include "app/screens/disk/OverviewFigures.h"
#include "app/screens/disk/OverviewView.h"
#include "platform/system/Privacy.h"
#include "tests/app/screens/disk/DiskScreenTest.h"

using namespace Overview;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace {

TEST(OverviewFigures, NestedAndRepeatedPathsCountOnce) {
    const std::pair<std::vector<SizedPath>, std::int64_t> cases[] = {
        {{}, 0},
        {{{"/a/b", 5}, {"/a", 10}}, 10},
        {{{"/a", 10}, {"/a/b/c", 3}}, 10},
        {{{"/a/b", 5}, {"/a/bc", 7}}, 12},
        {{{"/a", 10}, {"/a", 4}}, 10},
        {{{"/a/b", 5}, {"/a/b", 5}, {"/a", 10}}, 10},
    };
    for (const auto& [paths, total] : cases)
        EXPECT_EQ(unionBytes(paths), total);
}

TEST(OverviewFigures, TheBarAddsWhatIsHiddenAndUnscannedOnlyOnADisk) {
    const auto segments = [](const ScanResult& result) {
        return mapped(DiskUse::of(result).segments,
                      [](const BarSegment& part) { return std::pair(part.id, part.bytes); });
    };
    const auto tree = makeTree("/", {});
    tree->isDemo = true;
    ScanResult result{.tree = tree,
                      .volume = VolumeInfo{.mountPath = "/", .capacity = 1000, .available = 400},
                      .breakdown = {{{SpaceCategory::apps, 100}, {SpaceCategory::media, 300}}, 400}};
    EXPECT_THAT(segments(result), ElementsAre(Pair("media", 300), Pair("apps", 100)));
    EXPECT_FALSE(DiskUse::of(result).capacity);

    result.target.kind = ScanTarget::Kind::volume;
    EXPECT_THAT(segments(result), ElementsAre(Pair("media", 300), Pair("apps", 100), Pair("unscanned", 200)));

    result.layout = StartupDiskLayout{.capacity = 1000, .available = 400, .hiddenParts = {{"Swap", "", 150}}};
    EXPECT_THAT(segments(result),
                ElementsAre(Pair("media", 300), Pair("apps", 100), Pair("hidden", 150), Pair("unscanned", 50)));

    // Files that share their blocks add up to more than the disk has in use.
    result.layout = StartupDiskLayout{.capacity = 1000, .available = 700};
    EXPECT_THAT(segments(result), ElementsAre(Pair("media", 300), Pair("apps", 100)));
    EXPECT_THAT(DiskUse::of(result).unseen, IsEmpty());
}

using OverviewTest = DiskScreenTest;

TEST_F(OverviewTest, SavingsCountNothingTwiceAndLeaveOutWhatIsManual) {
    const Date now = Dates::now();
    const auto finding = [](const char* relative, Tier tier) {
        return Finding::make(
            {.id = relative, .paths = {TemporaryHome::path(relative)}, .tier = tier, .recommended = true});
    };
    const auto report = [](std::vector<Finding> findings) { return Report({{.sections = {{.findings = findings}}}}); };
    const ScanResult result{
        .tree = makeTree(TemporaryHome::path(), {{"p/build/old.iso", 200 * MB, now - 400 * Dates::day},
                                                 {"p/notes", 1 * MB, now},
                                                 {"old.mov", 300 * MB, now - 400 * Dates::day},
                                                 {"new.mov", 400 * MB, now},
                                                 {"vm/disk", 50 * MB, now}}),
        .developer = report({finding("p/build", Tier::safe), finding("vm", Tier::manual)}),
        .junk = report({finding("p", Tier::review)}),
    };
    EXPECT_EQ(Savings::of(result, now), (Savings{.recommended = 200 * MB,
                                                 .toReview = 301 * MB,
                                                 .developer = 200 * MB,
                                                 .junk = 201 * MB,
                                                 .largeFiles = 500 * MB}));
}

TEST_F(OverviewTest, LeadsToTheOtherScreens) {
    pretendScan({{"Films/old.mov", 300 * MB, 1'000'000}, {"Films/new.mov", 400 * MB, Dates::now()}});
    Driver driver = show(OverviewView);
    EXPECT_TRUE(driver.shows("700 MB in this folder · 3 items"));
    EXPECT_FALSE(driver.shows("Space the file manager doesn't show"));
    // A screen reader hears what each row leads to and how much it holds.
    EXPECT_EQ(driver.count("Large & Old Files, 300 MB"), 1);
    EXPECT_EQ(driver.count("Videos, 700 MB · 2 items"), 1);
    EXPECT_EQ(driver.count("new.mov, 400 MB"), 1);

    driver.click("Videos");
    EXPECT_EQ(model.screen(), Screen::videos);
    driver.click("new.mov");
    EXPECT_EQ(model.screen(), Screen::explore);
    EXPECT_EQ(model.exploreNode(), node("Films"));
    EXPECT_THAT(model.exploreSelection(), ElementsAre(node("Films/new.mov")));

    driver.click("Large & Old Files");
    EXPECT_EQ(model.screen(), Screen::largeFiles);
    Driver list = show([](AppModel* shown) { return LargeFilesView(shown); });
    EXPECT_TRUE(list.shows("1 item · 300 MB"));
    EXPECT_FALSE(model.largeFilesPreset());
}

TEST_F(OverviewTest, AsksForFullDiskAccessOnlyWhereItIsMissing) {
    model.finishScan(ScanResult::analyze(makeTree("/", {{"etc/a", 1}}), ScanTarget::startupDisk(), 90));
    Driver driver = show(OverviewView);
    EXPECT_TRUE(driver.shows("Space the file manager doesn't show"));
    EXPECT_FALSE(driver.shows("Allow Full Disk Access to see more"));
    // Where the system has no such setting, there is nothing to ask for.
    model.hasFullDiskAccess = false;
    EXPECT_EQ(driver.shows("Allow Full Disk Access to see more"), Privacy::hasAccessSettings());
    EXPECT_FALSE(Privacy::hasAccessSettings());
}

} // namespace
