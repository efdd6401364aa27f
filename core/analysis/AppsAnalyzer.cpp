#include "core/analysis/AppsAnalyzer.h"

#include "core/analysis/AppLeftovers.h"
#include "core/analysis/BundleIDs.h"
#include "core/cleanup/Safety.h"
#include "core/findings/DemoData.h"
#include "core/findings/TreeFindings.h"
#include "core/text/Describe.h"
#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Unicode.h"
#include "platform/system/AppRegistry.h"

#include <fmt/format.h>
#include <set>

namespace AppsAnalyzer {
namespace {

using Apps = std::vector<const AppRecord*>;

std::vector<AppRecord> allRecords(const FileTree& tree, const std::string& home,
                                  const std::vector<std::string>& folders, const std::vector<AppRecord>& outside) {
    const AppNodes found = appNodes(tree, folders);
    std::vector<AppRecord> records = mapped(found.apps, [&](NodeId node) { return appInTree(tree, node); });
    if (!tree.isDemo)
        for (const std::string& link : found.links)
            if (auto record = appOnDisk(link, home)) records.push_back(std::move(*record));
    appendAll(records, outside);

    StringSet seen;
    return filtered(records,
                    [&](const AppRecord& record) { return seen.insert(Unicode::lowercased(record.path)).second; });
}

/// Whether `other` is to `app` what "Foo Beta" or "Foo-Nightly" is to "Foo".
bool isEdition(const AppRecord& other, const AppRecord& app) {
    return other.idKey && app.idKey && other.nameKey.starts_with(app.nameKey) &&
           isOneOf(other.nameKey.substr(app.nameKey.size(), 1), {" ", "-"}) &&
           vendor(*other.idKey) == vendor(*app.idKey);
}

/// The names under which other apps are shown next to `app`, sorted. A namesake is told apart by its folder.
std::vector<std::string> labels(const Apps& others, const AppRecord& app) {
    std::set<std::string> sorted;
    for (const AppRecord* other : others)
        sorted.insert(other->name == app.name ? other->name + " in " + Format::path(Path::parent(other->path))
                                              : other->name);
    return {sorted.begin(), sorted.end()};
}

/// `users` use the item as well as `app`; `possibleUsers` may.
Finding dataFinding(const LibraryIndex::Entry& entry, const AppRecord& app, const Apps& users,
                    const Apps& possibleUsers, const FileTree& tree) {
    const std::vector<std::string> sure = labels(users, app);
    const auto unsure =
        filtered(labels(possibleUsers, app), [&](const std::string& label) { return !contains(sure, label); });

    std::optional<std::string> note;
    std::string explanation = "Data " + app.name + " keeps in your Library folder.";
    if (!sure.empty()) {
        const bool isOne = sure.size() == 1;
        note = "Also used by " + shortList(sure);
        explanation += fmt::format(" {} {} it too, so removing it affects {} as well.", describeList(sure),
                                   isOne ? "uses" : "use", isOne ? "that app" : "them");
    } else if (!unsure.empty()) {
        note = "May also be used by " + shortList(unsure);
        explanation += " " + describeList(unsure) + " may use it too.";
    }

    std::set<std::string> bundleIDs{*app.bundleID};
    for (const Apps& others : {users, possibleUsers})
        for (const AppRecord* other : others)
            bundleIDs.insert(*other->bundleID);

    Finding finding = findingAt(tree, entry.node,
                                {.id = "appdata:",
                                 .title = std::string(entry.label),
                                 .note = note,
                                 .explanation = explanation,
                                 .bundleIDs = {bundleIDs.begin(), bundleIDs.end()},
                                 .sharedWith = sure});
    appendAll(finding.sharedWith, unsure);
    return finding;
}

/// Which app takes which Library item.
class Claims {
public:
    Claims(const std::vector<AppRecord>& records, const LibraryIndex& index) : records_(records), index_(index) {}

    void add(const AppRecord& app, const StringSet& installedIDs, AppLookup& lookup) {
        if (!app.idKey) return;
        const auto otherAppIDs = filtered(
            installedIDs, [&](const std::string& id) { return id != *app.idKey && isOrExtends(id, *app.idKey); });
        entriesOfApp_[&app] = dataEntries(*app.bundleID, app.name, index_, otherAppIDs, lookup);
        for (std::size_t position : entriesOfApp_[&app])
            takersOfEntry_[position].push_back(&app);
    }

    /// The app's data, largest first. Ask once every app has been added.
    std::vector<Finding> dataOf(const AppRecord& app, const FileTree& tree) const {
        if (!app.idKey) return {};
        Apps copies;
        Apps editions;
        for (const AppRecord& other : records_) {
            if (other.idKey == app.idKey) copies.push_back(&other);
            if (isEdition(other, app)) editions.push_back(&other);
        }

        std::vector<Finding> data;
        for (std::size_t position : entriesOfApp_.at(&app)) {
            const LibraryIndex::Entry& entry = index_.entries[position];
            Apps users = takersOfEntry_.at(position);
            appendAll(users, copies);
            std::erase(users, &app);
            const bool isNamedAfterApp = entry.location->match == Match::idOrName && entry.key == app.nameKey;
            data.push_back(dataFinding(entry, app, users, isNamedAfterApp ? editions : Apps(), tree));
        }
        sortLargestFirst(data);
        return data;
    }

private:
    const std::vector<AppRecord>& records_;
    const LibraryIndex& index_;
    std::unordered_map<const AppRecord*, std::vector<std::size_t>> entriesOfApp_;
    std::unordered_map<std::size_t, Apps> takersOfEntry_;
};

std::optional<Date> lastUsed(const AppRecord& app, const FileTree& tree, bool askSystem) {
    if (!tree.isDemo) return askSystem ? AppRegistry::lastUsed(app.path) : std::nullopt;
    const auto sample = DemoData::app(tree.nameBytes(*app.node));
    return sample ? std::optional(tree.scanDate - sample->openedDaysAgo * Dates::day) : std::nullopt;
}

} // namespace

AppsReport analyze(const FileTree& tree, bool includeLastUsed, const std::string& home, std::stop_token stop) {
    return analyze(tree, includeLastUsed, home, appFolders(home), appsOutsideScan(tree, home), stop);
}

AppsReport analyze(const FileTree& tree, bool includeLastUsed, const std::string& home,
                   const std::vector<std::string>& appFolders, const std::vector<AppRecord>& appsOnDisk,
                   std::stop_token stop) {
    const LibraryIndex index(tree, home);
    const std::vector<AppRecord> records = allRecords(tree, home, appFolders, appsOnDisk);
    StringSet installedIDs;
    for (const AppRecord& record : records)
        if (record.idKey) installedIDs.insert(*record.idKey);

    AppLookup lookup(!tree.isDemo);
    Claims claims(records, index);
    for (const AppRecord& record : records) {
        if (stop.stop_requested()) return {.leftovers = noLeftovers()};
        claims.add(record, installedIDs, lookup);
    }

    AppsReport report{.leftovers = findLeftovers(index, tree, installedIDs, home, lookup, stop),
                      .known = mapped(records, &AppRecord::known)};
    for (const AppRecord& record : records) {
        if (!record.node) continue;
        report.apps.push_back({.name = record.name,
                               .bundleID = record.bundleID,
                               .version = record.version,
                               .path = record.path,
                               .appBytes = tree.size(*record.node),
                               .data = claims.dataOf(record, tree),
                               .lastUsed = lastUsed(record, tree, includeLastUsed),
                               .canRemove = !Safety::verdict(record.path, home).isBlocked()});
    }
    // Equal sizes by path, not in the order in which the folders were listed.
    std::ranges::sort(report.apps, [](const InstalledApp& a, const InstalledApp& b) {
        return a.totalBytes() != b.totalBytes() ? a.totalBytes() > b.totalBytes() : a.path < b.path;
    });
    return report;
}

std::string shortList(const std::vector<std::string>& names) {
    return names.size() > 2 ? fmt::format("{}, {} and {} more", names[0], names[1], names.size() - 2)
                            : describeList(names);
}

} // namespace AppsAnalyzer
