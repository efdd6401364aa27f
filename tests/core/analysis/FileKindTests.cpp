#include "core/analysis/FileTypes.h"
#include "core/analysis/LargeFiles.h"

#include "tests/core/analysis/AnalysisFixture.h"

namespace {

using enum FileKind;
using Scope = LargeFileQuery::Scope;

std::vector<std::string> largeNames(const FileTree& tree, const LargeFileQuery& query,
                                    const std::string& home = "/Users/u") {
    return mapped(LargeFiles::find(tree, query, now, home), &LargeItem::name);
}

} // namespace

TEST(FileKind, OwnListsGoBeforeTheSystemsTable) {
    const std::map<std::string, FileKind> kinds{
        {"raw", virtualMachine}, {"key", document}, {"log", other}, {"ts", other},    {"mkv", video},
        {"flac", audio},         {"heic", image},   {"cr3", image}, {"zst", archive}, {"iso", diskImage},
        {"json", other},         {"zzz", other},    {"", other}};
    for (const auto& [extension, kind] : kinds) {
        EXPECT_EQ(LargeFiles::classify(extension, false), kind) << extension;
        EXPECT_EQ(LargeFiles::classify(extension, true), kind == other ? library : kind) << extension;
    }
}

TEST(FileKind, IsKnownByItsExactTitle) {
    for (FileKind kind : allFileKinds)
        EXPECT_EQ(fileKindFromText(title(kind)), kind) << title(kind);
    for (Scope scope : LargeFileQuery::allScopes)
        EXPECT_EQ(scopeFromText(title(scope)), scope) << title(scope);
    for (const char* text : {"videos", "Video", "", "your files", "All kinds "}) {
        EXPECT_FALSE(fileKindFromText(text)) << text;
        EXPECT_FALSE(scopeFromText(text)) << text;
    }
}

TEST(FileTypes, CountsTheUsersOwnFilesOnce) {
    const auto tree = makeTree("/", {{"/Users/u/a.JPG", 1},
                                     {"/Users/u/Pictures/b.jpg", 2},
                                     {"/Users/u/.jpg", 4},
                                     {"/Users/u/code.ts", 10 * MB},
                                     {"/Users/u/film.ts", 10 * MB + 1},
                                     {"/Users/u/Work/Library/c.pdf", 8},
                                     {"/Users/u/disk.sparseimage", 16},
                                     {"/Users/u/Library/d.pdf", 99},
                                     {"/Users/u/Work/.git/e.pdf", 99},
                                     {"/Users/u/Work/node_modules/f.pdf", 99},
                                     {"/g.pdf", 99},
                                     {"/Users/u/link.pdf", 99, 0, NodeFlags::symlink},
                                     {"/Users/u/twin.pdf", 0, 0, NodeFlags::hardLinkDuplicate},
                                     {"/Users/u/gone.pdf", 99}});
    tree->markRemoved(*tree->node("/Users/u/gone.pdf"));

    const std::map<FileKind, TypeTotal> expected{{image, {image, 3, 2}},
                                                 {other, {other, 10 * MB + 4, 2}},
                                                 {video, {video, 10 * MB + 1, 1}},
                                                 {document, {document, 8, 1}},
                                                 {diskImage, {diskImage, 16, 1}}};
    EXPECT_EQ(FileTypes::totals(*tree, "/Users/u"), expected);
}

TEST(FileTypes, APackageAndAFileWithTheSameExtensionKeepTheirOwnKinds) {
    // A photo library's extension is too long to count here, like none at all.
    const auto tree =
        makeTree("/Users/u",
                 {{"README", 1}, {"Photos.photoslibrary/x", 2}, {"Makefile", 4}, {"a.bundle", 8}, {"b.bundle/x", 16}});
    const auto totals = FileTypes::totals(*tree, "/Users/u");
    EXPECT_EQ(totals.at(other).bytes, 13);
    EXPECT_EQ(totals.at(library).bytes, 18);
    EXPECT_THAT(largeNames(*tree, {.minimumBytes = 1, .kind = library}),
                ElementsAre("b.bundle", "Photos.photoslibrary"));
}

TEST(FileTypes, RememberingKindsNeverChangesThem) {
    std::vector<TreeItem> items;
    for (const char* extension :
         {"x", ".", ".c", ".7z", ".mp4", "mp4", ".mp4.txt", ".numbers", ".vmwarevm", "-.pdf", ".É"})
        for (std::size_t length = 0; length < 11; ++length)
            items.push_back({"/r/" + std::string(length, 'x') + extension, 1});
    const auto tree = makeTree("/r", items);

    std::map<FileKind, std::int64_t> expected;
    for (NodeId node : tree->children(FileTree::root))
        ++expected[LargeFiles::classify(FileTypes::fileExtension(*tree, node), false)];
    for (const auto& [kind, total] : FileTypes::totals(*tree, "/home/u"))
        EXPECT_EQ(total.count, expected[kind]) << title(kind);
}

TEST(FileTypes, AnExtensionHasAtMostTwelveBytes) {
    const auto tree = makeTree("/r", {{"a.ABCDEFGHIJKL"}, {"a.abcdefghijklm"}, {"a."}, {".a.É"}});
    EXPECT_THAT(mapped(tree->children(0), [&](NodeId node) { return FileTypes::fileExtension(*tree, node); }),
                ElementsAre("abcdefghijkl", "", "", "é"));
}

TEST(LargeFiles, FiltersByPlaceAgeKindAndCount) {
    const auto tree = makeTree("/", {{"/Users/u/old.mov", 500 * MB, daysAgo(31)},
                                     {"/Users/u/new.mov", 500 * MB, daysAgo(29)},
                                     {"/Users/u/undated.zip", 100 * MB},
                                     {"/Users/u/small.zip", 100 * MB - 1},
                                     {"/Users/u/Tool.app/big", 900 * MB},
                                     {"/Users/u/Library/cache", 800 * MB},
                                     {"/Users/u/.hidden/model", 700 * MB},
                                     {"/opt/image", 600 * MB}});

    EXPECT_THAT(largeNames(*tree, {}), ElementsAre("new.mov", "old.mov", "undated.zip"));
    EXPECT_THAT(largeNames(*tree, {.unchangedForDays = 30}), ElementsAre("old.mov", "undated.zip"));
    EXPECT_THAT(largeNames(*tree, {.kind = archive}), ElementsAre("undated.zip"));
    EXPECT_THAT(largeNames(*tree, {.scope = Scope::everywhere, .limit = 4}),
                ElementsAre("cache", "model", "image", "new.mov"));
    EXPECT_THAT(largeNames(*tree, {.limit = 0}), IsEmpty());
}

TEST(LargeFiles, EqualSizesComeInTheOrderOfTheirPaths) {
    // The walk meets b/y, b/z and then a.
    const auto tree = makeTree("/Volumes/X", {{"a", 100 * MB}, {"b/z", 100 * MB}, {"b/y", 100 * MB}, {"c", 200 * MB}});
    EXPECT_THAT(largeNames(*tree, {}), ElementsAre("c", "a", "y", "z"));
    EXPECT_THAT(largeNames(*tree, {.limit = 2}), ElementsAre("c", "a"));
}

TEST(LargeFiles, ApplicationDataExistsOnlyInTheHome) {
    const std::vector<TreeItem> items{{"Library/a", 300 * MB}, {".git/b", 200 * MB}, {"node_modules/c", 100 * MB}};
    EXPECT_THAT(largeNames(*makeTree("/Volumes/X", items), {}), ElementsAre("a", "b", "c"));
    EXPECT_THAT(largeNames(*makeTree("/Users/u/.work", items), {}), ElementsAre("a"));
}

TEST(LargeFiles, AnItemTheRulesRefuseCannotBeTicked) {
    TemporaryHome::pretendHomeIs("/Users/u");
    const auto tree = makeTree("/", {{"/System/big", 200 * MB}, {"/Users/u/Movies/a.mov", 100 * MB}});
    const auto found =
        mapped(LargeFiles::find(*tree, {.scope = Scope::everywhere}, now, "/Users/u"), &LargeItem::finding);

    ASSERT_EQ(found.size(), 2u);
    EXPECT_FALSE(found[0].isSelectable());
    EXPECT_TRUE(found[0].note);
    EXPECT_TRUE(found[1].isSelectable());
    EXPECT_EQ(found[1].id, "large:/Users/u/Movies/a.mov");
    EXPECT_EQ(found[1].subtitle, "~/Movies");
}
