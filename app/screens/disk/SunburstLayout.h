#pragma once

#include "core/scan/FileTree.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

/// Where the sectors of the sunburst chart lie. Angles are radians, from 3 o'clock and clockwise.
namespace Sunburst {

inline constexpr int ringCount = 4;

struct Segment {
    std::optional<NodeId> node; ///< None for the sector that pools the small items of a folder.
    int depth = 1;              ///< Its ring; 1 is the innermost.
    double start = 0;
    double end = 0;
    ui::Color color;
    std::int64_t bytes = 0;
    std::string name;
    bool isFolder = false; ///< A click opens it.
};

/// The sectors around `center`, from 12 o'clock and largest first, each followed by those of its contents.
std::vector<Segment> layout(const FileTree& tree, NodeId center, bool dark);

/// Whether a node is a folder with a listing of its own, which a mount point is not.
bool canOpen(const FileTree& tree, NodeId node);

/// The measures of the largest chart that fits into a size.
struct Geometry {
    explicit Geometry(ui::Size size);

    bool isInHole(ui::Point point) const;

    ui::Point mid;
    double hole; ///< Its radius.
    double ring; ///< The width of each.
};

/// The index of the sector under a point.
std::optional<std::size_t> hit(const std::vector<Segment>& segments, ui::Point point, const Geometry& geometry);

} // namespace Sunburst
