#pragma once

#include "core/findings/Report.h"
#include "core/scan/FileTree.h"

/// A node that the scan could not read completely, and why.
struct UnscannedItem {
    enum class Reason { excluded, unreadable, otherDisk, inCloud, linkedFolder, otherUser, tooDeep };

    NodeId node = 0;
    Reason reason = Reason::excluded;

    bool operator==(const UnscannedItem&) const = default;
};

/// Tells which parts of a tree were not scanned, and keeps findings that reach into them from being offered as safe.
namespace ScanCoverage {

using Reason = UnscannedItem::Reason;

/// The badge of a demoted finding.
inline constexpr std::string_view note = "Not fully scanned";

/// False when the node, or anything below it, was not read completely.
bool isFullyScanned(const FileTree& tree, NodeId node);

/// Why this very node was not read; none when it was, or when only something below it wasn't.
std::optional<Reason> unscannedReason(const FileTree& tree, NodeId node);

struct UnscannedItems {
    std::vector<UnscannedItem> items; ///< The first `limit`, breadth first.
    std::size_t total = 0;            ///< How many there are in all.
};

/// The unscanned items at and below `node`.
UnscannedItems unscannedItems(const FileTree& tree, NodeId node, std::size_t limit);

/// Names at most `limit` unscanned items and counts the rest: "build is excluded and 2 more weren't scanned".
/// None when everything was scanned.
std::optional<std::string> unscannedSummary(const FileTree& tree, const std::vector<NodeId>& nodes, std::size_t limit);
std::optional<std::string> unscannedSummary(const FileTree& tree, NodeId node, std::size_t limit);

/// The reasons of at most `limit` unscanned items, in the order found, repeats kept.
std::vector<Reason> unscannedReasons(const FileTree& tree, const std::vector<NodeId>& nodes, std::size_t limit);

/// The path from `ancestor` down to `node`; the node's name when they are the same, its whole path when unrelated.
std::string relativeName(const FileTree& tree, NodeId node, NodeId ancestor);

/// `name` followed by what happened to it: "build is excluded".
std::string describe(std::string_view name, Reason reason);

/// One sentence on what the user can do about these reasons.
std::string advice(const std::vector<Reason>& reasons);

/// Whether a path lies inside the home folder's Library, where an unscanned part is warned of and not refused.
bool liesInLibraryFolder(std::string_view path, std::string_view home);

struct Gap {
    std::string why;
    bool refused = false; ///< The cleanup will not remove these paths as they are.
};

/// What is missing from the scan of these paths; none when all of them were fully scanned.
std::optional<Gap> gap(const std::vector<std::string>& paths, const FileTree& tree, const std::string& home);

/// The finding as one to review, not recommended, with `why` in front of its explanation.
Finding demoted(Finding finding, const std::string& why);

/// Demotes every safe finding that has a gap, and tells the reason in those that will be refused.
Report reviewUnscanned(Report report, const FileTree& tree, const std::string& home);

} // namespace ScanCoverage
