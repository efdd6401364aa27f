#include "core/analysis/AppLeftovers.h"

#include "core/analysis/BundleIDs.h"
#include "core/analysis/DeveloperFolders.h"
#include "core/findings/TreeFindings.h"
#include "core/text/Format.h"
#include "platform/base/Path.h"
#include "platform/base/Unicode.h"
#include "platform/system/RunningApps.h"
#include "platform/system/UserPlaces.h"
#include "platform/system/Wording.h"

#include <map>

namespace AppsAnalyzer {
namespace {

/// Looks for any sign that the app behind an identifier is still around.
class Presence {
public:
    Presence(const StringSet& installedIDs, AppLookup& lookup, bool isSample) : lookup_(lookup) {
        for (const std::string& id : installedIDs)
            installedVendors_.insert(vendor(id));
        if (isSample) runningIDs_.emplace();
    }

    /// `id` must look like a bundle identifier. Any app of the same vendor counts, since vendors share data.
    bool isPresent(std::string_view id) {
        if (installedVendors_.contains(vendor(id))) return true;
        for (; std::ranges::count(id, '.') >= 2; id = id.substr(0, id.rfind('.')))
            if (isRunning(id) || lookup_.hasApp(id)) return true;
        return false;
    }

private:
    bool isRunning(std::string_view id) {
        if (!runningIDs_) {
            runningIDs_.emplace();
            for (const RunningApplication& app : RunningApps::all())
                if (app.bundleID) runningIDs_->insert(Unicode::lowercased(*app.bundleID));
        }
        return runningIDs_->contains(id);
    }

    AppLookup& lookup_;
    StringSet installedVendors_;
    std::optional<StringSet> runningIDs_; ///< Read on first need.
};

bool isNamedAfterThirdPartyApp(const LibraryIndex::Entry& entry) {
    return !UserPlaces::isSystemIdentifier(entry.id) && !entry.key.contains(".com.apple.") &&
           !entry.id.starts_with("systemgroup.") && isBundleIDLike(entry.id) && !isLibraryNamespace(entry.id);
}

FindingSection sectionFor(const std::string& id, std::vector<Finding> findings, Date now) {
    const std::string name(Path::lastComponent(findings.front().paths.front()));
    const std::optional<Date> newest = std::ranges::max(mapped(findings, &Finding::date));
    sortLargestFirst(findings);
    return {.id = "leftover:" + id,
            .title = displayName(withoutPrefixes(name)),
            .subtitle = name + " · last changed " + Format::relative(newest, now),
            .date = newest,
            .findings = std::move(findings)};
}

} // namespace

FindingGroup noLeftovers() {
    return {.id = "leftovers",
            .title = "Possibly unused app data",
            .symbol = "puzzlepiece.extension",
            .explanation = Wording::local(
                "Settings, caches and data that no app on this Mac seems to use. Most were left behind by apps you "
                "removed, but some may belong to helper tools, plug-ins or apps kept somewhere else, so review them "
                "before removing anything.")};
}

FindingGroup findLeftovers(const LibraryIndex& index, const FileTree& tree, const StringSet& installedIDs,
                           const std::string& home, AppLookup& lookup, std::stop_token stop) {
    Presence presence(installedIDs, lookup, tree.isDemo);
    const DeveloperFolders developerFolders(home);

    std::map<std::string, std::vector<Finding>> byID;
    for (const LibraryIndex::Entry& entry : index.entries) {
        if (stop.stop_requested()) break;
        if (!entry.location->leftovers || !isNamedAfterThirdPartyApp(entry) || presence.isPresent(entry.id) ||
            developerFolders.cover(tree.path(entry.node)))
            continue;
        byID[entry.id].push_back(findingAt(
            tree, entry.node,
            {.id = "leftover:",
             .title = std::string(entry.label),
             .explanation = Wording::local(
                 "No app on this Mac seems to use this. It was probably left behind by an app you removed.")}));
    }

    FindingGroup group = noLeftovers();
    const Date now = Dates::now();
    for (auto& [id, findings] : byID)
        group.sections.push_back(sectionFor(id, std::move(findings), now));
    std::ranges::stable_sort(group.sections, std::greater{}, &FindingSection::bytes);
    return group;
}

} // namespace AppsAnalyzer
