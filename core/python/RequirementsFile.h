#pragma once

#include "core/python/Budget.h"
#include "core/python/Listing.h"
#include "core/scan/FileTree.h"

namespace PythonRecords {

/// What a pip requirements file lists, together with the files it includes.
struct RequirementsFile {
    Requirements requirements;
    int unnamed = 0;              ///< Paths and URLs without a name, and includes that couldn't be read.
    std::vector<Location> places; ///< Where those paths and URLs point.
    bool installsProject = false; ///< It has an entry such as "-e .", which fills the next three.
    Names project;
    Requirements projectNeeds;
    Names projectExtras;
    std::optional<Problem> includeProblem; ///< The first include at which pip would stop.
};

/// Reads the text of the requirements file at `path`. Includes are looked up in the tree, four levels deep and
/// sixteen files in all. `project` is what "-e ." brings.
RequirementsFile requirements(std::string_view text, const std::string& path,
                              const std::optional<ProjectInstall>& project, const FileTree& tree,
                              const std::string& home, Budget& budget);

} // namespace PythonRecords
