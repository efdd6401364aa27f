// Put-back and deletion through a private name, the journals that trace every step, and a Trash that stays whole
// whatever moment the work is stopped at.

#include "core/cleanup/HistoryStore.h"
#include "core/cleanup/TrashJournal.h"
#include "platform/base/Path.h"
#include "platform/system/NoFollow.h"
#include "tests/core/cleanup/CleanupFixtures.h"
#include "tests/support/DiskImage.h"
#include "tests/support/FileSteps.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/OrdinaryUser.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

using namespace testing;
using namespace TemporaryHome;
namespace fs = std::filesystem;
using Kind = FileSteps::Kind;

namespace {

/// Stops watching when it goes.
struct Watching {
    explicit Watching(FileSteps::Watcher watcher) { FileSteps::watch(std::move(watcher)); }
    ~Watching() { FileSteps::watch({}); }
};

/// Empties the home, which may be a mount of its own.
void clearHome() {
    for (const auto& entry : fs::directory_iterator(path()))
        fs::remove_all(entry.path());
}

bool exchange(const std::string& one, const std::string& other) {
    return ::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
}

/// A process that knows the trashed name swaps a file of its own in, at the one moment the old code trusted.
struct Swap {
    const char* name;
    std::function<bool(const FileSteps::Step&, const std::string& destination)> isMoment;
};

const Swap swaps[] = {
    {"just before the unlink",
     [](const FileSteps::Step& step, const std::string&) {
         return step.kind == Kind::unlink && FileSteps::pathOf(step.folder) == trashFiles();
     }},
    {"just before the rename to its place",
     [](const FileSteps::Step& step, const std::string& destination) {
         return step.kind == Kind::rename && FileSteps::pathOf(step.newFolder, step.newName) == destination;
     }},
    {"just before it takes its private name",
     [](const FileSteps::Step& step, const std::string&) {
         return step.kind == Kind::rename && FileSteps::pathOf(step.newFolder) == trashFiles() &&
                FileSteps::pathOf(step.folder) == trashFiles();
     }},
};

TEST(TrashSteps, AFileSwappedInUnderTheTrashedNameKeepsItsContentsAndItsPlace) {
    for (const Swap& swap : swaps) {
        for (const bool deleting : {true, false}) {
            SCOPED_TRACE(std::string(swap.name) + (deleting ? ", deleting" : ", putting back"));
            clearHome();
            const std::string outside = write("outside/precious", "outside");
            const CleanupRecord record = trashOne(write("dir/mine", "mine"));
            const std::string destination = record.destination();

            bool hasSwapped = false;
            CleanupRecord after;
            {
                const Watching watching([&](const FileSteps::Step& step) {
                    if (hasSwapped || !swap.isMoment(step, destination)) return;
                    hasSwapped = true;
                    exchange(*record.trashedPath, outside);
                });
                after = deleting ? deleteOne(record) : putBack(record);
            }
            const bool isSwapBeforeHiding = &swap == &swaps[2];
            if (!isSwapBeforeHiding) {
                // The old way swapped here, and deleted or moved the outside file; now the name holds nothing.
                EXPECT_EQ(read("outside/precious"), "outside");
                EXPECT_EQ(after.outcome, deleting ? Outcome::deleted : Outcome::restored);
                EXPECT_EQ(read("dir/mine"), deleting ? std::nullopt : std::optional<std::string>("mine"));
            } else if (hasSwapped) {
                // What was swapped in before the private name was taken is found out, and goes back where it was put.
                EXPECT_EQ(read(*record.trashedPath), "outside");
                EXPECT_EQ(read("outside/precious"), "mine");
                EXPECT_EQ(after.outcome, Outcome::trashed);
                EXPECT_THAT(after.message, Optional(HasSubstr("isn't the one Sorrelwick put there")));
            }
            const Texts leftInTrash = namesIn(trashFiles());
            for (const std::string& name : leftInTrash)
                EXPECT_TRUE(exists(trashInfo() + "/" + name + ".trashinfo")) << name;
            EXPECT_EQ(namesIn(trashInfo()).size(), leftInTrash.size());
        }
    }
}

TEST(TrashSteps, WhatIsPutInPlaceOfAnItemOnItsWayIntoTheTrashGoesBackAndIsNeverRecorded) {
    for (const bool isFolder : {true, false}) {
        SCOPED_TRACE(isFolder ? "a folder" : "a file");
        clearHome();
        const std::string chosen =
            isFolder ? std::string(Path::parent(write("dir/cache/data", "mine"))) : write("dir/cache", "mine");
        const std::string inside = isFolder ? "/data" : "";
        // After the last check and before the move, another process renames the item aside and puts its own there.
        bool hasSwapped = false;
        CleanupRecord after;
        {
            const Watching watching([&](const FileSteps::Step& step) {
                if (hasSwapped || step.kind != Kind::rename || FileSteps::pathOf(step.newFolder) != trashFiles())
                    return;
                hasSwapped = true;
                fs::rename(chosen, path("dir/aside"));
                write("dir/cache" + inside, "theirs");
            });
            after = trashOne(chosen);
        }
        ASSERT_TRUE(hasSwapped);
        EXPECT_EQ(after.outcome, Outcome::failed);
        EXPECT_EQ(after.message, "It was replaced while it was being moved, so it wasn't moved.");
        EXPECT_EQ(read("dir/cache" + inside), "theirs");
        EXPECT_EQ(read("dir/aside" + inside), "mine");
        EXPECT_THAT(namesIn(trashFiles()), IsEmpty());
        EXPECT_THAT(namesIn(trashInfo()), IsEmpty());
    }
}

TEST(TrashSteps, AnItemThatIsBackInItsPlaceIsNeverRecordedAsDeleted) {
    const CleanupRecord record = trashOne(write("dir/mine", "mine"));
    fs::rename(*record.trashedPath, path("dir/mine"));
    const CleanupRecord after = deleteOne(record);
    EXPECT_EQ(after.outcome, Outcome::restored);
    EXPECT_EQ(read("dir/mine"), "mine");
}

TEST(TrashSteps, TheJournalOfPutBacksIsAppliedAtTheNextLoadAndSetAsideOnlyWhenALineCantBeRead) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        bool isSetAside;
    };
    const Case cases[] = {
        // A power cut before the sync leaves the last line torn, or zeros where its page was.
        {"a last line torn before its sync", "", R"({"operation":"putB)", false},
        {"a last page lost", "", std::string(100, '\0'), false},
        {"a broken line before the last", "{\"operation\":\"putB\n", "", true},
        {"a whole last line that isn't a step", "", "{\"step\":\"hide\"}\n", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        clearHome();
        const std::string history = path("h/History.json");
        const std::string journal = path("h/Trash in progress.jsonl");
        const CleanupSession trashed{.records = {trashOne(write("dir/mine", "mine"))}};
        CleanupRecord after;
        {
            HistoryStore store(UserHome::ofThisProcess(), history);
            ASSERT_EQ(store.save({trashed}), std::nullopt);
            write("h/Trash in progress.jsonl", test.before);
            after = Journaled::putBack(trashed.records[0], Home::path(), store);
        }
        ASSERT_EQ(after.outcome, Outcome::restored);
        // Cut short before the History was saved.
        std::ofstream(journal, std::ios::app) << test.after;

        HistoryStore store(UserHome::ofThisProcess(), history);
        const auto loaded = store.load();
        EXPECT_EQ(loaded.at(0).records.at(0), after);
        EXPECT_FALSE(exists(journal));
        if (test.isSetAside) {
            EXPECT_THAT(store.keptAside(), Optional(HasSubstr("Trash in progress (unreadable")));
        } else {
            EXPECT_EQ(store.keptAside(), std::nullopt);
            EXPECT_THAT(namesIn(path("h")), ElementsAre(".journal room", "History.json"));
        }
        EXPECT_EQ(HistoryStore(UserHome::ofThisProcess(), history).load(), loaded);
    }
}

TEST(TrashSteps, TheNextLoadFindsWhereACutShortOperationLeftItsItem) {
    struct Case {
        const char* what;
        TrashStep::Operation operation;
        std::vector<TrashStep::Kind> steps;
        bool isNameTaken;
        bool isGone;
        Outcome outcome;
        bool isAtPrivateName;
    };
    using enum TrashStep::Kind;
    const Case cases[] = {
        {"left at its private name before it was to be deleted",
         TrashStep::Operation::deletion,
         {hide},
         false,
         false,
         Outcome::trashed,
         false},
        // Told to act, it goes the rest of the way.
        {"left at its private name as it was to be deleted",
         TrashStep::Operation::deletion,
         {hide, act},
         false,
         false,
         Outcome::deleted,
         false},
        {"left at its private name as it was to be put back",
         TrashStep::Operation::putBack,
         {hide, act},
         false,
         false,
         Outcome::restored,
         false},
        {"left there while its name was taken",
         TrashStep::Operation::putBack,
         {hide},
         true,
         false,
         Outcome::trashed,
         true},
        {"deleted", TrashStep::Operation::deletion, {hide, act}, false, true, Outcome::deleted, false},
        {"gone before the deletion began",
         TrashStep::Operation::deletion,
         {hide},
         false,
         true,
         Outcome::trashed,
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        clearHome();
        const std::string history = path("h/History.json");
        const CleanupRecord record = trashOne(write("dir/mine", "mine"));
        ASSERT_TRUE(HistoryStore(UserHome::ofThisProcess(), history).save({CleanupSession{.records = {record}}}) ==
                    std::nullopt);
        const std::string hidden = Cleaner::privateName();
        std::string journal;
        for (const TrashStep::Kind kind : test.steps)
            journal += TrashJournal::line({record.id, test.operation, hidden, kind}) + '\n';
        write("h/Trash in progress.jsonl", journal);
        write(trashInfo() + "/" + hidden + ".trashinfo", read(trashInfo() + "/mine.trashinfo").value());
        fs::rename(*record.trashedPath, trashFiles() + "/" + hidden);
        if (test.isGone) fs::remove(trashFiles() + "/" + hidden);
        if (test.isNameTaken) write(*record.trashedPath, "another's");

        const CleanupRecord after = HistoryStore(UserHome::ofThisProcess(), history).load().at(0).records.at(0);
        EXPECT_EQ(after.outcome, test.outcome);
        const std::string where = test.isAtPrivateName ? trashFiles() + "/" + hidden : *record.trashedPath;
        if (test.outcome == Outcome::trashed && !test.isGone) {
            EXPECT_EQ(after.trashedPath, where);
            EXPECT_EQ(read(where), "mine");
            EXPECT_EQ(after.trashedChanged, Files::status(where)->changedNanoseconds);
        }
        if (!test.isGone && test.outcome != Outcome::trashed) {
            const std::string operation =
                test.operation == TrashStep::Operation::putBack ? "Its put-back" : "Its deletion";
            EXPECT_EQ(after.message, operation + " was cut short, and was finished later.");
            EXPECT_EQ(read("dir/mine"),
                      test.outcome == Outcome::restored ? std::optional<std::string>("mine") : std::nullopt);
        }
        const Texts inTrash = namesIn(trashFiles());
        EXPECT_THAT(namesIn(trashInfo()), SizeIs(inTrash.size()));
        for (const std::string& name : inTrash)
            EXPECT_TRUE(exists(trashInfo() + "/" + name + ".trashinfo")) << name;
        EXPECT_FALSE(exists("h/Trash in progress.jsonl"));
    }
}

/// Deletes for good with every step journalled, as the app does, and gives the record as the History holds it after
/// a restart.
CleanupRecord deleteJournalled(const CleanupRecord& record) {
    const std::string history = path("h/History.json");
    CleanupRecord after;
    {
        HistoryStore store(UserHome::ofThisProcess(), history);
        after = Journaled::deleteForGood({record}, Home::path(), store).at(0);
        EXPECT_EQ(store.save({CleanupSession{.records = {after}}}), std::nullopt);
    }
    HistoryStore restarted(UserHome::ofThisProcess(), history);
    const auto loaded = restarted.load();
    EXPECT_EQ(restarted.keptAside(), std::nullopt);
    EXPECT_EQ(loaded.at(0).records.at(0), after);
    return after;
}

/// Sets the owner of a folder and of everything in it.
void chownAll(const std::string& folder, uid_t owner) {
    ASSERT_EQ(lchown(folder.c_str(), owner, owner), 0);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(lchown(entry.path().c_str(), owner, owner), 0);
}

TEST(TrashSteps, APartialDeletionSaysWhatStayedAndWhyAndFinishesOnceTheRestCanGo) {
    if (geteuid() != 0) GTEST_SKIP() << "Only root can leave a folder of another user's inside a trashed one.";
    struct Case {
        const char* what;
        std::function<void(const std::string& item)> leave;
        std::function<void()> free;
        const char* reason;
    };
    bool isMounted = false;
    std::string privateItem;
    // Once the item has its private name, a disk is mounted inside it before the walk reaches it.
    const auto mountInside = [&](const FileSteps::Step& step) {
        if (step.kind == Kind::rename && step.newName.starts_with(".sorrelwick-")) {
            privateItem = FileSteps::pathOf(step.newFolder, step.newName);
        } else if (!privateItem.empty() && !isMounted && step.kind == Kind::write) {
            ASSERT_EQ(seteuid(0), 0);
            isMounted = ::mount("tmpfs", (privateItem + "/out").c_str(), "tmpfs", 0, nullptr) == 0;
            ASSERT_EQ(seteuid(ordinaryUserId()), 0);
        }
    };
    const Case cases[] = {
        {"a folder of root's inside", [](const std::string& item) { chownAll(item + "/out", 0); },
         [] { chownAll(trashFiles() + "/build/out", ordinaryUserId()); }, "No permission."},
        {"a disk mounted inside during the walk", [&](const std::string&) { FileSteps::watch(mountInside); },
         [&] {
             FileSteps::watch({});
             ASSERT_EQ(::umount((trashFiles() + "/build/out").c_str()), 0);
         },
         "Another disk is connected inside it"},
    };
    // Where the disk keeps no creation time, the change time the partial deletion left is what proves the rest.
    for (const bool isWithoutCreationTimes : {false, true})
        withPrivateMounts([&] {
            const auto disk = isWithoutCreationTimes
                                  ? DiskImage::make({"mkfs.ext4", "-q", "-I", "128"}, "no creation times")
                                  : std::nullopt;
            if (isWithoutCreationTimes) {
                if (!disk) GTEST_SKIP() << "No loop device or mkfs.ext4 here.";
                ASSERT_TRUE(mountDisk(*disk, "ext4", path()));
                ASSERT_EQ(::chown(path().c_str(), ordinaryUserId(), ordinaryUserId()), 0);
            }
            for (const Case& test : cases) {
                SCOPED_TRACE(fmt::format("{}{}", test.what, isWithoutCreationTimes ? ", without creation times" : ""));
                clearHome();
                isMounted = false;
                privateItem.clear();
                CleanupRecord record;
                actingAsOrdinaryUser([&] {
                    write("build/a.o", "object");
                    write("build/out/b.o", "object");
                    write("build/out/deeper/c.o", "object");
                    record = trashOne(path("build"));
                });
                ASSERT_EQ(record.outcome, Outcome::trashed);
                test.leave(*record.trashedPath);
                // Such a disk keeps its times in whole seconds: the deletion comes in the next one, so that the change
                // time it leaves differs from the one the cleanup noted.
                if (isWithoutCreationTimes) std::this_thread::sleep_for(std::chrono::seconds(1));
                actingAsOrdinaryUser([&] {
                    const CleanupRecord partly = deleteJournalled(record);
                    FileSteps::watch({});
                    EXPECT_EQ(partly.outcome, Outcome::partlyDeleted);
                    EXPECT_THAT(partly.message, Optional(AllOf(StartsWith("Partly deleted"), HasSubstr(test.reason))));
                    EXPECT_EQ(partly.trashedPath, record.trashedPath);
                    EXPECT_FALSE(exists(*record.trashedPath + "/a.o"));
                    EXPECT_TRUE(exists(*record.trashedPath + "/out"));
                    EXPECT_THAT(namesIn(trashFiles()), ElementsAre("build"));
                    EXPECT_THAT(namesIn(trashInfo()), ElementsAre("build.trashinfo"));
                    EXPECT_EQ(partly.trashedChanged, Files::status(*record.trashedPath)->changedNanoseconds);
                    EXPECT_EQ(Cleaner::preflightDeleteFromTrash(partly, Home::path()), std::nullopt);
                    record = partly;
                });
                test.free();
                actingAsOrdinaryUser([&] {
                    const CleanupRecord deleted = deleteJournalled(record);
                    EXPECT_EQ(deleted.outcome, Outcome::deleted);
                    EXPECT_EQ(deleted.message, std::nullopt);
                    EXPECT_THAT(namesIn(trashFiles()), IsEmpty());
                    EXPECT_THAT(namesIn(trashInfo()), IsEmpty());
                });
            }
            if (disk) unmountDisk(path());
        });
}

TEST(TrashSteps, AnEntrySwappedInsideAFolderBeingDeletedStopsTheDeletionThere) {
    struct Case {
        const char* what;
        bool isFolder;
        bool atItsOwnUnlink; ///< Else at the walk's first deletion, for an entry not yet reached.
    };
    for (const Case& test : {Case{"a folder, ahead", true, false}, Case{"a file, ahead", false, false},
                             Case{"a file, at the moment of its unlink", false, true}}) {
        SCOPED_TRACE(test.what);
        clearHome();
        for (const char* name : {"a", "b"}) {
            write(fmt::format("build/{}.o", name), "object");
            write(fmt::format("build/{}/inner.o", name), "object");
        }
        const CleanupRecord record = trashOne(path("build"));
        const std::string precious =
            test.isFolder ? write("mine/folder/precious", "mine") : write("mine/precious", "mine");
        std::string privateItem, victim;
        // Another process that knows the private name puts one of its own in place of an entry that was listed:
        // of one not yet reached, at the walk's first deletion, or of the very one about to be unlinked. The walk
        // goes in the listing's order, so every entry but the first is still ahead.
        const auto isInside = [&](const FileSteps::Step& step) {
            return !privateItem.empty() && FileSteps::pathOf(step.folder).starts_with(privateItem);
        };
        const Watching watching([&](const FileSteps::Step& step) {
            if (step.kind == Kind::rename && step.newName.starts_with(".sorrelwick-")) {
                privateItem = FileSteps::pathOf(step.newFolder, step.newName);
                return;
            }
            if (step.kind == Kind::unlink && isInside(step) && victim.empty() && !test.atItsOwnUnlink) {
                const Texts listed = Files::names(privateItem).value();
                for (std::size_t index = 1; index < listed.size() && victim.empty(); ++index)
                    if (fs::is_directory(privateItem + "/" + listed[index]) == test.isFolder)
                        victim = privateItem + "/" + listed[index];
            } else if (step.kind == Kind::unlink && isInside(step) && victim.empty() &&
                       std::string(step.name).ends_with(".o") && FileSteps::pathOf(step.folder) != privateItem + "/a" &&
                       FileSteps::pathOf(step.folder) != privateItem + "/b") {
                victim = FileSteps::pathOf(step.folder, step.name);
            } else {
                return;
            }
            fs::rename(victim, path("moved away"));
            fs::rename(test.isFolder ? std::string(Path::parent(precious)) : precious, victim);
        });
        const CleanupRecord after = deleteJournalled(record);
        FileSteps::watch({});
        ASSERT_FALSE(victim.empty());
        // Nothing may have been deleted yet when the very first unlink is the one.
        EXPECT_THAT(after.outcome,
                    AnyOf(Outcome::partlyDeleted, test.atItsOwnUnlink ? Outcome::trashed : Outcome::partlyDeleted));
        EXPECT_THAT(after.message, Optional(AllOf(HasSubstr("omething inside was replaced"),
                                                  HasSubstr("something was put in its place, so that part was left "
                                                            "alone."))));
        const std::string landed = *record.trashedPath + "/" + std::string(Path::lastComponent(victim));
        EXPECT_EQ(read(test.isFolder ? landed + "/precious" : landed), "mine");
        EXPECT_TRUE(exists(path("moved away")));
        EXPECT_THAT(namesIn(trashInfo()), ElementsAre("build.trashinfo"));
    }
}

/// Free bytes of the file system that holds the home, for an ordinary user.
std::uint64_t freeBytes() {
    struct statvfs figures {};
    return ::statvfs(path().c_str(), &figures) == 0 ? std::uint64_t{figures.f_bavail} * figures.f_frsize : 0;
}

/// Takes every block left: one large file, then small ones until not even one more fits.
void fillUp() {
    std::ofstream filler(path("filler"), std::ios::binary);
    const std::string chunk(1 << 16, 'x');
    while (filler.write(chunk.data(), chunk.size()) && filler.flush()) {}
    filler.clear();
    for (int number = 0; number < 64; ++number) {
        std::ofstream small(path(fmt::format("filler {}", number)));
        small << 'x';
        small.close();
        if (!small) break;
    }
    ::sync();
}

TEST(TrashSteps, DeletingForGoodOnADiskWithNoFreeBlockFreesTheSpace) {
    // Without the room a journal keeps ahead, the deletion can't be noted first, and says what to do instead.
    for (const bool hasRoom : {true, false}) {
        SCOPED_TRACE(hasRoom ? "with room kept" : "without");
        withPrivateMounts([&] {
            // No blocks kept for root, so that the disk is as full for root as for the user.
            auto disk = DiskImage::make({"mkfs.ext4", "-q", "-m", "0"}, "full", 32 << 20);
            if (!disk) GTEST_SKIP() << "No loop device or mkfs.ext4 here.";
            ASSERT_TRUE(mountDisk(*disk, "ext4", path()));
            ASSERT_EQ(::chown(path().c_str(), ordinaryUserId(), ordinaryUserId()), 0);
            actingAsOrdinaryUser([&] {
                const std::string history = path("h/History.json");
                CleanupRecord record;
                {
                    HistoryStore store(UserHome::ofThisProcess(), history);
                    CleanupSession begun;
                    writeBytes(path("build/big.o"), 8 << 20);
                    const CleanupSession session =
                        Journaled::cleanup({itemOf({path("build")})}, {}, anyContents, Home::path(), store, begun)
                            .session;
                    store.saveInBackground({session}, /*endingJournal=*/true, false);
                    store.flush();
                    record = session.records.at(0);
                }
                ASSERT_EQ(record.outcome, Outcome::trashed);
                if (!hasRoom) fs::remove(path("h/.journal room"));
                fillUp();
                ASSERT_LT(freeBytes(), 4096U);

                HistoryStore store(UserHome::ofThisProcess(), history);
                const CleanupRecord after = Journaled::deleteForGood({record}, Home::path(), store).at(0);
                if (hasRoom) {
                    EXPECT_EQ(after.outcome, Outcome::deleted) << after.message.value_or("");
                    EXPECT_GT(freeBytes(), 8U << 20);
                    EXPECT_EQ(store.save({CleanupSession{.records = {after}}}), std::nullopt);
                    EXPECT_THAT(namesIn(trashFiles()), IsEmpty());
                    EXPECT_THAT(namesIn(trashInfo()), IsEmpty());
                } else {
                    EXPECT_EQ(after.outcome, Outcome::trashed);
                    EXPECT_THAT(after.message, Optional(AllOf(StartsWith("Not deleted, because the disk is full"),
                                                              HasSubstr("empty the Trash in the file manager"))));
                    EXPECT_TRUE(exists(*record.trashedPath + "/big.o"));
                }
            });
            unmountDisk(path());
        });
    }
}

/// What the file services did, in order, with the paths they did it to.
struct Logged {
    Kind kind;
    std::string path;
    std::string newPath;
};

std::vector<Logged> logged;

void logSteps(const FileSteps::Step& step) {
    logged.push_back({step.kind, FileSteps::pathOf(step.folder, step.name),
                      step.newFolder < 0 ? "" : FileSteps::pathOf(step.newFolder, step.newName)});
}

bool isJournal(const std::string& file) {
    return file.ends_with(".jsonl");
}

std::string infoOf(const std::string& trashed) {
    return fs::weakly_canonical(trashInfo()).string() + "/" + std::string(Path::lastComponent(trashed)) + ".trashinfo";
}

TEST(TrashSteps, EverythingIsOnTheDiskBeforeTheStepThatReliesOnIt) {
    HistoryStore store(UserHome::ofThisProcess(), path("h/History.json"));
    const CleanupSession begun;
    const std::string infoFolder = fs::weakly_canonical(trashInfo()).string();
    std::vector<CleanupItem> items;
    for (const char* name : {"a", "b", "c"})
        items.push_back(itemOf({write(name, name)}));

    logged.clear();
    CleanupSession session;
    std::vector<CleanupRecord> after;
    {
        const Watching watching(logSteps);
        session = Journaled::cleanup(items, {}, anyContents, Home::path(), store, begun).session;
        after.push_back(Journaled::putBack(session.records[0], Home::path(), store));
        appendAll(after, Journaled::deleteForGood({session.records[1], session.records[2]}, Home::path(), store));
    }
    ASSERT_THAT(mapped(after, &CleanupRecord::outcome),
                ElementsAre(Outcome::restored, Outcome::deleted, Outcome::deleted));

    const auto syncedBetween = [&](std::size_t from, std::size_t to, const auto& isIt) {
        for (std::size_t index = from; index < to; ++index)
            if (logged[index].kind == Kind::sync && isIt(logged[index].path)) return true;
        return false;
    };
    std::size_t lastTrashChange = 0;
    int renamesIn = 0;
    for (std::size_t index = 0; index < logged.size(); ++index) {
        const Logged& step = logged[index];
        SCOPED_TRACE(fmt::format("step {}: {} -> {}", index, step.path, step.newPath));
        // Every journal line is synced at once.
        if (step.kind == Kind::write && isJournal(step.path)) {
            ASSERT_LT(index + 1, logged.size());
            EXPECT_EQ(logged[index + 1].kind, Kind::sync);
            EXPECT_EQ(logged[index + 1].path, step.path);
        }
        const bool touchesTrash = step.path.starts_with(trashFiles() + "/") || step.newPath.starts_with(trashFiles());
        if ((step.kind == Kind::rename || step.kind == Kind::create) && touchesTrash) {
            // The journal tells of each move and of each info file before it is made.
            EXPECT_TRUE(syncedBetween(lastTrashChange, index, isJournal));
        }
        if (step.kind == Kind::rename && step.newPath.starts_with(trashFiles() + "/")) {
            // The info file of a new name in the Trash is on the disk before the item gets that name.
            const std::string info = infoOf(step.newPath);
            EXPECT_TRUE(syncedBetween(0, index, [&](const std::string& synced) { return synced == info; }));
        }
        if (step.kind == Kind::rename && !step.path.starts_with(trashFiles()) &&
            step.newPath.starts_with(trashFiles())) {
            ++renamesIn;
            std::size_t next = index + 1;
            while (next < logged.size() && !(logged[next].kind == Kind::write && isJournal(logged[next].path)))
                ++next;
            EXPECT_TRUE(syncedBetween(index, next, [&](const std::string& synced) { return synced == trashFiles(); }));
            EXPECT_TRUE(syncedBetween(index, next, [&](const std::string& synced) { return synced == infoFolder; }));
        }
        if (step.kind == Kind::unlink && step.path.starts_with(infoFolder + "/")) {
            EXPECT_TRUE(
                syncedBetween(index, logged.size(), [&](const std::string& synced) { return synced == infoFolder; }));
        }
        if ((step.kind == Kind::rename || step.kind == Kind::create) && touchesTrash) lastTrashChange = index;
    }
    EXPECT_EQ(renamesIn, 3);
    EXPECT_THAT(namesIn(trashInfo()), IsEmpty());
}

// ---- Kills at every step

constexpr int itemCount = 30;

/// Thirty items of every kind in "items", and a file outside the home that a link leads to.
std::vector<CleanupItem> makeItems() {
    clearHome();
    std::vector<std::string> paths;
    for (int number = 0; number < 8; ++number)
        paths.push_back(write(fmt::format("items/file {}", number), fmt::format("{}", number)));
    for (int number = 0; number < 6; ++number) {
        write(fmt::format("items/folder {}/inner/deeper/file", number), "nested");
        write(fmt::format("items/folder {}/caf\xE9 \xFF", number), "not UTF-8");
        makeLink(fmt::format("items/folder {}/inner/out", number), scratch("outside/target"));
        paths.push_back(path(fmt::format("items/folder {}", number)));
    }
    for (int number = 0; number < 5; ++number)
        paths.push_back(makeLink(fmt::format("items/link {}", number), "file 0"));
    paths.push_back(makeLink("items/link outside", scratch("outside/target")));
    for (int number = 0; number < 4; ++number) {
        const std::string linked = path(fmt::format("items/hard {}", number));
        fs::create_hard_link(path(fmt::format("items/file {}", number)), linked);
        paths.push_back(linked);
    }
    paths.push_back(write("items/\xFF\xFE not UTF-8", "refused"));
    while (paths.size() < itemCount)
        paths.push_back(makeFolder(fmt::format("items/empty {}", paths.size())));
    return mapped(paths, [](const std::string& item) { return itemOf({item}); });
}

const std::string& historyPath() {
    static const std::string history = path("History.json");
    return history;
}

void cleanUp(const std::vector<CleanupItem>& items) {
    HistoryStore store(UserHome::ofThisProcess(), historyPath());
    auto history = store.load();
    const CleanupSession begun;
    CleanupSession session = Journaled::cleanup(items, {}, anyContents, Home::path(), store, begun).session;
    history.insert(history.begin(), session);
    store.saveInBackground(history, /*endingJournal=*/true, /*retiringJournal=*/false);
}

void changeAll(bool deleting) {
    HistoryStore store(UserHome::ofThisProcess(), historyPath());
    auto history = store.load();
    for (CleanupSession& session : history) {
        if (deleting) {
            session.records = Journaled::deleteForGood(session.records, Home::path(), store);
        } else {
            for (CleanupRecord& record : session.records)
                record = Journaled::putBack(record, Home::path(), store);
        }
    }
    store.saveInBackground(history, false, false);
}

/// After a reload, every record says where its item is, no info file lacks its item, and nothing is lost.
void expectAccountedFor(const std::vector<CleanupItem>& items) {
    HistoryStore store(UserHome::ofThisProcess(), historyPath());
    const auto history = store.load();
    ASSERT_EQ(store.loadProblem(), std::nullopt);
    StringSet accounted;
    for (const CleanupSession& session : history) {
        for (const CleanupRecord& record : session.records) {
            SCOPED_TRACE(record.originalPath);
            const auto at = [&](const std::string& place) {
                const auto found = Files::status(place);
                return found && found->inode == record.trashedInode;
            };
            switch (record.outcome) {
            case Outcome::trashed: EXPECT_TRUE(record.trashedPath && at(*record.trashedPath)); break;
            case Outcome::restored: EXPECT_TRUE(at(record.destination())); break;
            case Outcome::deleted:
                EXPECT_FALSE(at(record.destination()));
                EXPECT_FALSE(record.trashedPath && at(*record.trashedPath));
                break;
            default: break;
            }
            if (record.outcome != Outcome::failed) accounted.insert(record.originalPath);
        }
    }
    for (const std::string& info : namesIn(trashInfo())) {
        EXPECT_TRUE(exists(trashFiles() + "/" + info.substr(0, info.size() - std::string_view(".trashinfo").size())))
            << info;
    }
    for (const std::string& name : namesIn(trashFiles()))
        EXPECT_TRUE(exists(trashInfo() + "/" + name + ".trashinfo")) << name;
    for (const CleanupItem& item : items) {
        const std::string& original = item.paths.front();
        EXPECT_TRUE(exists(original) || accounted.contains(original)) << original << " was lost";
    }
    EXPECT_EQ(TemporaryHome::read(scratch("outside/target")), "outside");
}

/// How many records of the History have each outcome.
std::map<Outcome, int> outcomes() {
    HistoryStore store(UserHome::ofThisProcess(), historyPath());
    std::map<Outcome, int> counts;
    for (const CleanupSession& session : store.load())
        for (const CleanupRecord& record : session.records)
            ++counts[record.outcome];
    return counts;
}

/// Kills the change at each of its steps in turn, until one runs to its end.
int killAtEveryStep(const std::function<void(const std::vector<CleanupItem>&)>& prepare,
                    const std::function<void(const std::vector<CleanupItem>&)>& change,
                    const std::function<void()>& then = {}) {
    int k = 1;
    for (;; ++k) {
        const auto items = makeItems();
        prepare(items);
        const bool hasEnded = KilledAtStep::atStep(k, [&] { change(items); });
        SCOPED_TRACE(fmt::format("killed at step {}", k));
        expectAccountedFor(items);
        if (hasEnded || ::testing::Test::HasFailure() || k > 5000) break;
        if (then) {
            then();
            expectAccountedFor(items);
        }
    }
    return k;
}

// ---- Power cuts at every step

constexpr std::uintmax_t pageBytes = 4096;

/// A journal as the disk held it for sure: the bytes up to its last sync that returned.
struct Synced {
    std::uint64_t inode = 0;
    std::uintmax_t bytes = 0;
};
using SyncedJournals = std::map<std::string, Synced>;

SyncedJournals journalsNow() {
    SyncedJournals journals;
    for (const char* name : {"Cleanup in progress.jsonl", "Trash in progress.jsonl"})
        if (const auto found = Files::status(path(name)))
            journals[path(name)] = {found->inode, static_cast<std::uintmax_t>(found->size)};
    return journals;
}

/// Runs the change in a child process that the power leaves at its k-th step: every item made, renamed, linked or
/// removed since the last sync that returned is as it was before, as a journaling file system leaves it; what no
/// sync of a journal had finished writing is lost, or, with `isTorn`, kept up to the first page boundary past the
/// synced part, as a line written across it and cut short by the power. Whether it ran to its end, and whether the
/// state is one (a torn line needs unsynced bytes across a page boundary).
std::pair<bool, bool> runPoweredOffAt(int k, bool isTorn, const std::function<void()>& change) {
    SyncedJournals synced = journalsNow();
    const std::string record = scratch("synced journals");
    std::optional<std::pair<std::string, Synced>> syncing;
    const auto keepingUnsynced = [&] {
        FileSteps::keepUnsynced(path(".unsynced"));
        change();
    };
    const bool hasEnded = KilledAtStep::atStep(k, keepingUnsynced, [&](const FileSteps::Step& step, bool isLast) {
        // A sync announced has returned once the next step is announced.
        if (syncing) synced[syncing->first] = syncing->second;
        syncing.reset();
        if (step.kind == Kind::sync && isJournal(FileSteps::pathOf(step.folder))) {
            const std::string journal = FileSteps::pathOf(step.folder);
            if (const auto found = Files::status(journal))
                syncing = {journal, {found->inode, static_cast<std::uintmax_t>(found->size)}};
        }
        if (!isLast) return;
        FileSteps::forgetUnsynced();
        std::ofstream out(record, std::ios::trunc);
        for (const auto& [journal, part] : synced)
            out << journal << '\t' << part.inode << '\t' << part.bytes << '\n';
    });
    synced.clear();
    std::ifstream in(record);
    for (std::string journal; std::getline(in, journal, '\t');) {
        Synced part;
        in >> part.inode >> part.bytes;
        in.ignore();
        synced[journal] = part;
    }
    fs::remove(record);
    if (hasEnded) return {true, !isTorn};

    bool isState = !isTorn;
    for (const auto& [journal, now] : journalsNow()) {
        const auto known = synced.find(journal);
        const std::uintmax_t kept = known != synced.end() && known->second.inode == now.inode ? known->second.bytes : 0;
        const std::uintmax_t boundary = (kept / pageBytes + 1) * pageBytes;
        if (isTorn && boundary < now.bytes) {
            fs::resize_file(journal, boundary);
            isState = true;
        } else if (!isTorn && kept < now.bytes) {
            fs::resize_file(journal, kept);
        }
    }
    return {false, isState};
}

/// Cuts the power at each step of the change in turn, until one runs to its end. How many states were tried, and how
/// many of them with a torn line.
std::pair<int, int> cutPowerAtEveryStep(const std::function<void(const std::vector<CleanupItem>&)>& prepare,
                                        const std::function<void(const std::vector<CleanupItem>&)>& change) {
    int states = 0, torn = 0;
    for (int k = 1; k < 5000; ++k) {
        bool hasEnded = false;
        for (const bool isTorn : {false, true}) {
            const auto items = makeItems();
            prepare(items);
            const auto [ended, isState] = runPoweredOffAt(k, isTorn, [&] { change(items); });
            hasEnded = ended;
            if (!isState) continue;
            SCOPED_TRACE(fmt::format("power cut at step {}{}", k, isTorn ? ", a line torn" : ""));
            ++states;
            torn += isTorn;
            HistoryStore store(UserHome::ofThisProcess(), historyPath());
            store.load();
            EXPECT_EQ(store.keptAside(), std::nullopt);
            expectAccountedFor(items);
            if (hasEnded || ::testing::Test::HasFailure()) break;
        }
        if (hasEnded || ::testing::Test::HasFailure()) break;
    }
    return {states, torn};
}

void onAFileSystemOfItsOwn(const std::function<void()>& body) {
    withPrivateMounts([&] {
        write(scratch("outside/target"), "outside");
        // Syncs cost nothing there, so that every step can be tried.
        ASSERT_EQ(::mount("tmpfs", path().c_str(), "tmpfs", 0, "mode=0700"), 0);
        body();
    });
}

TEST(TrashSteps, APowerCutTakesBackEveryChangeOfNamesThatNoSyncCommitted) {
    // In a process of its own, which keeps the changes until it ends.
    onAFileSystemOfItsOwn([] {
        {
            write("kept/moved", "moved and synced");
            write("lost/moved", "moved, never synced");
            write("lost/removed", "removed, never synced");
            makeFolder("lost/removed folder");
            FileSteps::keepUnsynced(path(".unsynced"));
            ASSERT_TRUE(Files::moveWithoutReplacing(path("kept/moved"), path("kept/there")));
            const auto lost = NoFollow::openFolder(path("lost")).value();
            ASSERT_TRUE(NoFollow::moveWithoutReplacing(lost, "moved", lost, "there"));
            EXPECT_TRUE(NoFollow::removeItem("removed", lost, Files::status(lost)->device).isComplete());
            EXPECT_TRUE(NoFollow::removeItem("removed folder", lost, Files::status(lost)->device).isComplete());
            ASSERT_TRUE(Files::makeFolders(path("lost/made")));

            FileSteps::forgetUnsynced();
            EXPECT_EQ(read("kept/there"), "moved and synced");
            EXPECT_THAT(namesIn(path("lost")), UnorderedElementsAre("moved", "removed", "removed folder"));
            EXPECT_EQ(read("lost/moved"), "moved, never synced");
            EXPECT_EQ(read("lost/removed"), "removed, never synced");
        }
    });
}

TEST(TrashSteps, AKillAtAnyStepOfACleanupLeavesEveryItemAccountedFor) {
    onAFileSystemOfItsOwn([] {
        const int steps = killAtEveryStep([](const auto&) {}, [](const auto& items) { cleanUp(items); });
        EXPECT_GT(steps, itemCount * 8);
        EXPECT_THAT(outcomes(), ElementsAre(Pair(Outcome::trashed, itemCount - 1), Pair(Outcome::failed, 1)));
    });
}

TEST(TrashSteps, AKillAtAnyStepOfAPutBackLeavesEveryItemAccountedFor) {
    onAFileSystemOfItsOwn([] {
        // Deleting for good after a put-back that was cut short records nothing that is back in its place as
        // deleted.
        const int steps =
            killAtEveryStep([](const auto& items) { cleanUp(items); },
                            [](const auto&) { changeAll(/*deleting=*/false); }, [] { changeAll(/*deleting=*/true); });
        EXPECT_GT(steps, itemCount * 8);
        EXPECT_THAT(outcomes(), ElementsAre(Pair(Outcome::failed, 1), Pair(Outcome::restored, itemCount - 1)));
    });
}

TEST(TrashSteps, AKillAtAnyStepOfADeletionLeavesEveryItemAccountedFor) {
    onAFileSystemOfItsOwn([] {
        const int steps = killAtEveryStep([](const auto& items) { cleanUp(items); },
                                          [](const auto&) { changeAll(/*deleting=*/true); });
        EXPECT_GT(steps, itemCount * 8);
        EXPECT_THAT(outcomes(), ElementsAre(Pair(Outcome::deleted, itemCount - 1), Pair(Outcome::failed, 1)));
    });
}

/// Every state a power cut can leave during the change, after the preparation: nothing lost, no journal set aside.
void expectEveryPowerCutLosesNothing(const char* what,
                                     const std::function<void(const std::vector<CleanupItem>&)>& prepare,
                                     const std::function<void(const std::vector<CleanupItem>&)>& change) {
    onAFileSystemOfItsOwn([&] {
        const auto [states, torn] = cutPowerAtEveryStep(prepare, change);
        std::printf("Power cut in %s: %d states, %d of them with a torn line\n", what, states, torn);
        EXPECT_GT(states, itemCount * 8);
        EXPECT_GT(torn, 0);
    });
}

const auto trashAll = [](const std::vector<CleanupItem>& items) { cleanUp(items); };

// One change each, so that the three run side by side.
TEST(TrashSteps, APowerCutAtAnyStepOfACleanupLosesNothingAndSetsNoJournalAside) {
    expectEveryPowerCutLosesNothing(
        "a cleanup", [](const auto&) {}, trashAll);
}

TEST(TrashSteps, APowerCutAtAnyStepOfAPutBackLosesNothingAndSetsNoJournalAside) {
    expectEveryPowerCutLosesNothing("a put-back", trashAll, [](const auto&) { changeAll(/*deleting=*/false); });
}

TEST(TrashSteps, APowerCutAtAnyStepOfADeletionLosesNothingAndSetsNoJournalAside) {
    expectEveryPowerCutLosesNothing("a deletion", trashAll, [](const auto&) { changeAll(/*deleting=*/true); });
}

} // namespace
