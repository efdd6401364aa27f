#pragma once

#include "platform/base/Date.h"
#include "platform/system/SystemMemory.h"

#include <cstdint>
#include <optional>

/// The pressure stored as this number: only 1, 2 and 4 are one.
std::optional<MemoryPressure> memoryPressure(std::int64_t rawValue);

/// One reading of the whole machine's memory, in bytes.
struct MemorySnapshot {
    Date date = 0;
    std::uint64_t total = 0;
    std::uint64_t app = 0;
    std::uint64_t wired = 0;
    std::uint64_t compressed = 0;
    std::uint64_t cached = 0;
    std::uint64_t free = 0;
    std::uint64_t swapUsed = 0;
    std::uint64_t swapTotal = 0;
    MemoryPressure pressure = MemoryPressure::normal;
    bool compresses = true; ///< Whether the system squeezes memory to make room at all.

    /// What is shown as used memory everywhere. Caches don't count: they are given up when needed.
    std::uint64_t used() const { return app + wired + compressed; }
    bool operator==(const MemorySnapshot&) const = default;
};

namespace MemoryStats {

/// A reading dated now. What can't be read is 0, or normal pressure.
MemorySnapshot current();

/// When the machine started.
std::optional<Date> bootDate();

} // namespace MemoryStats
