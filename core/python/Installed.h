#pragma once

#include "core/python/Interpreter.h"
#include "core/python/Requirement.h"
#include "core/scan/FileTree.h"

namespace PythonRecords {

/// What one virtual environment holds, and the Python it was made with.
struct Installed {
    Names names;
    std::map<std::string, NodeId> metadata; ///< Each package's ".dist-info" folder.
    /// Where the packages that didn't come from an index came from; empty when that couldn't be read.
    std::map<std::string, std::string> locations;
    /// Those of them whose file or folder is gone, or would go with the environment.
    Names withoutSource;
    /// The entries of site-packages that install something without saying what, sorted.
    std::vector<std::string> hidden;

    Interpreter python;
    std::optional<std::string> home;    ///< The folder of that Python's program, as recorded.
    std::optional<std::string> program; ///< The program, if it is there.
    bool pythonGone = false;            ///< It is certain that the program is not there.
    bool systemSitePackages = false;
    bool freeThreaded = false;
};

/// Reads an environment in the home folder `home`. None when its site-packages folders weren't found or weren't
/// fully scanned.
std::optional<Installed> installed(NodeId environment, const FileTree& tree, const std::string& home);

} // namespace PythonRecords
