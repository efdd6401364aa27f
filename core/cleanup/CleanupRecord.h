#pragma once

#include "platform/base/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>

/// What happened to one path of a cleanup. Every new record has a new id:
/// `CleanupRecord{.title = title, .originalPath = path, .bytes = bytes, .message = why}` is a failed one.
struct CleanupRecord {
    enum class Outcome {
        trashed,       ///< Moved to the Trash.
        deleted,       ///< Deleted from the Trash for good.
        failed,        ///< Not done; `message` says why.
        restored,      ///< Put back where it was.
        partlyDeleted, ///< Deleting it from the Trash removed only part of it.
        simulated,     ///< A dry run; nothing was moved.
    };

    Uuid id = Uuid::random();
    std::string title;
    std::string originalPath; ///< As it was chosen.
    std::optional<std::string> trashedPath;
    std::int64_t bytes = 0;
    Outcome outcome = Outcome::failed;
    std::optional<std::string> message;

    // What proves later that the item in the Trash is still the one that was moved there.
    std::optional<std::int64_t> trashedDevice;
    std::optional<std::uint64_t> trashedInode;
    std::optional<std::string> trashedVolume;
    std::optional<std::int64_t> trashedFileSize; ///< Regular files only.
    std::optional<std::int64_t> trashedCreated;  ///< Nanoseconds since 1970.

    /// `originalPath` with its enclosing folder resolved through links.
    std::optional<std::string> resolvedOriginalPath;

    // Newer records also have these.
    /// The item's change time after the last move Sorrelwick made of it, in nanoseconds since 1970.
    std::optional<std::int64_t> trashedChanged;
    /// The `DeletionDate` of the info file Sorrelwick wrote for it, exactly as written.
    std::optional<std::string> trashedDeletionDate;
    /// The item's modification time when it was trashed, in nanoseconds since 1970. What tells it apart on file
    /// systems that number their items afresh at each mount.
    std::optional<std::int64_t> trashedModified;
    /// Who owned the folder it was taken from. A put-back goes only into a folder of that owner.
    std::optional<std::uint32_t> originalFolderOwner;
    /// Only where its Trash folder's volume has no identity: the type of that volume's file system as mounted, which
    /// with the mount folder ties the record to the disk.
    std::optional<std::string> trashedFileSystem;

    /// Whether, as far as the record knows, the item lies in the Trash.
    bool isInTrash() const { return outcome == Outcome::trashed && trashedPath; }
    /// Whether the item left its place, into the Trash or for good.
    bool wasRemoved() const { return outcome == Outcome::trashed || outcome == Outcome::deleted; }

    /// Where putting it back moves it to.
    const std::string& destination() const { return resolvedOriginalPath ? *resolvedOriginalPath : originalPath; }

    bool operator==(const CleanupRecord&) const = default;
};
