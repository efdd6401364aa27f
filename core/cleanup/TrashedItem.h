#pragma once

#include "core/cleanup/Cleaner.h"
#include "platform/system/Files.h"
#include "platform/system/Volumes.h"

#include <expected>

// Finding a trashed item again, and proving that it is the one that was moved. For the engine's own files.
namespace Cleaner {

struct TrashedItem {
    FileDescriptor folder; ///< The Trash folder that holds it.
    std::string name;
    FileIdentity identity;
    /// Its volume has no identity, so nothing proves that the disk is the one it was on; the item itself matched.
    bool unconfirmedDisk = false;
    FileDescriptor pin; ///< The item that was checked, whatever takes its name afterwards.
};

struct TrashedItemProblem {
    enum class Kind {
        unreachable,     ///< A system call failed with `error`.
        gone,            ///< Nothing of that name is in the Trash.
        replaced,        ///< Something else is there under its name.
        changed,         ///< It is the same item, but no longer of the recorded size.
        outside,         ///< The record names no place in one of the user's Trash folders.
        folderIsLink,    ///< The Trash folder is no longer a real folder.
        diskMissing,     ///< Its volume isn't connected.
        unconfirmedDisk, ///< A disk is there, but it can't be proved to be the one the item was on.
        /// Its volume has no identity, and isn't mounted now at the folder where it was.
        awayFromItsPlace,
        unproved, ///< Nothing that the record holds can tell the item from a successor with its name.
        /// The Trash folder isn't the user's own as it was made, or is missing where another user could have moved it.
        notOwnTrash,
    };

    Kind kind = Kind::unreachable;
    Errno error{};
};

enum class ItemIdentity { same, changed, different };

/// Compares what lies under the trashed name with the record, by what that file system keeps: a volume that stores
/// local times shifts them when the time zone changes, and one that numbers its items afresh at each mount is judged
/// by its times and size alone. Without a creation time, an item whose change time moved since the last move of
/// ours is not the same.
ItemIdentity identity(const FileStatus& found, const CleanupRecord& record, const Volumes::Kind& fileSystem);

/// The same, for an item in this Trash folder.
ItemIdentity identityIn(const std::string& trashFolder, const FileStatus& found, const CleanupRecord& record);

/// Whether an item found in an open folder is the record's, by what a rename of Sorrelwick's leaves as it was: its
/// inode number, else where items are numbered afresh at each mount its size and times. On a volume that is known by
/// its identity the device number may be new, as when the disk was plugged in again; on one without, it must be the
/// same. For recovery, and for telling an item that is back in its place.
bool isRecordedItem(const FileStatus& found, const CleanupRecord& record, const FileDescriptor& folder);

/// Whether an open Trash folder, and the folder of its notes around it, are as they were made: the user's own, and
/// nobody else's to change, where the file system keeps such permissions. Another user may have moved the user's
/// away, or made one of that name.
bool isOwnTrashFolder(const FileDescriptor& trashFolder);

/// Where the mount begins when this is a Trash folder on another volume; nothing for the home's.
std::optional<std::string> otherVolumeOf(std::string_view trashFolder, std::string_view home);

/// The record as it is to be looked for now: when its volume is mounted at another folder than it was, its paths
/// there lie under that folder.
CleanupRecord locatedNow(const CleanupRecord& record, const std::string& home);

/// Deleting needs proof of the disk too; putting back loses nothing, and so accepts an item that proved to be the
/// one on a disk without an identity, when it lies on the same device.
enum class Purpose { puttingBack, deleting };

std::expected<TrashedItem, TrashedItemProblem> openTrashed(const CleanupRecord& record, const std::string& home,
                                                           Purpose purpose);

/// Whether the item lies at a private name in its Trash folder, where a put-back or a deletion cut short on a disk
/// that was away left it for a load that finds the disk to settle.
bool waitsAtPrivateName(const CleanupRecord& record);

/// Finishes, from its private name in this open Trash folder, a put-back or a deletion that was cut short once it
/// was told to act, with every check that it takes when it isn't: the record then says so. Says why not, and then
/// the item is still at its private name.
std::optional<std::string> finishCutShort(CleanupRecord& record, TrashStep::Operation operation,
                                          const FileDescriptor& folder, const std::string& privateName);

/// The record's message when a put-back or a deletion that was cut short couldn't be finished later, and why.
std::string couldntFinish(TrashStep::Operation operation, const std::string& why);

/// The record's message while the disk of its item is away, after its put-back or deletion was cut short.
std::string waitsForItsDisk(TrashStep::Operation operation);

/// `otherwise` is the clause that says what wasn't done: "so it wasn't moved".
std::string describe(const TrashedItemProblem& problem, std::string_view gone, const std::string& otherwise);

} // namespace Cleaner
