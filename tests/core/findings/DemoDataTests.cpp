#include "core/findings/DemoData.h"

#include <gtest/gtest.h>

namespace {

constexpr Date now = 1'750'000'000;
constexpr std::int64_t sampleBytes = 642'183'381'017;

} // namespace

TEST(DemoData, IsCompleteToTheLastRow) {
    const FileTree tree = DemoData::tree("/home/u", now);
    int folders = 0;
    for (NodeId node = 1; node < tree.count(); ++node)
        folders += tree.isDirectory(node);

    EXPECT_TRUE(tree.isDemo);
    EXPECT_EQ(folders, 265);
    EXPECT_EQ(tree.itemCount(FileTree::root) - folders, 672);
    EXPECT_EQ(tree.size(FileTree::root), sampleBytes);
    EXPECT_EQ(tree.logicalSize(FileTree::root), sampleBytes + 26'000'000'000);
    EXPECT_TRUE(tree.node("/home/u/Projects/analytics-api/node_modules/chunk-3c6ef362.js"));
    EXPECT_TRUE(tree.has(*tree.node("/home/u/.Trash"), NodeFlags::hidden));
    EXPECT_EQ(tree.modificationDate(*tree.node("/home/u/Videos")), now - 30 * Dates::day);
    EXPECT_EQ(tree.modificationDate(*tree.node("/var/cache/apt/archives")), now - 420 * Dates::day);
    EXPECT_TRUE(tree.node("/var/lib/flatpak/exports/share/applications/com.spotify.Client.desktop"));
}

TEST(DemoData, PutsItsHomeWhereTheRealOneIs) {
    for (const auto& [home, folder] : std::map<std::string, std::string>{
             {"/home/u", "/home/u"}, {"/root", "/root"}, {"/opt/me/", "/opt/me"}, {"/", "/home/you"}}) {
        const FileTree tree = DemoData::tree(home, now);
        EXPECT_TRUE(tree.node(folder + "/Downloads/docker-desktop-amd64.deb")) << home;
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
    EXPECT_EQ(tree.modificationDate(*tree.node("/var/cache/apt/archives")), -320 * Dates::day);
}

TEST(DemoData, TheDiskIsALinuxStartupDisk) {
    const VolumeInfo volume = DemoData::volume(sampleBytes);
    EXPECT_EQ(volume.name, "Startup disk");
    EXPECT_EQ(volume.format, "ext4");
    for (const auto& part : DemoData::layout(sampleBytes).hiddenParts)
        EXPECT_FALSE(part.detail.contains("APFS") || part.detail.contains("Time Machine")) << part.name;
    const auto entry = DemoData::appNamed("COM.SPOTIFY.CLIENT");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Spotify");
    EXPECT_EQ(DemoData::entryPath(DemoData::appNamed("idea").value(), "/home/u"),
              "/home/u/.local/share/applications/jetbrains-idea.desktop");
}

TEST(DemoData, TheDiskHoldsTheSample) {
    EXPECT_EQ(DemoData::layout(sampleBytes).systemVolume, sampleBytes);
    EXPECT_EQ(DemoData::volume(sampleBytes).available, 339'059'633'223);
    EXPECT_EQ(DemoData::volume(sampleBytes).purgeable(), 0);
    EXPECT_EQ(DemoData::layout(2 * sampleBytes).available, 0);
}
