#include "core/scan/DiskScanner.h"

#include "core/scan/BulkReader.h"
#include "core/scan/Exclusions.h"
#include "core/scan/FolderOpener.h"
#include "core/text/Home.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <latch>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TemporaryHome;

namespace {

using enum NodeFlags;

std::shared_ptr<const FileTree> scan(const std::string& root, const ScanOptions& options = {},
                                     ScanProgress* last = nullptr, const FolderSource& source = FolderSource::disk()) {
    return DiskScanner(ScanTarget::folder(root), Home::path(), options, source)
        .run([&](const ScanProgress& progress) {
            if (last) *last = progress;
        })
        .value();
}

NodeFlags flagsAt(const FileTree& tree, std::string_view relative) {
    return tree.flags(tree.descendant(FileTree::root, relative).value());
}

std::int64_t allocated(const std::string& file) {
    return Files::status(file)->allocated;
}

std::size_t openDescriptors() {
    return Files::names("/proc/self/fd")->size();
}

/// The real disk, with a step of the test's own before each folder is read.
FolderSource diskAfter(std::function<void(const std::string&)> before) {
    FolderSource source = FolderSource::disk();
    source.read = [before](FolderToRead& folder, FolderContents& contents) {
        before(folder.path());
        return BulkReader::read(folder, contents);
    };
    return source;
}

/// Each node's path with its size, count and flags.
std::map<std::string, std::tuple<std::int64_t, std::int64_t, NodeFlags>> contentsOf(const FileTree& tree) {
    std::map<std::string, std::tuple<std::int64_t, std::int64_t, NodeFlags>> contents;
    for (NodeId node = 0; node < tree.count(); ++node)
        contents[tree.path(node)] = {tree.size(node), tree.itemCount(node), tree.flags(node)};
    return contents;
}

/// Folders nested `levels` deep under "r", each beside three others that hold a file, so that the walk leaves
/// folders waiting at every level on its way down.
void makeComb(int levels) {
    std::string folder = "r";
    for (int level = 0; level < levels; ++level) {
        for (const char* sibling : {"/a", "/b", "/c"})
            writeBytes(folder + sibling + "/file", 100 + level);
        folder += "/d";
    }
    makeFolder(folder);
}

/// Nested folders, all of one name, that may be deeper than a path can say.
class Shaft {
public:
    Shaft(std::string top, std::string name, int levels) : top_(std::move(top)), name_(std::move(name)) {
        FileDescriptor folder(::open(top_.c_str(), O_RDONLY));
        for (int level = 0; level < levels; ++level) {
            EXPECT_EQ(::mkdirat(folder.get(), name_.c_str(), 0700), 0);
            folder = FileDescriptor(::openat(folder.get(), name_.c_str(), O_RDONLY));
        }
    }

    /// Pulls the levels up one by one, since nothing that goes by paths could remove them.
    ~Shaft() {
        const std::string first = top_ + "/" + name_;
        const std::string rest = top_ + "/rest";
        while (::rename((first + "/" + name_).c_str(), rest.c_str()) == 0 &&
               ::rename(rest.c_str(), first.c_str()) == 0) {}
    }

private:
    std::string top_;
    std::string name_;
};

} // namespace

TEST(DiskScanner, TotalsHoldAtTheLargestSizeRatherThanWrap) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    const std::string huge = write("r/a/huge");
    std::error_code error;
    std::filesystem::resize_file(huge, largest, error);
    if (error) GTEST_SKIP() << "this file system holds no file of 2^63 - 1 bytes: " << error.message();
    writeBytes("r/a/small", 5000);
    writeBytes("r/b/other", 5000);

    const auto tree = scan(path("r"));
    const NodeId a = tree->descendant(FileTree::root, "a").value();
    EXPECT_EQ(tree->logicalSize(*tree->descendant(FileTree::root, "a/huge")), largest);
    EXPECT_EQ(tree->logicalSize(a), largest);
    EXPECT_EQ(tree->logicalSize(FileTree::root), largest);
    EXPECT_EQ(tree->logicalSize(*tree->descendant(FileTree::root, "b")), 5000);
    EXPECT_EQ(tree->size(FileTree::root),
              allocated(path("r/a/small")) + allocated(path("r/b/other")) + allocated(huge));
}

TEST(DiskScanner, CountsEachFileOnceAndFollowsNoLink) {
    const std::string big = writeBytes("r/b/big", 300'000);
    const std::string small = writeBytes("r/.small\n\xFF", 5000);
    writeBytes("outside/huge", 1'000'000);
    std::filesystem::create_hard_link(big, makeFolder("r/a/node_modules") + "/big");
    std::filesystem::create_hard_link(big, makeFolder("r/c.app") + "/big");
    std::filesystem::resize_file(write("r/sparse"), 50'000'000);
    const std::string link = makeLink("r/out", path("outside"));
    makeLink("r/loop", "loop");
    writeBytes("r/bad\xFF/unseen", 5000);
    ASSERT_EQ(::mkfifo(path("r/pipe").c_str(), 0600), 0);

    for (int workers : {0, 8}) {
        ScanProgress last;
        const auto tree = scan(path("r"), {.workerCount = workers}, &last);
        EXPECT_EQ(tree->size(FileTree::root),
                  allocated(big) + allocated(small) + allocated(link) + allocated(path("r/sparse")));
        EXPECT_GT(tree->logicalSize(FileTree::root), 50'000'000);
        EXPECT_EQ(flagsAt(*tree, "b/big"), none);
        EXPECT_EQ(flagsAt(*tree, "a/node_modules/big"), hardLinkDuplicate);
        EXPECT_EQ(flagsAt(*tree, "c.app"), directory | package);
        EXPECT_EQ(flagsAt(*tree, ".small\n\xFF"), hidden);
        EXPECT_EQ(flagsAt(*tree, "out"), NodeFlags::symlink);
        EXPECT_EQ(flagsAt(*tree, "pipe"), none);
        EXPECT_EQ(flagsAt(*tree, "bad\xFF"), directory | unreadable | notFullyScanned);
        EXPECT_EQ(tree->node(path("r/B")), std::nullopt);

        EXPECT_EQ(last.items, tree->itemCount(FileTree::root));
        EXPECT_EQ(last.bytes, tree->size(FileTree::root));
        EXPECT_EQ(last.folders, 5);
        EXPECT_EQ(last.unreadableFolders, 1);
    }
}

TEST(DiskScanner, ReportsTheEightLargestTopLevelItems) {
    for (int size = 1; size <= 10; ++size)
        writeBytes("r/" + std::to_string(size) + (size % 2 ? "/in/file" : ""), size * 65'536u);
    ScanProgress last;
    scan(path("r"), {}, &last);
    ASSERT_EQ(last.topLevel.size(), 8u);
    for (std::size_t rank = 0; rank < 8; ++rank)
        EXPECT_EQ(last.topLevel[rank].name, std::to_string(10 - rank));
    EXPECT_EQ(last.fraction(), std::nullopt);
    EXPECT_EQ((ScanProgress{.items = 1000, .estimatedItems = 500}.fraction()), 0.99);
}

TEST(DiskScanner, StopsAtTheDepthLimitOfAVeryDeepFolder) {
    const Shaft shaft(makeFolder("r"), "d", 5000);
    const std::size_t before = openDescriptors();
    const auto tree = scan(path("r"));
    EXPECT_EQ(tree->itemCount(FileTree::root), 4001);
    EXPECT_EQ(tree->flags(4000), directory | notFullyScanned);
    EXPECT_EQ(tree->flags(4001), directory | tooDeep | unreadable | notFullyScanned);
    EXPECT_EQ(openDescriptors(), before);
}

TEST(DiskScanner, AChainOfFoldersTakesTimeInProportionToItsDepth) {
    // An exclusion makes the walk ask for each folder's path, as the program's scans do.
    const Shaft shallow(makeFolder("r1000"), "d", 1000);
    const Shaft deep(makeFolder("r4000"), "d", 4000);
    const auto fastest = [](const std::string& root) {
        Seconds best = 1e9;
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            const auto tree = scan(root, {.excludedPaths = {path("elsewhere")}});
            best = std::min(best, std::chrono::duration<Seconds>(std::chrono::steady_clock::now() - start).count());
            EXPECT_EQ(tree->itemCount(FileTree::root), root.ends_with("4000") ? 4000 : 1000);
        }
        return best;
    };
    const Seconds shallowTime = fastest(path("r1000"));
    const Seconds deepTime = fastest(path("r4000"));
    // Four times the depth: four times the folders, each read at about the same cost. Building each path again from
    // the root would make it sixty-four times.
    EXPECT_LT(deepTime, 10 * shallowTime + 0.05) << shallowTime << " s for 1,000 folders";
}

TEST(DiskScanner, KeepsNoMoreFoldersOpenThanItsBudgetAndFindsTheSameTree) {
    makeComb(150);
    const std::size_t before = openDescriptors();
    const auto unbounded = scan(path("r"), {.workerCount = 2});

    std::mutex lock;
    std::size_t mostOpen = 0;
    const auto tree =
        scan(path("r"), {.workerCount = 2, .openFolderBudget = 2}, nullptr, diskAfter([&](const std::string&) {
                 const std::scoped_lock guard(lock);
                 mostOpen = std::max(mostOpen, openDescriptors() - before);
             }));
    EXPECT_EQ(contentsOf(*tree), contentsOf(*unbounded));
    EXPECT_EQ(tree->itemCount(FileTree::root), 150 * 7);
    // The budget and the root; per worker, the folder it reads, the one it opens that from, one it is about to close,
    // and its look at the descriptors. Without a budget, a folder of every level would be open.
    EXPECT_LE(mostOpen, 2u + 1 + 2 * 4);
    EXPECT_EQ(openDescriptors(), before);
}

TEST(DiskScanner, AFolderChangedWhileClosedIsNotFollowedWhenOpenedAgain) {
    // One worker and room for one open folder: reading p's first subfolder, which has one of its own, closes p, so
    // that p is opened again, by name from the root, for its second subfolder. Just before that, p is changed.
    const std::function<void()> changes[] = {
        [] {
            std::filesystem::rename(path("r/p"), path("outside"));
            makeLink("r/p", path("outside"));
        },
        [] {
            std::filesystem::rename(path("r/p"), path("outside"));
            for (const char* folder : {"r/p/x/deep/file", "r/p/y/deep/file"})
                writeBytes(folder, 50'000);
        },
        [] { std::filesystem::rename(path("r/p"), path("outside")); },
    };
    const NodeFlags expected[] = {directory | unreadable | notFullyScanned, directory, directory};
    for (std::size_t index = 0; index < std::size(changes); ++index) {
        std::filesystem::remove_all(path("r"));
        std::filesystem::remove_all(path("outside"));
        for (const char* folder : {"r/p/x/deep/file", "r/p/y/deep/file"})
            writeBytes(folder, 5000);
        int subfoldersOfP = 0;
        std::string second;
        const auto tree = scan(path("r"), {.workerCount = 1, .openFolderBudget = 1}, nullptr,
                               diskAfter([&](const std::string& folder) {
                                   if (folder != path("r/p/x") && folder != path("r/p/y")) return;
                                   if (++subfoldersOfP != 2) return;
                                   changes[index]();
                                   second = folder;
                               }));
        ASSERT_FALSE(second.empty());
        const std::string first = second.ends_with("x") ? "p/y" : "p/x";
        EXPECT_EQ(flagsAt(*tree, first + "/deep/file"), none) << index;
        EXPECT_EQ(tree->itemCount(tree->node(second).value()), 0) << index;
        EXPECT_EQ(tree->flags(tree->node(second).value()), expected[index]) << index;
        EXPECT_EQ(tree->size(FileTree::root), allocated(path("outside/" + first.substr(2) + "/deep/file"))) << index;
    }
}

TEST(DiskScanner, CancellingLeavesNoFolderOpen) {
    makeComb(100);
    const std::size_t before = openDescriptors();
    std::atomic<int> foldersRead = 0;
    DiskScanner scanner(ScanTarget::folder(path("r")), Home::path(), {.openFolderBudget = 4},
                        diskAfter([&](const std::string&) {
                            if (++foldersRead == 150) scanner.cancel();
                        }));
    EXPECT_TRUE(scanner.run().error().isCancelled());
    EXPECT_EQ(openDescriptors(), before);
}

TEST(DiskScanner, ReadsAFolderFarLargerThanOneBufferOfRecordsWhole) {
    // Long names make records of some 280 bytes: the listing takes dozens of reads.
    constexpr int count = 12'000;
    const FileDescriptor folder(::open(makeFolder("r").c_str(), O_RDONLY | O_DIRECTORY));
    for (int number = 0; number < count; ++number) {
        const std::string name = std::to_string(number) + std::string(250, 'n');
        ASSERT_EQ(::mkdirat(folder.get(), name.c_str(), 0700), 0);
    }
    const auto tree = scan(path("r"));
    ASSERT_EQ(tree->itemCount(FileTree::root), count);
    std::set<std::string> names;
    for (NodeId node : tree->childRange(FileTree::root))
        names.emplace(tree->nameBytes(node));
    EXPECT_EQ(names.size(), std::size_t{count});
    EXPECT_TRUE(names.contains("11999" + std::string(250, 'n')));
}

TEST(DiskScanner, KeepsModificationTimesAsTheFileSystemGivesThem) {
    // 14 December 1901, the first second of 1970 (as reproducible builds stamp files), 2000 and 1 January 2400.
    const std::pair<const char*, Date> files[] = {
        {"r/old/1901", -2'147'472'000}, {"r/old/1970", 0}, {"r/2000", 946'684'800}, {"r/late/2400", 13'569'465'600}};
    for (const auto& [file, date] : files)
        write(file);
    setModified("r/old", 946'684'800);
    for (const auto& [file, date] : files)
        setModified(file, date);
    const auto tree = scan(path("r"));
    for (const auto& [file, date] : files)
        EXPECT_EQ(tree->modificationDate(tree->node(path(file)).value()), date) << file;
    EXPECT_EQ(tree->modificationDate(tree->node(path("r/old")).value()), 946'684'800);
    EXPECT_EQ(tree->modificationDate(tree->node(path("r/late")).value()), 13'569'465'600);
    EXPECT_EQ(tree->modificationDate(FileTree::root), 13'569'465'600);
}

TEST(DiskScanner, ReadsPathsLongerThanItKeepsShortCutsFor) {
    const Shaft shaft(makeFolder("r"), std::string(255, 'n'), 100);
    const auto tree = scan(path("r"));
    EXPECT_EQ(tree->itemCount(FileTree::root), 100);
    EXPECT_EQ(tree->flags(FileTree::root), directory);
}

TEST(DiskScanner, FlagsWhatItMayNotRead) {
    asOrdinaryUser([] {
        write("r/closed/file");
        write("r/namesOnly/folder/file");
        ::chmod(path("r/closed").c_str(), 0);
        ::chmod(path("r/namesOnly").c_str(), 0400);

        const auto tree = scan(path("r"));
        EXPECT_EQ(flagsAt(*tree, "closed"), directory | unreadable | notFullyScanned);
        EXPECT_EQ(flagsAt(*tree, "namesOnly/folder"), directory | unreadable | notFullyScanned);
        EXPECT_EQ(DiskScanner(ScanTarget::folder(path("r/closed")), Home::path()).run().error().code, EACCES);

        ::chmod(path("r/closed").c_str(), 0700);
        ::chmod(path("r/namesOnly").c_str(), 0700);
    });
}

TEST(DiskScanner, TellsAnotherUsersFolderInTheHomeFromAPrivacyPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "Only root can make another user's folder.";
    for (const char* folder : {"theirs", "Documents/theirs"})
        ::chmod(makeFolder(folder).c_str(), 0700);
    for (const std::string& folder : {scratch(), scratch("home"), path(), path("Documents")})
        ::chmod(folder.c_str(), 0755);
    inChildProcess([] {
        ASSERT_EQ(::setuid(54321), 0);
        const auto tree = scan(path());
        EXPECT_EQ(flagsAt(*tree, "theirs"), directory | unreadable | ownedByOtherUser | notFullyScanned);
        EXPECT_EQ(flagsAt(*tree, "Documents/theirs"), directory | unreadable | notFullyScanned);
    });
}

TEST(DiskScanner, AVanishedFolderIsNoGapButOneSwappedForALinkIs) {
    write("r/a/gone/file");
    write("r/swapped/file");
    write("outside/secret");
    const auto tree = scan(path("r"), {}, nullptr, diskAfter([](const std::string& folder) {
                               if (folder.ends_with("/gone")) std::filesystem::remove_all(path("r/a"));
                               if (!folder.ends_with("/swapped")) return;
                               std::filesystem::remove_all(folder);
                               makeLink("r/swapped", path("outside"));
                           }));
    EXPECT_EQ(flagsAt(*tree, "a/gone"), directory);
    EXPECT_EQ(flagsAt(*tree, "swapped"), directory | unreadable | notFullyScanned);
    EXPECT_EQ(tree->node(path("r/swapped/secret")), std::nullopt);
}

TEST(DiskScanner, AMissingRootIsAnError) {
    EXPECT_EQ(DiskScanner(ScanTarget::folder("/no/such"), Home::path()).run().error().errorDescription(),
              "Couldn't read /no/such: No such file or directory.");
}

TEST(DiskScanner, CancellingEndsTheWalkAtTheCurrentFolder) {
    write("r/a/b/c/file");
    const std::size_t before = openDescriptors();
    std::latch cancelled(1);
    std::atomic<int> foldersRead = 0;
    std::stop_source stop;
    DiskScanner scanner(ScanTarget::folder(path("r")), Home::path(), {}, diskAfter([&](const std::string&) {
                            ++foldersRead;
                            cancelled.wait();
                        }));

    const auto outcome = scanner.run(
        [&](const ScanProgress&) {
            if (stop.request_stop()) cancelled.count_down();
        },
        stop.get_token());
    EXPECT_EQ(outcome.error().errorDescription(), "The scan was cancelled.");
    EXPECT_TRUE(scanner.run([](const ScanProgress&) { ADD_FAILURE(); }).error().isCancelled());
    EXPECT_LE(foldersRead, 1);
    EXPECT_EQ(openDescriptors(), before);
}

TEST(DiskScanner, SkipsExcludedFoldersByAnySpelling) {
    for (const char* folder : {"r/Cache", "r/cache", "r/real/inner", "r/kept"})
        write(std::string(folder) + "/file");
    makeLink("alias", path("r/real"));
    ScanProgress last;
    const auto tree = scan(
        path("r"), {.excludedPaths = {"/", path("r/x/../CACHE/"), path("alias/inner"), path("r/kept/file")}}, &last);
    for (const char* folder : {"Cache", "cache", "real/inner"})
        EXPECT_EQ(flagsAt(*tree, folder), directory | excluded | notFullyScanned) << folder;
    EXPECT_EQ(flagsAt(*tree, "kept/file"), none);
    EXPECT_EQ(last.unreadableFolders, 0);
}

TEST(Exclusions, LookOnlyWhereTheScanMayLook) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"/users/me/documents/x", "/users/me/projects", false},
        {"/users/me/documents/x", "/", true},
        {"/users/me/documents", "/tmp", true},
        {"/volumes/backup/x", "/", false},
        {"/volumes/backup", "/", true},
        {"/media/me/usb/x", "/", false},
        {"/media/me/usb/x", "/media/me/usb/y", true},
    };
    for (const auto& [excludedPath, root, expected] : cases)
        EXPECT_EQ(Exclusions::mayLookUp(excludedPath, root, "/Users/me"), expected) << excludedPath << " from " << root;
}

TEST(DiskScanner, EntersAHardLinkedFolderOnce) {
    const FolderSource source{
        .read =
            [](FolderToRead& place, FolderContents& contents) {
                const std::string folder = place.path();
                contents.names = "ab.vol";
                const auto subfolder = [](std::size_t start, std::size_t length, std::uint64_t id) {
                    return PendingEntry{
                        .nameStart = start, .nameLength = length, .flags = directory, .fileID = id, .device = 1};
                };
                if (folder == "/")
                    contents.entries = {subfolder(0, 1, 7), subfolder(1, 1, 7), subfolder(2, 4, 8)};
                else
                    contents.entries = {{.nameLength = 1, .allocated = 10}};
                return FolderListing{.device = 1, .fileID = folder == "/" ? 2u : 7u};
            },
        .allowsFolderHardLinks = [](const std::string&) { return true; },
    };
    const auto tree = scan("/", {}, nullptr, source);
    EXPECT_EQ(tree->size(FileTree::root), 10);
    EXPECT_EQ(flagsAt(*tree, "b"), directory | hardLinkDuplicate | notFullyScanned);
    EXPECT_EQ(flagsAt(*tree, ".vol"), directory | excluded | notFullyScanned);
}

TEST(DiskScanner, ManyWorkersOutgrowTheReservedRoomWithoutLosingAnEntry) {
    constexpr int fanOut = 64;
    const FolderSource source{
        .read =
            [](FolderToRead& place, FolderContents& contents) {
                const std::string folder = place.path();
                const bool holdsFiles = std::ranges::count(folder, '/') == 3;
                for (int index = 0; index < fanOut; ++index) {
                    const std::string name = std::to_string(index);
                    contents.entries.push_back(
                        {contents.names.size(), name.size(), holdsFiles ? none : directory, holdsFiles ? 1 : 0});
                    contents.names += name;
                }
                return FolderListing{};
            },
    };
    const auto tree = scan("/made-up", {.workerCount = 8}, nullptr, source);
    EXPECT_EQ(tree->size(FileTree::root), fanOut * fanOut * fanOut);
    for (NodeId node = 0; node < tree->count(); node += 97)
        EXPECT_EQ(tree->node(tree->path(node)), node);
}

TEST(DiskScanner, EntersNoMountNotEvenABindMount) {
    withPrivateMounts([] {
        const std::string file = writeBytes("r/real/file", 10'000);
        ASSERT_EQ(::mount(path("r/real").c_str(), makeFolder("r/bound").c_str(), nullptr, MS_BIND, nullptr), 0);
        ASSERT_EQ(::mount(file.c_str(), write("r/boundFile").c_str(), nullptr, MS_BIND, nullptr), 0);
        ASSERT_EQ(::mount("none", makeFolder("r/memory").c_str(), "tmpfs", 0, nullptr), 0);
        writeBytes("r/memory/file", 10'000);

        const auto tree = scan(path("r"));
        EXPECT_EQ(tree->size(FileTree::root), allocated(file));
        for (const char* mount : {"bound", "boundFile", "memory"})
            EXPECT_TRUE(hasAny(flagsAt(*tree, mount), mountPoint)) << mount;
        EXPECT_EQ(scan(path("r/memory"))->itemCount(FileTree::root), 1);
    });
}

TEST(DiskScanner, EntersTheStartupDisksOwnMountOnTheWayHome) {
    if (Files::status(scratch())->device != Files::status("/")->device)
        GTEST_SKIP() << "The scratch folder is not on the startup disk.";
    withPrivateMounts([] {
        const std::string file = writeBytes(scratch("storage/u/file"), 10'000);
        ASSERT_EQ(::mount(scratch("storage").c_str(), scratch("home").c_str(), nullptr, MS_BIND, nullptr), 0);

        const auto tree = scan(scratch());
        EXPECT_EQ(flagsAt(*tree, "home/u/file"), none);
        EXPECT_EQ(flagsAt(*tree, "storage"), directory | hardLinkDuplicate | notFullyScanned);
        EXPECT_EQ(tree->size(FileTree::root), allocated(file));
        EXPECT_EQ(ScanTarget::home(TemporaryHome::path()).volumePath, "/");
    });
}

TEST(FolderOpener, DropsAShortCutWhoseFolderWasReplaced) {
    std::string below;
    for (int level = 0; level < 15; ++level)
        below += "/" + std::string(99, 'n');
    const std::string deep = makeFolder("top" + below);
    FolderOpener opener(path());
    ASSERT_TRUE(opener.open(deep));

    std::filesystem::rename(path("top"), path("moved"));
    EXPECT_EQ(opener.open(deep).error(), ENOENT);
    makeFolder("top" + below);
    EXPECT_EQ(Files::status(opener.open(deep).value())->identity(), Files::status(deep)->identity());
    EXPECT_EQ(opener.open(path(std::string(1100, 'n'))).error(), ENAMETOOLONG);
}

TEST(DiskScanner, AHugeFolderJoinsTheTreeInPiecesWhileOthersAreRead) {
    // "big" is read in pieces of four. Its first piece joins the tree before "small" does, the rest after "inner",
    // and one of its files is a link to a file in "inner".
    std::atomic<bool> firstPieceTaken = false;
    std::atomic<bool> innerRead = false;
    bool interleave = false;
    const PendingEntry folder{.flags = directory};
    const PendingEntry linked{.allocated = 1000, .fileID = 99, .linkCount = 2, .device = 1};
    const FolderSource source{
        .read =
            [&](FolderToRead& place, FolderContents& contents) {
                const std::string path = place.path();
                std::vector<std::pair<std::string, PendingEntry>> listing;
                if (path == "/made-up") {
                    listing = {{"big", folder}, {"small", folder}};
                } else if (path == "/made-up/small") {
                    if (interleave) firstPieceTaken.wait(false);
                    listing = {{"inner", folder}};
                } else if (path == "/made-up/small/inner") {
                    listing = {{"f", linked}, {"g", {.allocated = 5}}, {"deeper", folder}};
                } else if (path == "/made-up/small/inner/deeper") {
                    innerRead = true;
                    innerRead.notify_all();
                } else if (path == "/made-up/big") {
                    for (int file = 0; file < 10; ++file)
                        listing.emplace_back(std::to_string(file), PendingEntry{.allocated = file + 1});
                    listing[3] = {"sub", folder};
                    listing[7].second = linked;
                } else if (path == "/made-up/big/sub") {
                    listing = {{"s", {.allocated = 3}}};
                }
                for (auto& [name, entry] : listing) {
                    entry.nameStart = contents.names.size();
                    entry.nameLength = name.size();
                    contents.names += name;
                    contents.entries.push_back(entry);
                    const bool isFull = contents.entries.size() == contents.pieceSize;
                    contents.handOverIfFull({});
                    if (!interleave || path != "/made-up/big" || !isFull || firstPieceTaken) continue;
                    EXPECT_TRUE(contents.entries.empty());
                    firstPieceTaken = true;
                    firstPieceTaken.notify_all();
                    innerRead.wait(false);
                }
                return FolderListing{};
            },
    };
    ScanProgress wholeLast;
    const auto whole = scan("/made-up", {.workerCount = 1}, &wholeLast, source);
    interleave = true;
    innerRead = false;
    ScanProgress last;
    const auto pieces = scan("/made-up", {.workerCount = 2, .listingPiece = 4}, &last, source);

    ASSERT_TRUE(firstPieceTaken);
    EXPECT_EQ(contentsOf(*pieces), contentsOf(*whole));
    EXPECT_EQ(pieces->size(FileTree::root), 1 + 2 + 3 + 5 + 6 + 7 + 1000 + 9 + 10 + 3 + 5);
    EXPECT_EQ(flagsAt(*pieces, "small/inner/f"), hardLinkDuplicate);
    for (NodeId node = 0; node < pieces->count(); ++node)
        EXPECT_EQ(pieces->node(pieces->path(node)), node);
    EXPECT_EQ(last.items, 17);
    EXPECT_EQ(last.folders, 6);
    EXPECT_EQ(last.topLevel, wholeLast.topLevel);
    EXPECT_THAT(last.topLevel, testing::SizeIs(2));
}

TEST(DiskScanner, ReadsFoldersInPiecesIntoTheTreeItWouldReadThemWholeInto) {
    for (int file = 0; file < 300; ++file)
        writeBytes("r/wide/" + std::to_string(file), 100 + file);
    for (int folder = 0; folder < 12; ++folder) {
        const std::string inside = "r/wide/d" + std::to_string(folder);
        for (int file = 0; file < 40; ++file)
            writeBytes(inside + "/" + std::to_string(file), 50);
        std::filesystem::create_hard_link(path("r/wide/" + std::to_string(folder)), path(inside + "/link"));
    }
    // The reader on disk hands "wide" over as it goes, never holding more than a piece of it.
    std::atomic<int> pieces = 0;
    std::atomic<std::size_t> largest = 0;
    FolderSource counted = FolderSource::disk();
    counted.read = [&](FolderToRead& folder, FolderContents& contents) {
        const auto takePiece = contents.takePiece;
        contents.takePiece = [&](FolderContents& piece, const FolderListing& listing) {
            ++pieces;
            largest = std::max(largest.load(), piece.entries.size());
            takePiece(piece, listing);
        };
        const FolderListing listing = BulkReader::read(folder, contents);
        largest = std::max(largest.load(), contents.entries.size());
        contents.takePiece = takePiece;
        return listing;
    };
    const auto whole = scan(path("r"), {.workerCount = 1});
    for (int workers : {1, 4}) {
        pieces = 0;
        largest = 0;
        const auto tree = scan(path("r"), {.workerCount = workers, .listingPiece = 7}, nullptr, counted);
        EXPECT_EQ(contentsOf(*tree), contentsOf(*whole)) << workers;
        EXPECT_EQ(tree->itemCount(FileTree::root), 1 + 300 + 12 + 12 * 41) << workers;
        EXPECT_EQ(pieces, (300 + 12) / 7 + 12 * (41 / 7)) << workers;
        EXPECT_EQ(largest, 7u) << workers;
    }
}
