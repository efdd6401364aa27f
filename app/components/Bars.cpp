#include "app/components/Bars.h"

#include "core/text/Format.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

using namespace ui;

namespace {

constexpr Color trackColor = Colors::primary.opacity(0.07);

/// A colour, a little lighter at the top.
void fillWithSheen(Painter& painter, const Shape& shape, Color color) {
    painter.fill(shape, color);
    painter.fill(shape, Colors::white.opacity(0.1), Colors::white.opacity(0));
}

void paintSegment(Painter& painter, const BarSegment& segment, Rect rect) {
    const Shape shape = Shape::rectangle(rect);
    fillWithSheen(painter, shape, segment.color);
    if (!segment.striped) return;
    painter.clipped(shape, [&] {
        for (const Stripes::Line& line : Stripes::path(rect.size()))
            painter.stroke(Shape::line(line.from + rect.origin(), line.to + rect.origin()), Colors::white.opacity(0.35),
                           1.5);
    });
}

/// Where each segment ends, as a fraction of the bar.
std::vector<double> segmentEnds(const std::vector<BarSegment>& segments, std::int64_t total) {
    std::vector<double> ends;
    double sum = 0;
    for (const BarSegment& segment : segments)
        ends.push_back(sum += std::max(0.0, static_cast<double>(segment.bytes)));
    for (double& end : ends)
        end /= std::max({1.0, sum, static_cast<double>(total)});
    return ends;
}

std::string summary(const BarSegment& segment) {
    return segment.title + " — " + Format::bytes(segment.bytes);
}

} // namespace

View SizeBar(Live<double> fraction, Live<Color> color, double height) {
    const auto draw = [=](Painter& painter, Size size) {
        painter.fill(Shape::rectangle({0, 0, size.width, size.height}, unlimited), trackColor);
        if (const double filled = std::min(fraction(), 1.0); filled > 0)
            fillWithSheen(painter, Shape::rectangle({0, 0, std::max(3.0, filled * size.width), size.height}, unlimited),
                          color());
    };
    return Canvas(draw).height(height);
}

View DiskBar(Live<std::vector<BarSegment>> segments, Live<std::int64_t> total, double height) {
    const auto draw = [=](Painter& painter, Size size) {
        const auto parts = segments();
        const auto ends = segmentEnds(parts, total());
        painter.clipped(Shape::rectangle({0, 0, size.width, size.height}, 7), [&] {
            double x = 0;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const double end = std::round(ends[i] * size.width);
                const double gap = end - x > 2 && end < size.width ? 1 : 0;
                paintSegment(painter, parts[i], {x, 0, end - x - gap, size.height});
                x = end;
            }
            painter.fill(Shape::rectangle({x, 0, size.width - x, size.height}), trackColor);
        });
    };
    State<double> width;
    State<double> pointer;
    const auto help = [=]() -> std::string {
        const auto parts = segments();
        const auto ends = segmentEnds(parts, total());
        const auto index = static_cast<std::size_t>(std::ranges::upper_bound(ends, pointer() / width()) - ends.begin());
        if (index == parts.size()) return {};
        return summary(parts[index]) + (parts[index].detail.empty() ? "" : "\n" + parts[index].detail);
    };
    const auto name = [=] {
        std::string text;
        for (const BarSegment& segment : segments())
            text += (text.empty() ? "" : ", ") + summary(segment);
        return text;
    };
    return Canvas(draw)
        .help(help)
        .accessibleName(name)
        .onSize([width](Size size) { width.set(size.width); })
        .onPointer([pointer](std::optional<Point> point) { pointer.set(point.value_or(Point{}).x); })
        .height(height);
}

View SegmentSwatch(Live<BarSegment> segment) {
    const auto draw = [=](Painter& painter, Size size) {
        const Rect rect{0, 0, size.width, size.height};
        painter.clipped(Shape::rectangle(rect, unlimited), [&] { paintSegment(painter, segment(), rect); });
    };
    return Canvas(draw).size(9, 9);
}

std::vector<Stripes::Line> Stripes::path(Size size) {
    std::vector<Line> lines;
    for (double x = -size.height; x < size.width; x += 7)
        lines.push_back({{x, size.height}, {x + size.height, 0}});
    return lines;
}
