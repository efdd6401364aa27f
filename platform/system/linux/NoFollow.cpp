#include "platform/system/NoFollow.h"

#include "platform/system/linux/FileCalls.h"

#include <fcntl.h>
#include <ranges>
#include <sys/stat.h>

using FileCalls::failure;

namespace NoFollow {
namespace {

std::expected<FileDescriptor, Error> openComponent(const FileDescriptor& folder, const std::string& name,
                                                   const std::string& walked, Opening opening) {
    const int flags = (opening.readable ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int opened = ::openat(folder.get(), name.c_str(), flags);
    if (opened < 0 && errno == ENOENT && opening.creatingMissing) {
        if (FileCalls::makeFolder(folder.get(), name, 0777) != 0 && errno != EEXIST) return failure();
        opened = ::openat(folder.get(), name.c_str(), flags);
    }
    if (opened >= 0) return FileDescriptor(opened);
    if (errno != ENOTDIR && errno != ELOOP) return failure();

    const auto status = Files::status(folder, name);
    return std::unexpected(NotAFolder{walked, status && status->isLink()});
}

} // namespace

std::optional<std::vector<std::string>> plainComponents(std::string_view path) {
    if (path.size() < 2 || !path.starts_with('/') || path.contains('\0')) return std::nullopt;
    std::vector<std::string> components;
    for (const auto piece : std::views::split(path.substr(1), '/')) {
        const std::string& component = components.emplace_back(piece.begin(), piece.end());
        if (component.empty() || component == "." || component == "..") return std::nullopt;
    }
    return components;
}

std::expected<FileDescriptor, Error> openFolder(const std::string& path, Opening opening) {
    const auto components = path == "/" ? std::vector<std::string>() : plainComponents(path);
    if (!components) return failure(EINVAL);
    const int flags = (opening.readable ? O_RDONLY : O_PATH) | O_DIRECTORY;
    if (auto direct = FileCalls::openWithoutLinks(AT_FDCWD, path, flags)) return std::move(*direct);

    // Step by step, to create what is missing and to tell what is in the way.
    FileDescriptor current(::open("/", O_PATH | O_CLOEXEC));
    if (!current) return failure();
    std::string walked;
    for (const std::string& component : *components) {
        walked += '/' + component;
        auto next =
            openComponent(current, component, walked,
                          {.readable = opening.readable && walked == path, .creatingMissing = opening.creatingMissing});
        if (!next) return next;
        current = std::move(*next);
    }
    return current;
}

std::expected<void, Errno> moveWithoutReplacing(const FileDescriptor& folder, const std::string& name,
                                                const FileDescriptor& newFolder, const std::string& newName) {
    return FileCalls::renameWithoutReplacing(folder.get(), name, newFolder.get(), newName);
}

} // namespace NoFollow
