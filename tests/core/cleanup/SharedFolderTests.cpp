// A folder that every user may write to, such as a team's folder under /srv: another user can put links and folders
// in the way of a cleanup, a put-back and a disk's Trash at any moment. Nothing of the user's may then move anywhere
// but into the user's own Trash, and nothing may land in a folder of the other user's.

#include "platform/base/Path.h"
#include "tests/core/cleanup/CleanupFixtures.h"
#include "tests/support/DiskImage.h"
#include "tests/support/FileSteps.h"
#include "tests/support/OrdinaryUser.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace testing;
using namespace TemporaryHome;
namespace fs = std::filesystem;

namespace {

/// Runs the body as the first of two users, beside a shared folder of root's that everybody may write to.
void inSharedFolder(const std::function<void(const std::string& team)>& body) {
    if (getuid() != 0) GTEST_SKIP() << "Only root can act as two users.";
    inChildProcess([&] {
        actingAsOrdinaryUser([] {});
        const std::string team = makeFolder(scratch("srv/team"));
        ASSERT_EQ(chmod(team.c_str(), 01777), 0);
        actingAsOrdinaryUser([&] { body(team); });
    });
}

/// A folder of the other user's inside the shared one, where everybody may rename anything: 0777, not sticky.
std::string theirOpenFolder(const std::string& team, const std::string& name) {
    std::string folder;
    actingAsSecondUser([&] { fs::permissions(folder = makeFolder(team + "/" + name), fs::perms::all); });
    return folder;
}

/// Stops watching when it goes.
struct Watching {
    explicit Watching(FileSteps::Watcher watcher) { FileSteps::watch(std::move(watcher)); }
    ~Watching() { FileSteps::watch({}); }
};

std::uint32_t ownerOf(const std::string& path) {
    return Files::status(path).value().owner;
}

/// The other user takes the folder away and puts something else under its name.
struct Swap {
    std::string name;
    std::function<void(const std::string& folder)> putInPlace;
    bool duringTheRun = false; ///< Once the run has resolved the path and checked it, before the move.
    std::string message;
};

TEST(SharedFolder, AnotherUsersLinkOrFolderNeverSteersAMove) {
    inSharedFolder([](const std::string& team) {
        const std::string mine = write("work/cache/data", "mine");
        const auto linkHome = [](const std::string& folder) { makeLink(folder, path("work")); };
        const auto folderOfTheirs = [](const std::string& folder) {
            write(folder + "/cache/data", "theirs");
            fs::permissions(folder + "/cache", fs::perms::all);
            fs::permissions(folder, fs::perms::all);
        };
        const Swap swaps[] = {
            {"a link before the run", linkHome, false,
             "The way to it goes through a link that another user made, so it wasn't moved."},
            {"a link during the run", linkHome, true,
             "A folder on the way has been replaced by a link, so it wasn't moved."},
            {"a folder during the run", folderOfTheirs, true,
             "The folder it's in was replaced while it was being checked, so it wasn't moved."},
        };
        for (const Swap& swap : swaps) {
            SCOPED_TRACE(swap.name);
            const std::string project = team + "/" + swap.name;
            actingAsSecondUser([&] { fs::permissions(makeFolder(project), fs::perms::all); });
            const std::string chosen = write(project + "/cache/data", "team's");
            const auto steer = [&] {
                actingAsSecondUser([&] {
                    fs::rename(project, project + " (old)");
                    swap.putInPlace(project);
                });
            };
            if (!swap.duringTheRun) steer();
            const auto contents = [&](const std::string&) {
                if (swap.duringTheRun) steer();
                return SafetyVerdict::allowed();
            };

            const CleanupRecord record =
                cleanUpNow({itemOf({std::string(Path::parent(chosen))})}, {}, contents).records.at(0);
            EXPECT_EQ(record.outcome, Outcome::failed);
            EXPECT_EQ(record.message, swap.message);
            EXPECT_EQ(read(mine), "mine");
            EXPECT_EQ(read(project + " (old)/cache/data"), "team's");
            EXPECT_THAT(namesIn(trashFiles()), IsEmpty());
        }
    });
}

TEST(SharedFolder, WhatAnotherUserPutsInPlaceOfAnItemOnItsWayIsNeverRecordedAsOursNorTakenIntoOurTrash) {
    inSharedFolder([](const std::string& team) {
        const std::string project = theirOpenFolder(team, "project");
        // The other user renames the item aside and puts a folder of theirs in its place, in the moment between the
        // last check and the move, or between a put-back's move and its check of what arrived.
        const auto replace = [&](const std::string& item) {
            actingAsSecondUser([&] {
                fs::rename(item, project + "/aside");
                write(item + "/data", "theirs");
                fs::permissions(item, fs::perms::all);
            });
        };
        const auto isIntoTheTrash = [](const FileSteps::Step& step) {
            return step.kind == FileSteps::Kind::rename && FileSteps::pathOf(step.newFolder) == trashFiles();
        };
        // Swapped before the run: the item found is theirs, in their folder, and stays theirs.
        write(project + "/cache/data", "mine");
        replace(project + "/cache");
        const CleanupRecord refused = trashOne(project + "/cache");
        EXPECT_EQ(refused.outcome, Outcome::failed);
        EXPECT_EQ(refused.message, "It belongs to another user, and so does the folder it's in, so it wasn't moved.");
        EXPECT_EQ(read(project + "/cache/data"), "theirs");
        EXPECT_THAT(namesIn(trashFiles()), IsEmpty());
        actingAsSecondUser([&] { fs::remove_all(project + "/cache"); });

        for (const bool puttingBack : {false, true}) {
            SCOPED_TRACE(puttingBack ? "putting back" : "moving");
            fs::remove_all(project + "/aside");
            const std::string chosen = std::string(Path::parent(write(project + "/cache/data", "mine")));
            const CleanupRecord trashed = puttingBack ? trashOne(chosen) : CleanupRecord{};
            bool hasArrived = false;
            bool hasSwapped = false;
            CleanupRecord after;
            {
                const Watching watching([&](const FileSteps::Step& step) {
                    if (hasSwapped) return;
                    if (!puttingBack ? isIntoTheTrash(step) : hasArrived) {
                        hasSwapped = true;
                        replace(chosen);
                    }
                    hasArrived = step.kind == FileSteps::Kind::rename && FileSteps::pathOf(step.newFolder) == project;
                });
                after = puttingBack ? putBack(trashed) : trashOne(chosen);
            }
            ASSERT_TRUE(hasSwapped);
            EXPECT_EQ(after.outcome, puttingBack ? Outcome::restored : Outcome::failed);
            EXPECT_EQ(after.message,
                      puttingBack ? "It was put back, and then moved away from its place at once by someone else, who "
                                    "put something in its place."
                                  : "It was replaced while it was being moved, so it wasn't moved.");
            EXPECT_EQ(read(chosen + "/data"), "theirs");
            EXPECT_EQ(ownerOf(chosen), secondUserId());
            EXPECT_EQ(read(project + "/aside/data"), "mine");
            EXPECT_THAT(namesIn(trashFiles()), IsEmpty());
            EXPECT_THAT(namesIn(trashInfo()), IsEmpty());
            actingAsSecondUser([&] { fs::remove_all(chosen); });
        }
    });
}

TEST(SharedFolder, AtEveryStepOfACleanupARenameAndReplaceNeverLeavesTheirItemRecordedAsOursNorOursAsTrashed) {
    inSharedFolder([](const std::string& team) {
        const std::string project = theirOpenFolder(team, "project");
        const std::string chosen = project + "/cache";
        int swaps = 0;
        for (int step = 1;; ++step) {
            SCOPED_TRACE("swapped at step " + std::to_string(step));
            fs::remove_all(project + "/aside");
            write(chosen + "/data", "mine");
            int steps = 0;
            bool hasSwapped = false;
            CleanupRecord after;
            {
                const Watching watching([&](const FileSteps::Step&) {
                    if (++steps != step) return;
                    hasSwapped = true;
                    actingAsSecondUser([&] {
                        // Where ours has already gone, they only put theirs at its name.
                        std::error_code ignored;
                        fs::rename(chosen, project + "/aside", ignored);
                        write(chosen + "/data", "theirs");
                        fs::permissions(chosen, fs::perms::all);
                    });
                });
                after = trashOne(chosen);
            }
            if (!hasSwapped) break;
            ++swaps;
            if (after.outcome == Outcome::trashed) {
                // What the record calls ours is ours, and it is what went into the Trash.
                EXPECT_EQ(read(*after.trashedPath + "/data"), "mine");
                EXPECT_EQ(read(chosen + "/data"), "theirs");
            } else {
                // Nothing of theirs came into our Trash, and ours is where their rename put it, whole.
                EXPECT_THAT(namesIn(trashFiles()), IsEmpty()) << after.message.value_or("");
                EXPECT_EQ(read(project + "/aside/data"), "mine") << after.message.value_or("");
            }
            // Whatever happened, their item stays theirs and where they put it.
            if (fs::exists(chosen)) {
                EXPECT_EQ(ownerOf(chosen), secondUserId());
            }
            for (const std::string& name : namesIn(trashFiles()))
                fs::remove_all(trashFiles() + "/" + name);
            for (const std::string& name : namesIn(trashInfo()))
                fs::remove(trashInfo() + "/" + name);
            actingAsSecondUser([&] { fs::remove_all(chosen); });
        }
        EXPECT_GT(swaps, 5);
    });
}

TEST(SharedFolder, PutBackGoesOnlyIntoAFolderOfTheRightOwnerAndMakesOnlyTheUsersOwn) {
    inSharedFolder([](const std::string& team) {
        const std::string folder = makeFolder(team + "/mine");
        ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
        write(folder + "/cache/data", "private");
        const CleanupRecord record = trashOne(folder + "/cache");
        ASSERT_EQ(record.outcome, Outcome::trashed);
        EXPECT_EQ(record.originalFolderOwner, ordinaryUserId());

        // Gone, and made again by the other user, for anybody to read.
        fs::remove(folder);
        actingAsSecondUser([&] { fs::permissions(makeFolder(folder), fs::perms::all); });
        CleanupRecord older = record;
        older.originalFolderOwner.reset();
        const std::string theirs = "The folder it was in belongs to another user, so it wasn't moved back. Put it back "
                                   "in the file manager if you're sure.";
        for (const CleanupRecord& each : {record, older}) {
            EXPECT_EQ(Cleaner::preflightRestore(each, Home::path()), theirs);
            const CleanupRecord refused = putBack(each);
            EXPECT_EQ(refused.outcome, Outcome::trashed);
            EXPECT_EQ(refused.message, theirs);
            EXPECT_THAT(namesIn(folder), IsEmpty());
        }

        // Gone for good: made again as the user's alone, whatever the user's file-creation mask.
        actingAsSecondUser([&] { fs::remove(folder); });
        const mode_t mask = umask(0);
        const CleanupRecord back = putBack(record);
        umask(mask);
        EXPECT_EQ(back.outcome, Outcome::restored) << back.message.value_or("");
        EXPECT_EQ(read(folder + "/cache/data"), "private");
        EXPECT_EQ(ownerOf(folder), ordinaryUserId());
        EXPECT_EQ(Files::status(folder)->permissions, 0700u);

        // A folder that is missing inside one of the other user's isn't made there.
        std::string holder;
        actingAsSecondUser([&] { fs::permissions(holder = makeFolder(team + "/theirs"), fs::perms::all); });
        const CleanupRecord inside = trashOne(write(holder + "/sub/cache", "private"));
        ASSERT_EQ(inside.outcome, Outcome::trashed);
        fs::remove(holder + "/sub");
        const std::string missing = "The folder it was in is missing, and it would have to be made again inside a "
                                    "folder of another user, so it wasn't moved back.";
        EXPECT_EQ(Cleaner::preflightRestore(inside, Home::path()), missing);
        EXPECT_EQ(putBack(inside).message, missing);
        EXPECT_THAT(namesIn(holder), IsEmpty());
    });
}

TEST(SharedFolder, ADisksSharedTrashIsUsedOnlyWhenItIsTheSystems) {
    if (getuid() != 0) GTEST_SKIP() << "Only root can act as two users.";
    withPrivateMounts([] {
        const std::string disk = makeFolder(scratch("disk"));
        ASSERT_EQ(mount("none", disk.c_str(), "tmpfs", 0, "mode=1777"), 0);
        actingAsOrdinaryUser([&] {
            std::string shared;
            const std::string own(Path::parent(TrashFolder::candidatesOnMount(disk).at(1)));
            actingAsSecondUser([&] {
                ASSERT_EQ(chmod((shared = makeFolder(disk + "/.Trash")).c_str(), 01777), 0);
                makeFolder(own);
            });
            // With both of the disk's Trash folders the other user's, nothing moves.
            EXPECT_EQ(trashOne(write(disk + "/a", "mine")).outcome, Outcome::failed);
            EXPECT_EQ(read(disk + "/a"), "mine");
            actingAsSecondUser([&] { fs::remove(own); });

            const CleanupRecord record = trashOne(disk + "/a");
            EXPECT_EQ(record.trashedPath, TrashFolder::candidatesOnMount(disk).at(1) + "/a");
            EXPECT_THAT(namesIn(shared), IsEmpty());
            EXPECT_EQ(putBack(record).outcome, Outcome::restored);
        });
        umount(disk.c_str());
    });
}

TEST(SharedFolder, ADisksTrashFolderThatAnotherUserMovedOrMadeHoldsNothingOfTheUsers) {
    if (getuid() != 0) GTEST_SKIP() << "Only root can act as two users.";
    withPrivateMounts([] {
        const auto image = DiskImage::make({"mkfs.ext4", "-q"}, "stick");
        if (!image) GTEST_SKIP() << "No loop device or mkfs.ext4 here.";
        if (!addUuidLink(image->uuid(), image->device())) GTEST_SKIP() << "/dev/disk can't be made here.";
        // A disk whose top everybody may write to, without the sticky bit: anybody may rename what lies there.
        const std::string disk = scratch("media/u/STICK");
        ASSERT_TRUE(mountDisk(*image, "ext4", disk));
        ASSERT_EQ(chmod(disk.c_str(), 0777), 0);
        actingAsOrdinaryUser([&] {
            const std::string trash(Path::parent(TrashFolder::candidatesOnMount(disk).at(1)));
            const CleanupRecord record = trashOne(write(disk + "/a", "mine"));
            ASSERT_EQ(record.trashedPath, trash + "/files/a");
            ASSERT_EQ(record.trashedVolume, image->uuid());
            actingAsSecondUser([&] { fs::rename(trash, disk + "/moved"); });

            const std::string noLonger = "It's no longer in the Trash.";
            const auto isLeftAlone = [&](const CleanupRecord& after) {
                EXPECT_EQ(after.outcome, Outcome::trashed);
                EXPECT_EQ(after.message, noLonger);
                EXPECT_EQ(read(disk + "/moved/files/a"), "mine");
                EXPECT_FALSE(exists(disk + "/a"));
            };
            SCOPED_TRACE("moved away");
            EXPECT_EQ(Cleaner::preflightDeleteFromTrash(record, Home::path()), noLonger);
            isLeftAlone(deleteOne(record));
            isLeftAlone(putBack(record));

            // One of theirs in its place, open to all, holding an item of that name.
            SCOPED_TRACE("made again by them");
            actingAsSecondUser([&] {
                write(trash + "/files/a", "theirs");
                fs::permissions(trash, fs::perms::all);
                fs::permissions(trash + "/files", fs::perms::all);
            });
            isLeftAlone(deleteOne(record));
            isLeftAlone(putBack(record));
            EXPECT_EQ(read(trash + "/files/a"), "theirs");
        });
        unmountDisk(disk);
    });
}

} // namespace
