#include "core/text/Home.h"

#include "platform/system/UserFolders.h"

namespace Home {

const std::string& path() {
    return UserFolders::home();
}

std::string expand(std::string_view text) {
    return expand(text, path());
}

std::string expand(std::string_view path, std::string_view home) {
    if (path != "~" && !path.starts_with("~/")) return std::string(path);
    path.remove_prefix(1);
    return std::string(home == "/" && !path.empty() ? "" : home).append(path);
}

} // namespace Home
