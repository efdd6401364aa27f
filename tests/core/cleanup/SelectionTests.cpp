#include "core/cleanup/CleanupSearch.h"
#include "core/cleanup/CleanupSelection.h"
#include "tests/core/cleanup/CleanupFixtures.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

Finding finding(std::string id, Texts paths, std::int64_t bytes = 300) {
    return Finding::make({.id = std::move(id), .paths = std::move(paths), .bytes = bytes});
}

const SizeOfPath noSizes = [](const std::string&) { return std::nullopt; };
const SizeOfPath fiveEach = [](const std::string&) { return 5; };

TEST(CleanupSelection, SkipsWhatIsTakenOrCannotBeChosen) {
    CleanupSelection selection;
    const Finding sameAsB = finding("b", {"/x/b"});
    selection.select({finding("ab", {"/x/a", "/x/b"}), finding("ab", {"/y"}), sameAsB, finding("empty", {})}, "Junk");

    ASSERT_EQ(selection.items().size(), 1u);
    EXPECT_EQ(selection.items().at("ab").source, "Junk");
    EXPECT_TRUE(selection.isSelected(sameAsB));
    EXPECT_FALSE(selection.isSelected("/y"));
    EXPECT_EQ(selection.selectedFolder("/x/a/deep/er"), "/x/a");
    EXPECT_EQ(selection.selectedFolder("/x/a"), std::nullopt);

    selection.removeAll([](const CleanupItem& item) { return item.source == "Junk"; });
    EXPECT_EQ(selection, CleanupSelection());
}

TEST(CleanupSelection, UntickingAPathShrinksTheItemsThatNameIt) {
    for (const auto& [size, bytes] : {std::pair{noSizes, 200}, {fiveEach, 10}}) {
        CleanupSelection selection;
        selection.select({finding("abc", {"/x/a", "/x/b", "/x/c"})}, "");
        selection.deselect({finding("b", {"/x/b"})}, size);
        EXPECT_THAT(selection.items().at("abc").paths, ElementsAre("/x/a", "/x/c"));
        EXPECT_EQ(selection.items().at("abc").bytes, bytes);
        EXPECT_FALSE(selection.isSelected("/x/b"));
    }
}

TEST(CleanupSelection, ForgetsWhatLayInsideCleanedFoldersButNotTheTrashItem) {
    CleanupSelection selection;
    Finding trash = finding("trash", {"/x/t"});
    trash.action = CleanupAction::emptyTrash;
    selection.select({finding("1", {"/x/a", "/xy/a", "/x/c/d"}), finding("2", {"/x"}), trash}, "");
    selection.forget({"/x"}, noSizes);

    EXPECT_EQ(selection.items().size(), 2u);
    EXPECT_THAT(selection.items().at("1").paths, ElementsAre("/xy/a"));
    EXPECT_TRUE(selection.isSelected(trash));
    EXPECT_FALSE(selection.isSelected("/x/t"));
}

TEST(CleanupSelection, AnItemIsSizedOnceHoweverManyOfItsPathsGo) {
    Texts paths;
    for (int number = 0; number < 100; ++number)
        paths.push_back((number % 2 ? "/x/" : "/y/") + std::to_string(number));
    CleanupSelection selection;
    selection.select({finding("many", paths)}, "");
    int questions = 0;
    selection.forget({"/x"}, [&](const std::string&) { return ++questions; });
    EXPECT_EQ(questions, 50);
}

TEST(CleanupPlan, TakesEachPathOnceAndHandsOnTheAppsOfDroppedChoices) {
    const auto plan = CleanupPlan::effective(
        {
            {.id = "inner", .paths = {"/x/y/z"}, .bundleIDs = {"own", "other"}},
            {.id = "second", .paths = {"/b", "/c", "/c"}, .bytes = 90},
            {.id = "trash", .paths = {"/x/t"}, .action = CleanupAction::emptyTrash},
            {.id = "outer", .paths = {"/x"}, .bytes = 1, .bundleIDs = {"own"}},
            {.id = "first", .paths = {"/b"}},
            {.id = "root", .paths = {"/"}},
        },
        noSizes);

    ASSERT_THAT(mapped(plan, &CleanupItem::id), ElementsAre("root", "first", "second", "outer", "trash"));
    EXPECT_THAT(plan[2].paths, ElementsAre("/c"));
    EXPECT_EQ(plan[2].bytes, 30);
    EXPECT_THAT(plan[3].bundleIDs, ElementsAre("own", "other"));
    EXPECT_EQ(plan[3].bytes, 1);
}

TEST(CleanupPlan, ParentsNeverReachTheRoot) {
    EXPECT_EQ(CleanupPlan::parent("/a/b//c/"), "/a/b");
    EXPECT_EQ(CleanupPlan::parent("/a/b"), "/a");
    for (const char* path : {"/a", "//a", "/", "", "a", "a/b"})
        EXPECT_EQ(CleanupPlan::parent(path), std::nullopt);
}

TEST(CleanupSearch, WordsMatchInsideTextsButOnlyWholePathComponents) {
    const auto matches = [](Texts words) { return CleanupSearch::matches(words, {"App Caches"}, {"/me/Library/x"}); };
    EXPECT_TRUE(matches({}));
    EXPECT_TRUE(matches({"cache", "library"}));
    EXPECT_FALSE(matches({"cache", "brary"}));
}

} // namespace
