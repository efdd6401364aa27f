#pragma once

#include "core/scan/FolderSource.h"
#include "core/scan/WorkQueue.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class WalkFolders;

/// A folder of one walk, from the moment it is taken from the queue for as long as a folder below it waits.
/// It holds no path: only its name, and the folder above.
struct WalkFolder {
    WalkFolder() = default;
    WalkFolder(const WalkFolder&) = delete;
    WalkFolder& operator=(const WalkFolder&) = delete;
    ~WalkFolder();

    std::shared_ptr<WalkFolder> parent; ///< None for the root.
    std::string_view name;              ///< In the parent's `subfolderNames`; the whole path for the root.
    NodeId node = FileTree::root;
    NodeId top = FileTree::root;
    int depth = 0;
    /// The names of the subfolders that wait, written before they are queued and never again.
    std::string subfolderNames;

private:
    friend class WalkFolders;

    WalkFolders* walk_ = nullptr;
    // Guarded by the walk's lock:
    FileIdentity identity_; ///< As it was when read, to recognise it when it is opened again.
    FileDescriptor descriptor_;
    std::uint32_t pins_ = 0;           ///< Users of the descriptor, who may not see it closed.
    std::uint32_t childrenToOpen_ = 0; ///< Subfolders that have yet to be opened from it.
    bool isReaderPinned_ = false;
    bool isKept_ = false; ///< Among the descriptors kept for subfolders, in the order of use.
    WalkFolder* older_ = nullptr;
    WalkFolder* newer_ = nullptr;
};

/// Opens the folders of one walk, each relative to the descriptor of the folder above. A folder's descriptor stays open
/// while subfolders of it wait to be opened, but no more are kept than the budget allows: beyond it, those used
/// longest ago are closed. Such a folder is opened again when needed, from the nearest open folder above it, name by
/// name, never through a link, and only while each is still the folder that was read there.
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

        std::string path() const override { return walk_.path(folder_); }
        Opened open() override { return walk_.open(folder_); }

    private:
        WalkFolders& walk_;
        WalkFolder& folder_;
    };

    /// Ends the reading of a folder, of which that many subfolders are about to be queued: its descriptor is kept
    /// for them, or closed.
    void finishReading(WalkFolder& folder, const FolderListing& listing, std::size_t subfolders);

    /// The absolute path, made of the names on the way.
    std::string path(const WalkFolder& folder) const;

    /// The descriptors open now, those being read included.
    std::size_t openCount() const;

private:
    friend struct WalkFolder;

    FolderToRead::Opened open(WalkFolder& folder);
    /// Pins the folder's descriptor, opening it and those above it again where they were closed.
    std::expected<void, FolderListing> pin(WalkFolder& folder);

    /// Counts a subfolder as opened, or as failed to open; the last lets the descriptor go.
    void openedChildOf(WalkFolder& folder);
    void install(WalkFolder& folder, FileDescriptor descriptor);
    void unpin(WalkFolder& folder);
    void keep(WalkFolder& folder);
    void forget(WalkFolder& folder);
    void closeIfUnused(WalkFolder& folder);

    const std::size_t budget_;
    mutable std::mutex lock_; ///< Guards all below, and the descriptors of the walk's folders.
    std::size_t kept_ = 0;
    std::size_t open_ = 0;
    WalkFolder* oldest_ = nullptr;
    WalkFolder* newest_ = nullptr;
};
