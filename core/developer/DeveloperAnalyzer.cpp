#include "core/developer/DeveloperAnalyzer.h"

#include "core/developer/DeveloperCatalog.h"
#include "core/developer/JetBrainsAnalyzer.h"
#include "core/developer/ProjectScanner.h"
#include "core/developer/VersionAnalyzer.h"
#include "core/findings/ScanCoverage.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"

#include <map>

namespace DeveloperAnalyzer {
namespace {

struct Group {
    const char* id;
    const char* title;
    const char* symbol;
    const char* explanation;
};

constexpr Group groupOrder[] = {
    {"inactive-projects", "Build folders in inactive projects", "folder.badge.gearshape",
     "Dependencies and build output inside projects you haven't changed in a while. Your code is untouched; run the "
     "project's install or build command to get them back."},
    {"packages", "Package manager caches", "shippingbox",
     "Downloads kept by npm, pip, Homebrew, Gradle and other tools. They are downloaded again when a project needs "
     "them."},
    {"xcode", "Xcode & Simulators", "hammer",
     "Build files, device support files, archives and simulators created by Xcode."},
    {"versions", "Old SDKs & tool versions", "clock.arrow.circlepath",
     "Older versions of Node.js, Python, Ruby, Java, Android SDKs, IDEs and Homebrew packages. Runtime and SDK "
     "versions are never selected for you: a project the scan didn't see may still need one."},
    {"containers", "Containers & virtual machines", "cube.transparent",
     "Docker disks, emulators and virtual machines. These can be very large."},
    {"ai", "AI & ML models", "brain",
     "Machine-learning models downloaded by Hugging Face, Ollama, LM Studio and similar tools."},
    {"editors", "Editor & IDE caches", "chevron.left.forwardslash.chevron.right",
     "Caches, logs and per-project data kept by code editors."},
    {"dumps", "Crash & heap dumps", "exclamationmark.triangle",
     "Memory dumps written when an app crashed or ran out of memory. Only useful for debugging that crash."},
    {"active-projects", "Build folders in active projects", "folder",
     "Dependencies and build output in projects you worked on recently. Removing them is safe, but you'll need to "
     "reinstall before your next build."},
};

/// The sections of each group, by the group's id.
using Sections = std::map<std::string_view, std::vector<FindingSection>>;

void addSection(Sections& sections, std::string_view group, std::string_view id, std::vector<Finding> findings) {
    if (!findings.empty()) sections[group].push_back({.id = std::string(id), .findings = std::move(findings)});
}

void addCatalog(Sections& sections, const FileTree& tree, const std::string& home, std::stop_token stop) {
    std::map<std::string_view, std::vector<Finding>> findingsByGroup;
    for (const CatalogEntry& row : DeveloperCatalog::entries()) {
        if (stop.stop_requested()) return;
        appendAll(findingsByGroup[row.group], row.evaluate(tree, home, stop));
    }
    for (auto& [group, findings] : findingsByGroup) {
        sortLargestFirst(findings);
        addSection(sections, group, group, std::move(findings));
    }
}

void addIDEs(Sections& sections, const FileTree& tree, const DeveloperSettings& settings, const MarkerFiles& markers) {
    const std::vector<std::string> usualFolders{"/Applications", Path::append(settings.home, "Applications")};
    auto [old, current] =
        JetBrainsAnalyzer::analyze(tree, settings.home, settings.appFolders.value_or(usualFolders), markers);
    appendAll(sections["versions"], old);
    addSection(sections, "editors", "jetbrains-current", std::move(current));
}

std::unordered_set<NodeId> claimedNodes(const Sections& sections, const FileTree& tree) {
    std::unordered_set<NodeId> nodes;
    for (const auto& [group, sectionsOfGroup] : sections)
        for (const FindingSection& section : sectionsOfGroup)
            for (const Finding& finding : section.findings)
                for (const std::string& path : finding.paths)
                    if (const auto node = tree.node(path)) nodes.insert(*node);
    return nodes;
}

void addProjects(Sections& sections, const FileTree& tree, const DeveloperSettings& settings,
                 const MarkerFiles& markers, std::stop_token stop) {
    auto [inactive, active, dumps] = ProjectScanner::run(tree, settings, markers, claimedNodes(sections, tree), stop);
    sections["inactive-projects"] = std::move(inactive);
    sections["active-projects"] = std::move(active);
    addSection(sections, "dumps", "dumps", std::move(dumps));
}

} // namespace

Report analyze(const FileTree& tree, const DeveloperSettings& settings, std::stop_token stop) {
    Sections sections;
    addCatalog(sections, tree, settings.home, stop);
    if (stop.stop_requested()) return {};

    const MarkerFiles markers(tree);
    sections["versions"] = VersionAnalyzer::sections(tree, settings.home, markers, stop);
    if (stop.stop_requested()) return {};
    addIDEs(sections, tree, settings, markers);
    // Last, so that a build folder inside a tool's cache is not counted a second time.
    addProjects(sections, tree, settings, markers, stop);
    if (stop.stop_requested()) return {};

    Report report(mapped(groupOrder, [&](const Group& group) {
        return FindingGroup{group.id, group.title, group.symbol, group.explanation, std::move(sections[group.id])};
    }));
    return ScanCoverage::reviewUnscanned(std::move(report), tree, settings.home);
}

std::vector<std::string> developerPaths(const FileTree& tree, const Report& report, const std::string& home) {
    std::vector<std::string> paths;
    for (const Finding& finding : report.findings())
        appendAll(paths, finding.paths);
    for (const CatalogEntry& row : DeveloperCatalog::entries())
        for (const std::string& path : row.coveredPaths(home))
            if (const auto node = tree.node(path)) paths.push_back(tree.path(*node));
    return withoutRepeats(paths);
}

} // namespace DeveloperAnalyzer
