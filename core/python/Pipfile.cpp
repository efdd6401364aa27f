#include "core/python/Pipfile.h"

#include "core/python/Marker.h"
#include "core/python/Toml.h"
#include "core/python/ValueScanners.h"
#include "platform/base/Json.h"

#include <fmt/format.h>

#include <algorithm>

namespace PythonRecords {
namespace {

/// The marker variables that an entry of a Pipfile may have as keys of its own.
constexpr std::string_view pipfileNames[] = {
    "os_name",
    "sys_platform",
    "platform_machine",
    "platform_python_implementation",
    "platform_release",
    "platform_system",
    "platform_version",
    "python_version",
    "python_full_version",
    "implementation_name",
    "implementation_version",
};

/// The keys of the "requires" table, which are marker variables too.
constexpr std::string_view pythonKeys[] = {"python_version", "python_full_version"};

PythonNeed pipenvPython(std::string_view key, const std::string& version, const std::string& file) {
    PythonNeed need{.text = version, .source = fmt::format("{} in {}", key, file)};
    if (numbers(version)) need.marker = fmt::format("{} == '{}'", key, version);
    return need;
}

std::optional<std::string> markerOf(std::string_view table) {
    std::vector<std::string> conditions;
    if (const auto markers = field("markers", table)) conditions.push_back(*markers);
    for (const auto name : pipfileNames) {
        if (const auto test = field(name, table)) conditions.push_back(fmt::format("{} {}", name, *test));
    }
    return joined(conditions);
}

Requirement pipfileRequirement(const TomlEntry& entry, const std::string& folder) {
    if (!entry.value.starts_with('{')) return {.name = normalized(entry.key)};
    return {
        .name = normalized(entry.key),
        .extras = normalizedNames(arrayField("extras", entry.value)),
        .marker = markerOf(entry.value),
        .location = locationField({"path", "git", "file"}, entry.value, folder),
    };
}

std::optional<std::string> lockedLocation(const Value& package, const std::string& folder) {
    for (const auto key : {"git", "path", "file"}) {
        if (const auto place = package[key].string()) return location(*place, folder);
    }
    return std::nullopt;
}

Requirements lockedRequirements(const Value& section, const std::string& folder, Budget& budget) {
    Requirements result;
    if (!section.object()) return result;
    for (const auto& [name, package] : *section.object()) {
        budget.append(result,
                      Requirement{
                          .name = normalized(name),
                          .extras = normalizedNames(package["extras"].strings().value_or(std::vector<std::string>())),
                          .marker = unlessBlank(package["markers"].string().value_or("")),
                          .location = lockedLocation(package, folder),
                      });
    }
    return result;
}

/// At least as many as there are values in a JSON text.
std::size_t mostValuesIn(std::string_view json) {
    return 1 + static_cast<std::size_t>(
                   std::ranges::count_if(json, [](char c) { return c == ',' || c == '[' || c == '{'; }));
}

} // namespace

Listing pipfile(std::string_view text, const std::string& file, const std::string& folder, Budget& budget) {
    Listing listing{.file = file, .tool = Tool::pipenv};
    std::map<std::string, std::optional<std::string>> required;
    for (const auto& entry : tomlEntries(text, budget)) {
        if (entry.isCutShort) continue;
        if (entry.table == "packages") budget.append(listing.requirements, pipfileRequirement(entry, folder));
        if (entry.table == "dev-packages") budget.append(listing.groups["dev"], pipfileRequirement(entry, folder));
        if (entry.table == "requires") required.emplace(entry.key, firstString(entry.value));
    }
    for (const auto key : pythonKeys) {
        if (const auto& version = required[std::string(key)])
            listing.pythonNeeds.push_back(pipenvPython(key, *version, file));
    }
    return listing;
}

Listing pipfileLock(std::string_view text, const std::string& file, const std::string& folder, Budget& budget) {
    Listing listing{.file = file, .tool = Tool::pipenv};
    const auto lock = budget.keep(mostValuesIn(text) * sizeof(Value)) ? Json::parse(text) : std::nullopt;
    if (!lock) return listing;

    listing.requirements = lockedRequirements((*lock)["default"], folder, budget);
    if (auto dev = lockedRequirements((*lock)["develop"], folder, budget); !dev.empty()) {
        listing.groups["dev"] = std::move(dev);
    }
    for (const auto key : pythonKeys) {
        const auto version = (*lock)["_meta"]["requires"][key].string();
        if (version && budget.split(*version)) listing.pythonNeeds.push_back(pipenvPython(key, *version, file));
    }
    return listing;
}

} // namespace PythonRecords
