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
        : rest_(marker), next_(takeMarkerToken(rest_)), python_(python), extras_(extras) {}

    std::optional<Truth> evaluate() {
        const Truth result = either();
        if (invalid_ || next_.kind != Kind::end) return std::nullopt;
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

    Truth single() { return next_.kind == Kind::open ? parenthesised() : comparison(); }

    Truth parenthesised() {
        if (depth_ == deepestNesting) return fail();
        take();
        ++depth_;
        const Truth result = either();
        --depth_;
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
        return test.evaluate(python_, extras_);
    }

    std::optional<MarkerToken> operand() {
        if (next_.kind == Kind::quoted || (next_.kind == Kind::word && isMarkerVariable(next_.text))) return take();
        return std::nullopt;
    }

    std::optional<std::string_view> comparisonOperator() {
        if (next_.kind == Kind::op && contains(operators, next_.text)) return take().text;
        if (skipWord("in")) return "in";
        if (skipWord("not") && skipWord("in")) return "not in";
        return std::nullopt;
    }

    MarkerToken take() { return std::exchange(next_, takeMarkerToken(rest_)); }

    bool skipWord(std::string_view word) {
        if (next_ != MarkerToken{Kind::word, word}) return false;
        take();
        return true;
    }

    Truth fail() {
        invalid_ = true;
        return Truth::unknown;
    }

    std::string_view rest_;
    MarkerToken next_;
    const Interpreter& python_;
    const Names& extras_;
    int depth_ = 0;
    bool invalid_ = false;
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
