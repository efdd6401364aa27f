#include "core/scan/NormalPath.h"

#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"

#include <algorithm>

namespace {

std::string_view withoutLookupAliases(std::string_view path) {
    constexpr std::string_view noFollow = "/.nofollow";
    constexpr std::string_view resolve = "/.resolve/";
    for (;;) {
        if (Path::isAtOrInside(path, noFollow))
            path.remove_prefix(noFollow.size());
        else if (path.starts_with(resolve))
            path.remove_prefix(std::min(path.find('/', resolve.size()), path.size()));
        else
            return path;
        if (path.empty()) return "/";
    }
}

} // namespace

std::optional<std::string_view> remainderIgnoringCase(std::string_view path, std::string_view folder) {
    if (!Strings::equalIgnoringAsciiCase(path.substr(0, folder.size()), folder)) return std::nullopt;
    path.remove_prefix(folder.size());
    return path.empty() || path.starts_with('/') ? std::optional(path) : std::nullopt;
}

std::string Safety::normalize(std::string_view path, std::string_view home) {
    const std::string standard =
        path.starts_with('~') ? Path::standardized(Home::expand(path, home)) : Path::standardized(path);
    const std::string_view plain = withoutLookupAliases(standard);
    if (!plain.starts_with(dataVolumePath)) return std::string(plain);

    const std::string_view shown = plain.substr(dataVolumePath.size());
    const bool isFirmlinked = std::ranges::any_of(
        firmlinkedRoots, [shown](std::string_view root) { return Path::isAtOrInside(shown, root); });
    return std::string(isFirmlinked ? shown : plain);
}
