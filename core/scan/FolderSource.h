#pragma once

#include "core/scan/FileTree.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FolderOpener;

/// How reading one folder went.
struct FolderListing {
    int error = 0;            ///< 0 when the folder was read to its end.
    std::uint64_t device = 0; ///< With `fileID`, the folder's own identity; 0 when it was not opened.
    std::uint64_t fileID = 0;

    // Why a folder other than the scan's root could not be opened:
    bool gone = false;             ///< It, or a folder above it, no longer exists.
    bool ownedByOtherUser = false; ///< Access was refused, and it belongs to someone else.
    bool inOwnFolder = false;      ///< Access was refused, and its parent is the user's.
};

/// The entries of one folder. A worker reuses one of these for every folder it reads.
struct FolderContents {
    std::vector<PendingEntry> entries;
    std::string names;
    NodeArray<char> buffer; ///< Room for the system's raw records.

    void clear() {
        entries.clear();
        names.clear();
    }
};

/// The two functions through which a scan reaches the file system.
struct FolderSource {
    /// Appends a folder's entries to `contents`. The opener may be null.
    std::function<FolderListing(const std::string& path, FolderOpener* opener, FolderContents& contents)> read;
    std::function<bool(const std::string& path)> allowsFolderHardLinks;

    static FolderSource disk();
};
