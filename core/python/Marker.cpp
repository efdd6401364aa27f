#include "core/python/Marker.h"

#include "core/python/MarkerComparison.h"
#include "core/python/MarkerToken.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

#include <utility>

namespace PythonRecords {
namespace {

using Kind = MarkerToken::Kind;

constexpr std::string_view operators[] = {"==", "!=", "<", "<=", ">", ">=", "~=", "==="};

/// Each level of parentheses takes room on the stack.
constexpr int deepestNesting = 100;

Truth eitherOf(Truth a, Truth b) {
    if (a == Truth::yes || b == Truth::yes) return Truth::yes;
    return a == Truth::unknown || b == Truth::unknown ? Truth::unknown : Truth::no;
}

Truth bothOf(Truth a, Truth b) {
    return opposite(eitherOf(opposite(a), opposite(b)));
}

/// Evaluates a marker while reading it, without short cuts, so that an unreadable part is noticed wherever it stands.
///
///     either = both {"or" both}
///     both   = single {"and" single}
///     single = "(" either ")" | operand operator operand
class MarkerReader {
public:
    MarkerReader(std::string_view marker, const Interpreter& python, const Names& extras)
        : rest(marker), next(takeMarkerToken(rest)), python(python), extras(extras) {}

    std::optional<Truth> evaluate() {
        const Truth result = either();
        if (invalid || next.kind != Kind::end) return std::nullopt;
        return result;
    }

private:
    Truth either() {
        Truth result = both();
        while (skipWord("or"))
            result = eitherOf(result, both());
        return result;
    }

    Truth both() {
        Truth result = single();
        while (skipWord("and"))
            result = bothOf(result, single());
        return result;
    }

    Truth single() { return next.kind == Kind::open ? parenthesised() : comparison(); }

    Truth parenthesised() {
        if (depth == deepestNesting) return fail();
        take();
        ++depth;
        const Truth result = either();
        --depth;
        return take().kind == Kind::close ? result : fail();
    }

    Truth comparison() {
        const auto left = operand();
        const auto op = comparisonOperator();
        const auto right = operand();
        if (!left || !op || !right) return fail();
        if (left->kind == right->kind) return left->kind == Kind::quoted ? fail() : Truth::unknown;
        const bool variableFirst = left->kind == Kind::word;
        const MarkerComparison test{
            .variable = (variableFirst ? left : right)->text,
            .op = *op,
            .literal = (variableFirst ? right : left)->text,
            .variableFirst = variableFirst,
        };
        return test.evaluate(python, extras);
    }

    std::optional<MarkerToken> operand() {
        if (next.kind == Kind::quoted || (next.kind == Kind::word && isMarkerVariable(next.text))) return take();
        return std::nullopt;
    }

    std::optional<std::string_view> comparisonOperator() {
        if (next.kind == Kind::op && contains(operators, next.text)) return take().text;
        if (skipWord("in")) return "in";
        if (skipWord("not") && skipWord("in")) return "not in";
        return std::nullopt;
    }

    MarkerToken take() { return std::exchange(next, takeMarkerToken(rest)); }

    bool skipWord(std::string_view word) {
        if (next != MarkerToken{Kind::word, word}) return false;
        take();
        return true;
    }

    Truth fail() {
        invalid = true;
        return Truth::unknown;
    }

    std::string_view rest;
    MarkerToken next;
    const Interpreter& python;
    const Names& extras;
    int depth = 0;
    bool invalid = false;
};

} // namespace

std::optional<Truth> evaluateMarker(std::string_view marker, const Interpreter& python, const Names& extras) {
    return MarkerReader(marker, python, extras).evaluate();
}

std::optional<std::string> joined(const std::vector<std::string>& markers) {
    if (markers.empty()) return std::nullopt;
    if (markers.size() == 1) return unlessBlank(markers.front());
    return "(" + Strings::joined(markers, ") and (") + ")";
}

} // namespace PythonRecords
