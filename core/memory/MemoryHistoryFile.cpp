#include "core/memory/MemoryHistory.h"
#include "platform/base/Collections.h"
#include "platform/base/Json.h"
#include "platform/base/Path.h"
#include "platform/system/Files.h"
#include "platform/system/UserFolders.h"

#include <fmt/format.h>

namespace {

using Point = MemoryHistoryPoint;

/// 90 days keep at most 11,328 points: a minute's for two days, a quarter hour's before. Even with the three
/// programs of each named by 255 bytes that all had to be escaped, they take less than 64 MB.
constexpr std::size_t largestFile = std::size_t{64} << 20;

Value encodeTop(const Point::Top& top) {
    return Value::Object{{"n", top.name}, {"b", top.bytes}};
}

Value encodePoint(const Point& point) {
    return Value::Object{{"d", point.date},     {"n", point.span},      {"c", point.recorded},
                         {"u", point.used},     {"p", point.peak},      {"s", point.swap},
                         {"r", point.pressure}, {"w", point.pressured}, {"t", mapped(point.top, encodeTop)}};
}

std::optional<Point::Top> decodeTop(const Value& stored) {
    const auto name = stored["n"].string();
    const auto bytes = stored["b"].unsignedInteger();
    if (!name || !bytes) return std::nullopt;
    return Point::Top{*name, *bytes};
}

/// A number that may be missing, but must not be of another type.
std::optional<double> numberOr(const Value& stored, std::optional<double> whenMissing) {
    return stored.isNull() ? whenMissing : stored.number();
}

std::optional<Point> decodePoint(const Value& stored) {
    const auto date = stored["d"].number();
    const auto span = stored["n"].number();
    const auto recorded = numberOr(stored["c"], span);
    const auto used = stored["u"].unsignedInteger();
    const auto peak = stored["p"].unsignedInteger();
    const auto swap = stored["s"].unsignedInteger();
    const auto pressure = stored["r"].integer();
    const auto pressured = numberOr(stored["w"], pressure > 1 ? recorded : 0);
    auto top = decodeEach(stored["t"], decodeTop);
    if (!date || !span || !recorded || !used || !peak || !swap || !pressure || !pressured || !top) return std::nullopt;
    if (*span < 0 || *recorded < 0) return std::nullopt;
    return Point{.date = *date,
                 .span = *span,
                 .recorded = *recorded,
                 .used = *used,
                 .peak = *peak,
                 .swap = *swap,
                 .pressure = *pressure,
                 .pressured = std::clamp(*pressured, 0.0, *recorded),
                 .top = std::move(*top)};
}

} // namespace

std::string MemoryHistory::defaultPath() {
    return Path::append(UserFolders::applicationSupport(), fileName);
}

std::string MemoryHistory::encode(const Points& points) {
    // Point by point, so that 90 days are never held as a tree of values.
    std::string text = "[";
    for (const Point& point : points)
        text.append(text.size() > 1 ? "," : "").append(Json::compact(encodePoint(point)));
    return text + "]";
}

std::optional<MemoryHistory::Points> MemoryHistory::decode(std::string_view json) {
    // Every value takes more than 4 bytes, even with one-letter keys; a point holds a few dozen.
    const Json::Limits limits{.mostValues = json.size() / 4 + 1024, .mostHeld = std::size_t{1} << 16};
    Points points;
    // Point by point, as it is written.
    const auto take = [&](std::size_t depth, std::string_view, Value& stored) {
        if (depth != 1) return Json::Use::keep;
        auto point = decodePoint(stored);
        if (!point) return Json::Use::refused;
        points.push_back(std::move(*point));
        return Json::Use::taken;
    };
    const auto stored = Json::parse(json, limits, take);
    if (!stored || !stored->array()) return std::nullopt;
    return points;
}

MemoryHistory::Loaded MemoryHistory::load(const std::string& path) {
    const auto bytes = Files::read(path, largestFile);
    if (!bytes && bytes.error() == EFBIG) return {.writable = moveAside(path, Dates::now())};
    if (!bytes) return {.writable = bytes.error() == ENOENT};

    auto points = decode(*bytes);
    if (!points) return {.writable = moveAside(path, Dates::now())};
    std::ranges::stable_sort(*points, {}, &Point::date);
    return {.points = std::move(*points)};
}

bool MemoryHistory::moveAside(const std::string& path, Date now) {
    constexpr int mostTries = 20;
    const std::string stem =
        fmt::format("{}.unreadable-{}", Path::withoutExtension(path), Dates::localText(now, "%Y%m%d-%H%M%S"));
    const std::string_view extension = Path::extension(path).empty() ? "json" : Path::extension(path);
    for (int attempt = 1; attempt <= mostTries; ++attempt) {
        const std::string number = attempt == 1 ? "" : fmt::format("-{}", attempt);
        const auto moved = Files::moveWithoutReplacing(path, fmt::format("{}{}.{}", stem, number, extension));
        if (moved || moved.error() != EEXIST) return moved.has_value();
    }
    return false;
}
