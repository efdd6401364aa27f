#pragma once

#include "core/analysis/AppBundles.h"
#include "core/analysis/AppsReport.h"

#include <stop_token>

/// Finds the installed apps, the Library data each of them keeps, and the data that no app seems to use.
namespace AppsAnalyzer {

/// Analyses /Applications and the home's Applications; bundles there that the scan did not cover are read from disk.
/// A stopped analysis returns an empty report, or one with only some of the leftovers.
AppsReport analyze(const FileTree& tree, bool includeLastUsed, const std::string& home, std::stop_token stop = {});

/// The analysis proper. `appsOnDisk` are the bundles found outside the tree.
AppsReport analyze(const FileTree& tree, bool includeLastUsed, const std::string& home,
                   const std::vector<std::string>& appFolders, const std::vector<AppRecord>& appsOnDisk,
                   std::stop_token stop = {});

/// "A", "A and B", or "A, B and 3 more".
std::string shortList(const std::vector<std::string>& names);

} // namespace AppsAnalyzer
