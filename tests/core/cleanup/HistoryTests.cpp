#include "core/cleanup/CleanupJournal.h"
#include "core/cleanup/CleanupJson.h"
#include "core/cleanup/HistoryStore.h"
#include "platform/base/Collections.h"
#include "platform/base/Json.h"
#include "platform/base/Strings.h"
#include "tests/core/cleanup/CleanupFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PeakMemory.h"

#include <filesystem>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <linux/fs.h>
#include <set>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace testing;
using TemporaryHome::exists;
using TemporaryHome::makeFolder;
using TemporaryHome::path;

namespace {

using Sessions = std::vector<CleanupSession>;

constexpr const char* historyFile = "h/History.json";
constexpr const char* journalFile = "h/Cleanup in progress.jsonl";

std::string contentsOf(std::string_view file) {
    return TemporaryHome::read(file).value_or("(missing)");
}

CleanupSession sessionAt(Date date, std::size_t records = 1) {
    return {.date = date, .records = std::vector<CleanupRecord>(records)};
}

std::string header(const CleanupSession& session) {
    return R"({"date":")" + Dates::iso8601(session.date) + R"(","id":")" + session.id.text() + "\"}\n";
}

std::string recordLines(const CleanupSession& session) {
    std::string lines;
    for (const CleanupRecord& record : session.records)
        lines += Json::compact(CleanupJson::write(record)) + '\n';
    return lines;
}

std::string endLine(const CleanupSession& session) {
    return R"({"ended":")" + session.id.text() + "\"}\n";
}

class History : public Test {
protected:
    HistoryStore store_{UserHome::ofThisProcess(), path(historyFile)};
};

TEST_F(History, HasItsStoredFormToTheKey) {
    const Uuid id = Uuid::parse("0a1b2c3d-0000-4000-8000-00000000000f").value();
    const CleanupRecord full{id,  "T", "/a",      "/t/a", 1, Outcome::partlyDeleted, "M", -2,         UINT64_MAX,
                             "V", 3,   INT64_MAX, "/r",   4, "2025-03-01T10:30:00",  6,   UINT32_MAX, "F"};
    const Sessions sessions{{.id = id, .date = 1'740'821'400, .records = {{.id = id, .originalPath = "/b"}, full}}};
    ASSERT_EQ(store_.save(sessions), std::nullopt);

    EXPECT_EQ(contentsOf(historyFile), Strings::replaced(R"([
  {
    "date" : "2025-03-01T09:30:00Z",
    "id" : "ID",
    "isTest" : false,
    "records" : [
      {
        "bytes" : 0,
        "id" : "ID",
        "originalPath" : "\/b",
        "outcome" : "failed",
        "title" : ""
      },
      {
        "bytes" : 1,
        "id" : "ID",
        "message" : "M",
        "originalFolderOwner" : 4294967295,
        "originalPath" : "\/a",
        "outcome" : "partlyDeleted",
        "resolvedOriginalPath" : "\/r",
        "title" : "T",
        "trashedChanged" : 4,
        "trashedCreated" : 9223372036854775807,
        "trashedDeletionDate" : "2025-03-01T10:30:00",
        "trashedDevice" : -2,
        "trashedFileSize" : 3,
        "trashedFileSystem" : "F",
        "trashedInode" : 18446744073709551615,
        "trashedModified" : 6,
        "trashedPath" : "\/t\/a",
        "trashedVolume" : "V"
      }
    ],
    "wasCutShort" : false
  }
])",
                                                         "ID", "0A1B2C3D-0000-4000-8000-00000000000F"));
    EXPECT_EQ(store_.load(), sessions);
    EXPECT_EQ(store_.keptAside(), std::nullopt);

    const CleanupItem item{"id", "T", {"/a"}, 1, Tier::review, "S", CleanupAction::emptyTrash, {"b"}, "/icon"};
    EXPECT_EQ(CleanupJson::readItem(CleanupJson::write(item)), item);
}

TEST(HistoryFile, IsWrittenInPiecesAsThePrettyTextOfTheWholeList) {
    const CleanupRecord full{.title = "T", .originalPath = "/a\n", .trashedPath = "/t/a", .message = "M"};
    CleanupSession twoRecords = sessionAt(1'740'821'400, 2);
    twoRecords.records.push_back(full);
    twoRecords.wasCutShort = true;
    for (const Sessions& sessions : {Sessions{}, Sessions{sessionAt(0, 0)}, Sessions{twoRecords, sessionAt(5, 1)}}) {
        const ::Value whole =
            mapped(sessions, [](const CleanupSession& session) { return CleanupJson::write(session); });
        std::string pieces;
        CleanupJson::writeHistory(
            sessions, [&](std::string_view piece) { pieces.append(piece).append("|"); }, 1);
        EXPECT_EQ(Strings::replaced(pieces, "|", ""), Json::pretty(whole)) << sessions.size();
        // Each record gives a piece of its own, and so does each session's end.
        const auto piecesOf = [](const CleanupSession& session) { return std::ssize(session.records) + 1; };
        EXPECT_EQ(std::ranges::count(pieces, '|'), sumOf(sessions, piecesOf) + 1);
    }
}

TEST_F(History, AnUnreadableFileIsMovedAside) {
    EXPECT_THAT(store_.load(), IsEmpty());
    EXPECT_FALSE(exists("h"));

    for (const char* bytes : {"", "[{", "{}"}) {
        TemporaryHome::write(historyFile, bytes);
        EXPECT_THAT(store_.load(), IsEmpty());
        EXPECT_THAT(store_.keptAside().value(), AllOf(HasSubstr("/h/History (unreadable 2"), EndsWith(".json")));
        EXPECT_EQ(store_.save({sessionAt(1)}), std::nullopt);
        EXPECT_EQ(contentsOf(*store_.keptAside()), bytes);
    }
}

namespace {

/// A History of `count` records of the size real ones have, in sessions of a thousand.
Sessions realHistory(int count) {
    Sessions sessions;
    for (int index = 0; index < count; ++index) {
        if (index % 1000 == 0) sessions.push_back(sessionAt(index, 0));
        const std::string name = fmt::format("Project {} build output/cache-{:06}", index / 1000, index);
        sessions.back().records.push_back({.title = name,
                                           .originalPath = "/home/ada/Developer/" + name,
                                           .trashedPath = "/home/ada/.local/share/Trash/files/" + name,
                                           .bytes = 123'456'789,
                                           .outcome = Outcome::trashed,
                                           .trashedDevice = 2049,
                                           .trashedInode = 1'234'567,
                                           .trashedVolume = "/",
                                           .trashedFileSize = 123'456,
                                           .trashedCreated = 1'740'000'000'000'000'000,
                                           .trashedChanged = 1'740'000'000'000'000'000,
                                           .trashedDeletionDate = "2025-03-01T09:30:00",
                                           .trashedModified = 1'740'000'000'000'000'000});
    }
    return sessions;
}

/// How many bytes the memory of a copy of this process grew by at most while it loaded the History.
std::int64_t peakGrowthOfLoading() {
    return peakGrowthOf([] {
        HistoryStore store(UserHome::ofThisProcess(), path(historyFile));
        (void)store.load();
    });
}

} // namespace

TEST_F(History, TakesAFewTimesItsSizeInMemoryAndIsSetAsideWhenItHoldsNoSessions) {
    // Large enough to be read in several runs side by side, which keep their order.
    const Sessions sessions = realHistory(30'000);
    ASSERT_EQ(store_.save(sessions), std::nullopt);
    const auto real = std::filesystem::file_size(path(historyFile));
    if (measuresOwnMemory) {
        EXPECT_LE(peakGrowthOfLoading(), 4 * static_cast<std::int64_t>(real));
    }
    EXPECT_EQ(store_.load(), sessions);
    EXPECT_EQ(store_.keptAside(), std::nullopt);

    // A list of as many bytes holding nothing but numbers.
    std::string zeros = "[0";
    while (zeros.size() < real)
        zeros += ",0";
    zeros += "]";
    TemporaryHome::write(historyFile, zeros);
    EXPECT_THAT(store_.load(), IsEmpty());
    ASSERT_THAT(store_.keptAside().value(), HasSubstr("/h/History (unreadable 2"));
    EXPECT_FALSE(exists(historyFile));
    EXPECT_EQ(contentsOf(*store_.keptAside()), zeros);

    std::filesystem::rename(*store_.keptAside(), path(historyFile));
    if (measuresOwnMemory) {
        EXPECT_LE(peakGrowthOfLoading(), 4 * static_cast<std::int64_t>(real));
    }
}

TEST_F(History, AJournalIsReadALineAtATimeWithinTheBudgetOfARecord) {
    constexpr std::size_t size = std::size_t{8} << 20;
    std::string list = "[0", object = R"({"a":[0)", zeros;
    while (list.size() < size)
        list += ",0";
    while (object.size() < size)
        object += ",0";
    while (zeros.size() < size)
        zeros += "0\n";
    const CleanupSession session = sessionAt(1, 2);
    for (const char* journal : {journalFile, "h/Trash in progress.jsonl"})
        for (const std::string& lines : {list + "]\n", object + "]}\n", zeros}) {
            const bool isCleanups = journal == std::string_view(journalFile);
            const std::string written = (isCleanups ? header(session) + recordLines(session) : "") + lines;
            TemporaryHome::write(journal, written);
            if (measuresOwnMemory) {
                EXPECT_LE(peakGrowthOfLoading(), 3 * static_cast<std::int64_t>(size)) << journal << lines.substr(0, 9);
                // The copy that measured it set the journal aside.
                std::filesystem::remove_all(path("h"));
                TemporaryHome::write(journal, written);
            }
            // What the readable lines hold is kept, and the journal is copied aside whole.
            const Sessions loaded = store_.load();
            EXPECT_EQ(loaded.size(), isCleanups ? 1u : 0u) << journal;
            if (!loaded.empty()) {
                EXPECT_EQ(loaded[0].records, session.records);
            }
            ASSERT_THAT(store_.keptAside().value_or(""), HasSubstr(" in progress (unreadable 2")) << journal;
            EXPECT_EQ(std::filesystem::file_size(*store_.keptAside()), written.size());
            std::filesystem::remove_all(path("h"));
        }
}

TEST_F(History, AFileLargerThanAnyHistoryIsSetAsideUnread) {
    TemporaryHome::write(historyFile, "[]");
    std::filesystem::resize_file(path(historyFile), std::size_t{257} << 20);
    EXPECT_THAT(store_.load(), IsEmpty());
    EXPECT_THAT(store_.keptAside().value(), HasSubstr("/h/History (unreadable 2"));
    EXPECT_EQ(std::filesystem::file_size(*store_.keptAside()), std::size_t{257} << 20);
}

TEST_F(History, APartlyReadableFileIsUsedAndCopiedAside) {
    ASSERT_EQ(store_.save({sessionAt(60, 2), sessionAt(0)}), std::nullopt);
    std::string damaged = contentsOf(historyFile);
    damaged.replace(damaged.find("failed"), 1, "m");
    TemporaryHome::write(historyFile, damaged);
    EXPECT_THAT(mapped(store_.load(), &CleanupSession::unreadableRecords), ElementsAre(1, 0));
    EXPECT_EQ(contentsOf(store_.keptAside().value()), damaged);

    TemporaryHome::write(historyFile, R"([null, {"id": ")" + Uuid::random().text() +
                                          R"(", "date": "2025-03-01T09:30:00Z", "records": [], "isTest": null}])");
    EXPECT_THAT(store_.load(), SizeIs(1));
    EXPECT_TRUE(store_.keptAside());
}

TEST_F(History, WhatCannotBeSetAsideIsNeverWrittenOver) {
    asOrdinaryUser([&] {
        TemporaryHome::write(historyFile, "garbage");
        chmod(path("h").c_str(), 0500);
        EXPECT_THAT(store_.load(), IsEmpty());
        const auto refused = store_.beginJournal(sessionAt(1));
        EXPECT_EQ(refused, HistoryProblem::from(Errno{EACCES}));
        // In this system's words: there is no Application Support here.
        EXPECT_EQ(refused.value_or(HistoryProblem{}).message(),
                  "History couldn't be saved: Sorrelwick isn't allowed to write to its data folder, or a file there "
                  "is locked.");

        chmod(path("h").c_str(), 0700);
        EXPECT_EQ(store_.save({}), HistoryProblem{"the saved History couldn't be read, so it isn't written over"});
        EXPECT_EQ(contentsOf(historyFile), "garbage");
    });
}

TEST_F(History, WhatCanBeNeitherReadNorSetAsideIsSaid) {
    const HistoryProblem keptInPlace{"the saved History couldn't be read, so it isn't written over"};
    asOrdinaryUser([&] {
        // Not JSON; not readable at all (or immutable: the same to this user); partly readable.
        const std::tuple<std::string, mode_t> histories[] = {{"garbage", 0600}, {"[]", 0}, {"[null]", 0600}};
        for (const auto& [bytes, permissions] : histories) {
            chmod(TemporaryHome::write(historyFile, bytes).c_str(), permissions);
            chmod(path("h").c_str(), 0500);
            store_.load();
            EXPECT_EQ(store_.keptAside(), std::nullopt) << bytes;
            EXPECT_EQ(store_.loadProblem(), keptInPlace) << bytes;
            chmod(path("h").c_str(), 0700);
            std::filesystem::remove(path(historyFile));
        }

        // A journal with a line that can't be read, which can't be set aside either, stays for the next start.
        TemporaryHome::write(journalFile, "torn\n");
        chmod(path("h").c_str(), 0500);
        store_.load();
        EXPECT_EQ(store_.loadProblem(), HistoryProblem{"the record of a cleanup that was cut short couldn't be read"});
        chmod(path("h").c_str(), 0700);
        EXPECT_EQ(contentsOf(journalFile), "torn\n");
    });
}

TEST_F(History, AnImmutableHistoryThatCantBeReadIsSaid) {
    const std::string file = TemporaryHome::write(historyFile, "garbage");
    const FileDescriptor history = Files::openFileWithoutLinks(file).value();
    int flags = FS_IMMUTABLE_FL;
    if (ioctl(history.get(), FS_IOC_SETFLAGS, &flags) != 0) GTEST_SKIP() << "Files can't be made immutable here.";
    store_.load();
    flags = 0;
    ioctl(history.get(), FS_IOC_SETFLAGS, &flags);
    EXPECT_EQ(store_.keptAside(), std::nullopt);
    EXPECT_EQ(store_.loadProblem(), HistoryProblem{"the saved History couldn't be read, so it isn't written over"});
    EXPECT_EQ(contentsOf(historyFile), "garbage");
}

TEST_F(History, AFifoOrADeviceInPlaceOfItsFilesIsRefusedAsAFolderIs) {
    const HistoryProblem inTheWay = HistoryProblem::from(Errno{EISDIR});
    makeFolder("h");
    const auto inPlace = [](const std::string& kind, const std::string& file) {
        if (kind == "folder") return makeFolder(file), true;
        if (kind == "FIFO") return mkfifo(path(file).c_str(), 0600) == 0;
        // A terminal would become the controlling one, and a tape would rewind: this one is harmless.
        return mknod(path(file).c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    };
    for (const std::string kind : {"folder", "FIFO", "device"}) {
        if (!inPlace(kind, journalFile)) continue;
        EXPECT_EQ(store_.beginJournal(sessionAt(1)), inTheWay) << kind;
        store_.load();
        EXPECT_EQ(store_.loadProblem(), HistoryProblem{"the record of a cleanup that was cut short couldn't be read"});
        std::filesystem::remove(path(journalFile));

        // Read without waiting for a writer, and set aside.
        ASSERT_TRUE(inPlace(kind, historyFile));
        EXPECT_THAT(store_.load(), IsEmpty());
        EXPECT_TRUE(store_.keptAside()) << kind;
        EXPECT_FALSE(exists(historyFile));
        std::filesystem::remove(*store_.keptAside());
    }
}

TEST_F(History, AFullDiskLeavesTheOldFileAndTheJournal) {
    withPrivateMounts([&] {
        ASSERT_EQ(mount("none", makeFolder("h").c_str(), "tmpfs", 0, "size=8k"), 0);
        const Sessions old{sessionAt(1)};
        const CleanupSession running = sessionAt(2, 100);
        ASSERT_EQ(store_.save(old), std::nullopt);
        ASSERT_EQ(store_.beginJournal(running), std::nullopt);
        const auto problems = mapped(running.records, [&](const auto& record) { return store_.journal(record); });
        const HistoryProblem full{"the disk is full"};
        EXPECT_EQ(problems.back(), full);
        EXPECT_EQ(store_.save({running, old[0]}), full);

        HistoryStore next(UserHome::ofThisProcess(), path(historyFile));
        const Sessions completed = next.load();
        EXPECT_EQ(next.loadProblem(), full);
        ASSERT_THAT(completed, ElementsAre(_, old[0]));
        EXPECT_THAT(completed[0].records,
                    SizeIs(std::ranges::count(problems, false, &std::optional<HistoryProblem>::has_value)));
        EXPECT_THAT(namesIn(path("h")), ElementsAre("Cleanup in progress.jsonl", "History.json"));
    });
}

TEST_F(History, TheJournalLivesUntilAllItHoldsIsSaved) {
    CleanupSession session = sessionAt(60);
    session.records[0].originalPath = "/caf\xE9";
    EXPECT_EQ(store_.journal(session.records[0]), HistoryProblem{"the record of this cleanup wasn't started"});
    ASSERT_EQ(store_.beginJournal(session), std::nullopt);
    ASSERT_EQ(store_.journal(session.records[0]), std::nullopt);

    store_.saveInBackground({session}, false, true);
    store_.saveInBackground({}, true, false);
    store_.flush();
    EXPECT_EQ(contentsOf(journalFile), header(session) + recordLines(session) + endLine(session));

    std::optional<HistoryProblem> problem = HistoryProblem{"not called"};
    store_.saveInBackground({session}, false, false, [&](auto result) { problem = result; });
    store_.flush();
    EXPECT_EQ(problem, std::nullopt);
    EXPECT_FALSE(exists(journalFile));

    TemporaryHome::write(journalFile, "garbage\n");
    EXPECT_EQ(store_.save({}), std::nullopt);
    EXPECT_TRUE(exists(journalFile));
    store_.saveInBackground({}, false, true);
    store_.flush();
    EXPECT_FALSE(exists(journalFile));
}

TEST(JournalContents, IsWhollySavedInWhatParsingSaysItIs) {
    const CleanupSession two = sessionAt(1, 2), empty = sessionAt(2, 0), other = sessionAt(3, 0);
    CleanupSession first = two;
    first.records.pop_back();
    const std::string moving = Json::compact(Value::Object{{"moving", CleanupJson::write(two.records[0])}}) + "\n";
    const std::vector<std::string> journals{
        "",
        header(two) + recordLines(two),
        header(two) + moving + recordLines(two) + endLine(two),
        header(empty),
        header(empty) + endLine(empty),
        header(two) + recordLines(two) + header(other),
        recordLines(two),
        moving + recordLines(two),
        moving,
        header(two) + recordLines(two) + "torn {\n",
    };
    const std::vector<Sessions> histories{{}, {two}, {first}, {empty, two}, {other, two}};
    for (const std::string& journal : journals)
        for (const Sessions& history : histories) {
            const JournalContents contents = JournalContents::parse(journal);
            EXPECT_EQ(JournalContents::isWhollySavedIn(journal, history),
                      contents.unreadableLines == 0 && contents.isSavedIn(history))
                << journal << " in a History of " << history.size();
        }
}

TEST(JournalContents, ReadInPiecesGivesWhatItGivesReadWhole) {
    const CleanupSession two = sessionAt(1, 2);
    CleanupSession first = two;
    first.records.pop_back();
    const std::string whole = header(two) + recordLines(two) + endLine(two);
    const std::vector<std::string> journals{
        "",
        "\n\n",
        whole,
        whole.substr(0, whole.size() - 1),
        header(two) + "\n\n" + recordLines(two),
        header(two) + recordLines(two) + R"({"ended":")",
        header(two) + "torn {\n" + recordLines(two) + endLine(two),
    };
    std::set<bool> answers;
    for (const std::string& journal : journals)
        for (const Sessions& history : {Sessions{}, Sessions{two}, Sessions{first}}) {
            const bool isSaved = JournalContents::isWhollySavedIn(journal, history);
            answers.insert(isSaved);
            for (const std::size_t pieceBytes : {1, 2, 7, 64, 1000}) {
                JournalContents::Check check;
                for (std::size_t at = 0; at < journal.size(); at += pieceBytes)
                    check.add(std::string_view(journal).substr(at, pieceBytes));
                EXPECT_EQ(check.isWhollySavedIn(history), isSaved)
                    << journal << " in pieces of " << pieceBytes << " in a History of " << history.size();
            }
        }
    EXPECT_EQ(answers, (std::set<bool>{false, true}));
}

TEST_F(History, AJournalLongerThanAPieceIsRemovedOnlyOnceAllOfItIsSaved) {
    CleanupSession session = sessionAt(1, 1500);
    ASSERT_GT(recordLines(session).size(), std::size_t{1} << 17);
    const std::string journal = header(session) + recordLines(session) + endLine(session);
    // A line that can't be read keeps it; a torn last line is only its end.
    const std::pair<std::string, bool> damages[] = {
        {journal.substr(0, journal.size() - 2) + '\n', true},
        {journal + "torn {\n", true},
        {journal.substr(0, journal.size() - 2), false},
        {journal + "torn {", false},
    };
    for (const auto& [damaged, stays] : damages) {
        TemporaryHome::write(journalFile, damaged);
        EXPECT_EQ(store_.save({session}), std::nullopt);
        EXPECT_EQ(exists(journalFile), stays) << damaged.substr(damaged.size() - 10);
    }
    CleanupSession lacking = session;
    lacking.records.pop_back();
    TemporaryHome::write(journalFile, journal);
    EXPECT_EQ(store_.save({lacking}), std::nullopt);
    EXPECT_TRUE(exists(journalFile));
    EXPECT_EQ(store_.save({session}), std::nullopt);
    EXPECT_FALSE(exists(journalFile));
}

TEST_F(History, AJournalThatWasTamperedWithStopsTheCleanup) {
    TemporaryHome::makeLink(journalFile, TemporaryHome::write("victim"));
    EXPECT_TRUE(store_.beginJournal(sessionAt(1)));
    EXPECT_EQ(contentsOf("victim"), "");

    std::filesystem::remove(path(journalFile));
    ASSERT_EQ(store_.beginJournal(sessionAt(1)), std::nullopt);
    std::filesystem::rename(path("victim"), path(journalFile));
    const HistoryProblem removed{"the record of this cleanup was removed while it ran"};
    EXPECT_EQ(store_.journal({}), removed);
    EXPECT_EQ(store_.journal({}), removed);

    std::filesystem::remove(path(journalFile));
    makeFolder(journalFile);
    store_.load();
    EXPECT_EQ(store_.loadProblem(), HistoryProblem{"the record of a cleanup that was cut short couldn't be read"});
}

TEST_F(History, LoadingCompletesItFromTheJournal) {
    const CleanupSession newest = sessionAt(500), whole = sessionAt(100, 3), ended = sessionAt(50);
    const CleanupSession idle = sessionAt(600, 0);
    CleanupSession cut = sessionAt(300, 2), headerOnly = sessionAt(200, 0), partial = whole;
    partial.records.resize(1);
    ASSERT_EQ(store_.save({newest, partial}), std::nullopt);
    TemporaryHome::write(journalFile, header(whole) + recordLines(whole) + header(ended) + recordLines(ended) +
                                          endLine(ended) + "\n" + header(idle) + endLine(idle) + header(headerOnly) +
                                          header(cut) + recordLines(cut));

    cut.wasCutShort = headerOnly.wasCutShort = true;
    const Sessions expected{newest, cut, headerOnly, whole, ended};
    EXPECT_EQ(store_.load(), expected);
    EXPECT_THAT(store_.cutShort(), ElementsAre(headerOnly, cut));
    EXPECT_THAT(namesIn(path("h")), ElementsAre(".journal room", "History.json"));
    EXPECT_EQ(store_.load(), expected);
    EXPECT_THAT(store_.cutShort(), IsEmpty());
}

TEST_F(History, ATornLineCostsNothingElse) {
    const CleanupSession headless = sessionAt(0), next = sessionAt(60);
    TemporaryHome::write(journalFile, recordLines(headless) + R"({"bytes":1,"id)");
    ASSERT_EQ(store_.beginJournal(next), std::nullopt);
    ASSERT_EQ(store_.journal(next.records[0]), std::nullopt);
    const std::string bytes = contentsOf(journalFile);

    HistoryStore restarted(UserHome::ofThisProcess(), path(historyFile));
    EXPECT_THAT(mapped(restarted.load(), &CleanupSession::records), ElementsAre(headless.records, next.records));
    EXPECT_THAT(restarted.keptAside().value(), HasSubstr("/Cleanup in progress (unreadable "));
    EXPECT_EQ(contentsOf(*restarted.keptAside()), bytes);
    EXPECT_FALSE(exists(journalFile));
}

TEST_F(History, ALastLineTornAtAPageBoundaryIsTheJournalsEnd) {
    CleanupSession cut = sessionAt(0, 0);
    ASSERT_EQ(store_.beginJournal(cut), std::nullopt);
    while (std::filesystem::file_size(path(journalFile)) <= 4096) {
        CleanupRecord record{.title = std::string(150, 'x'), .originalPath = "/a"};
        ASSERT_EQ(store_.journal(record), std::nullopt);
        cut.records.edit().push_back(std::move(record));
    }
    // The page that held the rest of the last line never reached the disk, or reached it as zeros.
    for (const std::string& lost : {std::string(), std::string(200, '\0')}) {
        SCOPED_TRACE(lost.size());
        TemporaryHome::write(journalFile, contentsOf(journalFile).substr(0, 4096) + lost);
        HistoryStore restarted(UserHome::ofThisProcess(), path(historyFile));
        const Sessions loaded = restarted.load();
        ASSERT_THAT(loaded, SizeIs(1));
        EXPECT_TRUE(loaded[0].wasCutShort);
        EXPECT_EQ(loaded[0].records.size(), cut.records.size() - 1);
        EXPECT_EQ(restarted.keptAside(), std::nullopt);
        EXPECT_EQ(restarted.loadProblem(), std::nullopt);
        EXPECT_FALSE(exists(journalFile));
        ASSERT_EQ(restarted.save({}), std::nullopt);
        TemporaryHome::write(journalFile, header(cut) + recordLines(cut));
    }
}

/// Runs a journalled cleanup in a child process, and kills it a moment after it reached the given item.
void killCleanup(const Texts& folders, const std::string& history, int atItem, int microsecondsLater) {
    int reached[2];
    ASSERT_EQ(pipe(reached), 0);
    ChildProcess child([&] {
        HistoryStore store(UserHome::ofThisProcess(), history);
        Journaled::cleanup({itemOf(folders)}, {}, anyContents, Home::path(), store, sessionAt(1, 0),
                           [&](int done, int, const std::string&) { done == atItem&& close(reached[1]); });
    });
    close(reached[1]);
    char byte = 0;
    EXPECT_EQ(read(reached[0], &byte, 1), 0);
    close(reached[0]);
    usleep(microsecondsLater);
    kill(child.pid(), SIGKILL);
    child.wait();
}

TEST(KilledCleanup, LosesNoItemAndAtMostTheRecordInFlight) {
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Texts folders;
        for (int number = 0; number < 20; ++number) {
            folders.push_back(path(std::to_string(number) + "/cache"));
            TemporaryHome::write(folders.back() + "/origin", folders.back());
        }
        killCleanup(folders, path(historyFile), round % 10, round * 23);

        Texts inTrash;
        for (const std::string& name : namesIn(trashFiles())) {
            inTrash.push_back(contentsOf(trashFiles() + '/' + name + "/origin"));
            EXPECT_THAT(contentsOf(trashInfo() + '/' + name + ".trashinfo"),
                        HasSubstr("Path=" + inTrash.back() + '\n'));
        }
        for (const std::string& folder : folders)
            EXPECT_NE(exists(folder + "/origin"), contains(inTrash, folder));

        const Sessions history = HistoryStore(UserHome::ofThisProcess(), path(historyFile)).load();
        ASSERT_THAT(history, ElementsAre(Field(&CleanupSession::wasCutShort, true)));
        EXPECT_THAT(inTrash.size() - history[0].records.size(), AnyOf(0u, 1u));
        for (const auto& record : history[0].records)
            EXPECT_EQ(putBack(record).outcome, Outcome::restored);

        std::filesystem::remove_all(path("h"));
        std::filesystem::remove_all(trashFiles());
    }
}

} // namespace
