#include "core/scan/BulkReader.h"

#include "core/scan/FolderOpener.h"
#include "platform/base/Path.h"
#include "platform/system/FolderEntries.h"
#include "platform/system/Volumes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace BulkReader {
namespace {

constexpr std::size_t bufferSize = 64 * 1024;
/// The fewest bytes that a folder's size grows by for each entry, on the file systems that count its records.
constexpr std::int64_t leastBytesPerEntry = 16;
constexpr std::int64_t mostEntriesForeseen = 4'000'000;

NodeFlags flagsOf(const FolderEntry& entry, std::uint64_t folderDevice) {
    const FileStatus& status = entry.status;
    NodeFlags flags = NodeFlags::none;
    if (status.isFolder()) flags |= NodeFlags::directory;
    if (status.isLink()) flags |= NodeFlags::symlink;
    if (status.isCompressed) flags |= NodeFlags::compressed;
    if (entry.name.starts_with('.')) flags |= NodeFlags::hidden;
    if (!entry.isExamined) return flags | NodeFlags::unreadable;

    // Only a folder's device tells of another disk: a layered file system gives its files those of their layers.
    if (status.isMountRoot || (status.isFolder() && status.device != folderDevice)) flags |= NodeFlags::mountPoint;
    return flags;
}

/// Whole seconds, rounded down as the file system counts them, so that a moment before 1970 keeps its second.
std::int64_t secondsOf(const FileStatus& status) {
    return static_cast<std::int64_t>(std::floor(status.modified));
}

void append(const FolderEntry& entry, std::uint64_t folderDevice, FolderContents& contents) {
    const FileStatus& status = entry.status;
    const NodeFlags flags = flagsOf(entry, folderDevice);
    const bool holdsBytes = !hasAny(flags, NodeFlags::directory | NodeFlags::mountPoint);
    contents.entries.push_back({
        .nameStart = contents.names.size(),
        .nameLength = entry.name.size(),
        .flags = flags,
        .allocated = holdsBytes ? std::max<std::int64_t>(status.allocated, 0) : 0,
        .logical = holdsBytes ? std::max<std::int64_t>(status.size, 0) : 0,
        .modified = entry.isExamined ? std::optional(secondsOf(status)) : std::nullopt,
        .fileID = status.inode,
        .linkCount = holdsBytes ? status.linkCount : 1,
        .device = status.device,
    });
    contents.names += entry.name;
}

std::expected<FileStatus, Errno> statusInParent(const FileDescriptor& parent, const std::string& path) {
    return Files::status(parent, std::string(Path::lastComponent(path)));
}

/// Whether the folder above the path exists and lacks its last name.
bool isGone(const std::string& path) {
    const auto parent = FolderOpener::openOnce(std::string(Path::parent(path)));
    if (!parent) return false;
    const auto item = statusInParent(*parent, path);
    return !item && item.error().code == ENOENT;
}

void noteOwners(const std::string& path, FolderListing& listing) {
    const auto parent = FolderOpener::openOnce(std::string(Path::parent(path)));
    if (!parent) return;
    const auto above = Files::status(*parent);
    const auto item = statusInParent(*parent, path);
    if (!above || !item) return;
    listing.ownedByOtherUser = item->owner != Files::currentUser();
    listing.inOwnFolder = above->owner == Files::currentUser();
}

} // namespace

FolderListing read(FolderToRead& folder, FolderContents& contents) {
    const auto opened = folder.open();
    if (!opened) return opened.error();
    const FileDescriptor& descriptor = *opened;
    FolderListing identity;
    if (const auto listedAs = folder.listedAs()) {
        identity = {.device = listedAs->device, .fileID = listedAs->fileID};
    } else {
        const auto status = Files::status(descriptor);
        if (!status) return {.error = status.error().code};
        identity = {.device = status->device, .fileID = status->inode};
        // Room set aside at once for a crowded folder spares copying what was read so far each time it runs out; room
        // that is never used costs nothing.
        const auto foreseen =
            std::min(static_cast<std::size_t>(std::min(status->size / leastBytesPerEntry, mostEntriesForeseen)),
                     contents.pieceSize);
        if (foreseen > contents.entries.capacity()) contents.entries.reserve(contents.entries.size() + foreseen);
    }
    contents.buffer.resize(bufferSize);
    const auto listed = Files::forEachEntry(descriptor, contents.buffer, [&](const FolderEntry& entry) {
        append(entry, identity.device, contents);
        contents.handOverIfFull(identity);
    });
    return {.error = listed ? 0 : listed.error().code, .device = identity.device, .fileID = identity.fileID};
}

} // namespace BulkReader

FolderToRead::Opened FolderAtPath::open() {
    auto opened = FolderOpener::openOnce(path_);
    if (!opened) {
        FolderListing listing{.error = opened.error().code};
        if (listing.error == EACCES) BulkReader::noteOwners(path_, listing);
        if (listing.error == ENOENT) listing.gone = BulkReader::isGone(path_);
        return std::unexpected(listing);
    }
    folder_ = std::move(*opened);
    return std::cref(folder_);
}

FolderSource FolderSource::disk() {
    return {BulkReader::read, Volumes::allowsFolderHardLinks};
}
