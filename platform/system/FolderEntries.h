#pragma once

#include "platform/system/Files.h"

#include <functional>
#include <span>
#include <string_view>

struct FolderEntry {
    std::string_view name;  ///< Valid during the visit only.
    FileStatus status;      ///< Without the creation time, the owner and the permissions.
    bool isExamined = true; ///< When false, `status` holds no more than the kind and the inode.
};

namespace Files {

/// Visits every entry of an open folder with as few system calls as possible; `buffer` takes the raw records.
/// Follows no link, mounts nothing, and leaves out entries that vanish meanwhile. Entries may come before a failure.
std::expected<void, Errno> forEachEntry(const FileDescriptor& folder, std::span<char> buffer,
                                        const std::function<void(const FolderEntry&)>& visit);

/// A name in a folder with the inode number it had when the folder was listed.
struct ListedName {
    std::string name;
    std::uint64_t inode = 0;
};

/// The names in an open folder, without "." and "..", in the file system's order, with the inode numbers of the
/// listing itself. Where the file system may make those up (FUSE, overlays, SMB), each entry is looked at for its own.
std::expected<std::vector<ListedName>, Errno> listedNames(const FileDescriptor& folder);

/// Opens the folder of that name inside an open folder. Fails when the name is a link (ELOOP) or no folder (ENOTDIR);
/// a name that holds "/" or a zero byte, or is "." or "..", names nothing here (EINVAL).
std::expected<FileDescriptor, Errno> openSubfolder(const FileDescriptor& folder, std::string_view name);

/// How many files this process may have open at once: the soft limit.
std::size_t openFileLimit();

} // namespace Files
