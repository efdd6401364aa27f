#pragma once

#include "core/python/Budget.h"
#include "core/python/Installed.h"
#include "core/python/Listing.h"

namespace PythonRecords {

/// The Python that `tool` would set the environment up again with, as far as that can be told.
Interpreter restorePython(Tool tool, const Installed& installed);

/// The packages that every new environment of the tool gets, although nothing lists them.
Names seeded(Tool tool, const Interpreter& python);

/// The packages that it gets or not, depending on the tool's settings.
Names mayBeSeeded(Tool tool, const Interpreter& python);

/// The first marker in the listing that can't be read.
std::optional<std::string> invalidCondition(const Listing& listing);

/// Works out which packages of one environment a listing would bring back. Reads each package's metadata once.
class Accounting {
public:
    Accounting(const Installed& installed, NodeId folder, const FileTree& tree, const std::string& home,
               Budget& budget);

    const Installed& installed;
    const NodeId folder; ///< Holds the environment and the listings.
    const FileTree& tree;
    const std::string& home; ///< The home folder whose place gate the files are read through.
    Budget& budget;

    /// What an installed package says it needs; nothing when that can't be read.
    const Requirements& needs(const std::string& package);

    /// The names that the requirements bring for `python`, with all that those need in turn.
    Names accounted(const Requirements& requirements, const Interpreter& python);

    /// The installed packages that installing from the listing, as it is asked, would not bring back.
    Names missing(const Listing& listing);

private:
    using Pending = std::vector<const Requirement*>;

    bool applies(const std::optional<std::string>& marker, const Interpreter& python, const Names& extras = {});
    const Pending& applyingNeeds(const Requirement& package, const Interpreter& python);
    Names reachedFrom(Pending pending, const Interpreter& python);
    Names broughtBack(const Listing& listing, const Interpreter& python);
    bool isFromProjectFolder(const std::string& package) const;

    std::string projectPlace_;
    std::map<std::string, Requirements> knownNeeds_;
    /// What each package, with some extras, needs for `expansionsPython_`. Settling asks again for every extra it
    /// tries.
    std::map<std::pair<std::string, Names>, Pending> expansions_;
    Interpreter expansionsPython_;
};

} // namespace PythonRecords
