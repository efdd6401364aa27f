#include "app/screens/disk/SunburstView.h"

#include "app/screens/disk/ExploreItem.h"
#include "app/screens/disk/SunburstLayout.h"
#include "core/text/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"

#include <cmath>

using namespace ui;
using Sunburst::Geometry;
using Sunburst::Segment;

namespace {

constexpr double ringGap = 1.5;
/// In a hole with a smaller radius, the label has to use smaller type.
constexpr double roomyHole = 56;

struct Sectors {
    std::shared_ptr<const FileTree> tree; ///< The one that the node numbers belong to.
    std::vector<Segment> segments;
};

struct Chart {
    Live<ScannedFolder> center;
    State<Sectors> sectors;
    State<std::optional<std::size_t>> hovered;
    State<Size> size;

    const Segment* hoveredSegment() const {
        return hovered() && *hovered() < sectors->segments.size() ? &sectors->segments[*hovered()] : nullptr;
    }
    std::optional<std::size_t> hit(Point point) const {
        return Sunburst::hit(sectors->segments, point, Geometry(size()));
    }
    std::string centerName() const { return center().tree->name(center().node); }
    std::int64_t centerBytes() const { return center().tree->size(center().node); }
};

Shape outline(const Segment& segment, const Geometry& geometry) {
    const double inner = geometry.hole + (segment.depth - 1) * geometry.ring;
    return Shape::sector(geometry.mid, inner, inner + geometry.ring - ringGap, segment.start, segment.end);
}

View Rings(const Chart& chart) {
    return Canvas([=](Painter& painter, Size size) {
        for (const Segment& segment : chart.sectors->segments) {
            const Shape shape = outline(segment, Geometry(size));
            painter.fill(shape, segment.color);
            painter.stroke(shape, Colors::window);
        }
    });
}

/// Lies over the rings, so that they need not be drawn again as the pointer moves.
View Highlight(const Chart& chart) {
    return Canvas([=](Painter& painter, Size size) {
        const Segment* segment = chart.hoveredSegment();
        if (!segment) return;
        const Shape shape = outline(*segment, Geometry(size));
        painter.fill(shape, Colors::window);
        painter.fill(shape, segment->color.opacity(0.75));
        painter.stroke(shape, Colors::primary.opacity(0.9), 1.5);
    });
}

View centerLabel(const Chart& chart, double hole) {
    const auto name = [=] { return chart.hoveredSegment() ? chart.hoveredSegment()->name : chart.centerName(); };
    const auto bytes = [=] {
        return Format::bytes(chart.hoveredSegment() ? chart.hoveredSegment()->bytes : chart.centerBytes());
    };
    const auto caption = [=]() -> std::string {
        if (const Segment* segment = chart.hoveredSegment())
            return Format::percent(segment->bytes, std::max<std::int64_t>(chart.centerBytes(), 1)) + " of this folder";
        if (chart.center().node != FileTree::root) return "Click to go up";
        // In the words of the rows below, which tell where the gap lies.
        return ExploreItem::scanGap(*chart.center().tree, FileTree::root).value_or("Everything scanned");
    };
    const bool isRoomy = hole >= roomyHole;
    const Column lines{.spacing = isRoomy ? 3.0 : 1.0,
                       .align = Align::center,
                       .items = {
                           Text(name)
                               .font(isRoomy ? Fonts::body : Fonts::caption)
                               .semibold()
                               .lineLimit(isRoomy ? 2 : 1)
                               .padding(hole / 8, 0),
                           Text(bytes).font(isRoomy ? Fonts::title2 : Fonts::body).bold().tabular().elide(),
                           Text(caption).font(isRoomy ? Fonts::caption : Fonts::caption2).secondary().lineLimit(2),
                       }};
    return lines.textAlign(Align::center).width(1.8 * hole).ignoresPointer();
}

void click(const Chart& chart, Point point, const SunburstActions& actions) {
    if (Geometry(chart.size()).isInHole(point)) return actions.onUp();
    const auto index = chart.hit(point);
    if (!index || chart.sectors->tree != chart.center().tree) return;
    const Segment& segment = chart.sectors->segments[*index];
    if (segment.node) (segment.isFolder ? actions.onOpen : actions.onSelect)(*segment.node);
}

} // namespace

View SunburstView(Live<ScannedFolder> center, SunburstActions actions) {
    const Chart chart{center};
    const auto layOut = [=] {
        chart.hovered.set({});
        return [folder = center(), dark = isDark()](std::stop_token) {
            return Sectors{folder.tree, Sunburst::layout(*folder.tree, folder.node, dark)};
        };
    };
    const auto show = [=](Sectors sectors) {
        chart.hovered.set({});
        chart.sectors.set(std::move(sectors));
    };
    const auto tooltip = [=] {
        const Segment* segment = chart.hoveredSegment();
        return segment ? segment->name + " — " + Format::bytes(segment->bytes) : "";
    };
    const View label = Switch([=] { return std::round(Geometry(chart.size()).hole); },
                              [=](double hole) { return centerLabel(chart, hole); });

    return Overlay{.items = {Rings(chart), Highlight(chart), label}}
        .onSize([=](Size size) { chart.size.set(size); })
        .onPointer([=](std::optional<Point> point) { chart.hovered.set(point ? chart.hit(*point) : std::nullopt); })
        .onTapAt([=](Point point) { click(chart, point, actions); })
        .help(tooltip)
        .accessibleName([=] { return "Chart of " + chart.centerName() + ", " + Format::bytes(chart.centerBytes()); })
        .task([=] { return std::pair(center(), isDark()); }, layOut, show);
}
