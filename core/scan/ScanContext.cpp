#include "core/scan/ScanContext.h"

#include "core/scan/Place.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Volumes.h"

#include <algorithm>
#include <cerrno>
#include <ranges>
#include <thread>

namespace {

constexpr std::size_t mostTopLevelEntries = 8;
constexpr std::size_t crowdedFolder = 65'536;

FileIdentity identityOf(const PendingEntry& entry) {
    return {entry.device, entry.fileID};
}

bool canStandInPath(std::string_view name) {
    return name != "." && name != ".." && !name.contains('/') && !name.contains('\0') && Strings::isValidUtf8(name);
}

std::map<FileIdentity, std::string> startupPartsInside(const std::string& scanRoot, const std::string& home) {
    std::map<FileIdentity, std::string> parts;
    if (!Path::isInside(home, scanRoot)) return parts;
    for (const std::string& path : Volumes::startupParts(home))
        if (const auto status = Files::status(path); status && Path::isInside(path, scanRoot))
            parts.emplace(status->identity(), path);
    return parts;
}

} // namespace

ScanContext::ScanContext(FileTree& tree, const ScanOptions& options, const FolderSource& source, std::string home)
    : walk_(tree.rootPath, options.openFolderBudget > 0 ? options.openFolderBudget : WalkFolders::defaultBudget()),
      queue(WorkItem{}), source_(source), home_(std::move(home)), deepest_(options.deepest),
      listingPiece_(std::max<std::size_t>(options.listingPiece, 1)),
      exclusions_(options.excludedPaths, tree.rootPath, home_, source_),
      startupParts_(startupPartsInside(tree.rootPath, home_)), tree_(tree) {}

void ScanContext::work() {
    Visit visit;
    visit.filling = &filling_[workers_++ % fillingSlots].claims;
    // Room that is never used costs nothing, while growing into a crowded folder copies and touches much.
    visit.contents.entries.reserve(std::min(listingPiece_, crowdedFolder));
    visit.contents.names.reserve(std::min(listingPiece_, crowdedFolder) * 32);
    visit.contents.pieceSize = listingPiece_;
    visit.contents.takePiece = [this, &visit](FolderContents&, const FolderListing& folder) {
        visit.listing = folder;
        join(visit, false);
    };
    while (std::optional<WorkItem> next = queue.pop()) {
        visit.folder = walk_.take(std::move(*next));
        WalkFolder& folder = *visit.folder;
        visit.contents.clear();
        visit.claimed.reset();
        visit.listed = 0;
        WalkFolders::Reading reading(walk_, folder);
        visit.listing = source_.read(reading, visit.contents);
        join(visit, true);
        walk_.finishReading(folder, visit.listing, visit.subfolders.size());
        visit.folder.reset();
        queue.finish(visit.subfolders);
        // A crowded folder leaves its room to the tree.
        if (visit.contents.entries.capacity() > crowdedFolder) {
            visit.contents.entries = {};
            visit.contents.names = {};
        }
    }
}

void ScanContext::join(Visit& visit, bool isLast) {
    chooseSubfolders(visit);
    const NodeId firstChild = record(visit, isLast);
    WalkFolder& folder = *visit.folder;
    for (std::size_t index : visit.toEnter) {
        const PendingEntry& entry = visit.contents.entries[index];
        const auto node = static_cast<NodeId>(firstChild + index);
        visit.subfolders.push_back({.parent = visit.folder,
                                    .nameStart = static_cast<std::uint32_t>(folder.subfolderNames.size()),
                                    .nameLength = static_cast<std::uint32_t>(entry.nameLength),
                                    .listedAs = identityOf(entry),
                                    .node = node,
                                    .topFolder = folder.depth == 0 ? visit.firstTopFolder++ : folder.topFolder,
                                    .depth = folder.depth + 1});
        folder.subfolderNames += entry.nameIn(visit.contents.names);
    }
    visit.listed += visit.contents.entries.size();
    if (!isLast) visit.contents.clear();
}

const std::string& ScanContext::pathOf(const Visit& visit) const {
    return visit.folder->path;
}

void ScanContext::chooseSubfolders(Visit& visit) const {
    using enum NodeFlags;
    visit.toEnter.clear();
    visit.refusedSubfolders = 0;
    std::optional<const Exclusions::Names*> excludedNames;

    for (std::size_t index = 0; index < visit.contents.entries.size(); ++index) {
        PendingEntry& entry = visit.contents.entries[index];
        if (!hasAny(entry.flags, directory)) continue;
        const std::string_view name = entry.nameIn(visit.contents.names);

        if (const auto part = startupParts_.find(identityOf(entry)); part != startupParts_.end()) {
            // A bind mount shows a folder that the walk may also meet at its own place, where it must not count again.
            if (Path::append(pathOf(visit), name) == part->second)
                entry.flags &= ~mountPoint;
            else if (!hasAny(entry.flags, mountPoint))
                entry.flags |= hardLinkDuplicate;
        }
        if (isIncomplete(entry.flags)) continue;

        if (!excludedNames) excludedNames = exclusions_.hasNames() ? exclusions_.namesIn(pathOf(visit)) : nullptr;
        const NodeFlags reason = reasonToSkip(visit, entry, name, *excludedNames);
        entry.flags |= reason;
        if (reason == none) visit.toEnter.push_back(index);
        if (hasAny(reason, unreadable)) ++visit.refusedSubfolders;
    }
}

NodeFlags ScanContext::reasonToSkip(const Visit& visit, const PendingEntry& entry, std::string_view name,
                                    const Exclusions::Names* excludedNames) const {
    using enum NodeFlags;
    const WalkFolder& folder = *visit.folder;
    if (folder.depth == 0 && walk_.rootPath == "/" && name == ".vol") return excluded;
    if (exclusions_.contains(identityOf(entry))) return excluded;
    if (excludedNames && excludedNames->contains(Unicode::lowercased(name))) return excluded;
    if (!canStandInPath(name)) return unreadable;
    return folder.depth < deepest_ ? none : tooDeep | unreadable;
}

NodeFlags ScanContext::failureFlags(const Visit& visit) const {
    const FolderListing& listing = visit.listing;
    const bool vanished = listing.error == ENOENT && listing.gone && visit.folder->depth > 0;
    if (listing.error == 0 || vanished) return NodeFlags::none;
    if (listing.error != EACCES || !listing.ownedByOtherUser) return NodeFlags::unreadable;

    const std::string& path = pathOf(visit);
    const bool isStrangerAmongOwn =
        (listing.inOwnFolder || Path::isInside(Unicode::lowercased(path), Unicode::lowercased(home_))) &&
        !Places::containing(path, home_);
    return isStrangerAmongOwn ? NodeFlags::unreadable | NodeFlags::ownedByOtherUser : NodeFlags::unreadable;
}

NodeId ScanContext::record(Visit& visit, bool isLast) {
    const NodeFlags failure = isLast ? failureFlags(visit) : NodeFlags::none;
    tally(visit);
    const FolderContents& contents = visit.contents;
    // Let go of after the locks, since it may be the last to hold that folder and those above it.
    std::shared_ptr<WalkFolder> previous;

    std::unique_lock guard(lock_);
    if (failure != NodeFlags::none) {
        if (visit.folder->depth == 0 && visit.listed == 0 && contents.entries.empty())
            rootFailure_ = visit.listing.error;
        tree_.addFlags(visit.folder->node, failure);
        ++counters_.unreadableFolders;
    }
    dropLinkedFolders(visit);
    if (!tree_.hasRoomFor(contents.entries.size(), contents.names.size())) waitForFilling();
    const FileTree::Claim claimed =
        visit.claimed ? tree_.claimMore(*visit.claimed, contents.entries.size(), contents.names.size())
                      : tree_.claim(visit.folder->node, contents.entries.size(), contents.names.size());
    visit.claimed = claimed;
    count(visit, claimed.first, isLast);
    if (isLast) previous = std::exchange(lastRead_, visit.folder);

    // Writing to fresh memory is the slow part, so the workers do it side by side.
    visit.filling->fetch_add(1, std::memory_order_relaxed);
    guard.unlock();
    tree_.fill(claimed, contents.entries, contents.names);
    visit.filling->fetch_sub(1, std::memory_order_release);
    return claimed.first;
}

void ScanContext::waitForFilling() const {
    for (const Filling& worker : filling_)
        while (worker.claims.load(std::memory_order_acquire) != 0)
            std::this_thread::yield();
}

void ScanContext::dropLinkedFolders(Visit& visit) {
    const FolderListing& listing = visit.listing;
    if (listing.device == 0) return;
    if (listing.device != visit.device) {
        const auto [allowsLinks, isNew] = folderHardLinks_.try_emplace(listing.device);
        if (isNew) allowsLinks->second = source_.allowsFolderHardLinks(pathOf(visit));
        visit.device = listing.device;
        visit.deviceLinksFolders = allowsLinks->second;
    }
    if (!visit.deviceLinksFolders) return;

    enteredFolders_.insert({listing.device, listing.fileID});
    std::erase_if(visit.toEnter, [&](std::size_t index) {
        PendingEntry& entry = visit.contents.entries[index];
        if (entry.fileID == 0 || enteredFolders_.insert(identityOf(entry)).second) return false;
        entry.flags |= NodeFlags::hardLinkDuplicate;
        return true;
    });
}

void ScanContext::count(Visit& visit, NodeId firstChild, bool isLast) {
    counters_.unreadableFolders += visit.refusedSubfolders;
    counters_.items += std::ssize(visit.contents.entries);
    if (isLast) ++counters_.folders;

    if (visit.folder->depth == 0) {
        NodeId next = firstChild;
        for (const PendingEntry& entry : visit.contents.entries) {
            const NodeId node = next++;
            if (hasAny(entry.flags, NodeFlags::directory) || isFurtherLink(entry, node)) continue;
            counters_.bytes = saturatedSum(counters_.bytes, entry.allocated);
            noteTopFile(node, entry.allocated);
        }
        visit.firstTopFolder = topFolders_.size();
        for (std::size_t index : visit.toEnter)
            topFolders_.emplace_back(static_cast<NodeId>(firstChild + index), 0);
        return;
    }
    std::int64_t bytes = visit.unlinkedBytes;
    for (std::size_t index : visit.linkedFiles) {
        const PendingEntry& entry = visit.contents.entries[index];
        if (!isFurtherLink(entry, static_cast<NodeId>(firstChild + index)))
            bytes = saturatedSum(bytes, entry.allocated);
    }
    counters_.bytes = saturatedSum(counters_.bytes, bytes);
    auto& topBytes = topFolders_[visit.folder->topFolder].second;
    topBytes = saturatedSum(topBytes, bytes);
}

void ScanContext::noteTopFile(NodeId node, std::int64_t bytes) {
    if (bytes <= 0) return;
    if (largestTopFiles_.size() < mostTopLevelEntries) {
        largestTopFiles_.emplace_back(node, bytes);
        return;
    }
    const auto smallest = std::ranges::min_element(largestTopFiles_, {}, &TopBytes::second);
    if (bytes > smallest->second) *smallest = {node, bytes};
}

void ScanContext::tally(Visit& visit) {
    visit.unlinkedBytes = 0;
    visit.linkedFiles.clear();
    const std::vector<PendingEntry>& entries = visit.contents.entries;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const PendingEntry& entry = entries[index];
        if (hasAny(entry.flags, NodeFlags::directory)) continue;
        if (entry.linkCount < 2 || entry.fileID == 0)
            visit.unlinkedBytes = saturatedSum(visit.unlinkedBytes, entry.allocated);
        else
            visit.linkedFiles.push_back(index);
    }
}

bool ScanContext::isFurtherLink(const PendingEntry& entry, NodeId node) {
    if (entry.linkCount < 2 || entry.fileID == 0) return false;
    const auto [first, isNew] = firstLinks_.try_emplace(identityOf(entry), node);
    if (!isNew) otherLinks_.emplace_back(first->second, node);
    return !isNew;
}

ScanProgress ScanContext::snapshot() const {
    const std::scoped_lock guard(lock_);
    waitForFilling();
    // The root's entries, so equal sizes by name rather than in the order they were listed in.
    const auto isLarger = [this](const TopBytes& a, const TopBytes& b) {
        return a.second != b.second ? a.second > b.second : tree_.nameBytes(a.first) < tree_.nameBytes(b.first);
    };
    std::vector<TopBytes> largest(std::min(mostTopLevelEntries, topFolders_.size()));
    std::ranges::partial_sort_copy(topFolders_, largest, isLarger);
    largest.insert(largest.end(), largestTopFiles_.begin(), largestTopFiles_.end());
    std::ranges::sort(largest, isLarger);

    ScanProgress progress = counters_;
    if (lastRead_) progress.currentPath = walk_.pathFromNames(*lastRead_);
    for (const auto& [node, bytes] : largest | std::views::take(mostTopLevelEntries))
        if (bytes > 0) progress.topLevel.push_back({node, tree_.name(node), bytes});
    return progress;
}

void ScanContext::joinPieces() {
    const FileTree::Renumbering renumbered = tree_.joinPieces();
    if (!renumbered.movesAny()) return;
    for (auto& [first, other] : otherLinks_) {
        first = renumbered(first);
        other = renumbered(other);
    }
    for (auto& [node, bytes] : topFolders_)
        node = renumbered(node);
    for (auto& [node, bytes] : largestTopFiles_)
        node = renumbered(node);
}

void ScanContext::attributeHardLinks() {
    firstLinks_ = {};
    std::ranges::sort(otherLinks_);
    std::vector<NodeId> group;
    for (auto link = otherLinks_.begin(); link != otherLinks_.end();) {
        group.assign(1, link->first);
        for (; link != otherLinks_.end() && link->first == group.front(); ++link)
            group.push_back(link->second);
        tree_.countOnce(group);
    }
}
