#pragma once

#include "platform/base/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The one place where sizes, counts, dates and paths become text. Safe on any thread.
namespace Format {

/// The bytes in one gigabyte of memory.
inline constexpr double memoryGB = 1'073'741'824;

constexpr double inMemoryGB(std::uint64_t bytes) {
    return static_cast<double>(bytes) / memoryGB;
}

/// A size on disk in decimal units: "0 KB" below one byte, "999 bytes", "12 KB", "1.5 MB", "2.25 GB".
std::string bytes(std::int64_t size);

/// An amount of memory in 1024-based megabytes and gigabytes: "0 MB", "312.5 MB", "1.25 GB".
std::string memory(std::uint64_t size);

/// A whole number with grouping: "1,234".
std::string count(std::int64_t number);

/// "1 item", "1,234 items".
std::string items(std::int64_t number);

/// A whole percentage; "<1%" for a sliver and "–" when the whole is empty.
std::string percent(std::int64_t part, std::int64_t whole);

/// "3 days ago"; "Just now" within the last minute and for the next day; "In 374 years" beyond; "Unknown" without a
/// date.
std::string relative(std::optional<Date> date, Date now);

/// "Mar 1, 2025 at 09:30", in local time.
std::string dateAndTime(Date date);

/// Whole days, hours or minutes, rounded down and at least "1 minute".
std::string duration(Seconds seconds);

/// A path for display: the home folder reads "~", and bytes that are not UTF-8 are repaired.
std::string path(std::string_view path);

/// "09:30", in local time.
std::string time(Date date);

} // namespace Format
