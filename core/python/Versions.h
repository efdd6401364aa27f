#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PythonRecords {

/// The answer to a condition. Only `yes` makes a requirement apply.
enum class Truth { yes, no, unknown };

constexpr Truth truth(bool holds) {
    return holds ? Truth::yes : Truth::no;
}

constexpr Truth opposite(Truth answer) {
    return answer == Truth::unknown ? answer : truth(answer == Truth::no);
}

/// The numbers of a version, major first.
using Numbers = std::vector<std::int64_t>;

/// Reads "3.11.2". None unless every part is a whole number, which may have a sign.
std::optional<Numbers> numbers(std::string_view version);

/// The numbers joined with ".".
std::string dotted(const Numbers& numbers);

/// Whether the version is a pattern such as "3.11.*".
bool isWildcard(std::string_view version);
std::string_view withoutWildcard(std::string_view version);

/// Compares release numbers as PEP 440 does, with wildcards and "~=". Any other kind of version gives `unknown`.
Truth compareVersions(std::string_view left, std::string_view op, std::string_view right);

/// A specifier set such as ">=3.8, <4" as a marker on the Python's version, if it can be expressed as one.
std::optional<std::string> specifierMarker(std::string_view specifiers);

/// The same for a Poetry constraint such as "^3.8 || ~2.7".
std::optional<std::string> poetryPythonMarker(std::string_view constraint);

} // namespace PythonRecords
