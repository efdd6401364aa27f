#include "core/text/Format.h"

#include "core/text/Home.h"
#include "platform/base/Strings.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace Format {
namespace {

struct SizeUnit {
    std::string_view name;
    double bytes;
    int decimals;
};

constexpr SizeUnit diskUnits[] = {{"KB", 1e3, 0},  {"MB", 1e6, 1},  {"GB", 1e9, 2},
                                  {"TB", 1e12, 2}, {"PB", 1e15, 2}, {"EB", 1e18, 2}};
constexpr SizeUnit memoryUnits[] = {{"MB", memoryGB / 1024, 1}, {"GB", memoryGB, 2}};

struct TimeUnit {
    std::string_view name;
    Seconds length;
    double most = 1e15;
};

using Dates::day, Dates::hour, Dates::minute;

constexpr TimeUnit ageUnits[] = {{"year", 365 * day}, {"month", 30 * day, 11}, {"week", 7 * day},
                                 {"day", day},        {"hour", hour},          {"minute", minute}};
constexpr TimeUnit durationUnits[] = {{"day", day}, {"hour", hour}, {"minute", minute}};

std::string counted(std::int64_t number, std::string_view noun) {
    return fmt::format("{} {}{}", count(number), noun, number == 1 ? "" : "s");
}

std::int64_t stepsPerUnit(const SizeUnit& unit) {
    return std::llround(std::pow(10, unit.decimals));
}

/// The size in steps of the unit's last decimal.
std::int64_t roundedSteps(double size, const SizeUnit& unit) {
    return std::llround(size * static_cast<double>(stepsPerUnit(unit)) / unit.bytes);
}

std::string inBestUnit(double size, std::span<const SizeUnit> units) {
    // Judged after rounding, so that 999,600 bytes read "1 MB" and not "1,000 KB".
    while (units.size() > 1 && roundedSteps(size, units[0]) >= roundedSteps(units[1].bytes, units[0]))
        units = units.subspan(1);

    const SizeUnit& unit = units[0];
    const std::int64_t steps = roundedSteps(size, unit);
    std::string fraction = fmt::format(".{:0{}}", steps % stepsPerUnit(unit), std::max(unit.decimals, 1));
    fraction.erase(fraction.find_last_not_of(".0") + 1);
    return fmt::format("{}{} {}", count(steps / stepsPerUnit(unit)), fraction, unit.name);
}

std::string inLargestUnit(Seconds seconds, std::span<const TimeUnit> units) {
    seconds = std::max(minute, seconds);
    const TimeUnit& unit = *std::ranges::find_if(units, [&](const TimeUnit& each) { return seconds >= each.length; });
    return counted(static_cast<std::int64_t>(std::min(seconds / unit.length, unit.most)), unit.name);
}

} // namespace

std::string bytes(std::int64_t size) {
    if (size < 1) return "0 KB";
    return size < 1000 ? counted(size, "byte") : inBestUnit(static_cast<double>(size), diskUnits);
}

std::string memory(std::uint64_t size) {
    constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
    return inBestUnit(static_cast<double>(std::min(size, largest)), memoryUnits);
}

std::string count(std::int64_t number) {
    std::string text = std::to_string(number);
    const std::size_t firstDigit = number < 0 ? 1 : 0;
    for (std::size_t end = text.size(); end > firstDigit + 3; end -= 3)
        text.insert(end - 3, 1, ',');
    return text;
}

std::string items(std::int64_t number) {
    return counted(number, "item");
}

std::string percent(std::int64_t part, std::int64_t whole) {
    if (whole < 1) return "–";
    const double share = static_cast<double>(part) / static_cast<double>(whole) * 100;
    if (share > 0 && share < 1) return "<1%";
    return fmt::format("{}%", std::llround(share));
}

std::string relative(std::optional<Date> date, Date now) {
    if (!date) return "Unknown";
    const Seconds age = now - *date;
    // A clock some hours ahead, as on a share, is not worth a word; a date days ahead is told as it is.
    if (age <= -day) return "In " + inLargestUnit(-age, ageUnits);
    return age < minute ? "Just now" : inLargestUnit(age, ageUnits) + " ago";
}

std::string dateAndTime(Date date) {
    return Dates::localText(date, "%b %-d, %Y at %H:%M");
}

std::string duration(Seconds seconds) {
    return inLargestUnit(seconds, durationUnits);
}

std::string path(std::string_view path) {
    const std::string& home = Home::path();
    if (path == home) return "~";
    if (path.starts_with(home + "/")) return "~" + Strings::repairedUtf8(path.substr(home.size()));
    return Strings::repairedUtf8(path);
}

std::string time(Date date) {
    return Dates::localText(date, "%H:%M");
}

} // namespace Format
