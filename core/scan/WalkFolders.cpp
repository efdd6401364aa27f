#include "core/scan/WalkFolders.h"

#include "core/scan/FolderOpener.h"
#include "platform/base/Path.h"
#include "platform/system/FolderEntries.h"

#include <algorithm>
#include <cerrno>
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

} // namespace

WalkFolder::~WalkFolder() {
    if (walk_) {
        const std::scoped_lock guard(walk_->lock_);
        walk_->forget(*this);
        if (descriptor_) --walk_->open_;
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
    auto folder = std::make_shared<WalkFolder>();
    folder->walk_ = this;
    folder->node = item.node;
    folder->top = item.top;
    folder->depth = item.depth;
    folder->name = item.parent ? std::string_view(item.parent->subfolderNames).substr(item.nameStart, item.nameLength)
                               : std::string_view(rootPath);
    folder->parent = std::move(item.parent);
    return folder;
}

std::string WalkFolders::path(const WalkFolder& folder) const {
    std::vector<std::string_view> names;
    for (const WalkFolder* step = &folder; step; step = step->parent.get())
        names.push_back(step->name);
    std::string path(names.back());
    for (auto name = names.rbegin() + 1; name != names.rend(); ++name)
        path = Path::append(path, *name);
    return path;
}

std::size_t WalkFolders::openCount() const {
    const std::scoped_lock guard(lock_);
    return open_;
}

FolderToRead::Opened WalkFolders::open(WalkFolder& folder) {
    if (!folder.parent) {
        auto opened = FolderOpener::openOnce(rootPath);
        if (!opened) return std::unexpected(FolderListing{.error = opened.error().code});
        const std::scoped_lock guard(lock_);
        install(folder, std::move(*opened));
        folder.isReaderPinned_ = true;
        ++folder.pins_;
        // The root stays open to the end, for every reopening to start from.
        ++folder.pins_;
        return std::cref(folder.descriptor_);
    }

    WalkFolder& above = *folder.parent;
    if (const auto pinned = pin(above); !pinned) {
        const std::scoped_lock guard(lock_);
        openedChildOf(above);
        return std::unexpected(pinned.error());
    }
    auto opened = Files::openSubfolder(above.descriptor_, folder.name);
    const std::optional<FolderListing> failure =
        opened ? std::nullopt : std::optional(couldNotOpen(above.descriptor_, folder.name, opened.error().code));

    const std::scoped_lock guard(lock_);
    openedChildOf(above);
    unpin(above);
    if (failure) return std::unexpected(*failure);
    install(folder, std::move(*opened));
    folder.isReaderPinned_ = true;
    ++folder.pins_;
    return std::cref(folder.descriptor_);
}

std::expected<void, FolderListing> WalkFolders::pin(WalkFolder& folder) {
    std::vector<WalkFolder*> closed;
    WalkFolder* start = &folder;
    {
        const std::scoped_lock guard(lock_);
        for (; start && !start->descriptor_; start = start->parent.get())
            closed.push_back(start);
        // Only a walk whose root could not be opened lacks one, and it has no subfolders.
        if (!start) return std::unexpected(FolderListing{.error = ENOENT, .gone = true});
        ++start->pins_;
        if (start->isKept_) {
            forget(*start);
            keep(*start);
        }
    }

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

        const std::scoped_lock guard(lock_);
        unpin(*current);
        if (failure) return std::unexpected(*failure);
        // Another worker may have opened it meanwhile; then this descriptor goes.
        if (!next->descriptor_) {
            install(*next, std::move(*opened));
            if (next->childrenToOpen_ > 0) keep(*next);
        }
        ++next->pins_;
        current = next;
    }
    return {};
}

void WalkFolders::finishReading(WalkFolder& folder, const FolderListing& listing, std::size_t subfolders) {
    const std::scoped_lock guard(lock_);
    folder.identity_ = {listing.device, listing.fileID};
    folder.childrenToOpen_ = static_cast<std::uint32_t>(subfolders);
    if (folder.isReaderPinned_) {
        folder.isReaderPinned_ = false;
        if (folder.descriptor_ && subfolders > 0 && folder.parent) keep(folder);
        unpin(folder);
    }
}

void WalkFolders::openedChildOf(WalkFolder& folder) {
    if (--folder.childrenToOpen_ == 0) forget(folder);
    closeIfUnused(folder);
}

void WalkFolders::install(WalkFolder& folder, FileDescriptor descriptor) {
    folder.descriptor_ = std::move(descriptor);
    ++open_;
}

void WalkFolders::unpin(WalkFolder& folder) {
    --folder.pins_;
    closeIfUnused(folder);
}

void WalkFolders::keep(WalkFolder& folder) {
    folder.isKept_ = true;
    folder.older_ = newest_;
    (newest_ ? newest_->newer_ : oldest_) = &folder;
    newest_ = &folder;
    ++kept_;
    while (kept_ > budget_) {
        WalkFolder& oldest = *oldest_;
        forget(oldest);
        closeIfUnused(oldest);
    }
}

void WalkFolders::forget(WalkFolder& folder) {
    if (!folder.isKept_) return;
    (folder.older_ ? folder.older_->newer_ : oldest_) = folder.newer_;
    (folder.newer_ ? folder.newer_->older_ : newest_) = folder.older_;
    folder.older_ = folder.newer_ = nullptr;
    folder.isKept_ = false;
    --kept_;
}

void WalkFolders::closeIfUnused(WalkFolder& folder) {
    if (folder.pins_ > 0 || folder.isKept_ || !folder.descriptor_) return;
    folder.descriptor_ = FileDescriptor();
    --open_;
}
