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
/// A failure is never thrown: it becomes the message of a record. Its acts, which move, put back and delete, are in
/// CleanerActs.h, the cleanup folder's own: everything else takes them through `Journaled`.
namespace Cleaner {

/// Allocated bytes by path, as far as they are known.
using Sizes = StringMap<std::int64_t>;

using Progress = std::function<void(int done, int total, const std::string& current)>;

// ---- Moving to the Trash

// Every operation is given the user's home folder, whose Trash is the first choice and whose rules protect it.

/// The dry run: says what a cleanup would do, and changes nothing.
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

/// Whether the record's item, or what a deletion left of it, lies in the Trash and may be deleted for good.
bool isDeletableFromTrash(const CleanupRecord& record);

/// Why a record would not be deleted; nothing when it would be.
std::optional<std::string> preflightDeleteFromTrash(const CleanupRecord& record, const std::string& home);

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
