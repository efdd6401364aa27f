#pragma once

#include "core/processes/MemoryStats.h"
#include "platform/base/Date.h"

#include <cstdint>
#include <string>
#include <vector>

/// How much memory was used during one period of the memory history.
struct MemoryHistoryPoint {
    /// One of the programs that used the most memory.
    struct Top {
        std::string name;
        std::uint64_t bytes = 0;
        bool operator==(const Top&) const = default;
    };

    Date date = 0;             ///< The start of the period.
    Seconds span = 0;          ///< Its length.
    Seconds recorded = span;   ///< How much of it is covered by recorded minutes.
    std::uint64_t used = 0;    ///< The average of used memory.
    std::uint64_t peak = 0;    ///< The most memory used in one sample.
    std::uint64_t swap = 0;    ///< The most swap in use in one sample.
    std::int64_t pressure = 1; ///< The highest pressure seen, as the number of its `MemoryPressure`.
    Seconds pressured = pressure > 1 ? recorded : 0; ///< The time spent under pressure, at most `recorded`.
    std::vector<Top> top;                            ///< The largest programs at the moment of the peak.

    bool operator==(const MemoryHistoryPoint&) const = default;

    Date end() const { return date + span; }
    MemoryPressure memoryPressure() const;
};

/// A stretch of the memory history in five figures.
struct MemoryHistorySummary {
    std::uint64_t average = 0; ///< Weighted by recorded time.
    std::uint64_t peak = 0;
    std::uint64_t peakSwap = 0;
    double underPressure = 0; ///< The share of the recorded time, from 0 to 1.
    Seconds recorded = 0;

    bool operator==(const MemoryHistorySummary&) const = default;
};
