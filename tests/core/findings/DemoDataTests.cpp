#include "core/findings/DemoData.h"

#include <gtest/gtest.h>

namespace {

constexpr Date now = 1'750'000'000;
constexpr std::int64_t sampleBytes = 671'243'264'013;

} // namespace

TEST(DemoData, IsCompleteToTheLastRow) {
    const FileTree tree = DemoData::tree("/Users/u", now);
    int folders = 0;
    for (NodeId node = 1; node < tree.count(); ++node)
        folders += tree.isDirectory(node);

    EXPECT_TRUE(tree.isDemo);
    EXPECT_EQ(folders, 242);
    EXPECT_EQ(tree.itemCount(FileTree::root) - folders, 657);
    EXPECT_EQ(tree.size(FileTree::root), sampleBytes);
    EXPECT_EQ(tree.logicalSize(FileTree::root), sampleBytes + 26'000'000'000);
    EXPECT_TRUE(tree.node("/Users/u/Projects/analytics-api/node_modules/chunk-3c6ef362.js"));
    EXPECT_TRUE(tree.isPackage(*tree.node("/Users/u/Pictures/Photos Library.photoslibrary")));
    EXPECT_TRUE(tree.has(*tree.node("/Users/u/.Trash"), NodeFlags::hidden));
    EXPECT_EQ(tree.modificationDate(*tree.node("/Users/u/Movies")), now - 30 * Dates::day);
    EXPECT_EQ(tree.modificationDate(*tree.node("/Library/Updates")), now - 420 * Dates::day);
}

TEST(DemoData, PutsItsHomeWhereTheRealOneIs) {
    for (const auto& [home, folder] : std::map<std::string, std::string>{
             {"/home/u", "/home/u"}, {"/root", "/root"}, {"/opt/me/", "/opt/me"}, {"/", "/Users/you"}}) {
        const FileTree tree = DemoData::tree(home, now);
        EXPECT_TRUE(tree.node(folder + "/Downloads/Docker.dmg")) << home;
        EXPECT_EQ(tree.size(FileTree::root), sampleBytes) << home;
    }
}

TEST(DemoData, SizesInGigabytesComeToTheByte) {
    const std::pair<double, std::int64_t> sizes[] = {{4.1, 4'100'000'000}, {12.2, 12'200'000'000},
                                                     {0.3, 300'000'000},   {52.33, 52'330'000'000},
                                                     {1.1, 1'100'000'000}, {1.5e-6, 1500}};
    DemoData::Spec root{.isFolder = true};
    for (const auto& [gigabytes, bytes] : sizes)
        root.children.push_back({.name = std::to_string(bytes), .gigabytes = gigabytes, .logicalGigabytes = gigabytes});

    const FileTree tree = DemoData::build(root, now);
    for (const auto& [gigabytes, bytes] : sizes) {
        const NodeId file = *tree.node("/" + std::to_string(bytes));
        EXPECT_EQ(tree.size(file), bytes) << gigabytes;
        EXPECT_EQ(tree.logicalSize(file), bytes) << gigabytes;
    }
}

TEST(DemoData, DatesBefore1970StayAsTheyAre) {
    const FileTree tree = DemoData::tree("/Users/u", 100 * Dates::day);
    EXPECT_EQ(tree.modificationDate(*tree.node("/Library/Updates")), -320 * Dates::day);
}

TEST(DemoData, TheDiskHoldsTheSample) {
    EXPECT_EQ(DemoData::layout(sampleBytes).dataVolume, 662'143'264'013);
    EXPECT_EQ(DemoData::volume(sampleBytes).available, 292'719'320'307);
    EXPECT_EQ(DemoData::volume(sampleBytes).purgeable(), 5'500'000'000);
    EXPECT_EQ(DemoData::layout(2 * sampleBytes).available, 0);
}
