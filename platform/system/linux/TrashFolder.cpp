#include "platform/system/TrashFolder.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/UserFolders.h"

namespace TrashFolder {
namespace {

constexpr std::string_view sharedTrash = ".Trash";
constexpr std::string_view ownTrashPrefix = ".Trash-";

bool isOwnTrashName(std::string_view name) {
    return name.starts_with(ownTrashPrefix) && Strings::isAllDigits(name.substr(ownTrashPrefix.size()));
}

} // namespace

std::string ofHome(const std::string& home) {
    const std::string data = home == UserFolders::home() ? UserFolders::data() : Path::append(home, ".local/share");
    return Path::append(data, "Trash/files");
}

std::vector<std::string> candidatesOnMount(const std::string& mountPath) {
    const std::string user = std::to_string(Files::currentUser());
    return {Path::append(mountPath, ".Trash/" + user + "/files"), Path::append(mountPath, ".Trash-" + user + "/files")};
}

bool isMountTrashName(std::string_view name) {
    return name == sharedTrash || isOwnTrashName(name);
}

std::optional<std::string> holding(std::string_view path, const std::string& home) {
    if (std::string own = ofHome(home); Path::isAtOrInside(path, own)) return own;
    if (!path.contains(sharedTrash)) return std::nullopt;

    const auto names = Strings::split(path, '/');
    for (std::size_t index = 1; index < names.size(); ++index) {
        if (names[index] != "files") continue;
        const bool isShared = index >= 2 && names[index - 2] == sharedTrash && Strings::isAllDigits(names[index - 1]);
        if (isShared || isOwnTrashName(names[index - 1]))
            return std::string(path.data(), names[index].data() + names[index].size());
    }
    return std::nullopt;
}

} // namespace TrashFolder
