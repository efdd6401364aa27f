#include "platform/system/FolderEntries.h"

#include "platform/system/linux/FileCalls.h"

#include <algorithm>
#include <array>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace FileCalls;

namespace Files {
namespace {

/// Hands each of the kernel's records but "." and ".." to `visit`, for as long as that returns true.
std::expected<void, Errno> forEachRecord(const FileDescriptor& folder, std::span<char> buffer, auto visit) {
    for (;;) {
        const ssize_t filled = retrying([&] { return ::getdents64(folder.get(), buffer.data(), buffer.size()); });
        // A folder that was deleted while open answers ENOENT, and is empty.
        if (filled == 0 || (filled < 0 && errno == ENOENT)) return {};
        if (filled < 0) return failure();

        for (ssize_t offset = 0; offset < filled;) {
            const auto* record = reinterpret_cast<const dirent64*>(buffer.data() + offset);
            offset += record->d_reclen;
            const std::string_view name = record->d_name;
            if (name != "." && name != ".." && !visit(name, *record)) return {};
        }
    }
}

struct SmallBuffer {
    alignas(dirent64) std::array<char, 16 * 1024> bytes;
};

FileStatus unexaminedStatus(const dirent64& record) {
    using enum FileStatus::Kind;
    return {.kind = record.d_type == DT_DIR ? folder : record.d_type == DT_LNK ? link : other, .inode = record.d_ino};
}

std::expected<FileDescriptor, Errno> openFolder(const std::string& path) {
    return FileCalls::open(AT_FDCWD, path, O_RDONLY | O_DIRECTORY);
}

} // namespace

std::expected<void, Errno> forEachEntry(const FileDescriptor& folder, std::span<char> buffer,
                                        const std::function<void(const FolderEntry&)>& visit) {
    // Without AT_STATX_DONT_SYNC, the mount point of a dead network share would hang the listing of its parent.
    constexpr int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC;
    constexpr unsigned wanted = STATX_TYPE | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_BLOCKS | STATX_MTIME;

    return forEachRecord(folder, buffer, [&](std::string_view name, const dirent64& record) {
        struct statx raw;
        if (retrying([&] { return ::statx(folder.get(), record.d_name, flags, wanted, &raw); }) == 0)
            visit({.name = name, .status = statusFrom(raw)});
        else if (errno != ENOENT)
            visit({.name = name, .status = unexaminedStatus(record), .isExamined = false});
        return true;
    });
}

std::expected<FileDescriptor, Errno> openSubfolder(const FileDescriptor& folder, std::string_view name) {
    std::array<char, NAME_MAX + 1> terminated;
    if (name.empty() || name.size() > NAME_MAX || name == "." || name == ".." || name.contains('/') ||
        name.contains('\0'))
        return failure(EINVAL);
    name.copy(terminated.data(), name.size());
    terminated[name.size()] = '\0';
    const int descriptor = retrying(
        [&] { return ::openat(folder.get(), terminated.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (descriptor < 0) return failure();
    return FileDescriptor(descriptor);
}

std::size_t openFileLimit() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::expected<std::vector<std::string>, Errno> names(const std::string& folder) {
    const auto opened = openFolder(folder);
    if (!opened) return std::unexpected(opened.error());
    return names(*opened);
}

std::expected<std::vector<std::string>, Errno> names(const FileDescriptor& folder) {
    if (::lseek(folder.get(), 0, SEEK_SET) < 0) return failure();
    std::vector<std::string> found;
    SmallBuffer buffer;
    const auto listed = forEachRecord(folder, buffer.bytes, [&](std::string_view name, const dirent64&) {
        found.emplace_back(name);
        return true;
    });
    if (!listed) return std::unexpected(listed.error());
    return found;
}

std::expected<std::vector<ListedName>, Errno> listedNames(const FileDescriptor& folder) {
    if (::lseek(folder.get(), 0, SEEK_SET) < 0) return failure();
    struct statfs system;
    if (::fstatfs(folder.get(), &system) != 0) return failure();
    // These may number an entry in a listing otherwise than when it is looked at.
    constexpr std::uint32_t numbersAfresh[] = {FUSE_SUPER_MAGIC, OVERLAYFS_SUPER_MAGIC, CIFS_SUPER_MAGIC,
                                               SMB2_SUPER_MAGIC};
    const bool madeUp = std::ranges::find(numbersAfresh, fileSystemMagic(system)) != std::end(numbersAfresh);
    std::vector<ListedName> found;
    SmallBuffer buffer;
    const auto listed = forEachRecord(folder, buffer.bytes, [&](std::string_view name, const dirent64& record) {
        std::uint64_t inode = record.d_ino;
        if (madeUp) {
            struct statx raw;
            const int looked = retrying([&] {
                return ::statx(folder.get(), record.d_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO, &raw);
            });
            if (looked != 0 && errno == ENOENT) return true;
            if (looked == 0) inode = raw.stx_ino;
        }
        found.push_back({std::string(name), inode});
        return true;
    });
    if (!listed) return std::unexpected(listed.error());
    return found;
}

std::expected<void, Errno> probeFolder(const std::string& folder) {
    const auto opened = openFolder(folder);
    if (!opened) return std::unexpected(opened.error());
    SmallBuffer buffer;
    return forEachRecord(*opened, buffer.bytes, [](std::string_view, const dirent64&) { return false; });
}

} // namespace Files
