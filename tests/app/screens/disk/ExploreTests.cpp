#include "app/screens/disk/ExploreView.h"
#include "tests/app/screens/disk/DiskScreenTest.h"
#include "tests/support/ChildProcess.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

struct ExploreTest : DiskScreenTest {
    /// A row has its check box, which bears its name, at the left end.
    static ui::Point rowOf(Driver& driver, const std::string& name) {
        return driver.frame(name).center() + ui::Point{30, 0};
    }

    static void openMenu(Driver& driver, const std::string& name) {
        driver.clickAt(rowOf(driver, name));
        driver.press("Menu");
    }
};

TEST_F(ExploreTest, WalksThroughFoldersByListChartAndPathBar) {
    pretendScan({{"Work/deep/a.txt", 30 * MB}, {"Work/b.txt", 20 * MB}, {"small.txt", MB}});
    Driver driver = show(ExploreView);
    EXPECT_FALSE(driver.isEnabled("Back"));
    EXPECT_FALSE(driver.isEnabled("Enclosing Folder"));

    driver.doubleClick("50 MB");
    EXPECT_EQ(model.exploreNode(), node("Work"));
    for (const char* key : {"Down", "Return", "Down", "Return"})
        driver.press(key);
    EXPECT_EQ(model.exploreNode(), node("Work/deep"));
    EXPECT_EQ(model.quickLookURL(), TemporaryHome::path("Work/deep/a.txt"));

    driver.click("Work");
    EXPECT_EQ(model.exploreNode(), node("Work"));
    driver.click("Back");
    EXPECT_EQ(model.exploreNode(), node("Work/deep"));
    driver.click("Forward");

    const ui::Point hole = driver.frame("Chart of Work, 50 MB").center();
    driver.clickAt(hole + ui::Point{-60, -10});
    EXPECT_THAT(model.exploreSelection(), ElementsAre(node("Work/b.txt")));
    driver.clickAt(hole);
    EXPECT_EQ(model.exploreNode(), FileTree::root);
    driver.clickAt(hole + ui::Point{60, 0});
    EXPECT_EQ(model.exploreNode(), node("Work"));
}

TEST_F(ExploreTest, TicksWhatMayGoAndSaysWhyTheRestMayNot) {
    pretendScan({{"Work/a.txt", 30 * MB}, {".ssh/key", MB}, {.path = "closed/", .flags = NodeFlags::unreadable}});
    Driver driver = show(ExploreView);
    EXPECT_FALSE(driver.isEnabled(".ssh"));
    EXPECT_TRUE(driver.shows("SSH keys*"));
    EXPECT_TRUE(driver.shows("Couldn't be read in full"));

    driver.click("Work");
    ASSERT_THAT(chosenTitles(), ElementsAre("Work"));
    EXPECT_EQ(model.selectionState().front().source, "Explore");
    EXPECT_EQ(model.selectionState().front().tier, Tier::review);

    model.explore(node("Work"));
    EXPECT_EQ(driver.isChecked("a.txt"), true);
    EXPECT_FALSE(driver.isEnabled("a.txt"));
    model.exploreGoUp();
    openMenu(driver, "Work");
    driver.choose("Remove from Cleanup");
    EXPECT_THAT(chosenTitles(), IsEmpty());

    model.explore(node("closed"));
    EXPECT_TRUE(driver.shows("This folder couldn't be read in full."));
}

TEST_F(ExploreTest, TheChartClaimsEverythingScannedOnlyWhereNoRowSaysOtherwise) {
    using enum NodeFlags;
    struct Case {
        TreeItem item;
        const char* row;
        const char* caption;
    };
    const Case cases[] = {
        {{"Work/a.txt", MB}, "Everything scanned", "Everything scanned"},
        {{.path = "closed/", .flags = unreadable}, "Couldn't be read in full", "Not fully scanned"},
        {{.path = "theirs/", .flags = unreadable | ownedByOtherUser}, "Belongs to another user", "Not fully scanned"},
        {{.path = "Work/closed/", .flags = unreadable}, "Not fully scanned", "Not fully scanned"},
        {{.path = "build/", .flags = excluded}, "Excluded from the scan", "Not fully scanned"},
    };
    for (const auto& [item, row, caption] : cases) {
        pretendScan({{"Work/a.txt", 30 * MB}, item});
        Driver driver = show(ExploreView);
        EXPECT_TRUE(driver.shows(row)) << row;
        EXPECT_TRUE(driver.shows(caption)) << row;
        EXPECT_EQ(driver.shows("Everything scanned"), caption == std::string_view("Everything scanned")) << row;
    }
}

TEST_F(ExploreTest, NeverActsOnASelectedItemThatTheListDoesNotShow) {
    pretendScan({{"Work/deep.txt", 30 * MB}, {"top.txt", MB}});
    Driver driver = show(ExploreView);
    model.exploreSelection.set({node("Work/deep.txt")});
    driver.clickAt(rowOf(driver, "top.txt"), "Ctrl");
    driver.press("Space");
    EXPECT_THAT(chosenTitles(), ElementsAre("top.txt"));
}

TEST_F(ExploreTest, ActsOnEveryRowOfACrowdThatMayGo) {
    std::vector<TreeItem> items{{".ssh/key", 1000}};
    for (int number = 0; number < 600; ++number)
        items.push_back({"file" + std::to_string(number), MB - number});
    pretendScan(items);
    Driver driver = show(ExploreView);
    driver.clickAt(rowOf(driver, "file0"));
    driver.press("Ctrl+A");
    for (const std::size_t chosen : {600, 0, 600}) {
        driver.press("Space");
        EXPECT_EQ(model.selectionState().size(), chosen);
    }
    driver.press("Menu");
    driver.choose("Remove from Cleanup");
    EXPECT_THAT(chosenTitles(), IsEmpty());

    driver.press("Menu");
    driver.choose("Move to Trash…");
    EXPECT_TRUE(driver.shows("Move 600 items to the Trash?"));
}

TEST_F(ExploreTest, MovesToTheTrashOnlyAfterTheWarningWasConfirmed) {
    TemporaryHome::writeBytes("repo/.git/objects", 100'000);
    TemporaryHome::write("stays.txt");
    scanHome();
    Driver driver = show(ExploreView);
    openMenu(driver, "repo");
    driver.choose("Move to Trash…");
    EXPECT_THAT(driver.texts(), Contains("Move “repo” to the Trash?"));
    EXPECT_THAT(driver.texts(), Contains(HasSubstr("Git")));
    driver.press("Escape");
    EXPECT_TRUE(TemporaryHome::exists("repo"));

    openMenu(driver, "repo");
    driver.choose("Move to Trash…");
    driver.click("Move to Trash");
    driver.waitUntil([&] { return model.finishedSession().has_value(); });
    EXPECT_FALSE(TemporaryHome::exists("repo"));
    EXPECT_FALSE(driver.shows("repo"));
    EXPECT_TRUE(driver.shows("stays.txt"));
}

TEST_F(ExploreTest, TheConfirmationNamesRefusalsAndPrograms) {
    TemporaryHome::write("album/Holiday.photoslibrary/data", "x");
    TemporaryHome::write("busy/log", "x");
    const ChildProcess holder({"sh", "-c", "cd busy && exec sleep 600"});
    ASSERT_TRUE(eventually([] { return !OpenFiles::programs({TemporaryHome::path("busy")}).empty(); }));
    scanHome();
    Driver driver = show(ExploreView);

    openMenu(driver, "album");
    driver.choose("Move to Trash…");
    EXPECT_TRUE(driver.shows("“album” can't be moved to the Trash"));
    driver.click("OK");

    driver.clickAt(rowOf(driver, "busy"), "Ctrl");
    driver.press("Menu");
    driver.choose("Move to Trash…");
    EXPECT_TRUE(driver.shows("Move “busy” to the Trash?"));
    EXPECT_TRUE(driver.shows("*Will be skipped:\n“album”: *"));
    EXPECT_TRUE(driver.shows("*In use by *"));
}

TEST_F(ExploreTest, SampleDataOffersNothingThatNeedsRealFiles) {
    model.loadDemo();
    Driver([] { return ui::View(); }).waitUntil([&] { return model.isSample(); });
    model.explore(node(""));
    Driver driver = show(ExploreView);
    openMenu(driver, "Projects");
    EXPECT_THAT(driver.menuItems(),
                ElementsAre("Open", "(Preview)", "(Show in File Manager)", "-", "Add to Cleanup", "(Move to Trash…)"));
    driver.closeMenu();
}

TEST_F(ExploreTest, OddNamesAreShownAsTheyAreAndMoveNothing) {
    const std::string longName(255, 'W');
    const std::string folder = longName + "/" + longName + "/";
    pretendScan({{folder + "<h1>x<h1> &y", 3 * MB}, {folder + "two\nlines", 2 * MB}, {folder + "n" + longName, MB}});
    Driver driver = show(ExploreView);
    const ui::Rect list = driver.frame("Contents");
    const ui::Rect button = driver.frame("Show in File Manager");

    model.explore(node(folder));
    EXPECT_THAT(driver.texts(), testing::IsSupersetOf({"<h1>x<h1> &y", "two\nlines"}));
    EXPECT_EQ(driver.frame("Contents"), list);
    EXPECT_EQ(driver.frame("Show in File Manager"), button);
    EXPECT_EQ(driver.frame("1 MB").right(), driver.frame("3 MB").right());
}

} // namespace
