#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/UserFolders.h"
#include "tests/core/cleanup/CleanupFixtures.h"
#include "tests/support/OrdinaryUser.h"

#include <filesystem>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace testing;
using namespace TemporaryHome;

namespace {

TEST(MoveToTrash, RecordsWhereEachItemLandedAndWhatIdentifiesIt) {
    const std::string file = write("real/a b%.txt", "12345");
    const std::string link = makeLink("real/link", makeFolder("target"));
    makeLink("alias", "real");
    const auto session = cleanUpNow({itemOf({path("alias/a b%.txt"), link})}, {{path("alias/a b%.txt"), 4096}});

    const CleanupRecord& record = session.records.at(0);
    EXPECT_EQ(record.outcome, Outcome::trashed);
    EXPECT_EQ(record.originalPath, path("alias/a b%.txt"));
    EXPECT_EQ(record.resolvedOriginalPath, file);
    EXPECT_EQ(read(record.trashedPath.value()), "12345");
    EXPECT_EQ(record.trashedFileSize, 5);
    EXPECT_EQ(record.trashedInode, Files::status(*record.trashedPath)->inode);
    EXPECT_THAT(read(trashInfo() + "/a b%.txt.trashinfo").value(),
                StartsWith("[Trash Info]\nPath=" + path("real/a%20b%25.txt") + "\nDeletionDate=2"));

    EXPECT_EQ(session.records.at(1).trashedFileSize, std::nullopt);
    EXPECT_EQ(session.trashedBytes(), 4096);
    EXPECT_TRUE(exists("target"));
    EXPECT_THAT(namesIn(path("real")), IsEmpty());
}

TEST(MoveToTrash, NamesakesAndLongNamesReplaceNothingAndComeBack) {
    std::string longName = "x";
    while (longName.size() < 255)
        longName += "é";
    write(trashFiles() + "/a.txt", "has no info file");

    std::vector<CleanupRecord> records;
    for (const std::string& file : {std::string("1/a.txt"), {"2/a.txt"}, "1/" + longName, "2/" + longName}) {
        records.push_back(trashOne(write(file, file)));
        EXPECT_TRUE(Strings::isValidUtf8(records.back().trashedPath.value()));
    }
    EXPECT_THAT(namesIn(trashInfo()), SizeIs(4));

    for (const CleanupRecord& record : records) {
        EXPECT_EQ(putBack(record).outcome, Outcome::restored);
        EXPECT_EQ(path(read(record.originalPath).value()), record.originalPath);
    }
    EXPECT_THAT(namesIn(trashInfo()), IsEmpty());
    EXPECT_EQ(read(trashFiles() + "/a.txt"), "has no info file");
}

TEST(MoveToTrash, ARunAndItsDryRunRefuseTheSamePathsForTheSameReasons) {
    asOrdinaryUser([] {
        write(".ssh/id");
        write("library-inside/x");
        write("closed/sub/x");
        write("caf\xE9/x");
        makeFolder(".local/share");
        makeLink("keys", ".ssh");
        makeLink("home", ".");
        makeLink("etc", "/etc");
        makeLink("loop", "loop");
        makeLink("cafe", "caf\xE9");
        chmod(path("closed").c_str(), 0);
        const auto contents = [](const std::string& at) {
            return at.ends_with("library-inside") ? SafetyVerdict::blocked("Inside.") : SafetyVerdict::warning("Mind.");
        };

        const std::pair<std::string, std::string> cases[] = {
            {"keys/id", "SSH keys give access to servers."},
            {"home/.ssh/", "SSH keys give access to servers."},
            {"home/home/.local", "This is an essential folder."},
            {"etc/passwd", "Part of the system or a system tool. It's protected."},
            {"cafe/x", "Not a valid path."},
            {"library-inside", "Inside."},
            {"missing", "It's already gone."},
            {"missing/x", "It's already gone."},
            {"library-inside/x/y/z", "It's already gone."},
            {"closed/sub/x", Cleaner::explain(Errno{EACCES})},
            {"loop/x", Errno{ELOOP}.text()},
        };
        for (const auto& [relative, reason] : cases) {
            const std::vector items{itemOf({path(relative)})};
            for (const auto& session :
                 {Cleaner::simulate(items, {}, contents, Home::path()), cleanUpNow(items, {}, contents)}) {
                EXPECT_EQ(session.failures().at(0).message, reason) << relative;
            }
        }
        EXPECT_THAT(namesIn(trashFiles()), IsEmpty());

        const std::vector fine{itemOf({write("fine")})};
        EXPECT_EQ(Cleaner::simulate(fine, {}, contents, Home::path()).simulatedBytes(), 7);
        EXPECT_EQ(cleanUpNow(fine, {}, contents).trashedBytes(), 7);
    });
}

TEST(MoveToTrash, AMoveThatFailsLeavesNoInfoFileAndTheDryRunForeseesIt) {
    asOrdinaryUser([] {
        const std::string file = write("read-only/file");
        chmod(path("read-only").c_str(), 0555);
        for (const std::string& item : {file, path("read-only")}) {
            EXPECT_THAT(Cleaner::preflight(item, anyContents, Home::path()),
                        Optional(StartsWith("No permission to move it out")));
            EXPECT_EQ(trashOne(item).message, Cleaner::explain(Errno{EACCES}));
        }
        EXPECT_TRUE(exists(file));
        EXPECT_THAT(namesIn(trashInfo()), IsEmpty());
    });
}

/// A journal that writes nothing: it tells what it was asked, and answers a problem where a test plants one.
struct RecordingJournal final : Journal {
    RecordingJournal(Texts& calls, std::map<std::string, HistoryProblem> problems)
        : calls(calls), problems(std::move(problems)) {}

    Texts& calls;
    std::map<std::string, HistoryProblem> problems; ///< By the call that answers it, such as "recorded b".

    std::optional<HistoryProblem> answer(std::string call) {
        const auto planted = problems.find(call);
        calls.push_back(std::move(call));
        return planted == problems.end() ? std::nullopt : std::optional(planted->second);
    }
    std::optional<HistoryProblem> beginJournal(const CleanupSession&) override { return answer("begin"); }
    std::optional<HistoryProblem> journal(const CleanupRecord& record) override {
        return answer("recorded " + std::string(Path::lastComponent(record.originalPath)));
    }
    std::optional<HistoryProblem> journalLanding(const CleanupRecord& record) override {
        return answer("landing " + std::string(Path::lastComponent(record.originalPath)));
    }
    std::optional<HistoryProblem> journalStep(const TrashStep&) override { return answer("step"); }
};

TEST(MoveToTrash, ReportsInOrderAndStopsAtAJournalProblem) {
    write(trashFiles() + "/old");
    Texts calls;
    RecordingJournal journal(calls, {{"recorded b", HistoryProblem{"the disk is full"}}});
    const auto run = Journaled::cleanup(
        {itemOf({write("a"), write("b"), write("c")}), itemOf({write("d")}), emptyingItem()}, {}, anyContents,
        Home::path(), journal, CleanupSession{.date = Dates::now()}, [&](int done, int total, const std::string& name) {
            calls.push_back(fmt::format("{}/{} {}", done, total, name));
        });

    EXPECT_THAT(calls, ElementsAre("0/5 Emptying the Trash", "begin", "1/5 a", "landing a", "recorded a", "2/5 b",
                                   "landing b", "recorded b", "3/5 c", "5/5 "));
    EXPECT_THAT(namesIn(trashFiles()), ElementsAre("a", "b"));
    EXPECT_THAT(run.session.succeededPaths(), ElementsAre(trashFiles() + "/old", path("a"), path("b")));
    EXPECT_THAT(mapped(run.session.failures(), &CleanupRecord::message),
                AllOf(SizeIs(2), Each("Not moved, because History couldn't be saved: the disk is full.")));
    EXPECT_EQ(run.journalProblem, HistoryProblem{"the disk is full"});
}

TEST(MoveToTrash, TheRunKeepsTheJournalsFirstProblem) {
    // The landing of b can't be written, and then neither can its record: the first is what stopped the run.
    Texts calls;
    RecordingJournal journal(calls, {{"landing b", HistoryProblem{"the disk is full"}},
                                     {"recorded b", HistoryProblem{"the disk was removed"}}});
    const auto run = Journaled::cleanup({itemOf({write("a"), write("b"), write("c")})}, {}, anyContents, Home::path(),
                                        journal, CleanupSession{.date = Dates::now()});

    EXPECT_THAT(calls, ElementsAre("begin", "landing a", "recorded a", "landing b", "recorded b"));
    EXPECT_THAT(namesIn(trashFiles()), ElementsAre("a"));
    EXPECT_TRUE(exists(path("b")));
    EXPECT_EQ(run.journalProblem, HistoryProblem{"the disk is full"});
}

TEST(MoveToTrash, TheFoldersAnItemLeavesAndReturnsToKeepTheirTimes) {
    asOrdinaryUser([] {
        // An idle project stays idle: its time is the user's last work in it, not our moves.
        write("rusthello/target/debug/rusthello", "built");
        setModified("rusthello", Dates::now() - 90 * 24 * 3600);
        const auto modified = [] { return Files::status(path("rusthello"))->modifiedNanoseconds; };
        const std::int64_t idle = modified();

        const CleanupRecord record = trashOne(path("rusthello/target"));
        ASSERT_EQ(record.outcome, Outcome::trashed);
        EXPECT_EQ(modified(), idle);
        EXPECT_EQ(putBack(record).outcome, Outcome::restored);
        EXPECT_EQ(modified(), idle);
        EXPECT_EQ(read("rusthello/target/debug/rusthello"), "built");

        // Nor does a folder made again inside it make it look worked on.
        const CleanupRecord inner = trashOne(path("rusthello/target/debug"));
        std::filesystem::remove(path("rusthello/target"));
        setModified("rusthello", Dates::now() - 90 * 24 * 3600);
        const std::int64_t cleaned = modified();
        EXPECT_EQ(putBack(inner).outcome, Outcome::restored);
        EXPECT_EQ(modified(), cleaned);
        EXPECT_EQ(read("rusthello/target/debug/rusthello"), "built");
    });
}

TEST(MoveToTrash, WorksWhenTheDataFolderLiesBehindALink) {
    std::filesystem::remove_all(path(".local"));
    makeLink(".local", makeFolder(scratch("elsewhere")));
    UserFolders::reload();

    const CleanupRecord record = trashOne(write("a"));
    EXPECT_EQ(record.trashedPath, scratch("elsewhere/share/Trash/files/a"));
    EXPECT_EQ(putBack(record).outcome, Outcome::restored);
    EXPECT_EQ(deleteOne(trashOne(path("a"))).outcome, Outcome::deleted);
    EXPECT_EQ(trashOne(write(".local/share/keyrings/a")).outcome, Outcome::failed);
    EXPECT_EQ(trashOne(scratch("elsewhere/share/keyrings/a")).outcome, Outcome::failed);
    EXPECT_EQ(trashOne(scratch("elsewhere")).outcome, Outcome::failed);
}

std::string ownTrash(const std::string& disk) {
    return TrashFolder::candidatesOnMount(disk).at(1);
}

TEST(MoveToTrash, WhatIsInTheTrashAlreadyKeepsItsNameAndItsWayBack) {
    write("dir/a");
    const CleanupRecord record = trashOne(path("dir"));
    for (const std::string& trashed : {*record.trashedPath, *record.trashedPath + "/a"}) {
        EXPECT_EQ(trashOne(trashed).message, "It's already in the Trash.");
        EXPECT_EQ(Cleaner::preflight(trashed, anyContents, Home::path()), "It's already in the Trash.");
    }
    EXPECT_EQ(putBack(record).outcome, Outcome::restored);
    EXPECT_EQ(trashOne(write(ownTrash(path("copy of a disk")) + "/a")).outcome, Outcome::trashed);
}

TEST(MoveToTrash, AnotherMountUsesItsOwnTrash) {
    withPrivateMounts([] {
        const std::string disk = makeFolder(scratch("disk"));
        const std::string bound = makeFolder("bound");
        ASSERT_EQ(mount("none", disk.c_str(), "tmpfs", 0, nullptr), 0);
        ASSERT_EQ(mount(makeFolder(scratch("source")).c_str(), bound.c_str(), nullptr, MS_BIND, nullptr), 0);

        for (const std::string& top : {disk, bound}) {
            const CleanupRecord record = trashOne(write(top + "/dir/a"));
            EXPECT_EQ(record.trashedPath, ownTrash(top) + "/a");
            EXPECT_EQ(trashOne(*record.trashedPath).message, "It's already in the Trash.");
            EXPECT_THAT(read(ownTrash(top) + "/../info/a.trashinfo"), Optional(HasSubstr("\nPath=dir/a\n")));
            EXPECT_EQ(putBack(record).outcome, Outcome::restored);
            EXPECT_EQ(deleteOne(trashOne(top + "/dir")).outcome, Outcome::deleted);
            EXPECT_THAT(namesIn(ownTrash(top) + "/../info"), IsEmpty());
        }
        EXPECT_THAT(namesIn(trashInfo()), IsEmpty());

        const CleanupRecord record = trashOne(write(disk + "/b"));
        ASSERT_EQ(umount(disk.c_str()), 0);
        EXPECT_EQ(deleteOne(record).message, "The disk it's on isn't connected.");
        EXPECT_EQ(deleteOne(record).outcome, Outcome::trashed);
    });
}

TEST(MoveToTrash, AMountsTrashIsUsedOnlyWhenOthersCannotTamperWithIt) {
    withPrivateMounts([] {
        const std::string disk = makeFolder(scratch("disk"));
        ASSERT_EQ(mount("none", disk.c_str(), "tmpfs", 0, nullptr), 0);
        const std::string shared = makeFolder(disk + "/.Trash");
        const std::string own(Path::parent(ownTrash(disk)));
        const std::string file = write(disk + "/a");

        makeLink(own, makeFolder(disk + "/lure"));
        const CleanupRecord lured = trashOne(file);
        EXPECT_EQ(lured.outcome, Outcome::failed);
        EXPECT_EQ(lured.message, "The Trash folder on its disk has been replaced by a link, so it wasn't moved.");
        EXPECT_THAT(namesIn(disk + "/lure"), IsEmpty());
        std::filesystem::remove(own);
        ASSERT_EQ(chown(makeFolder(own).c_str(), 4321, 4321), 0);
        EXPECT_EQ(trashOne(file).outcome, Outcome::failed);

        chmod(shared.c_str(), 01777);
        const CleanupRecord record = trashOne(file);
        EXPECT_EQ(record.trashedPath, TrashFolder::candidatesOnMount(disk).at(0) + "/a");
        EXPECT_EQ(putBack(record).outcome, Outcome::restored);
    });
}

TEST(MoveToTrash, AFolderWhereAnotherDiskIsMountedIsRefusedForWhatItIs) {
    withPrivateMounts([] {
        const std::string disk = makeFolder("photos");
        ASSERT_EQ(mount("none", disk.c_str(), "tmpfs", 0, nullptr), 0);
        write(disk + "/a");
        const std::string why =
            "Another disk is mounted at this folder, so it can't be moved to the Trash. Unmount that disk first.";
        EXPECT_EQ(Cleaner::simulate({itemOf({disk})}, {}, anyContents, Home::path()).records.at(0).message, why);
        EXPECT_EQ(trashOne(disk).message, why);
        EXPECT_EQ(trashOne(disk).outcome, Outcome::failed);
        EXPECT_THAT(namesIn(disk), ElementsAre("a"));
    });
}

TEST(MoveToTrash, AnIndependentClientSharesTheTrash) {
    const auto shell = [](const std::string& line) { return std::system(("cd && " + line + " 2>&1").c_str()); };
    if (shell("command -v trash-put >/dev/null") != 0) GTEST_SKIP() << "trash-cli isn't installed.";

    trashOne(write("other/a é%20.txt"));
    trashOne(write("mine/a é%20.txt", "ours"));
    ASSERT_EQ(shell("trash-list >listed"), 0);
    EXPECT_THAT(read("listed"), Optional(HasSubstr(path("mine/a é%20.txt"))));
    ASSERT_EQ(shell("cd mine && echo 0 | trash-restore >/dev/null"), 0);
    EXPECT_EQ(read("mine/a é%20.txt"), "ours");

    write("theirs/x");
    ASSERT_EQ(shell("trash-put theirs"), 0);
    EXPECT_EQ(Cleaner::simulate({emptyingItem()}, {}, anyContents, Home::path()).records.at(0).message,
              "Would permanently delete 2 items in the Trash.");
    EXPECT_THAT(cleanUpNow({emptyingItem()}).succeededPaths(), SizeIs(2));
    EXPECT_THAT(namesIn(trashFiles()), IsEmpty());
    EXPECT_THAT(namesIn(trashInfo()), IsEmpty());
}

TEST(AllocatedSize, CountsWhatIsInsideAFolderWithoutFollowingLinks) {
    const std::int64_t one = Cleaner::allocatedSize(writeBytes("folder/a", 100'000));
    makeLink("folder/link", writeBytes("big", 1'000'000));
    writeBytes("folder/sub/b", 100'000);
    EXPECT_GE(one, 100'000);
    EXPECT_THAT(Cleaner::allocatedSize(path("folder")), AllOf(Ge(2 * one), Lt(3 * one)));
    EXPECT_EQ(Cleaner::allocatedSize(path("missing")), 0);
}

} // namespace
