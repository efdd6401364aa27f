#include "core/cleanup/TrashedItem.h"

#include "platform/base/Path.h"
#include "platform/system/NoFollow.h"
#include "platform/system/Trash.h"
#include "platform/system/TrashFolder.h"
#include "platform/system/Volumes.h"
#include "platform/system/Wording.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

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
std::optional<bool> isSameVolume(const FileDescriptor& there, const CleanupRecord& record) {
    return record.trashedVolume ? Volumes::isIdentifiedBy(there, *record.trashedVolume) : std::nullopt;
}

/// Where its volume has no identity, the record is tied to the disk by where it was mounted and what it is: whether
/// what holds this now is a whole mount at the record's mount folder, of the file system recorded. Nothing for a
/// record that names the volume's identity, or no file system, as one from before the type was kept.
std::optional<bool> isInItsPlace(const FileDescriptor& there, const CleanupRecord& record) {
    if (record.trashedVolume || !record.trashedFileSystem || !record.trashedPath) return std::nullopt;
    const auto mount = Trash::mountOf(Path::parent(*record.trashedPath), Files::currentUser());
    if (!mount) return std::nullopt;
    const auto place = Volumes::placeOf(there);
    if (!place) return std::nullopt;
    return place->isWhole && place->mountPoint == *mount && place->fileSystem == *record.trashedFileSystem;
}

constexpr std::uint32_t othersMayWrite = 0022;
constexpr std::uint32_t stickyBit = 01000;

bool isOwn(const std::expected<FileStatus, Errno>& folder, bool keepsPermissions) {
    return folder && folder->owner == Files::currentUser() &&
           (!keepsPermissions || !(folder->permissions & othersMayWrite));
}

/// Whether another user could have renamed the Trash folder away: the folder that holds it lets them.
bool mayBeMovedByOthers(const std::string& trashFolder) {
    const std::string holder(Path::parent(Path::parent(trashFolder)));
    const auto status = Files::status(holder);
    if (!status) return false;
    if (status->owner != Files::currentUser() && status->owner != 0) return true;
    return (status->permissions & othersMayWrite) && !(status->permissions & stickyBit);
}

auto refuseUnopened(const NoFollow::Error& error, const std::optional<std::string>& volume, const CleanupRecord& record,
                    const std::string& trashFolder) {
    const auto* number = std::get_if<Errno>(&error);
    if (!number) return refuse(folderIsLink);
    if (number->code != ENOENT) return refuse(unreachable, *number);
    if (!volume) return refuse(gone);
    if (!record.trashedVolume && record.trashedFileSystem) {
        // Such a disk can't be followed to another mount folder.
        const auto there = NoFollow::openFolder(*volume);
        if (!there || isInItsPlace(*there, record) == false) return refuse(awayFromItsPlace);
    }
    if (!Files::exists(*volume)) return refuse(diskMissing);
    const auto same = record.trashedVolume ? Volumes::isIdentifiedBy(*volume, *record.trashedVolume) : std::nullopt;
    if (same == false) return refuse(diskMissing);
    const bool isTrashMissing = !Files::exists(std::string(Path::parent(trashFolder)));
    if (isTrashMissing && mayBeMovedByOthers(trashFolder)) return refuse(notOwnTrash);
    return refuse(same ? gone : unconfirmedDisk);
}

/// At the grain the file system keeps: a time it was told may have been finer than what it wrote.
bool isSameTime(std::optional<std::int64_t> found, std::int64_t recorded, const Volumes::Kind& fileSystem) {
    if (!found) return false;
    const std::int64_t grain = std::max<std::int64_t>(fileSystem.timeGrain, 1);
    const auto grained = [&](std::int64_t time) { return (time / grain - (time % grain < 0)) * grain; };
    const std::int64_t a = grained(*found), b = grained(recorded);
    return a == b || (fileSystem.storesLocalTimes && differsByTimeZone(a, b));
}

/// Whether the record holds anything that tells the item from a successor that got its name, size and inode number.
bool canTell(const CleanupRecord& record, const FileStatus& found, const Volumes::Kind& fileSystem) {
    const bool hasCreation = record.trashedCreated && found.createdNanoseconds;
    if (fileSystem.renumbersItems) return hasCreation || record.trashedModified;
    return hasCreation || record.trashedChanged;
}

/// The `Path` that the desktop's note on the item has when Sorrelwick wrote it: on a mount, relative to the mount.
bool isOrigin(std::string_view notePath, const std::string& path, const std::optional<std::string>& mount) {
    if (!mount) return notePath == path;
    const std::string root = *mount == "/" ? "/" : *mount + '/';
    return path.starts_with(root) && notePath == std::string_view(path).substr(root.size());
}

/// The note says where the item came from, and a newer record knows the exact date that Sorrelwick wrote there.
/// Another program that trashed something of the same name, after ours was emptied, wrote its own.
bool isOurs(const Trash::Note& note, const CleanupRecord& record) {
    const auto mount =
        record.trashedPath ? Trash::mountOf(Path::parent(*record.trashedPath), Files::currentUser()) : std::nullopt;
    const bool isFromThere =
        isOrigin(note.path, record.destination(), mount) || isOrigin(note.path, record.originalPath, mount);
    return isFromThere && (!record.trashedDeletionDate || note.deletionDate == *record.trashedDeletionDate);
}

std::string movedUnder(const std::string& path, const std::string& mount, const std::string& mountNow) {
    return path.starts_with(mount + '/') ? mountNow + path.substr(mount.size()) : path;
}

} // namespace

bool isOurNote(std::string_view bytes, const CleanupRecord& record) {
    const auto note = Trash::parseNote(bytes);
    return note && isOurs(*note, record);
}

bool isOwnTrashFolder(const FileDescriptor& trashFolder) {
    // Where the file system keeps no permissions of its own, every folder shows those of the whole disk.
    const bool keepsPermissions = Volumes::kindOf(trashFolder).type.empty();
    return isOwn(Files::status(trashFolder), keepsPermissions) &&
           isOwn(Files::status(trashFolder, ".."), keepsPermissions);
}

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

ItemIdentity identity(const FileStatus& found, const CleanupRecord& record, const Volumes::Kind& fileSystem) {
    // Records from before the modification time was kept are judged as they always were.
    if (fileSystem.renumbersItems && record.trashedModified) {
        if (!isSameTime(found.modifiedNanoseconds, *record.trashedModified, fileSystem)) return ItemIdentity::different;
    } else if (record.trashedInode != found.inode) {
        return ItemIdentity::different;
    }
    const bool hasCreation = record.trashedCreated && found.createdNanoseconds;
    if (hasCreation && !isSameTime(found.createdNanoseconds, *record.trashedCreated, fileSystem)) {
        return ItemIdentity::different;
    }
    // Inode numbers are reused at once; without a creation time, only the change time since our last move tells the
    // item from a successor. Where items are numbered afresh, the change time isn't kept either.
    if (!hasCreation && !fileSystem.renumbersItems && record.trashedChanged &&
        found.changedNanoseconds != *record.trashedChanged) {
        return ItemIdentity::different;
    }
    if (record.trashedFileSize && !(found.isRegular() && found.size == record.trashedFileSize)) {
        return ItemIdentity::changed;
    }
    return ItemIdentity::same;
}

bool isRecordedItem(const FileStatus& found, const CleanupRecord& record, const FileDescriptor& folder) {
    const auto sameVolume = isSameVolume(folder, record);
    if (sameVolume == false) return false;
    const Volumes::Kind fileSystem = Volumes::kindOf(folder);
    if (!sameVolume) {
        // A disk without an identity that numbers its items afresh is known by its place, and its item by its times.
        const auto inPlace = isInItsPlace(folder, record);
        if (inPlace == false) return false;
        const bool isTied = inPlace && fileSystem.renumbersItems;
        if (!isTied && record.trashedDevice != static_cast<std::int64_t>(found.device)) return false;
    }
    if (record.trashedCreated && found.createdNanoseconds &&
        !isSameTime(found.createdNanoseconds, *record.trashedCreated, fileSystem)) {
        return false;
    }
    if (!fileSystem.renumbersItems || !record.trashedModified) return record.trashedInode == found.inode;
    if (!isSameTime(found.modifiedNanoseconds, *record.trashedModified, fileSystem)) return false;
    return !record.trashedFileSize || (found.isRegular() && found.size == *record.trashedFileSize);
}

ItemIdentity identityIn(const std::string& trashFolder, const FileStatus& found, const CleanupRecord& record) {
    // The file system is asked only when the answer can depend on it.
    const ItemIdentity usual = identity(found, record, {});
    if (usual != ItemIdentity::different) return usual;
    const auto folder = NoFollow::openFolder(trashFolder);
    const Volumes::Kind fileSystem = folder ? Volumes::kindOf(*folder) : Volumes::Kind();
    return fileSystem == Volumes::Kind() ? usual : identity(found, record, fileSystem);
}

CleanupRecord locatedNow(const CleanupRecord& record, const std::string& home) {
    if (!record.trashedPath || !record.trashedVolume) return record;
    const auto mount = otherVolumeOf(Path::parent(*record.trashedPath), home);
    if (!mount || *mount == "/") return record;
    // Where something else is mounted now, such as another stick of the same name, it may have come back elsewhere.
    if (Volumes::isIdentifiedBy(*mount, *record.trashedVolume) == true) return record;
    const auto mountNow = Volumes::mountedWithIdentity(*record.trashedVolume);
    if (!mountNow || *mountNow == *mount) return record;
    // A disk that can be unplugged never comes back as the system's volume or the home's: a record that says so names
    // the wrong volume, and following it would part the record from its item.
    if (*mountNow == "/" || *mountNow == Volumes::mountPoint(home)) return record;

    CleanupRecord located = record;
    located.trashedPath = movedUnder(*record.trashedPath, *mount, *mountNow);
    located.originalPath = movedUnder(record.originalPath, *mount, *mountNow);
    if (record.resolvedOriginalPath)
        located.resolvedOriginalPath = movedUnder(*record.resolvedOriginalPath, *mount, *mountNow);
    const auto isPlain = [](const std::optional<std::string>& path) {
        return !path || Path::standardized(*path) == *path;
    };
    if (!isPlain(located.trashedPath) || !isPlain(located.originalPath) || !isPlain(located.resolvedOriginalPath))
        return record;
    return located;
}

std::expected<TrashedItem, TrashedItemProblem> openTrashed(const CleanupRecord& record, const std::string& home,
                                                           Purpose purpose) {
    if (!record.trashedPath || !isInsideTrash(*record.trashedPath, home)) return refuse(outside);
    const std::string folderPath(Path::parent(*record.trashedPath));
    const std::string name(Path::lastComponent(*record.trashedPath));
    const auto volume = otherVolumeOf(folderPath, home);

    auto folder = NoFollow::openFolder(folderPath);
    if (!folder) return refuseUnopened(folder.error(), volume, record, folderPath);
    if (!isOwnTrashFolder(*folder)) return refuse(notOwnTrash);

    bool isDiskUnproved = false;
    bool isDiskInItsPlace = false;
    if (volume) {
        const auto same = isSameVolume(*folder, record);
        if (same == false) return refuse(diskMissing);
        isDiskUnproved = !same;
        if (isDiskUnproved) {
            const auto inPlace = isInItsPlace(*folder, record);
            if (inPlace == false) return refuse(awayFromItsPlace);
            isDiskInItsPlace = inPlace.has_value();
        }
    }

    auto pin = Files::pin(*folder, name);
    if (!pin && pin.error() == ENOENT) return refuse(isDiskUnproved ? unconfirmedDisk : gone);
    if (!pin) return refuse(unreachable, pin.error());
    const auto found = Files::status(*pin);
    if (!found) return refuse(unreachable, found.error());

    const Volumes::Kind fileSystem = Volumes::kindOf(*folder);
    const ItemIdentity match = identity(*found, record, fileSystem);
    if (match == ItemIdentity::different) return refuse(replaced);
    if (const auto note = Trash::noteOn(*folder, name); !note || !isOurs(*note, record)) return refuse(replaced);
    if (match == ItemIdentity::changed) return refuse(changed);
    if (!canTell(record, *found, fileSystem)) return refuse(isDiskUnproved ? unconfirmedDisk : unproved);

    // Without the volume's identity, a disk in its place holds the proof in the item: the note that Sorrelwick wrote,
    // with its date, and the size and times it had, which a disk that numbers its items afresh keeps across mounts
    // and elsewhere the inode number and its times. Else only the device number says that the disk is the one.
    const bool isSameDevice = record.trashedDevice == static_cast<std::int64_t>(found->device);
    const bool isProvedByItem =
        isDiskInItsPlace && record.trashedDeletionDate && (fileSystem.renumbersItems || isSameDevice);
    if (isDiskUnproved && !isProvedByItem &&
        (purpose == Purpose::deleting || fileSystem.renumbersItems || !isSameDevice)) {
        return refuse(unconfirmedDisk);
    }
    return TrashedItem{std::move(*folder), name, found->identity(), isDiskUnproved, std::move(*pin)};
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
    case awayFromItsPlace:
        return "The disk it's on isn't connected where it was. It has no identity of its own, so Sorrelwick can only "
               "find it at the folder it was mounted at.";
    case unconfirmedDisk:
        return "Sorrelwick can't tell whether the disk connected there now is the one it was on, " + otherwise + ".";
    case unproved:
        return "Sorrelwick can't tell whether the item in the Trash is the one it put there, " + otherwise + ".";
    case notOwnTrash: return "It's no longer in the Trash.";
    }
    return explain(problem.error);
}

} // namespace Cleaner
