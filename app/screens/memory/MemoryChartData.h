#pragma once

// What the chart of memory use shows, apart from how it is drawn. Amounts are gigabytes of 2^30 bytes.

#include "app/monitor/MemoryMonitor.h"

/// How far the chart looks back.
enum class MemoryRange { hour, day, week, month };

struct MemoryRangeInfo {
    MemoryRange range;
    const char* rawValue;
    const char* title;
    Seconds window;
    Seconds step;            ///< The stretch that one point stands for; 0 for live samples.
    const char* axisFormat;  ///< These two are `strftime` patterns.
    const char* pointFormat; ///< For the point under the pointer.
};

inline constexpr MemoryRangeInfo memoryRanges[] = {
    {MemoryRange::hour, "hour", "Hour", Dates::hour, 0, "%H:%M", "%H:%M"},
    {MemoryRange::day, "day", "24 Hours", Dates::day, 120, "%H:00", "%H:%M"},
    {MemoryRange::week, "week", "7 Days", 7 * Dates::day, 900, "%a", "%a %-d, %H:%M"},
    {MemoryRange::month, "month", "30 Days", 30 * Dates::day, 3600, "%b %-d", "%a %-d, %H:%M"},
};

constexpr const MemoryRangeInfo& infoOf(MemoryRange range) {
    return memoryRanges[std::to_underlying(range)];
}

struct MemoryChartPoint {
    Date date = 0;
    double used = 0;
    double peak = 0;
    double swap = 0;
    MemoryPressure pressure = MemoryPressure::normal;
    std::vector<MemoryHistoryPoint::Top> top;
    int segment = 0; ///< Points of different segments are never joined.

    /// The state right now, which is described but never drawn. `consumers` come largest first.
    static MemoryChartPoint live(const MemorySnapshot& snapshot, const std::vector<MemoryConsumer>& consumers);

    /// "9.5 GB used (peak 11.2) · swap 0.4 GB"
    std::string valuesText() const;
    /// "Editor 2 GB, worker 512 MB"
    std::string topText() const;

    bool operator==(const MemoryChartPoint&) const = default;
};

/// One range of the chart, as it was at one moment.
struct MemoryChartData {
    MemoryRange range = MemoryRange::hour;
    Date now = 0;
    double total = 0;                     ///< The installed memory.
    std::vector<MemoryChartPoint> points; ///< In time order.
    std::optional<MemoryHistorySummary> summary;

    /// The hour shows the live samples; longer ranges the history, thinned, and broken where recording paused.
    static MemoryChartData read(const MemoryMonitor& monitor, MemoryRange range, Date now);

    /// The vertical scale runs from 0 to this.
    double top() const;
    std::vector<double> valueTicks() const;
    /// The horizontal scale runs from this to `now`.
    Date start() const;
    /// About six round local times.
    std::vector<Date> timeTicks() const;

    /// The earlier of two that are equally near; none without points.
    std::optional<MemoryChartPoint> nearest(Date date) const;

    /// For screen readers.
    std::string description() const;
    /// Empty without a summary.
    std::string summaryLine() const;
};
