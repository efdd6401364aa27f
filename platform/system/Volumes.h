#pragma once

#include "platform/system/FileDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Mounted file systems.
namespace Volumes {

struct Mount {
    std::string path;
    std::string source;     ///< The device it was mounted from.
    std::string fileSystem; ///< "ext4", "btrfs"; "msdos" for FAT.
    bool isStartup = false; ///< It is mounted at "/".
};

/// How a mount's disk presents itself.
struct Description {
    std::string name; ///< Its label; else "Startup disk", or the last component of its path.
    std::optional<bool> isInternal;
    bool isEjectable = false;
};

/// Blocks reserved for the administrator count neither as capacity nor as used.
struct Space {
    std::int64_t capacity = 0;
    std::int64_t available = 0;
    std::int64_t used = 0;
    std::int64_t usedFileNodes = 0; ///< 0 where the file system does not count them.
};

/// The startup disk and the other local disks, each once: no pseudo, memory, squashfs or network file systems, and no
/// disk that the desktop mounted for another user or whose top this user can't list.
std::vector<Mount> disks();

/// The mount that holds an existing path. For the parts of the startup disk, that is the mount at "/".
std::optional<Mount> holding(const std::string& path);

/// Where the innermost mount that holds an existing path begins, bind mounts included. A rename never leaves it.
std::optional<std::string> mountPoint(const std::string& path);

/// The mounts and subvolumes on the way to the home folder that come from the same device as "/".
/// They are part of the startup disk.
std::vector<std::string> startupParts(const std::string& home);

Description describe(const Mount& mount);

/// The figures of the file system that holds a path.
std::optional<Space> space(const std::string& path);

/// What tells the file system that holds this from every other, also after a restart and wherever it is mounted;
/// nothing when it has no identity. Its UUID, in the one form that /dev/disk/by-uuid gives it, else a text of its
/// `f_fsid`.
std::optional<std::string> identity(const std::string& path);
std::optional<std::string> identity(const FileDescriptor& file);

/// Whether the file system that holds this is the one with the identity recorded, in any form it was ever recorded
/// in; nothing when either has no identity.
std::optional<bool> isIdentifiedBy(const FileDescriptor& file, std::string_view recorded);
std::optional<bool> isIdentifiedBy(const std::string& path, std::string_view recorded);

/// Where the volume with this identity is mounted now, whole; nothing when it isn't connected.
std::optional<std::string> mountedWithIdentity(std::string_view recorded);

/// The mount that holds an open file, as the mount table names it: asked of the descriptor, so no path is followed.
struct Place {
    std::string mountPoint;
    std::string fileSystem; ///< As the mount table names it: "ext4", "fuse.exfat-fuse"; "msdos" for FAT.
    bool isWhole = false;   ///< It shows its file system from the top, not one folder of it as a bind mount does.

    bool operator==(const Place&) const = default;
};

/// Nothing when the kernel can't tell which mount it is.
std::optional<Place> placeOf(const FileDescriptor& file);

/// What a file system keeps that tells its items apart.
struct Kind {
    std::string type;              ///< "msdos", "exfat", "ntfs", "fuse"; empty for the others.
    bool storesLocalTimes = false; ///< Its times shift when the time zone changes.
    bool renumbersItems = false;   ///< Inode and device numbers are handed out afresh at each mount.
    /// How finely it keeps times, in nanoseconds: what it was told may be finer until it is mounted again.
    std::int64_t timeGrain = 1;

    bool operator==(const Kind&) const = default;
};

/// The kind of the file system that holds this.
Kind kindOf(const FileDescriptor& file);

/// Whether names that differ only in letter case or composition are different items on this system.
bool namesAreExact();

bool allowsFolderHardLinks(const std::string& path);

/// The start of a tidy absolute path that names another volume, from its text alone and whatever the letter case:
/// /Volumes/X, /media/USER/X, /run/media/USER/X or /mnt/X. Nothing for a path that is or lies in none of these.
std::optional<std::string_view> rootOf(std::string_view path);

} // namespace Volumes
