#pragma once

#include "core/cleanup/CleanupSession.h"
#include "core/cleanup/HistoryProblem.h"
#include "core/cleanup/TrashStep.h"
#include "platform/system/AppendFile.h"

#include <string_view>
#include <vector>

/// What the journal of put-backs and deletions holds: for each record, the steps of the last operation on it.
struct TrashJournalContents {
    struct Operation {
        Uuid record;
        std::vector<TrashStep> steps; ///< From its `hide` on, in the order they were taken.

        bool hasReached(TrashStep::Kind kind) const;
        /// The last step, when it is `done`.
        const TrashStep* done() const;
    };

    std::vector<Operation> operations; ///< In the order they began.
    int unreadableLines = 0;

    /// Reads JSON Lines, one step a line; a line that isn't one is counted and passed over. A last line without its
    /// line feed is the journal's torn end, and is left out without being counted.
    static TrashJournalContents parse(std::string_view bytes);

    /// Whether the History holds what every operation came to, so that nothing is left to apply.
    bool isSavedIn(const std::vector<CleanupSession>& history) const;

    struct Applied {
        bool hasChanged = false; ///< The History changed.
        /// An operation cut short on a disk that isn't connected now waits for it: the journal must stay.
        bool waits = false;
    };

    /// Brings the History and the Trash to where the operations left the items: an item left at its private name
    /// takes its name again, records say where their items are, and info files of ours without an item go. A disk
    /// that came back at another mount folder is followed there.
    Applied apply(std::vector<CleanupSession>& history, const std::string& home) const;
};

/// Writes the journal of put-backs and deletions: JSON Lines, each on the disk before the step it tells of.
/// For one thread at a time; `HistoryStore` sees to that.
class TrashJournal {
public:
    explicit TrashJournal(std::string journalPath) : path(std::move(journalPath)) {}

    const std::string path;

    std::optional<HistoryProblem> record(const TrashStep& step);

    /// Lets go of the file, so that it may be removed.
    void close() { file_.reset(); }

    /// One line, without its line feed.
    static std::string line(const TrashStep& step);

private:
    std::optional<AppendFile> file_;
};
