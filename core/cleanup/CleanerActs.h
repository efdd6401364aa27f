#pragma once

// The acts of the cleanup engine: moving to the Trash, putting back and deleting for good. They are the cleanup
// folder's own; everything else reaches them through `Journaled`, which keeps the History's journals of each, so
// that no caller can leave a journal out. Only the cleanup folder's own sources are compiled with
// SORRELWICK_CLEANUP_OWN.
#ifndef SORRELWICK_CLEANUP_OWN
#error "Cleaner's acts are reached through Journaled (core/cleanup/Journaled.h)"
#endif

#include "core/cleanup/Cleaner.h"

namespace Cleaner {

/// How a run reports to its journal. Once `begin`, `moving` or `recorded` answers a problem, nothing more is moved.
struct Handlers {
    /// Called once, before the first move; never in a run that only empties the Trash.
    std::function<std::optional<HistoryProblem>()> begin;
    /// Called after each path that was to be moved, whatever became of it, before the next is touched.
    std::function<std::optional<HistoryProblem>(const CleanupRecord&)> recorded;
    /// Called before an item's info file is written, with the record it will have once it is moved: its outcome
    /// trashed, its trashed path and `DeletionDate`. A problem leaves the item where it is, and moves nothing more.
    std::function<std::optional<HistoryProblem>(const CleanupRecord&)> moving;
    /// May be left out.
    Progress progress;
};

/// Empties the Trash where an item asks for it, then checks every path once more and moves it to the Trash.
CleanupSession run(const std::vector<CleanupItem>& items, const Sizes& sizes, const Safety::ContentsCheck& contents,
                   const std::string& home, const Handlers& handlers);
CleanupSession run(const SharedItems& items, const Sizes& sizes, const Safety::ContentsCheck& contents,
                   const std::string& home, const Handlers& handlers);

/// Told each step of a put-back or a deletion before it is taken. A problem before the item has moved leaves it
/// where it is; a later one returns it to its name in the Trash.
using Steps = std::function<std::optional<HistoryProblem>(const TrashStep&)>;

/// Puts an item back, never replacing anything. A refused record stays trashed and its message says why.
CleanupRecord restore(CleanupRecord record, const std::string& home, const Steps& steps);

/// Deletes the trashed records' items, and what is left of partly deleted ones, for good and returns all the
/// records, in their order. A refused record keeps its outcome and its message says why; one whose item could be
/// deleted only in part is partly deleted, says why the rest stays, and may be deleted again.
std::vector<CleanupRecord> deleteFromTrash(std::vector<CleanupRecord> records, const std::string& home,
                                           const Progress& progress, const Steps& steps);

} // namespace Cleaner
