#include "platform/system/Volumes.h"

#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/FileSystem.h"
#include "platform/system/UserFolders.h"
#include "platform/system/linux/FileCalls.h"
#include "platform/system/linux/MountTable.h"

#include <fmt/core.h>

#include <algorithm>
#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Volumes {
namespace {

using Row = MountTable::Row;

struct VolumeFolder {
    std::string_view prefix;
    int levels; ///< How many names after the prefix belong to a volume's root.
};

constexpr VolumeFolder volumeFolders[] = {{"/Volumes/", 1}, {"/media/", 2}, {"/run/media/", 2}, {"/mnt/", 1}};

Mount mountFrom(const Row& row) {
    return {.path = row.path,
            .source = row.source,
            .fileSystem = row.type == "vfat" ? "msdos" : row.type,
            .isStartup = row.path == "/"};
}

std::optional<Row> rowHolding(const MountTable& table, const std::string& path) {
    const auto real = Files::realPath(path);
    return real ? table.holding(*real) : std::nullopt;
}

bool isVisibleFolder(const MountTable& table, const Row& row) {
    const auto shown = table.holding(row.path);
    return shown && shown->id == row.id && Files::isFolder(row.path);
}

/// The name that the desktop mounts this user's disks under; empty when the user has none.
std::string userName() {
    passwd entry{};
    passwd* found = nullptr;
    char storage[16384];
    getpwuid_r(geteuid(), &entry, storage, sizeof storage, &found);
    return found && found->pw_name ? found->pw_name : "";
}

/// A disk that the desktop mounted for another user (/media/OTHER/X, /run/media/OTHER/X), or one whose top this user
/// can't list, is not this user's to scan.
bool isTheUsers(const Row& row, const std::string& user) {
    for (std::string_view folder : {"/media/", "/run/media/"}) {
        if (!row.path.starts_with(folder)) continue;
        const std::string_view rest = std::string_view(row.path).substr(folder.size());
        const std::size_t slash = rest.find('/');
        if (slash != std::string_view::npos && slash + 1 < rest.size() && rest.substr(0, slash) != user) return false;
    }
    return ::faccessat(AT_FDCWD, FileCalls::kernelPath(row.path), R_OK | X_OK, AT_EACCESS) == 0;
}

bool isStartupPart(const MountTable& table, const Row& row, const std::string& home) {
    const auto root = table.holding("/");
    return root && Path::isAtOrInside(home, row.path) && row.sharesDeviceWith(*root);
}

std::optional<dev_t> blockDevice(const std::string& path) {
    struct stat found;
    if (::stat(FileCalls::kernelPath(path), &found) < 0 || !S_ISBLK(found.st_mode)) return std::nullopt;
    return found.st_rdev;
}

/// The name of the link to this device in one of the folders of /dev/disk.
std::optional<std::string> nameOfDevice(const std::string& folder, dev_t device) {
    if (const auto names = Files::names(folder))
        for (const std::string& name : *names)
            if (blockDevice(Path::append(folder, name)) == device) return MountTable::unescaped(name);
    return std::nullopt;
}

std::optional<bool> isRemovable(dev_t device) {
    const auto node = Files::realPath(fmt::format("/sys/dev/block/{}:{}", major(device), minor(device)));
    if (!node) return std::nullopt;
    const std::string disk = Files::exists(*node + "/partition") ? std::string(Path::parent(*node)) : *node;
    return disk.contains("/usb") || Files::read(disk + "/removable", 4096).value_or("").starts_with('1');
}

/// "0000-0000" and the UUID of zeros that tools leave in disk images name no volume.
bool isAllZero(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c == '0' || c == '-'; });
}

/// As the kernel gives it: of the file system, whatever the device, also where /dev/disk is missing.
std::optional<std::string> uuidFromKernel(const FileDescriptor& file) {
    // FS_IOC_GETFSUUID, which the C library's headers may not name yet.
    struct FileSystemUuid {
        std::uint8_t length;
        std::uint8_t bytes[16];
    };
    constexpr unsigned long getUuid = _IOR(0x15, 0, FileSystemUuid);

    // The call needs a descriptor that is open for more than being a place.
    auto readable = FileCalls::open(file.get(), ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    FileSystemUuid uuid{};
    if (::ioctl(readable ? readable->get() : file.get(), getUuid, &uuid) != 0) return std::nullopt;
    const std::size_t length = std::min<std::size_t>(uuid.length, sizeof uuid.bytes);
    std::string text;
    for (std::size_t index = 0; index < length; ++index) {
        // The form of /dev/disk/by-uuid: 8-4-4-4-12 lower-case digits.
        if (length == 16 && (index == 4 || index == 6 || index == 8 || index == 10)) text += '-';
        text += fmt::format("{:02x}", uuid.bytes[index]);
    }
    if (text.empty() || isAllZero(text)) return std::nullopt;
    return text;
}

std::optional<std::string> systemIdentity(const FileDescriptor& file) {
    struct statvfs figures;
    if (::fstatvfs(file.get(), &figures) < 0 || figures.f_fsid == 0) return std::nullopt;
    return fmt::format("{:016x}", figures.f_fsid);
}

// The file systems that give inode and device numbers out afresh at each mount, by the kernel's number for them.
constexpr std::pair<std::uint32_t, std::string_view> renumberingFileSystems[] = {
    {0x4d44, "msdos"}, {0x2011BAB0, "exfat"}, {0x5346544e, "ntfs"}, {0x7366746e, "ntfs"}, {0x65735546, "fuse"}};

/// FAT keeps two seconds, exFAT ten milliseconds, NTFS a hundred nanoseconds; a FUSE program may keep whole seconds.
std::int64_t timeGrainOf(std::string_view type) {
    if (type == "msdos") return 2'000'000'000;
    if (type == "exfat") return 10'000'000;
    if (type == "ntfs") return 100;
    return type == "fuse" ? 1'000'000'000 : 1;
}

Kind kindNamed(std::string_view type) {
    const bool renumbers =
        std::ranges::any_of(renumberingFileSystems, [&](const auto& known) { return known.second == type; });
    if (!renumbers) return {};
    return {.type = std::string(type),
            .storesLocalTimes = type == "msdos",
            .renumbersItems = true,
            .timeGrain = timeGrainOf(type)};
}

} // namespace

std::vector<Mount> disks() {
    const MountTable table = MountTable::current();
    const std::string user = userName();
    auto candidates = filtered(table.rows, [&](const Row& row) {
        return row.isLocalDisk() && isVisibleFolder(table, row) && isTheUsers(row, user);
    });
    // Of several mounts of one disk, the one that shows the most of it stands for it.
    std::ranges::stable_sort(candidates, {},
                             [](const Row& row) { return std::pair(row.folder.size(), row.path.size()); });

    std::vector<Row> chosen;
    if (const auto root = table.holding("/")) chosen.push_back(*root);
    for (const Row& row : candidates)
        if (std::ranges::none_of(chosen, [&](const Row& other) { return row.sharesDeviceWith(other); }))
            chosen.push_back(row);
    return mapped(chosen, mountFrom);
}

std::optional<Mount> holding(const std::string& path) {
    const MountTable table = MountTable::current();
    auto row = rowHolding(table, path);
    if (row && isStartupPart(table, *row, UserFolders::home())) row = table.holding("/");
    return row ? std::optional(mountFrom(*row)) : std::nullopt;
}

std::optional<std::string> mountPoint(const std::string& path) {
    const auto row = rowHolding(MountTable::current(), path);
    return row ? std::optional(row->path) : std::nullopt;
}

std::vector<std::string> startupParts(const std::string& home) {
    const MountTable table = MountTable::current();
    std::vector<std::string> parts;
    std::string path;
    auto above = Files::status("/");
    for (std::string_view name : Strings::split(home, '/')) {
        path.append("/").append(name);
        const auto here = Files::status(path);
        if (!above || !here) break;
        if (here->isMountRoot || here->device != above->device) {
            const auto row = table.holding(path);
            if (!row || !isStartupPart(table, *row, home)) break;
            parts.push_back(path);
        }
        above = here;
    }
    return parts;
}

Description describe(const Mount& mount) {
    Description description{.name = mount.isStartup ? "Startup disk" : std::string(Path::lastComponent(mount.path))};
    if (const auto device = blockDevice(mount.source)) {
        description.name = nameOfDevice("/dev/disk/by-label", *device).value_or(description.name);
        if (const auto removable = isRemovable(*device)) {
            description.isInternal = !*removable;
            description.isEjectable = *removable;
        }
    }
    description.name = Strings::repairedUtf8(description.name);
    return description;
}

std::optional<Space> space(const std::string& path) {
    struct statvfs figures;
    if (::statvfs(FileCalls::kernelPath(path), &figures) < 0) return std::nullopt;
    const auto difference = [](std::uint64_t all, std::uint64_t free) { return all > free ? all - free : 0; };
    // The block size is an `unsigned long`, 32 bits on some systems, and the product of it and a count needs 64.
    const std::uint64_t blockSize = figures.f_frsize;
    const auto used = static_cast<std::int64_t>(difference(figures.f_blocks, figures.f_bfree) * blockSize);
    const auto available = static_cast<std::int64_t>(std::uint64_t{figures.f_bavail} * blockSize);
    return Space{.capacity = used + available,
                 .available = available,
                 .used = used,
                 .usedFileNodes = static_cast<std::int64_t>(difference(figures.f_files, figures.f_ffree))};
}

std::optional<std::string> identity(const std::string& path) {
    const auto item = FileCalls::open(AT_FDCWD, path, O_PATH | O_NOFOLLOW);
    return item ? identity(*item) : std::nullopt;
}

std::optional<std::string> identity(const FileDescriptor& file) {
    if (const auto found = Files::status(file))
        if (auto uuid = nameOfDevice("/dev/disk/by-uuid", found->device); uuid && !isAllZero(*uuid)) return uuid;
    if (auto uuid = uuidFromKernel(file)) return uuid;
    return systemIdentity(file);
}

std::optional<bool> isIdentifiedBy(const FileDescriptor& file, std::string_view recorded) {
    if (isAllZero(recorded)) return std::nullopt;
    const auto current = identity(file);
    if (!current) return std::nullopt;
    // Before the kernel was asked for UUIDs, a volume without a link in /dev/disk/by-uuid was recorded by this.
    return Strings::equalIgnoringAsciiCase(*current, recorded) || systemIdentity(file) == recorded;
}

std::optional<bool> isIdentifiedBy(const std::string& path, std::string_view recorded) {
    const auto item = FileCalls::open(AT_FDCWD, path, O_PATH | O_NOFOLLOW);
    return item ? isIdentifiedBy(*item, recorded) : std::nullopt;
}

std::optional<std::string> mountedWithIdentity(std::string_view recorded) {
    if (isAllZero(recorded)) return std::nullopt;
    const MountTable table = MountTable::current();
    for (const Row& row : table.rows) {
        if (row.folder != "/" || !row.isLocalDisk() || !isVisibleFolder(table, row)) continue;
        const auto root = FileCalls::open(AT_FDCWD, row.path, O_PATH | O_DIRECTORY | O_NOFOLLOW);
        if (root && isIdentifiedBy(*root, recorded) == true) return row.path;
    }
    return std::nullopt;
}

std::optional<Place> placeOf(const FileDescriptor& file) {
    struct statx raw;
    if (::statx(file.get(), "", AT_EMPTY_PATH | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, STATX_MNT_ID, &raw) < 0 ||
        !(raw.stx_mask & STATX_MNT_ID))
        return std::nullopt;
    const MountTable table = MountTable::current();
    const auto row = std::ranges::find(table.rows, raw.stx_mnt_id, &Row::id);
    if (row == table.rows.end()) return std::nullopt;
    const Mount mount = mountFrom(*row);
    return Place{.mountPoint = mount.path, .fileSystem = mount.fileSystem, .isWhole = row->folder == "/"};
}

Kind kindOf(const FileDescriptor& file) {
    std::uint32_t type = 0;
    if (FileSystem::current().typeOf(file.get(), type) < 0) return {};
    for (const auto& [magic, name] : renumberingFileSystems)
        if (type == magic) return kindNamed(name);
    return {};
}

bool namesAreExact() {
    return true;
}

bool allowsFolderHardLinks(const std::string&) {
    return false; // The kernel refuses them on every file system.
}

std::optional<std::string_view> rootOf(std::string_view path) {
    for (const auto& [prefix, levels] : volumeFolders) {
        if (path.size() <= prefix.size() || !Strings::equalIgnoringAsciiCase(path.substr(0, prefix.size()), prefix))
            continue;
        std::size_t end = prefix.size() - 1;
        for (int level = 0; level < levels; ++level) {
            if (end + 1 >= path.size()) return std::nullopt;
            end = std::min(path.find('/', end + 1), path.size());
        }
        return path.substr(0, end);
    }
    return std::nullopt;
}

} // namespace Volumes
