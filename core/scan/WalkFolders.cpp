#include "core/scan/WalkFolders.h"

#include "core/scan/FolderOpener.h"
#include "platform/base/Path.h"
#include "platform/system/FolderEntries.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <ranges>
#include <vector>

namespace {

constexpr std::size_t largestDefaultBudget = 256;

/// Why a folder could not be opened from the open folder above it.
FolderListing couldNotOpen(const FileDescriptor& parent, std::string_view name, int error) {
    FolderListing listing{.error = error};
    // Opened from the folder above, a missing name says that the folder, or that one, is gone.
    if (error == ENOENT) listing.gone = true;
    if (error != EACCES) return listing;
    const auto above = Files::status(parent);
    const auto item = Files::status(parent, std::string(name));
    if (!above || !item) return listing;
    listing.ownedByOtherUser = item->owner != Files::currentUser();
    listing.inOwnFolder = above->owner == Files::currentUser();
    return listing;
}

/// The shard of the folders that this thread takes.
std::uint32_t& threadShard() {
    thread_local std::uint32_t shard = std::numeric_limits<std::uint32_t>::max();
    return shard;
}

} // namespace

WalkFolder::~WalkFolder() {
    if (walk_ && isKnownToWalk_.load(std::memory_order_acquire)) {
        const std::scoped_lock guard(walk_->lockOf(*this));
        walk_->forget(*this);
    }
    // Letting go of the folders above one at a time: a deep chain would otherwise end in as deep a recursion.
    std::shared_ptr<WalkFolder> above = std::move(parent);
    while (above && above.use_count() == 1)
        above = std::exchange(above->parent, nullptr);
}

WalkFolders::WalkFolders(std::string rootPath, std::size_t budget)
    : rootPath(std::move(rootPath)), budget_(std::max<std::size_t>(budget, 1)) {}

std::size_t WalkFolders::defaultBudget() {
    return std::clamp<std::size_t>(Files::openFileLimit() / 8, 1, largestDefaultBudget);
}

std::shared_ptr<WalkFolder> WalkFolders::take(WorkItem item) {
    std::uint32_t& shard = threadShard();
    if (shard >= shardCount) shard = nextShard_++ % shardCount;

    auto folder = std::make_shared<WalkFolder>();
    folder->walk_ = this;
    folder->shard_ = shard;
    folder->listedAs = item.listedAs;
    folder->node = item.node;
    folder->topFolder = item.topFolder;
    folder->depth = item.depth;
    folder->name = item.parent ? std::string_view(item.parent->subfolderNames).substr(item.nameStart, item.nameLength)
                               : std::string_view(rootPath);
    if (WalkFolder* above = item.parent.get()) {
        folder->path = Path::append(above->path, folder->name);
        if (above->pathsToGive_.fetch_sub(1, std::memory_order_acq_rel) == 1) above->path = std::string();
    } else {
        folder->path = rootPath;
    }
    folder->parent = std::move(item.parent);
    return folder;
}

std::string WalkFolders::pathFromNames(const WalkFolder& folder) const {
    std::vector<std::string_view> names;
    for (const WalkFolder* step = &folder; step; step = step->parent.get())
        names.push_back(step->name);
    std::string path(names.back());
    for (const std::string_view name : names | std::views::reverse | std::views::drop(1)) {
        if (!path.ends_with('/')) path += '/';
        path += name;
    }
    return path;
}

FolderToRead::Opened WalkFolders::open(WalkFolder& folder) {
    if (!folder.parent) {
        auto opened = FolderOpener::openOnce(rootPath);
        if (!opened) return std::unexpected(FolderListing{.error = opened.error().code});
        const std::scoped_lock guard(lockOf(folder));
        install(folder, std::move(*opened));
        folder.isReaderPinned_ = true;
        // One pin more: the root stays open to the end, for every reopening to start from.
        folder.pins_ += 2;
        return std::cref(folder.descriptor_);
    }

    WalkFolder& above = *folder.parent;
    if (const auto pinned = pin(above); !pinned) {
        const std::scoped_lock guard(lockOf(above));
        openedChildOf(above);
        return std::unexpected(pinned.error());
    }
    auto opened = Files::openSubfolder(above.descriptor_, folder.name);
    const std::optional<FolderListing> failure =
        opened ? std::nullopt : std::optional(couldNotOpen(above.descriptor_, folder.name, opened.error().code));
    {
        const std::scoped_lock guard(lockOf(above));
        openedChildOf(above);
        unpin(above);
    }
    if (failure) return std::unexpected(*failure);

    const std::scoped_lock guard(lockOf(folder));
    install(folder, std::move(*opened));
    folder.isReaderPinned_ = true;
    ++folder.pins_;
    return std::cref(folder.descriptor_);
}

std::expected<void, FolderListing> WalkFolders::pin(WalkFolder& folder) {
    std::vector<WalkFolder*> closed;
    WalkFolder* start = &folder;
    for (; start; start = start->parent.get()) {
        const std::scoped_lock guard(lockOf(*start));
        if (start->descriptor_) {
            ++start->pins_;
            break;
        }
        closed.push_back(start);
    }
    // Only a walk whose root could not be opened lacks one, and it has no subfolders.
    if (!start) return std::unexpected(FolderListing{.error = ENOENT, .gone = true});

    WalkFolder* current = start;
    for (WalkFolder* next : closed | std::views::reverse) {
        auto opened = Files::openSubfolder(current->descriptor_, next->name);
        std::optional<FolderListing> failure;
        if (!opened) {
            failure = couldNotOpen(current->descriptor_, next->name, opened.error().code);
        } else if (const auto status = Files::status(*opened); !status || status->identity() != next->identity_) {
            // Another folder stands where this one was read: the folders below it that wait are no longer there.
            failure = FolderListing{.error = ENOENT, .gone = true};
        }
        {
            const std::scoped_lock guard(lockOf(*current));
            unpin(*current);
        }
        if (failure) return std::unexpected(*failure);

        bool overBudget = false;
        {
            const std::scoped_lock guard(lockOf(*next));
            // Another worker may have opened it meanwhile; then this descriptor goes.
            if (!next->descriptor_) {
                install(*next, std::move(*opened));
                if (next->childrenToOpen_ > 0) {
                    keep(*next);
                    overBudget = kept_ > budget_;
                }
            }
            ++next->pins_;
        }
        while (overBudget && kept_ > budget_)
            closeOneKept();
        current = next;
    }
    return {};
}

void WalkFolders::finishReading(WalkFolder& folder, const FolderListing& listing, std::size_t subfolders) {
    // Before they are queued, so before any of them is taken.
    folder.pathsToGive_.store(static_cast<std::uint32_t>(subfolders), std::memory_order_relaxed);
    if (subfolders == 0) folder.path = std::string();
    {
        const std::scoped_lock guard(lockOf(folder));
        folder.identity_ = {listing.device, listing.fileID};
        folder.childrenToOpen_ = static_cast<std::uint32_t>(subfolders);
        if (!folder.isReaderPinned_) return;
        folder.isReaderPinned_ = false;
        if (folder.descriptor_ && subfolders > 0 && folder.parent) keep(folder);
        unpin(folder);
    }
    while (kept_ > budget_)
        closeOneKept();
}

void WalkFolders::closeOneKept() {
    // The folder kept longest: on a walk that goes deep first, the one whose subfolders come last.
    Shard* chosen = nullptr;
    std::uint64_t since = std::numeric_limits<std::uint64_t>::max();
    for (Shard& shard : shards_) {
        const std::scoped_lock guard(shard.lock);
        if (!shard.oldest || shard.oldest->keptSince_ >= since) continue;
        chosen = &shard;
        since = shard.oldest->keptSince_;
    }
    if (!chosen) return;
    const std::scoped_lock guard(chosen->lock);
    if (WalkFolder* oldest = chosen->oldest) {
        forget(*oldest);
        closeIfUnused(*oldest);
    }
}

void WalkFolders::openedChildOf(WalkFolder& folder) {
    if (--folder.childrenToOpen_ == 0) forget(folder);
    closeIfUnused(folder);
}

void WalkFolders::install(WalkFolder& folder, FileDescriptor descriptor) {
    folder.descriptor_ = std::move(descriptor);
    folder.isKnownToWalk_.store(true, std::memory_order_release);
}

void WalkFolders::unpin(WalkFolder& folder) {
    --folder.pins_;
    closeIfUnused(folder);
}

void WalkFolders::keep(WalkFolder& folder) {
    Shard& shard = shards_[folder.shard_];
    folder.isKept_ = true;
    folder.keptSince_ = ++clock_;
    folder.older_ = shard.newest;
    (shard.newest ? shard.newest->newer_ : shard.oldest) = &folder;
    shard.newest = &folder;
    ++kept_;
}

void WalkFolders::forget(WalkFolder& folder) {
    if (!folder.isKept_) return;
    Shard& shard = shards_[folder.shard_];
    (folder.older_ ? folder.older_->newer_ : shard.oldest) = folder.newer_;
    (folder.newer_ ? folder.newer_->older_ : shard.newest) = folder.older_;
    folder.older_ = folder.newer_ = nullptr;
    folder.isKept_ = false;
    --kept_;
    folder.isKnownToWalk_.store(bool(folder.descriptor_), std::memory_order_release);
}

void WalkFolders::closeIfUnused(WalkFolder& folder) {
    if (folder.pins_ > 0 || folder.isKept_ || !folder.descriptor_) return;
    folder.descriptor_ = FileDescriptor();
    folder.isKnownToWalk_.store(false, std::memory_order_release);
}
