#pragma once

#include "platform/system/SystemMemory.h"

#include <cstdint>
#include <string>

/// What the kernel says about memory, as the texts of its files.
struct MemoryAccounting {
    std::string meminfo;
    std::string swaps;
    std::string pressure;
    /// The memory that all zram devices occupy.
    std::uint64_t zramBytes = 0;

    static MemoryAccounting read();
    MemoryFigures figures() const;
};
