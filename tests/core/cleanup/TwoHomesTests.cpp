#include "core/cleanup/Safety.h"
#include "platform/base/Path.h"
#include "tests/core/cleanup/CleanupFixtures.h"
#include "tests/support/FileSteps.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/OrdinaryUser.h"

#include <gmock/gmock.h>
#include <sys/mount.h>

using namespace testing;
using namespace TemporaryHome;

namespace {

/// Another user's home as this process sees it: on a file system of its own, with its own data folder.
UserHome otherHome() {
    const std::string home = scratch("v");
    return {.path = home, .data = home + "/.local/share/Sorrelwick", .user = Files::currentUser()};
}

CleanupRecord trashedIn(const UserHome& home, const std::string& item) {
    HistoryStore store(home);
    auto session =
        Journaled::cleanup({itemOf({item})}, {}, anyContents, home.path, store, CleanupSession{.date = Dates::now()})
            .session;
    EXPECT_EQ(store.save({session}), std::nullopt);
    return session.records.at(0);
}

TEST(TwoHomes, EachCleanupKeepsTheRulesTrashAndHistoryOfItsOwnHome) {
    withPrivateMounts([] {
        const UserHome own = UserHome::ofThisProcess();
        const UserHome other = otherHome();
        makeFolder(other.path);
        ASSERT_EQ(::mount("tmpfs", other.path.c_str(), "tmpfs", 0, "mode=0700"), 0);

        // Each home's rules guard its own secrets, whichever home was asked about before.
        for (const UserHome* home : {&own, &other, &own}) {
            SCOPED_TRACE(home->path);
            EXPECT_TRUE(Safety::verdict(home->path + "/.ssh/id_ed25519", home->path).isBlocked());
            EXPECT_TRUE(Safety::verdict(home->path + "/.local/share/Trash", home->path).isBlocked());
        }

        // Each cleanup goes into its home's Trash and History.
        for (const UserHome* home : {&own, &other}) {
            SCOPED_TRACE(home->path);
            write(home->path + "/cache/file", home->path);
            const CleanupRecord record = trashedIn(*home, home->path + "/cache");
            EXPECT_EQ(record.outcome, Outcome::trashed) << record.message.value_or("");
            EXPECT_EQ(record.trashedPath, TrashFolder::ofHome(home->path) + "/cache");
            EXPECT_TRUE(exists(home->data + "/History.json"));
        }

        // A put-back in the other home cut short at its act is settled by that home's History, in this process.
        const auto loaded = HistoryStore(other).load();
        ASSERT_THAT(loaded, SizeIs(1));
        const CleanupRecord trashed = loaded[0].records.at(0);
        const bool hasEnded = KilledAtStep::run(
            [](const FileSteps::Step& step) {
                return step.name.starts_with(".sorrelwick-") && !step.name.ends_with(".trashinfo") &&
                       step.kind == FileSteps::Kind::rename;
            },
            [&] {
                HistoryStore store(other);
                std::ignore = Journaled::putBack(trashed, other.path, store);
            });
        ASSERT_FALSE(hasEnded);

        HistoryStore store(other);
        const CleanupRecord settled = store.load().at(0).records.at(0);
        EXPECT_EQ(store.loadProblem(), std::nullopt);
        const auto at = [&](const std::string& place) {
            const auto found = Files::status(place);
            return found && found->inode == trashed.trashedInode;
        };
        if (settled.outcome == Outcome::restored) {
            EXPECT_TRUE(at(other.path + "/cache"));
        } else {
            EXPECT_EQ(settled.outcome, Outcome::trashed) << settled.message.value_or("");
            EXPECT_TRUE(at(*settled.trashedPath));
        }
        EXPECT_EQ(namesIn(TrashFolder::ofHome(other.path)),
                  settled.outcome == Outcome::restored ? Texts() : Texts{"cache"});
        EXPECT_FALSE(exists(other.data + "/Trash in progress.jsonl"));
        // The own home's History and Trash are untouched by all of it.
        EXPECT_THAT(HistoryStore(own).load().at(0).records.at(0).trashedPath,
                    Optional(TrashFolder::ofHome(own.path) + "/cache"));
        EXPECT_THAT(namesIn(TrashFolder::ofHome(own.path)), ElementsAre("cache"));
        umount2(other.path.c_str(), MNT_DETACH);
    });
}

} // namespace
