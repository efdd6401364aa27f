#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace PythonRecords {

/// Names of packages, extras or groups, in their normal form and in ascending order.
using Names = std::set<std::string>;

/// One dependency. Versions are not kept: they don't decide whether a package comes back.
struct Requirement {
    std::string name;
    Names extras;
    std::optional<std::string> marker;   ///< The condition under which it applies; never empty.
    std::optional<std::string> location; ///< Where it comes from, if not from an index; never empty.

    auto operator<=>(const Requirement&) const = default;
};

using Requirements = std::vector<Requirement>;

/// The requirements of each extra or group, by its name.
using RequirementsByName = std::map<std::string, Requirements>;

/// The normal form of a name (PEP 503): lower case, with one "-" for each run of "-", "_" and "." inside it.
std::string normalized(std::string_view name);

/// The normal forms of `names`, empty ones left out.
Names normalizedNames(const std::vector<std::string>& names);

/// The names in a list such as "dev, Test_Tools".
Names commaSeparatedNames(std::string_view list);

/// Reads one dependency specification (PEP 508), with its location as written. None when it doesn't begin with a name.
std::optional<Requirement> requirement(std::string_view text);

/// The same, with the location in its canonical form, taken from `folder`.
std::optional<Requirement> requirement(std::string_view text, const std::string& folder);

/// The trimmed text, or none when nothing is left of it.
std::optional<std::string> unlessBlank(std::string_view text);

} // namespace PythonRecords
