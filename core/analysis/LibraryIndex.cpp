#include "core/analysis/LibraryIndex.h"

#include "core/analysis/BundleIDs.h"
#include "core/findings/DemoData.h"
#include "core/findings/TreeFindings.h"
#include "core/text/Home.h"
#include "platform/base/Unicode.h"
#include "platform/system/AppRegistry.h"

bool AppLookup::hasApp(std::string_view bundleID) {
    if (!enabled_) return DemoData::appNamed(bundleID).has_value();
    const auto [answer, isNew] = known_.try_emplace(std::string(bundleID));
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

/// The counterparts of a location that this system names after what keeps its data there.
struct CounterpartLabel {
    std::string_view location;
    std::string_view counterpart; ///< Relative to the home folder.
    std::string_view label;
};

constexpr CounterpartLabel counterpartLabels[] = {
    {"~/Library/Containers", ".var/app", "Flatpak data"},
    {"~/Library/Containers", "snap", "Snap data"},
};

std::string_view labelIn(const Location& location, std::string_view folder, std::string_view home) {
    for (const CounterpartLabel& row : counterpartLabels)
        if (row.location == location.folder && folder.size() == home.size() + 1 + row.counterpart.size() &&
            folder.starts_with(home) && folder[home.size()] == '/' && folder.ends_with(row.counterpart))
            return row.label;
    return location.label;
}

/// The lower-case forms that one app is matched by.
class Keys {
public:
    Keys(std::string_view bundleID, std::string_view appName)
        : id_(Unicode::lowercased(bundleID)), groupID_("group." + id_), dotID_("." + id_),
          name_(Unicode::lowercased(appName)), isQualified_(id_.contains('.')) {}

    bool match(const LibraryIndex::Entry& entry) const {
        if (entry.location->match == Match::group)
            return entry.key == groupID_ || (isQualified_ && entry.key.ends_with(dotID_));
        return entry.id == id_ || isExtendedBy(entry) ||
               (entry.location->match == Match::idOrName && entry.key == name_);
    }

    bool isExtendedBy(const LibraryIndex::Entry& entry) const {
        return isQualified_ && entry.id.size() > id_.size() && isOrExtends(entry.id, id_);
    }

private:
    std::string id_;
    std::string groupID_;
    std::string dotID_;
    std::string name_;
    /// An identifier without a dot matches only itself, or an app called "com" would claim everybody's data.
    bool isQualified_;
};

} // namespace

LibraryIndex::LibraryIndex(const FileTree& tree, const std::string& home) {
    for (const Location& location : locations) {
        for (const std::string& folder : Home::places(location.folder, home)) {
            const std::string_view label = labelIn(location, folder, home);
            for (NodeId node : childrenAt(tree, folder)) {
                const std::string_view name = withoutSuffixes(tree.nameBytes(node));
                entries.push_back(
                    {node, Unicode::lowercased(name), Unicode::lowercased(withoutPrefixes(name)), &location, label});
            }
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
