#include "core/memory/MemoryHistory.h"

#include "core/memory/HistoryArithmetic.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/system/Files.h"

#include <utility>

using namespace HistoryArithmetic;

namespace {

constexpr Seconds keptFor = 90 * Dates::day;
constexpr Seconds keptByTheMinuteFor = 2 * Dates::day;
constexpr Seconds saveInterval = quarterHour;

} // namespace

void MemoryHistory::Minute::add(const MemorySnapshot& snapshot, std::vector<Point::Top> largest) {
    sum += static_cast<double>(snapshot.used());
    ++count;
    if (snapshot.pressure != MemoryPressure::normal) ++pressured;
    if (snapshot.used() >= peak) {
        peak = snapshot.used();
        top = std::move(largest);
    }
    swap = std::max(swap, snapshot.swapUsed);
    pressure = std::max<std::int64_t>(pressure, std::to_underlying(snapshot.pressure));
}

MemoryHistoryPoint MemoryHistory::Minute::point() const {
    const auto samples = static_cast<double>(count);
    return {.date = start,
            .span = Dates::minute,
            .used = wholeBytes(sum / samples),
            .peak = peak,
            .swap = swap,
            .pressure = pressure,
            .pressured = static_cast<double>(pressured) * Dates::minute / samples,
            .top = top};
}

MemoryHistory::MemoryHistory(std::optional<std::string> file, bool loadInBackground, Clock clock, Loader loader)
    : path(std::move(file)), clock_(std::move(clock)), lastSaved_(clock_()) {
    if (!path) return;
    if (loadInBackground)
        writer_.async([this, loader = std::move(loader)] { adopt(loader(*path)); });
    else
        adopt(loader(*path));
}

void MemoryHistory::adopt(Loaded loaded) {
    const std::scoped_lock held(lock_);
    for (Point& recordedMeanwhile : std::exchange(stored_, std::move(loaded.points)))
        insert(std::move(recordedMeanwhile), stored_);
    writable_ = loaded.writable;
}

void MemoryHistory::record(const MemorySnapshot& snapshot, std::vector<Point::Top> top, std::optional<Date> at) {
    const Date date = at.value_or(snapshot.date);
    const Date start = slot(date, Dates::minute);
    const Seconds tick = clock_();

    std::unique_lock held(lock_);
    if (!minute_ || minute_->start != start) {
        if (minute_) insert(minute_->point(), stored_);
        minute_ = Minute{.start = start};
    }
    minute_->add(snapshot, std::move(top));

    const Date now = compactionDate(date, tick);
    if (tick - lastSaved_ < saveInterval) return;
    lastSaved_ = tick;
    held.unlock();
    compact(now);
    saveInBackground();
}

/// A wall clock that jumped far ahead must not make the whole history look expired.
Date MemoryHistory::compactionDate(Date date, Seconds tick) {
    if (!anchor_) anchor_ = Anchor{date, tick};
    const Date expected = anchor_->date + (tick - anchor_->tick);
    return date - expected > Dates::day ? expected : date;
}

void MemoryHistory::compact(Date now) {
    const std::scoped_lock held(lock_);
    std::erase_if(stored_, [&](const Point& point) { return point.end() <= now - keptFor; });
    const auto recent =
        std::ranges::lower_bound(stored_, slot(now - keptByTheMinuteFor, quarterHour), {}, &Point::date);
    Points compacted = downsample(std::span(stored_.begin(), recent), quarterHour);
    std::move(recent, stored_.end(), std::back_inserter(compacted));
    stored_ = std::move(compacted);
}

void MemoryHistory::saveInBackground() {
    if (path) writer_.async([this] { writeNow(); });
}

void MemoryHistory::save() {
    if (path) writer_.sync([this] { writeNow(); });
}

void MemoryHistory::writeNow() {
    // Only the load changes the flag, and it ran on this same queue.
    if (!writable_) return;
    // Written from a copy, so that recording never waits for the disk, and in pieces: the file's text is never held
    // whole beside the points.
    const Points all = points(-std::numeric_limits<Date>::infinity());
    (void)Files::makeFolders(std::string(Path::parent(*path)));
    (void)Files::replaceInPieces(*path, [&](const auto& write) { encode(all, write); });
}

MemoryHistory::Points MemoryHistory::points() const {
    const std::scoped_lock held(lock_);
    return stored_;
}

MemoryHistory::Points MemoryHistory::points(Date since) const {
    const std::scoped_lock held(lock_);
    Points recent = filtered(stored_, [&](const Point& point) { return point.end() > since; });
    if (minute_ && minute_->start + Dates::minute > since) insert(minute_->point(), recent);
    return recent;
}
