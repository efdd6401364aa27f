#include "core/cleanup/TrashedItem.h"

#include "platform/base/Path.h"
#include "platform/system/NoFollow.h"
#include "platform/system/Trash.h"
#include "platform/system/TrashFolder.h"
#include "platform/system/Volumes.h"
#include "platform/system/Wording.h"

#include <chrono>

namespace Cleaner {
namespace {

using enum TrashedItemProblem::Kind;

auto refuse(TrashedItemProblem::Kind kind, Errno error = {}) {
    return std::unexpected(TrashedItemProblem{kind, error});
}

bool differsByTimeZone(std::int64_t a, std::int64_t b) {
    using namespace std::chrono_literals;
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) return false;
    const std::chrono::nanoseconds shift(difference);
    return shift >= -14h && shift <= 14h && shift % 15min == 0ns;
}

/// Whether the volume that is there now is the recorded one; nothing when either has no identity.
std::optional<bool> isSameVolume(const std::optional<std::string>& volumeID, const CleanupRecord& record) {
    if (!volumeID || !record.trashedVolume) return std::nullopt;
    return volumeID == record.trashedVolume;
}

auto refuseUnopened(const NoFollow::Error& error, const std::optional<std::string>& volume,
                    const CleanupRecord& record) {
    const auto* number = std::get_if<Errno>(&error);
    if (!number) return refuse(folderIsLink);
    if (number->code != ENOENT) return refuse(unreachable, *number);
    if (!volume) return refuse(gone);
    if (!Files::exists(*volume)) return refuse(diskMissing);
    const auto same = isSameVolume(Volumes::identity(*volume), record);
    if (!same) return refuse(unconfirmedDisk);
    return refuse(*same ? gone : diskMissing);
}

} // namespace

bool isTrashFolder(std::string_view path, std::string_view home, std::uint32_t user) {
    return NoFollow::plainComponents(path) &&
           (path == TrashFolder::ofHome(std::string(home)) || Trash::mountOf(path, user));
}

bool isInsideTrash(std::string_view path, std::string_view home) {
    return NoFollow::plainComponents(path) && isTrashFolder(Path::parent(path), home, Files::currentUser());
}

std::optional<std::string> otherVolumeOf(std::string_view trashFolder, std::string_view home) {
    if (trashFolder == TrashFolder::ofHome(std::string(home))) return std::nullopt;
    return Trash::mountOf(trashFolder, Files::currentUser());
}

ItemIdentity identity(const FileStatus& found, const CleanupRecord& record, bool localTimes) {
    if (record.trashedInode != found.inode) return ItemIdentity::different;
    if (record.trashedCreated && record.trashedCreated != found.createdNanoseconds) {
        const bool isShifted = localTimes && found.createdNanoseconds &&
                               differsByTimeZone(*found.createdNanoseconds, *record.trashedCreated);
        if (!isShifted) return ItemIdentity::different;
    }
    if (record.trashedFileSize && !(found.isRegular() && found.size == record.trashedFileSize)) {
        return ItemIdentity::changed;
    }
    return ItemIdentity::same;
}

ItemIdentity identityIn(const std::string& trashFolder, const FileStatus& found, const CleanupRecord& record) {
    // The mount table is read only when the answer can depend on it.
    const ItemIdentity exact = identity(found, record, false);
    if (exact != ItemIdentity::different) return exact;
    const auto mount = Volumes::holding(trashFolder);
    return identity(found, record, mount && mount->fileSystem == "msdos");
}

std::expected<TrashedItem, TrashedItemProblem> openTrashed(const CleanupRecord& record, const std::string& home,
                                                           Purpose purpose) {
    if (!record.trashedPath || !isInsideTrash(*record.trashedPath, home)) return refuse(outside);
    const std::string folderPath(Path::parent(*record.trashedPath));
    const std::string name(Path::lastComponent(*record.trashedPath));
    const auto volume = otherVolumeOf(folderPath, home);

    auto folder = NoFollow::openFolder(folderPath);
    if (!folder) return refuseUnopened(folder.error(), volume, record);

    // Inode numbers are reused at once: without a creation time, nothing tells the item from a successor.
    bool unconfirmed = !record.trashedCreated;
    if (volume) {
        const auto same = isSameVolume(Volumes::identity(*folder), record);
        if (same == false) return refuse(diskMissing);
        if (!same) unconfirmed = true;
    }

    const auto found = Files::status(*folder, name);
    if (!found && found.error() != ENOENT) return refuse(unreachable, found.error());
    if (!found) return refuse(volume && unconfirmed ? unconfirmedDisk : gone);

    const ItemIdentity match = identityIn(folderPath, *found, record);
    if (match != ItemIdentity::same) return refuse(match == ItemIdentity::changed ? changed : replaced);
    const bool isSameDevice = record.trashedDevice == static_cast<std::int64_t>(found->device);
    if (unconfirmed && (purpose == Purpose::deleting || !isSameDevice)) return refuse(unconfirmedDisk);
    return TrashedItem{std::move(*folder), name, found->identity(), unconfirmed};
}

std::string describe(const TrashedItemProblem& problem, std::string_view goneText, const std::string& otherwise) {
    switch (problem.kind) {
    case unreachable: break;
    case gone: return std::string(goneText);
    case replaced: return "The item in the Trash isn't the one Sorrelwick put there, " + otherwise + ".";
    case changed:
        return "It has changed since it was moved to the Trash (something may still be writing to it), " + otherwise +
               ".";
    case outside:
        return "It isn't in a Trash folder Sorrelwick takes things out of, " + otherwise +
               Wording::local(". Use Finder instead.");
    case folderIsLink: return "The Trash folder it's in has been replaced by a link, " + otherwise + ".";
    case diskMissing: return "The disk it's on isn't connected.";
    case unconfirmedDisk:
        return "Sorrelwick can't tell whether the disk connected there now is the one it was on, " + otherwise + ".";
    }
    return explain(problem.error);
}

} // namespace Cleaner
