#pragma once

#include "core/python/Budget.h"
#include "core/python/Listing.h"

namespace PythonRecords {

/// What a pyproject.toml says about packages, in its standard tables and in those of Poetry, PDM and uv.
struct PyProject {
    Names names;
    bool hasProject = false;
    bool hasPoetry = false; ///< One of Poetry's dependency tables; its other tables don't count.
    bool hasPDM = false;
    bool hasUV = false;
    bool hasBuildSystem = false;
    std::optional<std::string> requiresPython;
    std::optional<std::string> poetryPython;

    Requirements dependencies;
    RequirementsByName optional;
    RequirementsByName groups; ///< With their includes followed, or as written if there is a `groupsProblem`.
    std::optional<std::string> groupsProblem;

    Requirements poetryMain;
    RequirementsByName poetryOptional;
    std::map<std::string, Names> poetryExtras;
    RequirementsByName poetryGroups;
    Names poetryOptionalGroups;

    RequirementsByName pdmGroups;

    Requirements uvDev;
    std::optional<Names> uvDefaultGroups; ///< "*" alone stands for all.
    bool isWorkspaceRoot = false;
    Names workspaceMembers;

    /// Reads the text of the pyproject.toml in `folder`. Never fails: what is missing stays empty.
    static PyProject read(std::string_view text, const std::string& folder, Budget& budget);

    /// What installing the project itself brings; none when the file describes no project.
    std::optional<ProjectInstall> install(Budget& budget) const;

    /// The Pythons that `tool` would accept.
    std::vector<PythonNeed> pythonNeeds(Tool tool) const;

    /// The tool that the file is written for; none when it holds only settings.
    std::optional<Tool> tool() const;

    /// What `tool` installs from this file, and what it can add on request. Pipenv doesn't read the file.
    std::optional<Listing> listing(Tool tool, const std::string& file, Budget& budget) const;
};

} // namespace PythonRecords
