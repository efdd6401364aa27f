#pragma once

#include "core/cleanup/CleanupItem.h"
#include "core/cleanup/CleanupSession.h"
#include "core/cleanup/HistoryProblem.h"
#include "core/cleanup/Safety.h"
#include "core/cleanup/SharedItems.h"
#include "core/cleanup/TrashStep.h"
#include "platform/base/Collections.h"
#include "platform/base/Errno.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The cleanup engine. It keeps no state; every operation blocks its caller and calls back on the caller's thread.
/// A failure is never thrown: it becomes the message of a record.
namespace Cleaner {

/// Allocated bytes by path, as far as they are known.
using Sizes = StringMap<std::int64_t>;

using Progress = std::function<void(int done, int total, const std::string& current)>;

/// How a run reports. Any of them may be left out. Once `begin` or `recorded` answers a problem, nothing more is
/// moved.
struct Handlers {
    /// Called once, before the first move; never in a run that only empties the Trash.
    std::function<std::optional<HistoryProblem>()> begin;
    /// Called after each path that was to be moved, whatever became of it, before the next is touched.
    std::function<std::optional<HistoryProblem>(const CleanupRecord&)> recorded;
    /// Called before an item's info file is written, with the record it will have once it is moved: its outcome
    /// trashed, its trashed path and `DeletionDate`. A problem leaves the item where it is, and moves nothing more.
    std::function<std::optional<HistoryProblem>(const CleanupRecord&)> moving;
    Progress progress;
};

// ---- Moving to the Trash

// Every operation is given the user's home folder, whose Trash is the first choice and whose rules protect it.

/// Empties the Trash where an item asks for it, then checks every path once more and moves it to the Trash. The app
/// reaches it through `Journaled::cleanup`, which passes the handlers that keep the journal.
CleanupSession run(const std::vector<CleanupItem>& items, const Sizes& sizes, const Safety::ContentsCheck& contents,
                   const std::string& home, const Handlers& handlers);
CleanupSession run(const SharedItems& items, const Sizes& sizes, const Safety::ContentsCheck& contents,
                   const std::string& home, const Handlers& handlers);

/// The dry run: says what `run` would do, and changes nothing.
CleanupSession simulate(const std::vector<CleanupItem>& items, const Sizes& sizes,
                        const Safety::ContentsCheck& contents, const std::string& home);
CleanupSession simulate(const SharedItems& items, const Sizes& sizes, const Safety::ContentsCheck& contents,
                        const std::string& home);

/// Why a path would not be moved; nothing when it would be.
std::optional<std::string> preflight(const std::string& path, const Safety::ContentsCheck& contents,
                                     const std::string& home);

/// The failed record of one of an item's paths. Its size is the one in `sizes`, else the item's when this is its
/// only path, else 0.
CleanupRecord failedRecord(const CleanupItem& item, const std::string& path, const Sizes& sizes,
                           std::optional<std::string> message);

/// The records of an item that isn't attempted because the journal can't be written.
std::vector<CleanupRecord> notDone(const CleanupItem& item, const Sizes& sizes, const HistoryProblem& because);

/// A system error as a sentence for the user.
std::string explain(Errno error);

/// The bytes a file, or everything inside a folder, takes on disk. What can't be read counts 0.
std::int64_t allocatedSize(const std::string& path);

// ---- Putting back and deleting. Only an item that is provably the one that was moved is ever touched.

/// Told each step of a put-back or a deletion before it is taken. A problem before the item has moved leaves it
/// where it is; a later one returns it to its name in the Trash.
using Steps = std::function<std::optional<HistoryProblem>(const TrashStep&)>;

/// The name an item takes in its Trash folder while it is put back or deleted.
std::string privateName();

/// Whether a path, by its text, is one of the user's own Trash folders.
bool isTrashFolder(std::string_view path, std::string_view home, std::uint32_t user);

/// Whether a path, by its text, lies directly in one of the current user's Trash folders.
bool isInsideTrash(std::string_view path, std::string_view home);

/// Whether the item of a record lies at its original place again, known as recovery knows it.
bool isBackInPlace(const CleanupRecord& record);

/// Whether an info file's bytes are those Sorrelwick wrote for the record's item: they name where it came from, in a
/// Trash folder on a mount relative to that mount, and in a newer record the exact deletion date. The one rule for
/// putting back, deleting and recovery alike.
bool isOurNote(std::string_view bytes, const CleanupRecord& record);

/// Why a record would not be put back; nothing when it would be.
std::optional<std::string> preflightRestore(const CleanupRecord& record, const std::string& home);

/// Puts an item back, never replacing anything. A refused record stays trashed and its message says why. The app
/// reaches it through `Journaled::putBack`.
CleanupRecord restore(CleanupRecord record, const std::string& home, const Steps& steps);

/// Whether the record's item, or what a deletion left of it, lies in the Trash and may be deleted for good.
bool isDeletableFromTrash(const CleanupRecord& record);

/// Why a record would not be deleted; nothing when it would be.
std::optional<std::string> preflightDeleteFromTrash(const CleanupRecord& record, const std::string& home);

/// Deletes the trashed records' items, and what is left of partly deleted ones, for good and returns all the
/// records, in their order. A refused record keeps its outcome and its message says why; one whose item could be
/// deleted only in part is partly deleted, says why the rest stays, and may be deleted again. The app reaches it
/// through `Journaled::deleteForGood`.
std::vector<CleanupRecord> deleteFromTrash(std::vector<CleanupRecord> records, const std::string& home,
                                           const Progress& progress, const Steps& steps);

// ---- Emptying the Trash

/// Deletes everything in a Trash folder of `owner`: one record per entry, or one failed record of `sizeHint` bytes
/// when the folder is refused.
std::vector<CleanupRecord> emptyTrash(std::int64_t sizeHint, const std::string& trash, std::uint32_t owner);

/// Counts what `emptyTrash` would delete.
CleanupRecord simulateEmptyTrash(std::int64_t sizeHint, const std::string& trash, std::uint32_t owner);

/// After an emptying, marks the History's records whose items were in that Trash. The sets hold the original paths
/// of the emptying's records; without `deleted`, every item that is gone counts as deleted by it.
void markEmptied(std::vector<CleanupSession>& history, const std::string& trash, const std::string& home,
                 const StringSet& partlyDeleted, const std::optional<StringSet>& deleted);

} // namespace Cleaner
