#include "core/developer/ToolFiles.h"
#include "core/developer/Version.h"
#include "core/developer/VersionAnalyzer.h"
#include "core/findings/TreeFindings.h"
#include "platform/base/Collections.h"
#include "platform/base/Unicode.h"
#include "platform/system/UserPlaces.h"

#include <fmt/format.h>

namespace VersionAnalyzer {
namespace {

constexpr std::string_view homebrewRoots[] = {"/opt/homebrew/Cellar", "/usr/local/Cellar", "/opt/homebrew/Caskroom",
                                              "/usr/local/Caskroom"};
constexpr std::int64_t leastWorthCleaning = 10'000'000;

/// Every version of a Homebrew package but the latest.
std::vector<NodeId> oldVersionsOf(const FileTree& tree, NodeId package) {
    const auto nameOf = [&](NodeId node) { return tree.nameBytes(node); };
    auto versions = filtered(tree.children(package),
                             [&](NodeId node) { return tree.isDirectory(node) && !nameOf(node).starts_with('.'); });
    if (!versions.empty()) versions.erase(std::ranges::max_element(versions, Unicode::naturalLess, nameOf));
    return versions;
}

} // namespace

std::optional<FindingSection> homebrewOldVersions(const FileTree& tree) {
    std::size_t versions = 0, packages = 0;
    std::int64_t bytes = 0;
    for (std::string_view root : homebrewRoots) {
        for (NodeId package : childrenAt(tree, root)) {
            const auto old = oldVersionsOf(tree, package);
            versions += old.size();
            packages += !old.empty();
            bytes = saturatedSum(bytes, sumOf(old, [&](NodeId node) { return tree.size(node); }));
        }
    }
    if (bytes < leastWorthCleaning) return std::nullopt;
    const Finding finding = Finding::make(
        {.id = "homebrew-old",
         .title = "Old Homebrew package versions",
         .subtitle = fmt::format("{} old versions of {} packages", versions, packages),
         .bytes = bytes,
         .tier = Tier::manual,
         .explanation = "Homebrew keeps the previous version of every package you upgrade. `brew cleanup` removes them "
                        "safely (it's also what Homebrew does automatically every 30 days).",
         .command = "brew cleanup"});
    return FindingSection{.id = "versions:homebrew", .title = "Homebrew", .findings = {finding}};
}

std::optional<FindingSection> oldXcodes(const FileTree& tree, const std::string& home) {
    const auto copies = filtered(childrenAt(tree, "/Applications"), [&](NodeId node) {
        const std::string_view name = tree.nameBytes(node);
        return name.starts_with("Xcode") && name.ends_with(".app") && tree.isDirectory(node);
    });
    if (tree.isDemo || !UserPlaces::hasAppBundles() || copies.size() < 2) return std::nullopt;

    std::vector<Finding> findings;
    std::vector<Version> versions;
    for (NodeId copy : copies) {
        const std::string version =
            ToolFiles::infoOfApp(tree.path(copy), home)["CFBundleShortVersionString"].string().value_or(
                tree.name(copy));
        versions.push_back(Version::fromName(version));
        Finding& finding =
            findings.emplace_back(findingAt(tree, copy, {.id = "xcode-app:", .title = "Xcode " + version}));
        finding.explanation = "A complete copy of Xcode. Keep the version your projects need.";
        finding.bundleIDs = {"com.apple.dt.Xcode"};
    }
    findings[std::ranges::max_element(versions) - versions.begin()].note = "Newest";
    sortLargestFirst(findings);
    return FindingSection{.id = "versions:xcode", .title = "Xcode", .findings = std::move(findings)};
}

} // namespace VersionAnalyzer
