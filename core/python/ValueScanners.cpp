#include "core/python/ValueScanners.h"

#include "platform/base/Strings.h"

#include <algorithm>

namespace PythonRecords {
namespace {

constexpr auto npos = std::string_view::npos;

/// What stands between the quotes at `open` and `close` of a TOML string.
std::string unquoted(std::string_view text, std::size_t open, std::size_t close) {
    std::string result;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (text[i] == '\\' && text[open] == '"') ++i;
        result += text[i];
    }
    return result;
}

std::vector<std::string> leadingStrings(std::string_view text, std::size_t limit) {
    std::vector<std::string> result;
    int braces = 0;
    for (std::size_t i = 0; i < text.size() && result.size() < limit; ++i) {
        if (text[i] == '{') ++braces;
        if (text[i] == '}') --braces;
        if (!isQuote(text[i])) continue;
        const auto close = closingQuote(text, i, Escapes::inDoubleQuotes);
        if (close < text.size() && braces == 0) result.push_back(unquoted(text, i, close));
        i = close;
    }
    return result;
}

bool mayPrecedeKey(char c, KeyStart start) {
    if (start == KeyStart::word) return !Strings::isAsciiAlphanumeric(c) && c != '_';
    if (start == KeyStart::field) return c == '{' || c == ',' || Strings::isAsciiSpace(c);
    return true;
}

} // namespace

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

std::size_t closingQuote(std::string_view text, std::size_t open, Escapes escapes) {
    const char quote = text[open];
    const bool hasEscapes = escapes == Escapes::always || (escapes == Escapes::inDoubleQuotes && quote == '"');
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == quote) return i;
        if (hasEscapes && text[i] == '\\') ++i;
    }
    return text.size();
}

std::vector<std::string> strings(std::string_view text) {
    return leadingStrings(text, text.size());
}

std::optional<std::string> firstString(std::string_view text) {
    auto first = leadingStrings(text, 1);
    if (first.empty()) return std::nullopt;
    return std::move(first.front());
}

std::vector<std::string_view> valuesAfter(std::string_view key, std::string_view text, KeyStart start) {
    std::vector<std::string_view> values;
    for (auto at = text.find(key); at != npos; at = text.find(key, at + key.size())) {
        if (at > 0 && !mayPrecedeKey(text[at - 1], start)) continue;
        const auto rest = Strings::trimmedStart(text.substr(at + key.size()));
        if (rest.starts_with('=')) values.push_back(Strings::trimmedStart(rest.substr(1)));
    }
    return values;
}

std::vector<std::string_view> stringsAssigned(std::string_view key, std::string_view text, KeyStart start) {
    std::vector<std::string_view> result;
    for (const auto value : valuesAfter(key, text, start)) {
        if (value.empty() || !isQuote(value.front())) continue;
        const auto close = value.find_first_of("\"'", 1);
        if (close != npos && close > 1) result.push_back(value.substr(1, close - 1));
    }
    return result;
}

bool isSetToTrue(std::string_view key, std::string_view text) {
    return std::ranges::any_of(valuesAfter(key, text, KeyStart::word),
                               [](std::string_view value) { return value.starts_with("true"); });
}

std::optional<std::string> field(std::string_view key, std::string_view table) {
    for (const auto value : valuesAfter(key, table, KeyStart::field)) {
        if (!value.empty() && isQuote(value.front())) return firstString(value);
    }
    return std::nullopt;
}

std::vector<std::string> arrayField(std::string_view key, std::string_view table) {
    for (const auto value : valuesAfter(key, table, KeyStart::field)) {
        if (!value.starts_with('[')) continue;
        const auto close = value.find(']');
        return close == npos ? std::vector<std::string>() : strings(value.substr(0, close));
    }
    return {};
}

std::optional<std::string_view> bracketed(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char opener = text.front();
    const char closer = opener == '[' ? ']' : '}';
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == opener) ++depth;
        if (text[i] == closer && --depth == 0) return text.substr(0, i + 1);
        if (isQuote(text[i])) i = closingQuote(text, i, Escapes::always);
    }
    return std::nullopt;
}

std::optional<std::string_view> written(std::string_view key, char opener, std::string_view text) {
    for (const auto value : valuesAfter(key, text, KeyStart::anywhere)) {
        if (value.starts_with(opener)) return bracketed(value);
    }
    return std::nullopt;
}

} // namespace PythonRecords
