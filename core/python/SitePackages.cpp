#include "core/python/SitePackages.h"

#include "core/python/Location.h"
#include "core/python/TreeFiles.h"
#include "core/scan/PlaceGate.h"
#include "platform/base/Json.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"

#include <algorithm>

namespace PythonRecords {
namespace {

/// Whether a line of a ".pth" file adds a folder to Python's search path.
bool isPathLine(std::string_view line) {
    return !line.empty() && !line.starts_with('#') && !line.starts_with("import ") && !line.starts_with("import\t");
}

/// "Foo_Bar-2.0.dist-info" gives "foo-bar".
std::string distributionName(std::string_view entry) {
    const auto pieces = Strings::split(entry.substr(0, entry.rfind('.')), '-');
    return pieces.empty() ? "" : normalized(pieces.front());
}

class SitePackagesReader {
public:
    SitePackagesReader(Installed& installed, NodeId environment, const FileTree& tree, const std::string& home)
        : installed_(installed), environmentPlace_(PlaceGate::normalize(tree.path(environment))), tree_(tree),
          home_(home) {}

    void read(const std::vector<NodeId>& folders) {
        for (const NodeId folder : folders) {
            const std::string path = tree_.path(folder);
            for (const NodeId entry : tree_.children(folder))
                readEntry(entry, path);
        }
        // A path file is explained by an editable install, which may be in any of the folders.
        for (const auto& [file, folder] : pathFiles_) {
            if (!isExplained(file, folder)) hidden_.insert(tree_.name(file));
        }
        installed_.hidden.assign(hidden_.begin(), hidden_.end());
        for (const auto& [name, place] : installed_.locations) {
            if (isLost(place)) installed_.withoutSource.insert(name);
        }
    }

private:
    void readEntry(NodeId entry, const std::string& folder) {
        const std::string name = Strings::asciiLowercased(tree_.nameBytes(entry));
        if (name.ends_with(".egg")) hidden_.insert(tree_.name(entry));
        if (name.ends_with(".egg-link")) readEggLink(entry, folder);
        if (name.ends_with(".pth")) pathFiles_.emplace_back(entry, folder);
        if (name.ends_with(".egg-info")) addDistribution(entry);
        if (name.ends_with(".dist-info")) readDistInfo(entry, folder);
    }

    void readEggLink(NodeId link, const std::string& folder) {
        const std::string fileName = tree_.name(link);
        const std::string name = normalized(std::string_view(fileName).substr(0, fileName.rfind('.')));
        const std::string text = contents(link, tree_, environmentFileLimit, home_).value_or("");
        const auto lines = Strings::lines(text);
        if (name.empty() || lines.empty() || Strings::trimmed(lines.front()).empty()) {
            hidden_.insert(fileName);
            return;
        }
        installed_.names.insert(name);
        addEditable(installed_.locations[name] = location(lines.front(), folder));
    }

    std::optional<std::string> addDistribution(NodeId entry) {
        std::string name = distributionName(tree_.name(entry));
        if (name.empty()) return std::nullopt;
        installed_.names.insert(name);
        return name;
    }

    void readDistInfo(NodeId entry, const std::string& folder) {
        const auto name = addDistribution(entry);
        if (!name || !tree_.isDirectory(entry)) return;
        installed_.metadata[*name] = entry;
        const auto directUrl = childFile(entry, "direct_url.json", tree_);
        if (!directUrl) return;

        const Value origin =
            Json::parse(contents(*directUrl, tree_, environmentFileLimit, home_).value_or("")).value_or(Value());
        const std::string url = origin["url"].string().value_or("");
        const std::string& place = installed_.locations[*name] = url.empty() ? "" : location(url, folder);
        if (origin["dir_info"]["editable"].boolean() == true) addEditable(place);
    }

    /// Code that is edited inside the environment would go with it, so such a place explains nothing.
    void addEditable(const std::string& place) {
        if (Path::isAbsolute(place) && !Path::isAtOrInside(place, environmentPlace_)) editablePlaces_.push_back(place);
    }

    bool isExplained(NodeId pathFile, const std::string& folder) const {
        const auto text = contents(pathFile, tree_, environmentFileLimit, home_);
        return text && std::ranges::all_of(Strings::lines(*text), [&](std::string_view line) {
                   return !isPathLine(Strings::trimmed(line)) || isEditable(location(line, folder));
               });
    }

    bool isEditable(const std::string& place) const {
        return std::ranges::any_of(editablePlaces_,
                                   [&](auto& editable) { return Path::isAtOrInside(place, editable); });
    }

    bool isLost(const std::string& place) const {
        if (!Path::isAbsolute(place)) return false;
        return Path::isAtOrInside(place, environmentPlace_) ||
               PlaceGate::shared().resolve(place, home_).kind == PlaceGate::Resolution::Kind::missing;
    }

    Installed& installed_;
    std::string environmentPlace_;
    const FileTree& tree_;
    const std::string& home_;
    std::set<std::string> hidden_;
    std::vector<std::string> editablePlaces_;
    std::vector<std::pair<NodeId, std::string>> pathFiles_; ///< Each with the path of its folder.
};

} // namespace

void readSitePackages(Installed& installed, const std::vector<NodeId>& folders, NodeId environment,
                      const FileTree& tree, const std::string& home) {
    SitePackagesReader(installed, environment, tree, home).read(folders);
}

} // namespace PythonRecords
