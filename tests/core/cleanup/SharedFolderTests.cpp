// A folder that every user may write to, such as a team's folder under /srv: another user can put links and folders
// in the way of a cleanup, a put-back and a disk's Trash at any moment. Nothing of the user's may then move anywhere
// but into the user's own Trash, and nothing may land in a folder of the other user's.

#include "platform/base/Path.h"
#include "tests/core/cleanup/CleanupFixtures.h"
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

} // namespace
