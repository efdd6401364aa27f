#pragma once

#include "core/analysis/AppsReport.h"
#include "core/scan/FileTree.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Finding app bundles, in the tree and on disk, and reading what they say about themselves.
namespace AppsAnalyzer {

/// One app bundle seen by the analysis.
struct AppRecord {
    std::string path;
    std::string name;
    std::optional<std::string> bundleID; ///< Never empty.
    std::optional<std::string> version;
    std::optional<NodeId> node;       ///< Only for bundles inside the scanned tree.
    std::string nameKey;              ///< `name` in lower case.
    std::optional<std::string> idKey; ///< `bundleID` in lower case.

    /// Derives the name and the two keys. An empty identifier counts as none.
    static AppRecord make(std::string path, std::optional<std::string> bundleID, std::optional<std::string> version,
                          std::optional<NodeId> node = {});

    KnownApp known() const { return {path, name, bundleID}; }
};

/// /Applications and the one in the home folder.
std::vector<std::string> appFolders(const std::string& home);

struct AppNodes {
    std::vector<NodeId> apps;
    std::vector<std::string> links; ///< Bundles that are symbolic links.
};

/// The bundles of the tree that lie in `folders` or in their direct subfolders.
AppNodes appNodes(const FileTree& tree, const std::vector<std::string>& folders);

/// The record of a bundle in the tree. It has no identifier when its Info.plist is unreadable, or where apps are no
/// bundles.
AppRecord appInTree(const FileTree& tree, NodeId node);

/// The bundle at `path`, or behind the link there; none when its Info.plist is unreadable, or where apps are no
/// bundles.
std::optional<AppRecord> appOnDisk(const std::string& path, const std::string& home);

/// The bundles on disk in `folders` and their direct subfolders, as far as the place gate allows.
std::vector<AppRecord> appsOnDisk(const std::vector<std::string>& folders, const std::string& home,
                                  const std::function<bool(const std::string&)>& skipping);

/// The bundles of the two application folders that the scan did not cover; none for the sample, and none where apps
/// are no bundles.
std::vector<AppRecord> appsOutsideScan(const FileTree& tree, const std::string& home);

} // namespace AppsAnalyzer
