#include "platform/system/NoFollow.h"

#include "platform/system/linux/FileCalls.h"

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <ranges>
#include <sys/stat.h>

using FileCalls::failure;

namespace NoFollow {
namespace {

/// A rename, or a folder made inside, gives a folder one new time as its modification and its change time; any later
/// change of its metadata parts them, and then the time is no longer ours to give back.
void giveTimeBack(const FileDescriptor& folder, const FileStatus& before) {
    const auto after = Files::status(folder);
    if (!after || after->modifiedNanoseconds != after->changedNanoseconds) return;
    if (after->modifiedNanoseconds < before.modifiedNanoseconds) return;
    // The descriptor may only stand for the folder's place; setting times needs the folder opened.
    const FileDescriptor opened(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened) return;
    constexpr std::int64_t billion = 1'000'000'000;
    const std::int64_t modified = before.modifiedNanoseconds;
    const std::int64_t seconds = modified / billion - (modified % billion < 0);
    // `tv_nsec` is a `long`, 32 bits on some systems, which holds any fraction of a second.
    const timespec times[2] = {
        {.tv_sec = 0, .tv_nsec = UTIME_OMIT},
        {.tv_sec = static_cast<std::time_t>(seconds), .tv_nsec = static_cast<long>(modified - seconds * billion)}};
    FileCalls::setTimes(opened.get(), times);
}

/// Makes a missing folder where the opening allows it. The folder it is made in keeps its time, as through a move.
std::expected<void, Error> make(const FileDescriptor& folder, const std::string& name, const Opening& opening) {
    const auto holder = Files::status(folder);
    if (!holder) return std::unexpected(holder.error());
    if (opening.mayMakeIn && !opening.mayMakeIn(*holder)) return failure(EACCES);
    if (FileCalls::makeFolder(folder.get(), name, 0700) != 0) {
        if (errno != EEXIST) return failure();
    } else {
        giveTimeBack(folder, *holder);
    }
    return {};
}

std::expected<FileDescriptor, Error> openComponent(const FileDescriptor& folder, const std::string& name,
                                                   const std::string& walked, bool readable, const Opening& opening) {
    const int flags = (readable ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int opened = ::openat(folder.get(), name.c_str(), flags);
    if (opened < 0 && errno == ENOENT && opening.creatingMissing) {
        if (auto made = make(folder, name, opening); !made) return std::unexpected(made.error());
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

std::expected<FileDescriptor, Error> openFolder(const std::string& path, const Opening& opening) {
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
        auto next = openComponent(current, component, walked, opening.readable && walked == path, opening);
        if (!next) return next;
        current = std::move(*next);
    }
    return current;
}

std::expected<void, Errno> moveWithoutReplacing(const FileDescriptor& folder, const std::string& name,
                                                const FileDescriptor& newFolder, const std::string& newName,
                                                KeptTime kept) {
    const FileDescriptor* keeping = kept == KeptTime::source        ? &folder
                                    : kept == KeptTime::destination ? &newFolder
                                                                    : nullptr;
    const auto before = keeping ? Files::status(*keeping) : std::expected<FileStatus, Errno>(failure(EBADF));
    auto moved = FileCalls::renameWithoutReplacing(folder.get(), name, newFolder.get(), newName);
    if (moved && before) giveTimeBack(*keeping, *before);
    return moved;
}

} // namespace NoFollow
