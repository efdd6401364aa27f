#pragma once

#include "core/developer/MarkerFiles.h"
#include "core/findings/Report.h"
#include "core/scan/FileTree.h"

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

/// Finds the versions of runtimes and SDKs that are installed side by side, and tells which are still needed.
/// None is ever recommended: a project that the scan did not see may need it.
namespace VersionAnalyzer {

/// One section per version manager with findings, then Homebrew's and Xcode's. Once stopped, it returns the
/// sections made so far.
std::vector<FindingSection> sections(const FileTree& tree, const std::string& home, const MarkerFiles& markers,
                                     std::stop_token stop = {});

/// What `brew cleanup` would free, when that is worth mentioning.
std::optional<FindingSection> homebrewOldVersions(const FileTree& tree);

/// The copies of Xcode in /Applications, when there are several; none where apps are no bundles.
std::optional<FindingSection> oldXcodes(const FileTree& tree, const std::string& home);

} // namespace VersionAnalyzer
