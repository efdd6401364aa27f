#pragma once

#include "platform/base/Date.h"

#include <cmath>
#include <cstdint>
#include <limits>

/// What the source files of the memory history share.
namespace HistoryArithmetic {

inline constexpr Seconds quarterHour = 900;

/// The start of the step that holds the date.
inline Date slot(Date date, Seconds step) {
    return std::floor(date / step) * step;
}

/// Rounded toward zero. The numbers come from a file, so what doesn't fit becomes the nearest that does.
inline std::uint64_t wholeBytes(double bytes) {
    if (bytes >= 0x1p64) return std::numeric_limits<std::uint64_t>::max();
    return bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0;
}

} // namespace HistoryArithmetic
