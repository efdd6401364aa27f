#include "platform/system/Files.h"

#include "platform/base/Path.h"
#include "platform/base/Uuid.h"
#include "platform/system/linux/FileCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace FileCalls;

namespace Files {
namespace {

std::string folderOf(const std::string& path) {
    return path.contains('/') ? std::string(Path::parent(path)) : ".";
}

/// Writes the temporary file beside the path with `write`, then syncs it and renames it over the path.
template <class Write>
std::expected<void, Errno> replaceWriting(const std::string& path, std::uint32_t permissions, const Write& write) {
    const std::string folder = folderOf(path);
    const std::string temporary =
        Path::append(folder, "." + std::string(Path::lastComponent(path)) + "-" + Uuid::random().text());
    const auto file = FileCalls::open(AT_FDCWD, temporary, O_WRONLY | O_CREAT | O_EXCL, permissions);
    if (!file) return std::unexpected(file.error());

    std::expected<void, Errno> outcome = write(*file);
    if (outcome) outcome = sync(file->get());
    if (outcome && FileCalls::rename(AT_FDCWD, temporary, AT_FDCWD, path) < 0) outcome = failure();
    if (outcome)
        FileCalls::syncFolder(folder);
    else
        FileCalls::unlink(AT_FDCWD, temporary);
    return outcome;
}

} // namespace

std::expected<void, Errno> makeFolders(const std::string& path, std::uint32_t permissions) {
    if (isFolder(path)) return {};
    for (std::size_t end = 0; end != std::string::npos;) {
        end = path.find('/', end + 1);
        const std::string folder = path.substr(0, end);
        if (FileCalls::makeFolder(AT_FDCWD, folder, permissions) == 0) continue;
        const int error = errno;
        if (!isFolder(folder)) return failure(error == EEXIST ? ENOTDIR : error);
    }
    return {};
}

std::expected<void, Errno> writeAll(const FileDescriptor& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = FileCalls::write(file.get(), bytes);
        if (written <= 0) return failure(written == 0 ? EIO : errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::expected<void, Errno> replace(const std::string& path, std::string_view bytes, std::uint32_t permissions) {
    return replaceWriting(path, permissions, [&](const FileDescriptor& file) { return writeAll(file, bytes); });
}

std::expected<void, Errno>
replaceInPieces(const std::string& path, const std::function<void(const std::function<void(std::string_view)>&)>& make,
                std::uint32_t permissions) {
    return replaceWriting(path, permissions, [&](const FileDescriptor& file) {
        std::expected<void, Errno> written;
        make([&](std::string_view piece) {
            if (written) written = writeAll(file, piece);
        });
        return written;
    });
}

std::string asidePath(const std::string& path, Date now) {
    const std::size_t stemLength = Path::withoutExtension(path).size();
    const std::string stem =
        path.substr(0, stemLength) + " (unreadable " + Dates::localText(now, "%Y-%m-%d %H-%M-%S") + ")";

    std::string candidate = stem + path.substr(stemLength);
    for (int number = 2; exists(candidate); ++number)
        candidate = stem + " " + std::to_string(number) + path.substr(stemLength);
    return candidate;
}

void syncFolder(const FileDescriptor& folder) {
    FileCalls::syncFolder(folder.get());
}

std::expected<void, Errno> removeFile(const std::string& path) {
    if (FileCalls::unlink(AT_FDCWD, path) != 0 && errno != ENOENT) return failure();
    return {};
}

std::expected<void, Errno> moveWithoutReplacing(const std::string& path, const std::string& newPath) {
    const auto moved = renameWithoutReplacing(AT_FDCWD, path, AT_FDCWD, newPath);
    if (moved) FileCalls::syncFolder(folderOf(newPath));
    return moved;
}

std::expected<std::string, Errno> setAside(const std::string& path, Date now) {
    const std::string aside = asidePath(path, now);
    if (const auto moved = moveWithoutReplacing(path, aside); !moved) return std::unexpected(moved.error());
    return aside;
}

} // namespace Files
