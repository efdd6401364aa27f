#pragma once

#include <optional>
#include <string>
#include <string_view>

/// A length of time.
using Seconds = double;
/// A moment, in seconds since 1970 in UTC.
using Date = double;

namespace Dates {

constexpr Seconds minute = 60;
constexpr Seconds hour = 3600;
constexpr Seconds day = 86'400;

/// The system's clock. Models ask their `Scheduler` instead, so that tests can set the time.
Date now();

/// "2025-03-01T09:30:00Z"; a fraction of a second is dropped.
std::string iso8601(Date date);
/// Reads an internet date-time with a zone ("Z", "+01:00") and an optional fraction of a second.
std::optional<Date> fromIso8601(std::string_view text);

/// The date in the local time zone, by a `strftime` pattern, with English names.
std::string localText(Date date, const char* pattern);
/// How far local time is ahead of UTC at that moment.
Seconds localOffset(Date date);

} // namespace Dates
