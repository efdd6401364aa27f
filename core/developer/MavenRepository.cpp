#include "core/developer/MavenRepository.h"

#include "core/developer/Examples.h"
#include "core/developer/MavenFiles.h"
#include "core/findings/ScanCoverage.h"
#include "core/text/Format.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

#include <fmt/format.h>

namespace MavenRepository {
namespace {

using Caveat = CatalogEntry::Caveat;

Caveat installedCaveat(const std::string& place) {
    return {"Has libraries you installed yourself",
            fmt::format("Java libraries Maven downloaded, plus libraries installed here with `mvn install`, "
                        "`install:install-file` or Gradle's `publishToMavenLocal` ({}). Those exist only here: builds "
                        "that need them fail until you install them again. The next build downloads only the others.",
                        place)};
}

Caveat deployedCaveat(const std::string& place) {
    return {"Has libraries deployed here",
            fmt::format(
                "Java libraries Maven downloaded, plus libraries deployed straight into this folder as if it were a "
                "server ({} has a maven-metadata.xml, which only a deploy writes here). Those may exist only here: "
                "builds that need them fail until you put them back. The next build downloads only the others.",
                place)};
}

Caveat linksCaveat(const std::string& place) {
    return {"Has links to elsewhere",
            fmt::format("Java libraries Maven downloaded, plus links, which Maven never makes ({}). Builds that use "
                        "what they lead to fail without them, so look at them before removing the repository.",
                        place)};
}

Caveat notCheckedCaveat() {
    return {"Not fully checked",
            "Java libraries Maven downloaded. Part of it couldn't be checked for libraries you installed or added "
            "yourself, which would exist only here, so look inside before removing it."};
}

/// One look at one repository: first at the tree alone, and at the download records only if that finds nothing.
class Check {
public:
    Check(const FileTree& tree, NodeId repository, const std::string& home, Limits limits, std::stop_token stop)
        : tree_(tree), repository_(repository), home_(home), limits_(limits), stop_(std::move(stop)) {}

    std::optional<Caveat> run() {
        walk();
        if (installedIn_) return installedCaveat(place(*installedIn_));
        if (deployedIn_) return deployedCaveat(place(*deployedIn_));
        if (link_) return linksCaveat(place(*link_));
        if (!unrecorded_.empty()) return unrecordedCaveat();
        if (hasGaps_ || versionFolders_.size() > limits_.records) return notCheckedCaveat();

        for (const VersionFolder& folder : versionFolders_) {
            const auto text =
                stop_.stop_requested() ? std::nullopt : readText(tree_.path(folder.record), 65'536, home_);
            if (!text) return notCheckedCaveat();
            const Recorded record = recorded(*text);
            if (!record.installed.empty()) return installedCaveat(place(folder.node) + "/" + *record.installed.begin());
            for (NodeId library : folder.libraries)
                if (!record.downloaded.contains(tree_.nameBytes(library)))
                    explain(library, folder.node, record.downloaded);
        }
        if (!unrecorded_.empty()) return unrecordedCaveat();
        if (hasGaps_) return notCheckedCaveat();
        return std::nullopt;
    }

private:
    struct VersionFolder {
        NodeId node;
        NodeId record;
        std::vector<NodeId> libraries;
    };

    void walk() {
        std::vector<NodeId> stack{repository_};
        while (!stack.empty() && !installedIn_ && !stop_.stop_requested()) {
            const NodeId folder = stack.back();
            stack.pop_back();
            lookInto(folder, stack);
        }
        if (!stack.empty()) hasGaps_ = true;
    }

    void lookInto(NodeId folder, std::vector<NodeId>& stack) {
        std::optional<NodeId> record;
        std::vector<NodeId> libraries;
        for (NodeId child : tree_.childRange(folder)) {
            if (tree_.isRemoved(child)) continue;
            const std::string_view name = tree_.nameBytes(child);
            if (tree_.has(child, NodeFlags::symlink)) {
                link_ = link_.value_or(child);
            } else if (name.starts_with('.')) {
                continue;
            } else if (tree_.isDirectory(child)) {
                if (isIncomplete(tree_.flags(child)))
                    hasGaps_ = true;
                else
                    stack.push_back(child);
            } else if (name == "maven-metadata-local.xml") {
                installedIn_ = folder;
            } else if (name == "maven-metadata.xml") {
                deployedIn_ = deployedIn_.value_or(folder);
            } else if (name == downloadRecordName) {
                record = child;
            } else if (!isBookkeeping(name)) {
                libraries.push_back(child);
            }
        }

        if (libraries.empty()) return;
        if (!record)
            appendAll(unrecorded_, libraries);
        else if (tree_.has(*record, NodeFlags::cloudOnly))
            hasGaps_ = true;
        else
            versionFolders_.push_back({folder, *record, std::move(libraries)});
    }

    /// Looks for other proof that a library which the record leaves out was downloaded all the same.
    void explain(NodeId library, NodeId folder, const Names& downloaded) {
        const std::string_view name = tree_.nameBytes(library);
        const std::string_view version = tree_.nameBytes(folder);
        const auto parent = tree_.parent(folder);
        const std::string artifact(parent ? tree_.nameBytes(*parent) : "");
        if (isSnapshotCopy(name, version, artifact, downloaded)) return;

        const bool recordsTheArtifact = std::ranges::any_of(
            downloaded, [prefix = artifact + "-"](const std::string& file) { return file.starts_with(prefix); });
        if (!recordsTheArtifact || !isOwnName(name, artifact, versions(version, artifact, downloaded))) {
            unrecorded_.push_back(library);
            return;
        }
        const Checksum outcome =
            tree_.has(library, NodeFlags::cloudOnly)
                ? Checksum::unchecked
                : checksum(tree_.path(library), filesNamedLike(library, folder), home_, limits_.bytesToHash, stop_);
        if (outcome == Checksum::unchecked) hasGaps_ = true;
        if (outcome == Checksum::mismatch) mismatched_.push_back(library);
        if (outcome == Checksum::mismatch || outcome == Checksum::noChecksum) unrecorded_.push_back(library);
    }

    /// The files whose names begin with the library's, its checksums among them.
    Names filesNamedLike(NodeId library, NodeId folder) const {
        Names names;
        for (NodeId child : tree_.childRange(folder))
            if (!tree_.has(child, NodeFlags::directory | NodeFlags::removed) &&
                tree_.nameBytes(child).starts_with(tree_.nameBytes(library)))
                names.emplace(tree_.nameBytes(child));
        return names;
    }

    std::string place(NodeId node) const {
        return node == repository_ ? Format::path(tree_.path(node))
                                   : ScanCoverage::relativeName(tree_, node, repository_);
    }

    /// The places of the first `count` nodes in the order of their paths.
    std::vector<std::string> firstPlaces(const std::vector<NodeId>& nodes, std::size_t count) const {
        std::vector<NodeId> first(std::min(count, nodes.size()));
        std::ranges::partial_sort_copy(nodes, first, [&](NodeId a, NodeId b) { return tree_.pathPrecedes(a, b); });
        return mapped(first, [&](NodeId node) { return place(node); });
    }

    Caveat unrecordedCaveat() const {
        const std::string mismatch = mismatched_.empty()
                                         ? ""
                                         : fmt::format(" The checksum next to {} doesn't match what's in it.",
                                                       firstPlaces(mismatched_, 1).front());
        return {"Some files have no download record",
                fmt::format("Java libraries Maven downloaded, plus files with no record of being downloaded: {}.{} "
                            "They may exist only here: builds that need them would fail until you put them back. The "
                            "next build downloads only the others.",
                            describeExamples(firstPlaces(unrecorded_, 3), unrecorded_.size()), mismatch)};
    }

    const FileTree& tree_;
    const NodeId repository_;
    const std::string home_;
    Limits limits_; ///< What is left of them.
    const std::stop_token stop_;

    std::optional<NodeId> installedIn_;
    std::optional<NodeId> deployedIn_;
    std::optional<NodeId> link_;
    std::vector<VersionFolder> versionFolders_;
    std::vector<NodeId> unrecorded_;
    std::vector<NodeId> mismatched_;
    bool hasGaps_ = false;
};

} // namespace

std::optional<Caveat> caveat(const FileTree& tree, NodeId repository, const std::string& home, Limits limits,
                             std::stop_token stop) {
    return Check(tree, repository, home, limits, std::move(stop)).run();
}

} // namespace MavenRepository
