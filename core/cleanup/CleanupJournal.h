#pragma once

#include "core/cleanup/CleanupSession.h"
#include "core/cleanup/HistoryProblem.h"
#include "platform/base/Value.h"
#include "platform/system/AppendFile.h"

#include <unordered_set>

/// What a journal file holds: one session for each header line, with the records that follow it.
struct JournalContents {
    /// An item about to be moved, named before its info file was written: its record as it would be once moved.
    struct Landing {
        Uuid session;
        CleanupRecord record;
    };

    std::vector<CleanupSession> sessions;
    std::vector<Landing> landings;
    std::unordered_set<Uuid> ended;
    int unreadableLines = 0;

    /// A last line without its line feed is the journal's torn end, and is left out without being counted.
    static JournalContents parse(std::string_view bytes);

    /// Whether the History already holds all of it.
    bool isSavedIn(const std::vector<CleanupSession>& history) const;
    /// Whether every line of the journal's text could be read and the History already holds all of it: `isSavedIn`
    /// of what `parse` gives, without an unreadable line, worked out holding only the ids of the records.
    static bool isWhollySavedIn(std::string_view bytes, const std::vector<CleanupSession>& history);

    class Check;

    struct Completion {
        bool hasChanged = false;
        std::vector<CleanupSession> cutShort;
    };

    /// Adds to the History what it lacks, leaving out the cleanup that is still running.
    Completion complete(std::vector<CleanupSession>& history, std::optional<Uuid> running) const;

    /// After `complete`: adds the record of an item that was moved before its record could be written, and removes
    /// an info file of ours that was written for an item that never moved. Whether the History changed; `waits`
    /// says that a landing on a disk that is away is left for a load that finds the disk.
    bool settleLandings(std::vector<CleanupSession>& history, std::optional<Uuid> running, const std::string& home,
                        bool& waits) const;
};

/// `JournalContents::isWhollySavedIn` of a journal's text given in pieces, each cut anywhere, so that a long journal
/// is never held whole: what it keeps is the ids of the records and the line that the last piece cut across.
class JournalContents::Check {
public:
    void add(std::string_view piece);
    /// Ends the text with the pieces given so far: whether the History holds all of it.
    bool isWhollySavedIn(const std::vector<CleanupSession>& history);

private:
    struct Outline {
        Uuid id = Uuid::random();
        std::vector<Uuid> records;
    };

    void addLine(std::string_view text);

    std::string cutLine_;
    std::vector<Outline> sessions_;
    std::unordered_set<Uuid> ended_;
    bool hasUnreadableLine_ = false;
};

/// Writes the journal of a running cleanup: JSON Lines, each on the disk before the next item is touched.
/// For one thread at a time; `HistoryStore` sees to that.
class CleanupJournal {
public:
    explicit CleanupJournal(std::string journalPath) : path(std::move(journalPath)) {}

    const std::string path;

    /// The cleanup that was begun and not yet ended, also after its journal broke.
    const std::optional<Uuid>& running() const { return session_; }

    std::optional<HistoryProblem> begin(const CleanupSession& cleanup);

    /// After a failure the journal is closed, and every later call gives the same problem.
    std::optional<HistoryProblem> record(const CleanupRecord& record);

    /// Names the place an item is about to be moved to, before its info file is written there.
    std::optional<HistoryProblem> landing(const CleanupRecord& record);

    void end();

private:
    std::optional<HistoryProblem> fail(HistoryProblem cause);
    std::optional<HistoryProblem> append(const Value& value);

    std::optional<AppendFile> file_;
    std::optional<Uuid> session_;
    std::optional<HistoryProblem> problem_;
};
