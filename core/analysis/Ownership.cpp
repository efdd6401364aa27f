#include "core/analysis/Ownership.h"

#include "core/cleanup/CleanupPlan.h"
#include "core/findings/TreeFindings.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Files.h"
#include "platform/system/Subprocess.h"

#include <fmt/format.h>

namespace {

/// The folders of the Library that hold the user's synced files, whose names say nothing about apps.
constexpr std::string_view syncedPlaces[] = {"CloudStorage", "Mobile Documents"};

/// Searched before the user's search path, which an app started from the desktop hardly has.
constexpr std::string_view toolFolders[] = {"/opt/homebrew/bin", "/usr/local/bin", "/usr/bin", "/bin",
                                            "~/.local/bin",      "~/bin"};

void insertSorted(std::vector<std::string>& sorted, const std::vector<std::string>& ids) {
    for (const std::string& id : ids)
        if (const auto place = std::ranges::lower_bound(sorted, id); place == sorted.end() || *place != id)
            sorted.insert(place, id);
}

} // namespace

Ownership::Ownership(std::vector<Finding> findings, const std::vector<InstalledApp>& apps,
                     const std::vector<KnownApp>& known, const FileTree* tree, std::string home)
    : home_(std::move(home)) {
    kept_ = std::move(findings);
    for (const InstalledApp& app : apps)
        appendAll(kept_, app.data);
    build(apps, known, tree);
}

Ownership Ownership::borrowing(std::vector<const Finding*> findings, const std::vector<InstalledApp>& apps,
                               const std::vector<KnownApp>& known, const FileTree* tree, std::string home) {
    Ownership made;
    made.home_ = std::move(home);
    made.borrowed_ = std::move(findings);
    for (const InstalledApp& app : apps)
        for (const Finding& finding : app.data)
            made.borrowed_.push_back(&finding);
    made.build(apps, known, tree);
    return made;
}

void Ownership::build(const std::vector<InstalledApp>& apps, const std::vector<KnownApp>& known, const FileTree* tree) {
    for (const KnownApp& app : known)
        addApp(app);
    for (const InstalledApp& app : apps)
        addApp({app.path, app.name, app.bundleID});

    const bool isSample = tree && tree->isDemo;
    for (std::size_t position = 0; position < findingCount(); ++position)
        addFinding(position, isSample);

    if (tree && !isSample) addLibraryEntries(*tree);
}

Ownership::Owner Ownership::owner(const std::string& path) const {
    const Answer& known = answer(path);
    const auto at = [&](std::optional<std::size_t> position) { return position ? &findingAt(*position) : nullptr; };
    return {.bundleIDs = known.bundleIDs, .finding = at(known.finding), .manualInside = at(known.manualInside)};
}

const std::vector<std::string>& Ownership::bundleIDs(const std::string& path) const {
    return answer(path).bundleIDs;
}

const Ownership::Answer& Ownership::answer(const std::string& path) const {
    if (const Answer* known = lookUp(answered_, path)) return *known;
    IDs found;
    for (std::optional<std::string_view> step = path; step; step = CleanupPlan::parent(*step)) {
        if (const IDs* listed = lookUp(findingIDs_, *step)) appendAll(found, *listed);
        if (const std::string* id = lookUp(appBundles_, *step)) found.push_back(*id);
    }
    appendAll(found, idsByLibraryName(path));
    if (const IDs* held = lookUp(inside_, path)) appendAll(found, *held);

    Answer made{.bundleIDs = withoutRepeats(found)};
    if (const auto listed = CleanupPlan::nearest(path, findings_)) made.finding = *lookUp(findings_, *listed);
    if (const auto* position = lookUp(manualInside_, path)) made.manualInside = *position;
    return answered_.emplace(path, std::move(made)).first->second;
}

std::vector<std::string> Ownership::ids(std::string_view name) const {
    const std::string* id = lookUp(installedIDs_, idName(name));
    return id ? IDs{*id} : idsOfAppNamed(name);
}

std::string Ownership::idName(std::string_view name) {
    std::string lower = Unicode::lowercased(name);
    for (std::string_view suffix : {".plist", ".savedstate", ".binarycookies"})
        if (lower.ends_with(suffix)) lower.resize(lower.size() - suffix.size());
    return lower;
}

bool Ownership::toolInstalled(const std::optional<std::string>& command, const std::string& home) {
    const auto words = command ? Strings::split(*command, ' ') : std::vector<std::string_view>();
    if (words.empty() || words.front().contains('/')) return false;
    const std::string tool(words.front());
    const auto holdsTool = [&](std::string_view folder) {
        return Files::isExecutableFile(Path::append(Home::expand(folder, home), tool));
    };
    return std::ranges::any_of(toolFolders, holdsTool) || Subprocess::find(tool);
}

void Ownership::addApp(const KnownApp& app) {
    if (!app.bundleID) return;
    const std::string& id = *app.bundleID;
    if (appBundles_.insert_or_assign(app.path, id).second) addHolder(app.path, {id});
    installedIDs_[Unicode::lowercased(id)] = id;
    if (IDs& namesakes = appNames_[Unicode::lowercased(app.name)]; !contains(namesakes, id)) namesakes.push_back(id);
}

void Ownership::addFinding(std::size_t position, bool isSample) {
    const Finding& finding = findingAt(position);
    const bool warnsFolders = finding.tier == Tier::manual && !isOrphaned(finding, isSample);

    for (const std::string& path : finding.paths) {
        findings_.try_emplace(path, position);
        if (!finding.bundleIDs.empty()) insertSorted(findingIDs_[path], finding.bundleIDs);
        addHolder(path, finding.bundleIDs);
        if (warnsFolders)
            for (auto folder = CleanupPlan::parent(path); folder; folder = CleanupPlan::parent(*folder))
                manualInside_.try_emplace(std::string(*folder), position);
    }
}

void Ownership::addLibraryEntries(const FileTree& tree) {
    const auto add = [&](NodeId node, const IDs& owners) {
        if (!owners.empty()) addHolder(tree.path(node), owners);
        return !owners.empty();
    };
    if (appBundles_.empty()) return;
    for (NodeId folder : childrenAt(tree, home_ + "/Library")) {
        if (contains(syncedPlaces, tree.nameBytes(folder))) continue;
        for (NodeId item : tree.children(folder)) {
            if (add(item, ids(tree.nameBytes(item)))) continue;
            // A vendor's folder may hold the rest of an app's name, as in Google/Chrome.
            for (NodeId product : tree.children(item))
                add(product, idsOfAppNamed(fmt::format("{} {}", tree.nameBytes(item), tree.nameBytes(product))));
        }
    }
}

void Ownership::addHolder(const std::string& path, const IDs& ids) {
    if (ids.empty()) return;
    for (auto folder = CleanupPlan::parent(path); folder; folder = CleanupPlan::parent(*folder))
        insertSorted(inside_[std::string(*folder)], ids);
}

/// Whether neither an app nor a tool is left to remove the finding with.
bool Ownership::isOrphaned(const Finding& finding, bool isSample) const {
    const auto isInstalled = [&](const std::string& id) { return installedIDs_.contains(Unicode::lowercased(id)); };
    return !finding.bundleIDs.empty() && std::ranges::none_of(finding.bundleIDs, isInstalled) &&
           (isSample || !toolInstalled(finding.command, home_));
}

Ownership::IDs Ownership::idsOfAppNamed(std::string_view name) const {
    const IDs* namesakes = lookUp(appNames_, Unicode::lowercased(name));
    return namesakes ? *namesakes : IDs();
}

Ownership::IDs Ownership::idsByLibraryName(const std::string& path) const {
    // Asked in two steps, so that no path is made for the question.
    const std::optional<std::string_view> inHome = Strings::afterPrefix(path, home_);
    const std::optional<std::string_view> inLibrary = inHome ? Strings::afterPrefix(*inHome, "/Library/") : inHome;
    const std::vector<std::string_view> pieces = Path::components(inLibrary.value_or(""));
    if (pieces.size() < 2 || contains(syncedPlaces, pieces[0])) return {};
    IDs found = ids(pieces[1]);
    if (pieces.size() > 2) appendAll(found, idsOfAppNamed(fmt::format("{} {}", pieces[1], pieces[2])));
    return found;
}
