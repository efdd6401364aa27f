#include "core/python/MarkerToken.h"

#include "platform/base/Strings.h"

#include <algorithm>

namespace PythonRecords {
namespace {

using Kind = MarkerToken::Kind;

bool isOperatorCharacter(char c) {
    return std::string_view("<>=!~").contains(c);
}

bool isWordCharacter(char c) {
    return Strings::isAsciiAlphanumeric(c) || c == '_' || c == '.';
}

std::string_view take(std::string_view& rest, std::size_t count) {
    const auto taken = rest.substr(0, count);
    rest.remove_prefix(taken.size());
    return taken;
}

std::string_view takeWhile(std::string_view& rest, bool (*belongs)(char)) {
    return take(rest, static_cast<std::size_t>(std::ranges::find_if_not(rest, belongs) - rest.begin()));
}

MarkerToken takeQuoted(std::string_view& rest) {
    const auto close = rest.find(rest.front(), 1);
    if (close == std::string_view::npos) return {Kind::invalid, take(rest, rest.size())};
    return {Kind::quoted, take(rest, close + 1).substr(1, close - 1)};
}

} // namespace

MarkerToken takeMarkerToken(std::string_view& rest) {
    rest = Strings::trimmedStart(rest, " \t");
    if (rest.empty()) return {};
    const char first = rest.front();
    if (first == '(') return {Kind::open, take(rest, 1)};
    if (first == ')') return {Kind::close, take(rest, 1)};
    if (first == '"' || first == '\'') return takeQuoted(rest);
    if (isOperatorCharacter(first)) return {Kind::op, takeWhile(rest, isOperatorCharacter)};
    if (isWordCharacter(first)) return {Kind::word, takeWhile(rest, isWordCharacter)};
    return {Kind::invalid, take(rest, 1)};
}

} // namespace PythonRecords
