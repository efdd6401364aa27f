#pragma once

#include "platform/system/Files.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/// Opens the folders of one scan by absolute path, never through a link. A path too long for one system call is opened
/// piece by piece, and a few descriptors are kept as short cuts until the opener goes. Shared by the scan's workers.
class FolderOpener {
public:
    using Opened = std::expected<FileDescriptor, Errno>;

    explicit FolderOpener(std::string root) : root(std::move(root)) {}

    /// The scan's root path.
    const std::string root;

    Opened open(const std::string& path);

    /// Opens a path of any length without keeping anything.
    static Opened openOnce(const std::string& path) { return FolderOpener(path).open(path); }

private:
    struct Kept {
        FileDescriptor folder;
        FileIdentity identity;
        std::uint64_t used = 0;
    };

    /// A step of a long path, and the path as far as the end of that step.
    struct Piece {
        std::string step;
        std::string_view prefix;
    };

    struct ShortCut {
        FileDescriptor folder;
        std::size_t piecesCovered = 0;
    };

    static std::vector<Piece> piecesOf(std::string_view path);
    Opened openInPieces(const std::string& path);
    ShortCut longestKeptPrefix(const std::vector<Piece>& pieces);
    void keep(const FileDescriptor& folder, std::string_view prefix);

    std::mutex lock_;
    std::map<std::string, Kept, std::less<>> kept_;
    std::uint64_t clock_ = 0;
    /// Workers that open very deep paths at the same time only slow each other down in the kernel.
    std::mutex deepTurn_;
};
