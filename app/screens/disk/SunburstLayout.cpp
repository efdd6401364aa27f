#include "app/screens/disk/SunburstLayout.h"

#include "app/components/Theme.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Sunburst {

namespace {

constexpr double fullTurn = 2 * std::numbers::pi;
constexpr double twelveOClock = -std::numbers::pi / 2;
constexpr double narrowestSector = 0.012;
constexpr double narrowestPool = 0.006;
/// A point this near a boundary, in radians or rings, is on it, whether atan2 and the division come out a little over
/// or under: x87's wider registers give other last digits than SSE, and -π/2 is not a double.
constexpr double onBoundary = 1e-9;
constexpr ui::Color poolColor = ui::Colors::gray.opacity(0.28);

/// Outer rings are paler, and fade towards the background.
ui::Color shade(Theme::Hue base, int depth, bool dark) {
    const double steps = depth - 1;
    const double saturation = std::max(base.saturation - steps * (dark ? 0.08 : 0.13), 0.18);
    const double brightness =
        dark ? std::max(base.brightness - steps * 0.11, 0.4) : std::min(base.brightness + steps * 0.03, 1.0);
    return ui::Color::hsb(base.hue, saturation, brightness);
}

struct Placer {
    const FileTree& tree;
    bool dark;
    std::vector<Segment> segments;

    void place(NodeId folder, int depth, double from, double span, std::optional<Theme::Hue> inherited) {
        if (depth > ringCount || span <= 0) return;
        const auto whole = static_cast<double>(std::max<std::int64_t>(tree.size(folder), 1));
        const auto angleOf = [&](std::int64_t bytes) { return span * static_cast<double>(bytes) / whole; };

        // Only the few that are drawn need sorting, however crowded the folder is.
        std::vector<NodeId> drawn;
        std::int64_t poolBytes = 0;
        std::int64_t poolCount = 0;
        for (const NodeId child : tree.childRange(folder)) {
            if (tree.isRemoved(child)) continue;
            if (angleOf(tree.size(child)) >= narrowestSector) {
                drawn.push_back(child);
            } else {
                poolBytes += tree.size(child);
                ++poolCount;
            }
        }
        std::ranges::sort(drawn, [this](NodeId a, NodeId b) { return tree.sizePrecedes(a, b); });

        for (std::size_t rank = 0; const NodeId child : drawn) {
            const Theme::Hue hue = inherited.value_or(Theme::paletteHues[rank++ % Theme::paletteHues.size()]);
            const double angle = angleOf(tree.size(child));
            segments.push_back({child, depth, from, from + angle, shade(hue, depth, dark), tree.size(child),
                                tree.name(child), canOpen(tree, child)});
            if (canOpen(tree, child) && !tree.isPackage(child)) place(child, depth + 1, from, angle, hue);
            from += angle;
        }
        if (angleOf(poolBytes) >= narrowestPool)
            segments.push_back({std::nullopt, depth, from, from + angleOf(poolBytes), poolColor, poolBytes,
                                std::to_string(poolCount) + (poolCount == 1 ? " smaller item" : " smaller items")});
    }
};

double length(ui::Point offset) {
    return std::hypot(offset.x, offset.y);
}

} // namespace

std::vector<Segment> layout(const FileTree& tree, NodeId center, bool dark) {
    Placer placer{tree, dark};
    placer.place(center, 1, twelveOClock, tree.size(center) > 0 ? fullTurn : 0, std::nullopt);
    return std::move(placer.segments);
}

bool canOpen(const FileTree& tree, NodeId node) {
    return tree.isDirectory(node) && !tree.has(node, NodeFlags::mountPoint);
}

Geometry::Geometry(ui::Size size) : mid{size.width / 2, size.height / 2} {
    const double radius = std::max(0.0, std::min(size.width, size.height) / 2 - 6);
    hole = 0.3 * radius;
    ring = (radius - hole) / ringCount;
}

bool Geometry::isInHole(ui::Point point) const {
    return length(point - mid) < hole;
}

std::optional<std::size_t> hit(const std::vector<Segment>& segments, ui::Point point, const Geometry& geometry) {
    if (geometry.ring <= 0 || geometry.isInHole(point)) return std::nullopt;
    const ui::Point offset = point - geometry.mid;
    const double depth = std::floor((length(offset) - geometry.hole) / geometry.ring + onBoundary) + 1;
    double angle = std::atan2(offset.y, offset.x);
    if (angle < twelveOClock - onBoundary) angle += fullTurn;

    // A segment begins at its start, less the tolerance, and ends where the next begins.
    for (std::size_t index = 0; index < segments.size(); ++index) {
        const Segment& segment = segments[index];
        if (segment.depth == depth && segment.start - onBoundary <= angle && angle < segment.end - onBoundary)
            return index;
    }
    return std::nullopt;
}

} // namespace Sunburst
