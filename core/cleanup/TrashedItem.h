#pragma once

#include "core/cleanup/Cleaner.h"
#include "platform/system/Files.h"

#include <expected>

// Finding a trashed item again, and proving that it is the one that was moved. For the engine's own files.
namespace Cleaner {

struct TrashedItem {
    FileDescriptor folder; ///< The Trash folder that holds it.
    std::string name;
    FileIdentity identity;
    bool unconfirmedDisk = false; ///< It was accepted on its device number alone.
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
        unconfirmedDisk, ///< What is there can't be proved to be what was trashed.
    };

    Kind kind = Kind::unreachable;
    Errno error{};
};

enum class ItemIdentity { same, changed, different };

/// Compares what lies under the trashed name with the record. A volume that stores local times shifts creation
/// times when the time zone changes.
ItemIdentity identity(const FileStatus& found, const CleanupRecord& record, bool localTimes);

/// The same, for an item in this Trash folder.
ItemIdentity identityIn(const std::string& trashFolder, const FileStatus& found, const CleanupRecord& record);

/// Where the mount begins when this is a Trash folder on another volume; nothing for the home's.
std::optional<std::string> otherVolumeOf(std::string_view trashFolder, std::string_view home);

/// Deleting needs proof; putting back loses nothing, and so makes do with the device number.
enum class Purpose { puttingBack, deleting };

std::expected<TrashedItem, TrashedItemProblem> openTrashed(const CleanupRecord& record, const std::string& home,
                                                           Purpose purpose);

/// `otherwise` is the clause that says what wasn't done: "so it wasn't moved".
std::string describe(const TrashedItemProblem& problem, std::string_view gone, const std::string& otherwise);

} // namespace Cleaner
