#include "core/cleanup/TrashedItem.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Trash.h"
#include "tests/core/cleanup/CleanupFixtures.h"
#include "tests/support/DiskImage.h"
#include "tests/support/FileSteps.h"
#include "tests/support/FileSystemPretence.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/OrdinaryUser.h"

#include <filesystem>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <iostream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

using namespace testing;
using namespace TemporaryHome;
namespace fs = std::filesystem;

namespace {

constexpr const char* notOurs = "The item in the Trash isn't the one Sorrelwick put there";

/// Makes the home's file system look like one that keeps less, until the end of the test.
class Pretending {
public:
    explicit Pretending(FileSystemPretence pretence) : pretence_(std::move(pretence)) {
        pretence_.device = Files::status(path()).value().device;
        FileSystemPretence::set(pretence_);
    }
    ~Pretending() { FileSystemPretence::set(std::nullopt); }

    /// As if the disk had been unplugged and plugged in again.
    void mountAgain() {
        ++pretence_.mounting;
        FileSystemPretence::set(pretence_);
    }

private:
    FileSystemPretence pretence_;
};

/// A record as a cleanup makes it, with the date of the note that the Trash wrote.
CleanupRecord trashed(const std::string& item) {
    CleanupRecord record = trashOne(item);
    EXPECT_EQ(record.outcome, Outcome::trashed) << record.message.value_or("");
    if (!record.trashedPath || record.trashedDeletionDate) return record;
    const auto folder = Files::openFolderWithoutLinks(std::string(Path::parent(*record.trashedPath)));
    const auto note = Trash::noteOn(folder.value(), std::string(Path::lastComponent(*record.trashedPath)));
    record.trashedDeletionDate = note.value().deletionDate;
    return record;
}

std::string noteOf(const std::string& trashedPath) {
    return Path::append(Path::parent(Path::parent(trashedPath)), "info/") +
           std::string(Path::lastComponent(trashedPath)) + ".trashinfo";
}

/// What another program writes when it trashes something.
void writeNote(const std::string& trashedPath, const std::string& origin, const std::string& date) {
    write(noteOf(trashedPath),
          "[Trash Info]\nPath=" + Strings::percentEncoded(origin) + "\nDeletionDate=" + date + '\n');
}

/// Neither put back nor deleted, for this reason; and no text speaks of a disk that isn't there.
void expectRefused(const CleanupRecord& record, const std::string& reason) {
    const CleanupRecord back = putBack(record);
    const CleanupRecord deleted = deleteOne(record);
    for (const CleanupRecord& after : {back, deleted}) {
        EXPECT_EQ(after.outcome, Outcome::trashed);
        EXPECT_THAT(after.message, Optional(AllOf(HasSubstr(reason), Not(HasSubstr("disk")))));
    }
    EXPECT_THAT(Cleaner::preflightRestore(record, Home::path()), Optional(HasSubstr(reason)));
    EXPECT_TRUE(exists(*record.trashedPath));
    EXPECT_TRUE(exists(noteOf(*record.trashedPath)));
    EXPECT_FALSE(exists(record.originalPath));
}

void expectPutBackAndDeletedTwiceOver() {
    for (int round = 0; round < 2; ++round) {
        const CleanupRecord kept = trashed(write("kept", "mine")), thrown = trashed(write("dir/thrown"));
        EXPECT_EQ(kept.trashedCreated, std::nullopt);
        EXPECT_EQ(Cleaner::preflightRestore(kept, Home::path()), std::nullopt);
        EXPECT_EQ(putBack(kept).outcome, Outcome::restored) << putBack(kept).message.value_or("");
        EXPECT_EQ(Cleaner::preflightDeleteFromTrash(thrown, Home::path()), std::nullopt);
        EXPECT_EQ(deleteOne(thrown).outcome, Outcome::deleted) << deleteOne(thrown).message.value_or("");
    }
    EXPECT_EQ(read("kept"), "mine");
    EXPECT_THAT(namesIn(trashFiles()), IsEmpty());
    EXPECT_THAT(namesIn(trashInfo()), IsEmpty());
}

TEST(TrashIdentity, WithoutCreationTimesTheChangeTimeTellsTheItemFromASuccessor) {
    const Pretending pretending({.keepsCreationTimes = false});
    expectPutBackAndDeletedTwiceOver();

    // A successor that got its name, size and inode number was put there later.
    CleanupRecord successor = trashed(write("successor", "12345"));
    successor.trashedChanged = *successor.trashedChanged - 1;
    expectRefused(successor, notOurs);

    // A record from before the change time was kept can't tell, and the device number alone never lets it through.
    CleanupRecord older = trashed(write("older"));
    older.trashedChanged.reset();
    older.trashedModified.reset();
    older.trashedDeletionDate.reset();
    expectRefused(older, "Sorrelwick can't tell whether the item in the Trash is the one it put there");
}

TEST(TrashIdentity, AnItemThatAnotherProgramTrashedUnderItsNameIsNotOurs) {
    const CleanupRecord ours = trashed(write("photo", "12345"));
    // The Trash is emptied by other means, and another program trashes a file of that name and size from there.
    fs::remove(*ours.trashedPath);
    fs::remove(noteOf(*ours.trashedPath));
    fs::rename(write("photo", "abcde"), *ours.trashedPath);
    writeNote(*ours.trashedPath, ours.destination(), "2020-01-01T00:00:00");

    // Even when the file system can tell them apart by nothing at all.
    CleanupRecord lookalike = ours;
    const FileStatus successor = Files::status(*ours.trashedPath).value();
    lookalike.trashedInode = successor.inode;
    lookalike.trashedCreated = successor.createdNanoseconds;
    lookalike.trashedChanged = successor.changedNanoseconds;
    lookalike.trashedModified = successor.modifiedNanoseconds;
    expectRefused(lookalike, notOurs);

    // A record from before the date was kept still knows where its item came from.
    lookalike.trashedDeletionDate.reset();
    writeNote(*ours.trashedPath, path("elsewhere/photo"), "2020-01-01T00:00:00");
    expectRefused(lookalike, notOurs);
    fs::remove(noteOf(*ours.trashedPath));
    EXPECT_THAT(putBack(lookalike).message, Optional(HasSubstr(notOurs)));
    EXPECT_EQ(read(*ours.trashedPath), "abcde");
}

TEST(TrashIdentity, WhereItemsAreNumberedAfreshAtEachMountTheTimesAndTheSizeTell) {
    Pretending pretending({.type = "exfat", .keepsCreationTimes = false});
    const CleanupRecord kept = trashed(write("kept", "mine")), thrown = trashed(write("thrown"));
    const CleanupRecord touched = trashed(write("touched", "x"));
    pretending.mountAgain();
    ASSERT_NE(Files::status(*kept.trashedPath)->inode, kept.trashedInode);

    setModified(*touched.trashedPath, Dates::now() - Dates::day);
    expectRefused(touched, notOurs);
    EXPECT_EQ(putBack(kept).outcome, Outcome::restored);
    EXPECT_EQ(read("kept"), "mine");
    EXPECT_EQ(deleteOne(thrown).outcome, Outcome::deleted);
    EXPECT_FALSE(exists(*thrown.trashedPath));
}

TEST(TrashIdentity, WhereItemsAreNumberedAfreshTimesCountAtTheGrainTheDiskKeeps) {
    constexpr std::int64_t second = 1'000'000'000;
    const Volumes::Kind fat{.type = "msdos", .storesLocalTimes = true, .renumbersItems = true, .timeGrain = 2 * second};
    const Volumes::Kind exfat{.type = "exfat", .renumbersItems = true, .timeGrain = second / 100};
    // Told half a second; the disk keeps what its grain allows, and a renumbered inode says nothing.
    const CleanupRecord record{.trashedInode = 5, .trashedModified = 100 * second + second / 2};
    const auto matches = [&](std::int64_t modified, const Volumes::Kind& kind) {
        const FileStatus found{.inode = 9, .modifiedNanoseconds = modified};
        return Cleaner::identity(found, record, kind) == Cleaner::ItemIdentity::same;
    };
    EXPECT_TRUE(matches(100 * second, fat) && matches(3700 * second, fat) && matches(100 * second + second / 2, exfat));
    EXPECT_FALSE(matches(102 * second, fat) || matches(100 * second, exfat) || matches(3700 * second, exfat));
    EXPECT_FALSE(matches(100 * second + second / 2, {}));
}

/// Second-grained change times: waits until a change made now falls in a later second than this one.
void waitForTheNextSecondAfter(std::int64_t nanoseconds) {
    while (Dates::now() < static_cast<Date>(nanoseconds / 1'000'000'000 + 1))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(TrashIdentity, OnAnExt4WithoutCreationTimesOnlyTheVeryItemIsPutBackOrDeleted) {
    withPrivateMounts([] {
        const auto disk = DiskImage::make({"mkfs.ext4", "-q", "-I", "128"}, "small inodes");
        if (!disk) GTEST_SKIP() << "No loop device or mkfs.ext4 here.";
        // The home and with it its Trash.
        ASSERT_TRUE(mountDisk(*disk, "ext4", path()));
        ASSERT_EQ(chown(path().c_str(), ordinaryUserId(), ordinaryUserId()), 0);
        actingAsOrdinaryUser([] {
            expectPutBackAndDeletedTwiceOver();

            // Another program empties the Trash and trashes a file of the same name, size and place, whose note
            // even has our date; the file system gives it the inode number that ours had.
            const CleanupRecord ours = trashed(write("photo", "12345"));
            fs::remove(*ours.trashedPath);
            fs::remove(noteOf(*ours.trashedPath));
            waitForTheNextSecondAfter(ours.trashedChanged.value());
            const std::string successor = write("photo", "abcde");
            if (Files::status(successor)->inode != ours.trashedInode) GTEST_SKIP() << "The inode number wasn't reused.";
            fs::rename(successor, *ours.trashedPath);
            writeNote(*ours.trashedPath, ours.destination(), *ours.trashedDeletionDate);

            expectRefused(ours, notOurs);
            EXPECT_EQ(read(*ours.trashedPath), "abcde");
        });
        fs::remove_all(path(".local"));
        unmountDisk(path());
    });
}

TEST(TrashIdentity, AStickIsFoundAgainWhereverItIsMountedNow) {
    withPrivateMounts([] {
        if (!runs("command -v mount.exfat-fuse")) GTEST_SKIP() << "exfat-fuse isn't installed.";
        const auto disk = DiskImage::make({"mkfs.exfat", "-L", "STICK"}, "stick");
        if (!disk) GTEST_SKIP() << "No loop device or mkfs.exfat here.";
        if (!addUuidLink(disk->uuid(), disk->device())) GTEST_SKIP() << "/dev/disk/by-uuid can't be made here.";
        const std::string owner = fmt::format("uid={0},gid={0}", ordinaryUserId());
        const std::string first = scratch("media/u/STICK"), second = scratch("media/u/STICK1");
        const std::string trash = fmt::format("/.Trash-{}/files", ordinaryUserId());

        ASSERT_TRUE(mountDisk(*disk, "mount.exfat-fuse", first, owner));
        std::vector<CleanupRecord> records;
        actingAsOrdinaryUser([&] {
            records = {trashed(write(first + "/photo.jpg", "pixels")), trashed(write(first + "/old.txt", "old"))};
        });
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].trashedVolume, disk->uuid());
        EXPECT_EQ(Path::parent(*records[0].trashedPath), first + trash);

        unmountDisk(first);
        actingAsOrdinaryUser([&] {
            for (const CleanupRecord& record : records) {
                EXPECT_EQ(putBack(record).message, "The disk it's on isn't connected.");
                EXPECT_EQ(deleteOne(record).message, "The disk it's on isn't connected.");
                EXPECT_EQ(deleteOne(record).outcome, Outcome::trashed);
            }
        });

        // As the desktop mounts it when another stick of that name is at its old place.
        ASSERT_TRUE(mountDisk(*disk, "mount.exfat-fuse", second, owner));
        fs::create_directories(first);
        ASSERT_EQ(mount("none", first.c_str(), "tmpfs", 0, "size=1m"), 0);
        actingAsOrdinaryUser([&] {
            EXPECT_EQ(Cleaner::preflightRestore(records[0], Home::path()), std::nullopt);
            const CleanupRecord back = putBack(records[0]);
            EXPECT_EQ(back.outcome, Outcome::restored) << back.message.value_or("");
            EXPECT_EQ(read(second + "/photo.jpg"), "pixels");
            const CleanupRecord gone = deleteOne(records[1]);
            EXPECT_EQ(gone.outcome, Outcome::deleted) << gone.message.value_or("");
            EXPECT_THAT(namesIn(second + trash), IsEmpty());
            EXPECT_THAT(namesIn(second + trash + "/../info"), IsEmpty());

            // The file manager empties the stick's Trash: the record says so, though the disk keeps no creation time.
            const CleanupRecord emptied = trashed(write(second + "/notes.txt", "notes"));
            ASSERT_FALSE(emptied.trashedCreated);
            fs::remove(*emptied.trashedPath);
            std::vector<CleanupSession> history{{.records = {emptied}}};
            Cleaner::markEmptied(history, second + trash, Home::path(), {}, std::nullopt);
            EXPECT_EQ(history[0].records[0].outcome, Outcome::deleted);
        });
        unmountDisk(second);
        unmountDisk(first);
    });
}

// ---- Another disk, across restarts

/// Trashes an item the app's way, and reads its record back as the next start does.
CleanupRecord trashedAndReloaded(const std::string& item) {
    const std::string history = path("h/History.json");
    {
        HistoryStore store(UserHome::ofThisProcess(), history);
        const auto run = Journaled::cleanup({itemOf({item})}, {}, anyContents, Home::path(), store,
                                            CleanupSession{.date = Dates::now()});
        store.saveInBackground({run.session}, /*endingJournal=*/true, /*retiringJournal=*/false);
    }
    const auto loaded = HistoryStore(UserHome::ofThisProcess(), history).load();
    return loaded.empty() || loaded[0].records.empty() ? CleanupRecord() : loaded[0].records[0];
}

TEST(TrashIdentity, AnItemOnAnotherDiskIsPutBackAndDeletedAfterARestart) {
    struct Disk {
        const char* what;
        std::vector<std::string> make;
        const char* type;
        bool hasUuidLink;
        bool isHomeItsOwnMount;
    };
    const Disk disks[] = {
        {"ext4", {"mkfs.ext4", "-q"}, "ext4", true, false},
        {"ext4 without creation times", {"mkfs.ext4", "-q", "-I", "128"}, "ext4", true, false},
        {"xfs", {"mkfs.xfs", "-q"}, "xfs", true, false},
        {"exfat", {"mkfs.exfat"}, "mount.exfat-fuse", true, false},
        {"exfat that /dev/disk doesn't list", {"mkfs.exfat"}, "mount.exfat-fuse", false, false},
        {"ext4, with the home on a mount of its own", {"mkfs.ext4", "-q"}, "ext4", true, true},
    };
    for (const Disk& test : disks) {
        SCOPED_TRACE(test.what);
        withPrivateMounts([&] {
            if (test.type[0] == 'm' && !runs(std::string("command -v ") + test.type)) {
                std::cout << test.type << " isn't installed: " << test.what << " isn't tried.\n";
                return;
            }
            // xfs wants 300 MiB at least.
            auto disk = DiskImage::make(test.make, "stick", std::size_t{320} << 20);
            if (!disk) {
                std::cout << "No loop device or " << test.make[0] << " here: " << test.what << " isn't tried.\n";
                return;
            }
            if (test.hasUuidLink && !addUuidLink(disk->uuid(), disk->device())) {
                std::cout << "/dev/disk/by-uuid can't be made here: " << test.what << " isn't tried.\n";
                return;
            }
            if (test.isHomeItsOwnMount) {
                ASSERT_EQ(mount("tmpfs", path().c_str(), "tmpfs", 0, "mode=0700"), 0);
                ASSERT_EQ(chown(path().c_str(), ordinaryUserId(), ordinaryUserId()), 0);
            }
            const std::string stick = scratch("media/u/STICK");
            const bool isFuse = test.type[0] == 'm';
            ASSERT_TRUE(
                mountDisk(*disk, test.type, stick, isFuse ? fmt::format("uid={0},gid={0}", ordinaryUserId()) : ""));
            if (!isFuse) {
                ASSERT_EQ(chown(stick.c_str(), ordinaryUserId(), ordinaryUserId()), 0);
            }
            const std::string trash = fmt::format("{}/.Trash-{}/files", stick, ordinaryUserId());

            actingAsOrdinaryUser([&] {
                const CleanupRecord trashed = trashedAndReloaded(write(stick + "/a.txt", "mine"));
                ASSERT_EQ(trashed.outcome, Outcome::trashed) << trashed.message.value_or("");
                EXPECT_EQ(trashed.trashedPath, trash + "/a.txt");
                EXPECT_EQ(trashed.originalPath, stick + "/a.txt");
                EXPECT_NE(trashed.trashedVolume, Volumes::identity(path()));
                // FUSE tells no identity of its own: the disk is known by its mount folder and its kind, and the
                // item by its note, size and times.
                EXPECT_EQ(trashed.trashedVolume, test.hasUuidLink ? disk->uuid() : std::optional<std::string>());
                EXPECT_EQ(trashed.trashedFileSystem.has_value(), !test.hasUuidLink);
                // As a record was saved that named the home's volume for the stick's: it is never followed to the
                // system's volume, whose Trash would read "//.Trash-…".
                CleanupRecord misnamed = trashed;
                misnamed.trashedVolume = Volumes::identity("/");
                const CleanupRecord refused = putBack(misnamed);
                EXPECT_EQ(refused.trashedPath, trashed.trashedPath);
                EXPECT_EQ(refused.originalPath, trashed.originalPath);
                EXPECT_EQ(refused.outcome, Outcome::trashed);
                const CleanupRecord back = putBack(trashed);
                EXPECT_EQ(back.outcome, Outcome::restored) << back.message.value_or("");
                EXPECT_EQ(back.originalPath, stick + "/a.txt");
                EXPECT_EQ(read(stick + "/a.txt"), "mine");

                const CleanupRecord again = trashedAndReloaded(stick + "/a.txt");
                ASSERT_EQ(again.trashedPath, trash + "/a.txt");
                const CleanupRecord gone = deleteOne(again);
                EXPECT_EQ(gone.outcome, Outcome::deleted) << gone.message.value_or("");
                EXPECT_EQ(gone.message, std::nullopt);
                EXPECT_EQ(gone.trashedPath, trash + "/a.txt");
                EXPECT_THAT(namesIn(trash), IsEmpty());
                EXPECT_THAT(namesIn(trash + "/../info"), IsEmpty());
            });
            if (!test.hasUuidLink) {
                // Nothing tells that disk from another wherever else it is mounted: it is looked for only there.
                CleanupRecord waiting;
                actingAsOrdinaryUser([&] { waiting = trashedAndReloaded(write(stick + "/b.txt", "later")); });
                unmountDisk(stick);
                const std::string elsewhere = scratch("media/u/STICK1");
                ASSERT_TRUE(mountDisk(*disk, test.type, elsewhere, fmt::format("uid={0},gid={0}", ordinaryUserId())));
                actingAsOrdinaryUser([&] {
                    for (const CleanupRecord& after : {putBack(waiting), deleteOne(waiting)}) {
                        EXPECT_EQ(after.outcome, Outcome::trashed);
                        EXPECT_EQ(after.trashedPath, waiting.trashedPath);
                        EXPECT_THAT(after.message, Optional(HasSubstr("isn't connected where it was")));
                    }
                });
                unmountDisk(elsewhere);
                // Back at its folder, though plugged into another port.
                ASSERT_TRUE(disk->moveToAnotherDevice());
                ASSERT_TRUE(mountDisk(*disk, test.type, stick, fmt::format("uid={0},gid={0}", ordinaryUserId())));
                actingAsOrdinaryUser([&] {
                    const CleanupRecord back = putBack(waiting);
                    EXPECT_EQ(back.outcome, Outcome::restored) << back.message.value_or("");
                    EXPECT_EQ(read(stick + "/b.txt"), "later");
                });
            }
            unmountDisk(stick);
            if (test.isHomeItsOwnMount) umount2(path().c_str(), MNT_DETACH);
        });
    }
}

// ---- Recovery that waits for the disk

/// Runs the body in a child process that is killed as it is about to act on an item at its private name: to move it
/// to its place, or to delete it.
void killedAtAct(const std::function<void()>& body) {
    const bool hasEnded = KilledAtStep::run(
        [](const FileSteps::Step& step) {
            const bool isPrivate = step.name.starts_with(".sorrelwick-") && !step.name.ends_with(".trashinfo");
            return isPrivate && (step.kind == FileSteps::Kind::rename || step.kind == FileSteps::Kind::unlink);
        },
        body);
    ASSERT_FALSE(hasEnded) << "It ran to its end.";
}

TEST(TrashIdentity, AnOperationCutShortOnADiskThatIsAwayIsSettledOnceItIsBack) {
    struct Case {
        const char* what;
        std::vector<std::string> make;
        const char* type;
        bool isDeletion;
        bool comesBackElsewhere;
        bool hasUuidLink = true;
    };
    const Case cases[] = {
        {"a put-back on ext4", {"mkfs.ext4", "-q"}, "ext4", false, false},
        {"a deletion on ext4", {"mkfs.ext4", "-q"}, "ext4", true, false},
        {"a put-back on exfat, mounted again elsewhere", {"mkfs.exfat"}, "mount.exfat-fuse", false, true},
        {"a deletion on exfat, mounted again elsewhere", {"mkfs.exfat"}, "mount.exfat-fuse", true, true},
        {"a put-back on exfat that /dev/disk doesn't list", {"mkfs.exfat"}, "mount.exfat-fuse", false, false, false},
        {"a deletion on exfat that /dev/disk doesn't list", {"mkfs.exfat"}, "mount.exfat-fuse", true, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        withPrivateMounts([&] {
            const bool isFuse = test.type[0] == 'm';
            if (isFuse && !runs(std::string("command -v ") + test.type)) {
                std::cout << test.type << " isn't installed: " << test.what << " isn't tried.\n";
                return;
            }
            auto disk = DiskImage::make(test.make, "stick");
            if (!disk) {
                std::cout << "No loop device or " << test.make[0] << " here: " << test.what << " isn't tried.\n";
                return;
            }
            if (test.hasUuidLink && !addUuidLink(disk->uuid(), disk->device())) {
                std::cout << "/dev/disk/by-uuid can't be made here: " << test.what << " isn't tried.\n";
                return;
            }
            const std::string first = scratch("media/u/STICK"), second = scratch("media/u/STICK1");
            const std::string options = isFuse ? fmt::format("uid={0},gid={0}", ordinaryUserId()) : "";
            const auto plugIn = [&](const std::string& folder) {
                ASSERT_TRUE(mountDisk(*disk, test.type, folder, options));
                if (!isFuse) {
                    ASSERT_EQ(chown(folder.c_str(), ordinaryUserId(), ordinaryUserId()), 0);
                }
            };
            const std::string history = path("h/History.json");
            const std::string journal = path("h/Trash in progress.jsonl");
            const auto trashIn = [](const std::string& mount) {
                return fmt::format("{}/.Trash-{}/files", mount, ordinaryUserId());
            };

            ASSERT_NO_FATAL_FAILURE(plugIn(first));
            CleanupRecord trashed;
            actingAsOrdinaryUser([&] {
                trashed = trashedAndReloaded(write(first + "/a.txt", "mine"));
                ASSERT_EQ(trashed.trashedPath, trashIn(first) + "/a.txt");
                killedAtAct([&] {
                    HistoryStore store(UserHome::ofThisProcess(), history);
                    const CleanupRecord record = store.load().at(0).records.at(0);
                    if (test.isDeletion) {
                        std::ignore = Journaled::deleteForGood({record}, Home::path(), store);
                    } else {
                        std::ignore = Journaled::putBack(record, Home::path(), store);
                    }
                });
            });
            unmountDisk(first);

            // The next start, without the disk: nothing is settled, nothing is forgotten, and the record says so.
            const std::string operation = test.isDeletion ? "Its deletion" : "Its put-back";
            actingAsOrdinaryUser([&] {
                CleanupRecord waiting = trashed;
                waiting.message = operation + " was cut short, and is finished once its disk is connected again.";
                EXPECT_EQ(HistoryStore(UserHome::ofThisProcess(), history).load().at(0).records.at(0), waiting);
                EXPECT_TRUE(exists(journal));
            });

            const std::string now = test.comesBackElsewhere ? second : first;
            if (test.comesBackElsewhere) {
                // Another disk is mounted at its old folder, and FUSE numbers its items afresh.
                fs::create_directories(first);
                ASSERT_EQ(mount("none", first.c_str(), "tmpfs", 0, "size=1m"), 0);
            }
            if (!test.hasUuidLink) {
                // Plugged into another port: nothing of the numbers it had is left to know it by.
                ASSERT_TRUE(disk->moveToAnotherDevice());
            }
            ASSERT_NO_FATAL_FAILURE(plugIn(now));
            actingAsOrdinaryUser([&] {
                // Back before the next start has settled it, the item is never taken for gone. Without an identity,
                // a disk whose item isn't under its name can't be told from another disk mounted there.
                const std::string early = test.hasUuidLink ? "was cut short" : "can't tell whether the disk";
                const CleanupRecord refused = deleteOne(trashed);
                EXPECT_EQ(refused.outcome, Outcome::trashed);
                EXPECT_THAT(refused.message, Optional(HasSubstr(early)));
                EXPECT_THAT(putBack(trashed).message, Optional(HasSubstr(early)));
                EXPECT_THAT(Cleaner::preflightRestore(trashed, Home::path()), Optional(HasSubstr(early)));
                // As a History was saved where such a deletion was taken for done: the next start sets it right.
                CleanupRecord misrecorded = trashed;
                misrecorded.outcome = Outcome::deleted;
                misrecorded.message = "It was already removed from the Trash.";
                ASSERT_EQ(
                    HistoryStore(UserHome::ofThisProcess(), history).save({CleanupSession{.records = {misrecorded}}}),
                    std::nullopt);

                // Found again, it is finished, and its record says so.
                const CleanupRecord settled =
                    HistoryStore(UserHome::ofThisProcess(), history).load().at(0).records.at(0);
                EXPECT_EQ(settled.outcome, test.isDeletion ? Outcome::deleted : Outcome::restored);
                EXPECT_EQ(settled.message, operation + " was cut short, and was finished later.");
                EXPECT_EQ(read(now + "/a.txt"), test.isDeletion ? std::nullopt : std::optional<std::string>("mine"));
                EXPECT_THAT(namesIn(trashIn(now)), IsEmpty());
                EXPECT_THAT(namesIn(trashIn(now) + "/../info"), IsEmpty());
                EXPECT_FALSE(exists(journal));
                EXPECT_EQ(HistoryStore(UserHome::ofThisProcess(), history).load().at(0).records.at(0), settled);
            });
            unmountDisk(now);
            if (test.comesBackElsewhere) umount2(first.c_str(), MNT_DETACH);
        });
    }
}

TEST(TrashIdentity, AnItemMovedToTheTrashOfADiskThatIsThenAwayIsRecordedOnceItIsBack) {
    withPrivateMounts([] {
        const auto disk = DiskImage::make({"mkfs.ext4", "-q"}, "stick");
        if (!disk) GTEST_SKIP() << "No loop device or mkfs.ext4 here.";
        if (!addUuidLink(disk->uuid(), disk->device())) GTEST_SKIP() << "/dev/disk/by-uuid can't be made here.";
        const std::string stick = scratch("media/u/STICK");
        const auto plugIn = [&] {
            ASSERT_TRUE(mountDisk(*disk, "ext4", stick));
            ASSERT_EQ(chown(stick.c_str(), ordinaryUserId(), ordinaryUserId()), 0);
        };
        const std::string history = path("h/History.json");
        const std::string journal = path("h/Cleanup in progress.jsonl");
        const std::string trash = fmt::format("{}/.Trash-{}/files", stick, ordinaryUserId());

        ASSERT_NO_FATAL_FAILURE(plugIn());
        actingAsOrdinaryUser([&] {
            const std::string item = write(stick + "/a.txt", "mine");
            // Killed once the item is in the stick's Trash, as its record is about to be written.
            bool hasMoved = false;
            const bool hasEnded = KilledAtStep::run(
                [&](const FileSteps::Step& step) {
                    if (step.kind == FileSteps::Kind::rename && FileSteps::pathOf(step.newFolder) == trash)
                        hasMoved = true;
                    return hasMoved && step.kind == FileSteps::Kind::write &&
                           FileSteps::pathOf(step.folder).ends_with(".jsonl");
                },
                [&] {
                    HistoryStore store(UserHome::ofThisProcess(), history);
                    std::ignore = Journaled::cleanup({itemOf({item})}, {}, anyContents, Home::path(), store,
                                                     CleanupSession{.date = Dates::now()});
                });
            ASSERT_FALSE(hasEnded);
            ASSERT_THAT(namesIn(trash), ElementsAre("a.txt"));
        });
        unmountDisk(stick);

        actingAsOrdinaryUser([&] {
            HistoryStore store(UserHome::ofThisProcess(), history);
            const auto loaded = store.load();
            EXPECT_TRUE(loaded.empty() || loaded[0].records.empty());
            EXPECT_EQ(store.save(loaded), std::nullopt);
            EXPECT_TRUE(exists(journal));
        });

        ASSERT_NO_FATAL_FAILURE(plugIn());
        actingAsOrdinaryUser([&] {
            const auto loaded = HistoryStore(UserHome::ofThisProcess(), history).load();
            ASSERT_THAT(loaded, SizeIs(1));
            ASSERT_THAT(loaded[0].records, SizeIs(1));
            const CleanupRecord& record = loaded[0].records[0];
            EXPECT_EQ(record.outcome, Outcome::trashed);
            EXPECT_EQ(record.trashedPath, trash + "/a.txt");
            EXPECT_FALSE(exists(journal));
            const CleanupRecord back = putBack(record);
            EXPECT_EQ(back.outcome, Outcome::restored) << back.message.value_or("");
            EXPECT_EQ(read(stick + "/a.txt"), "mine");
        });
        unmountDisk(stick);
    });
}

} // namespace
