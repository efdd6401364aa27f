#include "app/screens/memory/MemoryChart.h"

#include "app/screens/memory/VizColor.h"
#include "platform/base/Collections.h"
#include "platform/ui/Ui.h"

#include <fmt/format.h>

#include <cmath>

using namespace ui;

namespace {

struct Series {
    const char* title;
    double MemoryChartPoint::*value;
    Color color;
    bool isFilled;
};

constexpr Series allSeries[] = {
    {"Used", &MemoryChartPoint::used, VizColor::series, true},
    {"Swap", &MemoryChartPoint::swap, VizColor::series2, false},
};

constexpr Font axisFont{.size = Fonts::caption2.size, .tabular = true};
constexpr double lineWidth = 2;
constexpr double endMarkRadius = 3;
constexpr double hoverMarkRadius = 4.7;

/// Where dates and amounts lie in a chart of some size.
class Scales {
public:
    Scales(const MemoryChartData& data, Size size)
        : plot{labelsWidth, headroom, size.width - labelsWidth, size.height - headroom - labelsHeight},
          start_(data.start()), span_(data.now - start_), top_(data.top()) {}

    const Rect plot;

    double x(Date date) const { return plot.x + roomBefore + (date - start_) / span_ * length(); }
    double y(double amount) const { return plot.bottom() - amount / top_ * plot.height; }
    Point at(const MemoryChartPoint& point, const Series& series) const {
        return {x(point.date), y(point.*series.value)};
    }

    /// None beside the plot.
    std::optional<Date> date(double x) const {
        if (x < plot.x || x > plot.right()) return std::nullopt;
        return start_ + (x - plot.x - roomBefore) / length() * span_;
    }

private:
    static constexpr double labelsWidth = 42;
    static constexpr double labelsHeight = 18;
    static constexpr double headroom = 14; ///< For the title of a line that ends at the very top.
    static constexpr double roomBefore = 4;
    static constexpr double roomAfter = 18;

    double length() const { return plot.width - roomBefore - roomAfter; }

    Date start_;
    Seconds span_;
    double top_;
};

void drawValueAxis(Painter& painter, const MemoryChartData& data, const Scales& scales) {
    constexpr double labelSpacing = 14;
    double lastLabel = unlimited;
    for (const double tick : data.valueTicks()) {
        const double y = std::round(scales.y(tick));
        const Shape line = Shape::rectangle({scales.plot.x, y, scales.plot.width, 1});
        painter.fill(line, VizColor::grid);
        painter.fill(line, Colors::white.opacity(0.07)); // Alone, the grid's colour is lost on a dark card.
        if (lastLabel - y < labelSpacing) continue;
        painter.text(fmt::format("{:.0f} GB", tick), {scales.plot.x - 6, y}, Align::trailing, axisFont,
                     Colors::secondary);
        lastLabel = y;
    }
}

void drawTimeAxis(Painter& painter, const MemoryChartData& data, const Scales& scales) {
    for (const Date tick : data.timeTicks())
        painter.text(Dates::localText(tick, infoOf(data.range).axisFormat),
                     {std::round(scales.x(tick)), scales.plot.bottom() + 5}, Align::top, axisFont, Colors::secondary);
}

/// A line that is told its points one by one. A point that carries on the stretch ending the line, the same way and
/// so nearly straight that no point the stretch passes over strays from it by a sixteenth of a pixel, only moves its
/// end: it draws nothing more. A line of slowly changing samples so keeps a few points for every hundred.
class Line {
public:
    void extend(Point point) {
        if (!points_.empty() && points_.back() == point) return;
        if (carriesOn(point)) {
            passed_.push_back(points_.back());
            points_.back() = point;
            return;
        }
        passed_.clear();
        points_.push_back(point);
    }

    std::vector<Point> take() && { return std::move(points_); }

private:
    static constexpr double straightness = 1.0 / 16;
    static constexpr std::size_t mostPassed = 64;

    bool carriesOn(Point point) const {
        const std::size_t size = points_.size();
        if (size < 2 || passed_.size() == mostPassed) return false;
        const Point& end = points_[size - 1];
        const Point& start = points_[size - 2];
        if ((end.x - start.x) * (point.x - end.x) <= 0) return false;
        const double length = std::hypot(point.x - start.x, point.y - start.y);
        const auto isNear = [&](const Point& passed) {
            const double cross =
                (point.x - start.x) * (passed.y - start.y) - (point.y - start.y) * (passed.x - start.x);
            return std::abs(cross) <= straightness * length;
        };
        return isNear(end) && std::ranges::all_of(passed_, isNear);
    }

    std::vector<Point> points_;
    std::vector<Point> passed_; ///< The points that the last stretch stands for, between its ends.
};

/// The unbroken runs of one series.
std::vector<std::vector<Point>> runsOf(const Series& series, const MemoryChartData& data, const Scales& scales) {
    std::vector<Line> lines;
    std::optional<int> segment;
    for (const MemoryChartPoint& point : data.points) {
        if (std::exchange(segment, point.segment) != point.segment) lines.emplace_back();
        lines.back().extend(scales.at(point, series));
    }
    std::vector<std::vector<Point>> runs;
    for (Line& line : lines)
        runs.push_back(std::move(line).take());
    return runs;
}

/// A line as short pieces that share their ends. Smoothing a long jagged shape takes far longer than its pieces do.
std::vector<std::vector<Point>> piecesOf(const std::vector<Point>& line) {
    constexpr std::ptrdiff_t pieceLength = 32;
    std::vector<std::vector<Point>> pieces;
    for (auto from = line.begin(); from + 1 != line.end();) {
        const auto to = from + std::min(pieceLength, line.end() - from - 1);
        pieces.emplace_back(from, to + 1);
        from = to;
    }
    return pieces;
}

Shape areaUnder(std::vector<Point> line, double floor) {
    line.insert(line.end(), {{line.back().x, floor}, {line.front().x, floor}});
    return Shape::polygon(line);
}

void drawRun(Painter& painter, const Series& series, const std::vector<Point>& run, double floor) {
    if (run.size() == 1) return painter.fill(Shape::circle(run.front(), lineWidth / 2), series.color);
    for (const std::vector<Point>& piece : piecesOf(run)) {
        if (series.isFilled) painter.fill(areaUnder(piece, floor), series.color.opacity(0.1));
        painter.fill(Shape::roundLine(piece, lineWidth), series.color);
    }
}

/// Marks and names the end of each line. Where the ends lie close together, the upper name makes way.
void drawEnds(Painter& painter, const MemoryChartPoint& last, const Scales& scales) {
    constexpr double titleHeight = 12;
    auto lowestFirst = std::to_array(allSeries);
    std::ranges::sort(lowestFirst, {}, [&](const Series& series) { return last.*series.value; });
    double titleBottom = unlimited;
    for (const Series& series : lowestFirst) {
        const Point end = scales.at(last, series);
        titleBottom = std::min(end.y - 5, titleBottom - titleHeight);
        painter.fill(Shape::circle(end, endMarkRadius), series.color);
        painter.text(series.title, {end.x + 12, titleBottom}, Align::bottomTrailing, Fonts::caption2,
                     Colors::secondary);
    }
}

void drawChart(Painter& painter, const MemoryChartData& data, Size size) {
    if (data.points.empty()) return;
    const Scales scales(data, size);
    drawValueAxis(painter, data, scales);
    drawTimeAxis(painter, data, scales);
    for (const Series& series : allSeries)
        for (const std::vector<Point>& run : runsOf(series, data, scales))
            drawRun(painter, series, run, scales.plot.bottom());
    drawEnds(painter, data.points.back(), scales);
}

void drawHover(Painter& painter, const MemoryChartPoint& point, const Scales& scales) {
    const Rect rule{scales.x(point.date) - 0.5, scales.plot.y, 1, scales.plot.height};
    // A pointer that rests keeps its point, which time carries off the plot in the end.
    if (rule.x < scales.plot.x) return;
    painter.fill(Shape::rectangle(rule), Colors::secondary.opacity(0.45));
    for (const Series& series : allSeries)
        painter.fill(Shape::circle(scales.at(point, series), hoverMarkRadius), series.color);
}

} // namespace

View MemoryChart(Memo<MemoryChartData> data, State<std::optional<MemoryChartPoint>> hovered) {
    const State<Size> chartSize;
    const auto follow = [=](std::optional<Point> pointer) {
        if (!pointer) return hovered.set({});
        if (const auto date = Scales(data(), chartSize()).date(pointer->x)) hovered.set(data->nearest(*date));
    };
    // Two drawings, so that moving the pointer doesn't work out the lines again.
    const View lines = Canvas([=](Painter& painter, Size size) { drawChart(painter, data(), size); });
    const View marker = Canvas([=](Painter& painter, Size size) {
        if (hovered()) drawHover(painter, *hovered(), Scales(data(), size));
    });
    return lines.overlay(marker)
        .height(memoryChartHeight)
        .onSize([=](Size size) { chartSize.set(size); })
        .onPointer(follow)
        .accessibleName([=] { return data->description(); });
}
