#include "platform/system/NoFollow.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryHome.h"

#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace NoFollow;
using namespace TemporaryHome;
namespace fs = std::filesystem;

namespace {

FileDescriptor homeFolder() {
    return openFolder(path()).value();
}

Removal removeFromHome(const std::string& name, const Observer& observer = {},
                       std::optional<FileIdentity> expected = std::nullopt) {
    return removeItem(name, homeFolder(), Files::status(path())->device, expected, observer);
}

/// Interferes just before the removal deals with one entry.
Observer before(std::string entry, std::function<void()> interfere) {
    return [=](const std::string& reached) {
        if (reached == entry) interfere();
    };
}

template <class Kind>
bool failedWith(const Removal& removal) {
    return removal.error && std::holds_alternative<Kind>(*removal.error);
}

TEST(NoFollow, OpensOnlyPlainPathsWithoutLinks) {
    for (const char* bad : {"", "/", "a/b", "/a//b", "/a/b/", "/a/./b", "/a/../b"})
        EXPECT_FALSE(plainComponents(bad));

    makeFolder("real/sub");
    for (const auto& [obstacle, isLink] : {std::pair{makeLink("link", "real"), true}, {write("file"), false}}) {
        for (const std::string& target : {obstacle, obstacle + "/sub"}) {
            const auto error = std::get<NotAFolder>(openFolder(target, {.creatingMissing = true}).error());
            EXPECT_EQ(error.path, obstacle);
            EXPECT_EQ(error.isLink, isLink);
        }
    }
    EXPECT_TRUE(isErrno(openFolder(path("a/b")).error(), ENOENT));
    EXPECT_TRUE(Files::names(openFolder(path("a/b"), {.readable = true, .creatingMissing = true}).value()));
}

TEST(NoFollow, MovingReplacesNothing) {
    write("a", "a");
    write("b", "b");
    EXPECT_EQ(moveWithoutReplacing(homeFolder(), "a", homeFolder(), "b").error(), EEXIST);
    EXPECT_EQ(read("b"), "b");
}

TEST(NoFollow, DeletesEverythingInsideEvenWhereTheOwnerWasShutOut) {
    asOrdinaryUser([] {
        write("item/closed/read-only/\xFF");
        makeLink("item/link", fs::path(write("outside/file")).parent_path().native());
        chmod(path("item/closed/read-only").c_str(), 0500);
        chmod(path("item/closed").c_str(), 0);

        const Removal removal = removeFromHome("item");
        EXPECT_TRUE(removal.isComplete());
        EXPECT_EQ(removal.deleted, 5);
        EXPECT_TRUE(exists("outside/file"));
        EXPECT_EQ(removeFromHome("item").moved, Moved::item);
    });
}

TEST(NoFollow, ALinkSwappedInIsNeverFollowed) {
    const std::string precious = write("outside/file");
    const auto swapInLink = [](std::string folder) {
        return before(folder, [=] {
            fs::remove_all(path(folder));
            makeLink(folder, path("outside"));
        });
    };

    write("item/sub/file");
    EXPECT_EQ(removeFromHome("item", swapInLink("item/sub")).moved, Moved::inside);
    EXPECT_FALSE(exists("item"));

    const FileIdentity identity = Files::status(makeFolder("item"))->identity();
    EXPECT_TRUE(failedWith<Replaced>(removeFromHome("item", swapInLink("item"), identity)));
    EXPECT_TRUE(failedWith<Replaced>(removeFromHome("outside", {}, Files::status(precious)->identity())));
    EXPECT_TRUE(exists("item"));
    EXPECT_TRUE(exists(precious));
}

TEST(NoFollow, WhatIsMovedOutMeanwhileIsLeftAlone) {
    const std::tuple<std::string, Moved, int> cases[] = {
        {"item", Moved::item, 0}, {"item/a/b", Moved::inside, 0}, {"item/a", Moved::inside, 8}};
    for (const auto& [rescued, moved, mostLost] : cases) {
        for (int number = 0; number < 30; ++number)
            write("item/a/b/" + std::to_string(number));
        const Removal removal = removeFromHome("item", [&](const std::string& entry) {
            if (entry.starts_with("item/a/b/") && !exists("rescued")) fs::rename(path(rescued), path("rescued"));
        });
        EXPECT_EQ(removal.moved, moved) << rescued;
        const auto survivors = std::ranges::count_if(fs::recursive_directory_iterator(path("rescued")),
                                                     [](const auto& entry) { return entry.is_regular_file(); });
        EXPECT_EQ(survivors, 30 - mostLost) << rescued;
        fs::remove_all(path("rescued"));
    }
}

TEST(NoFollow, NoticesWhatComesAndGoesMeanwhile) {
    write("grows/old");
    EXPECT_TRUE(failedWith<NotEmpty>(removeFromHome("grows", before("grows/old", [] { write("grows/new"); }))));
    EXPECT_TRUE(exists("grows/new"));

    for (const auto& [file, moved] : {std::pair{"item/a", Moved::inside}, {"item/._a", Moved::nothing}}) {
        const std::string vanishing = write(file);
        EXPECT_EQ(removeFromHome("item", before(file, [&] { fs::remove(vanishing); })).moved, moved);
    }
}

TEST(NoFollow, StopsAtAThousandLevels) {
    std::string deepest = "d";
    for (int level = 1; level <= 1000; ++level)
        deepest += "/d";
    ASSERT_TRUE(openFolder(path(deepest), {.creatingMissing = true}));
    write("d/beside");

    const Removal removal = removeFromHome("d");
    EXPECT_TRUE(failedWith<TooDeep>(removal));
    EXPECT_EQ(removal.deleted, 1);
    EXPECT_TRUE(exists(deepest));
}

TEST(NoFollow, NeverCrossesAMountNotEvenOfTheSameDisk) {
    withPrivateMounts([] {
        const std::string precious = writeBytes("outside/file", 1'000'000);
        const auto bind = [](const std::string& source, const std::string& target) {
            ASSERT_EQ(mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr), 0);
        };
        bind(path("outside"), makeFolder("item/folder"));
        bind(path("outside"), makeFolder("mounted"));
        bind(precious, write("item/file"));
        const std::string late = makeFolder("item/late");
        write("item/junk");

        EXPECT_EQ(allocatedSize("mounted", homeFolder(), Files::status(path())->device), 0);
        EXPECT_TRUE(failedWith<OtherDisk>(removeFromHome("mounted")));
        const Removal removal = removeFromHome("item", before("item/late", [&] { bind(path("outside"), late); }));
        EXPECT_TRUE(failedWith<OtherDisk>(removal));
        EXPECT_EQ(removal.deleted, 1);
        EXPECT_TRUE(exists(precious));
    });
}

TEST(NoFollow, ALockedFileStaysWithTheFoldersAroundIt) {
    withPrivateMounts([] {
        // On a file system of its own, which takes the locked file with it however the test ends.
        ASSERT_EQ(mount("none", path().c_str(), "tmpfs", 0, nullptr), 0);
        const FileDescriptor locked(open(write("item/sub/locked").c_str(), O_RDONLY));
        int flags = FS_IMMUTABLE_FL;
        if (ioctl(locked.get(), FS_IOC_SETFLAGS, &flags) != 0) GTEST_SKIP() << "Files can't be locked here.";
        write("item/sub/free");
        write("item/other/free");

        const Removal removal = removeFromHome("item");
        ASSERT_TRUE(failedWith<Locked>(removal));
        EXPECT_TRUE(std::get<Locked>(*removal.error).inside);
        EXPECT_EQ(removal.deleted, 3);
    });
}

} // namespace
