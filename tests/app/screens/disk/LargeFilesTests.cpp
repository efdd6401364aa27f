#include "app/screens/disk/FileSearch.h"
#include "app/screens/disk/ItemChoice.h"
#include "app/screens/disk/LargeFilesView.h"
#include "platform/ui/nodes/Host.h"
#include "tests/app/screens/disk/DiskScreenTest.h"

#include <QAccessible>
#include <QWidget>

#include <fmt/ranges.h>

#include <cmath>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

struct LargeFilesTest : DiskScreenTest {
    LargeFilesTest() {
        const Date now = Dates::now();
        pretendScan({{"Trips/part 10.mov", 500 * MB, now},
                     {"Trips/part 9.mov", 400 * MB, now - 400 * Dates::day},
                     {"Backup.zip", 300 * MB, now - 40 * Dates::day},
                     {".ssh/vault.zip", 200 * MB, now},
                     {"Trips/E\u0301te\u0301.mov", 2 * MB, now}});
    }

    Driver showList(std::optional<FileKind> kind = {}) {
        return show([kind](AppModel* shown) { return LargeFilesView(shown, kind); });
    }

    static std::vector<std::string> names(Driver& driver) {
        return filtered(driver.texts(),
                        [](const std::string& text) { return text.ends_with(".mov") || text.ends_with(".zip"); });
    }

    static void pick(Driver& driver, const char* picker, const char* option) {
        driver.click(picker);
        driver.choose(option);
    }
};

TEST_F(LargeFilesTest, PickersAndHeadersDecideTheRows) {
    Driver driver = showList();
    EXPECT_THAT(names(driver), ElementsAre("part 10.mov", "part 9.mov", "Backup.zip"));
    driver.click("Name");
    EXPECT_THAT(names(driver), ElementsAre("Backup.zip", "part 9.mov", "part 10.mov"));
    driver.click("Modified");
    EXPECT_THAT(names(driver), ElementsAre("part 10.mov", "Backup.zip", "part 9.mov"));

    pick(driver, "Age", "Unchanged for 1 month");
    EXPECT_THAT(names(driver), ElementsAre("Backup.zip", "part 9.mov"));
    pick(driver, "Kind of file", "Archives");
    EXPECT_THAT(names(driver), ElementsAre("Backup.zip"));
    pick(driver, "Minimum size", "Over 1 GB");
    EXPECT_TRUE(driver.shows("No matching files"));
}

TEST_F(LargeFilesTest, SelectAllTakesOnlyWhatIsShownAndMayGo) {
    Driver driver = showList();
    driver.click("Whole disk");
    driver.fill("Filter by name or folder", " ZIP ");
    EXPECT_THAT(names(driver), ElementsAre("Backup.zip", "vault.zip"));
    EXPECT_FALSE(driver.isEnabled("vault.zip"));

    driver.click("Select all");
    ASSERT_THAT(chosenTitles(), ElementsAre("Backup.zip"));
    EXPECT_EQ(model.selectionState().front().source, "Large & Old Files");
    EXPECT_EQ(driver.isChecked("Select all"), true);

    driver.click("Clear");
    EXPECT_EQ(driver.isChecked("Select all"), std::nullopt);
    driver.click("Select all");
    EXPECT_THAT(chosenTitles(), UnorderedElementsAre("Backup.zip", "part 9.mov", "part 10.mov"));
    driver.click("Select all");
    EXPECT_THAT(chosenTitles(), IsEmpty());
}

/// The tally of "Select all" takes each row's standing without its help; it must be the standing the row shows.
TEST_F(LargeFilesTest, AnItemStandsInTheListAsItsOwnTickSays) {
    const LargeFileQuery query{.minimumBytes = MB, .scope = LargeFileQuery::Scope::everywhere};
    const auto findings = mapped(FileSearch::find(*model.result()->tree, query, {}, Dates::now()),
                                 [&](const LargeItem& item) { return model.enriched(item.finding()); });
    ASSERT_EQ(findings.size(), 5);
    const Finding trips = Finding::make({.id = "trips", .title = "Trips", .paths = {TemporaryHome::path("Trips")}});
    std::set<std::pair<bool, bool>> seen;
    for (const std::vector<Finding>& chosen : {std::vector{trips, findings.at(2)}, std::vector{findings.at(0)}}) {
        model.clearSelection();
        model.setSelected(chosen, true, "Test");
        for (const Finding& finding : findings) {
            const ItemChoice shown = ItemChoice::of(finding, model.selection());
            const ItemChoice standing = ItemChoice::standing(finding, model.selection());
            EXPECT_EQ(std::pair(standing.isChosen, standing.canChange), std::pair(shown.isChosen, shown.canChange))
                << finding.title;
            EXPECT_EQ(standing.help, "");
            seen.emplace(shown.isChosen, shown.canChange);
        }
    }
    EXPECT_EQ(seen.size(), 4) << "in a chosen folder, chosen, open and kept";
}

TEST_F(LargeFilesTest, ANameThatWouldSpoofShowsItsControlWrittenOut) {
    pretendScan({{"rlo-\u202Egpj.exe", 150 * MB, Dates::now()}});
    Driver driver = showList();
    driver.settle();
    std::vector<std::string> said;
    std::vector<QAccessibleInterface*> left{
        QAccessible::queryAccessibleInterface(&driver.window().host().surface().widget())};
    while (!left.empty()) {
        QAccessibleInterface* node = left.back();
        left.pop_back();
        if (const std::string name = node->text(QAccessible::Name).toStdString(); name.contains("gpj.exe"))
            said.push_back(name);
        for (int index = 0; index < node->childCount(); ++index)
            left.push_back(node->child(index));
    }
    EXPECT_THAT(said,
                testing::AllOf(testing::Not(IsEmpty()), testing::Each(testing::HasSubstr("rlo-<U+202E>gpj.exe"))));
}

TEST_F(LargeFilesTest, AKindHasItsOwnScreenFromOneMegabyte) {
    Driver driver = showList(FileKind::video);
    EXPECT_EQ(names(driver).size(), 3);
    EXPECT_TRUE(driver.shows("902 MB"));
    EXPECT_FALSE(driver.shows("Kind of file"));

    driver.click("part 9.mov");
    EXPECT_EQ(model.selectionState().at(0).source, "Videos");
    driver.rightClick("400 MB");
    driver.choose("Copy Path");
    EXPECT_EQ(testModel.workspace.clipboard, TemporaryHome::path("Trips/part 9.mov"));
}

TEST_F(DiskScreenTest, FilesOfAnyCenturyShowTheirAgeAndSortByIt) {
    // Whole seconds, an hour clear of a year's turn either way.
    const Date now = std::floor(model.scheduler().now());
    const std::pair<const char*, Date> files[] = {{"Clips/then.mov", now - 125 * 365 * Dates::day - Dates::hour},
                                                  {"Clips/epoch.mov", 0},
                                                  {"Clips/2000.mov", 946'684'800},
                                                  {"Clips/ahead.mov", now + 374 * 365 * Dates::day + Dates::hour}};
    for (const auto& [file, date] : files) {
        TemporaryHome::writeBytes(file, 2 * MB);
        TemporaryHome::setModified(file, date);
    }
    scanHome();
    Driver driver = show([](AppModel* shown) { return LargeFilesView(shown, FileKind::video); });
    for (const char* age : {"125 years ago", "In 374 years"})
        EXPECT_TRUE(driver.shows(age)) << age;
    EXPECT_FALSE(driver.shows("Unknown"));
    EXPECT_FALSE(driver.shows("Just now"));

    driver.click("Modified");
    const auto movies = filtered(driver.texts(), [](const std::string& text) { return text.ends_with(".mov"); });
    EXPECT_THAT(movies, ElementsAre("ahead.mov", "2000.mov", "epoch.mov", "then.mov"));
}

TEST_F(LargeFilesTest, TheFilterLooksBeyondTheLimitAndAtFoldersToo) {
    const auto found = [&](const std::vector<std::string>& words) {
        const LargeFileQuery query{.minimumBytes = MB, .limit = 1};
        return mapped(FileSearch::find(*model.result()->tree, query, words, Dates::now()), &LargeItem::bytes);
    };
    EXPECT_THAT(found({}), ElementsAre(500 * MB));
    EXPECT_THAT(found({"trips", "9"}), ElementsAre(400 * MB));
    EXPECT_THAT(found({"\u00E9t\u00E9"}), ElementsAre(2 * MB));
    EXPECT_THAT(found({"trips", "zip"}), IsEmpty());
}

} // namespace

/// A list longer than the window, whose rows are made only near the part in view.
struct LongFileListTest : DiskScreenTest {
    static constexpr int fileCount = 120;

    LongFileListTest() {
        std::vector<TreeItem> items;
        const Date now = Dates::now();
        const std::array folders{"Alpha", "Beta", "Gamma"};
        for (int file = 0; file < fileCount; ++file)
            items.push_back({.path = fmt::format("{}/clip {}.mov", folders.at(file * 7 % 3), file),
                             .bytes = (101 + (file * 37 % fileCount)) * MB,
                             .modified = now - (file * 13 % fileCount) * Dates::day});
        pretendScan(items);
    }

    Driver showList() {
        return show([](AppModel* shown) { return LargeFilesView(shown, std::nullopt); });
    }

    /// The whole list as the table would show it, sorted by one of its columns.
    std::vector<std::string> expected(const std::vector<std::string>& words, FileSearch::Field field, bool descending) {
        const LargeFileQuery query;
        const std::vector<LargeItem> found = FileSearch::find(*model.result()->tree, query, words, Dates::now());
        std::vector<const LargeItem*> sorted = mapped(found, [](const LargeItem& item) { return &item; });
        FileSearch::sort(sorted, field, descending);
        return mapped(sorted, [](const LargeItem* item) { return item->name; });
    }

    /// The names of the rows that exist, from the top of the window down.
    static std::vector<std::string> rows(Driver& driver) {
        std::vector<std::string> names =
            filtered(driver.texts(), [](const std::string& text) { return text.ends_with(".mov"); });
        std::ranges::sort(names, {}, [&](const std::string& name) { return driver.frame(name).y; });
        return names;
    }
};

TEST_F(LongFileListTest, RowsInViewAreThoseOfTheWholeListInItsOrder) {
    using enum FileSearch::Field;
    struct Case {
        std::string filter;
        std::vector<std::string> headers; ///< Clicked in turn.
        FileSearch::Field field;
        bool descending;
    };
    const std::vector<Case> cases = {
        {"", {}, size, true},
        {"", {"Name"}, name, false},
        {"", {"Name", "Name"}, name, true},
        {"", {"Folder"}, folder, false},
        {"", {"Modified"}, date, true},
        {"beta", {"Name"}, name, false},
        {"clip 1", {"Size"}, size, false},
        {"gamma clip", {"Modified", "Modified"}, date, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.filter + " " + fmt::format("{}", test.headers));
        Driver driver = showList();
        if (!test.filter.empty()) driver.fill("Filter by name or folder", test.filter);
        for (const std::string& header : test.headers)
            driver.click(header);
        const std::vector<std::string> whole = expected(searchWords(test.filter), test.field, test.descending);
        ASSERT_GT(whole.size(), 10);

        const std::vector<std::string> top = rows(driver);
        ASSERT_FALSE(top.empty());
        EXPECT_LT(top.size(), whole.size()) << "only rows near the view are made";
        EXPECT_THAT(top, ElementsAreArray(whole.begin(), whole.begin() + std::ssize(top)));

        driver.click(top.front());
        driver.press("End");
        const std::vector<std::string> bottom = rows(driver);
        EXPECT_THAT(bottom, ElementsAreArray(whole.end() - std::ssize(bottom), whole.end()));
        // The first row is the one ticked; the tally counts the rows out of view too.
        EXPECT_EQ(driver.isChecked("Select all"), std::nullopt);
        driver.click("Select all");
        EXPECT_EQ(chosenTitles().size(), whole.size());
        EXPECT_EQ(driver.isChecked("Select all"), true);
        model.clearSelection();
    }
}
