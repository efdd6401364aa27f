#include "core/findings/Report.h"

#include <gtest/gtest.h>

TEST(Finding, TierAndPathsLimitWhatIsOffered) {
    const struct {
        Tier tier;
        bool hasPaths, allowsSelection;
        bool isSelectable, isRecommended;
    } cases[] = {
        {Tier::safe, true, true, true, true},     {Tier::safe, false, true, false, false},
        {Tier::safe, true, false, false, false},  {Tier::review, true, true, true, false},
        {Tier::manual, true, true, false, false},
    };
    for (const auto& row : cases) {
        const Finding finding = Finding::make({.paths = std::vector<std::string>(row.hasPaths, "/a"),
                                               .tier = row.tier,
                                               .recommended = true,
                                               .allowsSelection = row.allowsSelection});
        EXPECT_EQ(finding.isSelectable(), row.isSelectable) << &row - cases;
        EXPECT_EQ(finding.recommended, row.isRecommended) << &row - cases;
    }
}

TEST(Finding, OnlyTheExactStoredWordsAreRead) {
    EXPECT_EQ(tierFromText("review"), Tier::review);
    EXPECT_EQ(tierFromText("Safe"), std::nullopt);
    EXPECT_EQ(cleanupActionFromText("emptyTrash"), CleanupAction::emptyTrash);
    EXPECT_EQ(cleanupActionFromText(""), std::nullopt);
}

TEST(Report, DropsEmptyGroupsAndSumsByWhatIsOffered) {
    const auto finding = [](std::int64_t bytes, Tier tier) {
        return Finding::make({.paths = {"/a"}, .bytes = bytes, .tier = tier, .recommended = true});
    };
    const FindingSection filled{
        .findings = {finding(1, Tier::safe), finding(10, Tier::review), finding(100, Tier::manual)}};
    const Report report({{.id = "none"}, {.id = "empty", .sections = {{}}}, {.id = "kept", .sections = {{}, filled}}});

    ASSERT_EQ(report.groups.size(), 1u);
    EXPECT_EQ(report.groups[0].sections.size(), 2u);
    EXPECT_EQ(report.findings(), filled.findings);
    EXPECT_EQ(report.recommendedBytes(), 1);
    EXPECT_EQ(report.selectableBytes(), 11);
    EXPECT_EQ(report.bytes(), 111);
}
