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
    Check(const FileTree& tree, NodeId repository, Limits limits, std::stop_token stop)
        : tree(tree), repository(repository), limits(limits), stop(std::move(stop)) {}

    std::optional<Caveat> run() {
        walk();
        if (installedIn) return installedCaveat(place(*installedIn));
        if (deployedIn) return deployedCaveat(place(*deployedIn));
        if (link) return linksCaveat(place(*link));
        if (!unrecorded.empty()) return unrecordedCaveat();
        if (hasGaps || versionFolders.size() > limits.records) return notCheckedCaveat();

        for (const VersionFolder& folder : versionFolders) {
            const auto text = stop.stop_requested() ? std::nullopt : readText(tree.path(folder.record), 65'536);
            if (!text) return notCheckedCaveat();
            const Recorded record = recorded(*text);
            if (!record.installed.empty()) return installedCaveat(place(folder.node) + "/" + *record.installed.begin());
            for (NodeId library : folder.libraries)
                if (!record.downloaded.contains(tree.nameBytes(library)))
                    explain(library, folder.node, record.downloaded);
        }
        if (!unrecorded.empty()) return unrecordedCaveat();
        if (hasGaps) return notCheckedCaveat();
        return std::nullopt;
    }

private:
    struct VersionFolder {
        NodeId node;
        NodeId record;
        std::vector<NodeId> libraries;
    };

    void walk() {
        std::vector<NodeId> stack{repository};
        while (!stack.empty() && !installedIn && !stop.stop_requested()) {
            const NodeId folder = stack.back();
            stack.pop_back();
            lookInto(folder, stack);
        }
        if (!stack.empty()) hasGaps = true;
    }

    void lookInto(NodeId folder, std::vector<NodeId>& stack) {
        std::optional<NodeId> record;
        std::vector<NodeId> libraries;
        for (NodeId child : tree.childRange(folder)) {
            if (tree.isRemoved(child)) continue;
            const std::string_view name = tree.nameBytes(child);
            if (tree.has(child, NodeFlags::symlink)) {
                link = link.value_or(child);
            } else if (name.starts_with('.')) {
                continue;
            } else if (tree.isDirectory(child)) {
                if (isIncomplete(tree.flags(child)))
                    hasGaps = true;
                else
                    stack.push_back(child);
            } else if (name == "maven-metadata-local.xml") {
                installedIn = folder;
            } else if (name == "maven-metadata.xml") {
                deployedIn = deployedIn.value_or(folder);
            } else if (name == downloadRecordName) {
                record = child;
            } else if (!isBookkeeping(name)) {
                libraries.push_back(child);
            }
        }

        if (libraries.empty()) return;
        if (!record)
            appendAll(unrecorded, libraries);
        else if (tree.has(*record, NodeFlags::cloudOnly))
            hasGaps = true;
        else
            versionFolders.push_back({folder, *record, std::move(libraries)});
    }

    /// Looks for other proof that a library which the record leaves out was downloaded all the same.
    void explain(NodeId library, NodeId folder, const Names& downloaded) {
        const std::string_view name = tree.nameBytes(library);
        const std::string_view version = tree.nameBytes(folder);
        const auto parent = tree.parent(folder);
        const std::string artifact(parent ? tree.nameBytes(*parent) : "");
        if (isSnapshotCopy(name, version, artifact, downloaded)) return;

        const bool recordsTheArtifact = std::ranges::any_of(
            downloaded, [prefix = artifact + "-"](const std::string& file) { return file.starts_with(prefix); });
        if (!recordsTheArtifact || !isOwnName(name, artifact, versions(version, artifact, downloaded))) {
            unrecorded.push_back(library);
            return;
        }
        const Checksum outcome =
            tree.has(library, NodeFlags::cloudOnly)
                ? Checksum::unchecked
                : checksum(tree.path(library), filesNamedLike(library, folder), limits.bytesToHash, stop);
        if (outcome == Checksum::unchecked) hasGaps = true;
        if (outcome == Checksum::mismatch) mismatched.push_back(library);
        if (outcome == Checksum::mismatch || outcome == Checksum::noChecksum) unrecorded.push_back(library);
    }

    /// The files whose names begin with the library's, its checksums among them.
    Names filesNamedLike(NodeId library, NodeId folder) const {
        Names names;
        for (NodeId child : tree.childRange(folder))
            if (!tree.has(child, NodeFlags::directory | NodeFlags::removed) &&
                tree.nameBytes(child).starts_with(tree.nameBytes(library)))
                names.emplace(tree.nameBytes(child));
        return names;
    }

    std::string place(NodeId node) const {
        return node == repository ? Format::path(tree.path(node)) : ScanCoverage::relativeName(tree, node, repository);
    }

    /// The places of the first `count` nodes in the order of their paths.
    std::vector<std::string> firstPlaces(const std::vector<NodeId>& nodes, std::size_t count) const {
        std::vector<NodeId> first(std::min(count, nodes.size()));
        std::ranges::partial_sort_copy(nodes, first, [&](NodeId a, NodeId b) { return tree.pathPrecedes(a, b); });
        return mapped(first, [&](NodeId node) { return place(node); });
    }

    Caveat unrecordedCaveat() const {
        const std::string mismatch = mismatched.empty()
                                         ? ""
                                         : fmt::format(" The checksum next to {} doesn't match what's in it.",
                                                       firstPlaces(mismatched, 1).front());
        return {"Some files have no download record",
                fmt::format("Java libraries Maven downloaded, plus files with no record of being downloaded: {}.{} "
                            "They may exist only here: builds that need them would fail until you put them back. The "
                            "next build downloads only the others.",
                            describeExamples(firstPlaces(unrecorded, 3), unrecorded.size()), mismatch)};
    }

    const FileTree& tree;
    const NodeId repository;
    Limits limits; ///< What is left of them.
    const std::stop_token stop;

    std::optional<NodeId> installedIn;
    std::optional<NodeId> deployedIn;
    std::optional<NodeId> link;
    std::vector<VersionFolder> versionFolders;
    std::vector<NodeId> unrecorded;
    std::vector<NodeId> mismatched;
    bool hasGaps = false;
};

} // namespace

std::optional<Caveat> caveat(const FileTree& tree, NodeId repository, Limits limits, std::stop_token stop) {
    return Check(tree, repository, limits, std::move(stop)).run();
}

} // namespace MavenRepository
