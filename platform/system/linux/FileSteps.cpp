#include "platform/system/FileSteps.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace FileSteps {
namespace {

Watcher& watcher() {
    static Watcher current;
    return current;
}

} // namespace

void watch(Watcher watcher) {
    FileSteps::watcher() = std::move(watcher);
}

void announce(const Step& step) {
    if (const Watcher& current = watcher()) current(step);
}

std::string pathOf(int folder, std::string_view name) {
    if (folder == AT_FDCWD || folder < 0) return std::string(name);
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    std::string path = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : link;
    if (!name.empty()) path += "/" + std::string(name);
    return path;
}

} // namespace FileSteps
