#include "platform/system/Files.h"

#include "platform/system/linux/FileCalls.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace FileCalls;

namespace Files {
namespace {

constexpr int readingFile = O_RDONLY | O_NONBLOCK | O_NOCTTY;
constexpr int readingFolder = O_RDONLY | O_DIRECTORY;

std::expected<FileStatus, Errno> statusAt(int folder, const char* path, int flags) {
    struct statx raw;
    if (FileCalls::statusAt(folder, path, flags | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, raw) < 0)
        return failure();
    return statusFrom(raw);
}

std::expected<void, Errno> requireRegular(const std::expected<FileStatus, Errno>& found) {
    if (!found) return std::unexpected(found.error());
    if (!found->isRegular()) return failure(found->isFolder() ? EISDIR : EINVAL);
    return {};
}

} // namespace

std::expected<FileStatus, Errno> status(const std::string& path) {
    return statusAt(AT_FDCWD, kernelPath(path), AT_SYMLINK_NOFOLLOW);
}

std::expected<FileStatus, Errno> status(const FileDescriptor& folder, const std::string& name) {
    return statusAt(folder.get(), kernelPath(name), AT_SYMLINK_NOFOLLOW);
}

std::expected<FileStatus, Errno> status(const FileDescriptor& file) {
    return statusAt(file.get(), "", AT_EMPTY_PATH);
}

std::expected<FileStatus, Errno> statusFollowingLinks(const std::string& path) {
    return statusAt(AT_FDCWD, kernelPath(path), 0);
}

bool exists(const std::string& path) {
    return status(path).has_value();
}

bool existsFollowingLinks(const std::string& path) {
    return statusFollowingLinks(path).has_value();
}

bool isFolder(const std::string& path) {
    const auto found = statusFollowingLinks(path);
    return found && found->isFolder();
}

bool isExecutableFile(const std::string& path) {
    return requireRegular(statusFollowingLinks(path)) && ::faccessat(AT_FDCWD, kernelPath(path), X_OK, AT_EACCESS) == 0;
}

std::uint32_t currentUser() {
    return ::geteuid();
}

std::expected<std::string, Errno> realPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (!::realpath(kernelPath(path), resolved)) return failure();
    return resolved;
}

std::expected<std::string, Errno> readLink(const std::string& path) {
    for (std::string target(256, '\0');; target.resize(target.size() * 4)) {
        const ssize_t length = ::readlink(kernelPath(path), target.data(), target.size());
        if (length < 0) return failure();
        if (static_cast<std::size_t>(length) < target.size()) return target.substr(0, static_cast<std::size_t>(length));
    }
}

std::expected<std::size_t, Errno> attributeSize(const std::string& path, const std::string& name) {
    const ssize_t size = ::lgetxattr(kernelPath(path), name.c_str(), nullptr, 0);
    if (size < 0) return failure();
    return static_cast<std::size_t>(size);
}

std::expected<FileDescriptor, Errno> openFileWithoutLinks(const std::string& path) {
    return openWithoutLinks(AT_FDCWD, path, readingFile);
}

std::expected<FileDescriptor, Errno> openFolderWithoutLinks(const std::string& path) {
    return openWithoutLinks(AT_FDCWD, path, readingFolder);
}

std::expected<FileDescriptor, Errno> openFolderWithoutLinks(const FileDescriptor& folder,
                                                            const std::string& relativePath) {
    return openWithoutLinks(folder.get(), relativePath, readingFolder);
}

std::expected<FileDescriptor, Errno> openFile(const std::string& path) {
    // Checked before, because merely opening a device can have effects, and after, because the path can change.
    if (const auto checked = requireRegular(statusFollowingLinks(path)); !checked)
        return std::unexpected(checked.error());
    auto file = FileCalls::open(AT_FDCWD, path, readingFile);
    if (!file) return file;
    if (const auto checked = requireRegular(status(*file)); !checked) return std::unexpected(checked.error());
    return file;
}

std::expected<FileDescriptor, Errno> pin(const FileDescriptor& folder, const std::string& name) {
    if (name.empty() || name.contains('/')) return failure(EINVAL);
    return FileCalls::open(folder.get(), name, O_PATH | O_NOFOLLOW);
}

std::expected<FileDescriptor, Errno> duplicate(const FileDescriptor& file) {
    const int descriptor = ::fcntl(file.get(), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) return failure();
    return FileDescriptor(descriptor);
}

namespace {

/// Grows by four times from `firstHelping`, so that a file of a known size takes one helping and one more read.
std::expected<std::string, Errno> readUpTo(const FileDescriptor& file, std::size_t count, std::size_t firstHelping) {
    std::string bytes;
    std::size_t filled = 0;
    while (filled < count) {
        if (filled == bytes.size()) bytes.resize(std::min(count, std::max(firstHelping, filled * 4)));
        const ssize_t received =
            retrying([&] { return ::read(file.get(), bytes.data() + filled, bytes.size() - filled); });
        if (received < 0) return failure();
        if (received == 0) break;
        filled += static_cast<std::size_t>(received);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace

std::expected<std::string, Errno> readUpTo(const FileDescriptor& file, std::size_t count) {
    return readUpTo(file, count, 4096);
}

std::expected<std::string, Errno> read(const std::string& path, std::size_t limit) {
    const auto file = openFile(path);
    if (!file) return std::unexpected(file.error());
    const auto found = status(*file);
    if (found && static_cast<std::size_t>(found->size) > limit) return failure(EFBIG);

    // The size is only a hint: files grow, and the kernel's own report none.
    const std::size_t size = found ? static_cast<std::size_t>(std::max<std::int64_t>(found->size, 0)) : 0;
    auto bytes = readUpTo(*file, std::max(limit, limit + 1), std::max<std::size_t>(4096, size + 1));
    if (bytes && bytes->size() > limit) return failure(EFBIG);
    return bytes;
}

} // namespace Files
