#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

/// Hashed containers of strings that `find` and `contains` can ask with a view.
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;
template <class Mapped>
using StringMap = std::unordered_map<std::string, Mapped, StringHash, std::equal_to<>>;

/// One lambda for each alternative of a variant: `std::visit(Overloaded{...}, choice)`.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

template <class Range, class Wanted>
bool contains(const Range& range, const Wanted& wanted) {
    return std::find(std::begin(range), std::end(range), wanted) != std::end(range);
}

inline bool isOneOf(std::string_view text, std::initializer_list<std::string_view> choices) {
    return contains(choices, text);
}

/// The first element that passes the test, or null.
template <class Range, class Test>
auto firstWhere(Range& range, Test test) -> decltype(&*std::begin(range)) {
    for (auto& element : range)
        if (std::invoke(test, element)) return &element;
    return nullptr;
}

/// What a map holds for the key, or null.
template <class Map, class Key>
auto lookUp(Map& map, const Key& key) -> decltype(&map.begin()->second) {
    const auto entry = map.find(key);
    return entry == map.end() ? nullptr : &entry->second;
}

/// What a function, or a pointer to a member, gives for each element.
template <class Range, class Function>
auto mapped(const Range& range, Function function) {
    std::vector<std::remove_cvref_t<std::invoke_result_t<Function&, decltype(*std::begin(range))>>> results;
    if constexpr (std::ranges::sized_range<const Range>) results.reserve(std::ranges::size(range));
    for (const auto& element : range)
        results.push_back(std::invoke(function, element));
    return results;
}

/// Copies of the elements that pass the test.
template <class Range, class Test>
auto filtered(const Range& range, Test test) {
    std::vector<std::remove_cvref_t<decltype(*std::begin(range))>> kept;
    for (const auto& element : range)
        if (std::invoke(test, element)) kept.push_back(element);
    return kept;
}

/// `a + b`, held at the largest or smallest number rather than wrapping: a sparse file may claim 2^63 - 1 bytes.
template <std::integral Number>
constexpr Number saturatedSum(Number a, Number b) {
    Number sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<Number>::max() : std::numeric_limits<Number>::min();
}

/// The sum of what a function, or a pointer to a member, gives for each element; a sum of integers saturates.
template <class Range, class Function>
auto sumOf(const Range& range, Function function) {
    using Sum = std::remove_cvref_t<std::invoke_result_t<Function&, decltype(*std::begin(range))>>;
    Sum sum{};
    for (const auto& element : range) {
        if constexpr (std::integral<Sum> && !std::same_as<Sum, bool>)
            sum = saturatedSum(sum, std::invoke(function, element));
        else
            sum += std::invoke(function, element);
    }
    return sum;
}

/// Each element once, where it first stood.
template <class Element>
std::vector<Element> withoutRepeats(const std::vector<Element>& elements) {
    std::unordered_set<Element> seen;
    return filtered(elements, [&](const Element& element) { return seen.insert(element).second; });
}

/// Adds the elements of `more` at the end.
template <class Element, class Range>
void appendAll(std::vector<Element>& elements, const Range& more) {
    elements.insert(elements.end(), std::begin(more), std::end(more));
}
