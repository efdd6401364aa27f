#pragma once

#include "core/memory/MemoryHistoryPoint.h"
#include "platform/base/SerialQueue.h"
#include "platform/system/SystemClock.h"

#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

/// How much memory was used over the last 90 days: a point per minute for two days, a point per quarter hour before
/// that. It keeps itself in one JSON file and may be used from any thread; only `save` waits for the disk.
class MemoryHistory {
public:
    using Point = MemoryHistoryPoint;
    using Points = std::vector<MemoryHistoryPoint>;

    struct Loaded {
        Points points;
        bool writable = true; ///< False when writing would destroy a file that could not be read.
    };

    /// Seconds on a clock that never goes back and keeps counting while the machine sleeps.
    using Clock = std::function<Seconds()>;
    using Loader = std::function<Loaded(const std::string& path)>;

    static constexpr const char* fileName = "MemoryHistory.json";
    /// The file in the application's data folder.
    static std::string defaultPath();

    /// Without a path the history lives in memory only. Samples recorded during a background load are kept.
    explicit MemoryHistory(std::optional<std::string> path = {}, bool loadInBackground = false,
                           Clock clock = SystemClock::continuous, Loader loader = load);

    const std::optional<std::string> path;

    // Recording

    /// Files a sample under the minute of `at`, or of its own date. Every quarter hour this also compacts the history
    /// and saves it in the background.
    void record(const MemorySnapshot& snapshot, std::vector<Point::Top> top, std::optional<Date> at = {});
    /// Merges minutes older than two days into quarter hours and forgets what is older than 90 days.
    void compact(Date now);
    void saveInBackground();
    /// Returns when the file is written, the minute being recorded included. A failure is left to the next save.
    void save();
    /// Replaces the history with thirty made-up days for a machine with `total` bytes of memory.
    void fillWithSample(Date now, std::uint64_t total);

    // Reading

    /// The closed points, oldest first.
    Points points() const;
    /// The points that end after `since`, the minute being recorded included.
    Points points(Date since) const;
    /// Merges points in date order to one per `step`.
    static Points downsample(std::span<const Point> points, Seconds step);
    static std::optional<MemoryHistorySummary> summary(std::span<const Point> points);
    /// Cuts points in date order into runs wherever recording paused.
    static std::vector<Points> segments(const Points& points);

    // Points

    /// Adds a point in date order, merged with one of the same date.
    static void insert(Point point, Points& into);
    /// One point for the `step` that holds the first of the points.
    static std::optional<Point> merge(std::span<const Point> points, Seconds step);

    // The file

    /// A missing file is an empty history; one that can't be decoded is moved aside.
    static Loaded load(const std::string& path);
    /// Renames the file to NAME.unreadable-DATE-TIME.json, replacing nothing.
    static bool moveAside(const std::string& path, Date now);
    static std::string encode(const Points& points);
    /// The same text, given a piece at a time.
    static void encode(const Points& points, const std::function<void(std::string_view)>& piece);
    /// Nothing when the text, or any one point in it, can't be read.
    static std::optional<Points> decode(std::string_view json);

private:
    /// The minute being recorded.
    struct Minute {
        Date start = 0;
        double sum = 0;
        std::int64_t count = 0;
        std::int64_t pressured = 0;
        std::uint64_t peak = 0;
        std::uint64_t swap = 0;
        std::int64_t pressure = 0;
        std::vector<Point::Top> top;

        void add(const MemorySnapshot& snapshot, std::vector<Point::Top> largest);
        Point point() const;
    };

    /// The wall clock and the continuous clock at the first sample.
    struct Anchor {
        Date date;
        Seconds tick;
    };

    Date compactionDate(Date date, Seconds tick);
    void adopt(Loaded loaded);
    void writeNow();

    const Clock clock_;
    mutable std::mutex lock_;
    Points stored_;
    std::optional<Minute> minute_;
    bool writable_ = true;
    Seconds lastSaved_;
    std::optional<Anchor> anchor_;
    SerialQueue writer_; ///< Last, so that its work has ended before the rest is destroyed.
};
