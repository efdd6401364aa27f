#include "core/scan/FileTree.h"
#include "tests/support/TreeBuilder.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <array>
#include <functional>
#include <set>
#include <thread>
#include <tuple>

using testing::ElementsAre;
using testing::Pair;

namespace {

using enum NodeFlags;

NodeId at(const FileTree& tree, std::string_view path) {
    return tree.node(path).value();
}

/// A tree of files, one per folder, that are all links to the same 100 bytes.
FileTree linkedFiles(const std::vector<std::vector<std::string>>& paths) {
    FileTree tree("/w", "w");
    std::string names;
    std::vector<PendingEntry> tops;
    for (const auto& path : paths) {
        tops.push_back({.nameStart = names.size(), .nameLength = path.front().size(), .flags = directory});
        names += path.front();
    }
    NodeId top = tree.appendChildren(FileTree::root, tops, names);

    std::vector<NodeId> links;
    for (const auto& path : paths) {
        NodeId node = top++;
        for (const std::string& name : path | std::views::drop(1)) {
            const bool isFile = &name == &path.back();
            const PendingEntry entry{
                .nameLength = name.size(), .flags = isFile ? none : directory, .allocated = isFile ? 100 : 0};
            node = tree.appendChildren(node, {&entry, 1}, name);
        }
        links.push_back(node);
    }
    tree.countOnce(links);
    tree.finalizeTotals();
    return tree;
}

} // namespace

TEST(FileTree, CarriesSizesCountsAndDatesUp) {
    // Equal sizes come by name, whatever order the folder was listed in.
    const auto tree = makeTree("/", {{"A/", 0, 500}, {"A/z", 50}, {"A/y", 100, 2000}, {"A/x", 50, 1000}, {"B", 10}});
    const NodeId folder = at(*tree, "/A");
    EXPECT_EQ(tree->size(folder), 200);
    EXPECT_EQ(tree->modificationDate(folder), 2000);
    EXPECT_EQ(tree->modificationDate(at(*tree, "/B")), std::nullopt);
    EXPECT_EQ(tree->logicalSize(FileTree::root), 210);
    EXPECT_EQ(tree->itemCount(FileTree::root), 5);
    EXPECT_THAT(tree->childrenBySize(folder), ElementsAre(at(*tree, "/A/y"), at(*tree, "/A/x"), at(*tree, "/A/z")));
    EXPECT_THAT(tree->lineage(at(*tree, "/A/x")), ElementsAre(FileTree::root, folder, at(*tree, "/A/x")));
}

TEST(FileTree, AFolderTakesTheNewestKnownTimeBelowItWhateverItsRange) {
    constexpr Date in1901 = -2'147'472'000, in2000 = 946'684'800, in2400 = 13'569'465'600;
    const auto tree = makeTree("/", {{"past/a", 1, in1901},
                                     {"past/b", 1},
                                     {"epoch/a", 1, 0},
                                     {"epoch/b", 1},
                                     {"mixed/a", 1, in2000},
                                     {"mixed/b", 1, in2400},
                                     {"mixed/c", 1, in1901},
                                     {"none/a", 1}});
    const std::pair<const char*, std::optional<Date>> cases[] = {
        {"/past", in1901},  {"/past/b", std::nullopt}, {"/epoch", 0}, {"/epoch/a", 0},
        {"/mixed", in2400}, {"/none", std::nullopt},   {"/", in2400}, {"/mixed/c", in1901},
    };
    for (const auto& [path, date] : cases)
        EXPECT_EQ(tree->modificationDate(at(*tree, path)), date) << path;
}

TEST(FileTree, PathsKeepTheBytesThatNamesRepair) {
    const auto tree = makeTree("/", {{"a/b\xFF"}});
    EXPECT_EQ(tree->name(2), "b\uFFFD");
    EXPECT_EQ(tree->path(2), "/a/b\xFF");
    EXPECT_EQ(tree->node("/a/b\xFF"), 2u);
    EXPECT_EQ(tree->node("/a/b\xFE"), std::nullopt);
}

TEST(FileTree, OnlyFoldersWithAKnownExtensionArePackages) {
    const auto tree = makeTree(
        "/", {{"P.PhotosLibrary/"}, {"a.b.app/"}, {"x.workflow/"}, {".app/"}, {"x./"}, {"x.app"}, {"x.unknown/"}});
    for (NodeId node : tree->children(FileTree::root))
        EXPECT_EQ(tree->isPackage(node), node <= 3) << tree->name(node);
}

TEST(FileTree, PathOrderAndAncestryAgreeWithThePathsThemselves) {
    const auto tree =
        makeTree("/r", {{"a/z/y"}, {"a b/c"}, {"a0/c/d/e"}, {"a/z.1"}, {"é"}, {"a\xFF/b"}, {"B"}, {"a/z0/x"}});
    for (NodeId a = 0; a < tree->count(); ++a)
        for (NodeId b = 0; b < tree->count(); ++b) {
            SCOPED_TRACE(tree->path(a) + " and " + tree->path(b));
            EXPECT_EQ(tree->pathPrecedes(a, b), tree->path(a) < tree->path(b));
            EXPECT_EQ(tree->isAncestor(a, b), tree->path(b).starts_with(tree->path(a) + "/"));
        }
}

TEST(FileTree, FindsPathsOnlyUnderItsRoot) {
    const auto tree = makeTree("/Volumes/Data", {{"a/b"}});
    EXPECT_EQ(tree->node("/Volumes/Data/"), FileTree::root);
    EXPECT_EQ(tree->node("/Volumes/Data/a//b/"), 2u);
    for (const char* path : {"/Volumes/DataX/a", "/Volumes", "a", "", "/Volumes/Data/a/b/c"})
        EXPECT_EQ(tree->node(path), std::nullopt) << path;
    EXPECT_EQ(makeTree("/", {{"Users/"}})->node("Users"), std::nullopt);
}

TEST(FileTree, NameLookupIsTheSameWithAndWithoutAnIndex) {
    for (int filler : {0, 600}) {
        std::vector<TreeItem> items = {{"Read Me"}, {"read me"}, {"Cafe\u0301"}};
        for (int index = 0; index < filler; ++index)
            items.push_back({"f" + std::to_string(index)});
        const auto tree = makeTree("/", items);

        EXPECT_EQ(tree->child(FileTree::root, "read me"), 2u);
        EXPECT_EQ(tree->child(FileTree::root, "READ ME"), 1u);
        EXPECT_EQ(tree->child(FileTree::root, "CAF\u00C9"), 3u);
        EXPECT_EQ(tree->child(FileTree::root, "read"), std::nullopt);

        tree->markRemoved(2);
        EXPECT_EQ(tree->child(FileTree::root, "read me"), 1u);

        tree->hasExactNames = true;
        EXPECT_EQ(tree->child(FileTree::root, "read me"), std::nullopt);
        EXPECT_EQ(tree->child(FileTree::root, "Caf\u00E9"), std::nullopt);
        EXPECT_EQ(tree->childIgnoringCase(FileTree::root, "read me"), 1u);
    }
}

TEST(FileTree, ATreeAndItsCopyMayBeSearchedFromManyThreads) {
    std::vector<TreeItem> items;
    for (int index = 0; index < 1000; ++index)
        items.push_back({std::to_string(index)});
    const auto tree = makeTree("/", items);
    const FileTree copy = tree->copy();

    std::vector<std::jthread> threads;
    for (const FileTree* searched : {&std::as_const(*tree), &copy, &copy})
        threads.emplace_back([searched] {
            for (NodeId node = 1; node <= 1000; ++node)
                EXPECT_EQ(searched->child(FileTree::root, std::to_string(node - 1)), node);
        });
}

TEST(FileTree, FindsNodesByExactName) {
    const auto tree = makeTree("/pom.xml", {{"a/pom.xml"}, {"b/POM.xml"}, {"c/pom.xml"}, {"d/pom.xml"}, {"pam.xml"}});
    tree->markRemoved(at(*tree, "/pom.xml/c"));
    EXPECT_THAT(
        tree->nodesNamedAnyOf({"pom.xml", "absent"}),
        ElementsAre(Pair("pom.xml", ElementsAre(at(*tree, "/pom.xml/a/pom.xml"), at(*tree, "/pom.xml/d/pom.xml")))));
}

TEST(FileTree, RemovalCountsOnceAndChangesOnlyTheCopy) {
    const auto original = makeTree("/", {{"top/a/1", 10}, {"top/a/2", 10}, {"top/a/3", 10}, {"top/b", 5}});
    FileTree tree = original->copy();
    for (const char* path : {"/top/a/1", "/top/a", "/top/a", "/top/a/2", "/"})
        tree.markRemoved(at(*original, path));

    EXPECT_EQ(tree.size(FileTree::root), 5);
    EXPECT_EQ(tree.itemCount(FileTree::root), 2);
    EXPECT_TRUE(tree.isRemoved(at(*original, "/top/a/3")));
    std::vector<std::string> visited;
    tree.walk(FileTree::root, [&](NodeId node) { return visited.push_back(tree.path(node)), true; });
    EXPECT_THAT(visited, ElementsAre("/", "/top", "/top/b"));

    EXPECT_EQ(original->size(FileTree::root), 35);
    EXPECT_EQ(tree.nameBytes(1).data(), original->nameBytes(1).data()) << "names are shared";
}

TEST(FileTree, BytesPassToTheBestSurvivingLink) {
    FileTree tree = linkedFiles({{"c", "f"}, {"a", "node_modules", "f"}, {"b", "f"}, {"node_modules", "f"}});
    for (const char* carrier : {"/w/b", "/w/c", "/w/a", "/w/node_modules"}) {
        EXPECT_EQ(tree.size(at(tree, carrier)), 100) << carrier;
        EXPECT_EQ(tree.size(FileTree::root), 100);
        tree.markRemoved(at(tree, carrier));
    }
    EXPECT_EQ(tree.size(FileTree::root), 0);
}

TEST(FileTree, GapsMarkTheirAncestorsUntilTheLastOneIsRemoved) {
    const auto tree = makeTree("/", {{.path = "a/b/locked/", .flags = unreadable},
                                     {.path = "a/cloud/", .flags = cloudOnly},
                                     {.path = "c/file", .flags = cloudOnly},
                                     {.path = "d/", .flags = unreadable},
                                     {.path = "d/mount/", .flags = mountPoint}});
    const auto hasGap = [&](const char* path) { return tree->has(at(*tree, path), notFullyScanned); };
    EXPECT_TRUE(hasGap("/a/b"));
    EXPECT_FALSE(hasGap("/c"));

    tree->markRemoved(at(*tree, "/a/b/locked"));
    EXPECT_FALSE(hasGap("/a/b"));
    EXPECT_TRUE(hasGap("/a"));
    tree->markRemoved(at(*tree, "/a/cloud"));
    tree->markRemoved(at(*tree, "/d/mount"));
    EXPECT_FALSE(hasGap("/a"));
    EXPECT_TRUE(hasGap("/d"));
    tree->markRemoved(at(*tree, "/d"));
    EXPECT_FALSE(hasGap("/"));
}

namespace {

/// Forty folders of twenty files, with gaps, under a few levels: enough nodes for many chunks.
std::shared_ptr<FileTree> spreadTree() {
    std::vector<TreeItem> items{{.path = "top/locked/", .flags = unreadable},
                                {.path = "top/cloud", .flags = cloudOnly}};
    for (int folder = 0; folder < 40; ++folder)
        for (int file = 0; file < 20; ++file)
            items.push_back({fmt::format("top/{}/sub/{}", folder, file), folder * 100 + file + 1});
    return makeTree("/", items);
}

std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t, NodeFlags>> changingValues(const FileTree& tree) {
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t, NodeFlags>> values;
    for (NodeId node = 0; node < tree.count(); ++node)
        values.emplace_back(tree.size(node), tree.logicalSize(node), tree.itemCount(node), tree.flags(node));
    return values;
}

} // namespace

TEST(FileTree, ACopySharesTheChunksItDidNotChange) {
    const auto original = spreadTree();
    FileTree tree = original->copy();
    const NodeId removed = at(*original, "/top/17/sub/3");
    tree.markRemoved(removed);

    const auto chunkOf = [](NodeId node) { return node / ChunkedColumn<NodeFlags>::chunkSize; };
    std::set<NodeId> changedChunks;
    for (const NodeId node : tree.lineage(removed))
        changedChunks.insert(chunkOf(node));
    for (NodeId node = 0; node < tree.count(); ++node)
        EXPECT_EQ(tree.sharesChangingValues(*original, node), !changedChunks.contains(chunkOf(node))) << node;
    EXPECT_LT(changedChunks.size() * 2, chunkOf(tree.count())) << "the fixture has chunks to spare";

    const FileTree again = tree.copy();
    for (NodeId node = 0; node < tree.count(); ++node)
        EXPECT_TRUE(again.sharesChangingValues(tree, node));
}

TEST(FileTree, MarkingACopyEqualsMarkingInPlace) {
    const auto withLinks = [] {
        return std::make_shared<FileTree>(
            linkedFiles({{"c", "f"}, {"a", "node_modules", "f"}, {"b", "f"}, {"node_modules", "f"}}));
    };
    const std::vector<std::pair<std::function<std::shared_ptr<FileTree>()>, std::vector<std::string>>> cases = {
        {spreadTree, {"/top/17/sub/3"}},
        {spreadTree, {"/top/0/sub/0", "/top/39", "/top/20/sub", "/top/20/sub/5", "/top/locked"}},
        {spreadTree, {"/top/cloud", "/top/locked", "/top/1"}},
        {withLinks, {"/w/b"}},
        {withLinks, {"/w/c", "/w/a", "/w/b/f"}},
    };
    for (const auto& [make, paths] : cases) {
        SCOPED_TRACE(paths.front());
        const auto original = make();
        const auto unchanged = changingValues(*original);
        const auto inPlace = make();
        FileTree copy = original->copy();
        // Another copy, made before the marks, which marks for itself.
        FileTree later = copy.copy();
        for (const std::string& path : paths) {
            inPlace->markRemoved(at(*original, path));
            copy.markRemoved(at(*original, path));
        }
        for (const std::string& path : paths)
            later.markRemoved(at(*original, path));

        EXPECT_EQ(changingValues(copy), changingValues(*inPlace));
        EXPECT_EQ(changingValues(later), changingValues(*inPlace));
        EXPECT_EQ(changingValues(*original), unchanged);
        const FileTree fromMarked = copy.copy();
        copy = original->copy();
        EXPECT_EQ(changingValues(fromMarked), changingValues(*inPlace)) << "outlives the copy it came from";
    }
}

namespace {

/// One claim of a builder: a folder, by path, and names of its entries, folders ending in "/".
struct Listing {
    std::string folder;
    std::vector<std::string> names;
};

/// Each node's path with its size, count, parent's path, place among its siblings and modification time.
std::map<std::string, std::tuple<std::int64_t, std::int64_t, std::string, std::int64_t, std::optional<Date>>>
layoutOf(const FileTree& tree) {
    std::map<std::string, std::tuple<std::int64_t, std::int64_t, std::string, std::int64_t, std::optional<Date>>>
        layout;
    for (NodeId node = 0; node < tree.count(); ++node) {
        const auto parent = tree.parent(node);
        const std::int64_t place = parent ? node - *tree.childRange(*parent).begin() : 0;
        layout[tree.path(node)] = {tree.size(node), tree.itemCount(node), parent ? tree.path(*parent) : "", place,
                                   tree.modificationDate(node)};
    }
    return layout;
}

/// Times of every range a file system gives, by the entry's name: 14 December 1901, the first second of 1970,
/// 2000, 1 January 2400 and unknown.
std::optional<std::int64_t> timeFor(std::string_view name) {
    constexpr std::array<std::optional<std::int64_t>, 5> times = {-2'147'472'000, 0, 946'684'800, 13'569'465'600,
                                                                  std::nullopt};
    return times[static_cast<unsigned char>(name.back()) % times.size()];
}

} // namespace

TEST(FileTree, PiecesClaimedAmongOthersJoinTheirFolders) {
    // Claims in the order a builder makes them; a folder named again claims more.
    const std::vector<std::vector<Listing>> cases = {
        {{"/r", {"a/", "b/"}}, {"/r/a", {"1", "2"}}, {"/r/a", {"3"}}, {"/r/a", {"4", "5"}}},
        {{"/r", {"a/", "b/"}},
         {"/r/a", {"1", "2"}},
         {"/r/b", {"x", "y/"}},
         {"/r/a", {"3", "4/"}},
         {"/r/b/y", {"z"}},
         {"/r/a/4", {"w"}}},
        {{"/r", {"a/", "b/", "c/"}},
         {"/r/a", {"1"}},
         {"/r/b", {"x"}},
         {"/r/c", {"p", "q/"}},
         {"/r/a", {"2", "3"}},
         {"/r/c", {"s"}},
         {"/r/a", {"4"}},
         {"/r/c/q", {"t"}},
         {"/r/c", {"u"}},
         {"/r/a", {"5"}},
         {"/r/a", {"6"}}},
        {{"/r", {"a/"}},
         {"/r/a", {"1/", "2"}},
         {"/r/a/1", {"k", "l"}},
         {"/r/a", {"3/"}},
         {"/r/a/1", {"m"}},
         {"/r/a/3", {"n"}},
         {"/r/a", {"4"}}},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        FileTree pieces("/r", "r");
        std::map<std::string, FileTree::Claim> claims;
        std::map<std::string, NodeId> nodes{{"/r", FileTree::root}};
        std::map<std::string, std::pair<std::vector<PendingEntry>, std::string>> whole;
        for (const Listing& listing : cases[index]) {
            std::vector<PendingEntry> entries;
            std::string names;
            for (const std::string& name : listing.names) {
                const bool isFolder = name.ends_with('/');
                const std::string bare = isFolder ? name.substr(0, name.size() - 1) : name;
                entries.push_back({.nameStart = names.size(),
                                   .nameLength = bare.size(),
                                   .flags = isFolder ? directory : none,
                                   .allocated = isFolder ? 0 : 10 + std::ssize(bare),
                                   .modified = isFolder ? std::nullopt : timeFor(bare)});
                names += bare;
            }
            auto& [wholeEntries, wholeNames] = whole[listing.folder];
            for (PendingEntry entry : entries) {
                entry.nameStart += wholeNames.size();
                wholeEntries.push_back(entry);
            }
            wholeNames += names;

            const auto earlier = claims.find(listing.folder);
            const FileTree::Claim claimed = earlier == claims.end()
                                                ? pieces.claim(nodes.at(listing.folder), entries.size(), names.size())
                                                : pieces.claimMore(earlier->second, entries.size(), names.size());
            claims[listing.folder] = claimed;
            pieces.fill(claimed, entries, names);
            for (std::size_t entry = 0; entry < entries.size(); ++entry)
                nodes[listing.folder + "/" + std::string(entries[entry].nameIn(names))] =
                    static_cast<NodeId>(claimed.first + entry);
        }
        const FileTree::Renumbering renumbered = pieces.joinPieces();
        pieces.finalizeTotals();

        // The same listings, each appended whole, folders in the order they were first claimed.
        FileTree expected("/r", "r");
        for (const Listing& listing : cases[index]) {
            const auto found = whole.find(listing.folder);
            if (found == whole.end()) continue;
            expected.appendChildren(expected.node(listing.folder).value(), found->second.first, found->second.second);
            whole.erase(found);
        }
        expected.finalizeTotals();

        EXPECT_EQ(layoutOf(pieces), layoutOf(expected)) << index;
        EXPECT_EQ(renumbered.movesAny(), index > 0) << index;
        for (const auto& [path, node] : nodes) {
            EXPECT_EQ(pieces.path(renumbered(node)), path) << index;
            if (!pieces.isDirectory(renumbered(node))) {
                EXPECT_EQ(pieces.modified(renumbered(node)), timeFor(path)) << index << " " << path;
            }
        }
        for (NodeId node = 1; node < pieces.count(); ++node)
            EXPECT_LT(*pieces.parent(node), node) << index;
    }
}
