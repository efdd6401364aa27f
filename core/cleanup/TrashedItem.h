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

/// `otherwise` is the clause that says what wasn't done: "so it wasn't moved".
std::string describe(const TrashedItemProblem& problem, std::string_view gone, const std::string& otherwise);

} // namespace Cleaner
