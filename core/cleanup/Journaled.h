#pragma once

#include "core/cleanup/Cleaner.h"
#include "core/cleanup/Journal.h"

#include <optional>
#include <string>
#include <vector>

/// The one road to a cleanup, a put-back and a deletion: each goes through the History's journals, so that a run
/// stopped at any moment leaves the next load knowing where every item is. The window's model, the benchmark and
/// the tests take it alike, and the acts it calls compile nowhere else, so that no journal can be left out.
namespace Journaled {

/// A cleanup as it ended, with the first problem its journal had.
struct Cleanup {
    CleanupSession session;
    std::optional<HistoryProblem> journalProblem;
};

/// Moves the items to the Trash, telling the journal of the session `begun` every record and every landing before
/// it is made. The session takes `begun`'s identity.
Cleanup cleanup(const SharedItems& items, const Cleaner::Sizes& sizes, const Safety::ContentsCheck& contents,
                const std::string& home, Journal& journal, const CleanupSession& begun,
                const Cleaner::Progress& progress = {});
Cleanup cleanup(const std::vector<CleanupItem>& items, const Cleaner::Sizes& sizes,
                const Safety::ContentsCheck& contents, const std::string& home, Journal& journal,
                const CleanupSession& begun, const Cleaner::Progress& progress = {});

/// Puts a record's item back, each step journalled before it is taken.
CleanupRecord putBack(CleanupRecord record, const std::string& home, Journal& journal);

/// Deletes the trashed records' items for good, each step journalled before it is taken.
std::vector<CleanupRecord> deleteForGood(std::vector<CleanupRecord> records, const std::string& home, Journal& journal,
                                         const Cleaner::Progress& progress = {});

} // namespace Journaled
