#include "core/memory/HistoryArithmetic.h"
#include "core/memory/MemoryHistory.h"
#include "platform/base/Collections.h"

using namespace HistoryArithmetic;

namespace {

using Point = MemoryHistoryPoint;

/// The first point with the highest value of the member.
const Point& highest(std::span<const Point> points, auto member) {
    return *std::ranges::max_element(points, {}, member);
}

std::uint64_t averageUsed(std::span<const Point> points, Seconds recorded) {
    const auto weighted = [](const Point& point) { return point.recorded * static_cast<double>(point.used); };
    return wholeBytes(sumOf(points, weighted) / std::max(recorded, 1.0));
}

/// Calls `take` with each run of neighbours that belong together.
void forEachRun(std::span<const Point> points, auto belongTogether, auto take) {
    while (!points.empty()) {
        std::size_t length = 1;
        while (length < points.size() && belongTogether(points[length - 1], points[length]))
            ++length;
        take(points.first(length));
        points = points.subspan(length);
    }
}

} // namespace

MemoryPressure MemoryHistoryPoint::memoryPressure() const {
    return ::memoryPressure(pressure).value_or(MemoryPressure::normal);
}

void MemoryHistory::insert(Point point, Points& into) {
    const auto place = std::ranges::lower_bound(into, point.date, {}, &Point::date);
    if (place != into.end() && place->date == point.date)
        *place = *merge(std::array{*place, point}, point.span);
    else
        into.insert(place, std::move(point));
}

std::optional<Point> MemoryHistory::merge(std::span<const Point> points, Seconds step) {
    if (points.empty()) return std::nullopt;
    if (points.size() == 1 && points[0].span == step) return points[0];

    const Seconds total = sumOf(points, &Point::recorded);
    const Seconds span = std::max(points[0].span, step);
    const Seconds recorded = std::min(span, total);
    const Seconds pressured = total > 0 ? sumOf(points, &Point::pressured) * (recorded / total) : 0;
    const Point& atPeak = highest(points, &Point::peak);
    return Point{.date = slot(points[0].date, step),
                 .span = span,
                 .recorded = recorded,
                 .used = averageUsed(points, total),
                 .peak = atPeak.peak,
                 .swap = highest(points, &Point::swap).swap,
                 .pressure = highest(points, &Point::pressure).pressure,
                 .pressured = std::max(0.0, std::min(pressured, recorded)),
                 .top = atPeak.top};
}

MemoryHistory::Points MemoryHistory::downsample(std::span<const Point> points, Seconds step) {
    if (step <= Dates::minute) return {points.begin(), points.end()};
    Points merged;
    forEachRun(
        points, [&](const Point& a, const Point& b) { return slot(a.date, step) == slot(b.date, step); },
        [&](std::span<const Point> run) { merged.push_back(*merge(run, step)); });
    return merged;
}

std::optional<MemoryHistorySummary> MemoryHistory::summary(std::span<const Point> points) {
    if (points.empty()) return std::nullopt;
    const Seconds recorded = sumOf(points, &Point::recorded);
    return MemoryHistorySummary{.average = averageUsed(points, recorded),
                                .peak = highest(points, &Point::peak).peak,
                                .peakSwap = highest(points, &Point::swap).swap,
                                .underPressure = sumOf(points, &Point::pressured) / std::max(recorded, 1.0),
                                .recorded = recorded};
}

std::vector<MemoryHistory::Points> MemoryHistory::segments(const Points& points) {
    std::vector<Points> runs;
    forEachRun(
        points, [](const Point& a, const Point& b) { return b.date - a.end() <= 3 * std::max(Dates::minute, a.span); },
        [&](std::span<const Point> run) { runs.emplace_back(run.begin(), run.end()); });
    return runs;
}
