#pragma once

#include "core/developer/DeveloperSettings.h"
#include "core/developer/MarkerFiles.h"
#include "core/findings/Report.h"
#include "core/scan/FileTree.h"

#include <stop_token>
#include <unordered_set>
#include <vector>

/// Finds the build and dependency folders of the user's projects, and large Java heap dumps.
namespace ProjectScanner {

/// One section per project. Every list is sorted, largest first.
struct Results {
    std::vector<FindingSection> inactiveSections;
    std::vector<FindingSection> activeSections;
    std::vector<Finding> dumps;
};

/// Nothing inside a `claimed` folder is reported: another finding counts it already. A stopped scan finds nothing.
Results run(const FileTree& tree, const DeveloperSettings& settings, const MarkerFiles& markers,
            const std::unordered_set<NodeId>& claimed = {}, std::stop_token stop = {});

} // namespace ProjectScanner
