#include "core/python/DependencyGroups.h"
#include "core/python/Poetry.h"
#include "core/python/PyProject.h"
#include "core/python/Toml.h"
#include "core/python/ValueScanners.h"
#include "platform/base/Unicode.h"

namespace PythonRecords {
namespace {

class PyProjectReader {
public:
    PyProjectReader(const std::string& folder, Budget& budget) : folder(folder), budget(budget) {}

    PyProject read(std::string_view text) {
        auto entries = tomlEntries(text, budget);
        std::erase_if(entries, [](const TomlEntry& entry) { return entry.isCutShort; });
        // Sources give their places to requirements that may stand before them.
        for (const auto& entry : entries) {
            if (entry.table == "tool.uv.sources") readSource(entry);
        }
        for (const auto& entry : entries)
            readEntry(entry);
        resolveGroups();
        return std::move(project);
    }

private:
    void readSource(const TomlEntry& entry) {
        const std::string name = normalized(entry.key);
        auto& places = sources[name];
        places.clear();
        for (const auto key : {"path", "git", "url"}) {
            for (const auto place : stringsAssigned(key, entry.value, KeyStart::word)) {
                if (budget.keep(folder.size() + place.size())) places.push_back(location(place, folder));
            }
        }
        if (isSetToTrue("workspace", entry.value)) project.workspaceMembers.insert(name);
    }

    void readEntry(const TomlEntry& entry) {
        const std::string& table = entry.table;
        if (table == "build-system")
            project.hasBuildSystem = true;
        else if (table == "project.optional-dependencies")
            addRequirements(project.optional[normalized(entry.key)], entry);
        else if (table == "project")
            readProject(entry);
        else if (table.starts_with("project."))
            project.hasProject = true;
        else if (table == "dependency-groups")
            readGroup(entry);
        else if (table.starts_with("tool.poetry"))
            readPoetry(entry);
        else if (table.starts_with("tool.pdm"))
            readPDM(entry);
        else if (table.starts_with("tool.uv"))
            readUV(entry);
    }

    void readProject(const TomlEntry& entry) {
        project.hasProject = true;
        if (entry.key == "name") addName(entry);
        if (entry.key == "dependencies") addRequirements(project.dependencies, entry);
        if (entry.key == "requires-python") project.requiresPython = firstString(entry.value).value_or("");
    }

    void readGroup(const TomlEntry& entry) {
        DependencyGroup& group = groups[normalized(entry.key)];
        addRequirements(group.requirements, entry);
        for (const auto name : stringsAssigned("include-group", entry.value, KeyStart::anywhere)) {
            group.includes.push_back(normalized(name));
        }
    }

    void readPoetry(const TomlEntry& entry) {
        if (entry.table == "tool.poetry" && entry.key == "name") addName(entry);
        if (entry.table == "tool.poetry.extras") {
            project.poetryExtras[normalized(entry.key)] = normalizedNames(strings(entry.value));
        }
        if (entry.table.starts_with(poetryGroupPrefix) && entry.key == "optional" && entry.value == "true") {
            project.poetryOptionalGroups.insert(normalized(entry.table.substr(poetryGroupPrefix.size())));
        }
        if (const auto group = poetryGroup(entry.table)) readPoetryDependency(entry, *group);
    }

    void readPoetryDependency(const TomlEntry& entry, const std::string& group) {
        project.hasPoetry = true;
        if (Unicode::lowercased(entry.key) == "python") {
            if (group.empty()) project.poetryPython = firstString(entry.value).value_or("");
            return;
        }
        const std::string name = normalized(entry.key);
        const auto dependency = poetryDependency(name, entry.value, folder, budget);
        Requirements& list = !group.empty()        ? project.poetryGroups[group]
                             : dependency.optional ? project.poetryOptional[name]
                                                   : project.poetryMain;
        budget.append(list, dependency.requirements);
    }

    void readPDM(const TomlEntry& entry) {
        project.hasPDM = true;
        if (entry.table == "tool.pdm.dev-dependencies")
            addRequirements(project.pdmGroups[normalized(entry.key)], entry);
    }

    void readUV(const TomlEntry& entry) {
        project.hasUV = true;
        if (entry.table == "tool.uv.workspace") project.isWorkspaceRoot = true;
        if (entry.table != "tool.uv") return;
        if (entry.key == "dev-dependencies") addRequirements(project.uvDev, entry);
        if (entry.key == "default-groups") {
            project.uvDefaultGroups = entry.value.starts_with('[') ? normalizedNames(strings(entry.value)) : Names{"*"};
        }
    }

    void addName(const TomlEntry& entry) {
        if (const auto name = firstString(entry.value)) project.names.insert(normalized(*name));
    }

    void addRequirements(Requirements& list, const TomlEntry& entry) {
        for (const auto& text : strings(entry.value)) {
            if (auto parsed = requirement(text, folder)) addFromSources(list, std::move(*parsed));
        }
    }

    void addFromSources(Requirements& list, Requirement requirement) {
        const auto source = sources.find(requirement.name);
        if (requirement.location || source == sources.end() || source->second.empty()) {
            budget.append(list, std::move(requirement));
            return;
        }
        for (const auto& place : source->second) {
            if (budget.isSpent()) return;
            requirement.location = place;
            budget.append(list, requirement);
        }
    }

    void resolveGroups() {
        auto resolved = followIncludes(groups, budget);
        if (resolved) {
            project.groups = std::move(*resolved);
            return;
        }
        project.groupsProblem = resolved.error();
        for (auto& [name, group] : groups)
            project.groups[name] = std::move(group.requirements);
    }

    const std::string& folder;
    Budget& budget;
    PyProject project;
    DependencyGroups groups;
    std::map<std::string, std::vector<std::string>> sources; ///< Where uv takes each package from.
};

} // namespace

PyProject PyProject::read(std::string_view text, const std::string& folder, Budget& budget) {
    return PyProjectReader(folder, budget).read(text);
}

} // namespace PythonRecords
