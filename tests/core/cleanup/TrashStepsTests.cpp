// Put-back and deletion through a private name, the journals that trace every step, and a Trash that stays whole
// whatever moment the work is stopped at.

#include "core/cleanup/HistoryStore.h"
#include "core/cleanup/TrashJournal.h"
#include "platform/base/Path.h"
#include "platform/system/FileSteps.h"
#include "tests/core/cleanup/CleanupFixtures.h"
#include "tests/support/OrdinaryUser.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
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

TEST(TrashSteps, AnItemThatIsBackInItsPlaceIsNeverRecordedAsDeleted) {
    const CleanupRecord record = trashOne(write("dir/mine", "mine"));
    fs::rename(*record.trashedPath, path("dir/mine"));
    const CleanupRecord after = deleteOne(record);
    EXPECT_EQ(after.outcome, Outcome::restored);
    EXPECT_EQ(read("dir/mine"), "mine");
}

TEST(TrashSteps, TheJournalOfPutBacksIsAppliedAtTheNextLoadAndSetAsideWhenPartlyUnreadable) {
    const std::string history = path("h/History.json");
    const std::string journal = path("h/Trash in progress.jsonl");
    const CleanupSession trashed{.records = {trashOne(write("dir/mine", "mine"))}};
    CleanupRecord after;
    {
        HistoryStore store(history);
        ASSERT_EQ(store.save({trashed}), std::nullopt);
        after = Journaled::putBack(trashed.records[0], Home::path(), store);
    }
    ASSERT_EQ(after.outcome, Outcome::restored);
    // Cut short before the History was saved, with a line that a power cut broke off.
    std::ofstream(journal, std::ios::app) << "{\"operation\":\"putB";

    HistoryStore store(history);
    const auto loaded = store.load();
    EXPECT_EQ(loaded.at(0).records.at(0), after);
    EXPECT_FALSE(exists(journal));
    EXPECT_THAT(store.keptAside(), Optional(HasSubstr("Trash in progress (unreadable")));
    EXPECT_EQ(HistoryStore(history).load(), loaded);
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
        {"left at its private name",
         TrashStep::Operation::deletion,
         {hide, act},
         false,
         false,
         Outcome::trashed,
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
        ASSERT_TRUE(HistoryStore(history).save({CleanupSession{.records = {record}}}) == std::nullopt);
        const std::string hidden = Cleaner::privateName();
        std::string journal;
        for (const TrashStep::Kind kind : test.steps)
            journal += TrashJournal::line({record.id, test.operation, hidden, kind}) + '\n';
        write("h/Trash in progress.jsonl", journal);
        write(trashInfo() + "/" + hidden + ".trashinfo", read(trashInfo() + "/mine.trashinfo").value());
        fs::rename(*record.trashedPath, trashFiles() + "/" + hidden);
        if (test.isGone) fs::remove(trashFiles() + "/" + hidden);
        if (test.isNameTaken) write(*record.trashedPath, "another's");

        const CleanupRecord after = HistoryStore(history).load().at(0).records.at(0);
        EXPECT_EQ(after.outcome, test.outcome);
        const std::string where = test.isAtPrivateName ? trashFiles() + "/" + hidden : *record.trashedPath;
        if (test.outcome == Outcome::trashed && !test.isGone) {
            EXPECT_EQ(after.trashedPath, where);
            EXPECT_EQ(read(where), "mine");
            EXPECT_EQ(after.trashedChanged, Files::status(where)->changedNanoseconds);
        }
        const Texts inTrash = namesIn(trashFiles());
        EXPECT_THAT(namesIn(trashInfo()), SizeIs(inTrash.size()));
        for (const std::string& name : inTrash)
            EXPECT_TRUE(exists(trashInfo() + "/" + name + ".trashinfo")) << name;
        EXPECT_FALSE(exists("h/Trash in progress.jsonl"));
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
    HistoryStore store(path("h/History.json"));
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

/// Runs the body in a child process that is killed at its k-th change of a file. Whether it ran to its end.
bool runKilledAt(int k, const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        std::atomic<int> count = 0;
        FileSteps::watch([&](const FileSteps::Step&) {
            if (++count == k) ::kill(getpid(), SIGKILL);
        });
        body();
        FileSteps::watch({});
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void cleanUp(const std::vector<CleanupItem>& items) {
    HistoryStore store(historyPath());
    auto history = store.load();
    const CleanupSession begun;
    CleanupSession session = Journaled::cleanup(items, {}, anyContents, Home::path(), store, begun).session;
    history.insert(history.begin(), session);
    store.saveInBackground(history, /*endingJournal=*/true, /*retiringJournal=*/false);
}

void changeAll(bool deleting) {
    HistoryStore store(historyPath());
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
    HistoryStore store(historyPath());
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
    HistoryStore store(historyPath());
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
        const bool hasEnded = runKilledAt(k, [&] { change(items); });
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

void onAFileSystemOfItsOwn(const std::function<void()>& body) {
    withPrivateMounts([&] {
        write(scratch("outside/target"), "outside");
        // Syncs cost nothing there, so that every step can be tried.
        ASSERT_EQ(::mount("tmpfs", path().c_str(), "tmpfs", 0, "mode=0700"), 0);
        body();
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

} // namespace
