#pragma once

#include "core/findings/Finding.h"
#include "core/scan/FileTree.h"

/// What macOS leaves behind outside the user's folders. Apart from its installers, all of it is removed by hand.
namespace SystemLeftovers {

/// What is measured outside the scan.
struct Outside {
    std::optional<std::int64_t> installDataBytes; ///< None when no installation left anything behind.
    std::vector<Date> snapshots;                  ///< Local Time Machine snapshots, oldest first.
};

/// Installers, then the fixed places of the tree, then (unless it is the sample) what lies outside the scan.
std::vector<Finding> findings(const FileTree& tree);

/// The findings for one outside measurement.
std::vector<Finding> findings(const Outside& outside);

/// Measures once per scan date, and remembers the last measurement.
Outside outsideTheScan(const FileTree& tree);

/// Asks tmutil; empty where there is none.
std::vector<Date> localTimeMachineSnapshots();

/// The snapshots that tmutil's output names, oldest first. One whose date can't be read is dated the distant past.
std::vector<Date> snapshotDates(std::string_view output);

} // namespace SystemLeftovers
