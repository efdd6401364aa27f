#include "core/developer/JetBrainsAnalyzer.h"

#include "core/developer/InstalledIDEs.h"
#include "core/findings/TreeFindings.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "platform/base/Unicode.h"

#include <fmt/format.h>

#include <set>

namespace JetBrainsAnalyzer {
namespace {

constexpr std::int64_t smallestFolder = 5'000'000;

constexpr std::string_view caches = "caches";
constexpr std::string_view logs = "logs";
constexpr std::string_view settings = "settings & plugins";

/// A place that holds one folder per IDE version.
struct Root {
    std::string_view path;
    std::string_view kind;
    /// Where the place is shared with other apps, what the IDE's folders begin with.
    std::string_view namePrefix;
};

constexpr Root roots[] = {
    {"~/Library/Caches/JetBrains", caches},
    {"~/Library/Logs/JetBrains", logs},
    {"~/Library/Application Support/JetBrains", settings},
    {"~/Library/Caches/Google", caches, "AndroidStudio"},
    {"~/Library/Logs/Google", logs, "AndroidStudio"},
    {"~/Library/Application Support/Google", settings, "AndroidStudio"},
};

struct DataFolder {
    NodeId node;
    std::string_view kind;
    std::string product;
    Version version;
    /// Among the caches lies the IDE's record of the user's own changes, which is never removed.
    std::optional<NodeId> localHistory;

    std::string_view historySentence() const {
        return localHistory ? " Local History (the IDE's own record of your changes) is kept." : "";
    }
};

void addFolders(std::vector<DataFolder>& folders, const FileTree& tree, const Root& root, const std::string& path);

/// Each place is looked for where this system keeps it, then where a Mac does.
std::vector<DataFolder> dataFolders(const FileTree& tree, const std::string& home) {
    std::vector<DataFolder> folders;
    for (const Root& root : roots) {
        for (const std::string& path : Home::places(root.path, home))
            addFolders(folders, tree, root, path);
    }
    return folders;
}

void addFolders(std::vector<DataFolder>& folders, const FileTree& tree, const Root& root, const std::string& path) {
    if (const auto place = tree.node(path)) {
        for (NodeId child : tree.children(*place)) {
            const std::string_view name = tree.nameBytes(child);
            const auto parts =
                tree.isDirectory(child) && name.starts_with(root.namePrefix) ? split(name) : std::nullopt;
            if (!parts) continue;
            const auto history = root.kind == caches ? tree.childIgnoringCase(child, "LocalHistory") : std::nullopt;
            folders.push_back({child, root.kind, parts->product, parts->version, history});
        }
    }
}

/// A release replaces the prerelease with the same numbers.
bool isReplacedBy(const Version& version, const Version& other) {
    return version < other || (version <= other && version.isPrerelease && !other.isPrerelease);
}

std::map<std::string, Version> newestByProduct(const std::vector<DataFolder>& folders) {
    std::map<std::string, Version> newest;
    for (const DataFolder& folder : folders) {
        Version& version = newest.try_emplace(folder.product, folder.version).first->second;
        if (isReplacedBy(version, folder.version)) version = folder.version;
    }
    return newest;
}

Finding folderFinding(const FileTree& tree, const DataFolder& folder, std::string_view idPrefix,
                      const std::vector<std::string>* installedIDs) {
    Finding finding =
        findingAt(tree, folder.node,
                  {.id = std::string(idPrefix), .title = fmt::format("{} {}", tree.name(folder.node), folder.kind)});
    if (folder.localHistory) {
        const auto others =
            filtered(tree.children(folder.node), [&](NodeId child) { return child != folder.localHistory; });
        finding.paths = mapped(others, [&](NodeId child) { return tree.path(child); });
        finding.bytes = sumOf(others, [&](NodeId child) { return tree.size(child); });
    }
    std::set<std::string> identifiers;
    if (installedIDs) identifiers.insert(installedIDs->begin(), installedIDs->end());
    if (const auto identifier = bundleID(folder.product)) identifiers.emplace(*identifier);
    appendAll(finding.bundleIDs, identifiers);
    return finding;
}

void describeCurrent(Finding& finding, const DataFolder& folder, bool isNewest) {
    finding.tier = Tier::safe;
    if (!isNewest) finding.note = "Installed";
    finding.explanation = fmt::format(
        "Indexes and caches of {}. The IDE rebuilds them, but re-indexing large projects takes a while.{}",
        isNewest ? "your current IDE version" : "an IDE version you have installed", folder.historySentence());
}

void describeOld(Finding& finding, const DataFolder& folder, const Version& newest, bool allAppsAreKnown) {
    finding.note = "Replaced by " + newest.text();
    if (folder.kind == settings) {
        finding.explanation = "Settings and plugins of an older IDE version. Newer versions import settings when "
                              "they're first installed, but this folder can also hold things you made yourself, such "
                              "as database consoles, scratch files and licence keys. Look inside before removing it.";
    } else if (!allAppsAreKnown) {
        finding.note = "May still be installed";
        finding.explanation =
            fmt::format("{} of an IDE version older than {}. The folders apps are installed in weren't all scanned and "
                        "couldn't be read, so this version may still be installed; check before removing them.{}",
                        folder.kind == caches ? "Caches" : "Logs", newest.text(), folder.historySentence());
    } else {
        finding.tier = Tier::safe;
        finding.recommended = true;
        finding.explanation =
            fmt::format("Left behind by an older IDE version you upgraded from.{}", folder.historySentence());
    }
}

} // namespace

Results analyze(const FileTree& tree, const std::string& home, const std::vector<std::string>& appFolders,
                const MarkerFiles& markers) {
    const std::vector<DataFolder> folders = dataFolders(tree, home);
    if (folders.empty()) return {};
    const InstalledIDEs installed = installedIDEs(tree, appFolders, home, markers);
    const auto newest = newestByProduct(folders);

    Results results;
    std::map<std::string, std::vector<Finding>> oldByProduct;
    for (const DataFolder& folder : folders) {
        const auto* installedIDs = lookUp(installed.folders, Unicode::lowercased(tree.nameBytes(folder.node)));
        const bool isNewest = !isReplacedBy(folder.version, newest.at(folder.product));
        const bool isInUse = isNewest || installedIDs;
        Finding finding = folderFinding(tree, folder, isInUse ? "jetbrains-current:" : "jetbrains-old:", installedIDs);
        if (finding.bytes < smallestFolder) continue;
        if (!isInUse) {
            describeOld(finding, folder, newest.at(folder.product), installed.complete);
            oldByProduct[folder.product].push_back(std::move(finding));
        } else if (folder.kind == caches) {
            describeCurrent(finding, folder, isNewest);
            results.current.push_back(std::move(finding));
        }
    }

    for (auto& [product, findings] : oldByProduct) {
        sortLargestFirst(findings);
        results.old.push_back(
            {.id = "jetbrains:" + product, .title = product + " (older versions)", .findings = std::move(findings)});
    }
    std::ranges::stable_sort(results.old, std::greater(), &FindingSection::bytes);
    sortLargestFirst(results.current);
    return results;
}

} // namespace JetBrainsAnalyzer
