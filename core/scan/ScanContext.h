#pragma once

#include "core/scan/BriefLock.h"
#include "core/scan/DiskScanner.h"
#include "core/scan/Exclusions.h"
#include "core/scan/WalkFolders.h"
#include "core/scan/WorkQueue.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

/// The state of one walk, shared by its workers. It alone writes to the tree until they have all left.
class ScanContext {
    /// First, because the folders waiting in the queue belong to it.
    WalkFolders walk_;

public:
    ScanContext(FileTree& tree, const ScanOptions& options, const FolderSource& source, std::string home);

    WorkQueue queue;

    /// The body of a worker: reads folders until the walk is over.
    void work();

    /// The counters so far, without an estimate or the elapsed time.
    ScanProgress snapshot() const;

    // For after the workers have left:

    /// The error with which the root failed to yield anything, else 0.
    int rootError() const { return rootFailure_; }
    /// Brings the pieces of huge listings next to the rest of their folders' children.
    void joinPieces();
    /// Lets one link of each hard-linked file carry its bytes.
    void attributeHardLinks();

private:
    /// One folder on its way into the tree.
    struct Visit {
        std::shared_ptr<WalkFolder> folder;
        FolderListing listing;
        FolderContents contents;                ///< The piece of the folder on its way.
        std::optional<FileTree::Claim> claimed; ///< The folder's last claim.
        std::size_t firstTopFolder = 0;   ///< For the root: the place among those of its subfolders in this piece.
        std::size_t listed = 0;           ///< Entries of earlier pieces.
        std::vector<WorkItem> subfolders; ///< To queue once the folder is read.
        std::atomic<std::uint32_t>* filling = nullptr; ///< The worker's own count.
        // Whether the last device seen may link folders, as answered under the lock:
        std::uint64_t device = 0;
        bool deviceLinksFolders = false;
        std::vector<std::size_t> toEnter; ///< Positions in `contents.entries`.
        std::int64_t refusedSubfolders = 0;
        // Counted before the lock is taken:
        std::int64_t unlinkedBytes = 0;       ///< Of the files that have a single link.
        std::vector<std::size_t> linkedFiles; ///< Positions of the others.
    };

    struct IdentityHash {
        std::size_t operator()(const FileIdentity& file) const noexcept { return file.fileID * 31 + file.device; }
    };

    const std::string& pathOf(const Visit& visit) const;
    void chooseSubfolders(Visit& visit) const;
    NodeFlags reasonToSkip(const Visit& visit, const PendingEntry& entry, std::string_view name,
                           const Exclusions::Names* excludedNames) const;
    NodeFlags failureFlags(const Visit& visit) const;

    void join(Visit& visit, bool isLast);
    NodeId record(Visit& visit, bool isLast);
    void dropLinkedFolders(Visit& visit);
    void waitForFilling() const;
    static void tally(Visit& visit);
    void count(Visit& visit, NodeId firstChild, bool isLast);
    void noteTopFile(NodeId node, std::int64_t bytes);
    bool isFurtherLink(const PendingEntry& entry, NodeId node);

    const FolderSource& source_;
    const std::string home_;
    const int deepest_;
    const std::size_t listingPiece_;
    const Exclusions exclusions_;
    /// The mounts and subvolumes that are entered because they are part of the startup disk.
    const std::map<FileIdentity, std::string> startupParts_;

    /// How many claims each worker is filling in the tree: counted up only while holding `lock_`, so that whoever
    /// holds it and finds them all 0 may move the tree's arrays. Apart, because each worker counts its own.
    struct alignas(64) Filling {
        std::atomic<std::uint32_t> claims = 0;
    };
    static constexpr std::size_t fillingSlots = 16;
    mutable std::array<Filling, fillingSlots> filling_;
    std::atomic<std::size_t> workers_ = 0;

    mutable BriefLock lock_; ///< Guards all below.
    FileTree& tree_;
    ScanProgress counters_; ///< Without `currentPath`, which is made from `lastRead_`.
    std::shared_ptr<WalkFolder> lastRead_;
    using TopBytes = std::pair<NodeId, std::int64_t>;
    std::vector<TopBytes> topFolders_;      ///< The root's subfolders that are entered, with the bytes below each.
    std::vector<TopBytes> largestTopFiles_; ///< The root's largest files, no more than are shown.
    std::unordered_map<FileIdentity, NodeId, IdentityHash> firstLinks_;
    std::vector<std::pair<NodeId, NodeId>> otherLinks_; ///< A file's first link, and a further one.
    std::map<std::uint64_t, bool> folderHardLinks_;     ///< By device.
    std::set<FileIdentity> enteredFolders_;
    int rootFailure_ = 0;
};
