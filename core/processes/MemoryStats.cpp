#include "core/processes/MemoryStats.h"

#include <utility>

std::optional<MemoryPressure> memoryPressure(std::int64_t rawValue) {
    for (const auto pressure : {MemoryPressure::normal, MemoryPressure::warning, MemoryPressure::critical})
        if (rawValue == std::to_underlying(pressure)) return pressure;
    return std::nullopt;
}

MemorySnapshot MemoryStats::current() {
    const auto [total, app, wired, compressed, cached, free, swapUsed, swapTotal, pressure, compresses] =
        SystemMemory::figures();
    return {Dates::now(), total, app, wired, compressed, cached, free, swapUsed, swapTotal, pressure, compresses};
}

std::optional<Date> MemoryStats::bootDate() {
    return SystemMemory::bootDate();
}
