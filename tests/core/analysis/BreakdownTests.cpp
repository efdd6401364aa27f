#include "core/analysis/Breakdown.h"

#include "tests/core/analysis/AnalysisFixture.h"

namespace {

using enum SpaceCategory;
using Share = SpaceBreakdown::Share;

std::shared_ptr<FileTree> disk() {
    return makeTree("/", {{"/Library/Fonts/a", 1},
                          {"/Users/Shared/a", 2},
                          {"/Users/other/a", 4},
                          {"/home/guest/a", 8},
                          {"/Users/u/documents/a", 16},
                          {"/Users/u/Library/Caches/pip/http/a", 32},
                          {"/Users/u/Library/Caches/app/a", 64},
                          {"/Users/u/Library/Containers/com.apple.mail/a", 128},
                          {"/Users/u/Library/Containers/app/a", 256},
                          {"/Users/u/.npm/a", 512}});
}

std::vector<std::string> biggest(const FileTree& tree, int limit) {
    return mapped(Breakdown::biggestItems(tree, limit), [&](NodeId node) { return tree.name(node); });
}

} // namespace

TEST(Breakdown, ACategoryIsKnownByItsExactName) {
    for (SpaceCategory category : allSpaceCategories)
        EXPECT_EQ(spaceCategoryFromText(rawText(category)), category) << rawText(category);
    for (const char* text : {"AppData", "Apps", "", "system "})
        EXPECT_EQ(spaceCategoryFromText(text), std::nullopt) << text;
}

TEST(Breakdown, TheLongestRuleWins) {
    const SpaceBreakdown breakdown = Breakdown::compute(*disk(), {}, "/Users/u");
    EXPECT_EQ(breakdown.total, 1023);
    EXPECT_THAT(breakdown.sorted(), ElementsAre(Share{developer, 512}, Share{appData, 256}, Share{mail, 128},
                                                Share{caches, 96}, Share{documents, 16}, Share{otherUsers, 12},
                                                Share{otherFiles, 2}, Share{SpaceCategory::system, 1}));
}

TEST(Breakdown, DeveloperPathsAreMovedOnceWithAllTheyHold) {
    const SpaceBreakdown breakdown =
        Breakdown::compute(*disk(),
                           {"/Users/u/Library/Caches/pip/http", "/Users/u/Library/Caches/pip",
                            "/Users/u/Library/Caches/pip", "/Users/u/Library/Containers", "/Users/u/.npm", "/missing"},
                           "/Users/u");
    EXPECT_EQ(breakdown.bytes.at(developer), 512 + 256 + 128 + 32);
    EXPECT_EQ(breakdown.bytes.at(caches), 64);
    EXPECT_EQ(sumOf(breakdown.sorted(), &Share::bytes), breakdown.total);
    EXPECT_THAT(Breakdown::compute(*disk(), {"/"}, "/Users/u").sorted(), ElementsAre(Share{developer, 1023}));
}

TEST(Breakdown, AScannedFolderStartsInTheCategoryOfItsPlace) {
    const std::map<std::string, SpaceCategory> starts{{"/Users/u/Projects/x", otherFiles},
                                                      {"/Users/u/Movies", media},
                                                      {"/Users/other/x", otherUsers},
                                                      {"/Applications/X.app", apps},
                                                      {"/private/etc", SpaceCategory::system},
                                                      {"/Volumes/X/a", otherFiles},
                                                      {"/media/u/X", otherFiles},
                                                      {"/Volumes", SpaceCategory::system}};
    for (const auto& [root, category] : starts)
        EXPECT_THAT(
            Breakdown::compute(*makeTree(root, {{"a", 5}}), {}, "/Users/u", Breakdown::isOtherVolumeByPath).sorted(),
            ElementsAre(Share{category, 5}))
            << root;
}

TEST(Breakdown, BiggestItemsOpenOnlyFoldersThatOneChildDominates) {
    const auto tree = makeTree("/r", {{"spread/a", 1000},
                                      {"spread/b", 1000},
                                      {"spread/c", 1000},
                                      {"spread/d", 1000},
                                      {"one/big", 3000},
                                      {"one/crumb", 19},
                                      {"Tool.app/big", 2000},
                                      {"1/2/3/4/5/6/7/8/9/10/11/12/13/file", 1000}});
    EXPECT_THAT(biggest(*tree, 8), ElementsAre("spread", "big", "Tool.app", "12"));
    EXPECT_THAT(biggest(*tree, 1), ElementsAre("spread"));
    EXPECT_THAT(biggest(*tree, 0), IsEmpty());
    EXPECT_THAT(biggest(*makeTree("/r", {}), 8), IsEmpty());
}
