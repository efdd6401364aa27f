#include "core/text/Home.h"

#include "platform/system/UserFolders.h"
#include "platform/system/UserPlaces.h"

#include <algorithm>

namespace Home {

const std::string& path() {
    return UserFolders::home();
}

std::string expand(std::string_view path, std::string_view home) {
    if (path != "~" && !path.starts_with("~/")) return std::string(path);
    path.remove_prefix(1);
    return std::string(home == "/" && !path.empty() ? "" : home).append(path);
}

std::vector<std::string> places(std::string_view path, const std::string& home) {
    std::vector<std::string> found = UserPlaces::counterparts(path, home);
    std::string own = expand(path, home);
    if (std::ranges::find(found, own) == found.end()) found.push_back(std::move(own));
    return found;
}

} // namespace Home
