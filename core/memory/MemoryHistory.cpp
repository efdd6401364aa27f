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
    : path(std::move(file)), clock(std::move(clock)), lastSaved(this->clock()) {
    if (!path) return;
    if (loadInBackground)
        writer.async([this, loader = std::move(loader)] { adopt(loader(*path)); });
    else
        adopt(loader(*path));
}

void MemoryHistory::adopt(Loaded loaded) {
    const std::scoped_lock held(lock);
    for (Point& recordedMeanwhile : std::exchange(stored, std::move(loaded.points)))
        insert(std::move(recordedMeanwhile), stored);
    writable = loaded.writable;
}

void MemoryHistory::record(const MemorySnapshot& snapshot, std::vector<Point::Top> top, std::optional<Date> at) {
    const Date date = at.value_or(snapshot.date);
    const Date start = slot(date, Dates::minute);
    const Seconds tick = clock();

    std::unique_lock held(lock);
    if (!minute || minute->start != start) {
        if (minute) insert(minute->point(), stored);
        minute = Minute{.start = start};
    }
    minute->add(snapshot, std::move(top));

    const Date now = compactionDate(date, tick);
    if (tick - lastSaved < saveInterval) return;
    lastSaved = tick;
    held.unlock();
    compact(now);
    saveInBackground();
}

/// A wall clock that jumped far ahead must not make the whole history look expired.
Date MemoryHistory::compactionDate(Date date, Seconds tick) {
    if (!anchor) anchor = Anchor{date, tick};
    const Date expected = anchor->date + (tick - anchor->tick);
    return date - expected > Dates::day ? expected : date;
}

void MemoryHistory::compact(Date now) {
    const std::scoped_lock held(lock);
    std::erase_if(stored, [&](const Point& point) { return point.end() <= now - keptFor; });
    const auto recent = std::ranges::lower_bound(stored, slot(now - keptByTheMinuteFor, quarterHour), {}, &Point::date);
    Points compacted = downsample(std::span(stored.begin(), recent), quarterHour);
    std::move(recent, stored.end(), std::back_inserter(compacted));
    stored = std::move(compacted);
}

void MemoryHistory::saveInBackground() {
    if (path) writer.async([this] { writeNow(); });
}

void MemoryHistory::save() {
    if (path) writer.sync([this] { writeNow(); });
}

void MemoryHistory::writeNow() {
    // Only the load changes the flag, and it ran on this same queue.
    if (!writable) return;
    const std::string text = encode(points(-std::numeric_limits<Date>::infinity()));
    (void)Files::makeFolders(std::string(Path::parent(*path)));
    (void)Files::replace(*path, text);
}

MemoryHistory::Points MemoryHistory::points() const {
    const std::scoped_lock held(lock);
    return stored;
}

MemoryHistory::Points MemoryHistory::points(Date since) const {
    const std::scoped_lock held(lock);
    Points recent = filtered(stored, [&](const Point& point) { return point.end() > since; });
    if (minute && minute->start + Dates::minute > since) insert(minute->point(), recent);
    return recent;
}
