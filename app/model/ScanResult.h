#pragma once

#include "core/analysis/AppsReport.h"
#include "core/analysis/Breakdown.h"
#include "core/analysis/FileTypes.h"
#include "core/analysis/LargeFiles.h"
#include "core/findings/Report.h"
#include "core/scan/FileTree.h"
#include "core/scan/ScanTarget.h"
#include "core/scan/StartupDiskLayout.h"
#include "core/scan/VolumeInfo.h"

#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

/// The analysed outcome of one scan: the tree, and everything the screens show of it.
struct ScanResult {
    std::shared_ptr<const FileTree> tree; ///< Every node number here refers to it.
    ScanTarget target;
    std::optional<VolumeInfo> volume;        ///< The one that holds the target.
    std::optional<StartupDiskLayout> layout; ///< Only for the startup disk and the sample.
    Report developer;
    Report junk;
    AppsReport apps;
    SpaceBreakdown breakdown;
    std::vector<NodeId> biggest;       ///< At most eight.
    std::vector<LargeItem> largeFiles; ///< The user's own, from 50 MB, at most 3000.
    std::map<FileKind, TypeTotal> typeTotals;
    int revision = 0; ///< 0 for a new scan, and one more with each cleanup or analysis after it.

    /// Runs every analysis, on the caller's thread. What it returns after a stop is incomplete.
    static ScanResult analyze(std::shared_ptr<const FileTree> tree, ScanTarget target, int inactiveDays,
                              std::stop_token stop = {});
};
