#pragma once

#include "core/developer/MarkerFiles.h"
#include "core/findings/Report.h"
#include "core/scan/FileTree.h"

#include <string>
#include <vector>

/// Sorts out the caches, logs and settings that JetBrains IDEs and Android Studio keep for each of their versions.
namespace JetBrainsAnalyzer {

struct Results {
    /// Per product, the folders of versions that are neither the newest nor installed.
    std::vector<FindingSection> old;
    /// The caches of the versions still in use.
    std::vector<Finding> current;
};

Results analyze(const FileTree& tree, const std::string& home, const std::vector<std::string>& appFolders,
                const MarkerFiles& markers);

} // namespace JetBrainsAnalyzer
