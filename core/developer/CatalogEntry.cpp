#include "core/developer/CatalogEntry.h"

#include "core/developer/Version.h"
#include "core/findings/TreeFindings.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <fmt/format.h>

#include <map>

namespace {

constexpr std::string_view everyChild = "/*";

/// What stands before the version in a name such as "iPhone15,2 17.1 (21B80)"; empty when the name is all version.
std::string_view familyOf(std::string_view name) {
    name.remove_suffix(CatalogEntry::versionPart(name).size());
    return Strings::trimmedSpaces(name);
}

std::string deviceSupportTitle(std::string_view name, std::string_view parentName) {
    std::string platform = Strings::replaced(parentName, " DeviceSupport", "");
    if (platform == "xrOS") platform = "visionOS";
    const std::string_view version = CatalogEntry::versionPart(name);
    if (version == name) return fmt::format("{} {}", platform, name);
    return fmt::format("{} {} · {}", platform, version, familyOf(name));
}

std::string huggingFaceTitle(std::string_view name) {
    const auto pieces = Strings::split(name, "--", Strings::Empty::keep);
    if (pieces.size() < 3) return std::string(name);
    return (pieces.front() == "datasets" ? "Dataset " : "") + Strings::joined(std::span(pieces).subspan(1), "/");
}

std::string derivedDataTitle(std::string_view name) {
    constexpr std::size_t hashLength = 28;
    if (const auto hyphen = name.rfind('-'); hyphen != 0 && hyphen != name.npos) {
        const std::string_view hash = name.substr(hyphen + 1);
        if (hash.size() == hashLength && std::ranges::all_of(hash, Strings::isAsciiLower))
            return fmt::format("Build files of {}", name.substr(0, hyphen));
    }
    return fmt::format("Xcode build files ({})", name);
}

/// Completes a finding with what the row says about it and what its inspection finds in the `nodes`.
Finding described(Finding finding, const CatalogEntry& row, const FileTree& tree, const std::vector<NodeId>& nodes,
                  const std::string& home, std::stop_token stop) {
    finding.tier = row.tier;
    finding.recommended = row.recommended;
    finding.explanation = row.explanation;
    finding.command = row.command;
    finding.bundleIDs = row.bundleIDs;
    finding = Finding::make(std::move(finding));
    for (NodeId node : nodes) {
        if (const auto caveat = row.inspect ? row.inspect(tree, node, home, stop) : std::nullopt) {
            caveat->applyTo(finding);
            break;
        }
    }
    return finding;
}

std::optional<Finding> combinedFinding(const CatalogEntry& row, const FileTree& tree, const std::vector<NodeId>& nodes,
                                       const std::string& home, std::stop_token stop) {
    const std::int64_t bytes = sumOf(nodes, [&](NodeId node) { return tree.size(node); });
    if (nodes.empty() || bytes < row.minBytes) return std::nullopt;

    Finding finding = findingAt(tree, nodes.front(), {.id = std::string(row.id), .title = std::string(row.title)});
    finding.paths = mapped(nodes, [&](NodeId node) { return tree.path(node); });
    finding.bytes = bytes;
    if (nodes.size() > 1) finding.subtitle = fmt::format("{} locations", nodes.size());
    for (NodeId node : nodes)
        finding.date = std::max(finding.date, tree.modificationDate(node));
    return described(std::move(finding), row, tree, nodes, home, stop);
}

bool isNewer(const FileTree& tree, NodeId node, NodeId other) {
    const Version version = Version::fromName(CatalogEntry::versionPart(tree.nameBytes(node)));
    const Version otherVersion = Version::fromName(CatalogEntry::versionPart(tree.nameBytes(other)));
    if (version.parts.empty() || otherVersion.parts.empty()) return tree.modified(node) > tree.modified(other);
    return version > otherVersion;
}

/// `findings` stand for the `children`, position by position.
void markNewestOfEachFamily(std::vector<Finding>& findings, const FileTree& tree, const std::vector<NodeId>& children) {
    std::map<std::string_view, std::size_t> newest;
    for (std::size_t i = 0; i < children.size(); ++i) {
        std::size_t& position = newest.try_emplace(familyOf(tree.nameBytes(children[i])), i).first->second;
        if (isNewer(tree, children[i], children[position])) position = i;
    }
    for (const auto& [family, position] : newest) {
        findings[position].recommended = false;
        findings[position].note = "Newest";
    }
}

std::vector<Finding> childFindings(const CatalogEntry& row, const FileTree& tree, NodeId folder,
                                   std::string_view folderName, const std::string& home, std::stop_token stop) {
    const auto children = filtered(tree.childrenBySize(folder), [&](NodeId child) {
        const std::string_view name = tree.nameBytes(child);
        return tree.size(child) >= row.minBytes && !name.starts_with('.') &&
               (!row.childExtension || Unicode::lowercased(Path::extension(name)) == *row.childExtension);
    });
    const std::string idPrefix = fmt::format("{}:", row.id);
    auto findings = mapped(children, [&](NodeId child) {
        const std::string title = row.display(tree.name(child), folderName);
        return described(findingAt(tree, child, {.id = idPrefix, .title = title}), row, tree, {child}, home, stop);
    });
    if (row.keepNewest) markNewestOfEachFamily(findings, tree, children);
    return findings;
}

} // namespace

void CatalogEntry::Caveat::applyTo(Finding& finding) const {
    finding.tier = Tier::review;
    finding.recommended = false;
    finding.note = note;
    finding.explanation = explanation;
}

std::vector<Finding> CatalogEntry::evaluate(const FileTree& tree, const std::string& home, std::stop_token stop) const {
    std::vector<Finding> findings;
    std::vector<NodeId> combined;
    for (const std::string& path : paths) {
        const bool isOfChildren = path.ends_with(everyChild);
        for (const std::string& folder : Home::places(Strings::beforeSuffix(path, everyChild).value_or(path), home)) {
            const auto node = tree.node(folder);
            if (!node) continue;
            if (isOfChildren)
                appendAll(findings, childFindings(*this, tree, *node, Path::lastComponent(folder), home, stop));
            else if (!tree.has(*node, NodeFlags::symlink) && tree.size(*node) > 0 && !contains(combined, *node))
                combined.push_back(*node);
        }
    }
    if (auto finding = combinedFinding(*this, tree, combined, home, stop))
        findings.insert(findings.begin(), std::move(*finding));
    return findings;
}

std::string CatalogEntry::display(std::string_view name, std::string_view parentName) const {
    switch (naming) {
    case Naming::plain: break;
    case Naming::prefix: return fmt::format("{}{}", titlePrefix, name);
    case Naming::deviceSupport: return deviceSupportTitle(name, parentName);
    case Naming::huggingFace: return huggingFaceTitle(name);
    case Naming::vagrant: return Strings::replaced(name, "-VAGRANTSLASH-", "/");
    case Naming::stripExtension: return Strings::replaced(Path::withoutExtension(name), "_", " ");
    case Naming::derivedData: return derivedDataTitle(name);
    }
    return std::string(name);
}

std::vector<std::string> CatalogEntry::coveredPaths(const std::string& home) const {
    std::vector<std::string> covered;
    for (std::string_view path : paths)
        appendAll(covered, Home::places(Strings::beforeSuffix(path, everyChild).value_or(path), home));
    return covered;
}

std::string_view CatalogEntry::versionPart(std::string_view name) {
    const auto halves = Strings::cut(name, " ");
    return halves && Unicode::isLetter(Strings::firstCodePoint(name).value) ? halves->after : name;
}
