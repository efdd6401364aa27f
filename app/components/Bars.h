#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <vector>

/// A capsule track, as wide as it is offered, filled to a fraction; anything above 0 shows.
ui::View SizeBar(ui::Live<double> fraction, ui::Live<ui::Color> color = ui::Colors::accent, double height = 6);

/// One part of a stacked bar.
struct BarSegment {
    std::string id;
    std::string title;
    std::int64_t bytes = 0;
    ui::Color color;
    std::string detail;
    bool striped = false;

    bool operator==(const BarSegment&) const = default;
};

/// The segments side by side, on a track that stands for `total` bytes, or for their sum if that is more.
/// The segment under the pointer tells its title, size and detail.
ui::View DiskBar(ui::Live<std::vector<BarSegment>> segments, ui::Live<std::int64_t> total, double height = 26);

/// The dot that stands for a segment in a legend.
ui::View SegmentSwatch(ui::Live<BarSegment> segment);

/// The hatching of striped segments.
namespace Stripes {

struct Line {
    ui::Point from;
    ui::Point to;

    bool operator==(const Line&) const = default;
};

/// Lines that rise at 45 degrees, 7 points apart, and cover a rectangle at the origin. The caller clips them.
std::vector<Line> path(ui::Size size);

} // namespace Stripes
