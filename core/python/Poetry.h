#pragma once

#include "core/python/Budget.h"
#include "core/python/Requirement.h"

namespace PythonRecords {

/// What the names of the tables of Poetry's groups begin with.
inline constexpr std::string_view poetryGroupPrefix = "tool.poetry.group.";

/// The group whose dependencies a table of pyproject.toml holds: "" for the main ones, none for any other table.
std::optional<std::string> poetryGroup(std::string_view table);

struct PoetryDependency {
    Requirements requirements; ///< One for each alternative.
    bool optional = false;
};

/// Reads the raw value of one key of a dependency table: a version, an inline table, or an array of them.
PoetryDependency poetryDependency(const std::string& name, std::string_view value, const std::string& folder,
                                  Budget& budget);

} // namespace PythonRecords
