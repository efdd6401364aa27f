#include "platform/base/Date.h"

#include "platform/base/Strings.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

namespace Dates {
namespace {

// Dates past 2038 and before 1902 are written through the C library's calendar: it must take them (_TIME_BITS=64).
static_assert(sizeof(std::time_t) >= 8, "a date needs a 64-bit time_t");

/// Whole seconds within the years 1 to 9999, which are those a date can be written in.
std::time_t wholeSeconds(Date date) {
    constexpr Date earliest = -62'135'596'800;
    constexpr Date latest = 253'402'300'799;
    return std::isnan(date) ? 0 : static_cast<std::time_t>(std::floor(std::clamp(date, earliest, latest)));
}

std::tm localFields(Date date) {
    const std::time_t seconds = wholeSeconds(date);
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return fields;
}

/// Whether the text begins in the given shape, in which "0" stands for any digit.
bool hasShape(std::string_view text, std::string_view shape) {
    return std::ranges::equal(text.substr(0, shape.size()), shape,
                              [](char c, char wanted) { return wanted == '0' ? Strings::isDigit(c) : c == wanted; });
}

int digitsAt(std::string_view text, std::size_t at, std::size_t count = 2) {
    return *Strings::wholeNumber<int>(text.substr(at, count));
}

std::optional<Seconds> zoneOffset(std::string_view zone) {
    if (zone == "Z") return 0;
    if (!zone.starts_with('+') && !zone.starts_with('-')) return std::nullopt;
    const std::string digits = Strings::replaced(zone.substr(1), ":", "");
    if (digits.size() != 4 || !Strings::isAllDigits(digits)) return std::nullopt;
    return (zone.front() == '-' ? -1 : 1) * (digitsAt(digits, 0) * hour + digitsAt(digits, 2) * minute);
}

} // namespace

Date now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string iso8601(Date date) {
    const std::time_t seconds = wholeSeconds(date);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                       fields.tm_hour, fields.tm_min, fields.tm_sec);
}

std::optional<Date> fromIso8601(std::string_view text) {
    constexpr std::string_view shape = "0000-00-00T00:00:00";
    if (!hasShape(text, shape)) return std::nullopt;
    const auto calendarDay = std::chrono::year(digitsAt(text, 0, 4)) / digitsAt(text, 5) / digitsAt(text, 8);
    const int hours = digitsAt(text, 11);
    const int minutes = digitsAt(text, 14);
    const int seconds = digitsAt(text, 17);
    if (!calendarDay.ok() || hours > 23 || minutes > 59 || seconds > 60) return std::nullopt;

    const std::string_view rest = text.substr(shape.size());
    // A fraction of a second is digits after the point, and nothing else: no exponent, no sign.
    const std::size_t zoneStart =
        rest.starts_with('.') ? std::min(rest.find_first_not_of("0123456789", 1), rest.size()) : 0;
    const bool isFractionDigits = zoneStart != 1;
    const auto fraction = zoneStart == 0 ? 0.0 : Strings::realNumber(rest.substr(0, zoneStart));
    const auto offset = zoneOffset(rest.substr(zoneStart));
    if (!isFractionDigits || !fraction || !offset) return std::nullopt;

    const auto days = static_cast<double>(std::chrono::sys_days(calendarDay).time_since_epoch().count());
    return days * day + hours * hour + minutes * minute + seconds + *fraction - *offset;
}

std::string localText(Date date, const char* pattern) {
    static const locale_t english = newlocale(LC_TIME_MASK, "C", nullptr);
    const std::tm fields = localFields(date);
    char text[256];
    return {text, strftime_l(text, sizeof text, pattern, &fields, english)};
}

Seconds localOffset(Date date) {
    return static_cast<Seconds>(localFields(date).tm_gmtoff);
}

} // namespace Dates
