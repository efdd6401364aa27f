#pragma once

#include "platform/base/Date.h"

#include <cstdint>
#include <optional>

/// How hard the system has to work to find memory. The numbers are stored in the memory history.
enum class MemoryPressure { normal = 1, warning = 2, critical = 4 };

/// The memory of the whole machine, in bytes. What can't be read is 0.
struct MemoryFigures {
    std::uint64_t total = 0;
    std::uint64_t app = 0;
    std::uint64_t wired = 0;
    std::uint64_t compressed = 0;
    std::uint64_t cached = 0;
    std::uint64_t free = 0;
    std::uint64_t swapUsed = 0;
    std::uint64_t swapTotal = 0;
    MemoryPressure pressure = MemoryPressure::normal;
    /// Whether the system squeezes memory to make room at all; where it doesn't, `compressed` means nothing.
    bool compresses = true;
};

namespace SystemMemory {

/// App, wired and compressed memory add up to all that the system could not hand out right now.
MemoryFigures figures();

/// When the machine started, in whole seconds.
std::optional<Date> bootDate();

} // namespace SystemMemory
