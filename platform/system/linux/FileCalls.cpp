#include "platform/system/linux/FileCalls.h"

#include "platform/base/Strings.h"
#include "platform/system/FileSystem.h"

#include <cstdio>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace FileCalls {
namespace {

Date dateFrom(const statx_timestamp& time) {
    return static_cast<Date>(time.tv_sec) + time.tv_nsec / 1e9;
}

/// Wraps for a time beyond the year 2262, which only a damaged disk reports.
std::int64_t nanosecondsFrom(const statx_timestamp& time) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec);
}

FileStatus::Kind kindFrom(mode_t mode) {
    using enum FileStatus::Kind;
    return S_ISREG(mode) ? regular : S_ISDIR(mode) ? folder : S_ISLNK(mode) ? link : other;
}

std::expected<FileDescriptor, Errno> openByComponents(int folder, const std::string& path, int flags) {
    if (path.empty()) return failure(ENOENT);
    constexpr int passingThrough = O_PATH | O_DIRECTORY | O_NOFOLLOW;
    const auto components = Strings::split(path, '/');
    auto current = open(folder, path.starts_with('/') ? "/" : ".", components.empty() ? flags : passingThrough);
    for (std::size_t index = 0; current && index < components.size(); ++index) {
        const bool isLast = index + 1 == components.size();
        current = open(current->get(), std::string(components[index]), isLast ? flags | O_NOFOLLOW : passingThrough);
    }
    return current;
}

} // namespace

FileStatus statusFrom(const struct statx& raw) {
    // Tools that make disk images leave the creation time at zero.
    const bool knowsCreation =
        (raw.stx_mask & STATX_BTIME) && (raw.stx_btime.tv_sec != 0 || raw.stx_btime.tv_nsec != 0);
    return {
        .kind = kindFrom(raw.stx_mode),
        .device = makedev(raw.stx_dev_major, raw.stx_dev_minor),
        .inode = raw.stx_ino,
        .linkCount = raw.stx_nlink,
        .owner = raw.stx_uid,
        .permissions = raw.stx_mode & 07777u,
        .size = static_cast<std::int64_t>(raw.stx_size),
        .allocated = static_cast<std::int64_t>(raw.stx_blocks * 512),
        .modified = dateFrom(raw.stx_mtime),
        .modifiedNanoseconds = nanosecondsFrom(raw.stx_mtime),
        .changedNanoseconds = nanosecondsFrom(raw.stx_ctime),
        .created = knowsCreation ? std::optional(dateFrom(raw.stx_btime)) : std::nullopt,
        .createdNanoseconds = knowsCreation ? std::optional(nanosecondsFrom(raw.stx_btime)) : std::nullopt,
        .isMountRoot = (raw.stx_attributes & (STATX_ATTR_MOUNT_ROOT | STATX_ATTR_AUTOMOUNT)) != 0,
        .isLocked = (raw.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0,
        .isCompressed = (raw.stx_attributes & STATX_ATTR_COMPRESSED) != 0,
    };
}

int statusAt(int folder, const char* path, int flags, unsigned mask, struct statx& raw) {
    return retrying([&] { return FileSystem::current().status(folder, path, flags, mask, &raw); });
}

std::expected<FileDescriptor, Errno> open(int folder, const std::string& path, int flags, mode_t permissions) {
    const int descriptor =
        retrying([&] { return FileSystem::current().open(folder, kernelPath(path), flags | O_CLOEXEC, permissions); });
    if (descriptor < 0) return failure();
    return FileDescriptor(descriptor);
}

std::expected<FileDescriptor, Errno> openWithoutLinks(int folder, const std::string& path, int flags) {
    const open_how how{.flags = static_cast<__u64>(flags | O_CLOEXEC), .mode = 0, .resolve = RESOLVE_NO_SYMLINKS};
    const long descriptor =
        retrying([&] { return ::syscall(SYS_openat2, folder, kernelPath(path), &how, sizeof how); });
    if (descriptor >= 0) return FileDescriptor(static_cast<int>(descriptor));

    // Old kernels lack the call, and sandboxes refuse calls they don't know.
    if (errno == ENOSYS || errno == EPERM) return openByComponents(folder, path, flags);
    return failure();
}

std::expected<void, Errno> renameWithoutReplacing(int folder, const std::string& path, int newFolder,
                                                  const std::string& newPath) {
    if (rename(folder, path, newFolder, newPath, RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL) return failure();

    // This file system has no exclusive rename: looking first is the best it allows.
    struct statx taken;
    if (statusAt(newFolder, kernelPath(newPath), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE, taken) == 0)
        return failure(EEXIST);
    if (errno != ENOENT) return failure();
    if (rename(folder, path, newFolder, newPath) == 0) return {};
    return failure();
}

void syncFolder(const std::string& path) {
    if (const auto folder = open(AT_FDCWD, path, O_RDONLY | O_DIRECTORY)) std::ignore = sync(folder->get());
}

void syncFolder(int folder) {
    // A folder opened only as a path can't be synced; its reopened self can.
    if (const auto opened = open(folder, ".", O_RDONLY | O_DIRECTORY)) std::ignore = sync(opened->get());
}

std::expected<void, Errno> sync(int file, bool dataOnly) {
    if (retrying([&] { return FileSystem::current().sync(file, dataOnly); }) < 0) return failure();
    return {};
}

int unlink(int folder, const std::string& name, int flags) {
    return FileSystem::current().unlink(folder, kernelPath(name), flags);
}

int unlinkIfStill(int folder, const std::string& name, const FileIdentity& item, int flags) {
    return FileSystem::current().unlinkIfStill(folder, kernelPath(name), flags, item.device, item.fileID);
}

int makeFolder(int folder, const std::string& name, mode_t permissions) {
    return FileSystem::current().makeFolder(folder, kernelPath(name), permissions);
}

int rename(int folder, const std::string& name, int newFolder, const std::string& newName, unsigned flags) {
    return FileSystem::current().rename(folder, kernelPath(name), newFolder, kernelPath(newName), flags);
}

int link(int folder, const std::string& name, int newFolder, const std::string& newName) {
    return FileSystem::current().link(folder, kernelPath(name), newFolder, kernelPath(newName));
}

int setTimes(int file, const timespec times[2]) {
    return FileSystem::current().setTimes(file, times);
}

int setPermissions(int file, mode_t permissions) {
    return FileSystem::current().setPermissions(file, permissions);
}

int allocate(int file, int mode, off_t offset, off_t length) {
    return FileSystem::current().allocate(file, mode, offset, length);
}

ssize_t write(int file, std::string_view bytes) {
    return retrying([&] { return FileSystem::current().write(file, bytes.data(), bytes.size()); });
}

} // namespace FileCalls
