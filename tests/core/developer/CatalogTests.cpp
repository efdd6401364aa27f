#include "core/developer/DeveloperCatalog.h"
#include "tests/core/developer/Fixtures.h"

#include <set>

namespace {

const CatalogEntry& row(std::string_view id) {
    return *firstWhere(DeveloperCatalog::entries(), [&](const CatalogEntry& entry) { return entry.id == id; });
}

std::vector<Finding> evaluate(std::string_view id, const std::vector<TreeItem>& items) {
    return row(id).evaluate(*homeTree(items), TemporaryHome::path());
}

TEST(Catalog, RowsHaveDistinctIdsAndNoFolderLiesInAnother) {
    std::set<std::string_view> ids;
    std::vector<std::string> folders;
    for (const CatalogEntry& entry : DeveloperCatalog::entries()) {
        ids.insert(entry.id);
        appendAll(folders, entry.coveredPaths("/Users/u"));
    }
    EXPECT_EQ(ids.size(), 67U);
    EXPECT_THAT(row("lmstudio").coveredPaths("/Users/u"),
                ElementsAre("/Users/u/.lmstudio/models", "/Users/u/.cache/lm-studio/models"));
    for (const std::string& folder : folders)
        EXPECT_EQ(std::ranges::count_if(
                      folders, [&](const std::string& other) { return (other + "/").starts_with(folder + "/"); }),
                  1)
            << folder;
}

TEST(Catalog, PlainPathsMakeOneFindingSpelledAsInTheTree) {
    const auto findings =
        evaluate("pnpm", {{".pnpm-store/a", 600'000, daysAgo(1)}, {"library/PNPM/store/b", 400'000, daysAgo(9)}});
    ASSERT_EQ(findings.size(), 1U);
    const Finding& finding = findings.front();
    EXPECT_EQ(finding.id, "pnpm");
    EXPECT_THAT(finding.paths,
                ElementsAre(TemporaryHome::path("library/PNPM/store"), TemporaryHome::path(".pnpm-store")));
    EXPECT_EQ(finding.subtitle, "2 locations");
    EXPECT_EQ(finding.bytes, megabyte);
    EXPECT_EQ(finding.date, daysAgo(1));
    EXPECT_EQ(finding.command, "pnpm store prune");
    EXPECT_TRUE(finding.recommended);
}

TEST(Catalog, LeavesOutLinksSmallFoldersAndForeignChildren) {
    EXPECT_THAT(evaluate("npm", {{".npm/_cacache/a", megabyte - 1}}), IsEmpty());
    EXPECT_THAT(evaluate("npm", {{".npm/_cacache", megabyte, 0, NodeFlags::symlink}}), IsEmpty());
    EXPECT_THAT(titles(evaluate("avd", {{".android/avd/Pixel_7.AVD/disk", megabyte},
                                        {".android/avd/Big.avd/disk", 2 * megabyte},
                                        {".android/avd/Pixel_7.ini", megabyte},
                                        {".android/avd/.old.avd/disk", megabyte},
                                        {".android/avd/Small.avd/disk", megabyte - 1}})),
                ElementsAre("Big", "Pixel 7"));
}

TEST(Catalog, AManualRowCannotBeChosen) {
    const Finding models = evaluate("ollama", {{".ollama/models/blob", megabyte}}).at(0);
    EXPECT_FALSE(models.recommended);
    EXPECT_FALSE(models.allowsSelection);
}

TEST(Catalog, KeepsTheNewestOfEachFamily) {
    const std::string folder = "Library/Developer/Xcode/iOS DeviceSupport/";
    const auto findings = evaluate("device-support", {{folder + "Model1,2 17.9 (21A1)/s", 9 * megabyte, daysAgo(1)},
                                                      {folder + "Model1,2 17.10 (21B80)/s", 8 * megabyte, daysAgo(5)},
                                                      {folder + "Model1,2 18.0/s", megabyte / 2},
                                                      {folder + "Model3,4 16.4/s", 7 * megabyte},
                                                      {folder + "older/s", 6 * megabyte, daysAgo(9)},
                                                      {folder + "later/s", 5 * megabyte, daysAgo(2)}});
    EXPECT_THAT(titles(filtered(findings, &Finding::recommended)),
                ElementsAre("iOS 17.9 (21A1) · Model1,2", "iOS older"));
    EXPECT_EQ(std::ranges::count(findings, "Newest", &Finding::note), 3);
}

TEST(Catalog, NamesChildren) {
    const std::string hash(28, 'k');
    const struct {
        std::string row, name, title;
    } cases[] = {
        {"derived-data", "My-App-" + hash, "Build files of My-App"},
        {"derived-data", "-" + hash, "Xcode build files (-" + hash + ")"},
        {"derived-data", "App-1" + hash.substr(1), "Xcode build files (App-1" + hash.substr(1) + ")"},
        {"huggingface", "models--org--name", "org/name"},
        {"huggingface", "datasets--org--name", "Dataset org/name"},
        {"huggingface", "models--name", "models--name"},
        {"vagrant", "ubuntu-VAGRANTSLASH-jammy", "ubuntu/jammy"},
        {"archives", "2024-05-01", "Archived 2024-05-01"},
        {"device-support", "2.0 (21N1)", "visionOS 2.0 (21N1)"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(row(each.row).display(each.name, "xrOS DeviceSupport"), each.title);
}

TEST(Catalog, DerivedDataWithReleaseBuildsNeedsAReview) {
    const std::string folder = "Library/Developer/Xcode/DerivedData/";
    const auto findings = evaluate("derived-data", {{folder + "A/Release-iphoneos/A.app.dSYM/x", megabyte},
                                                    {folder + "A/Release-iphoneos/A.app/x", megabyte},
                                                    {folder + "B/Debug-iphoneos/B.app/x", megabyte}});
    ASSERT_EQ(findings.size(), 2U);
    EXPECT_EQ(findings[0].tier, Tier::review);
    EXPECT_FALSE(findings[0].recommended);
    EXPECT_EQ(findings[0].explanation,
              "Xcode build files with release builds in it: A.app and A.app.dSYM. Keep them if you may need to read "
              "crash reports of versions you shipped; a new build doesn't recreate the same symbols. Xcode recreates "
              "the rest on the next build.");
    EXPECT_TRUE(findings[1].recommended);
}

} // namespace
