#include "core/text/Describe.h"

#include "core/text/Format.h"
#include "platform/base/Strings.h"

#include <algorithm>

std::string describeList(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (index > 0) text += index + 1 == names.size() ? " and " : ", ";
        text += names[index];
    }
    return text;
}

std::string describePaths(const std::vector<std::string>& paths, std::size_t limit) {
    const std::size_t shown = std::min(limit, paths.size());
    std::string text;
    for (std::size_t index = 0; index < shown; ++index) {
        if (index > 0) text += ", ";
        text += Format::path(paths[index]);
    }
    if (shown < paths.size()) text += " and " + std::to_string(paths.size() - shown) + " more";
    return text;
}

std::string namesAre(const std::vector<std::string>& names) {
    return Strings::joined(names, ", ") + (names.size() == 1 ? " is" : " are");
}
