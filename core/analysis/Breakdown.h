#pragma once

#include "core/analysis/SpaceCategory.h"
#include "core/scan/FileTree.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// The used space of one scan, by category.
struct SpaceBreakdown {
    struct Share {
        SpaceCategory category = SpaceCategory::system;
        std::int64_t bytes = 0;

        bool operator==(const Share&) const = default;
    };

    std::map<SpaceCategory, std::int64_t> bytes; ///< Categories that were never charged are absent.
    std::int64_t total = 0;                      ///< The allocated bytes of the tree's root.

    /// The categories that hold anything, largest first.
    std::vector<Share> sorted() const;

    bool operator==(const SpaceBreakdown&) const = default;
};

namespace Breakdown {

/// Everything below `path` belongs to `category`, unless a longer rule says otherwise.
struct Rule {
    std::string path;
    SpaceCategory category;
};

/// A later rule for the same path replaces an earlier one.
std::vector<Rule> rules(const std::string& home, const std::string& trashFolder);

/// Charges every byte of the tree to the category of the longest rule above it, and whatever lies at or below
/// `developerPaths` to `developer`. The cost follows the rules, not the size of the tree.
SpaceBreakdown compute(const FileTree& tree, const std::vector<std::string>& developerPaths, const std::string& home);

/// The same with the volume test passed in. It is asked at most once, about the tree's root path.
SpaceBreakdown compute(const FileTree& tree, const std::vector<std::string>& developerPaths, const std::string& home,
                       const std::function<bool(const std::string&)>& isOtherVolume);

/// The few files, packages and folders that account for most of the space, largest first. Never the root.
std::vector<NodeId> biggestItems(const FileTree& tree, int limit);

/// Whether the path lies on another volume than the startup disk: asking the system, or from its text alone.
bool isOtherVolume(const std::string& path);
bool isOtherVolumeByPath(const std::string& path);

} // namespace Breakdown
