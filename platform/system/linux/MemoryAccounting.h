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
    /// The text of zswap's switch ("Y" or "N"); empty without zswap.
    std::string zswapEnabled;

    static MemoryAccounting read();
    MemoryFigures figures() const;
};
