#include "core/analysis/LibraryIndex.h"

#include "core/analysis/BundleIDs.h"
#include "core/analysis/TreeFindings.h"
#include "core/text/Home.h"
#include "platform/base/Unicode.h"
#include "platform/system/AppRegistry.h"

bool AppLookup::hasApp(std::string_view bundleID) {
    if (!enabled) return false;
    const auto [answer, isNew] = known.try_emplace(std::string(bundleID));
    if (isNew) answer->second = AppRegistry::pathOfApp(bundleID).has_value();
    return answer->second;
}

namespace AppsAnalyzer {
namespace {

constexpr Location locations[] = {
    {"~/Library/Application Support", "App data", Match::idOrName, true},
    {"~/Library/Caches", "Caches", Match::idOrName, true},
    {"~/Library/Containers", "App container", Match::idPrefix, true},
    {"~/Library/Group Containers", "Shared container", Match::group, false},
    {"~/Library/Preferences", "Settings", Match::plist, true},
    {"~/Library/Saved Application State", "Saved windows", Match::savedState, true},
    {"~/Library/HTTPStorages", "Website data", Match::idPrefix, true},
    {"~/Library/WebKit", "Website data", Match::idPrefix, true},
    {"~/Library/Logs", "Logs", Match::idOrName, false},
    {"~/Library/Cookies", "Cookies", Match::cookies, true},
    {"~/Library/Application Scripts", "Scripts", Match::idPrefix, true},
    {"~/Library/LaunchAgents", "Background item", Match::plist, false},
};

/// The lower-case forms that one app is matched by.
class Keys {
public:
    Keys(std::string_view bundleID, std::string_view appName)
        : id(Unicode::lowercased(bundleID)), groupID("group." + id), dotID("." + id),
          name(Unicode::lowercased(appName)), isQualified(id.contains('.')) {}

    bool match(const LibraryIndex::Entry& entry) const {
        if (entry.location->match == Match::group)
            return entry.key == groupID || (isQualified && entry.key.ends_with(dotID));
        return entry.id == id || isExtendedBy(entry) || (entry.location->match == Match::idOrName && entry.key == name);
    }

    bool isExtendedBy(const LibraryIndex::Entry& entry) const {
        return isQualified && entry.id.size() > id.size() && isOrExtends(entry.id, id);
    }

private:
    std::string id;
    std::string groupID;
    std::string dotID;
    std::string name;
    /// An identifier without a dot matches only itself, or an app called "com" would claim everybody's data.
    bool isQualified;
};

} // namespace

LibraryIndex::LibraryIndex(const FileTree& tree, const std::string& home) {
    for (const Location& location : locations) {
        for (NodeId node : childrenAt(tree, Home::expand(location.folder, home))) {
            const std::string_view name = withoutSuffixes(tree.nameBytes(node));
            entries.push_back({node, Unicode::lowercased(name), Unicode::lowercased(withoutPrefixes(name)), &location});
        }
    }
}

std::vector<std::size_t> dataEntries(std::string_view bundleID, std::string_view appName, const LibraryIndex& index,
                                     const std::vector<std::string>& otherAppIDs, AppLookup& lookup) {
    const Keys keys(bundleID, appName);
    const auto belongsToAnother = [&](const LibraryIndex::Entry& entry) {
        const auto takes = [&](const std::string& other) {
            return isOrExtends(entry.id, other) || entry.key.ends_with("." + other);
        };
        return std::ranges::any_of(otherAppIDs, takes) || (keys.isExtendedBy(entry) && lookup.hasApp(entry.id));
    };

    std::vector<std::size_t> positions;
    for (std::size_t position = 0; position < index.entries.size(); ++position)
        if (keys.match(index.entries[position]) && !belongsToAnother(index.entries[position]))
            positions.push_back(position);
    return positions;
}

} // namespace AppsAnalyzer
