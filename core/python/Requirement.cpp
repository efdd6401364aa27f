#include "core/python/Requirement.h"

#include "core/python/Location.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>

namespace PythonRecords {
namespace {

constexpr auto npos = std::string_view::npos;

bool isSeparator(char c) {
    return c == '-' || c == '_' || c == '.';
}

std::string_view takeName(std::string_view& rest) {
    const auto end =
        std::ranges::find_if_not(rest, [](char c) { return Strings::isAsciiAlphanumeric(c) || isSeparator(c); });
    const std::string_view name(rest.begin(), end);
    rest = Strings::trimmedStart(rest.substr(name.size()), " ");
    return name;
}

Names takeExtras(std::string_view& rest) {
    const auto close = rest.starts_with('[') ? rest.find(']') : npos;
    if (close == npos) return {};
    Names extras = commaSeparatedNames(rest.substr(1, close - 1));
    rest = Strings::trimmedStart(rest.substr(close + 1), " ");
    return extras;
}

std::optional<std::string> takeLocation(std::string_view& rest) {
    if (!rest.starts_with('@')) return std::nullopt;
    // A URL may hold a semicolon, so only one with a space beside it starts the marker.
    auto end = rest.find("; ");
    if (end == npos) end = std::min(rest.find(" ;"), rest.size());
    auto place = unlessBlank(rest.substr(1, end - 1));
    rest.remove_prefix(end);
    return place;
}

} // namespace

std::string normalized(std::string_view name) {
    std::string result;
    bool afterSeparator = false;
    for (const char c : Unicode::lowercased(name)) {
        if (!isSeparator(c)) {
            if (afterSeparator && !result.empty()) result += '-';
            result += c;
        }
        afterSeparator = isSeparator(c);
    }
    return result;
}

Names normalizedNames(const std::vector<std::string>& names) {
    Names result;
    for (const auto& name : names)
        result.insert(normalized(name));
    result.erase("");
    return result;
}

Names commaSeparatedNames(std::string_view list) {
    Names result;
    for (const auto name : Strings::split(list, ','))
        result.insert(normalized(Strings::trimmed(name)));
    result.erase("");
    return result;
}

std::optional<Requirement> requirement(std::string_view text) {
    std::string_view rest = Strings::trimmedStart(text, " \t");
    if (rest.empty() || !Strings::isAsciiAlphanumeric(rest.front())) return std::nullopt;
    const auto name = takeName(rest);
    const bool isPathOrUrl = !rest.empty() && std::string_view("+:/\\").contains(rest.front());
    if (isPathOrUrl) return std::nullopt;

    Requirement result{.name = normalized(name)};
    result.extras = takeExtras(rest);
    result.location = takeLocation(rest);
    if (const auto semicolon = rest.find(';'); semicolon != npos)
        result.marker = unlessBlank(rest.substr(semicolon + 1));
    return result;
}

std::optional<Requirement> requirement(std::string_view text, const std::string& folder) {
    auto result = requirement(text);
    if (result && result->location) result->location = location(*result->location, folder);
    return result;
}

std::optional<std::string> unlessBlank(std::string_view text) {
    text = Strings::trimmed(text);
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

} // namespace PythonRecords
