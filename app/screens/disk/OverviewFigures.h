#pragma once

#include "app/components/Bars.h"
#include "app/model/ScanResult.h"

/// The figures of the Overview.
namespace Overview {

/// The scanned disk or folder, as the header and the bar show it.
struct DiskUse {
    std::int64_t used = 0;
    std::optional<std::int64_t> capacity;  ///< None for a folder.
    std::optional<std::int64_t> available; ///< For a folder, on its disk.
    /// The categories, largest first; on a disk, then what the system hides and what the scan did not read.
    std::vector<BarSegment> segments;
    /// The space behind the striped segments, part by part.
    std::vector<StartupDiskLayout::Part> unseen;

    /// Asks the file system for the used space of a volume other than the startup disk.
    static DiskUse of(const ScanResult& result);
};

struct SizedPath {
    std::string path;
    std::int64_t bytes = 0;
};

/// The bytes of the paths, leaving out every one that repeats an earlier path or lies inside another.
std::int64_t unionBytes(const std::vector<SizedPath>& paths);

/// The large files that count as worth a look.
inline constexpr LargeFileQuery oldLargeFiles{.unchangedForDays = 365};

/// What could be removed, with nothing counted twice in any one figure.
struct Savings {
    std::int64_t recommended = 0;
    std::int64_t toReview = 0; ///< Beyond what is recommended.
    std::int64_t developer = 0;
    std::int64_t junk = 0;
    std::int64_t largeFiles = 0;
    std::int64_t leftovers = 0;

    /// Searches the tree, so it belongs in the background.
    static Savings of(const ScanResult& result, Date now);

    bool operator==(const Savings&) const = default;
};

} // namespace Overview
