#pragma once

#include "platform/system/Files.h"

#include <functional>
#include <span>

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

} // namespace Files
