#include "core/python/Poetry.h"

#include "core/python/Location.h"
#include "core/python/Marker.h"
#include "core/python/ValueScanners.h"

namespace PythonRecords {
namespace {

/// Every pair of braces that holds no other.
std::vector<std::string_view> innermostTables(std::string_view value) {
    std::vector<std::string_view> tables;
    std::optional<std::size_t> open;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '{') open = i;
        if (value[i] != '}' || !open) continue;
        tables.push_back(value.substr(*open, i + 1 - *open));
        open.reset();
    }
    return tables;
}

std::optional<std::string> markerOf(std::string_view table) {
    std::vector<std::string> conditions;
    if (const auto markers = field("markers", table)) conditions.push_back(*markers);
    if (const auto platform = field("platform", table)) conditions.push_back("sys_platform == '" + *platform + "'");
    if (const auto python = field("python", table)) {
        const auto marker = poetryPythonMarker(*python);
        if (!marker) return std::string(untranslatedMarker);
        conditions.push_back(*marker);
    }
    return joined(conditions);
}

} // namespace

std::optional<std::string> poetryGroup(std::string_view table) {
    constexpr std::string_view suffix = ".dependencies";
    if (table == "tool.poetry.dependencies") return "";
    if (table == "tool.poetry.dev-dependencies") return "dev";
    if (!table.starts_with(poetryGroupPrefix) || !table.ends_with(suffix)) return std::nullopt;
    table.remove_suffix(suffix.size());
    return normalized(table.substr(std::min(table.size(), poetryGroupPrefix.size())));
}

PoetryDependency poetryDependency(const std::string& name, std::string_view value, const std::string& folder,
                                  Budget& budget) {
    const bool hasTables = value.starts_with('{') || value.starts_with('[');
    const auto alternatives = hasTables ? innermostTables(value) : std::vector<std::string_view>();
    if (alternatives.empty()) return {.requirements = {{.name = name}}};

    PoetryDependency dependency;
    for (const auto table : alternatives) {
        if (budget.isSpent()) break;
        budget.append(dependency.requirements, Requirement{
                                                   .name = name,
                                                   .extras = normalizedNames(arrayField("extras", table)),
                                                   .marker = markerOf(table),
                                                   .location = locationField({"path", "git", "url"}, table, folder),
                                               });
        if (isSetToTrue("optional", table)) dependency.optional = true;
    }
    return dependency;
}

} // namespace PythonRecords
