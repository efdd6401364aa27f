#pragma once

#include "core/python/Budget.h"
#include "core/python/Requirement.h"

#include <expected>

namespace PythonRecords {

/// A dependency group (PEP 735) as written.
struct DependencyGroup {
    Requirements requirements;
    std::vector<std::string> includes;
};

using DependencyGroups = std::map<std::string, DependencyGroup>;

/// Each group's requirements with those of the groups it includes, without repeats. On failure, what the groups do
/// wrong, in words that follow "the dependency groups".
std::expected<RequirementsByName, std::string> followIncludes(const DependencyGroups& groups, Budget& budget);

} // namespace PythonRecords
