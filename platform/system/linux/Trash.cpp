// The Trash of freedesktop.org: an item lies in "files", and "info/NAME.trashinfo" says where it came from.

#include "platform/system/Trash.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/NoFollow.h"
#include "platform/system/TrashFolder.h"
#include "platform/system/Volumes.h"
#include "platform/system/linux/FileCalls.h"

#include <climits>
#include <fcntl.h>
#include <fmt/format.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using FileCalls::failure;

namespace Trash {
namespace {

constexpr std::string_view infoSuffix = ".trashinfo";
constexpr std::size_t longestName = NAME_MAX - infoSuffix.size();
constexpr std::size_t longestExtension = 16;
constexpr int nameAttempts = 32;
constexpr Seconds freshNoteAge = 60;

/// One Trash, open.
struct Can {
    std::string path; ///< Of `files`.
    FileDescriptor files;
    FileDescriptor info;
};

std::string infoName(const std::string& name) {
    return name + std::string(infoSuffix);
}

std::expected<FileDescriptor, Errno> openOrMake(const FileDescriptor& parent, const std::string& name) {
    auto folder = Files::openFolderWithoutLinks(parent, name);
    if (folder || folder.error() != ENOENT) return folder;
    if (FileCalls::makeFolder(parent.get(), name, 0700) != 0 && errno != EEXIST) return failure();
    return Files::openFolderWithoutLinks(parent, name);
}

std::expected<FileDescriptor, Errno> openFolder(const std::string& path) {
    auto folder = NoFollow::openFolder(path);
    if (folder) return std::move(*folder);
    const auto* number = std::get_if<Errno>(&folder.error());
    return std::unexpected(number ? *number : Errno{ENOTDIR});
}

/// Nothing is ever taken out of a Trash that is reached through a link, so nothing is put into one either.
std::expected<Can, Errno> openCan(const FileDescriptor& trash, const std::string& trashFolder) {
    auto files = openOrMake(trash, "files");
    if (!files) return std::unexpected(files.error());
    auto info = openOrMake(trash, "info");
    if (!info) return std::unexpected(info.error());
    return Can{trashFolder, std::move(*files), std::move(*info)};
}

std::expected<Can, Errno> openHomeCan(const std::string& trashFolder) {
    const std::string path(Path::parent(trashFolder));
    auto trash = openFolder(path);
    if (!trash && trash.error() == ENOENT) {
        if (const auto made = Files::makeFolders(path); !made) return std::unexpected(made.error());
        trash = openFolder(path);
    }
    if (!trash) return std::unexpected(trash.error());
    return openCan(*trash, trashFolder);
}

/// Other users can write to a mount, so a folder there is trusted only when it is this user's own, and the folder
/// that all users share only when it is the system's and sticky: anybody else who owns it could take the user's
/// folder out of it.
std::expected<Can, Errno> openMountCan(const std::string& trashFolder, const std::string& mount) {
    const std::string path(Path::parent(trashFolder));
    const std::string holderPath(Path::parent(path));
    const auto holder = openFolder(holderPath);
    if (!holder) return std::unexpected(holder.error());
    if (holderPath != mount) {
        const auto shared = Files::status(*holder);
        if (!shared || shared->owner != 0 || !(shared->permissions & S_ISVTX)) return failure(EACCES);
    }

    const auto trash = openOrMake(*holder, std::string(Path::lastComponent(path)));
    if (!trash) return std::unexpected(trash.error());
    const auto status = Files::status(*trash);
    if (!status || status->owner != Files::currentUser()) return failure(EACCES);
    return openCan(*trash, trashFolder);
}

std::expected<Can, Errno> openCanOnMount(const std::string& mount) {
    std::expected<Can, Errno> can = failure(ENOENT);
    for (const std::string& candidate : TrashFolder::candidatesOnMount(mount)) {
        can = openMountCan(candidate, mount);
        if (can) break;
    }
    return can;
}

std::string infoText(std::string_view origin, std::string_view deletionDate) {
    return "[Trash Info]\nPath=" + Strings::percentEncoded(origin) + "\nDeletionDate=" + std::string(deletionDate) +
           '\n';
}

constexpr std::size_t largestNote = 64 * 1024;

std::expected<FileDescriptor, Errno> openInfoFolder(const FileDescriptor& trashFolder) {
    return Files::openFolderWithoutLinks(trashFolder, "../info");
}

/// "photo 3FA81C07.jpg". Counting up instead would take one try for each namesake that is already there.
std::string variantOf(std::string_view name) {
    thread_local std::mt19937 random(std::random_device{}());
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot > 0 && name.size() - dot <= longestExtension;
    const std::string tail = fmt::format(" {:08X}{}", random(), hasExtension ? name.substr(dot) : "");
    // Never cut inside a character: the name has to survive being stored as text.
    const std::string_view stem = hasExtension ? name.substr(0, dot) : name;
    return std::string(Strings::truncatedUtf8(stem, longestName - tail.size())) + tail;
}

bool isVacant(const FileDescriptor& folder, const std::string& name) {
    const auto item = Files::status(folder, name);
    return !item && item.error() == ENOENT;
}

/// Creates an info file exclusively and puts it on the disk, name and all.
std::expected<void, Errno> writeNoteIn(const FileDescriptor& info, const std::string& note, std::string_view bytes) {
    const auto file = FileCalls::open(info.get(), note, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (!file) return std::unexpected(file.error());
    auto result = Files::writeAll(*file, bytes);
    if (result) result = FileCalls::sync(file->get());
    if (!result) {
        FileCalls::unlink(info.get(), note);
        return result;
    }
    return {};
}

/// Whatever was put in place of the pinned item between its check and its move goes back where it was, without its
/// info file. Where its old name has been taken meanwhile, it stays with the info file, which says truly where it
/// came from.
void sendBack(const Can& can, const std::string& trashedName, const FileDescriptor& folder, const std::string& name) {
    if (NoFollow::moveWithoutReplacing(can.files, trashedName, folder, name)) {
        FileCalls::unlink(can.info.get(), infoName(trashedName));
        FileCalls::syncFolder(folder.get());
    }
    FileCalls::syncFolder(can.files.get());
    FileCalls::syncFolder(can.info.get());
}

/// The info file comes first and claims the name, and is on the disk before the item moves, so an item is never in
/// the Trash without one. A power cut loses at most the info file of the item in flight, never the item's.
std::expected<void, NoFollow::Error> moveAs(const std::string& trashedName, const Can& can,
                                            const FileDescriptor& folder, const std::string& name,
                                            const FileIdentity& item, std::string_view info) {
    const std::string note = infoName(trashedName);
    if (auto written = writeNoteIn(can.info, note, info); !written) return std::unexpected(written.error());
    const auto moved = NoFollow::moveWithoutReplacing(folder, name, can.files, trashedName, NoFollow::KeptTime::source);
    if (!moved) {
        FileCalls::unlink(can.info.get(), note);
        FileCalls::syncFolder(can.info.get());
        return std::unexpected(moved.error());
    }
    if (const auto arrived = Files::status(can.files, trashedName); !arrived || arrived->identity() != item) {
        sendBack(can, trashedName, folder, name);
        return std::unexpected(NoFollow::Replaced{});
    }
    FileCalls::syncFolder(can.files.get());
    FileCalls::syncFolder(can.info.get());
    return {};
}

std::expected<Landing, NoFollow::Error> moveIntoCan(const Can& can, const FileDescriptor& folder,
                                                    const std::string& name, const FileIdentity& item,
                                                    std::string_view origin, const Announcement& announce) {
    const std::string deletionDate = Dates::localText(Dates::now(), "%Y-%m-%dT%H:%M:%S");
    const std::string info = infoText(origin, deletionDate);
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const std::string trashedName = attempt == 0 && name.size() <= longestName ? name : variantOf(name);
        // A name that is plainly taken isn't worth announcing; the exclusive creation still decides.
        if (!isVacant(can.info, infoName(trashedName))) continue;
        std::string landed = can.path + '/' + trashedName;
        if (announce && !announce(landed, deletionDate)) return failure(ECANCELED);
        const auto moved = moveAs(trashedName, can, folder, name, item, info);
        if (moved) return Landing{std::move(landed), deletionDate};
        if (!NoFollow::isErrno(moved.error(), EEXIST)) return std::unexpected(moved.error());
    }
    return failure(EEXIST);
}

std::expected<Landing, NoFollow::Error> moveIntoHomeCan(const std::string& trashFolder, const FileDescriptor& folder,
                                                        const std::string& path, const FileIdentity& item,
                                                        const Announcement& announce) {
    const auto can = openHomeCan(trashFolder);
    if (!can) return std::unexpected(can.error());
    return moveIntoCan(*can, folder, std::string(Path::lastComponent(path)), item, path, announce);
}

std::optional<std::string> mountHolding(std::string path) {
    while (path.size() > 1 && !Files::exists(path))
        path = std::string(Path::parent(path));
    return Volumes::mountPoint(path);
}

} // namespace

std::expected<Landing, NoFollow::Error> moveInto(const FileDescriptor& folder, const std::string& path,
                                                 const FileDescriptor& item, const std::string& home,
                                                 const Announcement& announce) {
    const std::string folderPath(Path::parent(path));
    const auto pinned = Files::status(item);
    if (!pinned) return std::unexpected(pinned.error());

    // Nearly everything lies on the home's mount, and the rename itself is the quickest way to find out.
    const std::string homeTrash = TrashFolder::ofHome(home);
    const auto moved = moveIntoHomeCan(homeTrash, folder, path, pinned->identity(), announce);
    if (moved || std::holds_alternative<NoFollow::Replaced>(moved.error())) return moved;
    const auto mount = Volumes::mountPoint(folderPath);
    if (!mount || mount == mountHolding(homeTrash)) return moved;

    const auto can = openCanOnMount(*mount);
    if (!can) return std::unexpected(can.error());
    // Relative to the mount, so that it still holds when the disk is connected under another name.
    const std::string origin = path.substr(*mount == "/" ? 1 : mount->size() + 1);
    return moveIntoCan(*can, folder, std::string(Path::lastComponent(path)), pinned->identity(), origin, announce);
}

std::expected<std::string, Errno> readNote(const FileDescriptor& trashFolder, const std::string& name) {
    const auto info = openInfoFolder(trashFolder);
    if (!info) return std::unexpected(info.error());
    const auto file = FileCalls::open(info->get(), infoName(name), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!file) return std::unexpected(file.error());
    const auto status = Files::status(*file);
    if (!status) return std::unexpected(status.error());
    if (!status->isRegular()) return failure(EINVAL);
    if (status->size > static_cast<std::int64_t>(largestNote)) return failure(EFBIG);
    return Files::readUpTo(*file, largestNote);
}

std::optional<Note> parseNote(std::string_view bytes) {
    std::optional<std::string> path;
    std::optional<std::string> deletionDate;
    bool inGroup = false;
    for (std::string_view line : Strings::split(bytes, '\n')) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with('[')) {
            inGroup = line == "[Trash Info]";
        } else if (inGroup && line.starts_with("Path=") && !path) {
            path = Strings::percentDecoded(line.substr(5));
            if (!path) return std::nullopt;
        } else if (inGroup && line.starts_with("DeletionDate=") && !deletionDate) {
            deletionDate = std::string(line.substr(13));
        }
    }
    if (!path) return std::nullopt;
    return Note{std::move(*path), deletionDate.value_or("")};
}

std::expected<void, Errno> writeNote(const FileDescriptor& trashFolder, const std::string& name,
                                     std::string_view bytes) {
    const auto info = openInfoFolder(trashFolder);
    if (!info) return std::unexpected(info.error());
    auto written = writeNoteIn(*info, infoName(name), bytes);
    if (written) FileCalls::syncFolder(info->get());
    return written;
}

std::expected<void, Errno> linkNote(const FileDescriptor& trashFolder, const std::string& name,
                                    const std::string& newName) {
    const auto info = openInfoFolder(trashFolder);
    if (!info) return std::unexpected(info.error());
    const std::string newNote = infoName(newName);
    if (FileCalls::link(info->get(), infoName(name), info->get(), newNote) != 0) return failure();
    FileCalls::syncFolder(info->get());
    return {};
}

void sync(const FileDescriptor& trashFolder) {
    FileCalls::syncFolder(trashFolder.get());
    if (const auto info = openInfoFolder(trashFolder)) FileCalls::syncFolder(info->get());
}

bool mayMoveOut(const std::string& path, const FileStatus& item) {
    const auto mayWrite = [](const std::string& at) {
        return ::faccessat(AT_FDCWD, at.c_str(), W_OK, AT_EACCESS) == 0;
    };
    // Moving a folder rewrites its own ".." entry.
    return mayWrite(std::string(Path::parent(path))) && (!item.isFolder() || mayWrite(path));
}

void forget(const FileDescriptor& trashFolder, const std::string& name) {
    forget(trashFolder, std::vector{name}, std::nullopt);
}

void forget(const FileDescriptor& trashFolder, const std::vector<std::string>& names,
            std::optional<std::string_view> bytes) {
    const auto info = openInfoFolder(trashFolder);
    if (!info) return;
    bool hasForgotten = false;
    for (const std::string& name : names) {
        if (!isVacant(trashFolder, name)) continue;
        if (bytes && readNote(trashFolder, name) != *bytes) continue;
        hasForgotten |= FileCalls::unlink(info->get(), infoName(name)) == 0;
    }
    if (hasForgotten) FileCalls::syncFolder(info->get());
}

void forgetVanished(const FileDescriptor& trashFolder) {
    const auto info = Files::openFolderWithoutLinks(trashFolder, "../info");
    if (!info) return;
    const Date freshSince = Dates::now() - freshNoteAge;
    for (const std::string& note : Files::names(*info).value_or(std::vector<std::string>())) {
        if (!note.ends_with(infoSuffix)) continue;
        if (!isVacant(trashFolder, note.substr(0, note.size() - infoSuffix.size()))) continue;
        const auto status = Files::status(*info, note);
        if (status && status->modified < freshSince) FileCalls::unlink(info->get(), note);
    }
    FileCalls::syncFolder(info->get());
}

std::optional<Note> noteOn(const FileDescriptor& trashFolder, const std::string& name) {
    if (name.empty() || name.contains('/')) return std::nullopt;
    const auto bytes = readNote(trashFolder, name);
    return bytes ? parseNote(*bytes) : std::nullopt;
}

std::optional<std::string> mountOf(std::string_view trashFolder, std::uint32_t user) {
    for (const std::string& tail : {fmt::format("/.Trash/{}/files", user), fmt::format("/.Trash-{}/files", user)}) {
        if (!trashFolder.ends_with(tail)) continue;
        trashFolder.remove_suffix(tail.size());
        return trashFolder.empty() ? "/" : std::string(trashFolder);
    }
    return std::nullopt;
}

} // namespace Trash
