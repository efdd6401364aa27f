#include "core/findings/DemoData.h"
#include "tests/core/developer/Fixtures.h"

namespace {

TEST(DeveloperAnalyzer, ReportsOnTheSampleDisk) {
    const FileTree tree = DemoData::tree(TemporaryHome::path(), now);
    const Report report = analyzed(tree);
    ASSERT_THAT(mapped(report.groups, &FindingGroup::id),
                ElementsAre("inactive-projects", "packages", "versions", "containers", "ai", "editors", "dumps",
                            "active-projects"));
    EXPECT_THAT(mapped(report.groups[5].sections, &FindingSection::id), ElementsAre("editors", "jetbrains-current"));
    EXPECT_TRUE(std::ranges::is_sorted(report.groups[1].findings(), std::greater(), &Finding::bytes));
    EXPECT_TRUE(titled(report.groups[0].findings(), ".venv").recommended);
    EXPECT_EQ(titled(report.findings(), "cmake-build-release").note, "Has release builds");
    EXPECT_EQ(titled(report.findings(), "IntelliJIdea2023.3 caches").note, "Replaced by 2024.2");
    EXPECT_TRUE(titled(report.findings(), "Pixel 8 API 35").paths.at(0).ends_with("/.android/avd/Pixel_8_API_35.avd"));
    EXPECT_THAT(filtered(report.groups[7].findings(), &Finding::recommended), IsEmpty());

    for (const Finding& finding : report.findings())
        if (!finding.paths.empty()) {
            EXPECT_EQ(finding.bytes,
                      sumOf(finding.paths, [&](const std::string& path) { return tree.size(tree.node(path).value()); }))
                << finding.id;
        }
    EXPECT_THAT(analyzed(tree, stopped()).groups, IsEmpty());
}

TEST(DeveloperAnalyzer, CountsNothingTwice) {
    const auto tree = homeTree({{"go/pkg/mod/tool/package.json"},
                                {"go/pkg/mod/tool/node_modules/x", megabyte},
                                {"VirtualBox VMs/a.hprof", 20 * megabyte}});
    EXPECT_EQ(analyzed(*tree).bytes(), 21 * megabyte);

    const auto cacheAlone = makeTree(TemporaryHome::path(".pub-cache"), {{"p/pubspec.yaml"}, {"p/build/x", megabyte}});
    EXPECT_THAT(titles(analyzed(*cacheAlone).findings()), ElementsAre("Dart & Flutter package cache"));
}

TEST(DeveloperAnalyzer, DoesNotRecommendWhatWasNotFullyScanned) {
    const Finding cache =
        analyzed(*homeTree({{".npm/_cacache/a", megabyte}, {".npm/_cacache/b/", 0, 0, NodeFlags::unreadable}}))
            .findings()
            .at(0);
    EXPECT_EQ(cache.note, "Not fully scanned");
    EXPECT_FALSE(cache.recommended);
}

TEST(DeveloperAnalyzer, DeveloperPathsIncludeCachesTooSmallToList) {
    const auto tree = homeTree(
        {{".npm/_cacache/a", megabyte}, {".cache/uv/a", 1}, {"p/package.json"}, {"p/node_modules/a", megabyte}});
    EXPECT_THAT(DeveloperAnalyzer::developerPaths(*tree, analyzed(*tree), TemporaryHome::path()),
                UnorderedElementsAre(TemporaryHome::path(".npm/_cacache"), TemporaryHome::path(".cache/uv"),
                                     TemporaryHome::path("p/node_modules")));
}

} // namespace
