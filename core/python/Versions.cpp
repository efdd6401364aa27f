#include "core/python/Versions.h"

#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <compare>
#include <limits>

namespace PythonRecords {
namespace {

constexpr std::string_view wildcardSuffix = ".*";
constexpr std::string_view specifierOperators[] = {"~=", "==", "!=", "<=", ">=", "<", ">"};
constexpr std::string_view poetryOperatorCharacters = "<>=!~^";

/// Compares the first `count` numbers, a missing one counting as 0.
std::strong_ordering compareFirst(std::size_t count, const Numbers& left, const Numbers& right) {
    const auto at = [](const Numbers& version, std::size_t i) { return i < version.size() ? version[i] : 0; };
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto order = at(left, i) <=> at(right, i); order != 0) return order;
    }
    return std::strong_ordering::equal;
}

Truth compareWithPattern(std::string_view versionText, std::string_view op, std::string_view patternText) {
    const auto version = numbers(versionText);
    const auto pattern = numbers(withoutWildcard(patternText));
    if (!version || !pattern || (op != "==" && op != "!=")) return Truth::unknown;
    const bool matches = compareFirst(pattern->size(), *version, *pattern) == 0;
    return truth(matches == (op == "=="));
}

std::string clause(std::string_view variable, std::string_view op, std::string_view version) {
    return fmt::format("{} {} '{}'", variable, op, version);
}

std::optional<std::string> specifierClause(std::string_view specifier) {
    const auto op = std::ranges::find_if(specifierOperators, [&](auto each) { return specifier.starts_with(each); });
    if (op == std::end(specifierOperators)) return std::nullopt;
    const auto version = Strings::trimmed(specifier.substr(op->size()));
    if (!numbers(withoutWildcard(version))) return std::nullopt;
    if (isWildcard(version) && *op != "==" && *op != "!=") return std::nullopt;
    return clause("python_full_version", *op, version);
}

/// The range from `lowest` up to the next value of its number at `index`.
std::optional<std::string> rangeClauses(std::string_view variable, const Numbers& lowest, std::size_t index) {
    Numbers bound = lowest;
    bound.resize(index + 1);
    if (bound.back() == std::numeric_limits<Numbers::value_type>::max()) return std::nullopt;
    ++bound.back();
    return clause(variable, ">=", dotted(lowest)) + " and " + clause(variable, "<", dotted(bound));
}

std::optional<std::string> poetryClauses(std::string_view piece) {
    const auto version = Strings::trimmedStart(piece, poetryOperatorCharacters);
    auto op = piece.substr(0, piece.size() - version.size());
    const auto parts = numbers(withoutWildcard(version));
    if (!parts) return std::nullopt;
    const std::string_view variable = parts->size() < 3 ? "python_version" : "python_full_version";

    if (op == "^") {
        const auto significant = std::find_if(parts->begin(), parts->end() - 1, [](auto each) { return each != 0; });
        return rangeClauses(variable, *parts, static_cast<std::size_t>(significant - parts->begin()));
    }
    if (op == "~") return rangeClauses(variable, *parts, parts->size() > 1 ? 1 : 0);
    if (op.empty() || op == "=") op = "==";
    if (op == "==" || op == "!=") return clause(isWildcard(version) ? "python_full_version" : variable, op, version);
    if (isWildcard(version) || !contains(specifierOperators, op)) return std::nullopt;
    return clause(variable, op, version);
}

/// The alternative with each operator joined to its version, and a comma between its pieces.
std::string commaSeparated(std::string_view alternative) {
    std::string result;
    for (const char c : alternative) {
        const bool followsOperator = !result.empty() && poetryOperatorCharacters.contains(result.back());
        if (followsOperator && Strings::isAsciiSpace(c)) continue;
        result += c == ' ' ? ',' : c;
    }
    return result;
}

std::optional<std::string> poetryAlternative(std::string_view alternative) {
    const std::string pieces = commaSeparated(alternative);
    std::vector<std::string> clauses;
    for (const auto piece : Strings::split(pieces, ',')) {
        if (piece.empty() || piece == "*") continue;
        auto text = poetryClauses(piece);
        if (!text) return std::nullopt;
        clauses.push_back(std::move(*text));
    }
    return clauses.empty() ? "python_version >= '0'" : Strings::joined(clauses, " and ");
}

} // namespace

std::optional<Numbers> numbers(std::string_view version) {
    Numbers result;
    for (const auto part : Strings::split(Strings::trimmed(version), ".", Strings::Empty::keep)) {
        const auto number = Strings::wholeNumber(part);
        if (!number) return std::nullopt;
        result.push_back(*number);
    }
    if (result.empty()) return std::nullopt;
    return result;
}

std::string dotted(const Numbers& numbers) {
    return fmt::to_string(fmt::join(numbers, "."));
}

bool isWildcard(std::string_view version) {
    return version.ends_with(wildcardSuffix);
}

std::string_view withoutWildcard(std::string_view version) {
    if (isWildcard(version)) version.remove_suffix(wildcardSuffix.size());
    return version;
}

Truth compareVersions(std::string_view left, std::string_view op, std::string_view right) {
    if (isWildcard(right)) return compareWithPattern(left, op, right);
    if (isWildcard(left)) return compareWithPattern(right, op, left);
    const auto a = numbers(left);
    const auto b = numbers(right);
    if (!a || !b) return Truth::unknown;

    const auto order = compareFirst(std::max(a->size(), b->size()), *a, *b);
    if (op == "<") return truth(order < 0);
    if (op == "<=") return truth(order <= 0);
    if (op == ">") return truth(order > 0);
    if (op == ">=") return truth(order >= 0);
    if (op == "==") return truth(order == 0);
    if (op == "!=") return truth(order != 0);
    if (op == "~=" && b->size() >= 2) return truth(order >= 0 && compareFirst(b->size() - 1, *a, *b) == 0);
    return Truth::unknown;
}

std::optional<std::string> specifierMarker(std::string_view specifiers) {
    std::vector<std::string> clauses;
    for (const auto specifier : Strings::split(specifiers, ",", Strings::Empty::keep)) {
        auto text = specifierClause(Strings::trimmed(specifier));
        if (!text) return std::nullopt;
        clauses.push_back(std::move(*text));
    }
    return Strings::joined(clauses, " and ");
}

std::optional<std::string> poetryPythonMarker(std::string_view constraint) {
    std::vector<std::string> alternatives;
    for (const auto alternative : Strings::split(constraint, "||", Strings::Empty::keep)) {
        auto text = poetryAlternative(alternative);
        if (!text) return std::nullopt;
        alternatives.push_back(std::move(*text));
    }
    if (alternatives.size() == 1) return alternatives.front();
    return "(" + Strings::joined(alternatives, ") or (") + ")";
}

} // namespace PythonRecords
