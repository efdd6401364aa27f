#include "app/screens/memory/MemoryChartData.h"

#include "core/text/Format.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

#include <fmt/format.h>

#include <cmath>

namespace {

std::vector<MemoryChartPoint> livePoints(const std::vector<MemoryMonitor::Sample>& samples) {
    return mapped(samples, [](const MemoryMonitor::Sample& sample) {
        return MemoryChartPoint{sample.date, sample.used, sample.used, sample.swap, sample.pressure};
    });
}

std::vector<MemoryChartPoint> thinnedPoints(const MemoryHistory::Points& stored, Seconds step) {
    std::vector<MemoryChartPoint> points;
    int segment = 0;
    for (MemoryHistory::Points& run : MemoryHistory::segments(MemoryHistory::downsample(stored, step))) {
        for (MemoryHistoryPoint& point : run)
            points.push_back({point.date + point.span / 2, Format::inMemoryGB(point.used),
                              Format::inMemoryGB(point.peak), Format::inMemoryGB(point.swap), point.memoryPressure(),
                              std::move(point.top), segment});
        ++segment;
    }
    return points;
}

} // namespace

MemoryChartPoint MemoryChartPoint::live(const MemorySnapshot& snapshot, const std::vector<MemoryConsumer>& consumers) {
    const auto largest = std::span(consumers).first(std::min<std::size_t>(consumers.size(), 3));
    const auto top = [](const MemoryConsumer& each) { return MemoryHistoryPoint::Top{each.name, each.footprint}; };
    const double used = Format::inMemoryGB(snapshot.used());
    return {snapshot.date,        used, used, Format::inMemoryGB(snapshot.swapUsed), snapshot.pressure,
            mapped(largest, top), -1};
}

std::string MemoryChartPoint::valuesText() const {
    // In whole hundredths of a gigabyte, so that x87's wider registers don't tip a peak of exactly 0.05 more over.
    const bool isNotable = std::llround(peak * 100) > std::llround(used * 100) + 5;
    const std::string highest = isNotable ? fmt::format(" (peak {:.1f})", peak) : "";
    return fmt::format("{:.1f} GB used{} · swap {:.1f} GB", used, highest, swap);
}

std::string MemoryChartPoint::topText() const {
    return Strings::joined(mapped(top, [](const auto& each) { return each.name + " " + Format::memory(each.bytes); }),
                           ", ");
}

MemoryChartData MemoryChartData::read(const MemoryMonitor& monitor, MemoryRange range, Date now) {
    const MemoryRangeInfo& info = infoOf(range);
    monitor.historyRevision(); // The history itself is not observed.
    const MemoryHistory::Points stored = monitor.history.points(now - info.window);
    return {.range = range,
            .now = now,
            .total = monitor.snapshot() ? Format::inMemoryGB(monitor.snapshot()->total) : 0,
            .points = range == MemoryRange::hour ? livePoints(monitor.samples()) : thinnedPoints(stored, info.step),
            .summary = MemoryHistory::summary(stored)};
}

double MemoryChartData::top() const {
    double top = std::max(total, 1.0);
    for (const MemoryChartPoint& point : points)
        top = std::max({top, point.peak, point.swap});
    return top;
}

std::vector<double> MemoryChartData::valueTicks() const {
    const double highest = top();
    double step = highest <= 16 ? 2 : highest <= 40 ? 5 : 10;
    // The history is a file, and one absurd figure in it must not ask for millions of lines.
    while (highest / step > 100)
        step *= 10;
    std::vector<double> ticks;
    for (double tick = 0; tick <= highest; tick += step)
        ticks.push_back(tick);
    return ticks;
}

Date MemoryChartData::start() const {
    const Seconds window = infoOf(range).window;
    if (range != MemoryRange::hour || points.empty()) return now - window;
    return now - std::clamp(now - points.front().date, Dates::minute, window);
}

std::vector<Date> MemoryChartData::timeTicks() const {
    using namespace Dates;
    constexpr Seconds steps[] = {minute, 2 * minute, 5 * minute, 10 * minute, 4 * hour, day, 5 * day};
    const Date first = start();
    const Seconds step = *firstWhere(steps, [&](Seconds each) { return now - first < 7.5 * each; });

    std::vector<Date> ticks;
    const Seconds offset = localOffset(first);
    for (Date local = std::ceil((first + offset) / step) * step;; local += step) {
        // Clocks may be changed within a week or a month, whose ticks stay at midnight.
        const Date tick = local - (step < day ? offset : localOffset(local - offset));
        if (tick > now) return ticks;
        ticks.push_back(tick);
    }
}

std::optional<MemoryChartPoint> MemoryChartData::nearest(Date date) const {
    if (points.empty()) return std::nullopt;
    return *std::ranges::min_element(points, {}, [=](const auto& point) { return std::abs(point.date - date); });
}

std::string MemoryChartData::description() const {
    if (points.empty()) return {};
    return fmt::format("Memory used over the last {}, now {:.1f} GB, swap {:.1f} GB",
                       Strings::asciiLowercased(infoOf(range).title), points.back().used, points.back().swap);
}

std::string MemoryChartData::summaryLine() const {
    if (!summary) return {};
    return fmt::format("Average {} · highest {} · swap up to {} · under pressure {}% of the time · recorded for {}",
                       Format::memory(summary->average), Format::memory(summary->peak),
                       Format::memory(summary->peakSwap), std::llround(summary->underPressure * 100),
                       Format::duration(summary->recorded));
}
