#include "core/python/PyProject.h"

#include "core/python/Versions.h"
#include "platform/base/Collections.h"

#include <fmt/format.h>

namespace PythonRecords {
namespace {

/// The standard extras together with Poetry's.
RequirementsByName allExtras(const PyProject& project, Budget& budget) {
    RequirementsByName extras = project.optional;
    for (const auto& [extra, packages] : project.poetryExtras) {
        Requirements& list = extras[extra];
        for (const auto& package : packages) {
            const auto optional = project.poetryOptional.find(package);
            if (optional != project.poetryOptional.end()) budget.append(list, optional->second);
        }
    }
    return extras;
}

bool describesProjectFor(Tool tool, const PyProject& project) {
    return project.hasProject || tool == Tool::pip || (tool == Tool::poetry && project.hasPoetry) ||
           (tool == Tool::pdm && !project.pdmGroups.empty());
}

std::optional<Problem> problemFor(Tool tool, const PyProject& project) {
    if (tool == Tool::uv && !project.hasProject && project.isWorkspaceRoot) {
        return Problem{"A uv workspace",
                       "pyproject.toml makes the folder the root of a uv workspace, whose members are projects of "
                       "their own, and what `uv sync` installs from them can't be checked from here"};
    }
    if (!describesProjectFor(tool, project)) {
        return Problem{
            "No project in pyproject.toml",
            fmt::format("pyproject.toml doesn't describe a project (it has no [project] table), which {} needs",
                        toolCommand(tool))};
    }
    if (tool != Tool::poetry && project.groupsProblem) {
        return Problem{
            "Couldn't read its dependency groups",
            fmt::format("the dependency groups in pyproject.toml {}, which the tools stop at", *project.groupsProblem)};
    }
    return std::nullopt;
}

void addPoetryGroups(Listing& listing, const PyProject& project) {
    appendAll(listing.requirements, project.poetryMain);
    for (const auto& [name, group] : project.poetryGroups) {
        if (project.poetryOptionalGroups.contains(name)) {
            listing.groups[name] = group;
        } else {
            appendAll(listing.requirements, group);
        }
    }
}

void addUVGroups(Listing& listing, const PyProject& project) {
    RequirementsByName groups = project.groups;
    for (const auto& requirement : project.uvDev)
        groups["dev"].push_back(requirement);
    const Names defaults = project.uvDefaultGroups.value_or(Names{"dev"});
    const bool allAreDefault = defaults == Names{"*"};
    for (auto& [name, group] : groups) {
        if (allAreDefault || defaults.contains(name)) {
            appendAll(listing.requirements, group);
        } else {
            listing.groups[name] = std::move(group);
        }
    }
}

void addPDMGroups(Listing& listing, const PyProject& project) {
    for (const auto& [name, group] : project.pdmGroups)
        appendAll(listing.requirements, group);
    for (const auto& [name, group] : project.groups)
        appendAll(listing.requirements, group);
}

} // namespace

std::optional<ProjectInstall> PyProject::install(Budget& budget) const {
    if (!hasProject && !hasPoetry) return std::nullopt;
    return ProjectInstall{
        .names = names,
        .dependencies = hasProject ? dependencies : poetryMain,
        .extras = allExtras(*this, budget),
        .pythonNeeds = pythonNeeds(Tool::pip),
    };
}

std::vector<PythonNeed> PyProject::pythonNeeds(Tool tool) const {
    std::vector<PythonNeed> needs;
    if (requiresPython) {
        needs.push_back({*requiresPython, "requires-python in pyproject.toml", specifierMarker(*requiresPython)});
    }
    if (poetryPython && (tool == Tool::poetry || !hasProject)) {
        needs.push_back({*poetryPython, "Poetry's python in pyproject.toml",
                         poetryPython->empty() ? std::nullopt : poetryPythonMarker(*poetryPython)});
    }
    return needs;
}

std::optional<Tool> PyProject::tool() const {
    if (hasPoetry) return Tool::poetry;
    if (hasPDM && (hasProject || !pdmGroups.empty())) return Tool::pdm;
    if (hasUV && (hasProject || isWorkspaceRoot)) return Tool::uv;
    if (hasProject || !groups.empty()) return Tool::pip;
    return std::nullopt;
}

std::optional<Listing> PyProject::listing(Tool tool, const std::string& file, Budget& budget) const {
    if (tool == Tool::pipenv) return std::nullopt;
    Listing result{.file = file, .tool = tool, .project = names, .workspaceMembers = workspaceMembers};
    result.problem = problemFor(tool, *this);
    if (result.problem) return result;

    result.requirements = dependencies;
    result.extras = tool == Tool::poetry ? allExtras(*this, budget) : optional;
    if (tool != Tool::pip || hasProject) result.pythonNeeds = pythonNeeds(tool);
    if (tool == Tool::poetry) addPoetryGroups(result, *this);
    if (tool == Tool::uv) addUVGroups(result, *this);
    if (tool == Tool::pdm) addPDMGroups(result, *this);
    if (tool == Tool::pip) {
        result.groups = groups;
        result.installsProject = hasProject;
    }
    return result;
}

} // namespace PythonRecords
