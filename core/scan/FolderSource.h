#pragma once

#include "core/scan/FileTree.h"
#include "platform/system/Files.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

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

    /// Takes the entries gathered so far, and empties both lists, when they are `pieceSize`: a reader calls
    /// `handOverIfFull` after each entry and reads on, so that a huge folder is never held whole. The listing tells
    /// the folder's own identity.
    std::function<void(FolderContents& piece, const FolderListing& folder)> takePiece;
    std::size_t pieceSize = std::numeric_limits<std::size_t>::max();

    void handOverIfFull(const FolderListing& folder) {
        if (entries.size() >= pieceSize && takePiece) takePiece(*this, folder);
    }

    void clear() {
        entries.clear();
        names.clear();
    }
};

/// A folder about to be read: one of a walk, which opens it relative to the folder above, or one given by its path.
class FolderToRead {
public:
    using Opened = std::expected<std::reference_wrapper<const FileDescriptor>, FolderListing>;

    virtual ~FolderToRead() = default;

    /// The absolute path, made when asked for.
    virtual std::string path() const = 0;

    /// Opens the folder, following no link, until its reading ends. A failure comes with its explanation.
    virtual Opened open() = 0;

    /// The folder's identity as the listing of the folder above gave it, which spares asking again once it is open.
    virtual std::optional<FileIdentity> listedAs() const { return std::nullopt; }
};

/// A folder read on its own, opened by its absolute path.
class FolderAtPath final : public FolderToRead {
public:
    explicit FolderAtPath(std::string path) : path_(std::move(path)) {}

    std::string path() const override { return path_; }
    Opened open() override;

private:
    std::string path_;
    FileDescriptor folder_;
};

/// The two functions through which a scan reaches the file system.
struct FolderSource {
    /// Appends a folder's entries to `contents`.
    std::function<FolderListing(FolderToRead& folder, FolderContents& contents)> read;
    std::function<bool(const std::string& path)> allowsFolderHardLinks;

    static FolderSource disk();
};
