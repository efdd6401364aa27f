#include "core/memory/HistoryArithmetic.h"
#include "core/memory/MemoryHistory.h"
#include "core/text/Format.h"

#include <algorithm>
#include <numbers>
#include <utility>

using namespace HistoryArithmetic;

namespace {

constexpr double firstHour = 8;
constexpr double hoursAwake = 15;

std::uint64_t gigabytes(double count) {
    return wholeBytes(count * Format::memoryGB);
}

/// The local time of day in hours, to the minute.
double localHour(Date date) {
    const Date local = date + Dates::localOffset(date);
    return (slot(local, Dates::minute) - slot(local, Dates::day)) / Dates::hour;
}

/// `swap` and `installed` are in gigabytes.
MemoryHistoryPoint madeUpPoint(Date date, int day, double hour, double swap, double installed) {
    const double wave = std::sin(std::numbers::pi * (hour - firstHour) / hoursAwake);
    const double used = std::min(0.2 * swap + 10 * wave + 30 + day % 5, 0.97 * installed);
    const double peak = used + 1.5;
    return {.date = date,
            .span = quarterHour,
            .used = gigabytes(used),
            .peak = gigabytes(peak),
            .swap = gigabytes(swap),
            .pressure = std::to_underlying(peak > 0.88 * installed ? MemoryPressure::warning : MemoryPressure::normal),
            .top = {{"Google Chrome", gigabytes(8 * wave + 12)},
                    {"Brave Browser", gigabytes(9)},
                    {"Docker", gigabytes(5)}}};
}

} // namespace

void MemoryHistory::fillWithSample(Date now, std::uint64_t total) {
    const double installed = static_cast<double>(total) / Format::memoryGB;
    const Date start = slot(now, quarterHour) - 30 * Dates::day;
    Points madeUp;
    double swap = 2;
    for (Date date = start; date < now - Dates::hour; date += quarterHour) {
        const double hour = localHour(date);
        if (hour < firstHour || hour >= firstHour + hoursAwake) continue;
        const int day = static_cast<int>((date - start) / Dates::day);
        const bool wasRestarted = hour < firstHour + 1 && day % 9 == 0;
        swap = std::min(wasRestarted ? 1.02 : swap + 0.02, 0.45 * installed);
        madeUp.push_back(madeUpPoint(date, day, hour, swap, installed));
    }

    const std::scoped_lock held(lock_);
    stored_ = std::move(madeUp);
    minute_.reset();
}
