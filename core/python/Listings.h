#pragma once

#include "core/python/Budget.h"
#include "core/python/Listing.h"
#include "core/python/PythonRecords.h"

namespace PythonRecords {

struct Listings {
    /// The usable lists, the most exact first: lock files, Pipfile, requirements.txt, pyproject.toml, setup files.
    std::vector<Listing> usable;
    /// For each of those files that is there but can't serve as a list, why not.
    std::vector<NotEnough> weak;
};

/// Reads the package lists of a project folder, each file once.
Listings listings(NodeId folder, const FileTree& tree, const std::string& home, Budget& budget);

/// The verdict when `file` is all that a project has, and is no usable list.
NotEnough weakNote(std::string_view file, const Problem& problem);

} // namespace PythonRecords
