#pragma once

#include "core/python/Location.h"
#include "core/python/Requirement.h"

namespace PythonRecords {

/// The tool that a list of packages belongs to and restores with.
enum class Tool { uv, poetry, pdm, pipenv, pip };

/// The tool in a sentence: "Poetry".
std::string_view toolName(Tool tool);

/// What a sentence calls the tool's installing: "`poetry install`".
std::string_view toolCommand(Tool tool);

/// Something that stands in the way.
struct Problem {
    std::string note; ///< A few words, for a badge.
    std::string why;  ///< A lower-case clause that follows "but".

    bool operator==(const Problem&) const = default;
};

/// One statement of the Pythons that a project accepts.
struct PythonNeed {
    std::string text;                  ///< As written.
    std::string source;                ///< Where it is written, for a sentence.
    std::optional<std::string> marker; ///< The same as a marker, if it can be expressed as one.

    bool operator==(const PythonNeed&) const = default;
};

/// What installing the project itself brings.
struct ProjectInstall {
    Names names;
    Requirements dependencies;
    RequirementsByName extras;
    std::vector<PythonNeed> pythonNeeds;

    bool operator==(const ProjectInstall&) const = default;
};

/// One list of a project's packages, in the same form whichever file it came from.
struct Listing {
    std::string file;
    Tool tool = Tool::pip;
    Requirements requirements;    ///< What a plain install brings.
    int unnamed = 0;              ///< Entries that name no package.
    std::vector<Location> places; ///< Where those entries point.
    Names project;                ///< The project's own names.
    RequirementsByName extras;
    RequirementsByName groups;
    Names askedExtras; ///< The extras that the restore command asks for.
    Names askedGroups;
    bool installsProject = false;
    std::vector<std::string> requirementFiles; ///< The files that the restore command hands to pip.
    Names workspaceMembers;
    std::vector<PythonNeed> pythonNeeds;
    std::optional<Problem> problem;        ///< Why this is no usable list.
    std::optional<Problem> includeProblem; ///< Why pip would stop at one of `requirementFiles`.

    /// `requirements`, then those of the asked extras and groups. The pointers lead into this listing.
    std::vector<const Requirement*> asked() const;

    /// Whether it lists anything besides the project itself.
    bool namesPackages() const;
};

} // namespace PythonRecords
