#include "core/cleanup/Explanations.h"
#include "core/cleanup/TrashedItem.h"
#include "tests/core/cleanup/CleanupFixtures.h"
#include "tests/support/OrdinaryUser.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sys/mount.h>

using namespace testing;
using namespace TemporaryHome;
namespace fs = std::filesystem;

namespace {

void expectPutBackRefused(const CleanupRecord& record, const std::string& reason) {
    const CleanupRecord after = putBack(record);
    EXPECT_EQ(after.outcome, Outcome::trashed);
    EXPECT_THAT(after.message, Optional(HasSubstr(reason)));
}

void expectLeftAlone(const CleanupRecord& record, const std::string& reason) {
    expectPutBackRefused(record, reason);
    EXPECT_THAT(Cleaner::preflightRestore(record, Home::path()), Optional(HasSubstr(reason)));
    EXPECT_THAT(Cleaner::preflightDeleteFromTrash(record, Home::path()), Optional(HasSubstr(reason)));
    const CleanupRecord after = deleteOne(record);
    EXPECT_EQ(after.outcome, Outcome::trashed);
    EXPECT_THAT(after.message, Optional(HasSubstr(reason)));
    EXPECT_TRUE(exists(*record.trashedPath));
}

TEST(PutBack, NeverReplacesOrFollowsAnythingAndRemakesMissingFolders) {
    CleanupRecord record = trashOne(write("a/b/file", "mine"));

    makeLink("a/b/file", "nowhere");
    expectPutBackRefused(record, "same name is already at the original location");
    fs::remove_all(path("a"));

    makeLink("a", makeFolder("other"));
    expectPutBackRefused(record, "now leads somewhere else");
    fs::remove(path("other"));
    expectPutBackRefused(record, "can't be reached anymore");
    fs::remove(path("a"));

    write("a");
    expectPutBackRefused(record, "replaced by a file");
    fs::remove(path("a"));

    record.message = "An earlier refusal.";
    EXPECT_EQ(Cleaner::preflightRestore(record, Home::path()), std::nullopt);
    record = putBack(record);
    EXPECT_EQ(record.outcome, Outcome::restored);
    EXPECT_EQ(record.message, std::nullopt);
    EXPECT_EQ(read("a/b/file"), "mine");
    EXPECT_EQ(putBack(record), record);
}

TEST(TrashedItem, OnlyTheVeryItemThatWasMovedIsTouched) {
    const CleanupRecord record = trashOne(write("a", "12345"));

    // A successor that got the same name and inode number differs only in when it was created.
    CleanupRecord predecessor = record;
    predecessor.trashedCreated = record.trashedCreated.value_or(0) - 1;
    expectLeftAlone(predecessor, "isn't the one Sorrelwick put there");

    CleanupRecord elsewhere = record;
    for (const std::string& place : {write("b"), write(trashFiles() + "/dir/a"), trashFiles() + "/dir/"}) {
        elsewhere.trashedPath = place;
        expectLeftAlone(elsewhere, "isn't in a Trash folder");
    }

    write(*record.trashedPath, "grown meanwhile");
    expectLeftAlone(record, "It has changed since");

    fs::rename(trashFiles(), path("moved"));
    makeLink(trashFiles(), path("moved"));
    expectLeftAlone(record, "replaced by a link");
}

TEST(TrashedItem, WithoutACreationTimeOrAChangeTimeNothingIsTouched) {
    CleanupRecord record = trashOne(write("dir/a"));
    record.trashedCreated.reset();
    record.trashedChanged.reset();
    EXPECT_THAT(deleteOne(record).message, Optional(StartsWith("Sorrelwick can't tell whether the item in the Trash")));

    fs::remove(path("dir"));
    expectPutBackRefused(record,
                         "can't tell whether the item in the Trash is the one it put there, so it wasn't moved.");
    record.trashedChanged = Files::status(*record.trashedPath)->changedNanoseconds;
    EXPECT_EQ(putBack(record).outcome, Outcome::restored);
    EXPECT_TRUE(exists("dir/a"));
}

TEST(TrashedItem, LocalTimesMayShiftByATimeZone) {
    const CleanupRecord record{.trashedInode = 5, .trashedCreated = 0};
    const auto matches = [&](std::int64_t minutes, bool localTimes) {
        const FileStatus found{.inode = 5, .createdNanoseconds = minutes * 60'000'000'000};
        return Cleaner::identity(found, record, {.storesLocalTimes = localTimes}) == Cleaner::ItemIdentity::same;
    };
    EXPECT_TRUE(matches(60, true) && matches(-345, true) && matches(840, true));
    EXPECT_FALSE(matches(855, true) || matches(10, true) || matches(60, false));
}

TEST(DeleteFromTrash, DeletesTheTrashedRecordsWithTheirInfoFiles) {
    write("folder/caf\xE9/\xFF");
    const std::vector records{trashOne(path("folder")), trashOne(path("missing")), trashOne(write("emptied"))};
    fs::remove(*records[2].trashedPath);
    std::vector<std::pair<int, int>> progress;
    const auto after =
        deleteAll(records, [&](int done, int total, const std::string&) { progress.emplace_back(done, total); });

    EXPECT_THAT(mapped(after, &CleanupRecord::outcome),
                ElementsAre(Outcome::deleted, Outcome::failed, Outcome::deleted));
    EXPECT_EQ(after[2].message, "It was already removed from the Trash.");
    EXPECT_THAT(progress, ElementsAre(Pair(0, 2), Pair(1, 2), Pair(2, 2)));
    EXPECT_THAT(namesIn(trashFiles()), IsEmpty());
    EXPECT_FALSE(exists(trashInfo() + "/folder.trashinfo"));
}

TEST(DeleteFromTrash, TellsAPartialDeletionFromNone) {
    using namespace NoFollow;
    const std::tuple<Removal, Outcome, std::string> cases[] = {
        {{0, Locked{true}}, Outcome::failed, "Something inside it is locked"},
        {{1, Locked{true}}, Outcome::partlyDeleted, "Partly deleted — some files inside are locked"},
        {{1, TooDeep{}, Moved::inside}, Outcome::partlyDeleted, "Partly deleted — folders inside"},
        {{0, {}, Moved::inside}, Outcome::failed, "Something inside was moved"},
        {{1, {}, Moved::inside}, Outcome::partlyDeleted, "Partly deleted — something inside was moved"},
        {{0, OtherDisk{}, Moved::item}, Outcome::failed, "It was gone from the Trash"},
        {{1, {}, Moved::item}, Outcome::partlyDeleted, "Partly deleted — it was moved out"},
    };
    for (const auto& [removal, outcome, text] : cases) {
        EXPECT_EQ(Cleaner::outcome(removal).outcome, outcome) << text;
        EXPECT_THAT(Cleaner::outcome(removal).message, Optional(StartsWith(text)));
    }
}

TEST(EmptyTrash, RefusesAnythingButTheUsersOwnRealTrash) {
    const auto refusal = [](const std::string& folder, std::uint32_t owner = Files::currentUser()) {
        return Cleaner::emptyTrash(9, folder, owner).at(0).message.value();
    };
    const std::string file = write("precious/files/a");
    const auto session = cleanUpNow({itemOf({path("precious")}, CleanupAction::emptyTrash)});
    EXPECT_THAT(session.failures().at(0).message, Optional(HasSubstr("this isn't your Trash")));

    EXPECT_THAT(refusal(trashFiles()), HasSubstr("isn't there"));
    EXPECT_THAT(refusal(file), HasSubstr("isn't a folder"));
    EXPECT_THAT(refusal(path("precious"), Files::currentUser() + 1), HasSubstr("doesn't belong to you"));
    EXPECT_THAT(refusal(makeLink("link", "precious")), HasSubstr("replaced by a link"));
    EXPECT_THAT(refusal(path("link/files")), HasSubstr("goes through a link"));
    EXPECT_TRUE(exists(file));
}

TEST(EmptyTrash, LeavesOnlyWhatIsNotItsToRemove) {
    writeBytes(trashFiles() + "/caf\xE9/a", 10'000);
    write(trashFiles() + "/.DS_Store");
    write(trashInfo() + "/caf\xE9.trashinfo");
    write(trashInfo() + "/arriving.trashinfo");
    setModified(write(trashInfo() + "/left over.trashinfo"), Dates::now() - Dates::hour);

    const auto session = cleanUpNow({emptyingItem()});
    EXPECT_THAT(session.records, SizeIs(1));
    EXPECT_GE(session.deletedBytes(), 10'000);
    EXPECT_THAT(namesIn(trashFiles()), ElementsAre(".DS_Store"));
    EXPECT_THAT(namesIn(trashInfo()), ElementsAre("arriving.trashinfo"));
}

TEST(EmptyTrash, MarksEarlierRecordsEvenWhenTheSameRunReusedTheName) {
    CleanupSession earlier{.records = {trashOne(write("a")), trashOne(write("b")), trashOne(write("c"))}};
    CleanupSession test = earlier;
    test.isTest = true;
    fs::remove(trashFiles() + "/c");

    std::vector history{cleanUpNow({itemOf({write("a")}), emptyingItem()}), earlier, test};
    Cleaner::markEmptied(history, trashFiles(), Home::path(), {}, StringSet{trashFiles() + "/a", trashFiles() + "/b"});

    EXPECT_EQ(history[0].records.back().trashedPath, earlier.records[0].trashedPath);
    EXPECT_EQ(history[0].records.back().outcome, Outcome::trashed);
    EXPECT_THAT(mapped(history[1].records, &CleanupRecord::outcome),
                ElementsAre(Outcome::deleted, Outcome::deleted, Outcome::trashed));
    EXPECT_EQ(history[2], test);

    Cleaner::markEmptied(history, trashFiles(), Home::path(), {}, std::nullopt);
    EXPECT_EQ(history[1].records[2].message, "Deleted when the Trash was emptied.");
}

TEST(EmptyTrash, WhatStaysKeepsItsInfoFileAndIsMarkedPartlyDeleted) {
    withPrivateMounts([] {
        const std::string precious = write("precious/file");
        write("item/junk");
        makeFolder("item/mount");
        std::vector history{CleanupSession{.records = {trashOne(path("item"))}}};
        const std::string inside = trashFiles() + "/item/mount";
        ASSERT_EQ(mount(path("precious").c_str(), inside.c_str(), nullptr, MS_BIND, nullptr), 0);

        const CleanupRecord emptying = cleanUpNow({emptyingItem()}).records.at(0);
        EXPECT_EQ(emptying.outcome, Outcome::partlyDeleted);
        EXPECT_THAT(emptying.message, Optional(HasSubstr("Another disk is connected inside it")));
        EXPECT_TRUE(exists(precious));
        EXPECT_THAT(namesIn(trashInfo()), ElementsAre("item.trashinfo"));

        Cleaner::markEmptied(history, trashFiles(), Home::path(), {emptying.originalPath}, StringSet());
        EXPECT_EQ(history[0].records[0].outcome, Outcome::partlyDeleted);
    });
}

} // namespace
