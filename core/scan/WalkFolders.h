#pragma once

#include "core/scan/BriefLock.h"
#include "core/scan/FolderSource.h"
#include "core/scan/WorkQueue.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class WalkFolders;

/// A folder of one walk, from the moment it is taken from the queue for as long as a folder below it waits.
/// Its path is the one above it with its name added, made once as it is taken and let go of once no subfolder still
/// waits to make its own from it.
struct WalkFolder {
    WalkFolder() = default;
    WalkFolder(const WalkFolder&) = delete;
    WalkFolder& operator=(const WalkFolder&) = delete;
    ~WalkFolder();

    std::shared_ptr<WalkFolder> parent; ///< None for the root.
    std::string_view name;              ///< In the parent's `subfolderNames`; the whole path for the root.
    FileIdentity listedAs;              ///< As the folder above listed it; nothing for the root.
    NodeId node = FileTree::root;
    std::size_t topFolder = 0;
    int depth = 0;
    /// The names of the subfolders that wait, written before they are queued and never again.
    std::string subfolderNames;
    /// The absolute path, while it is read and until its subfolders are taken. Read by its reader and by them only.
    std::string path;

private:
    friend class WalkFolders;

    WalkFolders* walk_ = nullptr;
    std::uint32_t shard_ = 0;
    // Guarded by the lock of its shard:
    FileIdentity identity_; ///< As it was when read, to recognise it when it is opened again.
    FileDescriptor descriptor_;
    /// Subfolders that have yet to make their paths from its own: the last lets it go.
    std::atomic<std::uint32_t> pathsToGive_ = 0;
    std::uint32_t pins_ = 0;           ///< Users of the descriptor, who may not see it closed.
    std::uint32_t childrenToOpen_ = 0; ///< Subfolders that have yet to be opened from it.
    bool isReaderPinned_ = false;
    bool isKept_ = false; ///< Among the descriptors kept for subfolders.
    std::uint64_t keptSince_ = 0;
    WalkFolder* older_ = nullptr;
    WalkFolder* newer_ = nullptr;
    /// Whether it is kept or holds a descriptor. Read without the lock only by the last owner, as it goes.
    std::atomic<bool> isKnownToWalk_ = false;
};

/// Opens the folders of one walk, each relative to the descriptor of the folder above. A folder's descriptor stays open
/// while subfolders of it wait to be opened, but no more are kept than the budget allows: beyond it, those kept
/// longest are closed. Such a folder is opened again when needed, from the nearest open folder above it, name by name,
/// never through a link, and only while each is still the folder that was read there.
/// The root stays open throughout. Shared by the walk's workers; it must outlive its folders.
class WalkFolders {
public:
    WalkFolders(std::string rootPath, std::size_t budget);

    /// Folders kept open for their subfolders when the budget is not given: a small part of what the process may
    /// open, so that the rest of the program never runs short.
    static std::size_t defaultBudget();

    const std::string rootPath;

    /// The folder that a queued item names.
    std::shared_ptr<WalkFolder> take(WorkItem item);

    /// What a folder source sees of a folder of the walk.
    class Reading final : public FolderToRead {
    public:
        Reading(WalkFolders& walk, WalkFolder& folder) : walk_(walk), folder_(folder) {}

        std::string path() const override { return folder_.path; }
        Opened open() override { return walk_.open(folder_); }
        std::optional<FileIdentity> listedAs() const override {
            return folder_.parent ? std::optional(folder_.listedAs) : std::nullopt;
        }

    private:
        WalkFolders& walk_;
        WalkFolder& folder_;
    };

    /// Ends the reading of a folder, of which that many subfolders are about to be queued: its descriptor is kept
    /// for them, or closed.
    void finishReading(WalkFolder& folder, const FolderListing& listing, std::size_t subfolders);

    /// The absolute path, made of the names on the way, for those that may not read the folder's own: it may be
    /// let go of meanwhile.
    std::string pathFromNames(const WalkFolder& folder) const;

private:
    friend struct WalkFolder;

    /// Each worker mostly opens the subfolders of folders that it read itself, so that the folders it takes share a
    /// lock that others seldom want. Only a walk beyond its budget looks at all of them.
    struct alignas(64) Shard {
        BriefLock lock;
        WalkFolder* oldest = nullptr; ///< The kept folders, in the order they were kept.
        WalkFolder* newest = nullptr;
    };
    static constexpr std::size_t shardCount = 16;

    BriefLock& lockOf(const WalkFolder& folder) { return shards_[folder.shard_].lock; }

    FolderToRead::Opened open(WalkFolder& folder);
    /// Pins the folder's descriptor, opening it and those above it again where they were closed.
    std::expected<void, FolderListing> pin(WalkFolder& folder);
    void closeOneKept();

    // With the folder's shard locked:
    /// Counts a subfolder as opened, or as failed to open; the last lets the descriptor go.
    void openedChildOf(WalkFolder& folder);
    void install(WalkFolder& folder, FileDescriptor descriptor);
    void unpin(WalkFolder& folder);
    void keep(WalkFolder& folder);
    void forget(WalkFolder& folder);
    void closeIfUnused(WalkFolder& folder);

    const std::size_t budget_;
    std::array<Shard, shardCount> shards_;
    std::atomic<std::size_t> kept_ = 0;
    std::atomic<std::uint64_t> clock_ = 0;
    std::atomic<std::uint32_t> nextShard_ = 0;
};
