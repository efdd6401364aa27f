#include "platform/system/UserFolders.h"

#include "platform/base/Path.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace UserFolders {
namespace {

struct Folders {
    std::string home;
    std::string data;
    std::string configuration;
    std::string cache;
    std::string state;
    std::string applicationSupport;
    /// Earlier readings are kept, since references into them were handed out.
    const Folders* previous;
};

std::optional<std::string> absolutePathIn(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !Path::isAbsolute(value)) return std::nullopt;
    return value;
}

std::string homeInPasswordDatabase() {
    passwd entry{};
    passwd* found = nullptr;
    char storage[16384];
    getpwuid_r(getuid(), &entry, storage, sizeof storage, &found);
    return found && Path::isAbsolute(found->pw_dir) ? found->pw_dir : "/";
}

/// Resolves the links in as much of the path as exists.
std::string resolved(const std::string& path) {
    char real[PATH_MAX];
    if (realpath(path.c_str(), real)) return real;
    if (path == "/") return path;
    return Path::standardized(Path::append(resolved(std::string(Path::parent(path))), Path::lastComponent(path)));
}

const Folders* read(const Folders* previous) {
    const auto fromEnvironment = absolutePathIn("HOME");
    const std::string home = resolved(fromEnvironment ? *fromEnvironment : homeInPasswordDatabase());
    const std::string data = resolved(absolutePathIn("XDG_DATA_HOME").value_or(Path::append(home, ".local/share")));
    return new Folders{
        .home = home,
        .data = data,
        .configuration = resolved(absolutePathIn("XDG_CONFIG_HOME").value_or(Path::append(home, ".config"))),
        .cache = resolved(absolutePathIn("XDG_CACHE_HOME").value_or(Path::append(home, ".cache"))),
        .state = resolved(absolutePathIn("XDG_STATE_HOME").value_or(Path::append(home, ".local/state"))),
        .applicationSupport = Path::append(data, "Sorrelwick"),
        .previous = previous,
    };
}

std::atomic<const Folders*>& current() {
    static std::atomic<const Folders*> folders = read(nullptr);
    return folders;
}

} // namespace

const std::string& home() {
    return current().load()->home;
}
const std::string& data() {
    return current().load()->data;
}
const std::string& configuration() {
    return current().load()->configuration;
}
const std::string& cache() {
    return current().load()->cache;
}
const std::string& state() {
    return current().load()->state;
}
const std::string& applicationSupport() {
    return current().load()->applicationSupport;
}

std::string homes() {
    return "/home";
}

void reload() {
    current() = read(current());
}

} // namespace UserFolders
