#include "core/findings/ScanCoverage.h"

#include "tests/support/TemporaryHome.h"
#include "tests/support/TreeBuilder.h"

#include <gmock/gmock.h>

using namespace ScanCoverage;
using testing::ElementsAre;
using testing::StartsWith;

namespace {

class Coverage : public testing::Test {
protected:
    Coverage() { TemporaryHome::pretendHomeIs(home_); }

    NodeId at(const std::string& path) const { return *tree_->node(home_ + "/" + path); }

    Finding reviewed(Finding finding) const {
        for (std::string& path : finding.paths)
            path = home_ + "/" + path;
        const Report report({{.sections = {{.findings = {Finding::make(finding)}}}}});
        return reviewUnscanned(report, *tree_, home_).findings().at(0);
    }

    const std::string home_ = "/Users/u";
    const std::shared_ptr<FileTree> tree_ =
        makeTree(home_, {{.path = "mixed/sub/deep/", .flags = NodeFlags::unreadable | NodeFlags::tooDeep},
                         {.path = "mixed/theirs/", .flags = NodeFlags::unreadable | NodeFlags::ownedByOtherUser},
                         {.path = "mixed/cloud/", .flags = NodeFlags::cloudOnly},
                         {.path = "mixed/cloud file", .flags = NodeFlags::cloudOnly},
                         {.path = "mixed/disk/", .flags = NodeFlags::mountPoint},
                         {.path = "skipped/", .flags = NodeFlags::excluded},
                         {.path = "Library/Caches/app/locked/", .flags = NodeFlags::unreadable},
                         {.path = "long/1/2/3/4/5/6/7/8/9/10/11/12/13/", .flags = NodeFlags::hardLinkDuplicate},
                         {"whole/file", 5}});
};

} // namespace

TEST_F(Coverage, NamesTheNearestItemsAndCountsTheRest) {
    EXPECT_THAT(unscannedReasons(*tree_, {at("mixed"), at("skipped")}, 9),
                ElementsAre(Reason::otherUser, Reason::inCloud, Reason::otherDisk, Reason::tooDeep, Reason::excluded));
    EXPECT_EQ(
        unscannedSummary(*tree_, at("mixed"), 3),
        "theirs belongs to another user, cloud is only in the cloud, disk is another disk and 1 more wasn't scanned");
    EXPECT_EQ(unscannedSummary(*tree_, at("mixed"), 0), "4 more weren't scanned");
    EXPECT_EQ(unscannedSummary(*tree_, {at("skipped"), at("mixed")}, 1),
              "~/skipped is excluded and 4 more weren't scanned");
    EXPECT_EQ(unscannedSummary(*tree_, at("whole"), 3), std::nullopt);

    EXPECT_EQ(unscannedSummary(*tree_, at("long"), 3),
              "1/2/3/4/5/6/…/11/12/13 is a second link to a folder listed elsewhere");
    EXPECT_THAT(*unscannedSummary(*tree_, at("long/1"), 3), StartsWith("2/3/4/5/6/7/8/9/10/11/12/13 is"));

    tree_->markRemoved(at("mixed/sub"));
    EXPECT_EQ(unscannedItems(*tree_, at("mixed"), 0).total, 3u);
}

TEST_F(Coverage, AdvisesAtMostTwoActions) {
    EXPECT_EQ(advice({Reason::tooDeep, Reason::excluded, Reason::excluded, Reason::inCloud, Reason::unreadable}),
              "Include it in the scan, download it and scan again, or remove it in the file manager.");
    EXPECT_THAT(advice({Reason::linkedFolder, Reason::tooDeep}), StartsWith("Check the folder it links to"));
    EXPECT_EQ(advice({}), "Scan it again, or remove it in the file manager.");
}

TEST_F(Coverage, DemotesSafeFindingsThatReachIntoUnscannedParts) {
    const Finding refused =
        reviewed({.paths = {"skipped"}, .tier = Tier::safe, .recommended = true, .explanation = "Old."});
    EXPECT_EQ(refused.tier, Tier::review);
    EXPECT_FALSE(refused.recommended);
    EXPECT_TRUE(refused.isSelectable());
    EXPECT_EQ(refused.note, "Not fully scanned");
    EXPECT_EQ(
        refused.explanation,
        "Part of it wasn't scanned (skipped is excluded), so what's there couldn't be checked, and it won't be removed "
        "until all of it has been scanned. Include it in the scan and scan again, or remove it in the file manager. "
        "Old.");

    EXPECT_EQ(reviewed({.paths = {"Library/Caches/app"}, .tier = Tier::safe}).explanation,
              "Part of it wasn't scanned (locked couldn't be read in full), so what's there couldn't be checked. Look "
              "at it before removing it.");
    EXPECT_TRUE(reviewed({.paths = {"whole"}, .tier = Tier::safe, .recommended = true}).recommended);
}

TEST_F(Coverage, ExplainsOtherFindingsOnlyWhenTheyWillBeRefused) {
    EXPECT_THAT(*reviewed({.paths = {"gone"}}).explanation, StartsWith("It isn't in the scan"));
    EXPECT_THAT(*reviewed({.paths = {"whole", "gone"}}).explanation, StartsWith("~/gone isn't in the scan"));
    EXPECT_TRUE(reviewed({.paths = {"Library"}}).explanation);
    EXPECT_FALSE(reviewed({.paths = {"Library"}}).note);

    EXPECT_FALSE(reviewed({.paths = {"Library/Caches"}}).explanation);
    EXPECT_FALSE(reviewed({.paths = {"skipped"}, .tier = Tier::manual}).explanation);
    EXPECT_FALSE(reviewed({.paths = {"skipped"}, .action = CleanupAction::emptyTrash}).explanation);
}
