#pragma once

#include "platform/base/Date.h"
#include "platform/base/Errno.h"
#include "platform/system/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Tells one file-system object from all others that exist at the same time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t fileID = 0;

    auto operator<=>(const FileIdentity&) const = default;
};

struct FileStatus {
    enum class Kind { regular, folder, link, other };

    Kind kind = Kind::other;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t linkCount = 1;
    std::uint32_t owner = 0;
    std::uint32_t permissions = 0; ///< The twelve mode bits, the sticky bit among them.
    std::int64_t size = 0;
    std::int64_t allocated = 0;
    Date modified = 0;
    std::int64_t modifiedNanoseconds = 0; ///< The same, in nanoseconds since 1970.
    std::int64_t changedNanoseconds = 0;  ///< When its contents or its metadata last changed; a rename counts.
    std::optional<Date> created;          ///< Absent where the file system keeps none.
    std::optional<std::int64_t> createdNanoseconds; ///< The same, with the digits that a `Date` loses.
    bool isMountRoot = false; ///< A mount or an automount begins here. A bind mount keeps its `device`.
    bool isLocked = false;    ///< Immutable or append-only.
    bool isCompressed = false;

    bool isRegular() const { return kind == Kind::regular; }
    bool isFolder() const { return kind == Kind::folder; }
    bool isLink() const { return kind == Kind::link; }
    FileIdentity identity() const { return {device, inode}; }
};

/// Looking at, reading and writing files. Paths are bytes; one that holds a zero byte names nothing.
/// No call waits for a FIFO or a device.
namespace Files {

// Looking

/// The item itself: a link at the end of the path is not followed, and nothing is automounted.
std::expected<FileStatus, Errno> status(const std::string& path);
std::expected<FileStatus, Errno> status(const FileDescriptor& folder, const std::string& name);
std::expected<FileStatus, Errno> status(const FileDescriptor& file);
std::expected<FileStatus, Errno> statusFollowingLinks(const std::string& path);

/// Whether anything has this name, a broken link included.
bool exists(const std::string& path);
/// These three follow links.
bool existsFollowingLinks(const std::string& path);
bool isFolder(const std::string& path);
bool isExecutableFile(const std::string& path);

/// The user that file permissions are checked against, to compare with `FileStatus::owner`.
std::uint32_t currentUser();

/// The absolute path with every link resolved.
std::expected<std::string, Errno> realPath(const std::string& path);

/// A link's whole target, exactly as stored.
std::expected<std::string, Errno> readLink(const std::string& path);

/// The names in a folder, without "." and "..", in the file system's order.
std::expected<std::vector<std::string>, Errno> names(const std::string& folder);
std::expected<std::vector<std::string>, Errno> names(const FileDescriptor& folder);

/// Whether the folder can be opened and its first entry read.
std::expected<void, Errno> probeFolder(const std::string& folder);

/// The length of an extended attribute's value. A link at the end of the path is not followed.
std::expected<std::size_t, Errno> attributeSize(const std::string& path, const std::string& name);

// Opening and reading

/// Open for reading, and fail (ELOOP or ENOTDIR) when any component of the path is a link.
std::expected<FileDescriptor, Errno> openFileWithoutLinks(const std::string& path);
std::expected<FileDescriptor, Errno> openFolderWithoutLinks(const std::string& path);
std::expected<FileDescriptor, Errno> openFolderWithoutLinks(const FileDescriptor& folder,
                                                            const std::string& relativePath);

/// Opens a regular file for reading, following links. EISDIR for a folder, EINVAL for anything else.
std::expected<FileDescriptor, Errno> openFile(const std::string& path);

/// Holds on to the item itself, whatever it is, without opening it: a link, a FIFO or an unreadable file too. For
/// `status` and for telling it from whatever takes its name later.
std::expected<FileDescriptor, Errno> pin(const FileDescriptor& folder, const std::string& name);

std::expected<FileDescriptor, Errno> duplicate(const FileDescriptor& file);

/// The next `count` bytes of an open file; fewer only at its end.
std::expected<std::string, Errno> readUpTo(const FileDescriptor& file, std::size_t count);

/// All the bytes of a regular file, following links. EFBIG when there are more than `limit`.
std::expected<std::string, Errno> read(const std::string& path, std::size_t limit);

// Writing

/// Makes the folder and any missing folders above it, each with these permissions.
std::expected<void, Errno> makeFolders(const std::string& path, std::uint32_t permissions = 0700);

/// Writes all the bytes, however many calls that takes.
std::expected<void, Errno> writeAll(const FileDescriptor& file, std::string_view bytes);

/// Replaces or creates a file atomically and durably: a temporary file beside it is written, synced and renamed over
/// it, and the folder is synced. On failure the old file is untouched and nothing is left behind.
std::expected<void, Errno> replace(const std::string& path, std::string_view bytes, std::uint32_t permissions = 0644);
/// The same for bytes made a piece at a time, never held whole: `make` is called once, and gives each piece in turn
/// to the function it is passed. After a piece fails to be written, the rest are passed over.
std::expected<void, Errno>
replaceInPieces(const std::string& path, const std::function<void(const std::function<void(std::string_view)>&)>& make,
                std::uint32_t permissions = 0644);

/// Puts the entries of an open folder on the disk. Failure is not reported: some file systems can't sync a folder.
void syncFolder(const FileDescriptor& folder);

/// Removes a file or a link, never a folder; one that isn't there counts as removed.
std::expected<void, Errno> removeFile(const std::string& path);

/// Renames a file durably; EEXIST when the new name is taken.
std::expected<void, Errno> moveWithoutReplacing(const std::string& path, const std::string& newPath);

/// A free name beside a file that can't be read: "History (unreadable 2025-03-01 09-30-05).json", in local time.
std::string asidePath(const std::string& path, Date now);

/// Moves a file to its `asidePath`, never replacing anything, and returns that path.
std::expected<std::string, Errno> setAside(const std::string& path, Date now);

} // namespace Files
