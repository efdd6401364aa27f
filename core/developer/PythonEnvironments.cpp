#include "core/developer/PythonEnvironments.h"

#include "core/developer/ToolFiles.h"
#include "core/scan/PlaceGate.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

namespace PythonEnvironments {
namespace {

constexpr std::string_view baseKeys[] = {"home",       "base-prefix", "base-exec-prefix", "base-executable",
                                         "executable", "command"};

} // namespace

Found find(const FileTree& tree, const std::string& home, const MarkerFiles& markers, std::size_t limit,
           std::stop_token stop) {
    Found found;
    std::size_t examined = 0;
    for (NodeId record : markers.named(MarkerFiles::environmentRecord)) {
        if (tree.isDirectory(record)) continue;
        if (examined++ >= limit || stop.stop_requested()) {
            found.complete = false;
            break;
        }
        auto bases = referencedPaths(ToolFiles::text(tree, record, home).value_or(""));
        if (bases.empty())
            found.complete = false;
        else
            found.environments.push_back({tree.path(*tree.parent(record)), std::move(bases)});
    }
    return found;
}

std::vector<std::string> referencedPaths(std::string_view text) {
    std::vector<std::string> paths;
    for (std::string_view line : Strings::lines(text)) {
        const auto setting = Strings::cut(line, "=");
        if (!setting) continue;
        const std::string key = Strings::asciiLowercased(Strings::trimmedSpaces(setting->before));
        std::string_view value = Strings::trimmedSpaces(setting->after);
        if (key == "command") value = value.substr(0, value.find(' '));
        if (contains(baseKeys, key) && Path::isAbsolute(value)) paths.push_back(comparable(value));
    }
    return paths;
}

std::string comparable(std::string_view path) {
    return Unicode::lowercased(PlaceGate::normalize(path));
}

} // namespace PythonEnvironments
