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
    PyProjectReader(const std::string& folder, Budget& budget) : folder_(folder), budget_(budget) {}

    PyProject read(std::string_view text) {
        auto entries = tomlEntries(text, budget_);
        std::erase_if(entries, [](const TomlEntry& entry) { return entry.isCutShort; });
        // Sources give their places to requirements that may stand before them.
        for (const auto& entry : entries) {
            if (entry.table == "tool.uv.sources") readSource(entry);
        }
        for (const auto& entry : entries)
            readEntry(entry);
        resolveGroups();
        return std::move(project_);
    }

private:
    void readSource(const TomlEntry& entry) {
        const std::string name = normalized(entry.key);
        auto& places = sources_[name];
        places.clear();
        for (const auto key : {"path", "git", "url"}) {
            for (const auto place : stringsAssigned(key, entry.value, KeyStart::word)) {
                if (budget_.keep(folder_.size() + place.size())) places.push_back(location(place, folder_));
            }
        }
        if (isSetToTrue("workspace", entry.value)) project_.workspaceMembers.insert(name);
    }

    void readEntry(const TomlEntry& entry) {
        const std::string& table = entry.table;
        if (table == "build-system")
            project_.hasBuildSystem = true;
        else if (table == "project.optional-dependencies")
            addRequirements(project_.optional[normalized(entry.key)], entry);
        else if (table == "project")
            readProject(entry);
        else if (table.starts_with("project."))
            project_.hasProject = true;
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
        project_.hasProject = true;
        if (entry.key == "name") addName(entry);
        if (entry.key == "dependencies") addRequirements(project_.dependencies, entry);
        if (entry.key == "requires-python") project_.requiresPython = firstString(entry.value).value_or("");
    }

    void readGroup(const TomlEntry& entry) {
        DependencyGroup& group = groups_[normalized(entry.key)];
        addRequirements(group.requirements, entry);
        for (const auto name : stringsAssigned("include-group", entry.value, KeyStart::anywhere)) {
            group.includes.push_back(normalized(name));
        }
    }

    void readPoetry(const TomlEntry& entry) {
        if (entry.table == "tool.poetry" && entry.key == "name") addName(entry);
        if (entry.table == "tool.poetry.extras") {
            project_.poetryExtras[normalized(entry.key)] = normalizedNames(strings(entry.value));
        }
        if (entry.table.starts_with(poetryGroupPrefix) && entry.key == "optional" && entry.value == "true") {
            project_.poetryOptionalGroups.insert(normalized(entry.table.substr(poetryGroupPrefix.size())));
        }
        if (const auto group = poetryGroup(entry.table)) readPoetryDependency(entry, *group);
    }

    void readPoetryDependency(const TomlEntry& entry, const std::string& group) {
        project_.hasPoetry = true;
        if (Unicode::lowercased(entry.key) == "python") {
            if (group.empty()) project_.poetryPython = firstString(entry.value).value_or("");
            return;
        }
        const std::string name = normalized(entry.key);
        const auto dependency = poetryDependency(name, entry.value, folder_, budget_);
        Requirements& list = !group.empty()        ? project_.poetryGroups[group]
                             : dependency.optional ? project_.poetryOptional[name]
                                                   : project_.poetryMain;
        budget_.append(list, dependency.requirements);
    }

    void readPDM(const TomlEntry& entry) {
        project_.hasPDM = true;
        if (entry.table == "tool.pdm.dev-dependencies")
            addRequirements(project_.pdmGroups[normalized(entry.key)], entry);
    }

    void readUV(const TomlEntry& entry) {
        project_.hasUV = true;
        if (entry.table == "tool.uv.workspace") project_.isWorkspaceRoot = true;
        if (entry.table != "tool.uv") return;
        if (entry.key == "dev-dependencies") addRequirements(project_.uvDev, entry);
        if (entry.key == "default-groups") {
            project_.uvDefaultGroups =
                entry.value.starts_with('[') ? normalizedNames(strings(entry.value)) : Names{"*"};
        }
    }

    void addName(const TomlEntry& entry) {
        if (const auto name = firstString(entry.value)) project_.names.insert(normalized(*name));
    }

    void addRequirements(Requirements& list, const TomlEntry& entry) {
        for (const auto& text : strings(entry.value)) {
            if (auto parsed = requirement(text, folder_)) addFromSources(list, std::move(*parsed));
        }
    }

    void addFromSources(Requirements& list, Requirement requirement) {
        const auto source = sources_.find(requirement.name);
        if (requirement.location || source == sources_.end() || source->second.empty()) {
            budget_.append(list, std::move(requirement));
            return;
        }
        for (const auto& place : source->second) {
            if (budget_.isSpent()) return;
            requirement.location = place;
            budget_.append(list, requirement);
        }
    }

    void resolveGroups() {
        auto resolved = followIncludes(groups_, budget_);
        if (resolved) {
            project_.groups = std::move(*resolved);
            return;
        }
        project_.groupsProblem = resolved.error();
        for (auto& [name, group] : groups_)
            project_.groups[name] = std::move(group.requirements);
    }

    const std::string& folder_;
    Budget& budget_;
    PyProject project_;
    DependencyGroups groups_;
    std::map<std::string, std::vector<std::string>> sources_; ///< Where uv takes each package from.
};

} // namespace

PyProject PyProject::read(std::string_view text, const std::string& folder, Budget& budget) {
    return PyProjectReader(folder, budget).read(text);
}

} // namespace PythonRecords
